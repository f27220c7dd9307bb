#!/usr/bin/env bash
# Packaging check: installs the build into a temporary prefix through DESTDIR, validates the
# desktop entry and the software centres' metadata, and checks that every installed file is
# where the entry, the icon theme, man and the desktop expect it (mirelo-cli's helpers in
# libexec/mirelo, off the PATH), and that nothing lands outside the prefix.
# Usage: packaging_check.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=/opt/mirelo-check
DESTDIR=$work/root cmake --install "$build" --prefix "$prefix" >"$work/install.log"
root=$work/root$prefix
fail() { echo "packaging check: $*"; exit 1; }

outside=$(find "$work/root" \( -type f -o -type l \) ! -path "$root/*")
[ -z "$outside" ] || fail "installed outside the prefix: $outside"

for program in mirelo mirelo-cli; do
    [ -x "$root/bin/$program" ] || fail "bin/$program is missing"
done
for helper in mirelo-cli-print mirelo-cli-device; do
    [ -x "$root/libexec/mirelo/$helper" ] || fail "libexec/mirelo/$helper is missing"
    [ ! -e "$root/bin/$helper" ] || fail "$helper is on the PATH"
done

app_id=io.github.mirelo.Mirelo
entry=$root/share/applications/$app_id.desktop
[ -f "$entry" ] || fail "the desktop entry is missing"
desktop-file-validate "$entry" || fail "desktop-file-validate refused the entry"
value() { sed -n "/^\[Desktop Entry\]/,/^\[/s/^$1=//p" "$entry" | head -n 1; }
[ "$(value Name)" = "Mirelo" ] || fail "Name is '$(value Name)'"
[ "$(value MimeType)" = "audio/x-wav;audio/vnd.wave;audio/wav;" ] || fail "MimeType is '$(value MimeType)'"
[ "$(value Categories)" = "AudioVideo;Audio;AudioVideoEditing;" ] || fail "Categories is '$(value Categories)'"
[ -n "$(value 'Comment\[ja\]')" ] || fail "no Japanese comment"
exec_line=$(value Exec)
[ "$exec_line" = "mirelo %F" ] || fail "Exec is '$exec_line'"
# The desktop finds the program of Exec on PATH: the installed bin folder.
[ -x "$root/bin/${exec_line%% *}" ] || fail "Exec names a program that is not installed"
grep -q '^Exec=mirelo /p %f$' "$entry" || fail "no print action"

# The software centres' metadata: valid with nothing to remark, naming the entry, the WAV
# types and this version as its latest release.
metainfo=$root/share/metainfo/$app_id.metainfo.xml
[ -f "$metainfo" ] || fail "the AppStream metadata is missing"
appstreamcli validate --no-net --strict "$metainfo" >"$work/validate.log" 2>&1 ||
    fail "appstreamcli refused the metadata: $(cat "$work/validate.log")"
grep -q "<id>$app_id</id>" "$metainfo" || fail "the metadata's id is not $app_id"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
    fail "the metadata does not name the desktop entry"
for type in audio/wav audio/x-wav; do
    grep -q "<mediatype>$type</mediatype>" "$metainfo" || fail "the metadata lacks $type"
done
grep -q '<summary xml:lang="ja">' "$metainfo" || fail "no Japanese summary"
grep -q '<content_rating type="oars-1.1"' "$metainfo" || fail "no content rating"

icon=$(value Icon)
for size in 16 22 24 32 48 64 128 256; do
    png=$root/share/icons/hicolor/${size}x${size}/apps/$icon.png
    [ -f "$png" ] || fail "no $size x $size icon"
    # Width and height are the big-endian words at bytes 16 and 20 of a PNG.
    dims=$(od -An -tu1 -j16 -N8 "$png" | awk '{print $3*256+$4 "x" $7*256+$8}')
    [ "$dims" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $dims"
done
grep -q '<svg' "$root/share/icons/hicolor/scalable/apps/$icon.svg" || fail "no scalable icon"

for page in mirelo mirelo-cli; do
    man=$root/share/man/man1/$page.1
    [ -f "$man" ] || fail "no manual page $page(1)"
    warnings=$(groff -man -ww -z -Tutf8 "$man" 2>&1)
    [ -z "$warnings" ] || fail "$page(1): $warnings"
done

guide=$root/share/doc/mirelo/guide-ja.html
[ -f "$guide" ] || fail "the user guide is missing"
grep -q 'charset="utf-8"' "$guide" || fail "the guide does not say its encoding"
grep -q 'Mirelo の使い方' "$guide" || fail "the guide is not the Japanese one"

version=$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/bin/mirelo" --version)
[ "$version" = "Mirelo Version 1.2" ] || fail "the installed editor says '$version'"
release=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$metainfo" | head -n 1)
[ "Mirelo Version $release" = "$version" ] || fail "the latest release is $release, not $version"
cli_version=$(ASAN_OPTIONS=detect_leaks=0 "$root/bin/mirelo-cli" --version)
[ "$cli_version" = "$version" ] || fail "the installed mirelo-cli says '$cli_version'"
# Started from the install, the editor finds its installed entry and writes none of its own.
home=$work/home
mkdir -p "$home/run" && chmod 700 "$home/run"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 \
    XDG_DATA_DIRS="$root/share" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
    XDG_STATE_HOME="$home/state" XDG_RUNTIME_DIR="$home/run" \
    timeout 3 "$root/bin/mirelo" >"$work/editor.log" 2>&1 || status=$?
[ "$status" = 124 ] || fail "the installed editor ended with $status: $(cat "$work/editor.log")"
[ ! -e "$home/data/applications" ] || fail "the editor wrote an entry beside the installed one"

# The installed mirelo-cli finds its print program in libexec.
sox -n -b 16 -c 1 -r 8000 "$work/tone.wav" synth 0.5 sine 440
env -u DISPLAY -u WAYLAND_DISPLAY ASAN_OPTIONS=detect_leaks=0 XDG_STATE_HOME="$home/state" \
    XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/run" \
    "$root/bin/mirelo-cli" print "$work/tone.wav" -o "$work/tone.pdf" >"$work/print.log" 2>&1 ||
    fail "the installed mirelo-cli cannot print: $(cat "$work/print.log")"
grep -q '^pages: [1-9]' "$work/print.log" || fail "the installed print says: $(cat "$work/print.log")"
# And its device program: listing the devices needs no sound server.
ASAN_OPTIONS=detect_leaks=0 "$root/bin/mirelo-cli" devices >"$work/devices.log" 2>&1 ||
    fail "the installed mirelo-cli cannot list devices: $(cat "$work/devices.log")"

echo "packaging check passed: $(find "$root" -type f | wc -l) files under $prefix"
