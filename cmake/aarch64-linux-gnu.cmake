# SPDX-License-Identifier: GPL-3.0-or-later
# Builds for 64-bit ARM Linux with Debian's cross compiler
# (g++-aarch64-linux-gnu); the programs and tests run here under qemu-aarch64
# (qemu-user).
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(PONDERA_TRIPLET aarch64-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
pondera_run_with_qemu(qemu-aarch64)
