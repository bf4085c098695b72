#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages the build and the tests need, when missing.
# The package names live in scripts/packages/*.txt, one list per purpose.
# Sourced by the README's commands; safe to run again.
set -euo pipefail

pondera_install() {
  local missing=()
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  echo "Installing: ${missing[*]}" >&2
  # Another apt-get at work holds the package database for a while: wait for it.
  local apt=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -qq -o DPkg::Lock::Timeout=600)
  "${apt[@]}" update
  "${apt[@]}" install -y --no-install-recommends "${missing[@]}"
}

# The packages of the given lists (names without .txt); comments and blank
# lines are left out.
pondera_packages() {
  local list
  for list in "$@"; do
    sed -e 's/#.*//' "$(dirname "${BASH_SOURCE[0]}")/packages/$list.txt"
  done | tr -s ' \n' '\n' | grep -v '^$' || true
}
