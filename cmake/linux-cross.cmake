# SPDX-License-Identifier: GPL-3.0-or-later
# What the Linux cross toolchains share, included by each after it has set
# PONDERA_TRIPLET (aarch64-linux-gnu, ...) and CMAKE_SYSTEM_PROCESSOR:
# Debian's cross compilers for that triplet, and the target's libraries and
# headers looked for in its sysroot, /usr/<triplet>, alone.
set(CMAKE_SYSTEM_NAME Linux)

set(PONDERA_SYSROOT /usr/${PONDERA_TRIPLET})
set(CMAKE_C_COMPILER ${PONDERA_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${PONDERA_TRIPLET}-g++)

set(CMAKE_FIND_ROOT_PATH ${PONDERA_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Runs the target's programs under the named qemu-user emulator, which finds
# the target's C and C++ libraries in the sysroot.
macro(pondera_run_with_qemu program)
  find_program(PONDERA_QEMU ${program})
  if(NOT PONDERA_QEMU)
    message(FATAL_ERROR "${program} not found: install the Debian package qemu-user")
  endif()
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PONDERA_QEMU} -L ${PONDERA_SYSROOT})
endmacro()
