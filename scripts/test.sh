#!/usr/bin/env bash
# The README's test command: installs what is missing, builds, runs every
# test through CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
pondera_install "${pondera_packages[@]}"

jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset dev
cmake --build --preset dev -j "$jobs"
ctest --preset dev -j "$jobs"
