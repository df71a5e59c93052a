#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test twice: an optimised build, then a build under
# AddressSanitizer and UndefinedBehaviorSanitizer (without the tests that start a JVM). Between them, the
# shared library is built once on its own, without anything desktop-only, and its exports checked; last,
# the host-threads test once more under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

jobs=$(nproc)
# Through ccache, so that the library build below finds every object of the release build made already.
# Paths under the project and the build folder's name are left out of ccache's key for that.
# The test programs' precompiled header is taken through the cache too (its time and date macros unused).
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1 CCACHE_SLOPPINESS=pch_defines,time_macros
cached=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${cached[@]}"
cmake --build build/release -j"$jobs"
ctest --test-dir build/release --output-on-failure -j"$jobs"

# The library alone, as a phone's build makes it: without the desktop tools, tests and benchmarks, with
# the packages only they use hidden from CMake (a find that still asks for one fails the configure),
# and checked for what it exports and needs. Its objects are the release build's, from the cache.
cmake -S . -B build/library -G Ninja --no-warn-unused-cli -DLOTUS_DESKTOP=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "${cached[@]}" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_CLI11=ON -DCMAKE_DISABLE_FIND_PACKAGE_SDL2=ON
cmake --build build/library -j"$jobs"
ctest --test-dir build/library --output-on-failure -j"$jobs"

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
