// SPDX-License-Identifier: GPL-3.0-or-later
// Closed standard descriptors at start-up: each is taken again, a file the
// program opens afterwards never gets its number, and the stream still fails
// as a closed one does.
#include "core/standarddescriptors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#ifndef _WIN32
#include <cerrno>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace pondera {
namespace {

#ifndef _WIN32

// What a child that started with `closed` closed saw, as a bit set: the
// exit code is 0 when all was as it should be.
int RunWithClosed(const std::vector<int>& closed) {
  int spare[2];
  if (::pipe(spare) != 0) return -1;
  const pid_t child = ::fork();
  if (child == 0) {
    // The open ones are a pipe each, to tell them from /dev/null after.
    for (int fd = 0; fd <= 2; ++fd) ::dup2(fd == 0 ? spare[0] : spare[1], fd);
    for (int fd : closed) ::close(fd);
    OpenClosedStandardDescriptors();
    int faults = 0;
    const int file = ::open("/dev/null", O_RDONLY);
    if (file <= 2) faults |= 1;
    char byte = 'x';
    for (int fd = 0; fd <= 2; ++fd) {
      const bool was_closed = std::find(closed.begin(), closed.end(), fd) != closed.end();
      const bool used = fd == 0 ? ::read(fd, &byte, 0) == 0 : ::write(fd, &byte, 0) == 0;
      if (was_closed && (used || errno != EBADF)) faults |= 2 << fd;
      if (!was_closed && !used) faults |= 16 << fd;
    }
    ::_exit(faults);
  }
  ::close(spare[0]);
  ::close(spare[1]);
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST(StandardDescriptorsTest, ClosedOnesAreTakenAndStillFailAsClosed) {
  const std::vector<std::vector<int>> cases = {{}, {0}, {1}, {2}, {0, 2}, {1, 2}, {0, 1, 2}};
  for (const std::vector<int>& closed : cases) {
    std::string name = "closed:";
    for (int fd : closed) name += " " + std::to_string(fd);
    SCOPED_TRACE(name);
    EXPECT_EQ(RunWithClosed(closed), 0);
  }
}

#else

TEST(StandardDescriptorsTest, NothingChangesOnWindows) {
  OpenClosedStandardDescriptors();
  EXPECT_EQ(_fileno(stdout), 1);
}

#endif

}  // namespace
}  // namespace pondera
