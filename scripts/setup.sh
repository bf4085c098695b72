#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages the build needs, when missing: by default
# those of the build and the windows (the lists build and ui), or those of
# the lists named (scripts/packages/*.txt, without .txt; "all" for every one).
# Safe to run again.
#
#   bash scripts/setup.sh [LIST...]
#
# A script that sources this file gets the helpers of scripts/lib.sh and
# nothing more.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -euo pipefail
  [ $# -gt 0 ] || set -- build ui
  pondera_need "$@"
fi
