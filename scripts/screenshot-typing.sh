#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Pictures of the main window while a formula is written, at scales 1 and 2,
# each taken by scripts/screenshot.sh: the caret on the strip, moved five
# characters back into CuSO4·5H2O with Left, where a typed character would
# land, and the line under the fields that says why Fe3+ gave ERROR!.
#
#   bash scripts/screenshot-typing.sh [--docs | FOLDER]
#
# The pictures are caret.png, caret-2x.png, reason.png and reason-2x.png,
# in build/ unless a folder is given; --docs writes them into docs/, the
# README's pictures.
set -euo pipefail
cd "$(dirname "$0")/.."
folder=build
case ${1:-} in
--docs) folder=docs ;;
-*) echo "usage: bash scripts/screenshot-typing.sh [--docs | FOLDER]" >&2; exit 2 ;;
"") ;;
*) folder=$1 ;;
esac
[ $# -le 1 ] || { echo "usage: bash scripts/screenshot-typing.sh [--docs | FOLDER]" >&2; exit 2; }
mkdir -p "$folder"

for scale in 1 2; do
  suffix=""
  [ "$scale" = 1 ] || suffix="-${scale}x"
  bash scripts/screenshot.sh --scale "$scale" --keys "Left Left Left Left Left" \
    "$folder/caret$suffix.png" "CuSO4·5H2O"
  bash scripts/screenshot.sh --scale "$scale" --keys Return "$folder/reason$suffix.png" "Fe3+"
done
