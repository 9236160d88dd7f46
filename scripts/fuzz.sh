#!/usr/bin/env bash
# Builds the XML reader's libFuzzer target with clang (-fsanitize=fuzzer,address,undefined)
# and runs it for the given number of seconds (default 600). TARVO_FUZZ_JOBS sets the build's
# parallel jobs (default 4); TARVO_WERROR=1 makes every compiler warning an error (as CI does).
# New inputs go to <build>/fuzz/corpus, crashing inputs to <build>/fuzz/artifacts; a crashing
# input worth keeping belongs in tests/data/xml, where every build replays it. A seed larger
# than the run's max_len would be cut to its first max_len bytes, so the script stops on one.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
build=${TARVO_FUZZ_BUILD:-build-fuzz}
jobs=${TARVO_FUZZ_JOBS:-4}
seeds=tests/data/xml
max_len=16384
werror=OFF
if [ "${TARVO_WERROR:-0}" = 1 ]; then
  werror=ON
fi

oversized=$(find "$seeds" -type f -size +"$max_len"c -printf '  %p: %s bytes\n')
if [ -n "$oversized" ]; then
  echo "fuzz.sh: seeds larger than the run's -max_len=$max_len, of which the fuzzer would see" \
    "only the first $max_len bytes:" >&2
  echo "$oversized" >&2
  exit 1
fi

CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTARVO_FUZZ=ON -DTARVO_BENCH=OFF -DTARVO_WERROR="$werror" >/dev/null
cmake --build "$build" -j "$jobs" --target jintent_xml_fuzzer
mkdir -p "$build/fuzz/corpus" "$build/fuzz/artifacts"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
exec "$build/tests/fuzz/jintent_xml_fuzzer" -max_total_time="$seconds" -timeout=20 \
  -max_len="$max_len" -dict=tests/fuzz/xml.dict -artifact_prefix="$build/fuzz/artifacts/" \
  -print_final_stats=1 "$build/fuzz/corpus" "$seeds"
