# SPDX-License-Identifier: GPL-3.0-or-later
# Builds for IBM Z Linux (s390x) with Debian's cross compiler
# (g++-s390x-linux-gnu): a big-endian target, so any result that rested on
# the byte order of the build machine would show here. The programs and
# tests run under qemu-s390x (qemu-user).
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(PONDERA_TRIPLET s390x-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
pondera_run_with_qemu(qemu-s390x)
