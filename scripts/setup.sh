#!/usr/bin/env bash
# Installs the Debian packages the build needs, and those named after it,
# where they are missing.
set -euo pipefail
packages=(build-essential cmake ninja-build lld ccache pkg-config qt6-base-dev libsqlcipher-dev libssl-dev libboost-dev libgl-dev fonts-dejavu-core "$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  # Another install (a fresh machine's daily updates) may hold the package
  # manager's lock: it is waited for, up to ten minutes.
  wait=(-o DPkg::Lock::Timeout=600)
  $sudo apt-get "${wait[@]}" update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get "${wait[@]}" install -y -qq --no-install-recommends "${missing[@]}"
fi
