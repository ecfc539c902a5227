#!/usr/bin/env bash
# Builds the fuzz targets with clang into their own build folder (libFuzzer, with every target of
# that build instrumented and checked for address and undefined-behaviour faults). Exits with 2
# when clang is not there.
set -eu
build_dir=${1:-build-fuzz}
if ! command -v clang++ >/dev/null 2>&1; then
  echo "clang++ not found: fuzz targets skipped"
  exit 2
fi
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DVADREL_WERROR=ON -DVADREL_BUILD_TESTS=OFF -DVADREL_BUILD_FUZZ=ON >/dev/null
cmake --build "$build_dir" --target vadrel_fuzzers -j "$(nproc)"
