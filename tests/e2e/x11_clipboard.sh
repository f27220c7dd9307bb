#!/usr/bin/env bash
# The clipboard under a real X server, between two editors and with a program that is not
# Mirelo (xclip): editor A copies a selection of a ramp (every frame a different sample), and
# xclip reads it under audio/wav and audio/x-wav as a WAV file of consecutive samples; editor B
# pastes it and saves, and the file holds B's sound with A's part put in one place; xclip then
# offers a sound of its own, which B pastes likewise; and a payload that is no WAV file gets a
# message box while B runs on with its sound unchanged. Every step waits for what it causes
# (the clipboard's types, the caption's modified mark, a window).
# Run inside an X server (xvfb-run starts one; see CMakeLists.txt).
# Usage: x11_clipboard.sh PATH/TO/mirelo
set -euo pipefail
editor=$1
work=$(mktemp -d)
pids=()
editors=()
cleanup() {
    for p in "${pids[@]}"; do
        if kill -0 "$p" 2>/dev/null; then
            kill "$p"
            wait "$p" 2>/dev/null || true
        fi
    done
    rm -rf "$work"
}
trap cleanup EXIT
export QT_QPA_PLATFORM=xcb
command -v xclip >/dev/null || { echo "xclip is not installed (scripts/deps installs it)"; exit 77; }

