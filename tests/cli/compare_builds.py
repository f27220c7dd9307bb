#!/usr/bin/env python3
"""Runs every mirelo-cli command, option, range and refusal against two builds and compares
what each prints (stdout, stderr), its exit status and the bytes of every file it writes.

    tests/cli/compare_builds.py BEFORE_BUILD_DIR AFTER_BUILD_DIR

A build directory is a configured and built preset (build/debug, build/release): its
src/cli/mirelo-cli and the helper programs beside it. Both builds run each case in the same
folder under the same names, so the paths in the messages agree. Prints the number of cases and
every difference; exits 1 when any case differs.
"""

import os
import shutil
import struct
import subprocess
import sys
import tempfile


def wave(channels, rate, bits, frames, seed):
    """A PCM WAV file of a deterministic pattern that every effect changes."""
    width = bits // 8
    data = bytearray()
    x = seed * 7919
    for n in range(frames):
        for c in range(channels):
            x = (x * 1103515245 + 12345) & 0x7FFFFFFF
            noise = (x >> 16) % 2001 - 1000
            tone = ((n * (3 + c)) % 200 - 100) * 200
            v = max(-32768, min(32767, tone + noise))
            if bits == 8:
                data.append((v >> 8) + 128)
            else:
                data += struct.pack("<h", v)
    fmt = struct.pack("<HHIIHH", 1, channels, rate, rate * channels * width, channels * width, bits)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt
    body += b"data" + struct.pack("<I", len(data)) + bytes(data)
    return b"RIFF" + struct.pack("<I", len(body)) + body


