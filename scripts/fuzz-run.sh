#!/usr/bin/env bash
# fuzz-run.sh TARGET MAX_LEN RUNS SEEDS... [-- LIBFUZZER-FLAGS...]: a run of one libFuzzer
# target on inputs of up to MAX_LEN bytes, from the seed folders that exist (the tree's and
# those the seed writer made), with the target's dictionary fuzz/dict/TARGET.dict when there is
# one.
#
# Without flags it is the fuzz build's CTest test: RUNS runs (Q9_FUZZ_RUNS overrides) from the
# fixed seed Q9_FUZZ_SEED (1), with no clock in it (no time limit, no per-input timeout, no
# scheduling by execution time; CTest's own timeout still ends a hang) and without address
# randomisation: the same inputs on every run whatever the machine's load, so it passes or fails
# alike each time.
#
# The flags after "--" go to libFuzzer after the script's own and win over them: an open-ended
# run is "-- -runs=-1 -max_total_time=3600 -seed=0 -fork=4 -timeout=10", say. Q9_FUZZ_KEEP=DIR
# keeps the new inputs in DIR (made when missing; pass it as a seed folder next time); without
# it they go to a scratch folder that is removed. Crash, leak, timeout and slow-input files go
# to Q9_FUZZ_FINDINGS (default: the folder "findings" beside the target, in the build), named
# TARGET-crash-... and so on; nothing is written into the source tree, and the target runs in
# the scratch folder, so what it writes there goes too. The last line gives the runs, the time
# they took (and the processor time, which load hardly changes), the runs a second and the peak
# memory (resident set of the largest process).
set -u
if [ $# -lt 3 ]; then
  echo "usage: $0 TARGET MAX_LEN RUNS SEED_FOLDER... [-- LIBFUZZER-FLAGS...]" >&2
  exit 2
fi
absolute() { case $1 in /*) echo "$1" ;; *) echo "$PWD/$1" ;; esac; }
target=$(absolute "$1") max_len=$2 runs=${Q9_FUZZ_RUNS:-$3}
shift 3
name=$(basename "$target")
dict=$(cd "$(dirname "$0")/.." && pwd)/fuzz/dict/$name.dict
seeds=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
  [ -d "$1" ] && seeds+=("$(absolute "$1")")
  shift
done
[ $# -gt 0 ] && shift # the "--"
findings=$(absolute "${Q9_FUZZ_FINDINGS:-$(dirname "$target")/findings}")
mkdir -p "$findings" || exit 1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
corpus=$scratch/corpus
[ -n "${Q9_FUZZ_KEEP:-}" ] && corpus=$(absolute "$Q9_FUZZ_KEEP")
mkdir -p "$corpus" || exit 1
options=(-seed="${Q9_FUZZ_SEED:-1}" -runs="$runs" -max_len="$max_len" -timeout=0 -reload=0
  -artifact_prefix="$findings/$name-")
[ -f "$dict" ] && options+=(-dict="$dict")
measure=()
[ -x /usr/bin/time ] && measure=(/usr/bin/time -q -f "%M %U %S" -o "$scratch/peak")
# Without address randomisation: addresses reach the fuzzer (comparisons, tables kept in address
# order), and random ones would make each run try other inputs.
fixed=()
setarch "$(uname -m)" -R true 2>/dev/null && fixed=(setarch "$(uname -m)" -R)
start=$(date +%s.%N)
(cd "$scratch" && "${measure[@]}" "${fixed[@]}" "$target" "${options[@]}" "$@" "$corpus" "${seeds[@]}") 2>&1 |
  tee "$scratch/log"
status=${PIPESTATUS[0]}
end=$(date +%s.%N)
# The latest count of runs: "#N<tab>..." from one process, "#N: cov: ..." with -fork (all jobs).
done_runs=$(sed -n -e 's/^#\([0-9]*\)[:\t].*/\1/p' "$scratch/log" | tail -n 1)
peak=$([ -s "$scratch/peak" ] && awk 'END { printf "%d MB", $1 / 1024 }' "$scratch/peak" || echo unknown)
cpu=$([ -s "$scratch/peak" ] && awk 'END { printf "%.0f s", $2 + $3 }' "$scratch/peak" || echo unknown)
awk -v t="$name" -v r="${done_runs:-0}" -v s="$start" -v e="$end" -v p="$peak" -v c="$cpu" \
  'BEGIN { d = e - s; printf "fuzz-run: %s: %d runs in %.0f s (processor %s), %.0f runs/s, peak memory %s\n", t, r, d, c, (d > 0 ? r / d : 0), p }'
exit "$status"
