#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
# Sourced by the README's commands; safe to run again.
set -euo pipefail

pondera_packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev
)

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
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
