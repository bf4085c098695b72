// SPDX-License-Identifier: GPL-3.0-or-later
// pondera-calc's reader of standard input: one formula a line. Lines end at
// a line feed, with a carriage return before it dropped, so files saved on
// Windows read as those saved elsewhere. A line is handed out where it lies
// in the reader's buffer, which grows only for a line longer than itself,
// up to the longest line taken.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace pondera {

class LineReader {
 public:
  // The longest line: far beyond any formula (the window's formula field
  // holds far less), and small enough that endless input without a line
  // feed ends with a message rather than all memory.
  static constexpr std::size_t kMaxLineBytes = std::size_t{16} << 20;

  enum class Status {
    kLine,       // `line` holds the next line
    kEnd,        // the input has ended
    kTooLong,    // the next line is longer than kMaxLineBytes
    kReadError,  // reading failed; Error() says why
  };

  explicit LineReader(std::FILE* in) : in_(in) {}

  // The next line, valid until the next call. Raises std::bad_alloc when
  // there is no memory for a long line.
  Status Next(std::string_view& line);
  int Error() const { return error_; }  // the errno value

 private:
  struct Free {
    void operator()(char* data) const { std::free(data); }
  };

  void Grow();
  Status Take(std::size_t end, std::string_view& line);

  std::FILE* in_;
  std::unique_ptr<char, Free> data_;
  std::size_t capacity_ = 0;
  std::size_t begin_ = 0;  // the first byte of the next line
  std::size_t scan_ = 0;   // where to look for its line feed
  std::size_t end_ = 0;    // the end of what has been read
  bool ended_ = false;
  int error_ = 0;
};

}  // namespace pondera
