{ shapes: draws a few boxes and reports their areas.
  The words in this comment are rewritten too, but don't worry: an
  apostrophe in a comment opens no string, and the strings below stay
  exactly as they are written. }
program Shapes;

uses crt, geometry;

const
  Title = 'begin to draw: procedure, function and end are only text here';

var
  boxes: array[1..3] of TBox;
  i: integer;
  total: longint;

procedure ShowBox(const b: TBox; colour: byte);
begin
  textcolor(colour);
  gotoxy(b.left, b.top);
  write('Box of ', boxarea(b), ' cells');
end;

begin
  clrscr;
  writeln(Title);
  total := 0;
  for i := 1 to 3 do
  begin
    makebox(boxes[i], i * 10, i * 2, 8, 3);
    ShowBox(boxes[i], lightgreen);
    inc(total, boxarea(boxes[i]));
  end;
  gotoxy(1, 20);
  writeln('Total area: ', total);
  ! WriteLn('debugging line, left exactly as it is: BEGIN end');
  if keypressed then readkey;
end.
