// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/table/filekind.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <sys/types.h>
#endif

namespace pondera {

#ifdef _WIN32

// A pipe or a device such as NUL is no disk file; of the disk files, a
// folder carries the folder attribute.
FileKind KindOf(SystemFile file) {
  if (GetFileType(file) != FILE_TYPE_DISK) return FileKind::kOther;
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(file, &info)) return FileKind::kUnknown;
  return (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? FileKind::kFolder
                                                                 : FileKind::kRegular;
}

#else

FileKind KindOf(SystemFile file) {
  struct stat info;
  if (::fstat(file, &info) != 0) return FileKind::kUnknown;
  if (S_ISREG(info.st_mode)) return FileKind::kRegular;
  return S_ISDIR(info.st_mode) ? FileKind::kFolder : FileKind::kOther;
}

#endif

}  // namespace pondera
