#!/usr/bin/env bash
# Runs clang-tidy with the committed .clang-tidy over every source of ours, in parallel, and
# fails on any finding. Its compile database comes from a build folder of its own, build-lint/,
# where only the code omniidl generates is built: our sources include its headers. The generated
# sources themselves are not ours and are not checked.
#   scripts/lint.sh
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
dir="$here/build-lint"
folders=(component services pipeline mapio vectorize geometry network destinations runtime tools bench tests view fuzz networkio atlas python building rooms paths)

for tool in clang-tidy run-clang-tidy; do
  if ! command -v "$tool" >/dev/null; then
    echo "lint.sh: $tool is not installed; scripts/setup.sh installs it (Debian package clang-tidy)" >&2
    exit 2
  fi
done

cmake -S "$here" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
# The libraries whose sources omniidl generates; building them writes the headers.
if ! cmake --build "$dir" -j "$(nproc)" --target rtc_idl atlas_idl runtime_probe service_bench_idl >"$dir/generated.log" 2>&1; then
  cat "$dir/generated.log" >&2
  echo "lint.sh: building the generated interface code failed (above)" >&2
  exit 2
fi

# Our folders in the source tree; the generated sources live in build-lint/ and do not match.
escaped=$(printf '%s' "$here" | sed 's/[][\\.*^$+?(){}|]/\\&/g')
ours="$escaped/($(IFS='|'; echo "${folders[*]}"))/"
count=$(grep -cE "\"file\": \"$ours" "$dir/compile_commands.json" || true)
if [ "$count" -eq 0 ]; then
  echo "lint.sh: no source of ours in $dir/compile_commands.json" >&2
  exit 2
fi

# Only the findings are shown, as plain text: not each file's command line nor clang's count of
# the warnings it suppressed outside our code.
status=0
run-clang-tidy -j "$(nproc)" -quiet -p "$dir" "^$ours" 2>&1 | sed -u 's/\x1b\[[0-9;]*m//g' |
  { grep -vE '^(clang-tidy(-[0-9]+)? |[0-9]+ (warnings?|errors?)( and [0-9]+ errors?)? generated\.$)' || true; } ||
  status=$?
if [ "$status" -ne 0 ]; then
  echo "lint.sh: clang-tidy found problems in the sources above" >&2
  exit 1
fi
echo "lint.sh: $count sources, no finding"
