#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over every file of src/, tests/ and tools/ that a
# build folder compiles, in parallel. Prints each finding once and exits non-zero when there is
# one, or when clang-tidy could not check a file.
# The build folder must have been built: some sources include what moc generates there.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-build}
db="$build_dir/compile_commands.json"
if [ ! -f "$db" ]; then
  echo "run-tidy: $db not found; build first (make build)" >&2
  exit 2
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/vadrel-tidy.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The analyzer takes a function declared in a system header never to keep a pointer it is given,
# so it reports every QTimer::singleShot with a lambda as a leak. Read as ordinary headers, Qt's
# functions may keep what they are given; an object made with new and given to nobody is still
# reported.
sed -E 's#-isystem ([^ "]*/qt6([/][^ "]*)?)#-I\1#g' "$db" >"$work/compile_commands.json"

ours="^$(printf '%s' "$root" | sed 's/[][\.*^$+?(){}|]/\\&/g')/(src|tests|tools)/"
run-clang-tidy -p "$work" -j "${JOBS:-$(nproc)}" -quiet -header-filter="$ours" "$ours" >"$work/out" 2>&1
status=$?

# Without colours and progress lines; a finding in a header is reported by every file that
# includes it, so each one is kept once, with its notes.
sed 's/\x1b\[[0-9;]*m//g' "$work/out" \
  | grep -v -E '^(clang-tidy(-[0-9]+)? .*-p=|[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$)' \
  | awk -v count="$work/count" '
      function flush() {
        if (key != "" && !(key in seen)) { seen[key] = 1; printf "%s", block; n++ }
        key = ""; block = ""
      }
      /^[^ ].*:[0-9]+:[0-9]+: (warning|error): / { flush(); key = $0 }
      { block = block $0 "\n" }
      END { flush(); print n + 0 >count }' >"$work/findings"
findings=$(cat "$work/count")
checked=$(grep -c -E '^clang-tidy(-[0-9]+)? .*-p=' "$work/out")

cat "$work/findings"
if [ "$findings" -gt 0 ]; then
  echo "clang-tidy: $findings finding(s) in $checked files"
  exit 1
fi
if [ "$status" -ne 0 ]; then
  echo "clang-tidy failed (exit $status) on some of $checked files"
  exit 1
fi
if [ "$checked" -eq 0 ]; then
  echo "clang-tidy: no files of src/, tests/ or tools/ in $db"
  exit 1
fi
echo "clang-tidy: no findings in $checked files"
