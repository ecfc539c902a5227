#!/usr/bin/env bash
# Builds the whole tree with clang, tests and benchmarks included, with warnings as errors like
# the everyday gcc build, so that code that only one of the two compilers warns about is caught.
set -eu
build_dir=${1:-build-clang}
if ! command -v clang++ >/dev/null 2>&1; then
  echo "clang++ not found (scripts/install-deps.sh installs it)" >&2
  exit 1
fi
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DVADREL_WERROR=ON -DVADREL_BUILD_TESTS=ON -DVADREL_BUILD_BENCH=ON >/dev/null
cmake --build "$build_dir" -j "$(nproc)"
