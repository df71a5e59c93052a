#!/usr/bin/env bash
# The long soak: each scene (or the one named) for MINUTES of scene time (default 60), one process per
# scene so that each scene's memory is judged on its own: first in the AddressSanitizer + LeakSanitizer +
# UBSan build (no sanitizer report, no leak, the heap in use flat), then in the optimised build
# (resident memory flat; under the sanitizer resident memory also counts the sanitizer's own records).
# SOAK_JOBS scenes run side by side (default 1); SOAK_SEED picks the stream (default 1). Output goes to
# build/soak/SCENE.log and SCENE-release.log; the figures are printed.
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
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release -j"$(nproc)" --target lotusar-soak

if [ -n "$scene" ]; then
  scenes=("$scene")
else
  mapfile -t scenes < <(build/sanitize/lotusar-soak --list)
fi
mkdir -p build/soak
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

run_one() {
  local name=$1 base status=0
  base="build/soak/${name//[^A-Za-z]/}"
  for build in sanitize release; do
    local log="$base.log"
    [ "$build" = release ] && log="$base-release.log"
    if build/$build/lotusar-soak --assets assets --scene "$name" --minutes "$minutes" --seed "$seed" >"$log" 2>&1; then
      echo "soak $name ($build build): passed (log: $log)"
    else
      echo "soak $name ($build build): FAILED (log: $log)"
      status=1
    fi
  done
  return $status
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
for name in "${scenes[@]}"; do
  for log in "build/soak/${name//[^A-Za-z]/}.log" "build/soak/${name//[^A-Za-z]/}-release.log"; do
    grep -A5 "^soak $name: \(PASS\|FAIL\)" "$log" || tail -n 20 "$log"
  done
done
exit "$status"
