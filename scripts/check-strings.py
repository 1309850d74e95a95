#!/usr/bin/env python3
"""Rewrites every Pascal source of a tree with prettify and checks, with a
Pascal lexer of its own, that no string literal changed: each literal of the
output must have exactly the bytes of the same literal of the source.

The lexer reads as a Pascal compiler does: comments are { }, (* *) and //
to the line end, and do not nest; a string runs from an apostrophe outside
comments to the next apostrophe or to the line end (a doubled apostrophe
inside a literal closes it and opens the next one, which reads the same).

Usage: check-strings.py PRETTIFY DIR...   (every .pas, .pp and .inc below
each DIR). Prints the literals that changed and a summary; the exit code is
1 when any changed or prettify failed, else 0.
"""
import os
import subprocess
import sys


def literals(text):
    """The (start, end) byte offsets of every string literal of `text`."""
    found = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if c == 0x7B:  # {
            close = text.find(b"}", i + 1)
            i = n if close < 0 else close + 1
        elif c == 0x28 and text[i + 1:i + 2] == b"*":  # (*
            close = text.find(b"*)", i + 2)
            i = n if close < 0 else close + 2
        elif c == 0x2F and text[i + 1:i + 2] == b"/":  # //
            while i < n and text[i] not in (0x0D, 0x0A):
                i += 1
        elif c == 0x27:  # '
            j = i + 1
            while j < n and text[j] not in (0x27, 0x0D, 0x0A):
                j += 1
            end = j + 1 if j < n and text[j] == 0x27 else j
            found.append((i, end))
            i = end
        else:
            i += 1
    return found


def check(tool, path):
    """The number of literals in the file and the list of those changed."""
    with open(path, "rb") as f:
        source = f.read()
    result = subprocess.run([tool, "-", "-"], input=source, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if result.returncode != 0:
        raise RuntimeError(f"{path}: prettify ended with {result.returncode}: {result.stderr.decode(errors='replace')}")
    output = result.stdout
    before = literals(source)
    if len(output) != len(source):
        raise RuntimeError(f"{path}: the output has {len(output)} bytes, the source {len(source)}")
    changed = [(s, e) for s, e in before if output[s:e] != source[s:e]]
    # Re-casing never moves a byte, so the output's literals are the
    # source's unless a quote itself changed.
    if not changed and literals(output) != before:
        changed = [(0, 0)]
    return len(before), [(s, source[s:e], output[s:e]) for s, e in changed]


def main(argv):
    if len(argv) < 3:
        print(__doc__.strip().splitlines()[-4], file=sys.stderr)
        return 2
    tool = argv[1]
    files = literal_count = changed_count = changed_files = 0
    failed = False
    for top in argv[2:]:
        for directory, _, names in sorted(os.walk(top)):
            for name in sorted(names):
                if not name.lower().endswith((".pas", ".pp", ".inc")):
                    continue
                path = os.path.join(directory, name)
                try:
                    count, changed = check(tool, path)
                except RuntimeError as error:
                    print(error)
                    failed = True
                    continue
                files += 1
                literal_count += count
                if changed:
                    changed_files += 1
                    changed_count += len(changed)
                    for offset, before, after in changed[:5]:
                        print(f"{path}:{offset}: {before!r} became {after!r}")
    print(f"{files} files, {literal_count} string literals, {changed_count} changed in {changed_files} files")
    return 1 if failed or changed_count else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
