// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/standarddescriptors.h"

#ifndef _WIN32
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>
#endif

namespace pondera {

#ifdef _WIN32

void OpenClosedStandardDescriptors() noexcept {}

#else

void OpenClosedStandardDescriptors() noexcept {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int mode = fd == 0 ? O_WRONLY : O_RDONLY;
    int opened;
    do {
      opened = ::open("/dev/null", mode | O_NOCTTY);
    } while (opened < 0 && errno == EINTR);
    if (opened < 0) return;  // no /dev/null: nothing better to put there
    // The lowest free number is taken, which is this one, as the lower
    // ones are open by now.
    if (opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
  }
}

#endif

}  // namespace pondera
