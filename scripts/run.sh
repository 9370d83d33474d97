#!/usr/bin/env bash
# Builds the front desk and starts it on the demo account set (program folder build/program).
# Only the program and its folder are built here; scripts/test.sh builds the tests.
set -euo pipefail
cd "$(dirname "$0")/.."

# The till is a window: without a screen to put it on, say so instead of letting Qt abort.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "scripts/run.sh: no display (DISPLAY is not set); run it on the desktop, over ssh -X," \
        "or under a virtual one: xvfb-run -a scripts/run.sh" >&2
    exit 1
fi

scripts/install-deps.sh

build=${FRONTDESK_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target frontdesk program_layout

exec "$build/program/frontdesk"
