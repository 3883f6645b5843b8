#!/usr/bin/env bash
# Builds everything (installing what it needs) and runs every test.
# --sanitize builds into build-asan with AddressSanitizer and UndefinedBehaviorSanitizer.
# The plain run then runs the whole test program once more in one process, shuffled, so a
# test that depends on what an earlier one left behind fails; the seed is printed, and
# MARBLECHAIN_SHUFFLE_SEED=N replays an order.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" = "--sanitize" ]; then
  "$here/tools/setup.sh" build-asan -DMARBLECHAIN_SANITIZE=ON -DMARBLECHAIN_BENCH=OFF
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  ctest --test-dir "$here/build-asan" --output-on-failure -j "$(nproc)"
else
  "$here/tools/setup.sh" build
  ctest --test-dir "$here/build" --output-on-failure -j "$(nproc)"
  seed=${MARBLECHAIN_SHUFFLE_SEED:-$(( (RANDOM * 32768 + RANDOM) % 99999 + 1 ))}
  echo "Shuffled run in one process: MARBLECHAIN_SHUFFLE_SEED=$seed"
  "$here/build/marblechain_tests" --gtest_shuffle --gtest_random_seed="$seed" --gtest_repeat=2 --gtest_brief=1
fi
