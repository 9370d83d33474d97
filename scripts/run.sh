#!/usr/bin/env bash
# Builds the front desk and starts it on the demo account set (program folder build/program).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

build=${FRONTDESK_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)"

exec "$build/program/frontdesk"
