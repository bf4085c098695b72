#!/usr/bin/env bash
# The package check, run by scripts/test.sh after the tests: builds a release
# configuration for /usr, makes the Debian package with CPack, installs it
# with apt-get as a user would, checks what it installed, and removes it
# again together with any package that came in only for it. Needs root, or
# sudo.
set -euo pipefail
cd "$(dirname "$0")/.."

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "test-install: skipped: installing the package needs root or sudo, and there is no sudo" >&2
    exit 0
  fi
  sudo=(sudo)
fi
apt_get() { "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -qq "$@"; }

fail() {
  echo "test-install: FAIL: $*" >&2
  exit 1
}
if dpkg-query -W -f='${Status}' pondera 2>/dev/null | grep -q "ok installed"; then
  fail "the package pondera is installed already; remove it first (apt-get remove pondera): this check installs and removes its own build"
fi

build=build/install-release
# The build machines are shared: two jobs unless told otherwise.
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-2}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DPONDERA_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j "$jobs"
rm -f "$build"/pondera_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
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

before=$(mktemp)
work=$(mktemp -d)
installed() { dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' | awk '$1 == "ii" { print $2 }' | sort; }
installed >"$before"
remove() {
  local added
  added=$(installed | comm -13 "$before" - | grep -vx pondera || true)
  echo "== removing pondera${added:+ and what came in with it: $added}" >&2
  # shellcheck disable=SC2086 # one package name a word
  apt_get remove -y pondera $added >/dev/null || echo "test-install: could not remove pondera" >&2
  rm -rf "$before" "$work"
}
trap remove EXIT

# apt-get wants a path that names a file, not a package: ./ or absolute.
if ! apt_get install -y "$(realpath "$deb")" >/dev/null; then
  # A dependency that is not on this machine yet needs the package lists.
  apt_get update
  apt_get install -y "$(realpath "$deb")" >/dev/null
fi
dpkg-query -W -f='${Status}' pondera | grep -q "ok installed" || fail "apt-get did not install pondera"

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
desktop-file-validate /usr/share/applications/pondera.desktop || fail "the installed desktop entry is not valid"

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

echo "test-install: the package installs, and pondera-calc works from the installed table" >&2