fail() {
    echo "$*"
    for log in "$work"/*.log; do
        echo "--- $log"
        cat "$log"
    done
    exit 1
}

# Runs the command until it succeeds, for at most 20 seconds.
wait_for() {
    for _ in $(seq 200); do
        if "$@" >/dev/null 2>&1; then
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# A 16-bit mono 8000 Hz WAV file of N frames whose samples are BASE, BASE+1, ...
ramp() {
    perl -e 'my ($n, $base) = @ARGV;
        my $d = pack("v*", map { $base + $_ } 0 .. $n - 1);
        print "RIFF", pack("V", 36 + length $d), "WAVEfmt ", pack("VvvVVvv", 16, 1, 1, 8000, 16000, 2, 16),
            "data", pack("V", length $d), $d' "$1" "$2"
}

# The data chunk of a WAV file, raw.
data_of() {
    perl -e 'local $/; open(my $f, "<:raw", $ARGV[0]) or die; my $b = <$f>;
        my $p = 12;
        while ($p + 8 <= length $b) {
            my ($id, $size) = unpack("a4V", substr($b, $p, 8));
            if ($id eq "data") { print substr($b, $p + 8, $size); exit 0 }
            $p += 8 + $size + ($size & 1);
        }
        exit 1' "$1"
}

# Starts an editor on a file with runtime and state folders of its own (two editors on one
# display would otherwise hand their files to the first); sets window to its window, moved to
# X (there is no window manager to keep the two apart).
start_editor() {
    local name=$1 file=$2 x=$3
    mkdir -p "$work/$name/run" && chmod 700 "$work/$name/run"
    XDG_RUNTIME_DIR=$work/$name/run XDG_CONFIG_HOME=$work/$name/config \
        XDG_STATE_HOME=$work/$name/state XDG_DATA_HOME=$work/$name/data \
        "$editor" "$file" >"$work/$name.log" 2>&1 &
    pids+=($!)
    local base
    base=$(basename "$file" | sed 's/\./\\./g')
    editors+=($!)
    window=$(timeout 20 xdotool search --sync --onlyvisible --name "^Mirelo - $base\$" | head -n 1)
    [ -n "$window" ] || fail "editor $name: no window"
    xdotool windowmove "$window" "$x" 0
    wait_for at_x "$window" "$x" || fail "editor $name: the window did not move"
}

at_x() {
    eval "$(xdotool getwindowgeometry --shell "$1")"
    [ "$X" -ge "$2" ] && [ "$X" -lt $(($2 + 50)) ]
}

caption_is() {
    [ "$(xdotool getwindowname "$1")" = "$2" ]
}

targets_hold() {
    local t
    t=$(xclip -selection clipboard -o -t TARGETS)
    grep -qx 'audio/wav' <<<"$t" && grep -qx 'audio/x-wav' <<<"$t"
}

# A drag across part of the overview (the upper third of the view, right of the record panel).
select_part() {
    eval "$(xdotool getwindowgeometry --shell "$1")"
    local y=$((Y + 130))
    xdotool mousemove $((X + 300)) $y click 1
    xdotool mousemove $((X + 300)) $y mousedown 1
    for dx in 40 80 120 160 200; do
        xdotool mousemove $((X + 300 + dx)) $y
    done
    xdotool mouseup 1
}

# A click in the overview without a drag: the window takes the keyboard, nothing is selected.
click_into() {
    eval "$(xdotool getwindowgeometry --shell "$1")"
    xdotool mousemove $((X + 300)) $((Y + 130)) click 1
}

# Whether RESULT's sound is ORIGINAL's with CLIP's sound put in at one frame, in place of none
# or some of ORIGINAL's frames.
holds_paste() {
    perl -e 'my ($o, $c, $r) = map { local $/; open(my $f, "<:raw", $_) or die; scalar <$f> } @ARGV;
        my $at = index($r, $c);
        exit 1 if $at < 0 || $at % 2;
        my $tail = length($r) - $at - length($c);
        exit 1 if $tail > length($o) - $at;
        exit !(substr($r, 0, $at) eq substr($o, 0, $at) && substr($r, $at + length $c) eq substr($o, length($o) - $tail))' \
        "$@"
}

ramp 4000 0 >"$work/a.wav"
ramp 1000 20000 >"$work/b.wav"
ramp 300 -20000 >"$work/other.wav"
data_of "$work/b.wav" >"$work/b0.raw"

start_editor A "$work/a.wav" 0
windowA=$window
start_editor B "$work/b.wav" 1300
windowB=$window

# A copies; a program that is not Mirelo reads the WAV file under both types.
select_part "$windowA"
xdotool key ctrl+c
wait_for targets_hold || fail "the clipboard offers no audio/wav and audio/x-wav"
xclip -selection clipboard -o -t audio/wav >"$work/copied.wav"
xclip -selection clipboard -o -t audio/x-wav >"$work/copied-x.wav"
cmp "$work/copied.wav" "$work/copied-x.wav" || fail "the two types hold different bytes"
[ "$(soxi -r "$work/copied.wav")" = 8000 ] && [ "$(soxi -c "$work/copied.wav")" = 1 ] &&
    [ "$(soxi -b "$work/copied.wav")" = 16 ] || fail "sox reads another format"
data_of "$work/copied.wav" >"$work/copied.raw"
perl -e 'local $/; open(my $f, "<:raw", $ARGV[0]) or die; my @s = unpack("v*", <$f>);
    die "nothing copied\n" unless @s > 1;
    for my $i (1 .. $#s) { die "not consecutive at $i\n" if $s[$i] != $s[0] + $i }
    print "copied frames $s[0] to $s[-1]\n"' "$work/copied.raw" || fail "the copy is not one run of A's frames"
caption_is "$windowA" "Mirelo - a.wav" || fail "a copy marked A modified"

# B pastes A's part and saves.
click_into "$windowB"
xdotool key ctrl+v
wait_for caption_is "$windowB" "Mirelo - b.wav *" || fail "B's paste did not change its sound"
xdotool key ctrl+s
wait_for caption_is "$windowB" "Mirelo - b.wav" || fail "B did not save"
data_of "$work/b.wav" >"$work/b1.raw"
holds_paste "$work/b0.raw" "$work/copied.raw" "$work/b1.raw" || fail "B's file does not hold A's part"
echo "B holds A's part: $(stat -c %s "$work/b0.raw") + $(stat -c %s "$work/copied.raw") bytes -> $(stat -c %s "$work/b1.raw")"

# xclip offers a sound; B pastes it and saves.
xclip -quiet -selection clipboard -t audio/wav -i "$work/other.wav" >"$work/xclip.log" 2>&1 &
pids+=($!)
wait_for eval '[ "$(xclip -selection clipboard -o -t TARGETS)" != "" ] && xclip -selection clipboard -o -t TARGETS | grep -qx audio/wav && ! xclip -selection clipboard -o -t TARGETS | grep -qx audio/x-wav' ||
    fail "xclip does not offer its sound"
click_into "$windowB"
xdotool key ctrl+v
wait_for caption_is "$windowB" "Mirelo - b.wav *" || fail "B's paste of xclip's sound did not change it"
xdotool key ctrl+s
wait_for caption_is "$windowB" "Mirelo - b.wav" || fail "B did not save"
data_of "$work/b.wav" >"$work/b2.raw"
data_of "$work/other.wav" >"$work/other.raw"
holds_paste "$work/b1.raw" "$work/other.raw" "$work/b2.raw" || fail "B's file does not hold xclip's sound"

# A payload that is no WAV file: a message box, and B runs on unchanged.
printf 'no sound here' | xclip -quiet -selection clipboard -t audio/wav -i >"$work/xclip2.log" 2>&1 &
pids+=($!)
wait_for eval '[ "$(xclip -selection clipboard -o -t audio/wav)" = "no sound here" ]' ||
    fail "xclip does not offer the text"
click_into "$windowB"
xdotool key ctrl+v
timeout 20 xdotool search --sync --onlyvisible --name '^Mirelo$' >/dev/null || fail "no message box"
for p in "${editors[@]}"; do
    kill -0 "$p" || fail "an editor is gone"
done
caption_is "$windowB" "Mirelo - b.wav" || fail "the refused paste changed B's sound"
echo "ok"
