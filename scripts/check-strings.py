#!/usr/bin/env python3
"""Rewrites every Pascal source of a tree with prettify and checks, with a
Pascal lexer of its own, that it changed only what it should: the case of
whole listed words, each to the spelling the word list gives it.

The lexer reads as Pascal's compilers do. Comments are { }, (* *) and //
to the line end, and do not nest. A word is an identifier: a letter or _,
then letters, digits and _; every byte from 80h up counts as a letter.
Numbers ($hex, %binary, &octal, #codes, digits with a fraction and an
exponent) and escaped identifiers (&begin) pass unchanged, and what follows
a number is read afresh. A string runs from an apostrophe (or double quote)
in code to its closing quote or the line end; a run of an odd number (3 or
more) of apostrophes in code followed by nothing but blanks to the line end
opens a multi-line string, which ends at the first later line whose first
non-blank characters are that many apostrophes. {$name ...} and (*$name
...*) are directives, whose name is a word and whose text after it passes
unchanged; {% ...} passes unchanged. An exclamation mark outside strings
passes the rest of its line, where nothing opens but an open comment still
ends at its closer. A comment of its own in code that says "prettify: off"
(or "on"), any case, blanks optional, turns re-casing off (on) from its end.

Words compare in ASCII upper case, with the code page 437 pairs of the
umlauts (84h/8Eh, 94h/99h, 81h/9Ah) as the same letter; every other byte
from 80h up only as itself. The word list is prettify.ini beside the tool,
with the default styles: keywords in upper case, routines as listed.

Reported, each of which should be 0: string literals changed; bytes from 80h
up changed (other than in a listed word matched through an umlaut pair);
directive texts changed; identifiers changed that are not listed words (or
not to their spelling); numbers changed; other bytes changed; words changed
between the region markers; include and
resource directives that resolved before and no longer do (Free Pascal's
rule: as written, then all lower, then all upper case for includes;
resources only as written); and listed words in code, comments and
directive names that did not come out in their listed spelling.

Usage: check-strings.py PRETTIFY DIR...   (every .pas, .pp and .inc below
each DIR). Prints what changed and a summary; the exit code is 1 when
anything is counted or prettify failed, else 0.
"""
import multiprocessing
import os
import re
import subprocess
import sys

IDENT = rb"[A-Za-z_\x80-\xff][A-Za-z0-9_\x80-\xff]*"
CODE = re.compile(
    rb"(?P<plain>[^A-Za-z_\x80-\xff0-9'\"{(/!$%&#]+)"
    rb"|(?P<id>" + IDENT + rb")"
    rb"|(?P<num>[0-9]+(?:\.[0-9]+)?(?:[eE][+-]?[0-9]+)?|\$[0-9A-Fa-f]*|%[01]*|&[0-7]+|#\$[0-9A-Fa-f]*|#[0-9]*(?:\.[0-9]+)?(?:[eE][+-]?[0-9]+)?)"
    rb"|(?P<esc>&" + IDENT + rb")"
    rb"|(?P<run>'{3,}(?=[ \t]*[\r\n]))"
    rb"|(?P<str>'(?:[^'\r\n]|'')*'?|\"[^\"\r\n]*\"?)"
    rb"|(?P<brace>\{)|(?P<paren>\(\*)|(?P<line>//)"
    rb"|(?P<bang>![^\n]*)"
    rb"|(?P<other>.)",
    re.S,
)
STRING = re.compile(rb"'(?:[^'\r\n]|'')*'?")
WORD = re.compile(IDENT)
MARKER = re.compile(rb"[ \t]*prettify[ \t]*:[ \t]*(on|off)[ \t]*", re.I)
MARKER_ROOM = 62  # the longest marker text, closer included, after the opener
FILE_DIRECTIVES = {b"I": "include", b"INCLUDE": "include", b"R": "resource", b"RESOURCE": "resource"}


def fold(word):
    """A word's key: ASCII upper case, the umlauts as their capitals."""
    return word.upper().translate(FOLD)


FOLD = bytes.maketrans(b"\x84\x94\x81", b"\x8e\x99\x9a")


