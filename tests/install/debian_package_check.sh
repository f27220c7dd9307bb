#!/usr/bin/env bash
# Debian package check: builds the package with CPack from the build, checks its control
# fields (libraries from the programs, the run-time pieces as Recommends) and its files, runs
# lintian on it (no errors), and runs the programs extracted from it.
# Usage: debian_package_check.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "debian package check: $*"; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 ||
    fail "cpack failed: $(cat "$work/cpack.log")"
deb=$(find "$work/out" -maxdepth 1 -name 'mirelo_*.deb')
[ -n "$deb" ] || fail "no package was written: $(cat "$work/cpack.log")"
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = mirelo ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = 1.2 ] || fail "Version is '$(field Version)'"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] ||
    fail "Architecture is '$(field Architecture)'"
# Computed from the programs: the toolkit, the sound library and the C library among them.
# The package names of a relation field, one a line, without versions.
names() { field "$1" | tr ',' '\n' | sed 's/^ *//; s/ .*//'; }
for library in libc6 libstdc++6 libqt6widgets6 libqt6printsupport6 libportaudio2 libasound2; do
    names Depends | grep -qxF "$library" || fail "Depends lacks $library: $(field Depends)"
done
for piece in libasound2-plugins fonts-ipafont-gothic qt6-translations-l10n qt6-wayland; do
    names Recommends | grep -qxF "$piece" || fail "Recommends lacks $piece: $(field Recommends)"
done

dpkg-deb -c "$deb" | awk '{print $6}' >"$work/contents"
for path in usr/bin/mirelo usr/bin/mirelo-cli usr/libexec/mirelo/mirelo-cli-print \
    usr/libexec/mirelo/mirelo-cli-device usr/share/applications/io.github.mirelo.Mirelo.desktop \
    usr/share/metainfo/io.github.mirelo.Mirelo.metainfo.xml usr/share/man/man1/mirelo.1.gz \
    usr/share/man/man1/mirelo-cli.1.gz usr/share/doc/mirelo/copyright \
    usr/share/doc/mirelo/changelog.gz usr/share/doc/mirelo/guide-ja.html \
    usr/share/icons/hicolor/scalable/apps/mirelo.svg; do
    grep -qx "./$path" "$work/contents" || fail "the package lacks /$path"
done
! grep -v '^\./usr/' "$work/contents" | grep -qv '^\./$' || fail "files outside /usr"

# lintian's errors fail the check; its warnings are shown.
lintian --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 || true
! grep -q '^E: ' "$work/lintian.log" || fail "lintian: $(cat "$work/lintian.log")"
grep '^[WI]: ' "$work/lintian.log" | sed 's/^/lintian: /' || true

# The programs run from where the package puts them, here under the extracted tree.
root=$work/root
dpkg-deb -x "$deb" "$root"
appstreamcli validate --no-net --strict "$root/usr/share/metainfo/io.github.mirelo.Mirelo.metainfo.xml" \
    >"$work/validate.log" 2>&1 || fail "appstreamcli: $(cat "$work/validate.log")"
export ASAN_OPTIONS=detect_leaks=0 XDG_STATE_HOME=$work/state
version=$("$root/usr/bin/mirelo-cli" --version) || fail "mirelo-cli --version failed"
[ "$version" = "Mirelo Version 1.2" ] || fail "the packaged mirelo-cli says '$version'"
sox -n -b 8 -c 2 -r 8000 "$work/tone.wav" synth 0.5 sine 440
info=$("$root/usr/bin/mirelo-cli" info "$work/tone.wav") || fail "mirelo-cli info failed"
expected=$'channels: 2\nbits: 8\nrate: 8000\nframes: 4000\nbytes: 8000\nmilliseconds: 500'
[ "$info" = "$expected" ] || fail "mirelo-cli info says: $info"
# Its device helper is found in the package's libexec folder.
"$root/usr/bin/mirelo-cli" devices >"$work/devices.log" 2>&1 ||
    fail "the packaged mirelo-cli cannot list devices: $(cat "$work/devices.log")"
echo "debian package check passed: $(basename "$deb"), $(wc -l <"$work/contents") entries"
