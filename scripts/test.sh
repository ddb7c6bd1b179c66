#!/usr/bin/env bash
# Installs what is missing, builds and runs every test headless.
#   bash scripts/test.sh             the normal build, in build/
#   bash scripts/test.sh --sanitize  AddressSanitizer + UndefinedBehaviorSanitizer, in build-sanitize/
set -euo pipefail
cd "$(dirname "$0")/.."
# The tests of another account's file mount a btrfs of their own.
bash scripts/setup.sh btrfs-progs
export QT_QPA_PLATFORM=offscreen
if [ "${1:-}" = "--sanitize" ]; then
  export VLQ_BUILD_DIR="${VLQ_BUILD_DIR:-build-sanitize}"
  # The developer test window is built and tested here too; the benchmarks,
  # which no test runs, are not built.
  bash scripts/build.sh -DVLQ_SANITIZE=ON -DVLQ_DEVELOPER=ON -DVLQ_BENCHMARKS=OFF
  # Any report fails the test; Qt's and fontconfig's one-off allocations are
  # not leaks of ours.
  export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  # The exact checks make a twentieth of their questions here, the kill
  # tests a tenth of their kills.
  export VLQ_EXACT_FRACTION=0.05
  export VLQ_KILL_FRACTION=0.1
else
  bash scripts/build.sh
fi
bash scripts/ctest.sh "${VLQ_BUILD_DIR:-build}"
