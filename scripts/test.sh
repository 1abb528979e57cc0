#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: in an
# optimised build, and in a build with AddressSanitizer and
# UndefinedBehaviorSanitizer; then the engine's and the command line's tests
# once more in a build with the plain fast paths alone; then links the
# programs with the One Definition Rule check; then builds the Debian
# packages and installs them into a fresh Debian root; then runs every fuzz
# target for a bounded time.
# Everything runs headless (Qt's offscreen platform).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh test

export QT_QPA_PLATFORM=offscreen
# Leaks of ours fail the sanitizer build; Qt's printing keeps one cache for
# the life of the process, named in the suppressions file.
export ASAN_OPTIONS=detect_leaks=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan_suppressions.txt:print_suppressions=0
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

# The builds above run the plain loops beside the vector ones; this one is
# built without the vector ones, as for a processor without SSE2. The window
# has no fast paths of its own: its tests are left out.
cmake -S . -B build/plain -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLEXIWEAVE_SIMD=OFF \
  -DLEXIWEAVE_WARNINGS_AS_ERRORS=ON
cmake --build build/plain --target engine_tests
ctest --test-dir build/plain --output-on-failure -j2 -L engine

# The programs we ship, linked by GCC's link-time optimiser in a Debug build:
# two different definitions of one name in one program fail the link.
cmake -S . -B build/odr -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLEXIWEAVE_ODR_CHECK=ON \
  -DLEXIWEAVE_WARNINGS_AS_ERRORS=ON -DBUILD_TESTING=OFF
cmake --build build/odr --target lexiweave lexiweave-cli Dediacrit

# The Debian packages, built by dpkg-buildpackage in a copy of the tree,
# checked (files, dependencies, hardening, lintian) and installed, used and
# purged in a fresh Debian root, which chroot needs root for.
if [[ $(id -u) -eq 0 ]]; then
  tests/packaging/debian_packages.sh build/debian
else
  sudo tests/packaging/debian_packages.sh build/debian
fi

# Each fuzz target starts from its seeds (tests/fuzz/corpus/<target>) and
# stops at its first failing input, which it keeps in build/fuzz/findings.
cmake -S . -B build/fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DLEXIWEAVE_FUZZ=ON -DBUILD_TESTING=OFF
cmake --build build/fuzz --target fuzzers
mkdir -p build/fuzz/findings
# Saving a file waits for the disk; in memory the targets run many times faster.
fuzz_tmp=${TMPDIR:-/tmp}
if [[ -d /dev/shm && -w /dev/shm ]]; then fuzz_tmp=/dev/shm; fi
for program in build/fuzz/bin/fuzz_*; do
  target=$(basename "$program")
  scratch=build/fuzz/scratch/$target # inputs found on the way; the seeds stay as they are
  rm -rf "$scratch" && mkdir -p "$scratch"
  echo "Fuzzing $target"
  TMPDIR=$fuzz_tmp ASAN_OPTIONS=detect_leaks=1 "$program" -max_total_time=40 -rss_limit_mb=2048 -timeout=30 \
    -artifact_prefix=build/fuzz/findings/"$target"- "$scratch" tests/fuzz/corpus/"$target"
done
