#!/usr/bin/env bash
# Builds the game (installing what it needs) and starts it; arguments go to the game.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/tools/setup.sh" build --target marblechain
exec "$here/build/marblechain" "$@"
