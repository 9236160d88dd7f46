#!/usr/bin/env bash
# One console session against the engine of the bin directory given (the stand-in in a
# build tree): login, getenginestatus, getnodes, getnodes of one node with --details, getlogs,
# shutdownengine, each printing what it answered. Its temp directory and settings file are
# private to this session and removed at the end, with the engine's instance file when it
# names them; the engine the login started is gone when the script ends.
set -uo pipefail
bin_dir=$(cd "${1:?usage: console-session.sh <bin dir>}" && pwd)
client="$bin_dir/tarvo_bin_x64"
base=$(mktemp -d "${TMPDIR:-/tmp}/tarvo-session.XXXXXX") || exit 1
# Written as the engine records it, so its instance file can be matched below.
base=$(cd "$base" && pwd) || exit 1
instance_file=/var/tmp/instance#

# The engine started for this session names our private base on its command line.
session_engines() {
  ps -eo pid=,args= | awk -v base="$base" '$2 ~ /tarvo_service_x64$/ && index($0, base) { print $1 }'
}

finish() {
  local status=$?
  if [ -n "$(session_engines)" ]; then
    "$client" -debuglogdir "$base" shutdownengine >/dev/null 2>&1 || true
  fi
  for _ in $(seq 1 100); do
    [ -z "$(session_engines)" ] && break
    sleep 0.1
  done
  for pid in $(session_engines); do
    kill "$pid" 2>/dev/null || true
  done
  # The engine records the base it was given; a record naming another base is not ours.
  if [ -f "$instance_file" ] && [ ! -L "$instance_file" ] \
    && [ "$(grep -i '^debuglogdir=' "$instance_file" | tail -n 1 | cut -d= -f2-)" = "$base" ]; then
    rm -f "$instance_file"
  fi
  rm -rf "$base"
  exit "$status"
}
trap finish EXIT

run() {
  echo "\$ tarvo_bin_x64 $*"
  "$client" -debuglogdir "$base" "$@"
  local status=$?
  echo "(exit status $status)"
  echo
  return "$status"
}

run login || exit 1
# A console run starts at exit status 3; getenginestatus leaves it there.
run getenginestatus
[ $? -eq 3 ] || exit 1
# The node list, then one node's details with its install sets and queue.
run getnodes
[ $? -eq 3 ] || exit 1
run getnodes 192.0.2.11 --details
[ $? -eq 3 ] || exit 1
# No engine takes part: the build tree's stand-in gatherlogs.sh names what it was given.
run getlogs
[ $? -eq 3 ] || exit 1
run shutdownengine || exit 1
