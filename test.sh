#!/usr/bin/env bash
# Builds everything (installing what it needs) and runs every test.
# --sanitize builds into build-asan with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" = "--sanitize" ]; then
  "$here/tools/setup.sh" build-asan -DMARBLECHAIN_SANITIZE=ON -DMARBLECHAIN_BENCH=OFF
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  ctest --test-dir "$here/build-asan" --output-on-failure -j "$(nproc)"
else
  "$here/tools/setup.sh" build
  ctest --test-dir "$here/build" --output-on-failure -j "$(nproc)"
fi
