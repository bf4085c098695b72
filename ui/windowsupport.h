// SPDX-License-Identifier: GPL-3.0-or-later
// What the four windows need beyond Qt's defaults: the program's single-byte
// texts on screen, the error box that every event handler's errors go to,
// the embedded fonts, menu commands whose check mark only their handler
// changes, and WindowFrame, which places a window by the outer sizes that
// Prefs.ini stores and lets showing a window also activate it.
#pragma once

#include <QFont>
#include <QRect>
#include <QRectF>
#include <QString>

#include <exception>
#include <functional>
#include <string>
#include <vector>

class QAction;
class QMainWindow;
class QMenu;
class QPlainTextEdit;
class QWidget;

namespace pondera {

// The program's texts hold single-byte characters; the windows show them as
// Latin-1, and a character a field cannot hold that way reads as "?".
QString ToQString(const std::string& text);
std::string FromQString(const QString& text);

// The application title: the caption of the error box and the task bar's
// name. It is Qt's application name, never its display name, which Qt would
// append to every window caption.
void SetApplicationTitle(const std::string& title);
std::string ApplicationTitle();

// Where an error was found, for the line below its message: "<path>, line
// <n>", or the path alone when no line applies, a relative path made
// absolute ("line <n>" for bytes read from memory). Empty for an error that
// carries no place in a file.
std::string ErrorLocationLine(const std::exception& error);

// What an error box says about `error`: its message with the full stop and,
// on a line of its own, where it was found, if anywhere.
QString ErrorBoxText(const std::exception& error);

// The error box: captioned with the application title, error icon, one OK
// button, and ErrorBoxText. Modal; returns once it is closed.
void ShowErrorBox(const std::exception& error);

// Runs one event handler. An error it raises (any std::exception) is shown
// with ShowErrorBox and ends the handler; returns false then. No exception
// ever leaves a handler into Qt.
bool RunHandler(const std::function<void()>& handler) noexcept;

// Ends the process at once with `code`, skipping the clean-up: open output
// is flushed, but nothing after the call runs: no code that follows the
// message loop, no window's close handling, no destructor.
[[noreturn]] void ExitWithoutCleanUp(int code);

// The windows' font, embedded in the program: a condensed sans of 8 points
// at 96 pixels per inch (11 pixels), whose character cell is 13 pixels high.
QFont WindowFont();
// The formula strip's font: the same size and cell in the regular width,
// drawn in one colour without smoothing, like a bitmap font.
QFont StripFont();

// `base` at the largest whole pixel size, down to kSmallestFittingPixels,
// at which `text` fits `width` and `height` (its advance and its ink both
// within the width); the smallest when even that does not fit.
constexpr int kSmallestFittingPixels = 7;
QFont FittingFont(const QFont& base, const QString& text, qreal width, qreal height);
// Gives `widget` the fitting size of its window's font (the program's
// window font when it has no parent) for `text` in `room`.
void FitWidgetFont(QWidget& widget, const QString& text, const QRectF& room);
// How wide `text` is in `font`: its advance, or its ink where that reaches
// further.
qreal TextWidth(const QFont& font, const QString& text);

// Adds a command to `menu`. A checkable command keeps its mark as it was
// when chosen: Qt's own flip is undone, so `handler` sees the mark as the
// user saw it and inverts it itself, and a handler ended by an error leaves
// it unchanged.
QAction* AddMenuCommand(QMenu* menu, const char* caption, std::function<void()> handler);

// Esc in `window` does what its close box does.
void CloseOnEscape(QWidget& window);

// Makes `text` a read-only text of fixed lines, wrapped at words, without a
// horizontal scroll bar.
void SetFixedLines(QPlainTextEdit& text, const std::vector<std::string>& lines);

// A top-level window with a system menu, a minimise and a close box, and no
// maximise box.
Qt::WindowFlags WithoutMaximizeBox();

// Where a window whose frame is `frame` can be reached on screens whose
// available areas (without task bars and docks) are `areas`. A frame that
// lies whole on one area stays where it is. Any other is moved onto the
// nearest area, the one it overlaps most or else the one closest to it:
// whole where it fits, and where it is wider or higher than the area, with
// its left or top edge on the area's, so that its caption and menu can be
// reached. Without any area the frame stays.
QRect PlaceInReach(const QRect& frame, const std::vector<QRect>& areas);

enum class FrameStyle {
  kSizeable,   // the frame adds 8 to the client width and 28 to the height
  kFixedSize,  // not resizable; the frame adds 6 and 25
};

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
  void KeepInReach();

 private:
  int FrameWidth() const;
  int FrameHeight() const;
  int MenuHeight() const;
  void SetWindowSize(int width, int height);

  QMainWindow& window_;
  FrameStyle style_;
};

}  // namespace pondera
