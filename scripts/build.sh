#!/usr/bin/env bash
# Builds Q9: the Windows program folder (build/win/Q9) and its tests; with "all" also the native
# sanitizer build, the libFuzzer build of the portable core and the optimised benchmark build;
# with "native" those three without the Windows build; with "bench" the Windows build and the
# benchmark build only. Q9_JOBS sets the number of compile jobs (default: every core).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
what=${1:-win}
jobs=${Q9_JOBS:-$(nproc)}
configure() { # dir, extra args...
  local dir=$1; shift
  [ -f "$dir/build.ninja" ] || cmake -S "$top" -B "$dir" -G Ninja "$@" >"$dir.configure.log" 2>&1 \
    || { cat "$dir.configure.log"; exit 1; }
}
mkdir -p "$top/build"
if [ "$what" != native ]; then
  configure "$top/build/win" -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-w64.cmake"
  ninja -C "$top/build/win" -j "$jobs"
fi
if [ "$what" = all ] || [ "$what" = native ]; then
  configure "$top/build/native" -DCMAKE_CXX_COMPILER=g++ -DCMAKE_C_COMPILER=gcc
  ninja -C "$top/build/native" -j "$jobs"
  configure "$top/build/fuzz" -DQ9_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang
  ninja -C "$top/build/fuzz" -j "$jobs"
fi
if [ "$what" = all ] || [ "$what" = native ] || [ "$what" = bench ]; then
  configure "$top/build/bench" -DQ9_BENCH=ON -DCMAKE_CXX_COMPILER=g++ -DCMAKE_C_COMPILER=gcc
  ninja -C "$top/build/bench" -j "$jobs"
fi
