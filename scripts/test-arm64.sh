#!/usr/bin/env bash
# Cross-builds liblotusar.so and the engine, bridge, navigation, media and module suites for 64-bit
# ARM, checks the library's exports, and runs the suites (and the load test of the library itself)
# under qemu-user-static. Not part of the test command: under emulation the suites take about three
# times as long as natively.
#   LOTUS_ARM64_JOBS  parallel compile and test jobs (default: the number of cores)
#   LOTUS_ARM64_ALL=1 every suite and scenario that builds for arm64 (all but the JVM and preview
#                     tests), not only the five
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --arm64

jobs=${LOTUS_ARM64_JOBS:-$(nproc)}
suites=(engine bridge navigation media module library)
targets=(lotusar)
for s in "${suites[@]}"; do targets+=("test_$s"); done

cmake -S . -B build/arm64 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLOTUS_BENCH=OFF -DLOTUS_JNI_TESTS=OFF \
  -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
regex="^library-exports\$"
for s in "${suites[@]}"; do regex+="|^$s\\."; done
if [ "${LOTUS_ARM64_ALL:-0}" = 1 ]; then
  targets=(all)
  regex="."
fi
cmake --build build/arm64 -j"$jobs" --target "${targets[@]}"
start=$(date +%s)
ctest --test-dir build/arm64 --output-on-failure -j"$jobs" -R "$regex"
echo "test-arm64: the suites took $(( $(date +%s) - start )) s under emulation with $jobs jobs"