def load_words(tool):
    """The key -> spelling table of prettify.ini beside the tool."""
    table = {}
    with open(os.path.join(os.path.dirname(tool), "prettify.ini"), "rb") as f:
        lines = f.read().split(b"\n")
    routines = False
    for line in lines:
        line = line.rstrip(b"\r")
        if not routines and line[:3] == b"###":
            routines = True
            continue
        word = line[:31].rstrip(b" \t")
        if not word:
            continue
        table[fold(word)] = word if routines else bytes(c - 32 if 0x61 <= c <= 0x7A else c for c in word)
    return table


class Tokens:
    """The tokens of one source that the checks compare: (kind, start, end)."""

    def __init__(self):
        self.items = []
        self.off = False

    def add(self, kind, start, end):
        if end > start:
            self.items.append((kind, start, end))

    def words(self, text, start, end, kind):
        for m in WORD.finditer(text, start, end):
            self.add("off" if self.off else kind, m.start(), m.end())


def comment_body(text, tokens, start, closer, n):
    """The words of a comment's text from `start` on, up to its closer (for
    // the line end). Returns where code goes on."""
    j = start
    while True:
        if closer is None:
            close = j
            while close < n and text[close] not in b"\r\n":
                close += 1
            length = 0
        else:
            close = text.find(closer, j)
            length = len(closer)
            if close < 0:
                close, length = n, 0
        bang = text.find(b"!", j, close)
        if bang < 0:
            tokens.words(text, j, close, "comment")
            return close + length
        tokens.words(text, j, bang, "comment")
        feed = text.find(b"\n", bang)
        if feed < 0:
            feed = n
        if closer is None:
            return feed
        if close + length <= feed and length:
            return feed
        j = feed


def opened_comment(text, tokens, i, opener, n):
    """A comment opened in code at i: a region marker, a directive, an IDE
    comment or a plain one. Returns where code goes on."""
    after = i + len(opener)
    closer = {b"{": b"}", b"(*": b"*)", b"//": None}[opener]
    m = MARKER.match(text, after)
    if m:
        end = m.end()
        if closer is None:
            ok = end == n or text[end] in b"\r\n"
        else:
            ok = text.startswith(closer, end)
            end += len(closer)
        if ok and end - after <= MARKER_ROOM:
            tokens.add("marker", i, end)
            tokens.off = m.group(1).lower() == b"off"
            return end
    if closer is not None and text[after:after + 1] == b"$":
        m = WORD.match(text, after + 1)
        name_end = m.end() if m else after + 1
        if m:
            tokens.add("off" if tokens.off else "comment", m.start(), m.end())
        close = text.find(closer, name_end)
        close = n if close < 0 else close
        tokens.add("directive", name_end, close)
        return close + (len(closer) if close < n else 0)
    if opener == b"{" and text[after:after + 1] == b"%":
        close = text.find(b"}", after)
        close = n if close < 0 else close
        tokens.add("directive", after, close)
        return close + 1 if close < n else n
    return comment_body(text, tokens, after, closer, n)


def lex(text):
    tokens = Tokens()
    i, n = 0, len(text)
    while i < n:
        m = CODE.match(text, i)
        kind = m.lastgroup
        end = m.end()
        if kind == "id":
            tokens.add("off" if tokens.off else "code", i, end)
        elif kind in ("num", "esc"):
            tokens.add("number", i, end)
        elif kind == "run":
            if (end - i) % 2 == 1:
                closing = re.compile(rb"[\r\n][ \t]*'{%d}(?!')" % (end - i))
                c = closing.search(text, end)
                end = n if c is None else c.end()
            else:
                end = STRING.match(text, i).end()
            tokens.add("string", i, end)
        elif kind == "str":
            tokens.add("string", i, end)
        elif kind in ("brace", "paren", "line"):
            end = opened_comment(text, tokens, i, m.group(kind), n)
        elif kind == "bang":
            tokens.add("pass", i, end)
        i = end
    return tokens.items


def resolves(directory, kind, argument):
    """Whether a file-naming directive's file is found from the source's
    directory by the compiler's rule; None when it names no file."""
    name = argument.strip()
    if name[:1] == b"'" and name[-1:] == b"'" and len(name) > 1:
        name = name[1:-1]
    if not name or name[:1] in b"+-%" or b"*" in name:
        return None
    name = name.replace(b"\\", b"/").decode("latin-1")
    forms = [name, name.lower(), name.upper()] if kind == "include" else [name]
    candidates = []
    for form in forms:
        candidates.append(form)
        if kind == "include" and "." not in os.path.basename(form):
            candidates += [form + ".inc", form + ".pp", form + ".pas"]
    return any(os.path.isfile(os.path.join(directory, c)) for c in candidates)


