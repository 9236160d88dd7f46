#!/usr/bin/env bash
# Installs what is missing and builds the client and the stand-in engine. Without
# arguments it then runs one console session against the stand-in (login,
# getenginestatus, getnodes, getnodes <address> --details, getlogs, shutdownengine; nothing is
# left running); with arguments it runs the client with them from its bin directory.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target tarvo_bin_x64 tarvo_service_x64
if [ "$#" -eq 0 ]; then
  exec ./scripts/console-session.sh build/tarvo/x64
fi
cd build/tarvo/x64
exec ./tarvo_bin_x64 "$@"
