#!/usr/bin/env bash
# The README's run command: installs what is missing, builds, and runs the
# batch tool on a few example formulas with our element table.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
mapfile -t packages < <(pondera_packages build)
pondera_install "${packages[@]}"

cmake --preset dev >/dev/null
cmake --build --preset dev --target pondera-calc
./build/dev/cli/pondera-calc --table data/periodic.txt --checklist \
  H2O NaCl "Ca(OH)2" CuSO4.5H2O C6H12O6 "K4Fe(CN)6" PhCOOH
