#!/usr/bin/env bash
# The editor's start with a file under a real X server with no other client, traced by strace:
# the editor's own display check stays connected until Qt has connected (an X server left
# without clients resets itself, and a connection made as it does so is refused), and asks
# again when its first connection is refused; opening the file replaces the settings file
# once; and nothing of the print system is loaded while no print is asked for. Run inside an
# X server (xvfb-run starts one; see CMakeLists.txt).
# Usage: x11_start.sh PATH/TO/mirelo
set -euo pipefail
editor=$1
command -v strace >/dev/null || { echo "needs strace (scripts/deps installs it)"; exit 77; }
work=$(mktemp -d)
[ -z "${KEEP_TRACE:-}" ] || echo "trace in $work"
pid=
# strace ends once the editor, its child, has ended.
stop() {
    kill $(cat "/proc/$pid/task/$pid/children") 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    pid=
}
cleanup() {
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
        stop
    fi
    [ -n "${KEEP_TRACE:-}" ] || rm -rf "$work"
}
trap cleanup EXIT
export XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state XDG_DATA_HOME=$work/data QT_QPA_PLATFORM=xcb

sox -n -r 22050 -c 1 -b 16 "$work/tone.wav" synth 1 sine 440 vol 0.5

# One file of calls per thread: the main thread's calls stay in their order, unmixed.
strace -ff -o "$work/trace" -e trace=connect,close,openat,rename,renameat,renameat2 \
    "$editor" "$work/tone.wav" >"$work/editor.log" 2>&1 &
pid=$!
window=$(timeout 60 xdotool search --sync --name '^Mirelo - tone\.wav$' | head -n 1)
[ -n "$window" ] || { echo "no window with the caption"; cat "$work/editor.log"; exit 1; }
# The settings file names the file opened once the open has been kept in the recent files.
for _ in $(seq 600); do
    grep -q 'tone\.wav' "$work/config/mirelo/mirelo.ini" 2>/dev/null && break
    sleep 0.1
done
grep -q 'tone\.wav' "$work/config/mirelo/mirelo.ini" || { echo "the recent file is not kept"; exit 1; }
stop

python3 - "$work" <<'PY'
import glob, re, sys

work = sys.argv[1]
x_connect = re.compile(r'^connect\((\d+), \{sa_family=AF_UNIX, sun_path=@?"/tmp/\.X11-unix/X\d+"\}.*= 0$')
failures = []
checked = False
renames = 0
for path in glob.glob(f"{work}/trace.*"):
    lines = [l.rstrip("\n") for l in open(path)]
    renames += sum(1 for l in lines if l.startswith("rename") and '"mirelo.ini"' in l and l.endswith("= 0"))
    if any("libcupsprintersupport" in l for l in lines):
        failures.append("the print system's plugin was loaded at the start")
    connects = [(i, int(m.group(1))) for i, l in enumerate(lines) if (m := x_connect.match(l))]
    if len(connects) < 2:
        continue
    # The first connection is the display check's, the second Qt's.
    (first, fd), (second, _) = connects[0], connects[1]
    checked = True
    if any(re.match(rf"^close\({fd}\)\s+= 0$", l) for l in lines[first + 1:second]):
        failures.append("the display check closed its connection before Qt connected")
if not checked:
    failures.append("no thread made two connections to the X server")
if renames != 1:
    failures.append(f"the settings file was replaced {renames} times, not once")
for f in failures:
    print(f)
sys.exit(1 if failures else 0)
PY
# A server that refuses the first connection, as one does while it resets itself (strace fails
# the first open's two connects, to the abstract and to the file socket), is asked again.
strace -f -o /dev/null -e inject=connect:error=ECONNREFUSED:when=1..2 \
    "$editor" "$work/tone.wav" >"$work/editor2.log" 2>&1 &
pid=$!
window=$(timeout 60 xdotool search --sync --name '^Mirelo - tone\.wav$' | head -n 1) || true
[ -n "$window" ] || { echo "a refused first connection ended the start"; cat "$work/editor2.log"; exit 1; }
stop
echo "ok"
