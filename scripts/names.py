#!/usr/bin/python3
"""The type letter of the project's names, checked and fixed through libclang.

Usage: scripts/names.py BUILD_DIR [--fix] [-j N] [FILE...]
       scripts/names.py BUILD_DIR --database DIR     write DIR/compile_commands.json: every
                                                     project source, bench and fuzz included
       scripts/names.py BUILD_DIR --tidy-report YAML print clang-tidy's exported renames

Reads BUILD_DIR/compile_commands.json (files of bench/ and fuzz/ that the build does not
compile are parsed with the flags of a test), walks every variable, member, parameter and
global declared in the project's own files, and compares the letter its name carries with the
letter .mirelo-names.toml gives its written type. Each mismatch is printed as
"file:line:col: warning: ... should be 'NEW'"; exit status 1 if there is any. With --fix the
declarations and every reference the parsed files hold are renamed instead, and exit status 1
means a place the tool could not rename (printed). Runs on Debian's python3 (python3-clang-14).
"""

import json
import multiprocessing
import os
import re
import shlex
import subprocess
import sys
import tomllib

import clang.cindex as ci

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OWN = tuple(os.path.join(ROOT, d) + os.sep for d in ("src", "tests", "bench", "fuzz"))

with open(os.path.join(ROOT, ".mirelo-names.toml"), "rb") as fh:
    RULE = tomllib.load(fh)
LETTERS = RULE["letters"]
TEMPLATES = RULE["template_letters"]
DERIVED = RULE["derived"]
ALSO = RULE["also"]
KNOWN = set(RULE["known"]["letters"])
EXEMPT = set(RULE["exempt"]["names"])

DECLS = (ci.CursorKind.FIELD_DECL, ci.CursorKind.VAR_DECL, ci.CursorKind.PARM_DECL)
REFS = (ci.CursorKind.DECL_REF_EXPR, ci.CursorKind.MEMBER_REF_EXPR, ci.CursorKind.MEMBER_REF,
        ci.CursorKind.VARIABLE_REF)
SCOPE = re.compile(r"^(m_|g_|s_)?(.*)$")
WORD = re.compile(r"^([a-z]+)([A-Z0-9].*)?$")


def Letters(ty):
    """The letters a written type accepts (the first is the one a fix gives), or None."""
    if ty.kind in (ci.TypeKind.LVALUEREFERENCE, ci.TypeKind.RVALUEREFERENCE):
        ty = ty.get_pointee()
    if ty.kind == ci.TypeKind.AUTO:
        return None
    if ty.kind == ci.TypeKind.POINTER:
        pointee = ty.get_pointee()
        if pointee.kind in (ci.TypeKind.FUNCTIONPROTO, ci.TypeKind.FUNCTIONNOPROTO):
            return [DERIVED["function_pointer"]]
        return [DERIVED["pointer"]]
    if ty.kind in (ci.TypeKind.CONSTANTARRAY, ci.TypeKind.INCOMPLETEARRAY):
        element = re.sub(r"\b(const|volatile)\b", "", ty.element_type.spelling).strip()
        if element == "char":
            return [DERIVED["string"], DERIVED["array"]]
        return [DERIVED["array"]]
    spelled = re.sub(r"\b(const|volatile)\b", "", ty.spelling).strip()
    spelled = re.sub(r"\s+", " ", spelled)
    if spelled in LETTERS:
        return [LETTERS[spelled]] + ALSO.get(spelled, [])
    base = spelled.split("<", 1)[0].strip()
    if "<" in spelled and base in TEMPLATES:
        return [TEMPLATES[base]]
    return None


def Expected(cur):
    """The name a declaration should have, or None when its name is right or not checked."""
    name = cur.spelling
    if not name or name in EXEMPT or len(name) == 1:
        return None
    if re.match(r"^k[A-Z]", name) or re.match(r"^[A-Z][A-Z0-9_]*$", name):
        return None  # constants carry k (or the framework's capitals), not a type letter
    letters = Letters(cur.type)
    if letters is None:
        return None
    scope, body = SCOPE.match(name).groups()
    scope = scope or ""
    word = WORD.match(body)
    run, rest = (word.group(1), word.group(2) or "") if word else ("", body)
    if run in letters:
        return None
    if letters[0] == DERIVED["pointer"] and run.startswith("p"):
        return None  # psz, pfn on a pointer: a narrower pointer letter
    if letters[0] == DERIVED["array"] and run[:1] == "a" and run[1:] in KNOWN:
        return None  # an: an array and the letter of its elements
    if run in KNOWN and rest:
        body = letters[0] + rest
    elif run:
        body = letters[0] + run[:1].upper() + run[1:] + rest
    else:
        body = letters[0] + body[:1].upper() + body[1:]
    return scope + body


