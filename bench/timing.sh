# timing.sh: what the benchmark scripts share; sourced after $scratch is
# set.

# seconds COMMAND...: the wall time of a command, in seconds; its standard
# error is kept in $scratch/stderr, its standard output dropped.
seconds() {
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null 2>"$scratch/stderr"
  end=$(date +%s.%N)
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f\n", e - s }'
}
