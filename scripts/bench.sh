#!/usr/bin/env bash
# Builds the release preset and runs every benchmark under bench/, then prints
# one table (benchmark, case, ours, reference, ratio = ours / reference) and
# writes it as JSON: build/release/bench/results.json (each program's own
# Google Benchmark output beside it, bench_<name>.json). ZU_JOBS limits the
# build's parallel jobs; ZU_BENCH_FILTER (a regular expression) runs only the
# programs whose names match. Arguments go to every benchmark program (for
# example --benchmark_min_time=0.05). The machine's load is printed first:
# on a shared machine the ratios are the figures to compare.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
# The script machine's peer benchmark (bench_kospeer) runs Lua 5.4 through its
# C library: the benchmarks alone need it, so it is installed here, not by
# setup.sh (CMake leaves the benchmark out while it is missing).
if [ ! -f /usr/include/lua5.4/lua.h ]; then
  echo "installing: lua5.4 liblua5.4-dev"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -q
  $sudo apt-get install -y -q lua5.4 liblua5.4-dev
fi
command -v python3 >/dev/null || { echo "bench.sh needs python3" >&2; exit 1; }
jobs=${ZU_JOBS:-$(nproc 2>/dev/null || echo 2)}
mkdir -p build
(
  flock 9
  cmake --preset release >/dev/null
  cmake --build --preset release -j "$jobs"
) 9>build/.release.lock
out=build/release/bench
echo "load: $(cut -d' ' -f1-3 /proc/loadavg 2>/dev/null || echo unknown)"
status=0
for program in "$out"/bench_*; do
  [ -x "$program" ] && [ -f "$program" ] || continue
  name=$(basename "$program")
  if [ -n "${ZU_BENCH_FILTER:-}" ] && ! [[ $name =~ $ZU_BENCH_FILTER ]]; then continue; fi
  echo "running $name" >&2
  if ! (cd build/release && "../../$program" --benchmark_format=console \
          --benchmark_out="../../$out/$name.json" --benchmark_out_format=json "$@" >/dev/null); then
    echo "$name failed" >&2
    status=1
  fi
done
python3 scripts/benchtable.py "$out" "$out/results.json"
exit $status
