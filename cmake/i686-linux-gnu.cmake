# SPDX-License-Identifier: GPL-3.0-or-later
# Builds for 32-bit x86 Linux with Debian's cross compiler
# (g++-i686-linux-gnu): long double is the x87 80-bit format there, but the
# target has no 128-bit integer, so the number type takes its 32-bit path.
# An x86-64 Linux kernel runs its programs itself; the tests start them
# through the target's own loader, which finds the target's libraries in the
# sysroot. (Under qemu-i386 the text reader's test of a FIFO waits for ever.)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(PONDERA_TRIPLET i686-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)

set(PONDERA_LOADER ${PONDERA_SYSROOT}/lib/ld-linux.so.2)
if(NOT EXISTS ${PONDERA_LOADER})
  message(FATAL_ERROR "${PONDERA_LOADER} not found: install the Debian package libc6-i386-cross")
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${PONDERA_LOADER} --library-path ${PONDERA_SYSROOT}/lib)
