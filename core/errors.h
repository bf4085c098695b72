// SPDX-License-Identifier: GPL-3.0-or-later
// The errors that end a running operation and reach the user as a message
// box (or standard error in the batch tool), the I/O error codes and their
// messages.
#pragma once

#include <stdexcept>
#include <string>

namespace pondera {

// Base of every error that ends a running operation.
class PonderaError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file failure. Codes below 100 stand for the operating system's causes,
// 100 and above for the text-file reader's.
class IoError : public PonderaError {
 public:
  explicit IoError(int code);
  int Code() const { return code_; }

 private:
  int code_;
};

class FloatOverflowError : public PonderaError {
 public:
  FloatOverflowError();
};

// I/O error codes the program raises itself.
constexpr int kIoFileNotFound = 2;
constexpr int kIoInvalidFilename = 3;
constexpr int kIoTooManyOpenFiles = 4;
constexpr int kIoAccessDenied = 5;
// A read or write fault of the device: errno's EIO shares its number with
// kIoAccessDenied, so it gets 30, DOS's code for a read fault, and the user
// sees "I/O error 30" rather than a wrong "File access denied".
constexpr int kIoReadFault = 30;
// Any other operating-system cause whose errno value happens to fall on one
// of the codes 2 to 5 above, which would otherwise name the wrong cause.
constexpr int kIoOtherCause = 31;
constexpr int kIoReadBeyondEnd = 100;
constexpr int kIoDiskFull = 101;
constexpr int kIoInvalidNumericInput = 106;
// A FIFO, a socket or a device where a text file was expected: reading one
// could wait for ever or never end. A code of the reader's own, past those of
// the message table (up to 106), so that it can name no other cause.
constexpr int kIoNotRegularFile = 110;

// The message for an I/O error code ("File not found", "I/O error 42").
std::string IoMessage(int code);

// The I/O error code for an operating-system errno value.
int IoCodeFromErrno(int err);

// A message as the error boxes show it: a full stop is added when the last
// character comes after "." in character order, as letters and digits do.
std::string WithFullStop(std::string message);

}  // namespace pondera
