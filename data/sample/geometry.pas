{ geometry: boxes on a text screen. }
unit Geometry;

interface

type
  TBox = record
    left, top, width, height: integer;
  end;

procedure MakeBox(var b: TBox; x, y, w, h: integer);
function BoxArea(const b: TBox): longint;

implementation

procedure MakeBox(var b: TBox; x, y, w, h: integer);
begin
  b.left := x; b.top := y;
  b.width := w; b.height := h;
end;

function BoxArea(const b: TBox): longint;
begin
  BoxArea := longint(b.width) * b.height;
end;

end.
