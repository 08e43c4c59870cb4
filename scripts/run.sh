#!/usr/bin/env bash
# Builds the release program and plays the game's road headless. ZU_JOBS limits the build's
# parallel jobs (default: every processor). Builds of one build folder are
# serialised by a lock, so two runs started together do not rebuild it at the
# same time.
#
#   ./scripts/run.sh [OPTIONS...]            the game's road (game/road.input)
#   ./scripts/run.sh [OPTIONS...] FILE       the kernel opens FILE instead of the game
#
# A FILE (a kernel script such as kernel/editor.kos, a world such as
# levels/Loft1.wld, a level, a scene, a picture) is looked up on the game's
# disc, else in the sample data (build/release/data, built for it), which is
# then the disc root; the run replays only the timeline an --input option
# names, and writes the last frame as work/open/<name>.png (docs/mainjob.md).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
jobs=${ZU_JOBS:-$(nproc 2>/dev/null || echo 2)}

# The first argument that is neither an option nor an option's value.
file=
expect_value=
after_options=
last=
for arg in "$@"; do
  if [[ -n $after_options ]]; then
    file=$arg
    break
  fi
  if [[ $arg == -- ]]; then
    after_options=1
    continue
  fi
  if [[ -n $expect_value ]]; then
    expect_value=
    if [[ $arg != --* ]]; then
      [[ $last == --quiet && $arg != 0 && $arg != 1 ]] || continue
    fi
  fi
  if [[ $arg == --*=* || $arg == -h ]]; then continue; fi
  if [[ $arg == --* ]]; then
    last=$arg
    expect_value=1
    continue
  fi
  file=$arg
  break
done

targets=(kestrune_game)
disc=build/release/disc
if [[ -n $file && ! -e build/release/disc/$file ]]; then
  # Not on the game's disc (or the disc is not built yet): the sample data.
  targets+=(zu_sampledata)
fi
mkdir -p build
(
  flock 9
  cmake --preset release >/dev/null
  cmake --build --preset release -j "$jobs" --target "${targets[@]}"
) 9>build/.release.lock
if [[ -z $file ]]; then
  # The game's road: its timeline on 16 ms frames of the virtual clock, over
  # the game's disc (the program's build makes it); later options win.
  exec ./build/release/game/kestrune_game --disc-root=build/release/disc --clock=virtual --frame-ms=16 \
    --input=game/road.input "$@"
fi
if [[ ! -e build/release/disc/$file && -e build/release/data/$file ]]; then
  disc=build/release/data
fi
exec ./build/release/game/kestrune_game --disc-root="$disc" --clock=virtual --frame-ms=16 "$@"
