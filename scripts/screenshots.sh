#!/usr/bin/env bash
# Makes the README's pictures of the real windows, offscreen, on a copy of the
# shipped exam database: docs/start-window.png and docs/exam-question.png.
#   bash scripts/screenshots.sh                      the two pictures, into docs/
#   bash scripts/screenshots.sh <folder> <name>...   others (see tools/screenshots)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build="${VLQ_BUILD_DIR:-build}"
cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target screenshots --parallel "$(nproc)"
folder="${1:-docs}"
[ $# -gt 0 ] && shift
QT_QPA_PLATFORM=offscreen "$build/tools/screenshots" "$folder" "$@"
