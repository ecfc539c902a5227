#!/usr/bin/env bash
# Builds the fuzz targets and runs each briefly over its corpus in the tree (tests/fuzz/<target>/
# corpus) and a little beyond it. Without clang there is nothing to do.
set -eu
build_dir=${1:-build-fuzz}
here=$(cd "$(dirname "$0")" && pwd)
status=0
"$here/build-fuzz.sh" "$build_dir" || status=$?
[ "$status" -eq 2 ] && exit 0
[ "$status" -ne 0 ] && exit "$status"
ctest --test-dir "$build_dir" -L fuzz --output-on-failure -j "$(nproc)"
