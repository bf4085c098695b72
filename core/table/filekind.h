// SPDX-License-Identifier: GPL-3.0-or-later
// What kind of file an open file is: a regular file, a folder or something
// else (a device, a FIFO, a socket). The one place that tells, for the
// table reader, which reads only regular files, and for the settings
// writer, which replaces only regular files. The file is asked once it is
// open, so what was opened is what is told, even if the path has since
// been pointed elsewhere.
#pragma once

namespace pondera {

enum class FileKind {
  kMissing,  // nothing at the path; never the kind of an open file
  kRegular,
  kFolder,
  kOther,    // a device, a FIFO or a socket
  kUnknown,  // the system could not tell; its cause is in errno, or in
             // GetLastError() on Windows
};

#ifdef _WIN32
using SystemFile = void*;  // a HANDLE; _get_osfhandle gives one for a descriptor
#else
using SystemFile = int;  // a descriptor
#endif

FileKind KindOf(SystemFile file);

}  // namespace pondera
