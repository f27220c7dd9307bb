#!/usr/bin/env bash
# The layer check on the tree as it stands passes, and on a copy of it with one wrong include
# planted it fails, naming the file and the include. Each case: the file that gets the include,
# the include, and whether the check must accept it.
set -euo pipefail
root=$1
check=$root/cmake/MireloLayers.cmake

if ! out=$(cmake -DMIRELO_LAYERS_ROOT="$root/src" -P "$check" 2>&1); then
    echo "$out"
    echo "the tree as it stands breaks its own layers"
    exit 1
fi

cases=(
    "effects/Echo.cpp|view/MireloView.h|refuse"
    "effects/Echo.cpp|app/MireloApp.h|refuse"
    "effects/Echo.cpp|platform/Format.h|accept"
    "document/MireloDoc.cpp|effects/Effects.h|accept"
    "document/MireloDoc.cpp|view/MireloView.h|refuse"
    "platform/Format.cpp|res/Strings.h|refuse"
    "platform/Format.cpp|document/MireloDoc.h|refuse"
    "platform/qt/QtMessageBox.cpp|res/Strings.h|refuse"
    "platform/qt/QtMessageBox.cpp|platform/MessageBox.h|accept"
    "platform/portaudio/PaWaveSystem.cpp|document/WaveBuffer.h|refuse"
    "platform/portaudio/PaWaveSystem.cpp|platform/qt/QtMainWindow.h|refuse"
    "app/MireloApp.cpp|platform/qt/QtMainWindow.h|refuse"
    "cli/CliSession.cpp|platform/portaudio/PaWaveSystem.h|refuse"
    "view/MireloViewPrint.cpp|print/PrintLayout.h|accept"
    "print/PrintLayout.cpp|view/MireloView.h|refuse"
    "editor/main.cpp|platform/qt/QtMainWindow.h|accept"
)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
for c in "${cases[@]}"; do
    IFS='|' read -r file header expect <<<"$c"
    rm -rf "$work/src"
    cp -r "$root/src" "$work/src"
    if [ ! -f "$work/src/$file" ]; then
        echo "FAIL $file: no such file in the tree"
        failed=1
        continue
    fi
    printf '#include "%s"\n' "$header" >>"$work/src/$file"
    if out=$(cmake -DMIRELO_LAYERS_ROOT="$work/src" -P "$check" 2>&1); then
        got=accept
    else
        got=refuse
    fi
    flat=$(tr -s ' \n' ' ' <<<"$out")
    if [ "$got" != "$expect" ]; then
        echo "FAIL src/$file including $header: expected $expect, got $got"
        echo "$out"
        failed=1
    elif [ "$got" = refuse ] && ! grep -qF "src/$file includes \"$header\"" <<<"$flat"; then
        echo "FAIL src/$file including $header: the message does not name the include"
        echo "$out"
        failed=1
    else
        echo "ok   src/$file including $header: $got"
    fi
done
exit $failed
