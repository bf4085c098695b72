// SPDX-License-Identifier: GPL-3.0-or-later
// A reader of the program's single-byte text files, from a file or from
// bytes in memory. It knows the rules both files share: the data ends at the
// end of the file or at the first Ctrl-Z, a line ends at a carriage return
// with an optional line feed directly after it, and reading past the end is
// no error. Whether a lone line feed also ends a line is the caller's
// choice. It counts lines as an editor shows them, whatever that choice, so
// an error can name the line a user would look at. Only regular files are
// read: a folder, a pipe or a device is refused when it is opened, and
// opening never waits for a writer.
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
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

  // A reader of a file, which Open or TryOpen then names.
  explicit TextReader(LineEnds line_ends) : line_ends_(line_ends) {}
  // A reader of `bytes`, read as a file holding them would be; the bytes
  // must outlive the reader.
  TextReader(std::string_view bytes, LineEnds line_ends)
      : line_ends_(line_ends), data_(bytes.data()), end_(bytes.size()) {}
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
    const int c = static_cast<unsigned char>(data_[pos_]);
    return c == kEndOfText ? -1 : c;
  }
  // Consumes the character Peek gave; only after a Peek that gave one.
  void Advance() {
    const int c = static_cast<unsigned char>(data_[pos_++]);
    if (c == kCarriageReturn || (c == kLineFeed && previous_ != kCarriageReturn)) CountLine();
    previous_ = c;
  }
  // True at a line end, and at the end of the data, which ends the last
  // line too.
  bool AtLineEnd() {
    const int c = Peek();
    return c < 0 || c == kCarriageReturn ||
           (c == kLineFeed && line_ends_ == LineEnds::CarriageReturnOrFeed);
  }

  // The line the next character stands on, from 1: a CR, a LF and CR LF
  // each end one, in either choice of line ends. Beyond two thousand million
  // lines the count stays at its largest.
  int Line() const { return line_; }

  // Consumes a line end at the current place, if there is one.
  void SkipLineEnd();
  // Skips every character with a code of 32 or less, line ends included.
  // Returns false when the data ends first.
  bool SkipControlsAndBlanks();
  // Takes up to `limit` characters with codes above 32; the one that ends
  // the run stays unread.
  std::string ReadRun(std::size_t limit);
  // Appends everything up to, not including, the line end or the end of
  // the data; or skips it.
  void ReadRestOfLine(std::string& out) { TakeRestOfLine(&out); }
  void SkipRestOfLine() { TakeRestOfLine(nullptr); }

 private:
  bool Fill();
  void TakeRestOfLine(std::string* out);
  // The end of the run of plain characters in the buffer from the current
  // place: its first line end or Ctrl-Z, or the buffer's end. Where a lone
  // line feed is text, the ones in the run are counted as lines, as an
  // editor shows them.
  std::size_t PlainRunEnd();
  void CountLine() {
    if (line_ < std::numeric_limits<int>::max()) ++line_;
  }

  LineEnds line_ends_;
  int fd_ = -1;
  bool ended_ = false;
  std::vector<char> buffer_;  // a file's; bytes in memory are read in place
  const char* data_ = nullptr;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  int line_ = 1;
  int previous_ = -1;  // the character consumed last
};

}  // namespace pondera
