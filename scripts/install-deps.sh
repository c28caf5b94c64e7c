#!/usr/bin/env bash
# Installs what the build, the tests and the program need on Debian 12,
# skipping packages that are already there.
set -euo pipefail
packages=(
  build-essential cmake ninja-build ccache pkg-config git
  qt6-base-dev libgl-dev qt6-translations-l10n
  libsodium-dev libzip-dev zlib1g-dev libxxhash-dev
  libgtest-dev libgmock-dev libbenchmark-dev libsqlite3-dev
  fonts-arphic-uming fonts-wqy-zenhei
  poppler-utils clang-format python3
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
