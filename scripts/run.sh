#!/usr/bin/env bash
# Builds the release program and runs it headless.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target kestrune_game
exec ./build/release/game/kestrune_game --disc-root=build/release/data "$@"
