#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer with address and undefined-behaviour checks) and
# runs each briefly over its seed corpus. Without clang there is nothing to do.
set -eu
build_dir=${1:-build-fuzz}
if ! command -v clang++ >/dev/null 2>&1; then
  echo "clang++ not found: fuzz targets skipped"
  exit 0
fi
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DVADREL_WERROR=ON -DVADREL_BUILD_TESTS=OFF -DVADREL_BUILD_FUZZ=ON >/dev/null
cmake --build "$build_dir" --target vadrel_fuzzers -j "$(nproc)"
ctest --test-dir "$build_dir" -L fuzz --output-on-failure -j "$(nproc)"
