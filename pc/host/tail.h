// Host backend: the DOS command tail made from the host's arguments, and
// where the arguments part when a program takes those that no tail carries
// as a list of names. Only the building of that tail may live here.
//
// The host's shell has already split the command line, so each argument is
// quoted such that the tools' tokenizer gives it back as the one token it
// was: inside an argument each blank, tab and '=' goes between double quotes
// (except the first '=' of an argument that begins with '-', which ends an
// option's name), a double quote between single quotes, and a single quote
// between double quotes. The quotes open inside the token, so an option stays
// an option: --include=my list.ini becomes --include=my" "list.ini. An empty
// argument becomes "". A '/' becomes '\' unless the argument begins with ':'
// or follows a filter letter that stands alone (a filter or capture, whose
// text is the user's own: :D 1/1/90, :C "ls /tmp"), so that src/a.pas and
// /home/u/a.pas name files; on the host, options begin with '-'.
//
// An argument that begins with ':' or '@' and names an existing file or
// directory is that name, never a filter, capture or response file (a
// shell's * hands such names over unasked), and so is every one after "--":
// its ':' are marked as in every DOS form of a host name (paths.h) and a
// leading '@' is quoted.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

// One argument as it stands in the tail; filterText when it is the text of
// the filter letter before it, so its slashes stay.
// With `name` it is a file's name: its slashes are separators, whatever it
// begins with.
std::string QuoteArgument(const std::string& argument, bool filterText, bool name = false);

// Why the arguments cannot be carried whole by a tail, or null when they
// can: a tail holds at most 255 characters (not DOS's 127, only what the
// length byte can count), and a CR or LF would end or split a token.
const char* TailRefusal(const std::vector<std::string>& arguments);

// For a program that takes the plain arguments beyond its tail as names
// (names.h): how many of the leading arguments the tail carries whole, up to
// the first that would take it past 255 characters or holds a line end
// (a name from `xargs -0` may); and the rest as names in DOS form, without
// an option among them (after a "--", which is dropped there, none is one),
// which sets `optionAmong` for the program to refuse, since it would not
// apply to the names before it. A name whose DOS form no counted string
// holds is refused (the reason; else null).
size_t ArgumentsTailCarries(const std::vector<std::string>& arguments);
const char* TakeNamesBeyondTail(std::vector<std::string>& beyond, bool namesOnly, bool& optionAmong);

// psp.cpp splits the process's arguments once, at start, and hands the
// names beyond the tail to names.cpp, which gives them out.
void KeepArgumentsBeyondTail(std::vector<std::string> names, bool optionAmong);

// The tail as DOS lays it out at offset 80h: a length byte, the quoted
// arguments joined with single blanks in their DOS form (code page 437, see
// cp437.h: "größe" is five characters), and a carriage return; cut at 255.
std::vector<uint8_t> BuildCommandTail(const std::vector<std::string>& arguments);
