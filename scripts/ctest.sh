#!/usr/bin/env bash
# Runs every test of a build tree with CTest, a failing test's output shown.
#   bash scripts/ctest.sh <build tree>
# VLQ_STOP_TIME (a moment `date -d` reads, set by .ci/run): every test still
# running then is ended and named. CTest drops the tests it has not started by
# then from its count without a word, and reads a stop time already passed as
# the same time tomorrow: here those tests are named, and fail the run.
set -euo pipefail
tree="$1"
run=(ctest --test-dir "$tree" --output-on-failure --parallel "$(nproc)")
if [ -z "${VLQ_STOP_TIME:-}" ]; then
  exec "${run[@]}"
fi
stop="$(date -d "$VLQ_STOP_TIME" +%s)"
lists="$(mktemp -d)"
trap 'rm -rf "$lists"' EXIT
# Listed first: a listing rewrites Testing/Temporary/LastTest.log, which then
# holds the run's output.
ctest --test-dir "$tree" -N | sed -n 's/^ *Test *#[0-9]*: //p' | LC_ALL=C sort >"$lists/all"
status=0
if [ "$(date +%s)" -lt "$stop" ]; then
  "${run[@]}" --stop-time "$(date -d "@$stop" +%H:%M:%S)" --output-junit "$lists/results.xml" || status=$?
fi
export LC_ALL=C
{ grep -o '<testcase name="[^"]*"' "$lists/results.xml" 2>/dev/null || true; } |
  sed 's/^<testcase name="//; s/"$//; s/&lt;/</g; s/&gt;/>/g; s/&quot;/"/g; s/&apos;/'"'"'/g; s/&amp;/\&/g' |
  sort >"$lists/ran"
mapfile -t unrun < <(comm -23 "$lists/all" "$lists/ran")
if [ ${#unrun[@]} -gt 0 ]; then
  echo "The stop time $VLQ_STOP_TIME ended the run with ${#unrun[@]} of $(wc -l <"$lists/all") tests not run:"
  printf '  %s\n' "${unrun[@]}"
  [ "$status" -ne 0 ] || status=1
fi
exit "$status"
