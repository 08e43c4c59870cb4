#!/usr/bin/env bash
# Installs the packages the build needs when they are missing (Debian): the
# compiler and build tools, the mold linker (the build links the programs
# with it when it is there), GoogleTest, Google Benchmark, zlib (the host
# layer's PNG pictures and the compression benchmark); with --fuzz, Clang
# with its libFuzzer runtime for the fuzz preset.
set -euo pipefail
need=()
command -v cmake >/dev/null || need+=(cmake)
command -v ninja >/dev/null || need+=(ninja-build)
command -v g++ >/dev/null || need+=(g++)
command -v flock >/dev/null || need+=(util-linux)
command -v mold >/dev/null || need+=(mold)
[ -f /usr/include/gtest/gtest.h ] || need+=(libgtest-dev)
[ -f /usr/include/benchmark/benchmark.h ] || need+=(libbenchmark-dev)
[ -f /usr/include/zlib.h ] || need+=(zlib1g-dev)
# Clang and its libFuzzer runtime only for the fuzz preset (--fuzz).
if [ "${1:-}" = "--fuzz" ]; then
  command -v clang++ >/dev/null || need+=(clang)
  if ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
    need+=(libclang-rt-dev)
  fi
fi
if [ ${#need[@]} -gt 0 ]; then
  echo "installing: ${need[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -q
  $sudo apt-get install -y -q "${need[@]}"
fi
