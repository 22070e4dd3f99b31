#!/usr/bin/env bash
# fuzz-run.sh TARGET SEEDS: a short fixed run of one libFuzzer target, as the fuzz build's CTest
# runs it: Q9_FUZZ_RUNS runs (20,000) or Q9_FUZZ_SECONDS seconds (20), whichever ends first. New
# inputs go to a scratch folder, so the seed corpus in the tree stays as it is.
set -u
target=$1 seeds=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$target" -runs="${Q9_FUZZ_RUNS:-20000}" -max_total_time="${Q9_FUZZ_SECONDS:-20}" -max_len=4096 -timeout=10 \
  "$scratch" "$seeds" 2>&1
