#!/usr/bin/env bash
# Runs a command beside a private PulseAudio server with one null sink ("vadrel_test"), on a
# socket in a temporary folder that PULSE_SERVER points at. The server is stopped when the
# command ends, whatever its outcome; the command's exit code is kept.
set -u

dir=$(mktemp -d "${TMPDIR:-/tmp}/vadrel-pulse.XXXXXX")
pid=""
cleanup() {
  if [ -n "$pid" ]; then
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  fi
  rm -rf "$dir"
}
trap cleanup EXIT INT TERM

export PULSE_RUNTIME_PATH="$dir/runtime" PULSE_STATE_PATH="$dir/state"
mkdir -p "$PULSE_RUNTIME_PATH" "$PULSE_STATE_PATH"
if command -v pulseaudio >/dev/null 2>&1; then
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --use-pid-file=no \
    --log-target=file:"$dir/pulse.log" \
    -L "module-native-protocol-unix socket=$dir/native auth-anonymous=1" \
    -L "module-null-sink sink_name=vadrel_test sink_properties=device.description=VadrelTest" \
    -L "module-always-sink" &
  pid=$!
  for _ in $(seq 1 100); do
    [ -S "$dir/native" ] && break
    sleep 0.05
  done
  if [ -S "$dir/native" ]; then
    export PULSE_SERVER="unix:$dir/native" VADREL_TEST_PULSE=1
  else
    echo "warning: the private PulseAudio server did not start; sound tests will be skipped" >&2
    cat "$dir/pulse.log" >&2 2>/dev/null
  fi
fi

"$@"
