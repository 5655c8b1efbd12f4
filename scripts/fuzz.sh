#!/usr/bin/env bash
# Builds the libFuzzer targets into build-fuzz/ and runs each for SECONDS (default 60) on a copy
# of its committed corpus (fuzz/corpus/<target>/, never changed by a run), as many at once as
# there are cores. Exits non-zero when any target finds something: a crash, a sanitizer report,
# a leak, an input that runs longer than 10 s, or more than 2 GiB of memory.
#   scripts/fuzz.sh [SECONDS]
# Each target's log and findings land in build-fuzz/fuzz-runs/<target>/.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
case "$seconds" in
  ''|*[!0-9]*) echo "fuzz.sh: SECONDS must be a whole number of seconds, not '$seconds'" >&2; exit 2 ;;
esac
targets=(map_loader_fuzz converter_fuzz walls_fuzz services_fuzz network_json_fuzz building_file_fuzz)

"$here/scripts/setup.sh" fuzz

runs="$here/build-fuzz/fuzz-runs"
rm -rf "$runs"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1 ${UBSAN_OPTIONS:-}"

# One target's run in its own folder: the corpus copy grows there, findings are kept there.
run_target() {
  local target=$1 dir="$runs/$1"
  mkdir -p "$dir/findings"
  cp -R "$here/fuzz/corpus/$target" "$dir/corpus"
  # -entropic=0: the entropic schedule's feature bookkeeping took over half of every input's time
  # on the geometry targets, whose inputs each cover tens of thousands of features.
  local options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -entropic=0
                 -artifact_prefix="$dir/findings/")
  [ -f "$here/fuzz/$target.dict" ] && options+=(-dict="$here/fuzz/$target.dict")
  local status=0
  "$here/build-fuzz/bin/$target" "${options[@]}" "$dir/corpus" >"$dir/log" 2>&1 || status=$?
  echo "$status" >"$dir/status"
}

slots=$(nproc)
for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$slots" ]; do wait -n; done
  echo "fuzzing $target for $seconds s"
  run_target "$target" &
done
wait

failed=0
for target in "${targets[@]}"; do
  if [ "$(cat "$runs/$target/status")" = 0 ]; then
    # The last status line: executions, coverage (cov: edges, ft: features), corpus, speed.
    echo "$target: $(grep -E '^#[0-9]+' "$runs/$target/log" | tail -n 1)"
  else
    failed=1
    echo "$target: FINDING; log $runs/$target/log, input in $runs/$target/findings/:" >&2
    ls "$runs/$target/findings" >&2 || true
    grep -E 'ERROR|SUMMARY|finding:|Timeout|leak' "$runs/$target/log" | head -n 20 >&2 || true
  fi
done
exit "$failed"
