#!/usr/bin/env bash
# Builds the sanitizer preset and runs every test through CTest. ZU_JOBS
# limits the parallel build jobs and tests (default: every processor). Builds
# of one build folder are serialised by a lock.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
jobs=${ZU_JOBS:-$(nproc 2>/dev/null || echo 2)}
mkdir -p build
(
  flock 9
  cmake --preset asan >/dev/null
  cmake --build --preset asan -j "$jobs"
) 9>build/.asan.lock
ctest --preset asan -j "$jobs"
