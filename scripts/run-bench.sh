#!/usr/bin/env bash
# Runs every benchmark program of a build folder beside a private sound server.
set -u
build_dir=${1:-build-bench}
here=$(cd "$(dirname "$0")" && pwd)
status=0
for b in $(find "$build_dir/bench" -type f -perm -u+x -name 'bench_*' | sort); do
  echo "== $(basename "$b")"
  "$here/with-pulse.sh" "$b" || status=1
done
exit $status
