#!/usr/bin/env bash
# Sets up, builds and runs every test of one flavour (plain by default; asan or tsan).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
flavour=${1:-plain}
"$here/scripts/setup.sh" "$flavour"
case "$flavour" in
  plain) dir=build ;;
  asan)  dir=build-asan ;;
  tsan)  dir=build-tsan ;;
esac
labels=()
# Fontconfig, which Cairo's text uses, keeps its caches until the process ends.
if [ "$flavour" = asan ]; then
  export LSAN_OPTIONS="suppressions=$here/tests/lsan_suppressions.txt ${LSAN_OPTIONS:-}"
fi
# Under ThreadSanitizer only the tests of threaded code run: the rest is single-threaded.
if [ "$flavour" = tsan ]; then
  labels=(-L threaded)
  export TSAN_OPTIONS="suppressions=$here/tests/tsan_suppressions.txt ${TSAN_OPTIONS:-}"
fi
ctest --test-dir "$here/$dir" --output-on-failure -j "$(nproc)" "${labels[@]}"