def Spelled(cur):
    """Whether the declaration's name stands in the file at its place (not a macro's)."""
    loc = cur.location
    name = cur.spelling.encode()
    with open(loc.file.name, "rb") as fh:
        fh.seek(loc.offset)
        return fh.read(len(name)) == name


def Own(path):
    return path is not None and path.startswith(OWN)


def Arguments(entry):
    args = entry.get("arguments") or shlex.split(entry["command"])
    out, skip = [], False
    for a in args[1:]:
        if skip:
            skip = False
            continue
        if a in ("-o", "-c"):
            skip = a == "-o"
            continue
        if a == entry["file"] or os.path.join(entry["directory"], a) == entry["file"]:
            continue
        out.append(a)
    # clang warns where the compiler does not (-Wconversion covers signedness); a warning made
    # an error would hide the types.
    return out + ["-w"]


def Walk(job):
    """One translation unit: its mismatched declarations and the references to them."""
    path, directory, args = job
    os.chdir(directory)
    tu = ci.Index.create().parse(path, args)
    errors = [str(d) for d in tu.diagnostics if d.severity >= ci.Diagnostic.Error]
    if errors:
        # An unparsed type reads as int: nothing of this file can be judged.
        return errors[:3], {}, {}
    decls, refs = {}, {}
    stack = [c for c in tu.cursor.get_children() if Own(c.location.file and c.location.file.name)]
    while stack:
        cur = stack.pop()
        stack.extend(cur.get_children())
        loc = cur.location
        if loc.file is None or not Own(loc.file.name):
            continue
        if cur.kind in DECLS and not Spelled(cur):
            continue  # made by a macro (TEST's test_info_): named by the macro's author
        if cur.kind in DECLS:
            new = Expected(cur)
            if new:
                key = (loc.file.name, loc.offset)
                decls[key] = (loc.line, loc.column, cur.spelling, cur.type.spelling, new)
        elif cur.kind in REFS:
            target = cur.referenced
            if target is None or target.kind not in DECLS:
                continue
            tloc = target.location
            if tloc.file is None or not Own(tloc.file.name):
                continue
            new = Expected(target)
            if new:
                member = cur.kind == ci.CursorKind.MEMBER_REF_EXPR
                refs.setdefault((loc.file.name, loc.offset), set()).add(
                    (loc.line, target.spelling, new, member))
    return [], decls, refs


def MacroSpan(text, start):
    """The end of the macro invocation that starts at start (its closing parenthesis)."""
    i, depth, n = start, 0, len(text)
    while i < n and text[i] not in b"(\n":
        i += 1
    if i >= n or text[i] != ord("("):
        return None
    while i < n:
        ch = text[i]
        if ch in b"\"'":
            quote, i = ch, i + 1
            while i < n and text[i] != quote:
                i += 2 if text[i] == ord("\\") else 1
        elif ch == ord("("):
            depth += 1
        elif ch == ord(")"):
            depth -= 1
            if depth == 0:
                return i
        i += 1
    return None


def Apply(renames, refs):
    """Renames each file once, from its end; returns the places it could not rename."""
    per_file, failed = {}, []
    for (path, offset), (line, old, new) in renames.items():
        per_file.setdefault(path, {}).setdefault(offset, set()).add((line, old, new, False))
    for (path, offset), places in refs.items():
        per_file.setdefault(path, {}).setdefault(offset, set()).update(places)
    for path, places in per_file.items():
        with open(path, "rb") as fh:
            text = fh.read()
        edits = {}
        for offset, wanted in places.items():
            for line, old, new, member in wanted:
                o, n = old.encode(), new.encode()
                if text[offset:offset + len(o)] == o and not re.match(
                        rb"\w", text[offset + len(o):offset + len(o) + 1]):
                    edits.setdefault(offset, set()).add((len(o), n))
                    continue
                end = MacroSpan(text, offset)
                if end is None:
                    line_end = text.find(b"\n", offset)
                    if re.search(rb"\b" + re.escape(o) + rb"\b", text[offset:line_end]):
                        failed.append(f"{path}:{line}: '{old}' not found to rename to '{new}'")
                    continue  # else an implicit use (a defaulted comparison): no text
                # Inside a macro's arguments: a member's name after . or -> (or alone when it
                # is an m_ member, which no variable shares), any other name where no . or ->
                # stands before it.
                if member:
                    after = rb"(?<!\w)" if old.startswith("m_") else rb"(?<=[.>])"
                else:
                    after = rb"(?<![\w.>])"
                for m in re.finditer(after + re.escape(o) + rb"\b", text[offset:end]):
                    edits.setdefault(offset + m.start(), set()).add((len(o), n))
        for offset in sorted(edits, reverse=True):
            choice = edits[offset]
            if len(choice) != 1:
                failed.append(f"{path}: two renames at byte {offset}: {sorted(choice)}")
                continue
            length, new = next(iter(choice))
            text = text[:offset] + new + text[offset + length:]
        with open(path, "wb") as fh:
            fh.write(text)
    return failed


