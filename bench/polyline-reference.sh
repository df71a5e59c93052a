#!/usr/bin/env bash
# Decoding speed of GoogleMapPolylineConverter beside @mapbox/polyline under Node.js, on the same
# million-point walk. Run from the project root:
#   bash bench/polyline-reference.sh [build-folder]     (default build/release)
# The folder must hold bench_PolylineDecode (ninja -C FOLDER bench_PolylineDecode). The Node.js
# package goes into build/bench-node, which is part of the build tree and never committed.
set -euo pipefail

build="${1:-build/release}"
bench="$build/bench_PolylineDecode"
node_dir="build/bench-node"
script_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

if [[ ! -x "$bench" ]]; then
  echo "polyline-reference: $bench not found; build it with: ninja -C $build bench_PolylineDecode" >&2
  exit 1
fi
command -v node >/dev/null && command -v npm >/dev/null || {
  echo "polyline-reference: node and npm are needed" >&2
  exit 1
}

mkdir -p "$node_dir"
if [[ ! -f "$node_dir/node_modules/@mapbox/polyline/package.json" ]]; then
  npm install --prefix "$node_dir" --no-audit --no-fund --loglevel=error @mapbox/polyline >/dev/null
fi
cp "$script_dir/polyline-reference.js" "$node_dir/polyline-reference.js"

text="$node_dir/walk.polyline"
cpp_json="$node_dir/bench_PolylineDecode.json"
LOTUS_POLYLINE_TEXT="$text" "$bench" --benchmark_filter='^BM_DecodeAll$' \
  --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_format=json >"$cpp_json"

cpp_points=$(node -e '
  const runs = JSON.parse(require("fs").readFileSync(process.argv[1], "utf8")).benchmarks;
  const median = runs.find((b) => b.name === "BM_DecodeAll_median");
  console.log(median.points.toFixed(0), (median.bytes_per_second / 1e6).toFixed(1));
' "$cpp_json")
read -r cpp_pps cpp_mbs <<<"$cpp_points"

node_out=$(node "$node_dir/polyline-reference.js" "$text")
echo "$node_out"
node_pps=$(awk '/^node_points_per_second/ {print $2}' <<<"$node_out")

echo "cpp_points_per_second $cpp_pps"
echo "cpp_megabytes_per_second $cpp_mbs"
awk -v c="$cpp_pps" -v n="$node_pps" 'BEGIN { printf "ratio_cpp_to_node %.1f\n", c / n }'
