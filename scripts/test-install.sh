#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The package check, the last stage of scripts/test.sh --full: builds a
# release configuration for /usr, makes the Debian package with CPack, has
# lintian check it, installs it with apt-get as a user would, checks what it
# installed with the desktop's own validators and by running it, and removes
# it again together with any package that came in only for it. Needs root,
# or sudo.
set -euo pipefail
cd "$(dirname "$0")/.."

fail() {
  echo "test-install: FAIL: $*" >&2
  exit 1
}

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || fail "installing the package needs root or sudo, and there is no sudo"
  sudo=(sudo)
fi
# Another apt-get at work holds the package database for a while: wait for it.
apt_get() {
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -qq -o DPkg::Lock::Timeout=600 "$@"
}

source scripts/lib.sh
pondera_need build ui install
for package in pondera python3-pondera; do
  if dpkg-query -W -f='${Status}' $package 2>/dev/null | grep -q "ok installed"; then
    fail "the package $package is installed already; remove it first (apt-get remove $package): this check installs and removes its own build"
  fi
done

build=build/install-release
# The build machines are shared: two jobs unless told otherwise.
jobs=$(pondera_jobs 2)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DPONDERA_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j "$jobs"
rm -f "$build"/pondera_*.deb "$build"/python3-pondera_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
# The Python module's package, from the same build.
python_debs=("$build"/python3-pondera_*.deb)
if [ ${#python_debs[@]} -ne 1 ] || [ ! -f "${python_debs[0]}" ]; then
  fail "cpack made no single python3-pondera_*.deb in $build"
fi
python_deb=${python_debs[0]}
debs=("$build"/pondera_*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  fail "cpack made no single pondera_*.deb in $build"
fi
deb=${debs[0]}
with_window_program=0
contents=$(dpkg-deb --contents "$deb")
if grep -q ' \./usr/bin/pondera$' <<<"$contents"; then with_window_program=1; fi

echo "== ${deb##*/}" >&2
dpkg-deb --field "$deb" Package Version Architecture Section Maintainer Depends >&2
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = pondera ] || fail "the package is named '$(field Package)'"
[ "$(field Section)" = science ] || fail "the package's section is '$(field Section)'"
# The names alone, one a line, without versions and alternatives.
depends=$(field Depends | sed -e 's/([^)]*)//g' -e 's/|/,/g' | tr ',' '\n' | tr -d ' ')
# dpkg-shlibdeps must have run: it is what names libc6 and libstdc++6.
for dependency in libc6 libstdc++6 $([ "$with_window_program" = 1 ] && echo libqt6widgets6 qt6-qpa-plugins); do
  grep -qxF "$dependency" <<<"$depends" || fail "the package does not depend on $dependency"
done

echo "== ${python_deb##*/}" >&2
dpkg-deb --field "$python_deb" Package Source Section Depends >&2
[ "$(dpkg-deb --field "$python_deb" Package)" = python3-pondera ] ||
  fail "the Python package is named '$(dpkg-deb --field "$python_deb" Package)'"
[ "$(dpkg-deb --field "$python_deb" Source)" = pondera ] || fail "python3-pondera is not built from the source pondera"
[ "$(dpkg-deb --field "$python_deb" Section)" = python ] || fail "python3-pondera's section is not python"
python_depends=$(dpkg-deb --field "$python_deb" Depends | sed -e 's/([^)]*)//g' | tr ',' '\n' | tr -d ' ')
for dependency in python3 python3-numpy libc6 libstdc++6; do
  grep -qxF "$dependency" <<<"$python_depends" || fail "python3-pondera does not depend on $dependency"
done

# lintian's errors and warnings fail the check (the packages need no
# overrides). As root it runs as nobody, on a copy of the package in a
# folder that nobody may read.
check_lintian() {
  local deb=$1 lintian_user=() lintian_deb lintian_dir status=0
  lintian_deb=$(realpath "$deb")
  if [ "$(id -u)" -eq 0 ]; then
    lintian_dir=$(mktemp -d)
    chmod 755 "$lintian_dir"
    cp "$deb" "$lintian_dir/" && chmod 644 "$lintian_dir/${deb##*/}"
    lintian_deb=$lintian_dir/${deb##*/}
    lintian_user=(setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$lintian_dir")
  fi
  echo "== lintian ${deb##*/}" >&2
  "${lintian_user[@]}" lintian --fail-on error,warning --display-info "$lintian_deb" >&2 || status=$?
  [ "$(id -u)" -ne 0 ] || rm -rf "$lintian_dir"
  [ "$status" -eq 0 ] || fail "lintian reports errors or warnings on ${deb##*/}"
}
check_lintian "$deb"
check_lintian "$python_deb"

before=$(mktemp)
work=$(mktemp -d)
installed() { dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' | awk '$1 == "ii" { print $2 }' | sort; }
installed >"$before"
remove() {
  local added
  added=$(installed | comm -13 "$before" - | grep -vxE 'pondera|python3-pondera' || true)
  echo "== removing pondera and python3-pondera${added:+ and what came in with them: $added}" >&2
  rm -rf "$before" "$work"
  # shellcheck disable=SC2086 # one package name a word
  if ! apt_get remove -y pondera python3-pondera $added >/dev/null; then
    echo "test-install: FAIL: could not remove pondera; remove it by hand (apt-get remove pondera python3-pondera)" >&2
    exit 1
  fi
  # The compiled Python files go with the package.
  if [ -e /usr/lib/python3/dist-packages/pondera ]; then
    echo "test-install: FAIL: removing python3-pondera left /usr/lib/python3/dist-packages/pondera" >&2
    exit 1
  fi
}
trap remove EXIT

# apt-get wants a path that names a file, not a package: ./ or absolute.
if ! apt_get install -y "$(realpath "$deb")" "$(realpath "$python_deb")" >/dev/null; then
  # A dependency that is not on this machine yet needs the package lists.
  apt_get update
  apt_get install -y "$(realpath "$deb")" "$(realpath "$python_deb")" >/dev/null
fi
for package in pondera python3-pondera; do
  dpkg-query -W -f='${Status}' $package | grep -q "ok installed" || fail "apt-get did not install $package"
done

# From an empty folder, with a home that has no Pondera folder yet,
# pondera-calc falls back to the installed table.
mkdir "$work/home" "$work/empty"
calc() { (cd "$work/empty" && env -u XDG_DATA_HOME HOME="$work/home" pondera-calc "$@"); }
[ "$(command -v pondera-calc)" = /usr/bin/pondera-calc ] ||
  fail "pondera-calc runs from $(command -v pondera-calc), not /usr/bin"
[ "$(calc --which-table)" = /usr/share/pondera/periodic.txt ] ||
  fail "pondera-calc reads $(calc --which-table), not the installed table"
out=$(calc CuSO4.5H2O) || fail "pondera-calc CuSO4.5H2O failed"
[ "$out" = "$(printf 'CuSO4.5H2O\t249.69')" ] || fail "pondera-calc printed '$out'"
dpkg -L pondera | grep -qx /usr/share/man/man1/pondera-calc.1.gz || fail "the man page was not installed"
report=$(desktop-file-validate /usr/share/applications/pondera.desktop 2>&1) ||
  fail "the installed desktop entry is not valid: $report"
[ -z "$report" ] || fail "desktop-file-validate warns on the installed desktop entry: $report"
appstreamcli validate --pedantic --no-net /usr/share/metainfo/io.github.pondera.Pondera.metainfo.xml >&2 ||
  fail "appstreamcli validate --pedantic fails on the installed metainfo"
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' \
  /usr/share/doc/pondera/copyright || fail "the installed copyright file is not machine-readable"

if [ "$with_window_program" = 1 ]; then
  # The desktop entry's way in, on this machine's libraries, without a
  # display: the launcher prepares the folder and pondera keeps running
  # until it is stopped.
  status=0
  (cd "$work/empty" && env -u XDG_DATA_HOME HOME="$work/home" QT_QPA_PLATFORM=offscreen \
    timeout 5 pondera-launcher) || status=$?
  [ "$status" -eq 124 ] || fail "pondera started by the launcher ended with status $status within 5 s"
  cmp -s /usr/share/pondera/periodic.txt "$work/home/.local/share/pondera/periodic.txt" ||
    fail "the launcher did not copy the installed table into the user's folder"
fi

# Debian's python3 finds the module without help, and the module its own
# table, from an empty folder; the numbers are pondera-calc's.
imported=$(cd "$work/empty" && env -u PYTHONPATH HOME="$work/home" /usr/bin/python3 -c '
import pondera
table = pondera.Table()
values, ok = table.evaluate_many(["CuSO4.5H2O", "Fe3+"], values=True)
print(pondera.__file__, table.path, pondera.evaluate("CuSO4.5H2O").text, ok.tolist(), sep="\n")') ||
  fail "Debian's python3 cannot import the installed pondera module"
expected_import=$(printf '%s\n' /usr/lib/python3/dist-packages/pondera/__init__.py \
  /usr/lib/python3/dist-packages/pondera/periodic.txt 249.69 '[True, False]')
[ "$imported" = "$expected_import" ] || fail "the installed module printed '$imported'"

echo "test-install: the packages install, and pondera-calc and the Python module work from the installed tables" >&2
