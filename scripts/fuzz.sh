#!/usr/bin/env bash
# Fuzzes one target: ./scripts/fuzz.sh NAME [libFuzzer option]...
#
# Builds the fuzz preset's fuzz_NAME and runs it on a working copy of its
# corpus, build/fuzz/corpus/NAME (seeded from fuzz/corpus/NAME): the inputs
# libFuzzer adds go there, never into the repository. Its findings (crash-*,
# leak-*, timeout-*, oom-*) land in build/fuzz/findings/NAME/; each is then
# minimised, and only the minimised input is kept in fuzz/corpus/NAME/
# (named after its kind and its hash), where the regression tests replay it.
# The exit code is the fuzzer's. ZU_JOBS limits the parallel build jobs.
# Example: ./scripts/fuzz.sh str -max_total_time=60
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -lt 1 ] || [ "${1#-}" != "$1" ]; then
  echo "usage: scripts/fuzz.sh NAME [libFuzzer option]...  (NAME: a folder of fuzz/corpus)" >&2
  exit 2
fi
name=$1
shift
seeds=fuzz/corpus/$name
if [ ! -d "$seeds" ]; then
  echo "fuzz.sh: no fuzz target named $name (no folder $seeds)" >&2
  exit 2
fi
./scripts/setup.sh --fuzz
jobs=${ZU_JOBS:-$(nproc 2>/dev/null || echo 2)}
mkdir -p build
(
  flock 9
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz -j "$jobs" --target "fuzz_$name"
) 9>build/.fuzz.lock
fuzzer=build/fuzz/fuzz/fuzz_$name
work=build/fuzz/corpus/$name
findings=build/fuzz/findings/$name
mkdir -p "$work" "$findings/kept"
cp -n "$seeds"/* "$work"/ 2>/dev/null || true

status=0
"$fuzzer" -artifact_prefix="$findings/" "$@" "$work" || status=$?

shopt -s nullglob
for found in "$findings"/crash-* "$findings"/leak-* "$findings"/timeout-* "$findings"/oom-*; do
  kind=$(basename "$found")
  kind=${kind%%-*}
  small=$findings/minimised-$(basename "$found")
  # A crash or a leak is minimised while it still fails; a timeout or an
  # out-of-memory input is kept as found.
  if [ "$kind" = crash ] || [ "$kind" = leak ]; then
    "$fuzzer" -minimize_crash=1 -runs=20000 -exact_artifact_path="$small" "$found" >/dev/null 2>&1 || true
  fi
  [ -s "$small" ] || cp "$found" "$small"
  kept=$seeds/$kind-$(sha1sum "$small" | cut -c1-16)
  cp "$small" "$kept"
  mv "$found" "$findings/kept/"
  echo "fuzz.sh: kept the minimised finding $kept"
done
exit $status
