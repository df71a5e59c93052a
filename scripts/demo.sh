#!/usr/bin/env bash
# Builds what is missing and plays the demo scenarios, printing what the host app receives.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release -j"$(nproc)" --target lotusar-host
for scenario in scenarios/demo-*.scn; do
  echo "== $scenario"
  build/release/lotusar-host --assets assets "$@" "$scenario"
done
