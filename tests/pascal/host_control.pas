{ The floating-point setting a test host runs under and holds the library to: the x87
  control word on i386, MXCSR on x86-64 (the x87 unit plays no part in x86-64 code). }
unit host_control;

{$MODE OBJFPC}

interface

procedure SetControl(Value: LongWord);
function GetControl: LongWord;
{ Free Pascal's own setting, as a program starts. }
function DefaultControl: LongWord;

implementation

procedure SetControl(Value: LongWord);
begin
{$IFDEF CPUX86_64}
  SetMXCSR(Value);
{$ELSE}
  Set8087CW(Word(Value));
{$ENDIF}
end;

function GetControl: LongWord;
begin
{$IFDEF CPUX86_64}
  Result := GetMXCSR;
{$ELSE}
  Result := Get8087CW;
{$ENDIF}
end;

function DefaultControl: LongWord;
begin
{$IFDEF CPUX86_64}
  Result := DefaultMXCSR;
{$ELSE}
  Result := Default8087CW;
{$ENDIF}
end;

end.
