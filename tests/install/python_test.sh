#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Python module alone (the component python, the package
# python3-pondera) into a temporary prefix and checks the tree: exactly the
# package's files, the element and isotope tables byte for byte, and the
# module imported by Debian's python3 from there, finding its own tables,
# also after the tree has been moved.
# usage: python_test.sh BUILD_DIR PERIODIC_TXT ISOTOPES_TXT PYTHON_DIR DATADIR PYTHON
set -euo pipefail
build=$1 table=$2 isotopes=$3 python_dir=$4 datadir=$5 python=$6

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/first" --component python >"$work/install.log" ||
  { cat "$work/install.log" >&2; exit 1; }

module=$(cd "$build/python/pondera" && ls _core.*.so)
expected=(
  "$python_dir/pondera/__init__.py"
  "$python_dir/pondera/__init__.pyi"
  "$python_dir/pondera/$module"
  "$python_dir/pondera/isotopes.txt"
  "$python_dir/pondera/periodic.txt"
  "$python_dir/pondera/py.typed"
  "$datadir/doc/python3-pondera/changelog.gz"
  "$datadir/doc/python3-pondera/copyright"
)
diff -u <(printf '%s\n' "${expected[@]}" | sort) \
  <(cd "$work/first" && find . ! -type d | sed 's|^\./||' | sort) >&2 ||
  fail "the installed tree differs from the expected one (- expected, + installed)"
cmp -s "$table" "$work/first/$python_dir/pondera/periodic.txt" ||
  fail "the installed periodic.txt is not byte for byte our data/periodic.txt"
cmp -s "$isotopes" "$work/first/$python_dir/pondera/isotopes.txt" ||
  fail "the installed isotopes.txt is not byte for byte our data/isotopes.txt"

prefix=$work/moved
mv "$work/first" "$prefix"
mkdir "$work/empty"
out=$(cd "$work/empty" && PYTHONPATH="$prefix/$python_dir" PYTHONDONTWRITEBYTECODE=1 "$python" -c '
import pondera
print(pondera.__file__)
print(pondera.Table().path)
print(pondera.evaluate("CuSO4.5H2O"))
print(pondera.evaluate("C6H12O6").monoisotopic_mass)') || fail "$python cannot import the installed module"
expected_out=$(printf '%s\n' "$prefix/$python_dir/pondera/__init__.py" \
  "$prefix/$python_dir/pondera/periodic.txt" "CuSO4.5H2O 249.69 g/mol" 180.063388)
[ "$out" = "$expected_out" ] || fail "the installed module printed '$out'"
echo "installed Python module as expected"
