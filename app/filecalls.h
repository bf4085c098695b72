// SPDX-License-Identifier: GPL-3.0-or-later
// The file calls that saving Prefs.ini makes, which differ between POSIX
// systems and Windows: what a path leads to, links followed; a new file
// beside the old one, written, flushed to the disk and put in its place in
// one step; the new files that killed saves left behind; and the stop
// signals held off while a save runs. Paths are UTF-8 throughout; on Windows
// they reach the system as wide characters, so a folder named "Prüfung" or
// "化学" works there as it does on Linux. Failures raise IoError with the
// program's codes (core/errors.h), the same on both systems for the same
// cause.
#pragma once

#include <cstdint>
#include <string>

#include "core/table/filekind.h"

namespace pondera::filecalls {

// The file `path` leads to: a symbolic link is followed to what it names,
// through at most 40 links. Anything else, a missing file included, is
// `path` itself.
std::string FollowLinks(const std::string& path);

// What is at `path`, links followed: kMissing, kRegular, kFolder or kOther.
// The path is opened for no access at all, which neither acts on a device
// nor waits on a FIFO, and needs no permission on the file itself. Raises
// IoError when the kind cannot be told for another reason than a missing
// file.
FileKind KindAt(const std::string& path);

// Raises IoError ("File access denied") when the regular file `path` may
// not be written, as a write-protected file may not. Opens it without
// creating, waiting or changing anything.
void CheckWritable(const std::string& path);

// A new file "<target>.new-<process id>-<n>" beside `target`, with the first
// n free, open for writing. Unless it has replaced `target`, it is closed
// and removed when it goes.
class NewFile {
 public:
  explicit NewFile(const std::string& target);
  ~NewFile();
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  // Where the system keeps permissions on the file itself (POSIX), the new
  // file takes those of `target`; failing that it keeps what the folder's
  // defaults gave it, which is no reason to stop.
  void TakePermissionsOf(const std::string& target);
  // A full disk or a file-size limit raises "Disk full".
  void Write(const std::string& text);
  // Flushes the file to the disk, closes it and puts it in the place of
  // `target` in one step, so that a crash at any moment leaves either the
  // old file or the whole new one.
  void Replace(const std::string& target);

 private:
  std::string name_;
  std::intptr_t handle_;  // a descriptor on POSIX, a HANDLE on Windows
};

// Removes the new files of saves of `target` that were killed before theirs
// replaced it: regular files of NewFile's pattern whose process no longer
// runs (or is this one, which writes no other). Another copy of the program
// saving at the same time keeps its file; nothing else is touched, and a
// file that cannot be removed is passed over.
void RemoveStaleNewFiles(const std::string& target);

// While one lives, SIGTERM, SIGINT and SIGHUP are held: one that arrives is
// delivered when it goes, with the action the program had for it, so the
// program ends as before, after the save has finished or removed its new
// file. A signal the program ignores stays ignored. Windows sends no such
// signal to a program without a console, and there it does nothing.
class StopSignalsHeld {
 public:
  StopSignalsHeld();
  ~StopSignalsHeld();
  StopSignalsHeld(const StopSignalsHeld&) = delete;
  StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;
};

}  // namespace pondera::filecalls
