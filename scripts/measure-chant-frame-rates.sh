#!/usr/bin/env bash
# How long the pour-water chant must be loud to be accepted at the first check after 9 s, at 15, 30,
# 60 and 120 frames per second. The loudness window is 256 frames, not a time, so the answer moves
# with the frame rate. Two ways of chanting are searched, on each rate's frame grid:
#   start: loud from the moment both buttons are down, then silent until the check;
#   end:   silent at first, then loud up to the check.
# Usage: bash scripts/measure-chant-frame-rates.sh [lotusar-host] (default build/release/lotusar-host)
set -euo pipefail
cd "$(dirname "$0")/.."
host=${1:-build/release/lotusar-host}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

scenario() {  # MODE SECONDS FPS
  local mode=$1 d=$2 rest
  rest=$(awk -v d="$d" 'BEGIN { printf "%.6f", 9.0 - d }')
  cat <<SCN
host SetAndroidClassName com.lotusar.demo.HostActivity
host SetAndroidActivityName instance
mic silence
send OpenPourWaterScene
expect OnSceneLoaded within 1
click TutEndBtn
SCN
  if [ "$mode" = start ]; then
    printf 'mic tone 300 0.3\ntouch 1 down 253 251\ntouch 2 down 827 251\nwait %s\nmic silence\nwait %s\n' "$d" "$rest"
  else
    printf 'touch 1 down 253 251\ntouch 2 down 827 251\nwait %s\nmic tone 300 0.3\nwait %s\n' "$rest" "$d"
  fi
  echo "expect-object PourWaterSet/Jug at 0.09 0.1 0.85 within 0.4"
}

printf '%-5s %-6s %s\n' fps chant "shortest loud time accepted"
for fps in 15 30 60 120; do
  for mode in start end; do
    lo=0 hi=$((fps * 9))
    while [ $((hi - lo)) -gt 1 ]; do
      mid=$(((lo + hi) / 2))
      scenario "$mode" "$(awk -v n="$mid" -v f="$fps" 'BEGIN { printf "%.6f", n / f }')" > "$work/chant.scn"
      if "$host" --assets assets --frame-rate "$fps" "$work/chant.scn" > /dev/null 2>&1; then hi=$mid; else lo=$mid; fi
    done
    printf '%-5s %-6s %d frames = %s s\n' "$fps" "$mode" "$hi" "$(awk -v n="$hi" -v f="$fps" 'BEGIN { printf "%.3f", n / f }')"
  done
done
