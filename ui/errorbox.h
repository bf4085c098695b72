// SPDX-License-Identifier: GPL-3.0-or-later
// The error box that every event handler's errors go to, and the
// application title it is captioned with. An error raised in a handler is
// shown here and ends that handler; no exception ever leaves a handler into
// Qt.
#pragma once

#include <QString>

#include <exception>
#include <functional>
#include <string>

namespace pondera {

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
// button, and ErrorBoxText. Modal; returns once it is closed, and the window
// that was active before it is made active again.
void ShowErrorBox(const std::exception& error);

// Runs one event handler. An error it raises (any std::exception) is shown
// with ShowErrorBox and ends the handler; returns false then.
bool RunHandler(const std::function<void()>& handler) noexcept;

}  // namespace pondera
