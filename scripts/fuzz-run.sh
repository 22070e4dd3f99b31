#!/usr/bin/env bash
# fuzz-run.sh TARGET MAX_LEN SEEDS...: a short fixed run of one libFuzzer target, as the fuzz
# build's CTest runs it: Q9_FUZZ_RUNS runs (20,000) or Q9_FUZZ_SECONDS seconds (20), whichever
# ends first, on inputs of up to MAX_LEN bytes, from the seed folders that exist (the tree's and
# those the seed writer made), with the target's dictionary fuzz/dict/TARGET.dict when there is
# one. Q9_FUZZ_FORK=N runs N fuzzing processes side by side (libFuzzer's -fork), for long runs.
# New inputs go to a scratch folder, so the seed corpus in the tree stays as it is. The last line
# gives the runs, the runs a second and the peak memory (resident set of the largest process).
set -u
target=$1 max_len=$2
shift 2
name=$(basename "$target")
dict=$(cd "$(dirname "$0")/.." && pwd)/fuzz/dict/$name.dict
seeds=()
for s in "$@"; do [ -d "$s" ] && seeds+=("$s"); done
options=(-runs="${Q9_FUZZ_RUNS:-20000}" -max_total_time="${Q9_FUZZ_SECONDS:-20}" -max_len="$max_len" -timeout=10
  -entropic_scale_per_exec_time=1)
[ -f "$dict" ] && options+=(-dict="$dict")
[ -n "${Q9_FUZZ_FORK:-}" ] && options+=(-fork="$Q9_FUZZ_FORK")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/corpus"
measure=()
[ -x /usr/bin/time ] && measure=(/usr/bin/time -q -f %M -o "$scratch/peak")
start=$(date +%s.%N)
"${measure[@]}" "$target" "${options[@]}" "$scratch/corpus" "${seeds[@]}" 2>&1 | tee "$scratch/log"
status=${PIPESTATUS[0]}
end=$(date +%s.%N)
# The latest count of runs: "#N<tab>..." from one process, "#N: cov: ..." with -fork (all jobs).
runs=$(sed -n -e 's/^#\([0-9]*\)[:\t].*/\1/p' "$scratch/log" | tail -n 1)
peak=$([ -s "$scratch/peak" ] && awk 'END { printf "%d MB", $1 / 1024 }' "$scratch/peak" || echo unknown)
awk -v t="$name" -v r="${runs:-0}" -v s="$start" -v e="$end" -v p="$peak" \
  'BEGIN { d = e - s; printf "fuzz-run: %s: %d runs in %.0f s, %.0f runs/s, peak memory %s\n", t, r, d, (d > 0 ? r / d : 0), p }'
exit "$status"
