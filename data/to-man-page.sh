#!/bin/sh
# Writes a tool's manual page (section 1) from its help text in a message
# database, so that the page says what the tool's -? says and the two cannot
# drift apart: the help text is the one source of both.
#
# usage: to-man-page.sh LANGUAGE DATABASE TOOL MESSAGE VERSION OUT
#
# DATABASE is the UTF-8 source of a database in that LANGUAGE (en: the
# English data/tools.ini, de: the German data/tools.049), MESSAGE the number
# of the tool's help text in its section. The help's first line ("tool -
# what it does") becomes NAME, its "Usage:" paragraph SYNOPSIS, an "Options:"
# paragraph OPTIONS and an "Exit codes:" paragraph EXIT STATUS (in German
# "Aufruf:", "Optionen:" and "Rückgabewerte:"); the other paragraphs form
# DESCRIPTION, filled as text unless their lines are laid out with leading
# blanks, which stay as they stand. The escapes U+2321 n and e become the
# tool's name and as many blanks. The suite's name in the page's title is
# the database's own, common message 19.
set -eu
language=$1
database=$2
tool=$3
message=$4
version=$5
out=$6
mkdir -p "$(dirname "$out")"
# The words of the help text that head its paragraphs, the page's section
# headings, and its note on the files (roff, one request or text a line).
case $language in
en)
    usage=Usage options=Options status="Exit codes"
    headings="NAME|SYNOPSIS|DESCRIPTION|OPTIONS|EXIT STATUS|FILES|SEE ALSO"
    files='The message databases
.I tools.ini
(English) and
.I tools.049
(German, for country 49) and the word list of prettify,
.IR prettify.ini ,
lie beside the program or, for an installed program, in
.I share/dostools
beside its
.I bin
directory; the word lists for the
.B \-I
of prettify lie in its
.I lib
directory.' ;;
de)
    usage=Aufruf options=Optionen status=Rückgabewerte
    headings="NAME|ÜBERSICHT|BESCHREIBUNG|OPTIONEN|EXIT-STATUS|DATEIEN|SIEHE AUCH"
    files='Die Meldungsdateien
.I tools.ini
(Englisch) und
.I tools.049
(Deutsch, für Land 49) und die Wortliste von prettify,
.IR prettify.ini ,
liegen neben dem Programm oder, bei einem installierten Programm, in
.I share/dostools
neben seinem Verzeichnis
.IR bin ;
die Wortlisten für
.B \-I
von prettify liegen dort in
.IR lib .' ;;
*)
    echo "to-man-page.sh: no language $language (en, de)" >&2
    exit 1 ;;
esac
export MAN_FILES_TEXT="$files"
# The escape character, U+2321 in UTF-8.
escape=$(printf '\342\214\241')
awk -v tool="$tool" -v message="$message" -v version="$version" -v esc="$escape" \
    -v usage="$usage" -v options="$options" -v status="$status" -v headings="$headings" '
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
# The paragraph begins with the word and a colon (and a blank, unless the
# colon ends it).
function heads(line, word, alone) {
    if (alone) return line == word ":"
    return substr(line, 1, length(word) + 2) == word ": "
}
BEGIN {
    split(headings, heading, "|")
    section = tool; found = 0; counted = 0; n = 0; common = 0; suite = ""
}
{
    word = firstword($0)
    if (word == "(all)" && ++common == 19) suite = textof($0)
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
    print ".TH " toupper(tool) " 1 \"\" \"" suite " " version "\" \"" suite "\""
    print ".SH " heading[1]
    print escape(lines[1])
    synopsis = description = optionlist = statuslist = ""
    count = paragraphs()
    for (p = 1; p <= count; p++) {
        first = lines[start[p]]
        if (heads(first, usage, 0)) {
            # Further usage lines are aligned under the text of the first.
            indent = length(usage) + 1
            while (substr(first, indent + 1, 1) == " ") indent++
            lines[start[p]] = substr(first, indent + 1)
            synopsis = ".nf\n"
            for (i = start[p]; i <= stop[p]; i++) {
                line = lines[i]
                if (i > start[p] && substr(line, 1, indent) ~ /^ *$/) line = substr(line, indent + 1)
                synopsis = synopsis escape(line) "\n"
            }
            synopsis = synopsis ".fi\n"
        } else if (heads(first, options, 1)) {
            optionlist = optionlist body(p, start[p] + 1)
        } else if (heads(first, status, 0)) {
            lines[start[p]] = substr(first, length(status) + 3)
            statuslist = statuslist body(p, start[p])
        } else {
            description = description (description == "" ? "" : ".PP\n") body(p, start[p])
        }
    }
    if (synopsis != "") printf ".SH %s\n%s", heading[2], synopsis
    if (description != "") printf ".SH %s\n%s", heading[3], description
    if (optionlist != "") printf ".SH %s\n%s", heading[4], optionlist
    if (statuslist != "") printf ".SH \"%s\"\n%s", heading[5], statuslist
    printf ".SH %s\n%s\n", heading[6], ENVIRON["MAN_FILES_TEXT"]
    printf ".SH \"%s\"\n", heading[7]
    split("prettify setup keyspeed countdown", all, " ")
    others = ""
    for (i = 1; i <= 4; i++) if (all[i] != tool) others = others (others == "" ? "" : ",\n") ".BR " all[i] " (1)"
    print others
}' "$database" > "$out.tmp"
mv "$out.tmp" "$out"
