# SPDX-License-Identifier: GPL-3.0-or-later
# Builds for 64-bit Windows with Debian's MinGW-w64 cross compiler, the
# variant with POSIX threads (g++-mingw-w64-x86-64-posix), so std::thread and
# std::mutex work. The C and C++ runtimes and winpthreads are linked in
# statically: the programs need no DLL beside them. The programs and tests run
# here under wine, through cmake/wine-run.sh.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

find_program(PONDERA_WINE wine)
if(NOT PONDERA_WINE)
  message(FATAL_ERROR "wine not found: install the Debian packages wine and wine64")
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh)
