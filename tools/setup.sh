#!/usr/bin/env bash
# Installs missing Debian packages from deps/debian-packages.txt, then configures and
# builds. Usage: tools/setup.sh BUILD_DIR [--target NAME] [extra cmake arguments]
# --target builds that target alone (the game needs only marblechain); all of them unless given.
# JOBS sets the build's parallel jobs (all cores unless set).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?build folder}; shift
target=()
if [ "${1:-}" = "--target" ]; then
  target=(--target "${2:?target name}"); shift 2
fi
mapfile -t wanted < <(grep -v -E '^\s*(#|$)' "$here/deps/debian-packages.txt")
missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
  elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
    sudo apt-get update -qq && sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
  else
    echo "Missing Debian packages. Install them with:" >&2
    echo "  sudo apt-get install ${missing[*]}" >&2
    exit 1
  fi
fi
cmake -S "$here" -B "$here/$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$here/$build" -j "${JOBS:-$(nproc)}" "${target[@]}"
