#!/usr/bin/env bash
# The README's test command: installs what is missing, builds, runs every
# test through CTest, then the sanitizer build, the bounded fuzz runs and
# the install checks where the project has them.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
mapfile -t packages < <(pondera_packages $(cd scripts/packages && ls *.txt | sed 's/\.txt$//'))
pondera_install "${packages[@]}"

jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset dev
cmake --build --preset dev -j "$jobs"
ctest --preset dev -j "$jobs"

for step in test-asan test-fuzz test-install; do
  if [ -f "scripts/$step.sh" ]; then
    echo "== $step" >&2
    bash "scripts/$step.sh"
  fi
done
