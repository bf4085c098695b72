# SPDX-License-Identifier: GPL-3.0-or-later
# Builds for 64-bit ARM Linux with Debian's cross compiler
# (g++-aarch64-linux-gnu); the programs and tests run here under qemu-aarch64
# (qemu-user), which finds the target's C and C++ libraries in the sysroot.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(PONDERA_SYSROOT /usr/aarch64-linux-gnu)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

set(CMAKE_FIND_ROOT_PATH ${PONDERA_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(PONDERA_QEMU qemu-aarch64)
if(NOT PONDERA_QEMU)
  message(FATAL_ERROR "qemu-aarch64 not found: install the Debian package qemu-user")
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${PONDERA_QEMU} -L ${PONDERA_SYSROOT})
