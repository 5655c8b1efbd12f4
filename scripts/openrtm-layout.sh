#!/usr/bin/env bash
# Builds AtlasLoaderComp and AtlasLoader.so with ATLAS_WITH_OPENRTM against an install laid out
# as OpenRTM-aist 2.1 lays itself out, then runs the component's process tests (label
# component_process) on that build.
#
# OpenRTM-aist is not packaged for Debian, so the install is this project's runtime/ in that
# layout (tests/openrtm/staged_openrtm: libRTC2.so, the headers, the RTC IDL, and an
# OpenRTMConfig.cmake setting the variables a real install sets). This proves that the option's
# build compiles, links and runs from such an install's CMake package; it does not prove that
# the component runs on OpenRTM-aist itself.
#   scripts/openrtm-layout.sh   ->  build-openrtm-stage/ (the install), build-openrtm/
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh" plain >/dev/null
stage="$here/build-openrtm-stage"
build="$here/build-openrtm"
cmake -S "$here/tests/openrtm/staged_openrtm" -B "$stage/build" -DATLAS_SOURCE_DIR="$here" \
      -DCMAKE_INSTALL_PREFIX="$stage/prefix" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$stage/build" -j "$(nproc)" --target install >/dev/null
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DATLAS_WITH_OPENRTM=ON \
      -DOpenRTM_DIR="$stage/prefix/lib/cmake/openrtm-2.1" >/dev/null
cmake --build "$build" -j "$(nproc)"
for file in "$build/bin/AtlasLoaderComp" "$build/lib/AtlasLoader.so"; do
  nm -D --defined-only "$file" | grep ' T AtlasLoaderInit$' >/dev/null || {
    echo "openrtm-layout.sh: $file does not export AtlasLoaderInit" >&2
    exit 1
  }
done
ldd "$build/bin/AtlasLoaderComp" | grep "$stage/prefix/lib/libRTC2.so" >/dev/null || {
  echo "openrtm-layout.sh: AtlasLoaderComp does not run on the install's libRTC2.so" >&2
  exit 1
}
ctest --test-dir "$build" -L component_process --output-on-failure -j "$(nproc)"
