// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/errors.h"

#include <cerrno>

namespace pondera {

IoError::IoError(int code) : PonderaError(IoMessage(code)), code_(code) {}

FloatOverflowError::FloatOverflowError() : PonderaError("Floating point overflow") {}

std::string IoMessage(int code) {
  switch (code) {
    case kIoFileNotFound:
      return "File not found";
    case kIoInvalidFilename:
      return "Invalid filename";
    case kIoTooManyOpenFiles:
      return "Too many open files";
    case kIoAccessDenied:
      return "File access denied";
    case kIoReadBeyondEnd:
      return "Read beyond end of file";
    case kIoDiskFull:
      return "Disk full";
    case kIoInvalidNumericInput:
      return "Invalid numeric input";
    case kIoNotRegularFile:
      return "Not a regular file";
    default:
      return "I/O error " + std::to_string(code);
  }
}

int IoCodeFromErrno(int err) {
  switch (err) {
    case ENOENT:
      return kIoFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
    case ELOOP:
      return kIoInvalidFilename;
    case EMFILE:
    case ENFILE:
      return kIoTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ETXTBSY:
      return kIoAccessDenied;
    case ENOSPC:
    case EFBIG:
      return kIoDiskFull;
// A disk quota is a POSIX cause; the Windows C libraries have no EDQUOT.
#ifdef EDQUOT
    case EDQUOT:
      return kIoDiskFull;
#endif
    case EIO:
      return kIoReadFault;
    default:
      // Keep other causes apart from the codes above and from the reader's
      // own codes (100 and up).
      if (err >= kIoFileNotFound && err <= kIoAccessDenied) return kIoOtherCause;
      return err;
  }
}

std::string WithFullStop(std::string message) {
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') message += '.';
  return message;
}

}  // namespace pondera
