#!/usr/bin/env bash
# Grows the corpora in the tree: runs every fuzz target for a while (default 300 seconds, all at
# once) from its corpus, then merges into tests/fuzz/<target>/corpus the inputs that reach code
# the corpus does not reach yet. The merge counts edges, not how often they run, so the corpus
# gains one small input per newly reached piece of code and stays small. When a target finds a
# fault, its input and log are kept in <build-dir>/faults/<target> and nothing of it is merged.
# Usage: scripts/grow-fuzz-corpus.sh [seconds] [build-dir]
set -eu
seconds=${1:-300}
build_dir=${2:-build-fuzz}
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
cd "$root"
"$here/build-fuzz.sh" "$build_dir"
build_dir=$(cd "$build_dir" && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/vadrel-fuzz-grow.XXXXXX")
trap 'rm -rf "$work"' EXIT
targets=()
for corpus in tests/fuzz/*/corpus; do
  name=$(basename "$(dirname "$corpus")")
  targets+=("$name")
  mkdir -p "$work/$name/new" "$work/$name/faults"
  (cd "$work/$name" && "$build_dir/tests/fuzz/$name/fuzz_$name" -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -max_len=8192 -artifact_prefix=faults/ new "$root/$corpus" >log 2>&1) &
done
wait

failed=0
for name in "${targets[@]}"; do
  fuzzer=$build_dir/tests/fuzz/$name/fuzz_$name
  corpus=tests/fuzz/$name/corpus
  if [ -n "$(ls -A "$work/$name/faults")" ]; then
    mkdir -p "$build_dir/faults/$name"
    cp "$work/$name/faults/"* "$work/$name/log" "$build_dir/faults/$name/"
    echo "$name: found a fault, see $build_dir/faults/$name" >&2
    failed=1
    continue
  fi
  before=$(find "$corpus" -type f | wc -l)
  "$fuzzer" -merge=1 -use_counters=0 "$corpus" "$work/$name/new" >"$work/$name/merge.log" 2>&1
  after=$(find "$corpus" -type f | wc -l)
  echo "$name: $((after - before)) new inputs, $after in the corpus"
done
exit "$failed"
