// SPDX-License-Identifier: GPL-3.0-or-later
// What the fuzz targets share: a file in memory that the readers open by
// name, and the report of a broken rule.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace pondera {

// An anonymous in-memory file, reachable by a path under /proc/self/fd, so
// that the readers run over the bytes exactly as over a file on disk.
class MemoryFile {
 public:
  MemoryFile() : fd_(memfd_create("pondera-fuzz", MFD_CLOEXEC)) {
    if (fd_ < 0) std::abort();
    path_ = "/proc/self/fd/" + std::to_string(fd_);
  }
  ~MemoryFile() { ::close(fd_); }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  // Replaces the contents; returns the path to open.
  const std::string& Hold(const std::uint8_t* data, std::size_t size) {
    if (::ftruncate(fd_, 0) != 0) std::abort();
    std::size_t done = 0;
    while (done < size) {
      const ssize_t n = ::pwrite(fd_, data + done, size - done, static_cast<off_t>(done));
      if (n <= 0) std::abort();
      done += static_cast<std::size_t>(n);
    }
    return path_;
  }

 private:
  int fd_;
  std::string path_;
};

// Stops the run with a message that names the broken rule; libFuzzer then
// saves the input that broke it.
[[noreturn]] inline void Broken(const char* rule, const std::string& detail = {}) {
  fprintf(stderr, "broken: %s\n%s\n", rule, detail.c_str());
  std::abort();
}

}  // namespace pondera
