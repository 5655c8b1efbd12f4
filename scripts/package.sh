#!/usr/bin/env bash
# Builds the Debian package of the plain build (scripts/setup.sh first) into build/package/ and
# shows what it holds: its control fields, with the dependencies dpkg-shlibdeps computed, and
# its files. Fails when the package lacks a program, the map, the IDL or the CMake package, or
# when the Python module's package python3-atlas-loader (built with the module) does not work.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh" plain
out="$here/build/package"
rm -rf "$out"
(cd "$here/build" && cpack -G DEB -B "$out" >/dev/null)
deb=$(ls "$out"/atlas_*.deb)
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

# The Python module's own package, when the build made the module: its file, its interpreter,
# and the module imported from the package's files alone.
python_deb=$(ls "$out"/python3-atlas-loader_*.deb 2>/dev/null || true)
if compgen -G "$here/build/python/atlas_loader.*.so" >/dev/null; then
  [ -n "$python_deb" ] || { echo "package.sh: no python3-atlas-loader package in $out" >&2; exit 1; }
  dpkg-deb --info "$python_deb"
  grep -qE ' \./usr/lib/python3/dist-packages/atlas_loader\..*\.so$' <<<"$(dpkg-deb --contents "$python_deb")" ||
    { echo "package.sh: $python_deb lacks the module" >&2; exit 1; }
  case "$(dpkg-deb --field "$python_deb" Depends)" in
    *python3-numpy*) ;;
    *) echo "package.sh: $python_deb does not depend on python3-numpy" >&2; exit 1 ;;
  esac
  unpacked=$(mktemp -d)
  trap 'rm -rf "$unpacked"' EXIT
  dpkg-deb -x "$python_deb" "$unpacked"
  count=$(cd "$here" && PYTHONPATH="$unpacked/usr/lib/python3/dist-packages" /usr/bin/python3 -c \
    "import atlas_loader as a; print(len(a.build_network('data/atlas.png', scale=0.1, radius=0.5).subareas))")
  [ "$count" = 251 ] || { echo "package.sh: the packaged module built $count subareas, not 251" >&2; exit 1; }
  echo "$python_deb"
fi
