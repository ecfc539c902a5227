#!/usr/bin/env bash
# Runs every test of a build folder with CTest, beside a private sound server, on Qt's offscreen
# platform and with private XDG folders so that nothing of the user's own files is touched.
set -u
build_dir=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
home=$(mktemp -d "${TMPDIR:-/tmp}/vadrel-test-home.XXXXXX")
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/runtime" && chmod 700 "$home/runtime"
export QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
  XDG_STATE_HOME="$home/state" XDG_RUNTIME_DIR="$home/runtime"
"$here/with-pulse.sh" ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)" --timeout 300
