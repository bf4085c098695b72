// SPDX-License-Identifier: GPL-3.0-or-later
// The program as a whole: start-up (preferences read, the four windows
// created, the preferences applied, the main window shown), the message
// loop, and the ways it ends. Errors outside any event handler (reading or
// writing Prefs.ini) end it with the "Application Error" report and exit
// code 1.
#pragma once

#include <exception>
#include <string>

namespace pondera {

// Runs the program; returns its exit code.
int RunProgram(int argc, char** argv);

// The top-level report of an error raised outside any event handler: a
// modal box titled "Application Error" whose text ends with the message and
// its full stop, the same text on standard error. Returns exit code 1.
int ApplicationError(const std::exception& error);

}  // namespace pondera
