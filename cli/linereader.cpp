// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/linereader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

namespace pondera {

namespace {

// What is read at once; a line longer than this makes the buffer grow.
constexpr std::size_t kFirstCapacity = std::size_t{1} << 18;
// One byte more may be the carriage return before the line feed, and one
// more shows that the line is too long.
constexpr std::size_t kMostCapacity = LineReader::kMaxLineBytes + 2;

}  // namespace

// realloc, not a new buffer and a copy: a long line is then never held
// twice, and the system can move the pages of a large block without
// touching them.
void LineReader::Grow() {
  const std::size_t capacity =
      capacity_ == 0 ? kFirstCapacity : std::min(kMostCapacity, capacity_ + capacity_ / 2);
  char* grown = static_cast<char*>(std::realloc(data_.get(), capacity));
  if (grown == nullptr) throw std::bad_alloc();
  static_cast<void>(data_.release());
  data_.reset(grown);
  capacity_ = capacity;
}

LineReader::Status LineReader::Take(std::size_t end, std::string_view& line) {
  std::size_t size = end - begin_;
  const char* start = data_.get() + begin_;
  if (size > 0 && start[size - 1] == '\r') --size;
  line = std::string_view(start, size);
  return size > kMaxLineBytes ? Status::kTooLong : Status::kLine;
}

LineReader::Status LineReader::Next(std::string_view& line) {
  for (;;) {
    if (scan_ < end_) {
      const char* data = data_.get();
      const void* feed = std::memchr(data + scan_, '\n', end_ - scan_);
      if (feed != nullptr) {
        const auto at = static_cast<std::size_t>(static_cast<const char*>(feed) - data);
        const Status status = Take(at, line);
        begin_ = scan_ = at + 1;
        return status;
      }
      scan_ = end_;
    }
    if (end_ - begin_ > kMaxLineBytes + 1) return Status::kTooLong;
    if (ended_) {
      if (begin_ == end_) return Status::kEnd;
      const Status status = Take(end_, line);
      begin_ = end_;
      return status;
    }
    if (begin_ > 0) {
      std::memmove(data_.get(), data_.get() + begin_, end_ - begin_);
      end_ -= begin_;
      scan_ = end_;
      begin_ = 0;
    }
    if (end_ == capacity_) Grow();
    const std::size_t got = std::fread(data_.get() + end_, 1, capacity_ - end_, in_);
    if (got == 0) {
      if (std::ferror(in_)) {
        error_ = errno;
        return Status::kReadError;
      }
      ended_ = true;
    }
    end_ += got;
  }
}

}  // namespace pondera
