// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/table/textfile.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/types.h>
#ifdef _WIN32
#include <io.h>
#include <share.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "core/errors.h"
#include "core/table/filekind.h"

namespace pondera {
namespace {

constexpr std::size_t kBufferSize = std::size_t{1} << 16;

// The few file calls the reader makes, over the C runtime's descriptors on
// Windows and the system's elsewhere. Each returns -1 and sets errno on
// failure.
#ifdef _WIN32

// Paths are UTF-8 in the program; the system takes them as wide characters,
// so that a name outside the system's code page ("化学") opens as well.
int OpenForReading(const std::string& path) {
  const int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(),
                                       static_cast<int>(path.size()), nullptr, 0);
  if (size <= 0) {
    errno = EINVAL;
    return -1;
  }
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), static_cast<int>(path.size()),
                      wide.data(), size);
  int fd = -1;
  // Binary, so that the runtime neither turns CR LF into LF nor stops at a
  // Ctrl-Z of its own accord; not inherited by programs started later.
  const errno_t err =
      _wsopen_s(&fd, wide.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT, _SH_DENYNO, 0);
  if (err != 0) {
    errno = err;
    return -1;
  }
  return fd;
}

SystemFile SystemFileOf(int fd) { return reinterpret_cast<SystemFile>(_get_osfhandle(fd)); }

// Opening never waits on Windows: a pipe or device opens or fails at once.
bool WaitForDataWhenReading(int) { return true; }

long long ReadSome(int fd, char* buffer, std::size_t size) {
  constexpr std::size_t kMaxChunk = 1u << 30;  // _read takes an unsigned int
  return _read(fd, buffer, static_cast<unsigned int>(size < kMaxChunk ? size : kMaxChunk));
}

int CloseFile(int fd) { return _close(fd); }

#else

#ifdef O_CLOEXEC
constexpr int kNotInherited = O_CLOEXEC;
#else
constexpr int kNotInherited = 0;
#endif

// Non-blocking, so that opening a FIFO with no writer returns at once
// instead of waiting for one; the type check after it refuses the FIFO.
int OpenForReading(const std::string& path) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | kNotInherited);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

SystemFile SystemFileOf(int fd) { return fd; }

// Reads from the regular file wait as usual again.
bool WaitForDataWhenReading(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  return flags != -1 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != -1;
}

long long ReadSome(int fd, char* buffer, std::size_t size) { return ::read(fd, buffer, size); }

int CloseFile(int fd) { return ::close(fd); }

#endif

}  // namespace

TextReader::~TextReader() {
  if (fd_ >= 0) CloseFile(fd_);
}

int TextReader::TryOpen(const std::string& path) {
  if (path.empty()) return kIoFileNotFound;
  const int fd = OpenForReading(path);
  if (fd < 0) return IoCodeFromErrno(errno);
  // A folder, a FIFO or a device such as /dev/zero may open, but it is no
  // text file: reading one could wait for ever or never end. A folder gives
  // "File access denied", which is what opening one gives on Windows, so a
  // user who names a folder sees the same message on every system. A file
  // whose kind the system cannot tell is refused as well.
  const FileKind kind = KindOf(SystemFileOf(fd));
  if (kind != FileKind::kRegular) {
    CloseFile(fd);
    return kind == FileKind::kFolder ? kIoAccessDenied : kIoNotRegularFile;
  }
  if (!WaitForDataWhenReading(fd)) {
    const int err = errno;
    CloseFile(fd);
    return IoCodeFromErrno(err);
  }
  if (fd_ >= 0) CloseFile(fd_);
  fd_ = fd;
  ended_ = false;
  buffer_.resize(kBufferSize);
  data_ = buffer_.data();
  pos_ = end_ = 0;
  line_ = 1;
  previous_ = -1;
  return 0;
}

void TextReader::Open(const std::string& path) {
  const int code = TryOpen(path);
  if (code != 0) throw IoError(code);
}

void TextReader::Close() {
  if (fd_ < 0) return;
  const int fd = fd_;
  fd_ = -1;
  if (CloseFile(fd) != 0 && errno != EINTR) throw IoError(IoCodeFromErrno(errno));
}

bool TextReader::Fill() {
  // Bytes in memory have no more to give.
  if (ended_ || fd_ < 0) return false;
  long long got;
  do {
    got = ReadSome(fd_, buffer_.data(), buffer_.size());
  } while (got < 0 && errno == EINTR);
  if (got < 0) {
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
  if (c == kCarriageReturn) {
    Advance();
    if (Peek() == kLineFeed) Advance();
  } else if (c == kLineFeed && line_ends_ == LineEnds::CarriageReturnOrFeed) {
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

std::size_t TextReader::PlainRunEnd() {
  const bool feed_ends_line = line_ends_ == LineEnds::CarriageReturnOrFeed;
  std::size_t stop = pos_;
  for (; stop < end_; ++stop) {
    const int c = static_cast<unsigned char>(data_[stop]);
    if (c == kCarriageReturn || c == kEndOfText || (c == kLineFeed && feed_ends_line)) break;
    // A line feed straight after a consumed CR was counted with it.
    if (c == kLineFeed && (stop != pos_ || previous_ != kCarriageReturn)) CountLine();
  }
  return stop;
}

void TextReader::TakeRestOfLine(std::string* out) {
  for (;;) {
    if (pos_ == end_ && !Fill()) return;
    const std::size_t stop = PlainRunEnd();
    if (stop > pos_) {
      if (out != nullptr) out->append(data_ + pos_, stop - pos_);
      previous_ = static_cast<unsigned char>(data_[stop - 1]);
      pos_ = stop;
    }
    if (stop < end_) return;
  }
}

}  // namespace pondera
