#!/usr/bin/env bash
# Sets up, builds and runs the main job: AtlasLoaderComp with component/rtc.conf, which registers
# AtlasLoader0 in the CORBA name server on 127.0.0.1:2809 and activates it on data/atlas.png.
# When nothing listens on that port, omniNames is started for this run (its data in run/omninames)
# and stopped when the component ends; a name server that was already there is left alone.
# The component runs in run/, where the wall file "atlas.txt" and the debug images (run/Images)
# land. Ctrl-C, or SIGINT/SIGTERM to this script, stops it cleanly: deactivated, unbound, exit 0.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
port=2809
"$here/scripts/setup.sh" plain

run="$here/run"
mkdir -p "$run/Images"
# MapData "data/atlas.png" is read relative to the working directory.
if [ -L "$run/data" ] || [ ! -e "$run/data" ]; then ln -sfn ../data "$run/data"; fi

listening() { (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; }

names_pid=""
stop_names() {
  [ -n "$names_pid" ] || return 0
  kill "$names_pid" 2>/dev/null || true
  wait "$names_pid" 2>/dev/null || true
}
trap stop_names EXIT

if listening; then
  echo "Using the name server already listening on 127.0.0.1:$port"
else
  # A fresh data folder: the names of an earlier run are stale, and -start refuses an old log.
  rm -rf "$run/omninames"
  mkdir -p "$run/omninames"
  omniNames -start "$port" -always -datadir "$run/omninames" -ORBendPoint "giop:tcp:127.0.0.1:$port" \
    >"$run/omninames/omniNames.log" 2>&1 &
  names_pid=$!
  for _ in $(seq 100); do
    listening && break
    kill -0 "$names_pid" 2>/dev/null || break
    sleep 0.1
  done
  if ! listening; then
    echo "run.sh: omniNames did not start on 127.0.0.1:$port; see $run/omninames/omniNames.log" >&2
    exit 1
  fi
  echo "Started omniNames on 127.0.0.1:$port (PID $names_pid)"
fi

cd "$run"
# In a session of its own, so that Ctrl-C reaches it once, through the trap below.
setsid "$here/build/bin/AtlasLoaderComp" -f "$here/component/rtc.conf" &
component_pid=$!
trap 'kill -INT "$component_pid" 2>/dev/null || true' INT TERM HUP
status=0
# A trapped signal ends `wait` early; wait again until the component itself has ended.
while kill -0 "$component_pid" 2>/dev/null; do
  if wait "$component_pid"; then status=0; else status=$?; fi
done
exit "$status"
