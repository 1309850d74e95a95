#!/bin/sh
# Writes a tool's manual page (section 1) from its help text in a message
# database, so that the page says what the tool's -? says and the two cannot
# drift apart: the help text is the one source of both.
#
# usage: to-man-page.sh DATABASE TOOL MESSAGE VERSION OUT
#
# DATABASE is the UTF-8 source of a database (data/tools.ini), MESSAGE the
# number of the tool's help text in its section. The help's first line
# ("tool - what it does") becomes NAME, its "Usage:" paragraph SYNOPSIS, an
# "Options:" paragraph OPTIONS and an "Exit codes:" paragraph EXIT STATUS;
# the other paragraphs form DESCRIPTION, filled as text unless their lines
# are laid out with leading blanks, which stay as they stand. The escapes
# U+2321 n and e become the tool's name and as many blanks.
set -eu
database=$1
tool=$2
message=$3
version=$4
out=$5
mkdir -p "$(dirname "$out")"
# The escape character, U+2321 in UTF-8.
escape=$(printf '\342\214\241')
awk -v tool="$tool" -v message="$message" -v version="$version" -v esc="$escape" '
function escape(text) {
    gsub(/\\/, "\\e", text)
    gsub(/-/, "\\-", text)
    blanks = tool
    gsub(/./, " ", blanks)
    gsub(esc "n", tool, text)
    gsub(esc "e", blanks, text)
    gsub(esc, "", text)
    # A line that begins with a dot or an apostrophe would be a request.
    if (text ~ /^[.\047]/) text = "\\&" text
    return text
}
function textof(line) { sub(/^[^:]*:/, "", line); return line }
# The first word, as the database reads it: the characters before a blank.
function firstword(line) { return substr(line, 1, index(line " ", " ") - 1) }
BEGIN { section = tool; found = 0; counted = 0; n = 0 }
{
    word = firstword($0)
    if (found == 1) {
        if (word == "(contd)") { lines[++n] = textof($0); next }
        found = 2
    }
    if (found == 0 && word == section && ++counted == message + 0) {
        found = 1
        lines[++n] = textof($0)
    }
}
# Paragraph p runs from start[p] to stop[p].
function paragraphs(    i, p) {
    p = 0
    for (i = 2; i <= n; i++) {
        if (lines[i] ~ /^ *$/) continue
        if (i == 2 || lines[i - 1] ~ /^ *$/) start[++p] = i
        stop[p] = i
    }
    return p
}
function laidout(p,    i) {
    for (i = start[p]; i <= stop[p]; i++) if (lines[i] ~ /^ /) return 1
    return 0
}
function body(p, from,    i, line, text) {
    text = ""
    if (laidout(p)) {
        text = ".nf\n"
        for (i = from; i <= stop[p]; i++) text = text escape(lines[i]) "\n"
        return text ".fi\n"
    }
    for (i = from; i <= stop[p]; i++) {
        line = lines[i]
        sub(/^ +/, "", line)
        if (line != "") text = text escape(line) "\n"
    }
    return text
}
END {
    if (n == 0) { print "no help text " message " in section " tool > "/dev/stderr"; exit 1 }
    print ".\\\" The manual page of " tool ", written from its help text by data/to-man-page.sh."
    print ".TH " toupper(tool) " 1 \"\" \"DOS tools " version "\" \"DOS tools\""
    print ".SH NAME"
    print escape(lines[1])
    synopsis = description = options = status = ""
    count = paragraphs()
    for (p = 1; p <= count; p++) {
        first = lines[start[p]]
        if (first ~ /^Usage: /) {
            # Further usage lines are aligned under the text of the first.
            match(first, /^Usage: +/)
            indent = RLENGTH
            sub(/^Usage: +/, "", lines[start[p]])
            synopsis = ".nf\n"
            for (i = start[p]; i <= stop[p]; i++) {
                line = lines[i]
                if (i > start[p] && substr(line, 1, indent) ~ /^ *$/) line = substr(line, indent + 1)
                synopsis = synopsis escape(line) "\n"
            }
            synopsis = synopsis ".fi\n"
        } else if (first ~ /^Options:$/) {
            options = options body(p, start[p] + 1)
        } else if (first ~ /^Exit codes: /) {
            sub(/^Exit codes: +/, "", lines[start[p]])
            status = status body(p, start[p])
        } else {
            description = description (description == "" ? "" : ".PP\n") body(p, start[p])
        }
    }
    if (synopsis != "") printf ".SH SYNOPSIS\n%s", synopsis
    if (description != "") printf ".SH DESCRIPTION\n%s", description
    if (options != "") printf ".SH OPTIONS\n%s", options
    if (status != "") printf ".SH \"EXIT STATUS\"\n%s", status
    print ".SH FILES"
    print "The message databases"
    print ".I tools.ini"
    print "(English) and"
    print ".I tools.049"
    print "(German, for country 49) and prettify\047s word list"
    print ".I prettify.ini"
    print "lie beside the program or, for an installed program, in"
    print ".I share/dostools"
    print "beside its"
    print ".I bin"
    print "directory; the word lists for prettify\047s"
    print ".B \\-I"
    print "lie in its"
    print ".I lib"
    print "directory."
    print ".SH \"SEE ALSO\""
    split("prettify setup keyspeed countdown", all, " ")
    others = ""
    for (i = 1; i <= 4; i++) if (all[i] != tool) others = others (others == "" ? "" : ",\n") ".BR " all[i] " (1)"
    print others
}' "$database" > "$out.tmp"
mv "$out.tmp" "$out"
