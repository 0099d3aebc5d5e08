{ How KeldorEsaoLoad of the unit keldor_esaousb_fp fails: without raising, with the caller's
  floating-point setting as it was, and saying why.

    load_guard RAISING-LIBRARY OTHER-WIDTH-LIBRARY

  RAISING-LIBRARY divides by zero when it starts; under Free Pascal's default setting,
  which unmasks zero divide, the load must not raise (KeldorEsaoLoad masks exceptions while
  a library starts) and must leave the x87 control word (on x86-64: MXCSR) as it was, then
  report the functions it lacks. OTHER-WIDTH-LIBRARY is a library of the other width
  (KELDOR_ESAOUSB_FP64.dll for a 32-bit build, KELDOR_ESAOUSB_FP.dll for a 64-bit one),
  which Windows refuses: the error must say which width the program needs. A path that
  holds no library must give the error that says so.

  Exit status 0 when every check passed, 1 otherwise. }
program load_guard;

{$MODE OBJFPC}
{$H+}

uses
  SysUtils, keldor_esaousb_fp, host_control;

var
  Failures: Integer = 0;

procedure Check(Passed: Boolean; const What: AnsiString);
begin
  if not Passed then
  begin
    WriteLn('FAIL ', What);
    Inc(Failures);
  end;
end;

const
{$IFDEF CPUX86_64}
  WantedWidth = 'not a 64-bit Windows library';
  MissingText = 'the library is missing';
{$ELSE}
  WantedWidth = 'not a 32-bit Windows library';
  MissingText = 'the library, or the driver esaousb.dll beside it, is missing';
{$ENDIF}

var
  Lib: TKeldorEsaoLibrary;
  Before: LongWord;
  Loaded: Boolean;
begin
  if ParamCount <> 2 then
  begin
    WriteLn('usage: load_guard RAISING-LIBRARY OTHER-WIDTH-LIBRARY');
    Halt(2);
  end;

  Before := GetControl;
  Loaded := False;
  try
    Loaded := KeldorEsaoLoad(ParamStr(1), Lib);
    Check(not Loaded, 'a library without the functions was taken as loaded');
    Check(Pos('does not export', Lib.Error) > 0,
      'loading a library that lacks the functions: "' + Lib.Error + '"');
    Check(GetControl = Before, Format('loading changed the control word from %.4x to %.4x',
      [Before, GetControl]));
  except
    on E: Exception do
      Check(False, 'loading a library that raises as it starts raised ' + E.ClassName + ': ' +
        E.Message);
  end;
  KeldorEsaoUnload(Lib);

  try
    Loaded := KeldorEsaoLoad(ParamStr(2), Lib);
    Check(not Loaded, 'a library of the other width was taken as loaded');
    Check(Pos(WantedWidth, Lib.Error) > 0,
      'loading a library of the other width: "' + Lib.Error + '"');
  except
    on E: Exception do
      Check(False, 'loading a library of the other width raised ' + E.ClassName);
  end;
  KeldorEsaoUnload(Lib);

  { A library that is not there: Windows error 126, which on x86-64 can only mean the
    library itself (the 64-bit library imports no driver). }
  try
    Loaded := KeldorEsaoLoad(ParamStr(1) + '.absent', Lib);
    Check(not Loaded, 'a library that is not there was taken as loaded');
    Check(Pos('(Windows error 126): ' + MissingText, Lib.Error) > 0,
      'loading a library that is not there: "' + Lib.Error + '"');
  except
    on E: Exception do
      Check(False, 'loading a library that is not there raised ' + E.ClassName);
  end;
  KeldorEsaoUnload(Lib);

  if Failures = 0 then
    WriteLn('load_guard: all checks passed')
  else
    Halt(1);
end.
