// SPDX-License-Identifier: GPL-3.0-or-later
// Place, size and showing of the program's top-level windows. WindowFrame
// places a window by the outer sizes that Prefs.ini stores, keeps it where
// it can be reached on the screens there are, and lets showing a window also
// activate it, the last request in an event winning.
#pragma once

#include "ui/windowplaces.h"

#include <QRect>

#include <vector>

class QMainWindow;
class QWidget;

namespace pondera {

// A top-level window with a system menu, a minimise and a close box, and no
// maximise box.
Qt::WindowFlags WithoutMaximizeBox();

// Makes `window` the active one once the running event is done, if it is
// still shown then. Only the last request in an event counts, so showing one
// window and then focusing another leaves the second one active.
void RequestActivation(QWidget* window);

// Where a window whose frame is `frame` can be reached on screens whose
// available areas (without task bars and docks) are `areas`. A frame that
// lies whole on one area stays where it is. Any other is moved onto the
// nearest area, the one it overlaps most or else the one closest to it:
// whole where it fits, and where it is wider or higher than the area, with
// its left or top edge on the area's, so that its caption and menu can be
// reached. Without any area the frame stays.
QRect PlaceInReach(const QRect& frame, const std::vector<QRect>& areas);

// Where a window whose frame is `frame` goes when it has to move to be
// reached: whole on the area PlaceInReach moves it onto, where it overlaps
// `main` (the main window's frame) least, then the frames in `others` (the
// other windows shown) least, then nearest to the place PlaceInReach gives.
// On a screen with room beside the main window, no secondary window
// covers it or hides under it.
QRect PlaceClearOf(const QRect& frame, const std::vector<QRect>& areas, const QRect& main,
                   const std::vector<QRect>& others);

// Place, size and showing of one top-level window. Left and Top are the
// position of its frame on the screen. The outer width and height are
// counted with the fixed frame of FrameStyle, whatever frame the window
// manager draws: the client area plus the frame above, and a menu bar counts
// to the outer height, not to the client area. So the numbers a window is
// given and reports, and those Prefs.ini holds, mean the same on every
// desktop, and a user's Prefs.ini brought from another desktop puts the
// windows where they were there.
//
// A window is never made larger than the whole desktop: a size read from a
// file may be anything up to 65535, and a window of that size would take
// gigabytes of memory for nothing that can be seen.
class WindowFrame {
 public:
  // Gives `window` the program's window font; it is activated only by Show
  // and Activate.
  WindowFrame(QMainWindow& window, FrameStyle style);

  int Left() const;
  int Top() const;
  int OuterWidth() const;
  int OuterHeight() const;
  int ClientWidth() const;
  int ClientHeight() const;
  // Each moves or resizes at once, also while the window is hidden.
  void SetLeft(int left);
  void SetTop(int top);
  void SetOuterWidth(int width);
  void SetOuterHeight(int height);
  // The size of the client area below the menu bar, if any.
  void SetClientSize(int width, int height);
  // Moves the window to `place`'s left and first-run top and gives its
  // client area `place`'s size. Called once the window's contents, its menu
  // bar included, exist.
  void TakeFirstPlace(const DefaultPlace& place);

  bool IsShown() const;
  // Showing a window also makes it the active one; showing a window that is
  // already shown changes nothing. A window is shown where it can be
  // reached (KeepInReach). Hiding never moves it.
  void Show();
  void Hide();
  // Makes the window the active one (nothing when it is not shown).
  void Activate();
  // Moves the window where it can be reached on the screens there are now
  // (PlaceInReach, by its outer size). A place from Prefs.ini that a smaller
  // screen, another screen layout or a larger scale puts out of sight
  // changes only here, when the window is shown, so what is saved is the
  // place the window really took.
  //
  // A secondary window (KeepClearOf) that has to move, or that a main
  // window moved into reach has come to cover, goes where it overlaps the
  // main window least (PlaceClearOf). A place that fits the screen and
  // overlaps nothing that moved stays as it is.
  void KeepInReach();
  // Makes this a secondary window of `main`, kept clear of it and of
  // `others` when shown.
  void KeepClearOf(const WindowFrame& main, std::vector<const WindowFrame*> others);

 private:
  int FrameWidth() const;
  int FrameHeight() const;
  int MenuHeight() const;
  void SetWindowSize(int width, int height);
  QRect Outer() const;

  QMainWindow& window_;
  FrameStyle style_;
  const WindowFrame* main_ = nullptr;
  std::vector<const WindowFrame*> others_;
  // KeepInReach moved the window from the place it was given.
  bool moved_into_reach_ = false;
};

}  // namespace pondera
