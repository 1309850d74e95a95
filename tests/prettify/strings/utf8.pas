{ Además, más rápido; às vezes não é fácil. Příliš žluťoučký kůň. }
{ Größe, Übergröße und Ärger. Καλημέρα κόσμε. 日本語のコメント 🎉 “begin” }
program Utf8Label1; {$mode objfpc}{$I MyDefs.Inc}{$R Forms.LFM}
{%MainUnit ../Strings.pp}
var Label1: Int64; größe: integer;
begin
  s := '''
  begin if then end
  ''';
  t := 'done: ''PRIMARY KEY''';
  x := 4.21e-11 + 1e5 + $dec0 + %101 + &17 + #$0d + #13;
  for i := 1downto 0 do &begin := 2else;
  { $dec &begin dec0 Label1 } (*$IFDEF Debug*) writeln (*$ENDIF*)
end.
