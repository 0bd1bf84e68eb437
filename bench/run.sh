#!/usr/bin/env bash
# Builds the benchmarks as the tests are built and runs them all, then prints
# the figures that matter beside their goals in one table. Set ROUNDS to change
# how many fresh processes each open is measured in (the median counts).
source "$(dirname "$0")/../scripts/common.sh"
ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" time
configure_and_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo
bench="$MNEMORA_ROOT/build/bench"
rounds=${ROUNDS:-7}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "== Machine: $(nproc) cores, $(lscpu | sed -n 's/^Model name: *//p'), load average $(cut -d' ' -f1-3 /proc/loadavg)"

# Every Google Benchmark binary, with its own table; the medians of three
# repetitions go to a CSV file for the summary.
for binary in "$bench"/*_bench; do
  echo "== $(basename "$binary")"
  "$binary" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
    --benchmark_out="$work/$(basename "$binary").csv" --benchmark_out_format=csv
done

# The fresh-process opens, one process each, the study open and the plain read
# of the same file taking turns.
"$bench/open_driver" make 1000000 "$work/1m.qcd"
: >"$work/read" && : >"$work/study"
for _ in $(seq "$rounds"); do
  "$bench/open_driver" read "$work/1m.qcd" >>"$work/read"
  "$bench/open_driver" study "$work/1m.qcd" >>"$work/study"
done
/usr/bin/time -v "$bench/open_driver" study "$work/1m.qcd" 2>"$work/study.mem" >/dev/null
/usr/bin/time -v "$bench/open_driver" read "$work/1m.qcd" 2>"$work/read.mem" >/dev/null

median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
peak_mb() { awk -F': ' '/Maximum resident/ {printf "%.0f", $2 / 1024}' "$1"; }
# The median of a benchmark from the CSV files: its real time in ms, or its rate in MB/s.
csv() {
  awk -F, -v name="\"$1_median\"" -v field="$2" '
    $1 == name { if (field == "ms") printf "%.1f", $3; else printf "%.0f", $6 / 1e6 }' "$work"/*.csv
}

read_s=$(median <"$work/read")
first_s=$(cut -d' ' -f1 "$work/study" | median)
again_s=$(cut -d' ' -f2 "$work/study" | median)
memcpy=$(csv BM_Memcpy rate)
decode=$(csv BM_DecodeSetLines rate)
encode=$(csv BM_EncodeSetLines rate)
qt_decode=$(csv BM_QtFromPercentEncoding rate)
qt_encode=$(csv BM_QtToPercentEncoding rate)
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
ms() { awk -v s="$1" 'BEGIN {printf "%.0f", s * 1000}'; }

echo
echo "== Summary (medians; rates count the bytes of the set file)"
printf '%-52s %-26s %s\n' "Measure" "Figure" "Goal"
printf '%-52s %-26s %s\n' \
  "Decode 64 MiB (DecodeSetLines)" "$decode MB/s" ">= 1500 MB/s" \
  "  beside memcpy ($memcpy MB/s)" "$(ratio "$decode" "$memcpy")x" ">= 0.10x" \
  "  beside Qt fromPercentEncoding ($qt_decode MB/s)" "$(ratio "$decode" "$qt_decode")x" ">= 3.5x" \
  "Encode 64 MiB (EncodeSetLines)" "$encode MB/s" ">= 1500 MB/s" \
  "  beside memcpy" "$(ratio "$encode" "$memcpy")x" ">= 0.10x" \
  "  beside Qt toPercentEncoding ($qt_encode MB/s)" "$(ratio "$encode" "$qt_encode")x" ">= 10x" \
  "Study open, 1,000,000 cards, fresh process" "$(ms "$first_s") ms" "<= 2x read" \
  "  read of the same file into a fresh buffer" "$(ms "$read_s") ms" "" \
  "  ratio" "$(ratio "$first_s" "$read_s")x" "<= 2x" \
  "Study open again, same process, 1,000,000 cards" "$(ms "$again_s") ms" "< 150 ms" \
  "Study open again, 10,000 / 100,000 / 1,000,000 (bench)" \
  "$(csv BM_StudyOpen/10000 ms) / $(csv BM_StudyOpen/100000 ms) / $(csv BM_StudyOpen/1000000 ms) ms" "linear" \
  "Save 10,000 / 100,000 / 1,000,000 cards" \
  "$(csv BM_SaveSetFile/10000 ms) / $(csv BM_SaveSetFile/100000 ms) / $(csv BM_SaveSetFile/1000000 ms) ms" "< 100 ms at 1M" \
  "  write alone, same bytes, 1,000,000 cards" "$(csv BM_WriteFile/cards:1000000/fsync:0 ms) ms" "" \
  "  write and fsync, same bytes, 1,000,000 cards" "$(csv BM_WriteFile/cards:1000000/fsync:1 ms) ms" "" \
  "Peak memory, study open of 1,000,000 cards" "$(peak_mb "$work/study.mem") MB" "" \
  "  plain read of the same file" "$(peak_mb "$work/read.mem") MB" ""
