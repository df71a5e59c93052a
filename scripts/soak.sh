#!/usr/bin/env bash
# The long soak: each scene (or the one named) for MINUTES of scene time (default 60) in the
# AddressSanitizer + LeakSanitizer + UBSan build, one process per scene so that each scene's resident
# memory is judged on its own. SOAK_JOBS scenes run side by side (default 1); SOAK_SEED picks the
# stream (default 1). Each scene's output goes to build/soak/SCENE.log; the figures are printed.
#   scripts/soak.sh                 every scene, an hour each
#   scripts/soak.sh ARNaviScene 60  one scene
set -euo pipefail
cd "$(dirname "$0")/.."
scene=${1:-}
minutes=${2:-60}
jobs=${SOAK_JOBS:-1}
seed=${SOAK_SEED:-1}

bash scripts/setup.sh
cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DLOTUS_SANITIZE=ON -DLOTUS_BENCH=OFF -DLOTUS_JNI_TESTS=OFF >/dev/null
cmake --build build/sanitize -j"$(nproc)" --target lotusar-soak

if [ -n "$scene" ]; then
  scenes=("$scene")
else
  mapfile -t scenes < <(build/sanitize/lotusar-soak --list)
fi
mkdir -p build/soak
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

run_one() {
  local name=$1 log
  log="build/soak/${name//[^A-Za-z]/}.log"
  if build/sanitize/lotusar-soak --assets assets --scene "$name" --minutes "$minutes" --seed "$seed" >"$log" 2>&1; then
    echo "soak $name: passed (log: $log)"
  else
    echo "soak $name: FAILED (log: $log)"
    return 1
  fi
}

status=0
running=0
for name in "${scenes[@]}"; do
  run_one "$name" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || status=1
    running=$((running - 1))
  fi
done
while [ "$running" -gt 0 ]; do
  wait -n || status=1
  running=$((running - 1))
done
for name in "${scenes[@]}"; do grep -A4 "^soak $name: \(PASS\|FAIL\)" "build/soak/${name//[^A-Za-z]/}.log" || true; done
exit "$status"
