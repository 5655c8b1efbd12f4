#!/usr/bin/env bash
# Sets up, builds and runs the main job: AtlasLoaderComp with component/rtc.conf, which registers
# AtlasLoader0 in the CORBA name server on 127.0.0.1:2809 and activates it on data/atlas.png.
# When nothing listens on that port, omniNames is started for this run (its data in run/omninames)
# and stopped when the component ends; a name server that was already there is left alone.
# When <host>.host_cxt/AtlasLoader0.rtc there belongs to a component that answers, nothing is
# started: two components under one name would take it from each other.
# The component runs in run/, where the wall file "atlas.txt" and the debug images (run/Images)
# land. Ctrl-C, or SIGINT/SIGTERM to this script, stops it cleanly: deactivated, unbound, exit 0.
#
# For tests and runs side by side, the environment may set
#   ATLAS_NAMES_PORT  the name server's port on 127.0.0.1 (2809)
#   ATLAS_RUN_DIR     the component's working folder (run/)
#   ATLAS_BIN_DIR     a folder that already holds AtlasLoaderComp and atlas: nothing is set up or built
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
port=${ATLAS_NAMES_PORT:-2809}
names="127.0.0.1:$port"
run=${ATLAS_RUN_DIR:-$here/run}
if [ -n "${ATLAS_BIN_DIR:-}" ]; then
  bin=$ATLAS_BIN_DIR
else
  "$here/scripts/setup.sh" plain
  bin="$here/build/bin"
fi
name="$(uname -n).host_cxt/AtlasLoader0.rtc"

mkdir -p "$run/Images"
# MapData "data/atlas.png" is read relative to the working directory.
data_target=../data
[ "$run" = "$here/run" ] || data_target="$here/data"
if [ -L "$run/data" ] || [ ! -e "$run/data" ]; then ln -sfn "$data_target" "$run/data"; fi

# One run.sh per port at a time chooses the name server and registers its component, so that
# two started together neither both start omniNames nor both bind the name. The children do
# not inherit the lock (9>&-).
lock="${TMPDIR:-/tmp}/atlas-run-$port.lock"
exec 9>>"$lock"
chmod a+rw "$lock" 2>/dev/null || true
if ! flock -w 120 9; then
  echo "run.sh: another run.sh on port $port is still starting (lock $lock)" >&2
  exit 1
fi

listening() { (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; }

names_pid=""
stop_names() {
  [ -n "$names_pid" ] || return 0
  kill "$names_pid" 2>/dev/null || true
  wait "$names_pid" 2>/dev/null || true
}
trap stop_names EXIT

# Starts omniNames; true once it has logged its root context and listens. False when it ended
# (the port was taken meanwhile) or never came up.
start_names() {
  # A fresh data folder: the names of an earlier run are stale, and -start refuses an old log.
  rm -rf "$run/omninames"
  mkdir -p "$run/omninames"
  local log="$run/omninames/omniNames.log"
  omniNames -start "$port" -always -datadir "$run/omninames" -ORBendPoint "giop:tcp:$names" >"$log" 2>&1 9>&- &
  names_pid=$!
  for _ in $(seq 100); do
    if ! kill -0 "$names_pid" 2>/dev/null; then
      wait "$names_pid" 2>/dev/null || true
      names_pid=""
      return 1
    fi
    if grep -q "Root context is" "$log" && listening; then return 0; fi
    sleep 0.1
  done
  return 1
}

if listening; then
  echo "Using the name server already listening on $names"
elif start_names; then
  echo "Started omniNames on $names (PID $names_pid)"
elif [ -z "$names_pid" ] && listening; then
  echo "Using the name server that started meanwhile on $names (omniNames found the port taken)"
else
  echo "run.sh: omniNames did not start on $names; see $run/omninames/omniNames.log" >&2
  exit 1
fi

# `atlas component status` answers 0 only when the name leads to a component that answers; a
# name left behind by a component that is gone is simply taken over.
answers() { "$bin/atlas" component --name-server "$names" status "$name" >/dev/null 2>&1; }
if answers; then
  echo "run.sh: $name in the name server on $names belongs to a running component;" \
    "stop it first (atlas component --name-server $names exit AtlasLoader0)" >&2
  exit 1
fi

options=(-f "$here/component/rtc.conf")
[ "$port" = 2809 ] || options+=(-o "corba.nameservers:$names")
cd "$run"
# In a session of its own, so that Ctrl-C reaches it once, through the trap below.
setsid "$bin/AtlasLoaderComp" "${options[@]}" 9>&- &
component_pid=$!
trap 'kill -INT "$component_pid" 2>/dev/null || true' INT TERM HUP
# The lock is released once the component is in the name server (or has ended).
for _ in $(seq 600); do
  kill -0 "$component_pid" 2>/dev/null || break
  answers && break
  sleep 0.1
done
exec 9>&-
# A trapped signal ends `wait` early; wait again until the component itself has ended. Bash
# keeps the status of a child it has reaped, so the last `wait` gives the component's own.
while kill -0 "$component_pid" 2>/dev/null; do wait "$component_pid" || true; done
if wait "$component_pid"; then status=0; else status=$?; fi
exit "$status"
