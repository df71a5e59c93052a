#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer (in build/fuzz) and runs one of them, or all of them
# at most four at a time, for SECONDS each (default 900). Any input that crashes, hangs or breaks a
# property is saved as a reproducer under tests/fuzz/reproducers/TARGET/, which the test command
# replays from then on. Needs `scripts/setup.sh --fuzz` once.
#   scripts/fuzz.sh                  every target, 15 minutes each
#   scripts/fuzz.sh polyline 60      one target for a minute
#   scripts/fuzz.sh wav,picture 300  a few of them
#   FUZZ_PARALLEL=2 scripts/fuzz.sh  fewer at a time on a busy machine
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
target="${1:-all}"
seconds="${2:-900}"
parallel="${FUZZ_PARALLEL:-4}"
build="$root/build/fuzz"

bash "$root/scripts/setup.sh" --fuzz
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang-16 -DCMAKE_CXX_COMPILER=clang++-16 "${launcher[@]}" \
  -DLOTUS_FUZZ=ON -DLOTUS_BENCH=OFF -DLOTUS_JNI_TESTS=OFF >/dev/null

all_targets() { for f in "$root"/tests/fuzz/*.cpp; do basename "$f" .cpp; done; }
if [ "$target" = all ]; then
  mapfile -t targets < <(all_targets)
else
  IFS=, read -r -a targets <<< "$target"
  for t in "${targets[@]}"; do
    if [ ! -f "$root/tests/fuzz/$t.cpp" ]; then
      echo "fuzz: no target $t; the targets are: $(all_targets | tr '\n' ' ')" >&2
      exit 2
    fi
  done
fi
cmake --build "$build" -j"${FUZZ_JOBS:-3}" --target "${targets[@]/#/fuzz_}"

run_one() {
  local t="$1"
  local work="$build/corpus/$t" reproducers="$root/tests/fuzz/reproducers/$t" log="$build/logs/$t.log"
  mkdir -p "$work" "$reproducers" "$build/logs"
  # One worker process that is restarted after a fault, so that a run spends its whole time and
  # keeps every fault it meets, not only the first.
  local options=(-max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 -fork=1 -ignore_crashes=1
                 -ignore_timeouts=1 -ignore_ooms=1 -artifact_prefix="$reproducers/")
  if [ -f "$root/tests/fuzz/$t.dict" ]; then options+=(-dict="$root/tests/fuzz/$t.dict"); fi
  # The run's own corpus grows in the build folder; the checked-in seeds stay small.
  (cd "$build" && "$build/tests/fuzz/fuzz_$t" "${options[@]}" "$work" "$root/tests/fuzz/corpus/$t" >"$log" 2>&1) || true
  local last found
  last="$(grep -E '^#[0-9]+.*cov:' "$log" | tail -1 || true)"
  found="$(find "$reproducers" -type f -newer "$log.start" 2>/dev/null | wc -l)"
  echo "$t: ${last:-no stats}; new reproducers: $found (log: $log)"
}
# Stack traces with names and lines.
if command -v llvm-symbolizer >/dev/null; then export ASAN_SYMBOLIZER_PATH="$(command -v llvm-symbolizer)"; fi
export -f run_one
export root build seconds

for t in "${targets[@]}"; do mkdir -p "$build/logs"; touch "$build/logs/$t.log.start"; done
printf '%s\n' "${targets[@]}" | xargs -P "$parallel" -I{} bash -c 'run_one {}'
