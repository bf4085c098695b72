// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/windowframe.h"

#include "ui/fonts.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <optional>
#include <utility>

namespace pondera {

// Sizes, places and activates the program's top-level windows, working throughout with outer
// rectangles whose frame part follows from the window's style, not from the window manager.
// Showing a hidden window first runs KeepInReach, which passes the screens' available areas to
// PlaceInReach and, if the main window is shown and the spot needs changing, to PlaceClearOf. Only
// then is the window shown and its activation queued. The main window's moved_into_reach_ flag
// links the windows: while it is set, a window that would overlap the main one is also moved
// aside.
Qt::WindowFlags WithoutMaximizeBox() {
  return Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
         Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
}

namespace {

// The window that is made active once the running event is done. No window
// takes the activation on its own when it is shown: a window manager may map
// it only after a later request.
QPointer<QWidget> pending_activation;
bool activation_queued = false;

}  // namespace

// Several requests within one event share a single timer, and the last window asked for wins. The
// zero timeout fires only once control is back in the event loop.
void RequestActivation(QWidget* window) {
  pending_activation = window;
  if (activation_queued) return;
  activation_queued = true;
  QTimer::singleShot(0, qApp, [] {
    // Cleared before activating, so that a request made during activateWindow queues a new timer
    // instead of being dropped.
    activation_queued = false;
    QWidget* target = pending_activation;
    pending_activation = nullptr;
    // By now the window may have been hidden, or destroyed, in which case the QPointer reads as
    // null.
    if (target != nullptr && target->isVisible()) target->activateWindow();
  });
}

namespace {

// How far apart two rectangles are, squared; 0 when they touch or overlap.
long long SquaredGap(const QRect& a, const QRect& b) {
  const long long dx = std::max({0, b.left() - a.right(), a.left() - b.right()});
  const long long dy = std::max({0, b.top() - a.bottom(), a.top() - b.bottom()});
  return dx * dx + dy * dy;
}

// The start of a span of `length` moved onto [first, first + room): the
// least move that makes it whole there, or `first` when it is longer.
int Within(int start, int length, int first, int room) {
  // Also keeps the clamp below valid, since its upper bound must not lie under its lower one. With
  // room 1000 from 0, a span of 300 starting at 900 moves to 700.
  if (length >= room) return first;
  return std::clamp(start, first, first + room - length);
}

}  // namespace

// Never changes the size, and returns the frame as it is when one area holds it whole or no area
// is usable. Take two areas 1920 wide side by side and a frame 400 wide at 1800: it shares 120
// columns with the first and 280 with the second, so it moves to 1920.
QRect PlaceInReach(const QRect& frame, const std::vector<QRect>& areas) {
  const QRect* nearest = nullptr;
  long long most_overlap = 0;
  long long least_gap = 0;
  for (const QRect& area : areas) {
    if (area.isEmpty()) continue;
    if (area.contains(frame)) return frame;
    const QRect common = area.intersected(frame);
    const long long overlap = common.isEmpty() ? 0 : 1LL * common.width() * common.height();
    const long long gap = SquaredGap(frame, area);
    // The gap decides only between equal overlaps, chiefly when the frame lies off every area and
    // all overlaps are 0. On a full tie the area listed first stays.
    if (nearest == nullptr || overlap > most_overlap ||
        (overlap == most_overlap && gap < least_gap)) {
      nearest = &area;
      most_overlap = overlap;
      least_gap = gap;
    }
  }
  if (nearest == nullptr) return frame;
  return QRect(Within(frame.left(), frame.width(), nearest->left(), nearest->width()),
               Within(frame.top(), frame.height(), nearest->top(), nearest->height()),
               frame.width(), frame.height());
}

namespace {

long long Overlap(const QRect& a, const QRect& b) {
  const QRect common = a.intersected(b);
  return common.isEmpty() ? 0 : 1LL * common.width() * common.height();
}

// The starts worth trying for a span of `length` on [first, first + room):
// each end of the area, where it is now, and right beside each obstacle,
// every one moved onto the area.
std::vector<int> Starts(int now, int length, int first, int room,
                        const std::vector<std::pair<int, int>>& obstacles) {
  // For a span longer than the room the second start falls before the area; the loop at the end
  // brings it back to `first`.
  std::vector<int> starts = {first, first + room - length, now};
  for (const auto& [begin, end] : obstacles) {
    starts.push_back(begin - length);
    starts.push_back(end);
  }
  for (int& start : starts) start = Within(start, length, first, room);
  return starts;
}

}  // namespace

// Tries every pairing of the candidate columns and rows within the one area that holds the reached
// place, and keeps the best score. The reached place is itself a candidate, so it stays if nothing
// beats it.
QRect PlaceClearOf(const QRect& frame, const std::vector<QRect>& areas, const QRect& main,
                   const std::vector<QRect>& others) {
  const QRect reached = PlaceInReach(frame, areas);
  const QRect* area = nullptr;
  for (const QRect& each : areas) {
    if (each.contains(reached)) area = &each;
  }
  // A frame too large for every area ends here, as no area can contain it.
  if (area == nullptr) return reached;
  // QRect::right() is the last column inside, so 1 is added for an exclusive end: left 100 and
  // width 200 give right() 299 and end 300.
  std::vector<std::pair<int, int>> columns = {{main.left(), main.right() + 1}};
  std::vector<std::pair<int, int>> rows = {{main.top(), main.bottom() + 1}};
  for (const QRect& other : others) {
    columns.emplace_back(other.left(), other.right() + 1);
    rows.emplace_back(other.top(), other.bottom() + 1);
  }
  struct Score {
    long long on_main;
    long long on_others;
    long long distance;
    // Compares the members in the order declared, so that order is the priority: a distant place
    // clear of the main window beats a near one covering a single pixel of it.
    auto operator<=>(const Score&) const = default;
  };
  QRect best = reached;
  std::optional<Score> best_score;
  for (const int x : Starts(reached.left(), frame.width(), area->left(), area->width(), columns)) {
    for (const int y : Starts(reached.top(), frame.height(), area->top(), area->height(), rows)) {
      const QRect place(x, y, frame.width(), frame.height());
      long long on_others = 0;
      for (const QRect& other : others) on_others += Overlap(place, other);
      const long long dx = x - reached.left();
      const long long dy = y - reached.top();
      const Score score{Overlap(place, main), on_others, dx * dx + dy * dy};
      if (!best_score || score < *best_score) {
        best_score = score;
        best = place;
      }
    }
  }
  return best;
}

WindowFrame::WindowFrame(QMainWindow& window, FrameStyle style) : window_(window), style_(style) {
  window_.setFont(WindowFont());
  // Activation comes from Show and Activate alone.
  window_.setAttribute(Qt::WA_ShowWithoutActivating);
}

int WindowFrame::FrameWidth() const { return pondera::FrameWidth(style_); }

int WindowFrame::FrameHeight() const { return pondera::FrameHeight(style_); }

int WindowFrame::MenuHeight() const {
  const QWidget* bar = window_.menuWidget();
  if (bar == nullptr) return 0;
  // A menu bar may wrap onto more rows in a narrow window; a widget without a width-dependent
  // height answers -1, and the size hint serves instead.
  const int height = bar->heightForWidth(window_.width());
  return height > 0 ? height : bar->sizeHint().height();
}

// Takes the size without the frame but with the menu bar.
void WindowFrame::SetWindowSize(int width, int height) {
  const QScreen* desktop = window_.screen();
  const QSize limit = desktop != nullptr ? desktop->virtualSize() : QSize(width, height);
  width = std::clamp(width, 0, std::max(limit.width(), 0));
  // The menu bar's height is the floor, so the client height cannot be asked to go below 0.
  height = std::clamp(height, MenuHeight(), std::max(limit.height(), MenuHeight()));
  if (style_ == FrameStyle::kFixedSize) {
    window_.setFixedSize(width, height);
  } else {
    window_.resize(width, height);
  }
  // Lays the client area out now, also for a window not yet shown (Qt would
  // wait until it is shown), so that what fills it follows at once.
  if (QLayout* layout = window_.layout()) {
    layout->invalidate();
    layout->activate();
  }
}

int WindowFrame::Left() const { return window_.x(); }

int WindowFrame::Top() const { return window_.y(); }

int WindowFrame::OuterWidth() const { return window_.width() + FrameWidth(); }

int WindowFrame::OuterHeight() const { return window_.height() + FrameHeight(); }

int WindowFrame::ClientWidth() const { return window_.width(); }

int WindowFrame::ClientHeight() const { return window_.height() - MenuHeight(); }

// A position set explicitly ends the moved-into-reach state, here and in SetTop, so other windows
// may overlap this one again.
void WindowFrame::SetLeft(int left) {
  moved_into_reach_ = false;
  window_.move(left, window_.y());
}

void WindowFrame::SetTop(int top) {
  moved_into_reach_ = false;
  window_.move(window_.x(), top);
}

void WindowFrame::SetOuterWidth(int width) {
  SetWindowSize(width - FrameWidth(), window_.height());
}

void WindowFrame::SetOuterHeight(int height) {
  SetWindowSize(window_.width(), height - FrameHeight());
}

void WindowFrame::SetClientSize(int width, int height) {
  SetWindowSize(width, height + MenuHeight());
}

void WindowFrame::TakeFirstPlace(const DefaultPlace& place) {
  window_.move(place.left, place.first_top);
  SetClientSize(place.client_width, place.client_height);
}

bool WindowFrame::IsShown() const { return window_.isVisible(); }

void WindowFrame::Show() {
  if (window_.isVisible()) return;
  KeepInReach();
  window_.show();
  RequestActivation(&window_);
}

void WindowFrame::Hide() { window_.hide(); }

void WindowFrame::Activate() {
  if (!window_.isVisible()) return;
  if (!window_.isActiveWindow()) window_.raise();
  RequestActivation(&window_);
}

QRect WindowFrame::Outer() const { return QRect(Left(), Top(), OuterWidth(), OuterHeight()); }

// Keeps bare pointers, so the main window's frame and the others must outlive their use here.
void WindowFrame::KeepClearOf(const WindowFrame& main, std::vector<const WindowFrame*> others) {
  main_ = &main;
  others_ = std::move(others);
}

void WindowFrame::KeepInReach() {
  std::vector<QRect> areas;
  for (const QScreen* screen : QGuiApplication::screens()) {
    areas.push_back(screen->availableGeometry());
  }
  const QRect frame = Outer();
  QRect reachable = PlaceInReach(frame, areas);
  // Overlapping a main window that stands where it was put is left alone; only one that was itself
  // moved into reach counts as covered.
  const bool covered = main_ != nullptr && main_->IsShown() && main_->moved_into_reach_ &&
                       frame.intersects(main_->Outer());
  if (main_ != nullptr && main_->IsShown() && (reachable != frame || covered)) {
    std::vector<QRect> others;
    for (const WindowFrame* other : others_) {
      if (other->IsShown()) others.push_back(other->Outer());
    }
    reachable = PlaceClearOf(frame, areas, main_->Outer(), others);
  }
  if (reachable.topLeft() != frame.topLeft()) {
    // Moves the window directly, since SetLeft and SetTop would clear the flag.
    window_.move(reachable.topLeft());
    moved_into_reach_ = true;
  }
}

}  // namespace pondera
