#!/usr/bin/env bash
# Builds the sanitizer preset and runs every test through CTest. ZU_JOBS
# limits the parallel build jobs and tests (default: every processor). Builds
# of one build folder are serialised by a lock. The time the whole run took
# is printed at the end.
set -euo pipefail
start=$(date +%s)
built=
report_time() {
  local now; now=$(date +%s)
  if [ -n "$built" ]; then
    echo "test.sh: $(( now - start )) s in all (build $(( built - start )) s, tests $(( now - built )) s)"
  else
    echo "test.sh: $(( now - start )) s in all"
  fi
}
trap report_time EXIT
cd "$(dirname "$0")/.."
./scripts/setup.sh
jobs=${ZU_JOBS:-$(nproc 2>/dev/null || echo 2)}
mkdir -p build
(
  flock 9
  cmake --preset asan >/dev/null
  cmake --build --preset asan -j "$jobs"
) 9>build/.asan.lock
built=$(date +%s)
ctest --preset asan -j "$jobs"
