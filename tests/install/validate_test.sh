#!/usr/bin/env bash
# Our desktop entry and AppStream metainfo, as the desktop's own validators
# see them. Hints and pedantic remarks are allowed; warnings and errors not.
# usage: validate_test.sh PACKAGING_DIR
set -euo pipefail
dir=$1
for tool in desktop-file-validate:desktop-file-utils appstreamcli:appstream; do
  command -v "${tool%%:*}" >/dev/null || {
    echo "FAIL: ${tool%%:*} is not installed (Debian package ${tool#*:})" >&2
    exit 1
  }
done
# desktop-file-validate fails only on errors; its warnings count here too.
report=$(desktop-file-validate "$dir/pondera.desktop" 2>&1) || { echo "$report" >&2; exit 1; }
[ -z "$report" ] || echo "$report" >&2
if grep -q -e ': warning:' -e ': error:' <<<"$report"; then exit 1; fi
appstreamcli validate --no-net "$dir/io.github.pondera.Pondera.metainfo.xml"
