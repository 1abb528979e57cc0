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

run_tests build/tests -DCMAKE_BUILD_TYPE=RelWithDebInfo
run_tests build/sanitize -DCMAKE_BUILD_TYPE=Debug -DLEXIWEAVE_SANITIZE=ON
