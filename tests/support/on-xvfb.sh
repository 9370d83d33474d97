#!/usr/bin/env bash
# Runs a test program on an X server of its own (Xvfb) with a screen of the given size, on
# Qt's xcb platform: what the cashier would see on a real display, which the offscreen
# platform does not show. The server picks a free display itself, so several of these run side
# by side, and no window of another program can take the focus from the test's windows.
#
#   on-xvfb.sh WIDTHxHEIGHT PROGRAM [ARGUMENTS...]
set -euo pipefail

size=$1
shift

if ! command -v Xvfb >/dev/null; then
    echo "on-xvfb.sh: Xvfb is not installed (Debian package xvfb)" >&2
    exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/frontdesk-xvfb.XXXXXX")
server=
stop() {
    if [ -n "$server" ]; then
        kill "$server" 2>/dev/null || true
        wait "$server" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap stop EXIT

# -displayfd: the server writes its display number once it accepts clients.
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$work/display" \
    2>"$work/xvfb.log" &
server=$!
for _ in $(seq 1 200); do
    if [ -s "$work/display" ] || ! kill -0 "$server" 2>/dev/null; then
        break
    fi
    sleep 0.05
done
number=$(tr -dc '0-9' <"$work/display")
if [ -z "$number" ]; then
    echo "on-xvfb.sh: Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    exit 1
fi

status=0
DISPLAY=":$number" QT_QPA_PLATFORM=xcb "$@" || status=$?
exit "$status"
