# SPDX-License-Identifier: GPL-3.0-or-later
# Builds for 32-bit x86 Linux with Debian's cross compiler
# (g++-i686-linux-gnu): long double is the x87 80-bit format there, but the
# target has no 128-bit integer, so the number type takes its 32-bit path.
# The programs and tests run under qemu-i386 (qemu-user), which finds the
# target's libraries in the sysroot.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(PONDERA_SYSROOT /usr/i686-linux-gnu)
set(CMAKE_C_COMPILER i686-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER i686-linux-gnu-g++)

set(CMAKE_FIND_ROOT_PATH ${PONDERA_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(PONDERA_QEMU qemu-i386)
if(NOT PONDERA_QEMU)
  message(FATAL_ERROR "qemu-i386 not found: install the Debian package qemu-user")
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${PONDERA_QEMU} -L ${PONDERA_SYSROOT})
