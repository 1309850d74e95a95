{ A fixture for scripts/check-strings.py: every rule of strings and comments
  in one program. Its string literals must come out of prettify unchanged. }
program Rules;

{$mode objfpc} { a directive is a comment: don't mind the apostrophe }

const
  Keyword = 'begin';          { it's a comment, then a string on this line: 'end' }
  GLPath = '/System/Library/Frameworks/OpenGL.framework';
  (* it's (*) nested? no: comments do not nest *) ShlName = 'shl';
  // it's a line comment, the string is on the next line
  Scope = 'published';
  Quoted = 'don''t stop at a doubled apostrophe: begin end';
  Brackets = '{ (* // are text in a string';
  Unterminated = 'procedure function
  AfterIt = 'the line above ended the string: begin';

{ // is text in braces, and so is 'this' } var s: string = 'var';
// { is text in a line comment
(*) opens a comment that its own star does not close: 'begin' *) const Star = 'end';

begin
  { ! the rest of this line passes: 'begin } writeln('function');
  s := 'then'; ! a debugging line, 'left as it is
  (* ! a pass inside a comment that goes on
     past its line with a quote: it's *) writeln('else');
  writeln("begin", 'end')
end.
