// SPDX-License-Identifier: GPL-3.0-or-later
// A buffered reader of the program's single-byte text files. It knows the
// rules both files share: the data ends at the end of the file or at the
// first Ctrl-Z, a line ends at a carriage return with an optional line feed
// directly after it, and reading past the end is no error. Whether a lone
// line feed also ends a line is the caller's choice. Only regular files are
// read: a folder, a pipe or a device is refused when it is opened, and
// opening never waits for a writer.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace pondera {

class TextReader {
 public:
  enum class LineEnds {
    CarriageReturn,        // CR, optionally followed by LF; a lone LF is text
    CarriageReturnOrFeed,  // as above, and a lone LF ends a line too
  };

  static constexpr int kCarriageReturn = 13;
  static constexpr int kLineFeed = 10;
  // Ctrl-Z. DOS-era editors and tools wrote it after the last line as an
  // end-of-file mark; whatever follows it is not part of the text.
  static constexpr int kEndOfText = 26;

  explicit TextReader(LineEnds line_ends) : line_ends_(line_ends) {}
  ~TextReader();
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;

  // Opens the file for reading; raises IoError with the code for the cause.
  void Open(const std::string& path);
  // The same, returning the I/O code (0 when opened) instead of raising.
  int TryOpen(const std::string& path);
  // Closes the file; raises IoError when the system reports a failure.
  void Close();

  // The next character as 0..255, or -1 at the end of the data.
  int Peek() {
    if (pos_ == end_ && !Fill()) return -1;
    const int c = static_cast<unsigned char>(buffer_[pos_]);
    return c == kEndOfText ? -1 : c;
  }
  void Advance() { ++pos_; }
  bool AtEnd() { return Peek() < 0; }
  bool AtLineEnd() {
    const int c = Peek();
    return c == kCarriageReturn || (c == kLineFeed && line_ends_ == LineEnds::CarriageReturnOrFeed);
  }

  // Consumes a line end at the current place, if there is one.
  void SkipLineEnd();
  // Skips every character with a code of 32 or less, line ends included.
  // Returns false when the data ends first.
  bool SkipControlsAndBlanks();
  // Takes up to `limit` characters with codes above 32; the one that ends
  // the run stays unread.
  std::string ReadRun(std::size_t limit);
  // Appends everything up to, not including, the line end or the end of
  // the data.
  void ReadRestOfLine(std::string& out);

 private:
  bool Fill();

  LineEnds line_ends_;
  int fd_ = -1;
  bool ended_ = false;
  std::vector<char> buffer_ = std::vector<char>(1 << 16);
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
};

}  // namespace pondera
