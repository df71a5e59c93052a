#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test twice: an optimised build, then a build under
# AddressSanitizer and UndefinedBehaviorSanitizer (without the tests that start a JVM); then the
# host-threads test once more under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

jobs=$(nproc)
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build/release -j"$jobs"
ctest --test-dir build/release --output-on-failure -j"$jobs"

cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DLOTUS_SANITIZE=ON -DLOTUS_BENCH=OFF -DLOTUS_JNI_TESTS=OFF
cmake --build build/sanitize -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/sanitize --output-on-failure -j"$jobs"

# The host calls from many threads under ThreadSanitizer: only that test and what it links are built.
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DLOTUS_TSAN=ON -DLOTUS_BENCH=OFF -DLOTUS_JNI_TESTS=OFF
cmake --build build/tsan -j"$jobs" --target test_threads
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 build/tsan/test_threads
