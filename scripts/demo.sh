#!/usr/bin/env bash
# Builds what is missing and plays the demo scenarios, printing what the host app receives. A
# scenario's first line "#! OPTIONS" gives the runner options it needs (the navigation demo runs the
# demo site service with --site). The setup and the build write to a log file, which is named (with
# its last lines) only when they fail.
set -euo pipefail
cd "$(dirname "$0")/.."
mkdir -p build
log=build/demo-prepare.log
echo "== preparing the packages and the build (log: $log)"
if ! {
  bash scripts/setup.sh &&
    cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
    cmake --build build/release -j"$(nproc)" --target lotusar-host lotusar-site
} >"$log" 2>&1; then
  echo "demo: the setup or the build failed; the last lines of $log:" >&2
  tail -n 40 "$log" >&2
  exit 1
fi
for scenario in scenarios/demo-*.scn; do
  echo "== $scenario"
  options=()
  first=$(head -n 1 "$scenario")
  if [[ "$first" == "#! "* ]]; then read -r -a options <<< "${first#\#! }"; fi
  build/release/lotusar-host --assets assets --output-dir build/demo-output "${options[@]}" "$@" "$scenario"
done