def directives(text, items):
    """(kind, argument start, argument end) of each include and resource."""
    found = []
    for index, (kind, start, end) in enumerate(items):
        if kind != "directive" or index == 0:
            continue
        prev_kind, prev_start, prev_end = items[index - 1]
        if prev_end != start or text[prev_start - 1:prev_start] != b"$":
            continue
        what = FILE_DIRECTIVES.get(text[prev_start:prev_end].upper())
        if what and (end == start or text[start:start + 1] in b" \t"):
            found.append((what, start, end))
    return found


COUNTS = ("strings", "high bytes", "directive texts", "unlisted identifiers", "numbers", "other bytes",
          "words in regions left alone", "unresolved files", "listed words in code", "listed words in comments")


def own_words_only(tool):
    """prettify's options that keep a project's own word list (a
    prettify.lst above the working directory) out of the run, where it has
    them: the script predicts the shipped list's spellings only."""
    probe = subprocess.run([tool, "--no-project", "-", "-"], input=b"", stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    return ["--no-project"] if probe.returncode == 0 else []


def check(job):
    tool, options, path, table = job
    with open(path, "rb") as f:
        source = f.read()
    result = subprocess.run([tool, *options, "-", "-"], input=source, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if result.returncode != 0:
        return path, None, [f"prettify ended with {result.returncode}: {result.stderr.decode(errors='replace')}"], 0
    output = result.stdout
    if len(output) != len(source):
        return path, None, [f"the output has {len(output)} bytes, the source {len(source)}"], 0
    counts = dict.fromkeys(COUNTS, 0)
    notes = []
    items = lex(source)
    covered = bytearray(len(source))  # 1 where a word may change

    def note(what, start, end, expected=None):
        counts[what] += 1
        if len(notes) < 5:
            shown = f"{path}:{start}: {what}: {source[start:end]!r} became {output[start:end]!r}"
            if expected is not None:
                shown += f", expected {expected!r}"
            notes.append(shown)

    for kind, start, end in items:
        before, after = source[start:end], output[start:end]
        if kind in ("code", "comment"):
            expected = table.get(fold(before), before)
            if len(expected) != len(before):
                expected = before
            if after != expected:
                listed = fold(before) in table
                note(("listed words in code" if kind == "code" else "listed words in comments") if listed
                     else "unlisted identifiers", start, end, expected)
            elif after != before:
                covered[start:end] = b"\x01" * (end - start)
        elif after != before:
            what = {"string": "strings", "number": "numbers", "directive": "directive texts",
                    "off": "words in regions left alone"}.get(kind)
            if what:
                note(what, start, end)
    if output != source:
        for i in range(len(source)):
            if source[i] != output[i] and not covered[i]:
                if source[i] >= 0x80:
                    note("high bytes", i, i + 1)
                else:
                    counts["other bytes"] += 1
    files = 0
    for what, start, end in directives(source, items):
        files += 1
        before = resolves(os.path.dirname(path), what, source[start:end])
        if before and not resolves(os.path.dirname(path), what, output[start:end]):
            note("unresolved files", start, end)
    return path, counts, notes, files


def main(argv):
    if len(argv) < 3:
        print(__doc__.strip().splitlines()[-4], file=sys.stderr)
        return 2
    tool = argv[1]
    table = load_words(tool)
    options = own_words_only(tool)
    paths = []
    for top in argv[2:]:
        for directory, _, names in sorted(os.walk(top)):
            for name in sorted(names):
                if name.lower().endswith((".pas", ".pp", ".inc")):
                    paths.append(os.path.join(directory, name))
    totals = dict.fromkeys(COUNTS, 0)
    failed = False
    files = naming = 0
    with multiprocessing.Pool(min(4, os.cpu_count() or 1)) as pool:
        for path, counts, notes, directives_found in pool.imap(check, [(tool, options, p, table) for p in paths], 16):
            for line in notes:
                print(line)
            if counts is None:
                failed = True
                continue
            files += 1
            naming += directives_found
            for key in COUNTS:
                totals[key] += counts[key]
    print(f"{files} files, {naming} include and resource directives; changed:")
    for key in COUNTS:
        print(f"  {key}: {totals[key]}")
    return 1 if failed or any(totals.values()) else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
