#!/usr/bin/env bash
# Builds everything (installing what it needs) and runs every test.
# --sanitize builds into build-asan with AddressSanitizer and UndefinedBehaviorSanitizer.
# The plain run then runs the whole test program once more in one process, shuffled, so a
# test that depends on what an earlier one left behind fails; the seed is printed, and
# MARBLECHAIN_SHUFFLE_SEED=N replays an order.
# --web builds the browser edition (./web.sh build) and drives it in headless chromium
# (tests/web/drive.mjs); its screenshots and dumps go to build-web/test/.
# --fuzz builds the fuzz targets with clang into build-fuzz and runs each for FUZZ_SECONDS
# (60 unless set); new inputs go to build-fuzz/corpus/, crashes to build-fuzz/crash-*.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" = "--web" ]; then
  "$here/web.sh" build
  # A designer's edit of a content file must repackage the site: touched here (the same
  # bytes, a newer date), the next build must write the package again.
  packed="$here/build-web/game/site/marblechain.data"
  before=$(stat -c %Y "$packed")
  sleep 1 && touch "$here/content/levels/Level_1.json"
  "$here/web.sh" build
  if [ "$(stat -c %Y "$packed")" = "$before" ]; then
    echo "FAIL an edited content file did not repackage the site" >&2
    exit 1
  fi
  echo "ok   an edited content file repackages the site"
  out="$here/build-web/test"
  rm -rf "$out" && mkdir -p "$out"
  # The desktop build to compare with (nothing to do after ./test.sh).
  "$here/tools/setup.sh" build --target marblechain
  (cd "$here/tests/web" && npm ci --no-audit --no-fund --silent)
  # The same seed and script in the desktop build's window (on a virtual display), whose
  # frames are drawn as the browser's are, at the shape of the page drive.mjs opens (360 x 720
  # at a pixel ratio of 2): the camera fits the real screen, and the dump says so.
  SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x1600x24" "$here/build/marblechain" --seed 5 --seconds 17 --window-size 720x1440 \
    --script "$here/tests/web/flow.txt" --data-dir "$out/native-data" --dump-state "$out/native-dump.json" >/dev/null 2>&1
  node "$here/tests/web/drive.mjs" "$here/build-web/site" "$out/native-dump.json" "$out"
elif [ "${1:-}" = "--fuzz" ]; then
  "$here/tools/setup.sh" build-fuzz -DMARBLECHAIN_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++
  # Seeds and dictionaries from the shipped content, made afresh each time; real saves
  # too when the game program of an earlier ./test.sh is there.
  python3 "$here/tools/fuzz_seeds.py" "$here/build-fuzz/seeds" --game "$here/build/marblechain"
  export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  shopt -s nullglob
  targets=("$here"/build-fuzz/fuzz_*)
  [ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets were built" >&2; exit 1; }
  for target in "${targets[@]}"; do
    name=${target##*/fuzz_}
    seeds="$here/build-fuzz/seeds/$name"
    mkdir -p "$here/build-fuzz/corpus/$name" "$seeds"
    echo "fuzzing $name for ${FUZZ_SECONDS:-60} s"
    # The first folder receives what the run finds; the seeds stay as they are. The length
    # limit is the largest seed's, so every real file is within reach.
    "$target" -max_total_time="${FUZZ_SECONDS:-60}" -timeout=10 -print_final_stats=1 \
      -max_len="$(cat "$here/build-fuzz/seeds/$name.max_len")" -dict="$here/build-fuzz/seeds/$name.dict" \
      -artifact_prefix="$here/build-fuzz/crash-$name-" \
      "$here/build-fuzz/corpus/$name" "$here/tests/fuzz/$name/corpus" "$seeds"
  done
elif [ "${1:-}" = "--sanitize" ]; then
  "$here/tools/setup.sh" build-asan -DMARBLECHAIN_SANITIZE=ON -DMARBLECHAIN_BENCH=OFF
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  export LSAN_OPTIONS=suppressions="$here/tests/lsan-suppressions.txt"
  ctest --test-dir "$here/build-asan" --output-on-failure -j "$(nproc)"
else
  "$here/tools/setup.sh" build
  ctest --test-dir "$here/build" --output-on-failure -j "$(nproc)"
  seed=${MARBLECHAIN_SHUFFLE_SEED:-$(( (RANDOM * 32768 + RANDOM) % 99999 + 1 ))}
  echo "Shuffled run in one process: MARBLECHAIN_SHUFFLE_SEED=$seed"
  "$here/build/marblechain_tests" --gtest_shuffle --gtest_random_seed="$seed" --gtest_repeat=2 --gtest_brief=1
fi
