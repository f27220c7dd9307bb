#!/usr/bin/env bash
# End-to-end smoke test of the editor under a real X server: start mirelo with a file, find
# its window by its caption, drag across the overview with the pointer, press Delete (the
# caption then marks the document modified), take a
# screenshot, and check the caption, that the program still runs, that the picture shows
# the waveform, and that saving then writes the shortened sound; then start it with two files
# and check that the second one is shown. Run inside an X server (xvfb-run starts one; see CMakeLists.txt).
# Usage: x11_smoke.sh PATH/TO/mirelo
set -euo pipefail
editor=$1
work=$(mktemp -d)
pid=
cleanup() {
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
        kill "$pid"
        wait "$pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
export XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state XDG_DATA_HOME=$work/data QT_QPA_PLATFORM=xcb

# Two seconds of a 440 Hz tone, 16-bit mono 22050 Hz.
sox -n -r 22050 -c 1 -b 16 "$work/tone.wav" synth 2 sine 440 vol 0.8

"$editor" "$work/tone.wav" >"$work/editor.log" 2>&1 &
pid=$!

window=$(timeout 20 xdotool search --sync --name '^Mirelo - tone\.wav$' | head -n 1)
[ -n "$window" ] || { echo "no window with the caption"; exit 1; }
sleep 1
eval "$(xdotool getwindowgeometry --shell "$window")"
echo "window $WINDOW at $X,$Y size ${WIDTH}x$HEIGHT"

# The overview lies in the upper third of the view, right of the record panel.
y=$((Y + 130))
xdotool mousemove $((X + 300)) $y click 1
xdotool mousemove $((X + 300)) $y mousedown 1
for dx in 40 80 120 160 200; do
    xdotool mousemove $((X + 300 + dx)) $y
done
xdotool mouseup 1
xdotool key Delete
sleep 1

name=$(xdotool getwindowname "$window")
[ "$name" = "Mirelo - tone.wav *" ] || { echo "caption is '$name'"; exit 1; }
kill -0 "$pid" || { echo "the editor is gone"; cat "$work/editor.log"; exit 1; }

import -window root "$work/shot.png"
# Dark pixels in the detail pane (the lower part of the view): the polyline of the tone.
dark=$(/usr/bin/convert "$work/shot.png" -crop "$((WIDTH - 200))x$((HEIGHT / 3))+$((X + 150))+$((Y + HEIGHT / 2))" \
    +repage -colorspace Gray -threshold 50% -negate -format '%[fx:round(mean*w*h)]' info:)
echo "dark pixels in the detail pane: $dark"
[ "$dark" -gt 300 ] || { echo "the screenshot shows no waveform"; exit 1; }
# Saving writes the shortened sound over the file.
before=$(stat -c %s "$work/tone.wav")
xdotool key ctrl+s
sleep 1
after=$(stat -c %s "$work/tone.wav")
echo "file size before $before, after delete and save $after"
[ "$after" -lt "$before" ] || { echo "the delete did not shorten the sound"; exit 1; }
kill "$pid"
wait "$pid" 2>/dev/null || true

# Two files on the command line open in turn; the second one stays.
sox -n -r 8000 -c 2 -b 8 "$work/second.wav" synth 1 sine 220
"$editor" "$work/tone.wav" "$work/second.wav" >"$work/editor2.log" 2>&1 &
pid=$!
window=$(timeout 20 xdotool search --sync --name '^Mirelo - second\.wav$' | head -n 1)
[ -n "$window" ] || { echo "two paths: no window with the second file's caption"; cat "$work/editor2.log"; exit 1; }
echo "ok"
