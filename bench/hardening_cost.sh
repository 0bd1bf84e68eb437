#!/usr/bin/env bash
# What the hardening costs. Builds the benchmarks twice: hardened, as every
# build is (build/), and without the hardening (build-unhardened/,
# -DMNEMORA_HARDENING=OFF), and compares the two on the codec (cards_bench:
# encode, decode and the split into lines of 64 MiB) and on the opens of
# 100,000 and 1,000,000 cards in a fresh process, in the study window and the
# editor (window_driver, as bench/run.sh runs them), with the plain read of the
# file beside them, which the hardening cannot touch, to show the noise.
#
# The two programs take turns run by run, ROUNDS times (default 11), the one
# that goes first changing every round, so that whatever else loads the machine
# loads both alike; the medians count. Times on a shared machine still swing
# with its load; the instructions each case runs, counted by callgrind, do not,
# and the goal (within 3%) is judged on them.
source "$(dirname "$0")/../scripts/common.sh"
source "$(dirname "$0")/lib.sh"
ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" valgrind
rounds=${ROUNDS:-11}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen

unhardened=build-unhardened
hardened=build
configure "$unhardened" "${BENCH_OPTIONS[@]}" -DMNEMORA_HARDENING=OFF
configure "$hardened" "${BENCH_OPTIONS[@]}" -DMNEMORA_HARDENING=ON
for dir in "$unhardened" "$hardened"; do
  cmake --build "$MNEMORA_ROOT/$dir" --target cards_bench window_driver open_driver
done
bench() { echo "$MNEMORA_ROOT/$1/bench"; }

machine
for cards in 100000 1000000; do
  "$(bench "$hardened")/open_driver" make "$cards" "$work/$cards.qcd"
done

# The codec's cases, and the function each case times, whose instructions count.
codec_cases=(BM_EncodeSetLines BM_DecodeSetLines BM_SplitLines)
declare -A codec_function=(
  [BM_EncodeSetLines]='mnemora::EncodeSetLines(mnemora::LineList&)'
  [BM_DecodeSetLines]='mnemora::DecodeSetLines(mnemora::LineList&)'
  [BM_SplitLines]='mnemora::codec::SplitLineViews*')
codec_filter="^($(
  IFS='|'
  echo "${codec_cases[*]}"
))\$"

# One run of a build's program on every case, its figures added to the
# build's files of "<case or step> <ms>" lines. The codec's figure is the
# processor time of the median of three repetitions: a program that waits for
# a core does not count the wait there, as it would in wall-clock time.
run_codec() {
  "$(bench "$1")/cards_bench" --benchmark_filter="$codec_filter" --benchmark_repetitions=3 \
    --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null |
    awk -F, '$1 ~ /_median"$/ {gsub(/"|_median/, "", $1); print $1, $4}' >>"$work/$1.codec"
}
# One fresh process of a build: <build> read|study|editor <cards>.
run_open() {
  if [ "$2" = read ]; then
    "$(bench "$1")/open_driver" read "$work/$3.qcd" >>"$work/$1.read.$3"
  else
    fresh_open "$(bench "$1")" "$2" "$work/$3.qcd" once >>"$work/$1.$2.$3"
  fi
}

echo "== $rounds rounds, the two builds taking turns"
for round in $(seq "$rounds"); do
  order=("$unhardened" "$hardened")
  [ $((round % 2)) -eq 0 ] && order=("$hardened" "$unhardened")
  for dir in "${order[@]}"; do run_codec "$dir"; done
  for cards in 100000 1000000; do
    for what in read study editor; do
      for dir in "${order[@]}"; do run_open "$dir" "$what" "$cards"; done
    done
  done
  echo "round $round done, load average $(cut -d' ' -f1-3 /proc/loadavg)"
done

