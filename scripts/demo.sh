#!/usr/bin/env bash
# Builds what is missing and plays the demo scenarios, printing what the host app receives. A
# scenario's first line "#! OPTIONS" gives the runner options it needs (the navigation demo runs the
# demo site service with --site).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release -j"$(nproc)" --target lotusar-host lotusar-site
for scenario in scenarios/demo-*.scn; do
  echo "== $scenario"
  options=()
  first=$(head -n 1 "$scenario")
  if [[ "$first" == "#! "* ]]; then read -r -a options <<< "${first#\#! }"; fi
  build/release/lotusar-host --assets assets --output-dir build/demo-output "${options[@]}" "$@" "$scenario"
done
