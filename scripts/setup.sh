#!/usr/bin/env bash
# Installs the missing Debian packages (root or sudo needed only when something is missing),
# then configures and builds one flavour of the project.
#   scripts/setup.sh [plain|asan|tsan|fuzz]   ->  build/, build-asan/, build-tsan/ or build-fuzz/
# The fuzz flavour builds only the libFuzzer targets, with clang. Under CI (CI=true) every
# compiler warning is an error; a developer's build only warns.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
flavour=${1:-plain}

missing=()
while read -r pkg; do
  case "$pkg" in ''|'#'*) continue ;; esac
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done < "$here/scripts/packages.txt"

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing missing packages: ${missing[*]}"
  if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

targets=()
case "$flavour" in
  plain) dir=build; opts=() ;;
  asan)  dir=build-asan; opts=(-DATLAS_SANITIZE=address,undefined) ;;
  tsan)  dir=build-tsan; opts=(-DATLAS_SANITIZE=thread) ;;
  fuzz)  dir=build-fuzz; opts=(-DATLAS_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++-14); targets=(--target fuzz_targets) ;;
  *) echo "setup.sh: unknown flavour '$flavour' (plain, asan, tsan or fuzz)" >&2; exit 2 ;;
esac

# Set either way, so that a build folder once configured under CI does not keep -Werror.
if [ "${CI:-}" = true ]; then opts+=(-DATLAS_WERROR=ON); else opts+=(-DATLAS_WERROR=OFF); fi

cmake -S "$here" -B "$here/$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${opts[@]}" >/dev/null
cmake --build "$here/$dir" -j "$(nproc)" "${targets[@]}"