def fixtures():
    files = {
        "m8.wav": wave(1, 8000, 8, 12000, 1),
        "s8.wav": wave(2, 11025, 8, 9000, 2),
        "m16.wav": wave(1, 22050, 16, 15000, 3),
        "s16.wav": wave(2, 44100, 16, 20000, 4),
        "tiny.wav": wave(1, 8000, 16, 1, 5),
        "empty.wav": wave(2, 8000, 16, 0, 6),
        "text.wav": b"not a wave file at all\n",
    }
    full = wave(2, 22050, 16, 3000, 7)
    files["cut.wav"] = full[: len(full) // 2]
    # A chunk behind the sound and one before it.
    inner = wave(1, 8000, 16, 4000, 8)
    extra = b"LIST" + struct.pack("<I", 6) + b"INFOab"
    files["trailing.wav"] = b"RIFF" + struct.pack("<I", len(inner) - 8 + len(extra)) + inner[8:] + extra
    fmt_end = 12 + 8 + 16
    files["between.wav"] = (
        b"RIFF" + struct.pack("<I", len(inner) - 8 + len(extra)) + inner[8:fmt_end] + extra + inner[fmt_end:]
    )
    return files


EFFECT_OPTIONS = {
    "echo": [("--count", ["1", "3", "20", "50", "0", "-2", "2.5", "abc", "", "1e2"]),
             ("--mix", ["0", "0.3", "1", "3.5", "-0.5", "abc", "1,5", ""])],
    "vibrato": [("--amplitude", ["0", "10", "100", "500", "-5", "x1", "2.5", ""]),
                ("--frequency", ["1", "0.5", "7.25", "100", "250", "0", "abc", ""])],
    "chorus": [("--ratio", ["0.5", "1.3", "2", "2.5", "0.1", "abc", ""]),
               ("--mix", ["0", "0.7", "1", "2", "abc", ""])],
    "tremolo": [("--frequency", ["1", "7", "100", "0", "100.5", "abc", ""]),
                ("--level", ["0", "0.8", "1", "1.5", "-0.1", "abc", ""])],
    "voice": [("--ratio", ["0.5", "0.49", "1.3", "2", "2.5", "abc", ""])],
}

RANGES = ["0:100", "100:0", "1000:500", "0:1", "11999:1", "11999:2", "12000:1", "0:12000",
          "0:99999", "abc", "5", "-1:3", "1:-1", ":", "1:", ":1", "1:2:3", "4294967296:1",
          " 1:2", "0x10:5"]


def cases():
    """(name, argv, files the case may write) for every case."""
    out = []

    def add(name, argv, outputs=()):
        out.append((name, argv, list(outputs)))

    add("no arguments", [])
    for a in ["--help", "-h", "--version", "-V", "unknown", "--bogus", "ECHO", ""]:
        add("top " + a, [a])
    add("help with more", ["--help", "extra"])

    add("info none", ["info"])
    add("info two", ["info", "m8.wav", "s8.wav"])
    add("info option", ["info", "m8.wav", "--frames", "0:1"])
    for f in ["m8.wav", "s8.wav", "m16.wav", "s16.wav", "tiny.wav", "empty.wav", "text.wav",
              "cut.wav", "trailing.wav", "between.wav", "missing.wav", "."]:
        add("info " + f, ["info", f])

    edits = ["reverse", "delete"] + list(EFFECT_OPTIONS)
    for cmd in edits:
        add(cmd + " none", [cmd])
        add(cmd + " no out", [cmd, "m8.wav"])
        add(cmd + " out without value", [cmd, "m8.wav", "-o"])
        add(cmd + " two inputs", [cmd, "m8.wav", "s8.wav", "-o", "out.wav"], ["out.wav"])
        add(cmd + " unknown option", [cmd, "m8.wav", "-o", "out.wav", "--bogus", "1"], ["out.wav"])
        add(cmd + " missing input", [cmd, "missing.wav", "-o", "out.wav"], ["out.wav"])
        add(cmd + " not a wave", [cmd, "text.wav", "-o", "out.wav"], ["out.wav"])
        add(cmd + " cut", [cmd, "cut.wav", "-o", "out.wav"], ["out.wav"])
        add(cmd + " unwritable", [cmd, "m8.wav", "-o", "nofolder/out.wav"])
        add(cmd + " frames twice", [cmd, "m8.wav", "-o", "out.wav", "--frames", "1:2", "--frames", "3:4"],
            ["out.wav"])
        for f in ["m8.wav", "s8.wav", "m16.wav", "s16.wav", "tiny.wav", "empty.wav", "trailing.wav",
                  "between.wav"]:
            add(cmd + " whole " + f, [cmd, f, "-o", "out.wav"], ["out.wav"])
            add(cmd + " range " + f, [cmd, f, "-o", "out.wav", "--frames", "1:1"], ["out.wav"])
        for r in RANGES:
            add(cmd + " frames " + r, [cmd, "m8.wav", "-o", "out.wav", "--frames", r], ["out.wav"])
        add(cmd + " in place", [cmd, "s16.wav", "-o", "s16.wav", "--frames", "100:5000"], ["s16.wav"])
        add(cmd + " in place whole", [cmd, "m16.wav", "-o", "m16.wav"], ["m16.wav"])
    for cmd, options in EFFECT_OPTIONS.items():
        for name, values in options:
            for v in values:
                add(f"{cmd} {name} {v!r}", [cmd, "s16.wav", "-o", "out.wav", name, v], ["out.wav"])
                add(f"{cmd} {name} {v!r} range", [cmd, "m8.wav", "-o", "out.wav", "--frames", "2000:3000",
                                                   name, v], ["out.wav"])
            add(f"{cmd} {name} without value", [cmd, "s16.wav", "-o", "out.wav", name])
            add(f"{cmd} {name} twice", [cmd, "s16.wav", "-o", "out.wav", name, values[0], name, values[1]],
                ["out.wav"])
        if len(options) > 1:
            argv = [cmd, "s8.wav", "-o", "out.wav"]
            for name, values in options:
                argv += [name, values[1]]
            add(cmd + " all options", argv, ["out.wav"])
            argv = [cmd, "s8.wav", "-o", "out.wav"]
            for name, values in options:
                argv += [name, "abc"]
            add(cmd + " all refused", argv, ["out.wav"])
        add(cmd + " other's option", [cmd, "s8.wav", "-o", "out.wav", "--seconds", "1"], ["out.wav"])

    add("play none", ["play"])
    add("play two", ["play", "m8.wav", "s8.wav"])
    add("play unknown option", ["play", "m8.wav", "--bogus"])
    add("play missing", ["play", "missing.wav"])
    add("play not a wave", ["play", "text.wav"])
    for r in ["abc", "0:0", "99999:1", "1:-1"]:
        add("play frames " + r, ["play", "m8.wav", "--frames", r])
    for d in ["abc", "-1", "99", ""]:
        add("play device " + d, ["play", "m8.wav", "--device", d])
    add("record none", ["record"])
    add("record no seconds", ["record", "out.wav"], ["out.wav"])
    for opt, vals in [("--seconds", ["abc", "0", "-1", "1e9", ""]), ("--rate", ["abc", "0", "12345"]),
                      ("--channels", ["0", "3", "x"]), ("--bits", ["12", "x"]),
                      ("--device", ["abc", "99"])]:
        for v in vals:
            argv = ["record", "out.wav"] + ([] if opt == "--seconds" else ["--seconds", "1"]) + [opt, v]
            add(f"record {opt} {v!r}", argv, ["out.wav"])
    add("record unknown option", ["record", "out.wav", "--seconds", "1", "--bogus", "1"], ["out.wav"])
    add("devices", ["devices"])
    add("devices extra", ["devices", "x"])

    add("print none", ["print"])
    add("print no output", ["print", "m8.wav"])
    add("print missing", ["print", "missing.wav", "-o", "out.pdf"], ["out.pdf"])
    add("print not a wave", ["print", "text.wav", "-o", "out.pdf"], ["out.pdf"])
    add("print unknown option", ["print", "m8.wav", "-o", "out.pdf", "--bogus", "1"], ["out.pdf"])
    for opt, v in [("--frames", "abc"), ("--frames", "99999:1"), ("--dpi", "abc"), ("--dpi", "0"),
                   ("--paper", "B5"), ("--left", "abc"), ("--left", "-5"), ("--reso", "abc"),
                   ("--top", "500")]:
        add(f"print {opt} {v}", ["print", "m8.wav", "-o", "out.pdf", opt, v], ["out.pdf"])
    add("print whole", ["print", "s16.wav", "-o", "out.pdf"], ["out.pdf"])
    add("print range", ["print", "m8.wav", "-o", "out.pdf", "--frames", "100:2000", "--paper", "A3"],
        ["out.pdf"])
    add("print both outputs", ["print", "m8.wav", "-o", "out.pdf", "--printer", "x"], ["out.pdf"])
    add("print no printer", ["print", "m8.wav", "--printer", "nosuchprinter"])
    return out


def run(program, argv, folder, env):
    p = subprocess.run([program] + argv, cwd=folder, env=env, capture_output=True, timeout=120)
    return p.returncode, p.stdout, p.stderr


def outcome(program, name, argv, outputs, root, files):
    folder = os.path.join(root, "case")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    for f, data in files.items():
        with open(os.path.join(folder, f), "wb") as h:
            h.write(data)
    env = {
        "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
        "HOME": os.path.join(root, "home"),
        "XDG_STATE_HOME": os.path.join(root, "state"),
        "XDG_CONFIG_HOME": os.path.join(root, "config"),
        "XDG_RUNTIME_DIR": os.path.join(root, "runtime"),
        "QT_QPA_PLATFORM": "offscreen",
        "LANG": "C.UTF-8",
        "ASAN_OPTIONS": "detect_leaks=0",
    }
    for k in ("MIRELO_SOUND_DIR", "PULSE_SERVER", "CUPS_SERVER"):
        if k in os.environ:
            env[k] = os.environ[k]
    for d in ("home", "state", "config", "runtime"):
        shutil.rmtree(os.path.join(root, d), ignore_errors=True)
        os.makedirs(os.path.join(root, d), mode=0o700)
    status, out, err = run(program, argv, folder, env)
    written = {}
    for f in outputs:
        path = os.path.join(folder, f)
        if not os.path.exists(path):
            written[f] = None
        elif f.endswith(".pdf"):
            # A PDF carries its creation time: its text stands for it.
            written[f] = subprocess.run(["pdftotext", path, "-"], capture_output=True).stdout
        else:
            with open(path, "rb") as h:
                written[f] = h.read()
    leftovers = sorted(os.listdir(folder))
    return status, out, err, written, leftovers


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    programs = [os.path.join(os.path.abspath(d), "src/cli/mirelo-cli") for d in sys.argv[1:]]
    for p in programs:
        if not os.access(p, os.X_OK):
            print("no program " + p, file=sys.stderr)
            return 2
    # A command the cases do not know would go uncompared: it fails the run instead.
    known = {"info", "reverse", "delete", "devices", "play", "record", "print"} | set(EFFECT_OPTIONS)
    for program in programs:
        usage = subprocess.run([program, "--help"], capture_output=True, text=True).stdout
        for line in usage.splitlines():
            words = line.split()
            if len(words) >= 2 and words[0] == "mirelo-cli" and not words[1].startswith("-"):
                if words[1] not in known:
                    print(f"the cases know no command {words[1]} of {program}", file=sys.stderr)
                    return 1
                options = {w.strip("[") for w in words if w.startswith("[--")} - {"--frames"}
                if words[1] in EFFECT_OPTIONS and options != {n for n, _ in EFFECT_OPTIONS[words[1]]}:
                    print(f"the cases do not know the options {sorted(options)} of {words[1]}",
                          file=sys.stderr)
                    return 1
    files = fixtures()
    root = tempfile.mkdtemp(prefix="mirelo-compare-")
    differ = 0
    all_cases = cases()
    try:
        for name, argv, outputs in all_cases:
            before = outcome(programs[0], name, argv, outputs, root, files)
            after = outcome(programs[1], name, argv, outputs, root, files)
            if before != after:
                differ += 1
                print(f"DIFFERS: {name}: {argv}")
                for label, a, b in zip(["status", "stdout", "stderr", "files", "folder"], before, after):
                    if a != b:
                        if label == "files":
                            a = {k: (None if v is None else len(v)) for k, v in a.items()}
                            b = {k: (None if v is None else len(v)) for k, v in b.items()}
                        print(f"  {label}: before {a!r}\n  {' ' * len(label)}  after  {b!r}")
    finally:
        shutil.rmtree(root, ignore_errors=True)
    print(f"{len(all_cases)} cases, {differ} differ")
    return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main())