# Instructions, under callgrind: for the codec those of the function the case
# times, per iteration; for an open those of its steps in the window driver,
# which callgrind writes out one file a step (see Steps in window_driver.cpp).
count_codec() {
  local out=$work/callgrind.$1.$2
  valgrind --tool=callgrind --callgrind-out-file="$out" --collect-atstart=no \
    --toggle-collect="${codec_function[$2]}" "$(bench "$1")/cards_bench" \
    --benchmark_filter="^$2\$" --benchmark_min_time=0.01 --benchmark_format=csv \
    2>/dev/null >"$out.csv"
  local iterations
  iterations=$(awk -F, -v name="\"$2\"" '$1 == name {print $2}' "$out.csv")
  echo "$2 $(awk -v n="$iterations" '/^totals:/ {printf "%.0f", $2 / n}' "$out")"
}
# count_open <build> <window> <cards> <steps>: the instructions of the first
# <steps> steps of the window's open.
count_open() {
  local out=$work/callgrind.$1.$2.$3
  cp "$work/$3.qcd" "$work/counted.qcd"
  valgrind --tool=callgrind --callgrind-out-file="$out" --dump-before='*Steps::Report*' \
    --zero-before='*Steps::Restart*' "$(bench "$1")/window_driver" "$2" "$work/counted.qcd" once \
    >/dev/null 2>&1
  echo "$2.$3 $(for part in $(seq "$4"); do awk '/^totals:/ {print $2}' "$out.$part"; done |
    awk '{sum += $1} END {printf "%.0f", sum}')"
}
echo "== Instructions, under callgrind"
for dir in "$unhardened" "$hardened"; do
  for case in "${codec_cases[@]}"; do count_codec "$dir" "$case"; done >>"$work/$dir.instructions"
  for cards in 100000 1000000; do
    count_open "$dir" study "$cards" 1
    count_open "$dir" editor "$cards" 2
  done >>"$work/$dir.instructions"
done

# A case's figures in the order of the runs: <build> <case>.
values() {
  case $2 in
    BM_*) step_values "$1.codec" "$2" ;;
    read.*) step_values "$1.$2" read ;;
    study.*) step_values "$1.$2" open ;;
    editor.*) step_sums "$1.$2" open shown ;;
  esac
}
instructions() { awk -v c="$2" '$1 == c {print $2}' "$work/$1.instructions"; }
percent() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%+.2f%%", (b / a - 1) * 100}'; }
# The middle half of the differences between the two runs of each round.
paired() {
  paste <(values "$unhardened" "$1") <(values "$hardened" "$1") |
    awk '{print ($2 / $1 - 1) * 100}' | sort -g |
    awk '{v[NR] = $1} END {printf "%+.1f to %+.1f%%", v[int((NR + 3) / 4)], v[int((3 * NR + 1) / 4)]}'
}
fastest() { values "$1" "$2" | sort -g | awk 'NR == 1 {printf "%.2f", $1}'; }

cases=("${codec_cases[@]}")
declare -A label=(
  [BM_EncodeSetLines]="Encode 64 MiB (EncodeSetLines)"
  [BM_DecodeSetLines]="Decode 64 MiB (DecodeSetLines)"
  [BM_SplitLines]="Split 64 MiB into lines (SplitLineViews)")
for cards in 100000 1000000; do
  cases+=("study.$cards" "editor.$cards" "read.$cards")
  label[study.$cards]="Study open $cards, fresh process"
  label[editor.$cards]="Editor open $cards + shown, fresh process"
  label[read.$cards]="  read of the file (no code of ours)"
done

echo
echo "== What the hardening costs"
machine
# Load only ever adds time, so the fastest runs show what the program itself
# takes where the load leaves the medians apart.
row() { printf '%-42s %11s %11s %9s %20s %24s\n' "$@"; }
echo "Times, medians of $rounds rounds (the codec's in processor time, the opens' in wall-clock time),"
echo "the middle half of the differences within a round, and the fastest runs"
row "Case" "Unhardened" "Hardened" "Diff." "Middle half, pairs" "Fastest: unhard./hard."
for case in "${cases[@]}"; do
  plain=$(values "$unhardened" "$case" | median 2)
  hard=$(values "$hardened" "$case" | median 2)
  row "${label[$case]}" "$plain ms" "$hard ms" "$(percent "$plain" "$hard")" "$(paired "$case")" \
    "$(fastest "$unhardened" "$case") / $(fastest "$hardened" "$case") ms"
done
echo
echo "Instructions (callgrind), which the load does not change: the goal, within 3%, is judged on them"
row() { printf '%-42s %11s %11s %9s %8s %s\n' "$@"; }
row "Case" "Unhardened" "Hardened" "Diff." "Goal" ""
for case in "${cases[@]}"; do
  [[ $case == read.* ]] && continue
  plain=$(instructions "$unhardened" "$case")
  hard=$(instructions "$hardened" "$case")
  row "${label[$case]}" "$plain" "$hard" "$(percent "$plain" "$hard")" "<= +3%" \
    "$(awk -v a="$plain" -v b="$hard" 'BEGIN {print b <= a * 1.03 ? "met" : "MISSED"}')"
done
