// SPDX-License-Identifier: GPL-3.0-or-later
// Where the four windows stand and how large they are until Prefs.ini or
// the user moves them, and where "&Reset prefs" puts them back: one table,
// read by the windows' constructors and by the reset. Plain numbers without
// Qt, so that the preferences code, which needs no display, reads it too.
#pragma once

namespace pondera {

// The frame a window's outer size is counted with, whatever frame the
// window manager draws (see WindowFrame).
enum class FrameStyle {
  kSizeable,   // the frame adds 8 to the client width and 28 to the height
  kFixedSize,  // not resizable; the frame adds 6 and 25
};

constexpr int FrameWidth(FrameStyle style) { return style == FrameStyle::kSizeable ? 8 : 6; }
constexpr int FrameHeight(FrameStyle style) { return style == FrameStyle::kSizeable ? 28 : 25; }

struct DefaultPlace {
  int left;
  // Where the window opens when there is no Prefs.ini, and where the reset
  // puts it.
  int first_top;
  int reset_top;
  // The client area, below the menu bar if there is one.
  int client_width;
  int client_height;
  FrameStyle style;

  // The outer size of the client area in this frame, a menu bar not
  // counted. The reset gives the secondary windows these sizes; it leaves
  // the main window's size alone.
  constexpr int OuterWidth() const { return client_width + FrameWidth(style); }
  constexpr int OuterHeight() const { return client_height + FrameHeight(style); }
};

// The tops of the first three windows differ by a pixel or two between a
// first run and a reset. A first run opens the main window at 107, the
// checklist at 108 and the abbreviations window at 107; the reset puts all
// three at 106. Neither side is mended to the other: users' Prefs.ini files
// written after a reset hold 106, and a reset followed by a close must
// write that same file again; a program started without Prefs.ini opens
// its windows where every earlier release opened them.
struct DefaultPlaces {
  DefaultPlace main;
  DefaultPlace checklist;
  DefaultPlace abbreviations;
  DefaultPlace help;
};

inline constexpr DefaultPlaces kDefaultPlaces = {
    .main = {338, 107, 106, 258, 54, FrameStyle::kFixedSize},
    .checklist = {142, 108, 106, 185, 97, FrameStyle::kSizeable},
    .abbreviations = {606, 107, 106, 185, 89, FrameStyle::kSizeable},
    .help = {315, 210, 210, 281, 154, FrameStyle::kFixedSize},
};

}  // namespace pondera
