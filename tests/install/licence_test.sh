#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every source, script and CMake file of the project names its licence in
# one of its first three lines, and the licence text is there to name.
set -euo pipefail
source_dir=$1
cd "$source_dir"
[ -f LICENSE ] && grep -q "GNU GENERAL PUBLIC LICENSE" LICENSE || {
  echo "FAIL: LICENSE is missing or not the GPL" >&2
  exit 1
}
missing=()
while IFS= read -r -d '' file; do
  head -n 3 "$file" | grep -q "SPDX-License-Identifier: GPL-3.0-or-later" || missing+=("$file")
done < <(git ls-files -z -- '*.cpp' '*.h' '*.sh' '*.py' '*.cmake' '*CMakeLists.txt' .ci/run \
  packaging/pondera-launcher)
if [ ${#missing[@]} -gt 0 ]; then
  printf 'FAIL: no SPDX line in %s\n' "${missing[@]}" >&2
  exit 1
fi
