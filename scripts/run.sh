#!/usr/bin/env bash
# Sets up, builds and runs the main job on the shipped default map, in the folder run/
# (the wall file "atlas.txt" and the debug images in run/Images land there).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh" plain
mkdir -p "$here/run/Images"
cd "$here/run"
"$here/build/bin/atlas" walls "$here/data/atlas.png"
