# SPDX-License-Identifier: GPL-3.0-or-later
# Builds for IBM Z Linux (s390x) with Debian's cross compiler
# (g++-s390x-linux-gnu): a big-endian target, so any result that rested on
# the byte order of the build machine would show here. The programs and
# tests run under qemu-s390x (qemu-user), which finds the target's libraries
# in the sysroot.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR s390x)

set(PONDERA_SYSROOT /usr/s390x-linux-gnu)
set(CMAKE_C_COMPILER s390x-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER s390x-linux-gnu-g++)

set(CMAKE_FIND_ROOT_PATH ${PONDERA_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(PONDERA_QEMU qemu-s390x)
if(NOT PONDERA_QEMU)
  message(FATAL_ERROR "qemu-s390x not found: install the Debian package qemu-user")
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${PONDERA_QEMU} -L ${PONDERA_SYSROOT})
