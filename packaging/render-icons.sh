#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders the PNG icons from pondera.svg. Run it after changing the SVG and
# commit the PNGs with it (rsvg-convert is in Debian's librsvg2-bin).
set -eu
cd "$(dirname "$0")"
for size in 48 128; do
  rsvg-convert -w "$size" -h "$size" -o "pondera-$size.png" pondera.svg
done