def Jobs(build, only):
    with open(os.path.join(build, "compile_commands.json")) as fh:
        db = json.load(fh)
    tracked = subprocess.run(["git", "-C", ROOT, "ls-files", "--", "src", "tests", "bench",
                              "fuzz"], capture_output=True, text=True, check=True).stdout.split()
    sources = {os.path.join(ROOT, f) for f in tracked if f.endswith(".cpp")}
    jobs, template = {}, None
    for e in db:
        path = os.path.normpath(os.path.join(e["directory"], e["file"]))
        if path in sources:
            jobs[path] = (path, e["directory"], Arguments(e))
            # The test with the most flags (Qt's, gtest's) stands in for bench and fuzz.
            if path.startswith(os.path.join(ROOT, "tests") + os.sep) and (
                    template is None or len(jobs[path][2]) > len(template[2])):
                template = jobs[path]
    for path in sorted(sources - set(jobs)):
        if template is not None and path.startswith(OWN[2:]):
            jobs[path] = (path, template[1], template[2])
    if only:
        wanted = {os.path.abspath(f) for f in only}
        return [j for p, j in sorted(jobs.items()) if p in wanted]
    return [j for _, j in sorted(jobs.items())]


def Database(build, folder):
    entries = [{"directory": d, "file": p, "arguments": ["clang++"] + a + [p]}
               for p, d, a in Jobs(build, [])]
    with open(os.path.join(folder, "compile_commands.json"), "w") as fh:
        json.dump(entries, fh, indent=1)
    return 0


def TidyReport(path):
    """clang-tidy's renames as file:line:col: 'old' should be 'new'; 1 if there is any."""
    import yaml
    with open(path) as fh:
        doc = yaml.safe_load(fh) or {}
    seen = set()
    for d in doc.get("Diagnostics", []):
        msg = d["DiagnosticMessage"]
        where = (msg["FilePath"], msg["FileOffset"])
        if where in seen:
            continue
        seen.add(where)
        with open(msg["FilePath"], "rb") as fh:
            head = fh.read(msg["FileOffset"])
        line = head.count(b"\n") + 1
        col = msg["FileOffset"] - (head.rfind(b"\n") + 1) + 1
        new = [r["ReplacementText"] for r in msg.get("Replacements", [])]
        rel = os.path.relpath(msg["FilePath"], ROOT)
        hint = f", should be '{new[0]}'" if new else " (no rename offered: rename by hand)"
        print(f"{rel}:{line}:{col}: warning: {msg['Message']}{hint}")
    return 1 if seen else 0


def main(argv):
    fix, jobs_n, files, build = False, os.cpu_count() or 2, [], None
    it = iter(argv)
    for a in it:
        if a == "--fix":
            fix = True
        elif a == "--database":
            return Database(build, next(it))
        elif a == "--tidy-report":
            return TidyReport(next(it))
        elif a == "-j":
            jobs_n = int(next(it))
        elif build is None:
            build = a
        else:
            files.append(a)
    if build is None:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    decls, refs, broken = {}, {}, []
    with multiprocessing.Pool(jobs_n) as pool:
        for e, d, r in pool.imap_unordered(Walk, Jobs(build, files)):
            broken.extend(e)
            decls.update(d)
            for key, places in r.items():
                refs.setdefault(key, set()).update(places)
    if broken:
        for e in broken:
            print(e, file=sys.stderr)
        print("names.py: files that do not parse cannot be checked", file=sys.stderr)
        return 2
    if not fix:
        for (path, _), (line, col, old, ty, new) in sorted(decls.items()):
            rel = os.path.relpath(path, ROOT)
            print(f"{rel}:{line}:{col}: warning: '{old}' of type '{ty}' should be '{new}'")
        return 1 if decls else 0
    renames = {k: (v[0], v[2], v[4]) for k, v in decls.items()}
    failed = Apply(renames, refs)
    for f in failed:
        print(f, file=sys.stderr)
    print(f"names.py: {len(renames)} declarations renamed, {len(refs)} references")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
