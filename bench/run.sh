#!/usr/bin/env bash
# Builds the benchmarks as the tests are built (the build/ directory) and runs
# them all, then prints every figure beside its goal in one table. Fresh
# processes are measured ROUNDS times each (default 5), taking turns, and their
# medians count; the Google Benchmark figures are medians of three repetitions.
source "$(dirname "$0")/../scripts/common.sh"
ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" time
configure_and_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DMNEMORA_BUILD_BENCH=ON
bench="$MNEMORA_ROOT/build/bench"
rounds=${ROUNDS:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen

echo "== Machine: $(nproc) cores, $(lscpu | sed -n 's/^Model name: *//p')," \
  "$(awk '/MemTotal/ {printf "%.1f GiB", $2 / 1048576}' /proc/meminfo)," \
  "load average $(cut -d' ' -f1-3 /proc/loadavg)"

# Every Google Benchmark binary, with its own table; the medians go to CSV
# files for the summary.
for binary in cards_bench editor_bench study_bench; do
  echo "== $binary"
  "$bench/$binary" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
    --benchmark_out="$work/$binary.csv" --benchmark_out_format=csv
done

# Fresh processes: the plain read of the file (the floor), the study window's
# open and the editor's open, taking turns. Each prints "<step> <ms>" lines.
echo "== Fresh processes, $rounds rounds"
for cards in 100000 1000000; do
  "$bench/open_driver" make "$cards" "$work/$cards.qcd"
  for _ in $(seq "$rounds"); do
    "$bench/open_driver" read "$work/$cards.qcd" >>"$work/read.$cards"
    "$bench/window_driver" study "$work/$cards.qcd" >>"$work/study.$cards"
    # The editor saves over what it opened: a copy keeps the set the same.
    cp "$work/$cards.qcd" "$work/edited.qcd"
    "$bench/window_driver" editor "$work/edited.qcd" >>"$work/editor.$cards"
  done
done
# Start-up: the clock before the process starts, and the clock it prints
# when its event loop first waits.
for _ in $(seq "$rounds"); do
  for program in startup bare; do
    start=$(date +%s%N)
    idle=$("$bench/window_driver" "$program" | awk '/idle_ns/ {print $2}')
    echo "startup $(((idle - start) / 1000))" | awk '{printf "startup %.2f\n", $2 / 1000}' >>"$work/$program"
  done
done
memory() { /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident/ {printf "%.0f", $2 / 1024}'; }
mem_study=$(memory "$bench/window_driver" study "$work/1000000.qcd" once)
cp "$work/1000000.qcd" "$work/edited.qcd"
mem_editor=$(memory "$bench/window_driver" editor "$work/edited.qcd" once)
cp "$work/1000000.qcd" "$work/edited.qcd"
mem_editor_again=$(memory "$bench/window_driver" editor "$work/edited.qcd")
mem_read=$(memory "$bench/open_driver" read "$work/1000000.qcd")
mem_startup=$(memory "$bench/window_driver" startup)
mem_bare=$(memory "$bench/window_driver" bare)

# The median of one step's milliseconds in a file of "<step> <ms>" lines.
step() {
  awk -v step="$2" '$1 == step {print $2}' "$work/$1" | sort -n |
    awk '{v[NR] = $1} END {printf "%.1f", v[int((NR + 1) / 2)]}'
}
# The median of a benchmark from the CSV files: its real time in ms, or its rate in MB/s.
csv() {
  awk -F, -v name="\"$1_median\"" -v field="$2" '
    $1 == name {
      t = $3; if ($5 == "us") t /= 1000; else if ($5 == "ns") t /= 1e6;
      if (field == "ms") printf "%.2f", t; else printf "%.0f", $6 / 1e6 }' "$work"/*.csv
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
# met <figure> <op> <bound>: whether the figure keeps to its goal.
met() { awk -v a="$1" -v b="$3" -v op="$2" 'BEGIN {
  ok = op == "<=" ? a <= b : op == "<" ? a < b : a >= b; print ok ? "met" : "MISSED" }'; }
sizes() { echo "$(csv "$1/10000${2:-}" ms) / $(csv "$1/100000${2:-}" ms) / $(csv "$1/1000000${2:-}" ms) ms"; }
# Growth from 100,000 to 1,000,000 cards.
growth() { ratio "$(csv "$1/1000000" ms)" "$(csv "$1/100000" ms)"; }
it=/iterations:200

memcpy=$(csv BM_Memcpy rate)
decode=$(csv BM_DecodeSetLines rate)
encode=$(csv BM_EncodeSetLines rate)
qt_decode=$(csv BM_QtFromPercentEncoding rate)
qt_encode=$(csv BM_QtToPercentEncoding rate)
read_1m=$(step read.1000000 read)
study_1m=$(step study.1000000 open)
editor_1m=$(step editor.1000000 shown)
editor_1m_open=$(step editor.1000000 open)
editor_1m_total=$(awk -v a="$editor_1m_open" -v b="$editor_1m" 'BEGIN {printf "%.1f", a + b}')
editor_100k=$(awk -v a="$(step editor.100000 open)" -v b="$(step editor.100000 shown)" \
  'BEGIN {printf "%.1f", a + b}')
startup=$(step startup startup)
bare=$(step bare startup)

row() { printf '%-56s %-30s %-16s %s\n' "$@"; }
echo
echo "== Summary (medians; codec rates count the bytes of the set file)"
row "Measure" "Figure" "Goal" ""
row "Decode 64 MiB (DecodeSetLines)" "$decode MB/s" ">= 1500 MB/s" "$(met "$decode" ">=" 1500)"
row "  beside memcpy ($memcpy MB/s)" "$(ratio "$decode" "$memcpy")x" ">= 0.10x" \
  "$(met "$(ratio "$decode" "$memcpy")" ">=" 0.10)"
row "  beside Qt fromPercentEncoding ($qt_decode MB/s)" "$(ratio "$decode" "$qt_decode")x" ">= 3.5x" \
  "$(met "$(ratio "$decode" "$qt_decode")" ">=" 3.5)"
row "Encode 64 MiB (EncodeSetLines)" "$encode MB/s" ">= 1500 MB/s" "$(met "$encode" ">=" 1500)"
row "  beside memcpy" "$(ratio "$encode" "$memcpy")x" ">= 0.10x" \
  "$(met "$(ratio "$encode" "$memcpy")" ">=" 0.10)"
row "  beside Qt toPercentEncoding ($qt_encode MB/s)" "$(ratio "$encode" "$qt_encode")x" ">= 10x" \
  "$(met "$(ratio "$encode" "$qt_encode")" ">=" 10)"
row "Read 1M-card file into a fresh buffer, fresh process" "$read_1m ms" "(the floor)" ""
row "Study open 1M, fresh process (window)" "$study_1m ms = $(ratio "$study_1m" "$read_1m")x read" \
  "<= 2x read" "$(met "$(ratio "$study_1m" "$read_1m")" "<=" 2)"
row "Editor open 1M + list shown, fresh process" \
  "$editor_1m_total ms = $(ratio "$editor_1m_total" "$read_1m")x read" "<= 3x read" \
  "$(met "$(ratio "$editor_1m_total" "$read_1m")" "<=" 3)"
row "Study open 1M again, same process (window)" "$(step study.1000000 open_again) ms" "< 150 ms" \
  "$(met "$(step study.1000000 open_again)" "<" 150)"
row "Editor open 1M again + shown, same process" "$(step editor.1000000 open_again) ms" "< 250 ms" \
  "$(met "$(step editor.1000000 open_again)" "<" 250)"
row "Editor open 100k + shown, fresh process" "$editor_100k ms" "< 100 ms" \
  "$(met "$editor_100k" "<" 100)"
row "Editor open 100k again + shown, same process" "$(step editor.100000 open_again) ms" "< 30 ms" \
  "$(met "$(step editor.100000 open_again)" "<" 30)"
row "Study open 10k / 100k / 1M (bench, again)" "$(sizes BM_StudyOpen)" "linear" \
  "x$(growth BM_StudyOpen) for 10x"
row "Editor open + first paint 10k / 100k / 1M (bench)" "$(sizes BM_Open)" "linear" \
  "x$(growth BM_Open) for 10x"
row "Delete middle, model, 10k / 100k / 1M" "$(sizes BM_ModelDeleteMiddle "$it")" \
  "< 1 ms at 1M" "$(met "$(csv BM_ModelDeleteMiddle/1000000$it ms)" "<" 1)"
row "Move up middle, model, 10k / 100k / 1M" "$(sizes BM_ModelMoveUpMiddle "$it")" \
  "< 1 ms at 1M" "$(met "$(csv BM_ModelMoveUpMiddle/1000000$it ms)" "<" 1)"
row "Delete middle until repainted, 10k / 100k / 1M" "$(sizes BM_DeleteMiddle "$it")" \
  "< 60 ms at 1M" "$(met "$(csv BM_DeleteMiddle/1000000$it ms)" "<" 60)"
row "Move up middle until repainted, 10k / 100k / 1M" "$(sizes BM_MoveUpMiddle "$it")" \
  "< 60 ms at 1M" "$(met "$(csv BM_MoveUpMiddle/1000000$it ms)" "<" 60)"
row "Editor save 10k / 100k / 1M (encode + atomic write)" "$(sizes BM_Save)" "< 100 ms at 1M" \
  "$(met "$(csv BM_Save/1000000 ms)" "<" 100)"
row "  write + fsync of the same bytes alone, 1M" "$(csv BM_WriteFile/cards:1000000/fsync:1 ms) ms" "" ""
row "Answer, automatic learning, worst case, 10k / 100k / 1M" "$(sizes BM_JudgeWithAutomaticLearning)" \
  "linear" "x$(growth BM_JudgeWithAutomaticLearning) for 10x"
row "Peak memory, study window with 1M cards" "$mem_study MB" "" ""
row "Peak memory, editor with 1M cards (open, edit, save)" "$mem_editor MB" "< 250 MB" \
  "$(met "$mem_editor" "<" 250)"
row "  the same, opened again (two sets held for a moment)" "$mem_editor_again MB" "" ""
row "  plain read of the same file" "$mem_read MB" "" ""
row "Start-up to main window shown, loop idle" "$startup ms = $(ratio "$startup" "$bare")x bare" \
  "<= 1.25x bare" "$(met "$(ratio "$startup" "$bare")" "<=" 1.25)"
row "  bare Qt program, empty QMainWindow" "$bare ms" "" ""
row "Peak memory, no set open" "$mem_startup MB (bare Qt: $mem_bare MB)" "<= 30 MB" \
  "$(met "$mem_startup" "<=" 30)"
