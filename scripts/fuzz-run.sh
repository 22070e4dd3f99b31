#!/usr/bin/env bash
# fuzz-run.sh TARGET MAX_LEN SEEDS...: a short fixed run of one libFuzzer target, as the fuzz
# build's CTest runs it: Q9_FUZZ_RUNS runs (20,000) or Q9_FUZZ_SECONDS seconds (20), whichever
# ends first, on inputs of up to MAX_LEN bytes, from the seed folders that exist (the tree's and
# those the seed writer made), with the target's dictionary fuzz/dict/TARGET.dict when there is
# one. New inputs go to a scratch folder, so the seed corpus in the tree stays as it is.
set -u
target=$1 max_len=$2
shift 2
dict=$(cd "$(dirname "$0")/.." && pwd)/fuzz/dict/$(basename "$target").dict
seeds=()
for s in "$@"; do [ -d "$s" ] && seeds+=("$s"); done
options=(-runs="${Q9_FUZZ_RUNS:-20000}" -max_total_time="${Q9_FUZZ_SECONDS:-20}" -max_len="$max_len" -timeout=10)
[ -f "$dict" ] && options+=(-dict="$dict")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$target" "${options[@]}" "$scratch" "${seeds[@]}" 2>&1
