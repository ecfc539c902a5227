#!/usr/bin/env bash
# Starts the player from a build folder. Without a CD drive it plays the demo disc image.
set -u
build_dir=${1:-build}
app_dir="$build_dir/src/app"
args=()
if ! ls /dev/sr* >/dev/null 2>&1 && [ -f "$build_dir/demo/demo.cue" ]; then
  args+=(--disc-image "$build_dir/demo/demo.cue")
fi

# The visualisation plug-ins of the build go into the default plug-ins folder, replacing older
# builds of them; other plug-ins there stay. A portable copy (vadrel.cfg beside the executable)
# uses the build's own plug-ins folder as it is.
if [ ! -f "$app_dir/vadrel.cfg" ] && [ -d "$app_dir/plugins" ]; then
  data_home=${XDG_DATA_HOME:-}
  case "$data_home" in
    /*) ;;
    *) data_home="$HOME/.local/share" ;;
  esac
  plugins_dir="$data_home/vadrel/plugins"
  mkdir -p "$plugins_dir"
  for plugin in "$app_dir"/plugins/*.so; do
    [ -f "$plugin" ] || continue
    # A new file renamed into place: a plug-in running from the old one keeps its copy.
    cp -f "$plugin" "$plugins_dir/.$(basename "$plugin").new" &&
      mv -f "$plugins_dir/.$(basename "$plugin").new" "$plugins_dir/$(basename "$plugin")"
  done
fi
exec "$app_dir/vadrel" "${args[@]}"
