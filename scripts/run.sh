#!/usr/bin/env bash
# Builds the release program and plays the game's road headless. ZU_JOBS limits the build's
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
# The game's road: its timeline on 16 ms frames of the virtual clock, over
# the game's disc (the program's build makes it); later options win.
exec ./build/release/game/kestrune_game --disc-root=build/release/disc --clock=virtual --frame-ms=16 \
  --input=game/road.input "$@"
