#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
# TARVO_SANITIZE=1 builds the same suite with AddressSanitizer and UBSan into build-asan;
# TARVO_WERROR=1 makes every compiler warning an error (as CI does);
# TARVO_BLACKBOX_MAY_SKIP=0 fails a black-box case that cannot run here instead of skipping it
# (as CI does).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh

build=build
extra=()
if [ "${TARVO_SANITIZE:-0}" = 1 ]; then
  build=build-asan
  extra=(-DTARVO_SANITIZE=ON -DTARVO_BENCH=OFF)
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi
werror=OFF
if [ "${TARVO_WERROR:-0}" = 1 ]; then
  werror=ON
fi
maySkip=ON
if [ "${TARVO_BLACKBOX_MAY_SKIP:-1}" = 0 ]; then
  maySkip=OFF
fi
jobs=$(nproc)
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVO_WERROR="$werror" \
  -DTARVO_BLACKBOX_MAY_SKIP="$maySkip" "${extra[@]}" >/dev/null
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" --output-on-failure -j "$jobs"
