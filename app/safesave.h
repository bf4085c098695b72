// SPDX-License-Identifier: GPL-3.0-or-later
// The one safe save of the program's settings files (Prefs.ini, Tools.ini):
// the new text goes to a new file beside the old one that then replaces it
// in one step, so a save cut short by a crash, a kill or a power failure
// leaves either the old file or the whole new one.
#pragma once

#include <string>

namespace pondera {

// Writes `text` as the file `path`. A stop signal during the save waits for
// its end. A `path` that is a symbolic link keeps its link, and the file it
// leads to is replaced instead. Raises IoError ("File access denied", "Disk
// full", ...) that names the file it meant to write. A write-protected old
// file counts as a failure, although the folder would let it be replaced,
// and so does one that is no regular file (a device, a FIFO, a folder),
// which is left as it is. The new files of earlier saves, killed before
// theirs could replace the old file, are removed first.
void SaveReplacing(const std::string& path, const std::string& text);

}  // namespace pondera
