#!/usr/bin/env bash
# Formats the C++ sources in the project's style (.clang-format): the tracked
# ones and the new ones not yet added, but none .gitignore leaves out.
#   bash scripts/format.sh          rewrites the files in place
#   bash scripts/format.sh --check  changes nothing; fails on a misformatted file
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang-format-14 >/dev/null; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends clang-format-14
fi
# One version of the tool: another one formats some lines differently.
mapfile -d '' listed < <(git ls-files -z --cached --others --exclude-standard '*.cpp' '*.h')
# A tracked file deleted from the work tree has nothing to format; clang-format
# would fail on it without naming it.
files=()
for f in "${listed[@]}"; do
  if [ -e "$f" ]; then
    files+=("$f")
  else
    echo "format: $f is deleted from the work tree, not checked" >&2
  fi
done
if [ "${1:-}" = "--check" ]; then
  clang-format-14 --dry-run -Werror "${files[@]}"
  echo "format: ${#files[@]} files match .clang-format"
else
  clang-format-14 -i "${files[@]}"
fi
