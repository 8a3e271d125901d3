#!/usr/bin/env bash
# Measures build/release/poroneko-points: batch throughput against cat moving
# the same bytes through the same kind of pipe, start-up against the same
# dialogue written in C with printf and scanf (bench/startup_reference.c) and
# against /bin/true, and peak resident memory. Asserts nothing about speed.
#   bench/run.sh [CYCLES]      (default 1000000)
# Needs hyperfine, GNU time and a C compiler: sudo apt-get install -y hyperfine time gcc
set -euo pipefail
cd "$(dirname "$0")/.."
# The C locale: the program writes CP932, as the C reference does.
unset LC_CTYPE LANG
export LC_ALL=C
cycles=${1:-1000000}
program=build/release/poroneko-points
[ -x "$program" ] || { echo "build it first: cmake --workflow --preset release" >&2; exit 1; }
for tool in hyperfine /usr/bin/time awk cc; do
  command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Answers for CYCLES cycles that go on, with varied counts and points across
# all five tiers, then one that quits.
awk -v n="$cycles" 'BEGIN {
  for (i = 1; i <= n; i++) printf "%d %d 0\n", (i * 37) % 221, (i * 7919) % 200000
  print "3 500 1"
}' > "$work/answers.txt"
printf '3 500 1\n' > "$work/one_cycle.txt"
reference="$work/startup_reference"
cc -O2 -fexec-charset=CP932 -o "$reference" bench/startup_reference.c
cmp -s <("$program" < "$work/one_cycle.txt") <("$reference" < "$work/one_cycle.txt") ||
  { echo "bench/startup_reference.c no longer writes the program's screen" >&2; exit 1; }
"$program" < "$work/answers.txt" > "$work/screen.bin"
bytes=$(wc -c < "$work/screen.bin")

# Median seconds of each command, in one hyperfine run so that both see the same machine.
medians() {
  hyperfine --style none --export-csv "$work/times.csv" "$@" > /dev/null
  awk -F, 'NR > 1 { print $4 }' "$work/times.csv"
}

# Runs hyperfine with these arguments in five rounds, the commands side by
# side in every round so that a change in the machine's load between rounds
# touches them alike; writes one line of medians per round to the file.
in_rounds() {
  local file=$1
  shift
  for round in 1 2 3 4 5; do medians "$@" | paste -sd' '; done > "$file"
}
# The median of column N of a rounds file, or of the ratio of columns 1 and 2.
column_median() { awk -v n="$2" '{ print n ? $n : $1 / $2 }' "$1" | sort -g |
  awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

in_rounds "$work/batch.txt" --warmup 1 --runs 4 \
  "$program < $work/answers.txt | wc -c" \
  "cat $work/screen.bin | wc -c"
batch=$(column_median "$work/batch.txt" 1)
cat_time=$(column_median "$work/batch.txt" 2)
batch_ratio=$(column_median "$work/batch.txt" 0)

in_rounds "$work/startup.txt" --shell sh --warmup 10 --runs 60 \
  "$program < $work/one_cycle.txt > /dev/null" \
  "$reference < $work/one_cycle.txt > /dev/null" \
  "/bin/true < $work/one_cycle.txt > /dev/null"
startup=$(column_median "$work/startup.txt" 1)
c_time=$(column_median "$work/startup.txt" 2)
true_time=$(column_median "$work/startup.txt" 3)
ratio=$(column_median "$work/startup.txt" 0)

peak_kib() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1; }
batch_kib=$(peak_kib sh -c "exec $program < $work/answers.txt")
startup_kib=$(peak_kib sh -c "exec $program < $work/one_cycle.txt")
true_kib=$(peak_kib /bin/true)

awk -v cycles="$cycles" -v bytes="$bytes" -v batch="$batch" -v cat_time="$cat_time" \
    -v batch_ratio="$batch_ratio" \
    -v startup="$startup" -v c_time="$c_time" -v true_time="$true_time" -v ratio="$ratio" \
    -v batch_kib="$batch_kib" -v startup_kib="$startup_kib" -v true_kib="$true_kib" 'BEGIN {
  printf "batch: %d cycles, %.1f MB of output into a pipe, median of 5 rounds of 4 runs\n", cycles + 1, bytes / 1e6
  printf "  poroneko-points  %8.3f s  %12.0f cycles/s  %7.1f MB/s\n", batch, (cycles + 1) / batch, bytes / batch / 1e6
  printf "  cat, same bytes  %8.3f s  %33.1f MB/s\n", cat_time, bytes / cat_time / 1e6
  printf "  ratio to cat     %8.3f (goal: at most 1.00; median over 5 rounds)\n", batch_ratio
  printf "start-up: one cycle (3 500 1), median of 5 rounds of 60 runs\n"
  printf "  poroneko-points  %8.3f ms\n", startup * 1000
  printf "  same dialogue, C %8.3f ms   (printf and scanf)\n", c_time * 1000
  printf "  /bin/true        %8.3f ms\n", true_time * 1000
  printf "  ratio to C       %8.3f (goal: at most 1.10; median over 5 rounds)\n", ratio
  printf "peak resident memory (goal: under 4096 KiB)\n"
  printf "  batch %d KiB, one cycle %d KiB, /bin/true %d KiB\n", batch_kib, startup_kib, true_kib
}'
