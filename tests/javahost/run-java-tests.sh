#!/usr/bin/env bash
# Runs the Java host's JUnit tests in a JVM that loads liblotusar as an app does, then checks that
# the module wrote the log lines those faults must leave: the JUnit tests see what the host sees, the
# log goes to the platform log (standard error) and is read here.
set -uo pipefail
java=$1 classpath=$2 classes=$3 libdir=$4 assets=$5
shift 5
log=$(mktemp)
trap 'rm -f "$log"' EXIT

# Both streams: -Xcheck:jni writes its warnings to the standard output.
"$java" -Xcheck:jni -Djava.library.path="$libdir" -Dlotusar.classes="$classes" -Dlotusar.assets="$assets" \
  -cp "$classpath" org.junit.runner.JUnitCore "$@" 2>&1 | tee "$log"
rc=${PIPESTATUS[0]}
[[ $rc == 0 ]] || exit "$rc"

status=0
for line in \
  "host method UnitySendMessage_AOS threw: java.lang.IllegalStateException: the activity is going away" \
  "static field instance of com.lotusar.demo.HostActivity holds null"; do
  if ! grep -qF "$line" "$log"; then
    echo "the module's log lacks: $line"
    status=1
  fi
done
if grep -q "WARNING" "$log"; then
  echo "the JVM warned:"
  grep -n "WARNING" "$log"
  status=1
fi
exit "$status"
