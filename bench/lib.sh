# Shared by the benchmark commands (bench/run.sh, bench/hardening_cost.sh);
# sourced after scripts/common.sh, not run. The sourcing command sets `work`,
# the folder its figures go to.

# The benchmarks are built as the tests are built.
BENCH_OPTIONS=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DMNEMORA_BUILD_BENCH=ON)

# What the figures were measured on, and how loaded it was.
machine() {
  echo "== Machine: $(nproc) cores, $(lscpu | sed -n 's/^Model name: *//p')," \
    "$(awk '/MemTotal/ {printf "%.1f GiB", $2 / 1048576}' /proc/meminfo)," \
    "load average $(cut -d' ' -f1-3 /proc/loadavg)"
}

# fresh_open <bench folder> study|editor <set file> [once]: the window opens the
# set in a process of its own and prints its steps. The editor saves over what
# it opened: it opens a copy, so the set stays the same.
fresh_open() {
  local bench=$1 window=$2 set=$3
  shift 3
  if [ "$window" = editor ]; then
    cp "$set" "$work/edited.qcd"
    set=$work/edited.qcd
  fi
  "$bench/window_driver" "$window" "$set" "$@"
}

# The median of the numbers on the input, one a line, to one place or to [places].
median() { sort -g | awk -v f="%.${1:-1}f" '{v[NR] = $1} END {printf f, v[int((NR + 1) / 2)]}'; }
# One step's milliseconds in a file of "<step> <ms>" lines, in the order of the runs.
step_values() { awk -v step="$2" '$1 == step {print $2}' "$work/$1"; }
# The sums of two steps of the same runs, in their order.
step_sums() { paste <(step_values "$1" "$2") <(step_values "$1" "$3") | awk '{print $1 + $2}'; }
# Their medians.
step() { step_values "$@" | median; }
steps() { step_sums "$@" | median; }
