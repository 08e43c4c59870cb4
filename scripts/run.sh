#!/usr/bin/env bash
# Builds the release program and runs it headless. ZU_JOBS limits the build's
# parallel jobs (default: every processor). Builds of one build folder are
# serialised by a lock, so two runs started together do not rebuild it at the
# same time.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
jobs=${ZU_JOBS:-$(nproc 2>/dev/null || echo 2)}
mkdir -p build
(
  flock 9
  cmake --preset release >/dev/null
  cmake --build --preset release -j "$jobs" --target kestrune_game
) 9>build/.release.lock
exec ./build/release/game/kestrune_game --disc-root=build/release/data "$@"
