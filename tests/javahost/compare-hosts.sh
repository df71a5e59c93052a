#!/usr/bin/env bash
# Plays one scenario through the scenario runner and through the Java host app, and checks that the
# host app received the same messages, line for line, with the same printed lines between them, and
# that both ended with the same exit status. The options of the scenario's first line "#! OPTIONS"
# go to both. A scenario against the site service is compared without the scene times: when an
# answer from the network lands depends on the machine (the runner waits for it after every frame,
# a host app cannot), so the times say nothing there; so is one run with --untimed; otherwise they
# must match too. The natives named after the scenario are those its lines need: when liblotusar
# does not have them yet, the comparison is skipped (exit status 77) with their names.
set -uo pipefail
timed=1
if [[ $1 == --untimed ]]; then timed=0; shift; fi
runner=$1 site=$2 java=$3 classes=$4 libdir=$5 assets=$6 scenario=$7
shift 7
missing=()
exported=$(nm -D --defined-only "$libdir/liblotusar.so")
for native in "$@"; do
  grep -q "Java_com_lotusar_LotusAR_${native}\$" <<<"$exported" || missing+=("$native")
done
if [[ ${#missing[@]} -gt 0 ]]; then
  echo "skipped: liblotusar has no ${missing[*]} yet, which $(basename "$scenario") needs"
  exit 77
fi

options=()
first=$(head -n 1 "$scenario")
if [[ "$first" == "#! "* ]]; then read -r -a options <<< "${first#\#! }"; fi
for o in "${options[@]}"; do [[ "$o" == "--site" ]] && timed=0; done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$runner" --assets "$assets" "${options[@]}" "$scenario" >"$work/runner.out" 2>"$work/runner.err"
runner_rc=$?
"$java" -Xcheck:jni -Djava.library.path="$libdir" -cp "$classes" com.lotusar.host.HostApp \
  --assets "$assets" --site-service "$site" "${options[@]}" "$scenario" >"$work/java.out" 2>"$work/java.err"
java_rc=$?

strip() {
  if [[ $timed == 1 ]]; then cat "$1"; else sed -E 's/^[0-9]+\.[0-9]{3} //' "$1"; fi
}
status=0
if [[ $runner_rc != "$java_rc" ]]; then
  echo "exit status: lotusar-host $runner_rc, the Java host $java_rc"
  status=1
fi
if ! diff -u --label lotusar-host --label java-host <(strip "$work/runner.out") <(strip "$work/java.out"); then
  status=1
fi
# -Xcheck:jni reports a JNI misuse (a call with an exception pending, a local reference leak) as a
# warning, on either stream, and goes on; here it fails the comparison.
if grep -q "WARNING" "$work/java.err" "$work/java.out"; then
  echo "the JVM warned:"
  grep -n "WARNING" "$work/java.err" "$work/java.out"
  status=1
fi
if [[ $status != 0 ]]; then
  echo "--- lotusar-host's errors"; tail -n 20 "$work/runner.err"
  echo "--- the Java host's errors"; tail -n 20 "$work/java.err"
  exit 1
fi
lines=$(wc -l <"$work/java.out")
echo "$(basename "$scenario"): the same $lines lines from both hosts$([[ $timed == 1 ]] && echo ", scene times included")"
