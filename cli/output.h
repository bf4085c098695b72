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

  // Marks the output so far as complete: one formula's lines are, once it
  // has given them all. DropIncomplete takes back what was added after the
  // mark and is not written yet, so that a formula that could not be
  // finished (memory ran out) leaves no part of its result behind.
  void MarkComplete() { complete_ = buffer_.size(); }
  void DropIncomplete() { buffer_.resize(complete_); }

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
    complete_ = 0;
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
    complete_ = 0;
    // stdio may leave errno unset for an error it met earlier.
    throw OutputFailure{errno != 0 ? errno : EIO};
  }

  std::string buffer_;
  std::size_t complete_ = 0;
};

}  // namespace pondera
