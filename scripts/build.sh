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
  export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
  export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-8G}"
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build" -G Ninja "${launcher[@]}" "$@" >/dev/null
cmake --build "$build" --parallel "$(nproc)"
