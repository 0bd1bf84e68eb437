#!/usr/bin/env bash
# Builds the benchmarks as the tests are built (the build/ directory) and runs
# them all, then prints every figure beside its goal in one table. Fresh
# processes are measured ROUNDS times each (default 5), taking turns, and their
# medians count; the Google Benchmark figures are medians of three repetitions.
source "$(dirname "$0")/../scripts/common.sh"
source "$(dirname "$0")/lib.sh"
ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" time
configure_and_build build "${BENCH_OPTIONS[@]}"
bench="$MNEMORA_ROOT/build/bench"
rounds=${ROUNDS:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen

machine

# Every Google Benchmark program, with its own table; the medians go to CSV
# files for the summary.
for program in "$bench"/*_bench; do
  [ -f "$program" ] && [ -x "$program" ] || continue
  binary=$(basename "$program")
  echo "== $binary"
  # The box's cases are many and each is steady: a shorter minimum time keeps
  # the run short without widening their spread.
  extra=()
  [ "$binary" = box_bench ] && extra=(--benchmark_min_time=0.2)
  "$program" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
    --benchmark_out="$work/$binary.csv" --benchmark_out_format=csv "${extra[@]}"
done

# Fresh processes: the plain read of the file (the floor), the study window's
# open and the editor's open, taking turns. Each prints "<step> <ms>" lines.
echo "== Fresh processes, $rounds rounds"
for cards in 100000 1000000; do
  "$bench/open_driver" make "$cards" "$work/$cards.qcd"
  for _ in $(seq "$rounds"); do
    "$bench/open_driver" read "$work/$cards.qcd" >>"$work/read.$cards"
    fresh_open "$bench" study "$work/$cards.qcd" >>"$work/study.$cards"
    fresh_open "$bench" editor "$work/$cards.qcd" >>"$work/editor.$cards"
  done
done
# Sets of one card line, and the same bytes in short cards, opened once in
# each window.
file_sizes=(1000000 10000000 100000000)
for bytes in "${file_sizes[@]}"; do
  "$bench/open_driver" make-line "$bytes" "$work/line.$bytes.qcd"
  "$bench/open_driver" make-size "$bytes" "$work/short.$bytes.qcd"
  for _ in $(seq "$rounds"); do
    for kind in line short; do
      fresh_open "$bench" study "$work/$kind.$bytes.qcd" once >>"$work/study_$kind.$bytes"
      fresh_open "$bench" editor "$work/$kind.$bytes.qcd" once >>"$work/editor_$kind.$bytes"
    done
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
for bytes in "${file_sizes[@]}"; do
  for kind in line short; do
    echo "study $(memory "$bench/window_driver" study "$work/$kind.$bytes.qcd" once)" \
      >>"$work/memory_$kind.$bytes"
    cp "$work/$kind.$bytes.qcd" "$work/edited.qcd"
    echo "editor $(memory "$bench/window_driver" editor "$work/edited.qcd" once)" \
      >>"$work/memory_$kind.$bytes"
  done
done
# Fifteen windows, one after the other, each opening the million cards and
# closed before the next opens.
for window in editor study; do
  "$bench/window_driver" "$window-memory" "$work/1000000.qcd" 15 >"$work/closed.$window"
done

# The median of a benchmark from the CSV files: its real time in ms, to two
# places or all it has ("exact"), or its rate in MB/s.
csv() {
  awk -F, -v name="\"$1_median\"" -v field="$2" '
    $1 == name {
      t = $3; if ($5 == "us") t /= 1000; else if ($5 == "ns") t /= 1e6;
      if (field == "ms") printf "%.2f", t; else if (field == "exact") printf "%.6f", t;
      else printf "%.0f", $6 / 1e6 }' "$work"/*.csv
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {if (b > 0) printf "%.2f", a / b; else print "-"}'; }
# met <figure> <op> <bound>: whether the figure keeps to its goal.
met() { awk -v a="$1" -v b="$3" -v op="$2" 'BEGIN {
  ok = op == "<=" ? a <= b : op == "<" ? a < b : a >= b; print ok ? "met" : "MISSED" }'; }
# The largest of the figures given.
largest() { printf '%s\n' "$@" | sort -g | tail -1; }
# A benchmark at 10k / 100k / 1M cards, and its growth from 100,000 to 1,000,000.
sizes() { echo "$(csv "$1/10000${2:-}" ms) / $(csv "$1/100000${2:-}" ms) / $(csv "$1/1000000${2:-}" ms) ms"; }
growth() { ratio "$(csv "$1/1000000${2:-}" exact)" "$(csv "$1/100000${2:-}" exact)"; }
# A benchmark at cards of 1 KiB / 64 KiB / 1 MiB, and its growth from 1 KiB to 1 MiB.
card_sizes() {
  echo "$(csv "$1/1024${2:-}" ms) / $(csv "$1/65536${2:-}" ms) / $(csv "$1/1048576${2:-}" ms) ms"
}
card_growth() { ratio "$(csv "$1/1048576${2:-}" exact)" "$(csv "$1/1024${2:-}" exact)"; }
it=/iterations:200
long_it=/iterations:50

memcpy=$(csv BM_Memcpy rate)
decode=$(csv BM_DecodeSetLines rate)
encode=$(csv BM_EncodeSetLines rate)
qt_decode=$(csv BM_QtFromPercentEncoding rate)
qt_encode=$(csv BM_QtToPercentEncoding rate)
read_1m=$(step read.1000000 read)
study_1m=$(step study.1000000 open)
editor_1m_total=$(steps editor.1000000 open shown)
editor_100k=$(steps editor.100000 open shown)
startup=$(step startup startup)
bare=$(step bare startup)
save_1m=$(csv BM_Save/1000000 ms)
write_1m=$(csv BM_WriteFile/cards:1000000/fsync:1 ms)

# Measure, figure, growth, goal, and whether the goal is met.
row() { printf '%-60s %-34s %-22s %-18s %s\n' "$@"; }
section() {
  echo
  echo "== $1"
  row "Measure" "Figure" "Growth" "Goal" ""
}
# One row of a card list action at 10k / 100k / 1M cards, within a frame at 1M.
frame_row() {
  local name=$1 bench=$2 suffix=${3:-}
  row "$name" "$(sizes "$bench" "$suffix")" "x$(growth "$bench" "$suffix") for 10x" "< 16 ms at 1M" \
    "$(met "$(csv "$bench/1000000$suffix" ms)" "<" 16)"
}
# The same at cards of 1 KiB / 64 KiB / 1 MiB.
long_row() {
  local name=$1 bench=$2 suffix=${3:-}
  row "$name" "$(card_sizes "$bench" "$suffix")" "x$(card_growth "$bench" "$suffix") for 1024x" \
    "< 16 ms at 1 MiB" "$(met "$(csv "$bench/1048576$suffix" ms)" "<" 16)"
}
# Sets of one line beside the same bytes in short cards: <name> <figures of
# the line> <figures of the short cards> <unit> <bound of the ratio>.
beside_rows() {
  local name=$1 unit=$4 bound=$5
  local -a line=($2) short=($3) ratios=()
  for i in 0 1 2; do ratios+=("$(ratio "${line[$i]}" "${short[$i]}")"); done
  row "$name" "${line[0]} / ${line[1]} / ${line[2]} $unit" \
    "x${ratios[0]} / x${ratios[1]} / x${ratios[2]}" "<= ${bound}x short" \
    "$(met "$(largest "${ratios[@]}")" "<=" "$bound")"
  row "  the same bytes in short cards" "${short[0]} / ${short[1]} / ${short[2]} $unit" "" "" ""
}
bench_files() { for bytes in "${file_sizes[@]}"; do printf '%s ' "$(csv "$1/$bytes" ms)"; done; }
fresh_files() {
  for bytes in "${file_sizes[@]}"; do
    if [ "$2" = editor ]; then printf '%s ' "$(steps "editor_$1.$bytes" open shown)"; else
      printf '%s ' "$(step "study_$1.$bytes" open)"
    fi
  done
}
memory_files() {
  for bytes in "${file_sizes[@]}"; do printf '%s ' "$(step "memory_$1.$bytes" "$2")"; done
}

echo
echo "== Summary (medians; codec rates count the bytes of the set file)"

section "The set file codec"
row "Decode 64 MiB (DecodeSetLines)" "$decode MB/s" "" ">= 1500 MB/s" "$(met "$decode" ">=" 1500)"
row "  beside memcpy ($memcpy MB/s)" "$(ratio "$decode" "$memcpy")x" "" ">= 0.10x" \
  "$(met "$(ratio "$decode" "$memcpy")" ">=" 0.10)"
row "  beside Qt fromPercentEncoding ($qt_decode MB/s)" "$(ratio "$decode" "$qt_decode")x" "" \
  ">= 3.5x" "$(met "$(ratio "$decode" "$qt_decode")" ">=" 3.5)"
row "Encode 64 MiB (EncodeSetLines)" "$encode MB/s" "" ">= 1500 MB/s" "$(met "$encode" ">=" 1500)"
row "  beside memcpy" "$(ratio "$encode" "$memcpy")x" "" ">= 0.10x" \
  "$(met "$(ratio "$encode" "$memcpy")" ">=" 0.10)"
row "  beside Qt toPercentEncoding ($qt_encode MB/s)" "$(ratio "$encode" "$qt_encode")x" "" \
  ">= 10x" "$(met "$(ratio "$encode" "$qt_encode")" ">=" 10)"

section "Opening and saving"
row "Read 1M-card file into a fresh buffer, fresh process" "$read_1m ms" "" "(the floor)" ""
row "Study open 1M, fresh process (window)" "$study_1m ms = $(ratio "$study_1m" "$read_1m")x read" \
  "" "<= 2x read" "$(met "$(ratio "$study_1m" "$read_1m")" "<=" 2)"
row "Editor open 1M + list shown, fresh process" \
  "$editor_1m_total ms = $(ratio "$editor_1m_total" "$read_1m")x read" "" "<= 3x read" \
  "$(met "$(ratio "$editor_1m_total" "$read_1m")" "<=" 3)"
row "Study open 1M again, same process (window)" "$(step study.1000000 open_again) ms" "" \
  "< 150 ms" "$(met "$(step study.1000000 open_again)" "<" 150)"
row "Editor open 1M again + shown, same process" "$(step editor.1000000 open_again) ms" "" \
  "< 250 ms" "$(met "$(step editor.1000000 open_again)" "<" 250)"
row "Editor open 100k + shown, fresh process" "$editor_100k ms" "" "< 100 ms" \
  "$(met "$editor_100k" "<" 100)"
row "Editor open 100k again + shown, same process" "$(step editor.100000 open_again) ms" "" \
  "< 30 ms" "$(met "$(step editor.100000 open_again)" "<" 30)"
row "Study open 10k / 100k / 1M (bench, again)" "$(sizes BM_StudyOpen)" \
  "x$(growth BM_StudyOpen) for 10x" "linear" ""
row "Editor open + first paint 10k / 100k / 1M (bench)" "$(sizes BM_Open)" \
  "x$(growth BM_Open) for 10x" "linear" ""
row "Editor save 10k / 100k / 1M (encode + atomic write)" "$(sizes BM_Save)" \
  "x$(growth BM_Save) for 10x" "" ""
row "  1M beside the write + fsync of the same bytes alone" \
  "$save_1m ms = $(ratio "$save_1m" "$write_1m")x ($write_1m ms)" "" "<= 1.25x" \
  "$(met "$(ratio "$save_1m" "$write_1m")" "<=" 1.25)"

section "Sets of one card line of 1 MB / 10 MB / 100 MB, beside the same bytes in short cards"
beside_rows "Editor open + first paint (bench, again)" "$(bench_files BM_OpenOneLine)" \
  "$(bench_files BM_OpenShortCards)" ms 2
beside_rows "Editor open + list shown, fresh process" "$(fresh_files line editor)" \
  "$(fresh_files short editor)" ms 2
beside_rows "Study open (bench, again)" "$(bench_files BM_StudyOpenOneLine)" \
  "$(bench_files BM_StudyOpenShortCards)" ms 2
beside_rows "Study open, fresh process (window)" "$(fresh_files line study)" \
  "$(fresh_files short study)" ms 2
beside_rows "Peak memory, editor, fresh process" "$(memory_files line editor)" \
  "$(memory_files short editor)" MB 1.25
beside_rows "Peak memory, study window, fresh process" "$(memory_files line study)" \
  "$(memory_files short study)" MB 1.25

section "The card list at 10k / 100k / 1M cards: each action until the list is painted again"
frame_row "A letter typed, no card starts with it (keyboard search)" BM_KeyboardSearchNoMatch
frame_row "A scroll step (mouse wheel)" BM_ScrollStep
frame_row "Down key: the next card selected and copied to the boxes" BM_SelectNext
frame_row "Every row shown painted again" BM_Repaint
frame_row "Delete middle" BM_DeleteMiddle "$it"
frame_row "Move up middle" BM_MoveUpMiddle "$it"
row "Delete middle, model alone" "$(sizes BM_ModelDeleteMiddle "$it")" \
  "x$(growth BM_ModelDeleteMiddle "$it") for 10x" "< 1 ms at 1M" \
  "$(met "$(csv BM_ModelDeleteMiddle/1000000$it ms)" "<" 1)"
row "Move up middle, model alone" "$(sizes BM_ModelMoveUpMiddle "$it")" \
  "x$(growth BM_ModelMoveUpMiddle "$it") for 10x" "< 1 ms at 1M" \
  "$(met "$(csv BM_ModelMoveUpMiddle/1000000$it ms)" "<" 1)"

section "The card list where the cards shown are 1 KiB / 64 KiB / 1 MiB long, in 1M cards"
long_row "A scroll step (mouse wheel)" BM_LongRowsScrollStep
long_row "Every row shown painted again" BM_LongRowsRepaint
long_row "A card selected, the list's share (no copy to the boxes)" BM_LongRowsSelect
long_row "Delete middle" BM_LongRowsDelete "$long_it"
long_row "Move up middle" BM_LongRowsMoveUp "$long_it"

section "Memory"
row "Peak memory, study window with 1M cards" "$mem_study MB" "" "" ""
row "Peak memory, editor with 1M cards (open, edit, save)" "$mem_editor MB" "" "< 250 MB" \
  "$(met "$mem_editor" "<" 250)"
row "  the same, opened again (two sets held for a moment)" "$mem_editor_again MB" "" "" ""
row "  plain read of the same file" "$mem_read MB" "" "" ""
for window in editor study; do
  no_set=$(step "closed.$window" rss_no_set)
  closed=$(step "closed.$window" rss_closed)
  row "Resident after 15 ${window} windows of 1M closed" "$closed MB (no set open: $no_set MB)" "" \
    "<= no set + 30 MB" "$(met "$closed" "<=" "$(awk -v a="$no_set" 'BEGIN {print a + 30}')")"
  row "  1M opened in a new $window window after one closed" \
    "$(step "closed.$window" open_in_new_window) ms" "" "" ""
done
row "Peak memory, no set open" "$mem_startup MB (bare Qt: $mem_bare MB)" "" "<= 30 MB" \
  "$(met "$mem_startup" "<=" 30)"

section "Start-up"
row "Start-up to main window shown, loop idle" "$startup ms = $(ratio "$startup" "$bare")x bare" \
  "" "<= 1.25x bare" "$(met "$(ratio "$startup" "$bare")" "<=" 1.25)"
row "  bare Qt program, empty QMainWindow" "$bare ms" "" "" ""

# --- The card text boxes with cards of up to a megabyte (box_bench) ---
# Every action in a box must answer within a frame (16 ms) at 1 KiB, 64 KiB
# and 1 MiB, for one unbroken run, words, and words on short lines. Beside
# each wall-clock median is the step's own processor time, which other
# programs on a shared machine do not stretch.
# The median of one case (its name without "BM_"): wall ms, or with "cpu" its processor ms.
box() {
  awk -F, -v name="\"BM_$1/manual_time_median\"" -v field="${2:-}" '
    $1 == name { printf "%.2f", field == "cpu" ? $11 : $3 }' "$work/box_bench.csv"
}
# box_row <label> <goal ms> <case>...: the cases' wall times and processor
# times, the slowest wall time beside the goal.
box_row() {
  local label=$1 goal=$2 walls="" cpus="" slowest=0 wall
  shift 2
  for case in "$@"; do
    wall=$(box "$case")
    walls="${walls:+$walls / }$wall"
    cpus="${cpus:+$cpus / }$(box "$case" cpu)"
    slowest=$(awk -v a="$slowest" -v b="$wall" 'BEGIN {print (b > a ? b : a)}')
  done
  row "$label" "$walls ms (cpu $cpus)" "" "< $goal ms" "$(met "$slowest" "<" "$goal")"
}
sized() { for bytes in 1024 65536 1048576; do echo "$1/bytes:$bytes/kind:$2${3:-}"; done; }
echo
echo "== Card text boxes (medians; 1 KiB / 64 KiB / 1 MiB unless said)"
row "Measure" "Figure" "Growth" "Goal" ""
kinds=(unbroken words lines)
for kind in 0 1 2; do
  name=${kinds[$kind]}
  box_row "Select a card, editor 10k, boxes' share, $name" 16 \
    $(sized SelectLongCard $kind /cards:10000/list:0)
  box_row "  the same with the list shown (its row paint: list part)" 16 \
    $(sized SelectLongCard $kind /cards:10000/list:1)
  box_row "Paste + add (Enter), editor 10k, boxes' share, $name" 16 \
    $(sized PasteAndAdd $kind /cards:10000/list:0)
  box_row "  the same with the list shown" 16 $(sized PasteAndAdd $kind /cards:10000/list:1)
  box_row "Study Start shows the card, $name" 16 $(sized StudyStart $kind)
  box_row "Enter judges an answer, $name" 16 $(sized StudyJudge $kind)
  box_row "A key typed into a box, $name" 16 $(sized TypeInBox $kind)
  box_row "Ctrl+Up in a box, $name" 16 $(sized CtrlUpInBox $kind)
  box_row "A scroll step (wheel) in a box, $name" 16 $(sized ScrollStep $kind)
  box_row "A repaint of a box, $name" 16 $(sized RepaintBox $kind)
done
box_row "Select 256 KiB unbroken / 216,000 chars with words, boxes" 16 \
  SelectLongCard/bytes:262144/kind:0/cards:10000/list:0 \
  SelectLongCard/bytes:216000/kind:1/cards:10000/list:0
box_row "Paste 216,000 chars + add, editor 10k / 1M, boxes" 16 \
  PasteAndAdd/bytes:216000/kind:1/cards:10000/list:0 \
  PasteAndAdd/bytes:216000/kind:1/cards:1000000/list:0
box_row "Study Start, unbroken 30 KB / 100 KB / 300 KB" 16 \
  StudyStart/bytes:30000/kind:0 StudyStart/bytes:100000/kind:0 StudyStart/bytes:300000/kind:0
box_row "Select 1 MiB unbroken, editor 10k / 100k / 1M, boxes" 16 \
  SelectLongCard/bytes:1048576/kind:0/cards:10000/list:0 \
  SelectLongCard/bytes:1048576/kind:0/cards:100000/list:0 \
  SelectLongCard/bytes:1048576/kind:0/cards:1000000/list:0
box_growth() { ratio "$(box "$1")" "$(box "$2")"; }
row "  growth from 10k to 1M cards" \
  "x$(box_growth SelectLongCard/bytes:1048576/kind:0/cards:1000000/list:0 \
    SelectLongCard/bytes:1048576/kind:0/cards:10000/list:0) for 100x" "" "" ""
for action in TypeInBox CtrlUpInBox ScrollStep RepaintBox StudyJudge StudyStart; do
  row "  growth 1 KiB to 1 MiB, $action, unbroken / words / lines" \
    "x$(box_growth "$action/bytes:1048576/kind:0" "$action/bytes:1024/kind:0") / x$(box_growth \
      "$action/bytes:1048576/kind:1" "$action/bytes:1024/kind:1") / x$(box_growth \
      "$action/bytes:1048576/kind:2" "$action/bytes:1024/kind:2") for 1024x" "" "" ""
done

# --- A card of one line of 1 MB / 10 MB / 100 MB selected in the editor ---
# Until both boxes are painted (box_bench), beside a copy of the card's bytes
# into memory fresh from the system; then the 100 MB card in a fresh process,
# as a user selects it once, with and without a screen reader listening (on a
# virtual X server with the accessibility bus up and Qt's bridge always on),
# with its peak memory beside the open's.
echo
echo "== A card of one line selected in the editor (medians)"
row "Measure" "Figure" "Growth" "Goal" ""
huge_kinds=(unbroken words)
for kind in 0 1; do
  selects="" copies="" ratios=""
  for bytes in 1000000 10000000 100000000; do
    selects="${selects:+$selects / }$(box "SelectHugeCard/bytes:$bytes/kind:$kind")"
    copies="${copies:+$copies / }$(box "CopyHugeCard/bytes:$bytes/kind:$kind")"
    ratios="${ratios:+$ratios / }x$(ratio "$(box "SelectHugeCard/bytes:$bytes/kind:$kind")" \
      "$(box "CopyHugeCard/bytes:$bytes/kind:$kind")")"
  done
  row "Select 1 / 10 / 100 MB, ${huge_kinds[$kind]} (the copy's)" "$selects ms ($copies)" \
    "$ratios" "< 1000 ms at 100 MB" \
    "$(met "$(box "SelectHugeCard/bytes:100000000/kind:$kind")" "<" 1000)"
done
huge="$work/line.100000000.qcd"
# with_screen_reader <command...>
with_screen_reader() {
  dbus-run-session -- sh -c 'dbus-send --session --print-reply --dest=org.a11y.Bus \
    /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null &&
    exec env QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 xvfb-run -a "$@"' sh "$@"
}
for _ in $(seq "$rounds"); do
  "$bench/window_driver" editor-select "$huge" >>"$work/select_huge"
  with_screen_reader "$bench/window_driver" editor-select "$huge" >>"$work/select_huge_reader" \
    2>/dev/null
done
peak_select=$(memory "$bench/window_driver" editor-select "$huge")
peak_reader=$(with_screen_reader /usr/bin/time -v "$bench/window_driver" editor-select "$huge" \
  2>&1 >/dev/null | awk -F': ' '/Maximum resident/ {printf "%.0f", $2 / 1024}')
row "Select 100 MB, fresh process, alone / screen reader" \
  "$(step select_huge select) / $(step select_huge_reader select) ms" "" "< 1000 ms" \
  "$(met "$(largest "$(step select_huge select)" "$(step select_huge_reader select)")" "<" 1000)"
row "  peak memory, alone / screen reader (open, edit, save: $(step memory_line.100000000 editor) MB)" \
  "$peak_select / $peak_reader MB" "" "" ""
