// SPDX-License-Identifier: GPL-3.0-or-later
// The windows' commands: menu commands whose check mark only their handler
// changes, Esc as the close box, and the way File > Exit and the end of the
// desktop session leave the program.
#pragma once

#include <functional>

class QAction;
class QMenu;
class QWidget;

namespace pondera {

// Adds a command to `menu`. A checkable command keeps its mark as it was
// when chosen: Qt's own flip is undone, so `handler` sees the mark as the
// user saw it and inverts it itself, and a handler ended by an error (shown
// in the error box) leaves it unchanged.
QAction* AddMenuCommand(QMenu* menu, const char* caption, std::function<void()> handler);

// Esc in `window` does what its close box does.
void CloseOnEscape(QWidget& window);

// Ends the process at once with `code`, skipping the clean-up: open output
// is flushed, but nothing after the call runs: no code that follows the
// message loop, no window's close handling, no destructor.
[[noreturn]] void ExitWithoutCleanUp(int code);

}  // namespace pondera
