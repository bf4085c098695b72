// SPDX-License-Identifier: GPL-3.0-or-later
// The first thing both programs do: make sure descriptors 0, 1 and 2 are
// taken, so that no file or connection the program opens later lands on
// one of them by chance.
#pragma once

namespace pondera {

// Opens /dev/null on each of standard input, output and error that was
// closed when the process started (as some launchers and cron jobs start
// programs). It is opened the other way round from the stream's own use,
// read-only for output and write-only for input, so a closed stream still
// fails as a closed one does (EBADF), and what the program writes to it
// goes nowhere instead of into a file or a display connection that took
// the number. Descriptors that are open stay as they are. Nothing to do on
// Windows, where a new handle never takes a standard stream's place.
void OpenClosedStandardDescriptors() noexcept;

}  // namespace pondera
