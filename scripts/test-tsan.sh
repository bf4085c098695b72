#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The threads test under ThreadSanitizer (the tsan preset, in build/tsan):
# threads evaluating formulas on one element table must share nothing but
# the table they read. A data race ends the test with a report, and the
# step fails; so does a build that finds no such test to run.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
pondera_need build

# The build machines are shared: two jobs unless told otherwise.
pondera_build_and_test tsan "$(pondera_jobs 2)"
