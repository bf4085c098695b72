// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/toolwindows.h"

#include "ui/helpwindow.h"
#include "ui/menucommands.h"

#include <QKeySequence>
#include <QMenu>
#include <QShortcut>

#include <charconv>
#include <cstdint>
#include <limits>
#include <utility>

namespace pondera {

namespace {

// Carries the place, shown state and own entries of each tool window between the window and a
// settings map with one section per window. Add registers a window and wires its menu item, help
// page and F1 key; the other operations of the set walk the same list in the order of adding.
// Restore sets places and entries without showing anything, ShowKeptShown then shows windows, and
// Kept writes back the keys these two read. A window is tied to its section by the name in its
// description, so that name must be unique.
constexpr const char* kPlaceKey = "Place";
constexpr const char* kShownKey = "Shown";

// Places far off any screen are kept in the range a Qt window can hold, as
// Prefs.ini's are; sizes are those Prefs.ini can hold.
constexpr std::int64_t kFarthestPosition = (1 << 24) - 1;
constexpr std::int64_t kLargestSize = 65535;

struct Place {
  int left, top, width, height;
};

// "Left Top Width Height", four whole numbers one or more blanks apart;
// false, and `place` untouched, for anything else.
bool ReadPlace(const std::string& text, Place& place) {
  std::int64_t numbers[4];
  const char* next = text.data();
  const char* end = text.data() + text.size();
  for (std::int64_t& number : numbers) {
    while (next != end && *next == ' ') ++next;
    // from_chars skips no blanks itself, hence the loop above; it takes a minus sign but no plus,
    // and reports a number too large for 64 bits as an error.
    const auto [stop, error] = std::from_chars(next, end, number);
    if (error != std::errc() || stop == next) return false;
    next = stop;
  }
  while (next != end && *next == ' ') ++next;
  // Leftover text fails the whole place: "1 2 3 4 5" is refused, "1 2 3 4 " is not.
  if (next != end) return false;
  const auto within = [](std::int64_t n, std::int64_t low, std::int64_t high) {
    return n >= low && n <= high;
  };
  // "10 20 300 70000" parses but is refused here, as 70000 exceeds 65535. The check comes before
  // the casts, so narrowing to int loses nothing.
  if (!within(numbers[0], -kFarthestPosition, kFarthestPosition) ||
      !within(numbers[1], -kFarthestPosition, kFarthestPosition) ||
      !within(numbers[2], 0, kLargestSize) || !within(numbers[3], 0, kLargestSize)) {
    return false;
  }
  place = {static_cast<int>(numbers[0]), static_cast<int>(numbers[1]), static_cast<int>(numbers[2]),
           static_cast<int>(numbers[3])};
  return true;
}

void PutAt(WindowFrame& frame, const Place& place) {
  frame.SetLeft(place.left);
  frame.SetTop(place.top);
  frame.SetOuterWidth(place.width);
  frame.SetOuterHeight(place.height);
}

// The result points into `settings`, so it holds only while that map lives and keeps the section;
// null means there is no such section.
const ToolEntries* SectionOf(const ToolsSettings& settings, const ToolWindow& window) {
  const auto found = settings.find(window.description().section);
  return found == settings.end() ? nullptr : &found->second;
}

}  // namespace

// `frame_` reads the style from `description_`, not from the moved-from parameter, so
// `description_` must stay declared before it.
ToolWindow::ToolWindow(ToolDescription description)
    : QMainWindow(nullptr, Qt::Window),
      description_(std::move(description)),
      frame_(*this, description_.place.style) {
  setObjectName(QString::fromLatin1(description_.section));
  setWindowTitle(QString::fromLatin1(description_.title));
  CloseOnEscape(*this);
}

void ToolWindow::TakeFirstPlace() { frame_.TakeFirstPlace(description_.place); }

void ToolWindow::showEvent(QShowEvent* event) {
  // Never reset, so hiding the window later does not change what AnyShown reports.
  was_shown_ = true;
  QMainWindow::showEvent(event);
}

ToolWindows::ToolWindows(QMenu& menu, HelpWindow& help) : menu_(menu), help_(help) {}

void ToolWindows::Add(ToolWindow& window) {
  windows_.push_back(&window);
  const ToolDescription& description = window.description();
  const int help_page =
      help_.AddPage(QString::fromLatin1(description.help_title), description.help_paragraphs);
  QAction* item = AddMenuCommand(&menu_, description.menu_caption, [&window] {
    window.frame().Show();
    window.frame().Activate();
  });
  item->setObjectName(QString::fromLatin1(description.section) + "Action");
  // As in the other windows, F1 brings the help window to the front.
  new QShortcut(QKeySequence(Qt::Key_F1), &window, &window, [this, help_page] {
    // The lambda uses the set through `this`, so the set must still exist at its address whenever
    // F1 is pressed.
    help_.ShowAddedPage(help_page);
    help_.frame().Activate();
  });
}

ToolWindow* ToolWindows::Find(std::string_view section) const {
  for (ToolWindow* window : windows_) {
    // The string_view makes this a comparison of text, not of pointers.
    if (section == window->description().section) return window;
  }
  return nullptr;
}

void ToolWindows::FollowFormula(const EnteredFormula& formula) {
  for (ToolWindow* window : windows_) window->FollowFormula(formula);
}

void ToolWindows::Restore(const ToolsSettings& settings) {
  for (ToolWindow* window : windows_) {
    const ToolEntries* entries = SectionOf(settings, *window);
    if (entries == nullptr) continue;
    Place place{};
    // With a missing or malformed place the window stays where it is, and its own entries are
    // still restored below.
    if (const auto found = entries->find(kPlaceKey);
        found != entries->end() && ReadPlace(found->second, place)) {
      PutAt(window->frame(), place);
    }
    window->RestoreEntries(*entries);
  }
}

void ToolWindows::ShowKeptShown(const ToolsSettings& settings) {
  for (ToolWindow* window : windows_) {
    const ToolEntries* entries = SectionOf(settings, *window);
    if (entries == nullptr) continue;
    if (const auto found = entries->find(kShownKey);
        found != entries->end() && found->second == "1") {
      window->frame().Show();
    }
  }
}

ToolsSettings ToolWindows::Kept(ToolsSettings settings) const {
  for (ToolWindow* window : windows_) {
    ToolEntries entries;
    // Called before the two common keys are set, so they win over entries of the same name.
    window->KeepEntries(entries);
    WindowFrame& frame = window->frame();
    entries[kPlaceKey] = std::to_string(frame.Left()) + ' ' + std::to_string(frame.Top()) + ' ' +
                         std::to_string(frame.OuterWidth()) + ' ' +
                         std::to_string(frame.OuterHeight());
    entries[kShownKey] = frame.IsShown() ? "1" : "0";
    // Replaces the whole section: an old key that the window no longer writes disappears.
    settings[window->description().section] = std::move(entries);
  }
  return settings;
}

bool ToolWindows::AnyShown() const {
  for (const ToolWindow* window : windows_) {
    if (window->WasShown()) return true;
  }
  return false;
}

void ToolWindows::ResetPlaces() {
  for (ToolWindow* window : windows_) {
    const DefaultPlace& place = window->description().place;
    PutAt(window->frame(), {place.left, place.reset_top, place.OuterWidth(), place.OuterHeight()});
  }
}

void ToolWindows::KeepShownWindowsInReach() {
  for (ToolWindow* window : windows_) {
    if (window->frame().IsShown()) window->frame().KeepInReach();
  }
}

void ToolWindows::HideAll() {
  for (ToolWindow* window : windows_) window->frame().Hide();
}

}  // namespace pondera
