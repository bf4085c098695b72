// SPDX-License-Identifier: GPL-3.0-or-later
// Helper processes for the tests: a command line run through the system's
// command interpreter (sh on POSIX, cmd.exe on Windows, also under wine) with
// its standard streams captured, and, on POSIX, a step run in a forked child.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace pondera {

// `text` as one argument of a command line that RunCommand runs: in single
// quotes for sh; on Windows in double quotes, as cmd.exe and the C runtime's
// parser of the command line read them.
std::string Quote(const std::string& text);

struct CommandOutcome {
  std::string out;  // standard output, byte for byte
  std::string err;  // standard error, byte for byte
  int status;       // the exit code; -1 when the command ended by a signal
};

// Runs `command` in `folder` with `input` on standard input. On POSIX the
// command is an sh script, and one that runs longer than 20 seconds is
// killed and fails the test as hung.
CommandOutcome RunCommand(const std::string& command, const std::filesystem::path& folder,
                          const std::string& input = "");

#ifndef _WIN32
// Runs `step` in a forked child and returns the text it returns, with
// " (child ended abnormally)" added when the child did not exit cleanly. The
// child may drop privileges or limit itself without touching the test
// process; it ends with _exit, so nothing of the test framework runs twice.
std::string RunInChild(const std::function<std::string()>& step);
#endif

}  // namespace pondera
