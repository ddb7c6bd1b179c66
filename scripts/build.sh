#!/usr/bin/env bash
# Configures and builds into build/ (or $VLQ_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${VLQ_BUILD_DIR:-build}"
launcher=()
if command -v ccache >/dev/null; then
  # The cache lies outside the checkout, so a new clone on this machine
  # compiles only what changed. Paths are taken relative to the checkout, and
  # the test objects' precompiled headers are cached too.
  export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
  export CCACHE_BASEDIR="$PWD"
  export CCACHE_NOHASHDIR=1
  # ccache's guard against a header saved while it is read stays on: a
  # stale object cached then would serve every clone, and the cache hits
  # in a new clone are the same with it (ccache 4.7 tells a file saved
  # during the build to a fraction of a second).
  export CCACHE_SLOPPINESS=pch_defines,time_macros
  export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-8G}"
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build" -G Ninja "${launcher[@]}" "$@" >/dev/null
cmake --build "$build" --parallel "$(nproc)"
