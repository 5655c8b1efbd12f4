#!/usr/bin/env bash
# Builds the Debian package of the plain build (scripts/setup.sh first) into build/package/ and
# shows what it holds: its control fields, with the dependencies dpkg-shlibdeps computed, and
# its files. Fails when the package lacks a program, the map, the IDL or the CMake package.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh" plain
out="$here/build/package"
rm -rf "$out"
(cd "$here/build" && cpack -G DEB -B "$out" >/dev/null)
deb=$(ls "$out"/*.deb)
dpkg-deb --info "$deb"
files=$(dpkg-deb --contents "$deb")
for path in ./usr/bin/AtlasLoaderComp ./usr/bin/atlas ./usr/share/atlas/data/atlas.png ./usr/share/atlas/rtc.conf \
            ./usr/share/atlas/idl/Pax.idl ./usr/share/atlas/idl/Zirn.idl ./usr/share/atlas/idl/Places.idl \
            ./usr/lib/cmake/Atlas/AtlasConfig.cmake \
            ./usr/include/atlas/network/subarea_list.h; do
  grep -q " $path\$" <<<"$files" || { echo "package.sh: $deb lacks $path" >&2; exit 1; }
done
depends=$(dpkg-deb --field "$deb" Depends)
for library in libomniorb4 libopencv-imgcodecs; do
  case "$depends" in
    *"$library"*) ;;
    *) echo "package.sh: Depends names no $library: $depends" >&2; exit 1 ;;
  esac
done
echo "$deb"
