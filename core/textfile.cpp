/*
 * Serves a file's characters through one buffer, which Fill reloads once pos_ reaches end_. After
 * a successful open, Peek shows the next character and Advance steps over it, so an Advance needs
 * a Peek that gave one. The skipping and run methods build on that pair, while ReadRestOfLine
 * copies straight from the buffer.
 */
#include "core/textfile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/numbers.h"

namespace pondera {

TextReader::~TextReader() {
  if (fd_ >= 0) ::close(fd_);
}

int TextReader::TryOpen(const std::string& path) {
  if (path.empty()) return kIoFileNotFound;
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return IoCodeFromErrno(errno);
  // A folder of that name opens on this system, but it is no file.
  struct stat info;
  if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(fd);
    return IoCodeFromErrno(EISDIR);
  }
  // The earlier file is given up only now, so a failed open leaves the reader on it at the same
  // place.
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
  ended_ = false;
  pos_ = end_ = 0;
  return 0;
}

void TextReader::Open(const std::string& path) {
  const int code = TryOpen(path);
  if (code != 0) throw IoError(code);
}

void TextReader::Close() {
  if (fd_ < 0) return;
  const int fd = fd_;
  // Cleared before the close, so that the destructor does not close the descriptor again when this
  // raises.
  fd_ = -1;
  if (::close(fd) != 0 && errno != EINTR) throw IoError(IoCodeFromErrno(errno));
}

bool TextReader::Fill() {
  if (ended_ || fd_ < 0) return false;
  ssize_t got;
  do {
    got = ::read(fd_, buffer_.data(), buffer_.size());
  } while (got < 0 && errno == EINTR);
  if (got < 0) {
    // A failed read raises once; later calls report the end of the data until another file is
    // opened.
    ended_ = true;
    throw IoError(IoCodeFromErrno(errno));
  }
  if (got == 0) {
    ended_ = true;
    return false;
  }
  pos_ = 0;
  end_ = static_cast<std::size_t>(got);
  return true;
}

void TextReader::SkipLineEnd() {
  const int c = Peek();
  if (c == 13) {
    Advance();
    // This Peek may refill the buffer, so a CR LF split between two reads still counts as one line
    // end.
    if (Peek() == 10) Advance();
  } else if (c == 10 && lineEnds_ == LineEnds::CarriageReturnOrFeed) {
    Advance();
  }
}

bool TextReader::SkipControlsAndBlanks() {
  for (;;) {
    const int c = Peek();
    if (c < 0) return false;
    if (c > 32) return true;
    Advance();
  }
}

std::string TextReader::ReadRun(std::size_t limit) {
  std::string run;
  while (run.size() < limit) {
    const int c = Peek();
    if (c <= 32) break;  // also the end of the data
    run += static_cast<char>(c);
    Advance();
  }
  return run;
}

void TextReader::ReadRestOfLine(std::string& out) {
  for (;;) {
    if (pos_ == end_ && !Fill()) return;
    // Copy the run of plain characters in the buffer at once.
    std::size_t stop = pos_;
    while (stop < end_) {
      const char c = buffer_[stop];
      if (c == 13 || c == 26 || (c == 10 && lineEnds_ == LineEnds::CarriageReturnOrFeed)) break;
      ++stop;
    }
    out.append(buffer_.data() + pos_, stop - pos_);
    pos_ = stop;
    // Stopping short of end_ means a line end or Ctrl-Z, left unread; otherwise the line goes on
    // in the next read.
    if (stop < end_) return;
  }
}

void TextReader::SkipLine() {
  for (;;) {
    // AtLineEnd is false at the end of the data, so without AtEnd the loop would advance past the
    // buffer.
    if (AtEnd() || AtLineEnd()) break;
    Advance();
  }
  SkipLineEnd();
}

}  // namespace pondera
