#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Our desktop entry and AppStream metainfo, as the desktop's own validators
# see them. Hints and pedantic remarks are allowed; warnings and errors not.
# usage: validate_test.sh DESKTOP_FILE METAINFO_FILE
set -euo pipefail
desktop=$1 metainfo=$2
for tool in desktop-file-validate:desktop-file-utils appstreamcli:appstream; do
  command -v "${tool%%:*}" >/dev/null || {
    echo "FAIL: ${tool%%:*} is not installed (Debian package ${tool#*:})" >&2
    exit 1
  }
done
# desktop-file-validate fails only on errors; its warnings count here too.
report=$(desktop-file-validate "$desktop" 2>&1) || { echo "$report" >&2; exit 1; }
[ -z "$report" ] || echo "$report" >&2
if grep -q -e ': warning:' -e ': error:' <<<"$report"; then exit 1; fi
appstreamcli validate --pedantic --no-net "$metainfo"
