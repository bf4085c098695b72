// SPDX-License-Identifier: GPL-3.0-or-later
// Standard output for pondera-calc, in large writes: the batch runs print
// millions of lines. A write that fails raises OutputFailure with the
// system's reason, so that a full disk or a closed output is never silent.
#pragma once

#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>

namespace pondera {

struct OutputFailure {
  int error;  // the errno value
};

class Output {
 public:
  // A megabyte is written at once.
  static constexpr std::size_t kFlushSize = 1 << 20;

  void Add(std::string_view text) {
    buffer_ += text;
    if (buffer_.size() >= kFlushSize) Flush();
  }
  void Add(char c) { buffer_ += c; }

  // The buffer itself, for a writer that appends to it in place; Added()
  // afterwards writes it out once it is full.
  std::string& Buffer() { return buffer_; }
  void Added() {
    if (buffer_.size() >= kFlushSize) Flush();
  }

  // Writes what is buffered; done before anything goes to standard error,
  // so that the two keep their order on a terminal.
  void Flush() {
    if (buffer_.empty()) return;
    errno = 0;
    const std::size_t written = std::fwrite(buffer_.data(), 1, buffer_.size(), stdout);
    if (written != buffer_.size()) Fail();
    buffer_.clear();
    if (std::fflush(stdout) != 0) Fail();
  }
  // Writes the rest and makes sure it reached the system.
  void Finish() {
    Flush();
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) Fail();
  }

 private:
  [[noreturn]] void Fail() {
    buffer_.clear();
    // stdio may leave errno unset for an error it met earlier.
    throw OutputFailure{errno != 0 ? errno : EIO};
  }

  std::string buffer_;
};

}  // namespace pondera
