#!/usr/bin/env bash
# Starts the built program as a screen reader user has it: on an X display (run this under
# on_own_display.sh), with a session bus, the AT-SPI bus beside it and Qt's accessibility
# on, then reads every tool window through the bus with accessibility_bus.py, as a screen
# reader reads it. The program runs from a scratch copy, so no settings file lands in the
# build, and it and both buses are stopped however the reading ends.
# Another reader of the bus (bus_pace.py) may be named after the program; it is started the
# same way.
# Usage: accessibility_bus.sh program [reader.py]
set -u
program=$1
reader=${2:-accessibility_bus.py}
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
# Each service is started as the leader of a process group of its own, so that stopping
# the group also stops what it started (the accessibility bus's own daemon, the registry).
groups=()
cleanup() {
    local i
    [ -n "${reading:-}" ] && kill -TERM "$reading" 2>/dev/null
    for ((i = ${#groups[@]} - 1; i >= 0; i--)); do
        kill -TERM -- "-${groups[i]}" 2>/dev/null
    done
    sleep 0.2
    for ((i = ${#groups[@]} - 1; i >= 0; i--)); do
        kill -KILL -- "-${groups[i]}" 2>/dev/null
    done
    wait 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

# waits_for seconds what command...: runs the command every tenth of a second until it
# succeeds; says what never came and fails when the seconds run out.
waits_for() {
    local tenths=$(($1 * 10)) what=$2
    shift 2
    for ((; tenths > 0; tenths--)); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    echo "$what did not come within the time allowed" >&2
    return 1
}
shows_log() {
    echo "--- $1:" >&2
    cat "$2" >&2
}

export XDG_RUNTIME_DIR="$scratch" HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config"
mkdir -p "$HOME"
setsid dbus-daemon --session --nofork --nopidfile --address="unix:path=$scratch/session-bus" \
    >"$scratch/session-bus.log" 2>&1 &
groups+=($!)
export DBUS_SESSION_BUS_ADDRESS="unix:path=$scratch/session-bus"
waits_for 10 "the session bus" dbus-send --session --print-reply --dest=org.freedesktop.DBus \
    /org/freedesktop/DBus org.freedesktop.DBus.GetId || {
    shows_log "session bus" "$scratch/session-bus.log"
    exit 1
}

setsid /usr/libexec/at-spi-bus-launcher --launch-immediately --a11y=1 \
    >"$scratch/a11y-bus.log" 2>&1 &
groups+=($!)
waits_for 10 "the AT-SPI bus" dbus-send --session --print-reply --dest=org.a11y.Bus \
    /org/a11y/bus org.a11y.Bus.GetAddress || {
    shows_log "AT-SPI bus launcher" "$scratch/a11y-bus.log"
    exit 1
}

# The reader listens before the program starts. The program asks the registry once, as it
# starts, which events are listened to, and only then subscribes to news of listeners: one
# that registers between the two is never heard of, and the program tells it nothing.
# Debian's own interpreter, which has the AT-SPI client, whatever python3 the PATH finds.
export TQ_READER_LISTENING="$scratch/listening"
PYTHONDONTWRITEBYTECODE=1 timeout -k 5 420 /usr/bin/python3 "$here/$reader" \
    "$(basename "$program")" &
reading=$!
listens() { [ -e "$TQ_READER_LISTENING" ] || ! kill -0 "$reading"; }
waits_for 60 "the reader's listeners" listens || exit 1

mkdir "$scratch/program"
cp "$program" "$(dirname "$program")/TQ73RN_products.ini" "$scratch/program/"
(
    cd "$scratch/program" || exit 1
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 QT_QPA_PLATFORM=xcb \
        exec setsid "./$(basename "$program")"
) >"$scratch/program.log" 2>&1 &
groups+=($!)

wait "$reading"
verdict=$?
reading=
if [ "$verdict" -ne 0 ]; then
    [ "$verdict" -eq 124 ] && echo "the reading did not end within 420 seconds" >&2
    shows_log "the program's output" "$scratch/program.log"
fi
exit "$verdict"
