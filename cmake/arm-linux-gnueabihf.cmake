# SPDX-License-Identifier: GPL-3.0-or-later
# Builds for 32-bit ARM Linux (ARMv7 with hardware floating point) with
# Debian's cross compiler (g++-arm-linux-gnueabihf). The target has no
# 128-bit integer, so the number type multiplies and divides with 32-bit
# halves here, in code compiled for the target. The programs and tests run
# under qemu-arm (qemu-user).
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(PONDERA_TRIPLET arm-linux-gnueabihf)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
pondera_run_with_qemu(qemu-arm)
