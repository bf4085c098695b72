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

namespace pondera {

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

void RequestActivation(QWidget* window) {
  pending_activation = window;
  if (activation_queued) return;
  activation_queued = true;
  QTimer::singleShot(0, qApp, [] {
    activation_queued = false;
    QWidget* target = pending_activation;
    pending_activation = nullptr;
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
  if (length >= room) return first;
  return std::clamp(start, first, first + room - length);
}

}  // namespace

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
  const int height = bar->heightForWidth(window_.width());
  return height > 0 ? height : bar->sizeHint().height();
}

void WindowFrame::SetWindowSize(int width, int height) {
  const QScreen* desktop = window_.screen();
  const QSize limit = desktop != nullptr ? desktop->virtualSize() : QSize(width, height);
  width = std::clamp(width, 0, std::max(limit.width(), 0));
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

void WindowFrame::SetLeft(int left) { window_.move(left, window_.y()); }

void WindowFrame::SetTop(int top) { window_.move(window_.x(), top); }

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

void WindowFrame::KeepInReach() {
  std::vector<QRect> areas;
  for (const QScreen* screen : QGuiApplication::screens()) {
    areas.push_back(screen->availableGeometry());
  }
  const QRect frame(Left(), Top(), OuterWidth(), OuterHeight());
  const QRect reachable = PlaceInReach(frame, areas);
  if (reachable.topLeft() != frame.topLeft()) window_.move(reachable.topLeft());
}

}  // namespace pondera
