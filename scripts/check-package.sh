#!/usr/bin/env bash
# Builds the Debian package from a configured build folder, installs it with apt-get, and starts
# the installed `frontdesk` for a fresh user under a virtual X server: the account-set screen,
# the demo set, sign-on as 888, the sale screen, and "==" to leave. Then checks what the first
# start left in the user's data folder. Needs root (apt-get); scripts/test.sh runs it.
# Usage: scripts/check-package.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:?build folder}
say() { echo "check-package: $*"; }
fail() { echo "check-package: FAILED: $*" >&2; exit 1; }

cmake --build "$build" --target package >/dev/null
deb=$(ls -t "$build"/frontdesk_*.deb | head -n 1)
say "built $deb"

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --reinstall "$(realpath "$deb")" >/dev/null
command -v frontdesk >/dev/null || fail "frontdesk is not on the PATH after installing"
built=$(dpkg-deb -f "$deb" Version)
installed=$(dpkg-query -W -f='${Version}' frontdesk)
[ "$installed" = "$built" ] || fail "apt-get left version $installed installed, not $built"
entry=/usr/share/applications/frontdesk.desktop
[ -f "$entry" ] || fail "no desktop entry"
grep -qx 'Name=前台收银' "$entry" || fail "the desktop entry's name is not 前台收银"
say "installed $(command -v frontdesk), version $installed"

work=$(mktemp -d /tmp/frontdesk-package.XXXXXX)
xvfb_pid=""
app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# A display of our own: Xvfb tells which number it took.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
display=":$(cat "$work/display")"
[ "$display" != ":" ] || fail "Xvfb did not start"

# A user who has never run the till: an empty home and nothing else of ours in the environment.
home="$work/home"
mkdir -p "$home"
run_env=(env -i HOME="$home" PATH=/usr/bin:/bin DISPLAY="$display" QT_QPA_PLATFORM=xcb
         LANG=C.UTF-8 XDG_RUNTIME_DIR="$work")
x() { env DISPLAY="$display" xdotool "$@"; }
window() { timeout 30 env DISPLAY="$display" xdotool search --sync --onlyvisible --name "$1" | head -n 1; }

"${run_env[@]}" frontdesk >"$work/frontdesk.out" 2>&1 &
app_pid=$!

selection=$(window '^选择账套') || fail "the account-set screen did not show"
eval "$(x getwindowgeometry --shell "$selection")"
# The first row of the list is the demo set; a double-click opens it.
x mousemove $((X + 100)) $((Y + 122)) click --repeat 2 1
login=$(window '^用户登陆') || fail "sign-on did not show after opening the demo set"
x windowactivate --sync "$login" 2>/dev/null || true
x type --delay 20 888
x key Return
sleep 0.3
x key Return
sale=$(window '^前台收银') || fail "the sale screen did not show after signing on as 888"
# The sale screen lies under the sign-on window; keys go to it once sign-on has closed.
for _ in $(seq 100); do
    [ -z "$(env DISPLAY="$display" xdotool search --onlyvisible --name '^用户登陆')" ] && break
    sleep 0.1
done
say "the sale screen is up"
x windowactivate --sync "$sale" 2>/dev/null || true
x type --delay 20 '=='
x key Return
for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app_pid" 2>/dev/null && fail "the till did not end on =="
app_pid=""

data="$home/.local/share/frontdesk"
for f in myztdb.mdb sourcedata/SMDT.db ZT001/SMDT.db image/login_0.jpg station.ini log/frontdesk.log; do
    [ -f "$data/$f" ] || fail "the first start left no $data/$f"
done
log="$data/log/frontdesk.log"
for entry in "program   start" "operator  sign-on 888" "operator  sign-off 888" "program   end"; do
    grep -q "$entry" "$log" || { cat "$log" >&2; fail "the log has no '$entry'"; }
done
say "the installed till started for a fresh user and made $data"
