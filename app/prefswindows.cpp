// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/prefswindows.h"

#include "ui/mainwindow.h"
#include "ui/windowframe.h"

#include <QAction>
#include <QWidget>

#include <algorithm>

namespace pondera {

// Connects the preferences to the live window objects: geometry calls reach a WindowFrame through
// Frame(), option calls reach a QAction through Mark(), and nothing is cached, so a read gives the
// current state. Left and top are clamped on the way in, while width and height pass unchanged.
// The MainWindow is held by reference and must outlive this object. The header spells its limit as
// a number without including Qt, and this assertion stops the build if Qt's limit differs.
static_assert(kFarthestWindowPosition == QWIDGETSIZE_MAX);

namespace {

// 20,000,000 becomes 16,777,215 and -20,000,000 becomes -16,777,215. With the size under the same
// limit, position plus size stays below 2^25, which fits an int.
std::int32_t WithinReach(std::int32_t position) {
  return std::clamp(position, -kFarthestWindowPosition, kFarthestWindowPosition);
}

}  // namespace

std::int32_t WindowsForPrefs::Left(PrefsWindow window) { return Frame(window).Left(); }

std::int32_t WindowsForPrefs::Top(PrefsWindow window) { return Frame(window).Top(); }

std::int32_t WindowsForPrefs::Width(PrefsWindow window) { return Frame(window).OuterWidth(); }

std::int32_t WindowsForPrefs::Height(PrefsWindow window) { return Frame(window).OuterHeight(); }

void WindowsForPrefs::SetLeft(PrefsWindow window, std::int32_t value) {
  Frame(window).SetLeft(WithinReach(value));
}

void WindowsForPrefs::SetTop(PrefsWindow window, std::int32_t value) {
  Frame(window).SetTop(WithinReach(value));
}

void WindowsForPrefs::SetWidth(PrefsWindow window, std::int32_t value) {
  Frame(window).SetOuterWidth(value);
}

void WindowsForPrefs::SetHeight(PrefsWindow window, std::int32_t value) {
  Frame(window).SetOuterHeight(value);
}

bool WindowsForPrefs::Checked(PrefsOption option) { return Mark(option)->isChecked(); }

void WindowsForPrefs::SetChecked(PrefsOption option, bool checked) {
  Mark(option)->setChecked(checked);
}

void WindowsForPrefs::KeepShownWindowsInReach() {
  for (PrefsWindow window : {PrefsWindow::kMain, PrefsWindow::kChecklist,
                             PrefsWindow::kAbbreviations, PrefsWindow::kHelp}) {
    if (Frame(window).IsShown()) Frame(window).KeepInReach();
  }
}

WindowFrame& WindowsForPrefs::Frame(PrefsWindow window) {
  // kHelp leaves the switch for the return below it, so control always reaches a return. A new
  // window needs its own case, or it would be treated as the help window.
  switch (window) {
    case PrefsWindow::kMain:
      return main_.frame();
    case PrefsWindow::kChecklist:
      return main_.checklist_window().frame();
    case PrefsWindow::kAbbreviations:
      return main_.abbreviations_window().frame();
    case PrefsWindow::kHelp:
      break;
  }
  return main_.help_window().frame();
}

QAction* WindowsForPrefs::Mark(PrefsOption option) {
  switch (option) {
    case PrefsOption::kChecklist:
      return main_.checklist_action();
    case PrefsOption::kShowAbbreviations:
      return main_.show_abbreviations_action();
    case PrefsOption::kSaveAtClose:
      break;
  }
  return main_.save_prefs_action();
}

}  // namespace pondera
