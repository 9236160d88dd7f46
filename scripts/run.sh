#!/usr/bin/env bash
# Installs what is missing, builds the client and runs it with the given arguments
# from its bin directory.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target tarvo_bin_x64
cd build/tarvo/x64
exec ./tarvo_bin_x64 "$@"
