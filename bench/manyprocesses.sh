#!/usr/bin/env bash
# Start-up with many processes listed. The instruction counts of startup_bench are of user
# space only and do not see the kernel read /proc for every process listed, so this script
# times "-v" and the start-up floor (tarvo_start_floor) as whole processes, first with the
# processes the machine already lists and then with idle `sleep 600` processes added: each
# step starts the two in turn, waits for each one's end and gives the medians of wall time
# (from EPOCHREALTIME) and of the user and system time of the process and the children it
# waited for (from bash's `time`, that is wait4), with `startup_bench --callgrind` after them.
#
#   bench/manyprocesses.sh [-r RUNS] [-n "EXTRA..."] [--no-callgrind] [BUILD_DIR]
#
# RUNS: starts of each program a step (21); EXTRA: the extra processes of each step in turn
# ("0 3000"; a step of fewer ends the last ones started); BUILD_DIR: the build tree (build
# beside bench/). It writes nothing but a temporary folder in the build tree, removed at its
# end. Its extra processes are its own children and end with it on every exit: the trap ends
# them, and each is started with a parent-death signal, so that even a script that is killed
# cannot leave one behind.
set -euo pipefail

runs=21
extras="0 3000"
callgrind=1
build_dir=""
while [ $# -gt 0 ]; do
  case "$1" in
    -r) runs=${2:?-r needs a number}; shift 2 ;;
    -n) extras=${2:?-n needs the extra processes of each step}; shift 2 ;;
    --no-callgrind) callgrind=0; shift ;;
    -h|--help) awk 'NR > 1 { if (!/^#/) exit; sub(/^# ?/, ""); print }' "$0"; exit 0 ;;
    -*) echo "manyprocesses.sh: unknown option $1" >&2; exit 2 ;;
    *) build_dir=$1; shift ;;
  esac
done
[ -n "$build_dir" ] || build_dir="$(cd "$(dirname "$0")/.." && pwd)/build"
client="$build_dir/tarvo/x64/tarvo_bin_x64"
floor="$build_dir/bench/tarvo_start_floor"
startup_bench="$build_dir/bench/startup_bench"
for program in "$client" "$floor" "$startup_bench"; do
  [ -x "$program" ] || { echo "manyprocesses.sh: $program is not built" >&2; exit 1; }
done
case "$runs" in ''|*[!0-9]*|0) echo "manyprocesses.sh: -r needs a number above 0" >&2; exit 2 ;; esac
for extra in $extras; do
  case "$extra" in ''|*[!0-9]*) echo "manyprocesses.sh: -n needs numbers" >&2; exit 2 ;; esac
done

# The client makes its launch-status segment's key files in the temporary directory: this
# run's own, removed at the end, so that it shares no segment with other clients.
TMPDIR=$(mktemp -d "$build_dir/manyprocesses.XXXXXX")
export TMPDIR
sleepers=()
finish() {
  if [ ${#sleepers[@]} -gt 0 ]; then
    kill "${sleepers[@]}" 2>/dev/null || true
    wait "${sleepers[@]}" 2>/dev/null || true
    sleepers=()
  fi
  rm -rf "$TMPDIR"
}
trap finish EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

# Until there are $1 of them, each running sleep (its exec done); a step of fewer ends the
# last ones started.
set_sleepers() {
  while [ ${#sleepers[@]} -gt "$1" ]; do
    kill "${sleepers[-1]}" 2>/dev/null || true
    wait "${sleepers[-1]}" 2>/dev/null || true
    unset 'sleepers[-1]'
  done
  while [ ${#sleepers[@]} -lt "$1" ]; do
    setpriv --pdeathsig KILL sleep 600 </dev/null >/dev/null 2>&1 &
    sleepers+=("$!")
  done
  local pid comm tries
  for pid in "${sleepers[@]}"; do
    for ((tries = 0; tries < 100; tries++)); do
      { read -r comm <"/proc/$pid/comm"; } 2>/dev/null || comm=""
      [ "$comm" = sleep ] && break
      sleep 0.1
    done
    [ "$comm" = sleep ] || { echo "manyprocesses.sh: process $pid did not start sleep" >&2; exit 1; }
  done
}

listed() {
  local entries=(/proc/[0-9]*)
  echo ${#entries[@]}
}

# The digits of a time only: bash writes the locale's decimal point.
digits() {
  echo "$((10#${1//[!0-9]/}))"
}

median() {
  printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# One start of the program, waited for, in a command substitution, so that the children its
# shell times are the program's alone: "user sys" as `time` writes them, then the wall
# time's start and end.
run_once() {
  local TIMEFORMAT='%3U %3S' start
  start=$EPOCHREALTIME
  { time "$@" </dev/null >/dev/null 2>&1; } 2>&1 || return 1
  echo "$start $EPOCHREALTIME"
}

# "wall_us,user_ms,sys_ms" of one start.
sample_of() {
  local out user sys start end
  out=$(run_once "$@") || { echo "manyprocesses.sh: $* did not end with 0" >&2; return 1; }
  { read -r user sys; read -r start end; } <<<"$out"
  echo "$(( $(digits "$end") - $(digits "$start") )),$(digits "$user"),$(digits "$sys")"
}

report() {
  local name=$1; shift
  local walls=() users=() syss=() wall user sys
  for sample in "$@"; do
    read -r wall user sys <<<"${sample//,/ }"
    walls+=("$wall"); users+=("$user"); syss+=("$sys")
  done
  printf '  %-6s wall %8s ms   user %6s ms   system %6s ms\n' "$name" \
    "$(median "${walls[@]}" | awk '{ printf "%.1f", $1 / 1000 }')" "$(median "${users[@]}")" "$(median "${syss[@]}")"
}

echo "$(nproc) processors, $(uname -r), $(id -un), medians of $runs starts each"
for extra in $extras; do
  set_sleepers "$extra"
  read -r load1 load5 _ </proc/loadavg
  low=$(listed); high=$low
  floor_samples=(); client_samples=()
  for _ in $(seq 1 "$runs"); do
    sample=$(sample_of "$floor") || exit 1
    floor_samples+=("$sample")
    sample=$(sample_of "$client" -v) || exit 1
    client_samples+=("$sample")
    count=$(listed)
    [ "$count" -lt "$low" ] && low=$count
    [ "$count" -gt "$high" ] && high=$count
  done
  read -r load1_after _ _ </proc/loadavg
  echo "$extra extra processes: $low to $high listed, load average $load1 (5 min $load5) before, $load1_after after"
  report floor "${floor_samples[@]}"
  report "-v" "${client_samples[@]}"
  if [ "$callgrind" = 1 ] && command -v valgrind >/dev/null; then
    "$startup_bench" --callgrind | sed 's/^/  /'
  fi
done
