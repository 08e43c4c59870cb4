#!/usr/bin/env bash
# Builds the release preset and runs every benchmark under bench/, then prints
# one table (benchmark, case, ours, reference, ratio = ours / reference) and
# writes it as JSON: build/release/bench/results.json (each program's own
# Google Benchmark output beside it, bench_<name>.json). ZU_JOBS limits the
# build's parallel jobs; ZU_BENCH_FILTER (a regular expression) runs only the
# programs whose names match. Arguments go to every benchmark program (for
# example --benchmark_min_time=0.05). Then three roads timed as whole processes
# (scripts/benchprocess.py, build/release/bench/processes.json; the filter
# names them "process"). The machine's load is printed first:
# on a shared machine the ratios are the figures to compare.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
# The script machine's peer benchmark (bench_kospeer) runs Lua 5.4 through its
# C library and LuaJIT's interpreter through its own: the benchmarks alone
# need them, so they are installed here, not by setup.sh (CMake leaves the
# benchmark, or its LuaJIT rows, out while one is missing).
missing=""
[ -f /usr/include/lua5.4/lua.h ] || missing="$missing lua5.4 liblua5.4-dev"
[ -f /usr/include/luajit-2.1/luajit.h ] || missing="$missing luajit libluajit-5.1-dev"
if [ -n "$missing" ]; then
  echo "installing:$missing"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -q
  # shellcheck disable=SC2086
  $sudo apt-get install -y -q $missing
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
# Whole processes (scripts/benchprocess.py): the engine showcase's start-up to its
# first presented frame, the disc authored from nothing and the build's rebuild
# of the disc with nothing changed, 5 runs each; the
# filter names them "process".
if [ -z "${ZU_BENCH_FILTER:-}" ] || [[ process =~ $ZU_BENCH_FILTER ]]; then
  echo "running the whole-process timings" >&2
  python3 scripts/benchprocess.py build/release "$out/processes.json" || status=1
fi
exit $status
