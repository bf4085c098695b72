// SPDX-License-Identifier: GPL-3.0-or-later
// Standard output for pondera-calc, in large writes: the batch runs print
// millions of lines. A write that fails raises OutputFailure with the
// system's reason, so that a full disk or a closed output is never silent.
//
// The buffer is allocated once and never grows: a writer asks for room for
// a small part at a time and writes it in place, and a long text goes out
// in pieces, so that a 16 MiB line costs no second 16 MiB here.
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace pondera {

// Copies `text` to `at` and returns the end of the copy. An empty view may
// carry no address at all, which memcpy must not be given.
inline char* PutText(std::string_view text, char* at) {
  if (text.empty()) return at;
  std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

struct OutputFailure {
  int error;  // the errno value
};

class Output {
 public:
  // A megabyte is written at once.
  static constexpr std::size_t kFlushSize = 1 << 20;
  // The most room one call of Room may ask for.
  static constexpr std::size_t kMaxRoom = 1 << 16;

  // Writes to standard output.
  Output() = default;
  // Collects what would be written in `into` instead, for the tests.
  explicit Output(std::string& into) : collected_(&into) {}

  // Where `size` bytes (at most kMaxRoom) may be written in place; written
  // out once Added has been told where they end.
  char* Room(std::size_t size) {
    if (kCapacity - size_ < size) Flush();
    return buffer_.get() + size_;
  }
  // The end of the room in the buffer after Room: a writer may go on writing
  // in place up to it, as long as it tells Added where it stopped.
  char* RoomEnd() { return buffer_.get() + kCapacity; }
  void Added(char* end) {
    size_ = static_cast<std::size_t>(end - buffer_.get());
    if (size_ >= kFlushSize) Flush();
  }

  void Add(std::string_view text) {
    while (text.size() > kMaxRoom) {
      Add(text.substr(0, kMaxRoom));
      text.remove_prefix(kMaxRoom);
    }
    Added(PutText(text, Room(text.size())));
  }
  void Add(char c) {
    char* at = Room(1);
    *at = c;
    Added(at + 1);
  }

  // Marks the output so far as complete: one formula's lines are, once it
  // has given them all. DropIncomplete takes back what was added after the
  // mark and is not written yet, so that a formula that could not be
  // finished (memory ran out) leaves no part of its result behind. A
  // formula's result is only written once everything in it is computed.
  void MarkComplete() { complete_ = size_; }
  void DropIncomplete() { size_ = complete_; }

  // Writes what is buffered; done before anything goes to standard error,
  // so that the two keep their order on a terminal.
  void Flush() {
    if (size_ == 0) return;
    const std::size_t size = size_;
    size_ = 0;
    complete_ = 0;
    if (collected_ != nullptr) {
      collected_->append(buffer_.get(), size);
      return;
    }
    errno = 0;
    if (std::fwrite(buffer_.get(), 1, size, stdout) != size) Fail();
    if (std::fflush(stdout) != 0) Fail();
  }
  // Writes the rest and makes sure it reached the system.
  void Finish() {
    Flush();
    if (collected_ != nullptr) return;
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) Fail();
  }

 private:
  static constexpr std::size_t kCapacity = kFlushSize + kMaxRoom;

  [[noreturn]] static void Fail() {
    // stdio may leave errno unset for an error it met earlier.
    throw OutputFailure{errno != 0 ? errno : EIO};
  }

  std::unique_ptr<char[]> buffer_{new char[kCapacity]};
  std::size_t size_ = 0;
  std::size_t complete_ = 0;
  std::string* collected_ = nullptr;
};

}  // namespace pondera
