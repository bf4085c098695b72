#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The whole test suite again, built with AddressSanitizer and
# UndefinedBehaviorSanitizer (the asan preset, in build/asan). A sanitizer
# report ends the test that ran into it, and that test fails. Leaks that the
# platform's own libraries make are listed in scripts/lsan.supp; our code is
# never listed there.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
pondera_need all

export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
# The build machines are shared: two jobs unless told otherwise. The tests
# that need root (label root) run only as root.
pondera_build_and_test asan "$(pondera_jobs 2)"
