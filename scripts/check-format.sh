#!/usr/bin/env bash
# Fails, listing them, when tracked C++ files differ from what clang-format makes of them with the
# project's .clang-format. `make format` rewrites them.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "check-format: clang-format not found" >&2; exit 2; }
# Each file whose formatted text differs from the file (or that clang-format cannot read).
unformatted=$(git ls-files -z '*.cpp' '*.h' | xargs -0 -r -P "$(nproc)" -n 16 sh -c '
  for f; do
    [ -f "$f" ] || continue
    clang-format --style=file "$f" | cmp -s - "$f" || echo "$f"
  done' sh | sort)
if [ -n "$unformatted" ]; then
  echo "Not formatted with clang-format (run make format):"
  printf '%s\n' "$unformatted" | sed 's/^/  /'
  exit 1
fi
echo "clang-format: $(git ls-files '*.cpp' '*.h' | wc -l) files formatted"
