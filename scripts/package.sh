#!/usr/bin/env bash
# Builds the Debian packages of the plain build (scripts/setup.sh first) into build/package/ and
# shows what they hold: their control fields, with the dependencies dpkg-shlibdeps computed, and
# their files. Fails when a package lacks what it must hold (programs, manual pages, map and
# copyright in atlas-loader; headers, libraries, IDL and CMake package in atlas-loader-dev) or
# holds the other's, when the Python module's package python3-atlas-loader (built with the
# module) does not work, or when installing both into an empty root, running the installed programs
# there and purging them does not leave the root as it was.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh" plain
out="$here/build/package"
rm -rf "$out"
(cd "$here/build" && cpack -G DEB -B "$out" >/dev/null)
version=$(sed -n 's/^project(atlas VERSION \([0-9.]*\).*/\1/p' "$here/CMakeLists.txt")
runtime=$(ls "$out"/atlas-loader_"$version"_*.deb)
development=$(ls "$out"/atlas-loader-dev_"$version"_*.deb)

fail() { echo "package.sh: $*" >&2; exit 1; }
# holds DEB PATH...: every PATH is in DEB; lacks DEB PATTERN...: no file matches.
holds() {
  local deb=$1 files path
  shift
  files=$(dpkg-deb --contents "$deb")
  for path in "$@"; do grep -q " $path\$" <<<"$files" || fail "$deb lacks $path"; done
}
lacks() {
  local deb=$1 files pattern
  shift
  files=$(dpkg-deb --contents "$deb")
  for pattern in "$@"; do ! grep -q "$pattern" <<<"$files" || fail "$deb holds $pattern"; done
}

for deb in "$runtime" "$development"; do dpkg-deb --info "$deb"; done
holds "$runtime" ./usr/bin/AtlasLoaderComp ./usr/bin/atlas ./usr/share/atlas/data/atlas.png \
      ./usr/share/atlas/rtc.conf ./usr/share/man/man1/atlas.1.gz ./usr/share/man/man1/AtlasLoaderComp.1.gz \
      ./usr/share/doc/atlas-loader/copyright
lacks "$runtime" ' ./usr/include/' ' ./usr/lib/atlas/' ' ./usr/lib/cmake/'
holds "$development" ./usr/share/atlas/idl/Pax.idl ./usr/share/atlas/idl/Zirn.idl ./usr/share/atlas/idl/Places.idl \
      ./usr/lib/cmake/Atlas/AtlasConfig.cmake ./usr/include/atlas/network/subarea_list.h \
      ./usr/lib/atlas/libnetwork.a ./usr/share/doc/atlas-loader-dev/copyright
lacks "$development" ' ./usr/bin/'
depends=$(dpkg-deb --field "$runtime" Depends)
for library in libomniorb4 libopencv-imgcodecs; do
  case "$depends" in
    *"$library"*) ;;
    *) fail "atlas-loader's Depends names no $library: $depends" ;;
  esac
done
case "$(dpkg-deb --field "$development" Depends)" in
  *libcgal-dev*) ;;
  *) fail "atlas-loader-dev's Depends names no libcgal-dev" ;;
esac

# Install into an empty root with its own dpkg database (the host's libraries serve the
# programs), run them there, and purge.
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/info"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
dpkg_root() { dpkg --root="$root" --force-not-root --force-depends --force-script-chrootless --log=/dev/null "$@"; }
# Only the host's libraries are missing from the root; any other complaint fails.
dpkg_root --install "$runtime" "$development" >"$root.log" 2>&1 || { cat "$root.log" >&2; fail "dpkg --install failed"; }
rm -f "$root.log"
"$root/usr/bin/atlas" --version | grep -qx "atlas $version" || fail "the installed atlas gives no version $version"
(cd "$root" && "$root/usr/bin/atlas" view "$root/usr/share/atlas/data/atlas.png" --svg "$root/tmp.svg" >/dev/null 2>&1) ||
  fail "the installed atlas cannot draw the installed map"
rm -f "$root/tmp.svg"
zcat "$root/usr/share/man/man1/atlas.1.gz" | grep -q '^\.TH ATLAS' || fail "atlas.1 is no manual page"
dpkg_root --purge atlas-loader-dev atlas-loader >/dev/null 2>&1 || fail "dpkg --purge failed"
left=$(cd "$root" && find . -path ./var/lib/dpkg -prune -o -type f -print)
[ -z "$left" ] || fail "purging left files behind: $left"
echo "$runtime"
echo "$development"

# The Python module's own package, when the build made the module: its file, its interpreter,
# and the module imported from the package's files alone.
python_deb=$(ls "$out"/python3-atlas-loader_*.deb 2>/dev/null || true)
if compgen -G "$here/build/python/atlas_loader.*.so" >/dev/null; then
  [ -n "$python_deb" ] || fail "no python3-atlas-loader package in $out"
  dpkg-deb --info "$python_deb"
  grep -qE ' \./usr/lib/python3/dist-packages/atlas_loader\..*\.so$' <<<"$(dpkg-deb --contents "$python_deb")" ||
    fail "$python_deb lacks the module"
  case "$(dpkg-deb --field "$python_deb" Depends)" in
    *python3-numpy*) ;;
    *) fail "$python_deb does not depend on python3-numpy" ;;
  esac
  unpacked=$(mktemp -d)
  dpkg-deb -x "$python_deb" "$unpacked"
  count=$(cd "$here" && PYTHONPATH="$unpacked/usr/lib/python3/dist-packages" /usr/bin/python3 -c \
    "import atlas_loader as a; print(len(a.build_network('data/atlas.png', scale=0.1, radius=0.5).subareas))")
  rm -rf "$unpacked"
  [ "$count" = 251 ] || fail "the packaged module built $count subareas, not 251"
  echo "$python_deb"
fi
