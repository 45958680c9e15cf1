#!/usr/bin/env bash
# Runs a test program under the X11 window system, on a virtual display of its own with a
# window manager on it, where the focus and the active window go as they go on a desktop
# (the other tests run on Qt's offscreen platform, which has no window manager).
# Usage: on_own_display.sh program [arguments...]
set -u
scratch=$(mktemp -d)
cleanup() {
    [ -n "${wm:-}" ] && kill "$wm" 2>/dev/null
    [ -n "${server:-}" ] && kill "$server" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT

# The server picks a display number no other server holds and writes it down.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$scratch/display" \
    >"$scratch/server.log" 2>&1 &
server=$!
for _ in $(seq 100); do
    [ -s "$scratch/display" ] && break
    sleep 0.1
done
if [ ! -s "$scratch/display" ]; then
    echo "the virtual display did not start:" >&2
    cat "$scratch/server.log" >&2
    exit 1
fi
export DISPLAY=":$(head -n 1 "$scratch/display")"

openbox --sm-disable --startup "touch $scratch/wm-ready" >"$scratch/wm.log" 2>&1 &
wm=$!
for _ in $(seq 100); do
    [ -e "$scratch/wm-ready" ] && break
    sleep 0.1
done
if [ ! -e "$scratch/wm-ready" ]; then
    echo "the window manager did not start:" >&2
    cat "$scratch/wm.log" >&2
    exit 1
fi

export TQ_TEST_PLATFORM=xcb QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$scratch"
"$@"
