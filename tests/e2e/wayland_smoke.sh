#!/usr/bin/env bash
# End-to-end test of the editor on Wayland: under a headless weston, start mirelo with a file
# on Qt's wayland platform and no X display, and check from the protocol it speaks that its
# window shows the file under the desktop entry's app id; then start it again with a second
# file (with an X display named this time, which must not matter) and check that the second
# start hands the file to the running editor and ends. Exits 77 (skipped) only when the
# compositor cannot start.
# Usage: wayland_smoke.sh PATH/TO/mirelo
set -euo pipefail
editor=$1
work=$(mktemp -d)
weston_pid=
pid=
cleanup() {
    for p in $pid $weston_pid; do
        if kill -0 "$p" 2>/dev/null; then
            kill "$p"
            wait "$p" 2>/dev/null || true
        fi
    done
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "wayland test: $*"; exit 1; }
# Waits up to $1 seconds for the command after it to succeed.
wait_for() {
    local seconds=$1
    shift
    local i
    for ((i = 0; i < seconds * 10; i++)); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

mkdir -m 700 "$work/run"
export XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state \
    XDG_DATA_HOME=$work/data
socket=mirelo-test-$$
if ! command -v weston >/dev/null; then
    echo "skipped: weston is not installed (scripts/deps installs it)"
    exit 77
fi
weston --backend=headless-backend.so --socket="$socket" --idle-time=0 --width=1280 \
    --height=800 >"$work/weston.log" 2>&1 &
weston_pid=$!
if ! wait_for 20 test -S "$work/run/$socket"; then
    echo "skipped: the headless compositor did not start: $(tail -n 5 "$work/weston.log")"
    exit 77
fi

sox -n -r 22050 -c 1 -b 16 "$work/tone.wav" synth 2 sine 440 vol 0.8
sox -n -r 8000 -c 2 -b 8 "$work/second.wav" synth 1 sine 220
on_wayland=(env -u DISPLAY QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY="$socket")

# The client's side of the protocol, as the compositor receives it.
"${on_wayland[@]}" WAYLAND_DEBUG=client "$editor" "$work/tone.wav" >"$work/editor.log" 2>&1 &
pid=$!
titled() { grep -aqF "set_title(\"$1\")" "$work/editor.log"; }
wait_for 60 titled "Mirelo - tone.wav" ||
    fail "no window titled with the file: $(grep -av '^\[' "$work/editor.log" | tail -n 20)"
grep -aqF 'set_app_id("io.github.mirelo.Mirelo")' "$work/editor.log" ||
    fail "the window's app id is not the desktop entry's: $(grep -a set_app_id "$work/editor.log")"

status=0
"${on_wayland[@]}" DISPLAY=:97 timeout 60 "$editor" "$work/second.wav" >"$work/second.log" 2>&1 ||
    status=$?
[ "$status" = 0 ] || fail "the second start ended with $status: $(cat "$work/second.log")"
wait_for 60 titled "Mirelo - second.wav" || fail "the running editor did not open the second file"
kill -0 "$pid" 2>/dev/null || fail "the editor is gone"
echo "ok: the editor ran on Wayland and took over the second start's file"
