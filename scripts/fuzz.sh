#!/usr/bin/env bash
# Builds the libFuzzer targets with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer, replays each committed seed corpus, then fuzzes
# each target for FUZZ_SECONDS seconds (30 unless set). Any crash, sanitizer
# report, broken property or hang fails the script; the input that did it is
# kept in build-fuzz/crashes/.
source "$(dirname "$0")/common.sh"
ensure_packages "${BUILD_PACKAGES[@]}" "${FUZZ_PACKAGES[@]}"
seconds=${FUZZ_SECONDS:-30}

echo "== Build the fuzz targets"
configure_and_build build-fuzz -DMNEMORA_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++-14
out="$MNEMORA_ROOT/build-fuzz"
mkdir -p "$out/crashes"

# run <log> <seconds allowed> <command...>: timeout(1) is the last resort should
# libFuzzer itself stop answering; a failure shows the end of the log.
run() {
  local log=$1 allowed=$2
  shift 2
  timeout --kill-after=10 "$allowed" "$@" >"$log" 2>&1 || {
    tail -n 60 "$log"
    echo "$(basename "$log" .log) failed: the input that did it is in $out/crashes/" >&2
    exit 1
  }
}

for seeds in "$MNEMORA_ROOT"/fuzz/corpus/*/; do
  target=$(basename "$seeds")
  fuzzer="$out/fuzz/$target"
  # New inputs go to the first folder, so the committed seeds stay as they are.
  work="$out/corpus/$target"
  mkdir -p "$work"
  echo "== $target: replay the seeds, then fuzz for ${seconds} s"
  # -timeout fails any one input that runs longer than 10 s.
  flags=(-timeout=10 -rss_limit_mb=2048 -artifact_prefix="$out/crashes/$target-")
  run "$out/$target.replay.log" 120 "$fuzzer" "${flags[@]}" -runs=0 "$seeds"
  tail -n 1 "$out/$target.replay.log"
  run "$out/$target.log" $((seconds + 120)) "$fuzzer" "${flags[@]}" -max_total_time="$seconds" \
    -print_final_stats=1 "$work" "$seeds"
  grep "^stat::number_of_executed_units" "$out/$target.log"
done
echo "Fuzzing found nothing."
