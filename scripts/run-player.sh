#!/usr/bin/env bash
# Starts the player from a build folder. Without a CD drive it plays the demo disc image.
set -u
build_dir=${1:-build}
args=()
if ! ls /dev/sr* >/dev/null 2>&1 && [ -f "$build_dir/demo/demo.cue" ]; then
  args+=(--disc-image "$build_dir/demo/demo.cue")
fi
exec "$build_dir/src/app/vadrel" "${args[@]}"
