#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: in an
# optimised build, and in a build with AddressSanitizer and
# UndefinedBehaviorSanitizer. Everything runs headless (Qt's offscreen platform).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh

export QT_QPA_PLATFORM=offscreen
# Qt keeps a few caches for the life of the process; not leaks of ours.
export ASAN_OPTIONS=detect_leaks=0
export UBSAN_OPTIONS=print_stacktrace=1

run_tests() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja "$@"
  cmake --build "$dir"
  ctest --test-dir "$dir" --output-on-failure -j2
}

# Warnings fail the build here; the benchmarks are built so they keep compiling.
run_tests build/tests -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLEXIWEAVE_WARNINGS_AS_ERRORS=ON -DLEXIWEAVE_BENCHMARKS=ON
run_tests build/sanitize -DCMAKE_BUILD_TYPE=Debug -DLEXIWEAVE_SANITIZE=ON -DLEXIWEAVE_WARNINGS_AS_ERRORS=ON
