# SPDX-License-Identifier: GPL-3.0-or-later
# Builds for 32-bit ARM Linux (ARMv7 with hardware floating point) with
# Debian's cross compiler (g++-arm-linux-gnueabihf). The target has no
# 128-bit integer, so the number type multiplies and divides with 32-bit
# halves here, in code compiled for the target. The programs and tests run
# under qemu-arm (qemu-user), which finds the target's libraries in the
# sysroot.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR armv7l)

set(PONDERA_SYSROOT /usr/arm-linux-gnueabihf)
set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)

set(CMAKE_FIND_ROOT_PATH ${PONDERA_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(PONDERA_QEMU qemu-arm)
if(NOT PONDERA_QEMU)
  message(FATAL_ERROR "qemu-arm not found: install the Debian package qemu-user")
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${PONDERA_QEMU} -L ${PONDERA_SYSROOT})
