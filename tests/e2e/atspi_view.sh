#!/usr/bin/env bash
# The waveform view as a screen reader meets it: the editor under a real X server on a private
# session bus with its own accessibility bus (at-spi2-core), read through AT-SPI by a client
# in another process. Exits 77 (skipped) when the buses or the client library are not there.
# Run inside an X server (xvfb-run starts one; see CMakeLists.txt).
# Usage: atspi_view.sh PATH/TO/mirelo
set -euo pipefail
editor=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
pid=
launcher=
bus=
cleanup() {
    for p in $pid $launcher $bus; do
        if kill -0 "$p" 2>/dev/null; then
            kill "$p"
            wait "$p" 2>/dev/null || true
        fi
    done
    rm -rf "$work"
}
trap cleanup EXIT
skip() {
    echo "skipped: $*"
    exit 77
}

[ -x /usr/libexec/at-spi-bus-launcher ] || skip "at-spi2-core is not installed"
command -v dbus-daemon >/dev/null || skip "dbus-daemon is not installed"
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || skip "python3-pyatspi is not installed"

# A session bus of this test's own, and the accessibility bus its launcher starts on it.
export XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state \
    XDG_DATA_HOME=$work/data HOME=$work/home
mkdir -m 700 "$XDG_RUNTIME_DIR" "$HOME"
dbus-daemon --session --fork --print-address=3 --print-pid=4 3>"$work/address" 4>"$work/bus.pid" ||
    skip "no private session bus"
bus=$(cat "$work/bus.pid")
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/address")
export DBUS_SESSION_BUS_ADDRESS
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/launcher.log" 2>&1 &
launcher=$!
a11y() {
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
        >/dev/null 2>&1
}
for _ in $(seq 100); do a11y && break; sleep 0.1; done
a11y || skip "the accessibility bus did not start: $(cat "$work/launcher.log")"

# Two seconds of 16-bit mono at 8000 Hz. Qt offers its accessibility on the bus even when no
# screen reader has asked for it yet.
sox -n -r 8000 -c 1 -b 16 "$work/tone.wav" synth 2 sine 440 vol 0.5
QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$editor" "$work/tone.wav" \
    >"$work/editor.log" 2>&1 &
pid=$!
window=$(timeout 20 xdotool search --sync --name '^Mirelo - tone\.wav$' | head -n 1)
[ -n "$window" ] || { echo "no window with the caption"; cat "$work/editor.log"; exit 1; }

if ! /usr/bin/python3 "$here/atspi_view.py"; then
    cat "$work/editor.log"
    exit 1
fi
kill -0 "$pid" || { echo "the editor is gone"; cat "$work/editor.log"; exit 1; }
echo "ok"
