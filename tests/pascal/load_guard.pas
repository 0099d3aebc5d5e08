{ How KeldorEsaoLoad of the unit keldor_esaousb_fp fails: without raising, with the caller's
  floating-point setting as it was, and saying why.

    load_guard OTHER-WIDTH-LIBRARY RAISING-LIBRARY...

  Each RAISING-LIBRARY makes one floating-point exception as it starts, the one that
  RAISING_LIBRARY_EXCEPTION names (tests/hosts/raising_library.c). Each is loaded once per
  exception (invalid operation, denormal operand, zero divide, overflow, underflow,
  inexact), with every exception unmasked: in MXCSR, and on i386 in the x87 control word
  too. The load must not raise (KeldorEsaoLoad masks exceptions while a library starts),
  must leave MXCSR as it was, its status flags included (one is set beforehand), and on
  i386 the x87 control word as it was and no x87 status flag set, then report the functions
  the library lacks; while the library starts, the error mode keeps message boxes away, and
  KeldorEsaoUnload unloads it (so that the next load starts it again). OTHER-WIDTH-LIBRARY is a library of the other width
  (KELDOR_ESAOUSB_FP64.dll for a 32-bit build, KELDOR_ESAOUSB_FP.dll for a 64-bit one),
  which Windows refuses: the error must say which width the program needs. A path that
  holds no library must give the error that says so, and a path relative to the current
  folder the error that names the full path. No load may change the process's error mode.

  Exit status 0 when every check passed, 1 otherwise. }
program load_guard;

{$MODE OBJFPC}
{$H+}
{$ASMMODE INTEL}

uses
  SysUtils, keldor_esaousb_fp;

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

function SetEnvironmentVariableA(Name, Value: PAnsiChar): LongBool;
  stdcall; external 'kernel32.dll' name 'SetEnvironmentVariableA';
function SetErrorMode(Mode: LongWord): LongWord;
  stdcall; external 'kernel32.dll' name 'SetErrorMode';
function GetErrorMode: LongWord;
  stdcall; external 'kernel32.dll' name 'GetErrorMode';
function GetEnvironmentVariableA(Name, Buffer: PAnsiChar; Size: LongWord): LongWord;
  stdcall; external 'kernel32.dll' name 'GetEnvironmentVariableA';
function GetModuleHandleA(Name: PAnsiChar): THandle;
  stdcall; external 'kernel32.dll' name 'GetModuleHandleA';

{ The error mode the raising library saw as it started, or -1 when it did not start. }
function ModeAtStart: Int64;
var
  Buffer: array[0..15] of AnsiChar;
begin
  if GetEnvironmentVariableA('RAISING_LIBRARY_ERROR_MODE', @Buffer[0], SizeOf(Buffer)) = 0 then
    ModeAtStart := -1
  else
    ModeAtStart := StrToInt64('$' + AnsiString(PAnsiChar(@Buffer[0])));
end;

const
  { The host's own error mode, which no load may change: no general-protection fault box. }
  HostErrorMode = $0002;

procedure CheckErrorMode(const What: AnsiString);
begin
  Check(GetErrorMode = HostErrorMode, Format('%s: the error mode changed from %.4x to %.4x',
    [What, HostErrorMode, GetErrorMode]));
end;

const
{$IFDEF CPUX86_64}
  WantedWidth = 'not a 64-bit Windows library';
  MissingText = 'the library is missing';
{$ELSE}
  WantedWidth = 'not a 32-bit Windows library';
  MissingText = 'the library, or the driver esaousb.dll beside it, is missing';
{$ENDIF}
  Exceptions: array[0..5] of AnsiString = ('invalid', 'denormal', 'zero-divide', 'overflow',
    'underflow', 'inexact');

{ The setting the host holds the load to, and what it is. }
type
  TSetting = record
    MXCSR: LongWord;
    X87: Word;
    X87Flags: Word;
  end;

{$IFNDEF CPUX86_64}
function X87Status: Word; assembler; nostackframe;
asm
  fnstsw ax
end;

procedure ClearX87Flags; assembler; nostackframe;
asm
  fnclex
end;

function HasSSE: Boolean;
begin
  HasSSE := has_sse_support;
end;
{$ELSE}
function HasSSE: Boolean;
begin
  HasSSE := True;
end;
{$ENDIF}

function Setting: TSetting;
begin
  Setting.MXCSR := 0;
  Setting.X87 := 0;
  Setting.X87Flags := 0;
  if HasSSE then
    Setting.MXCSR := GetMXCSR;
{$IFNDEF CPUX86_64}
  Setting.X87 := Get8087CW;
  Setting.X87Flags := X87Status and $003F;
{$ENDIF}
end;

procedure Unmask;
begin
{$IFNDEF CPUX86_64}
  { Every x87 exception unmasked. }
  ClearX87Flags;
  Set8087CW(Default8087CW and not $003F);
{$ENDIF}
  { Every SSE exception unmasked, and the inexact flag already set. }
  if HasSSE then
    SetMXCSR((DefaultMXCSR and not $1F80) or $0020);
end;

procedure Remask;
begin
{$IFNDEF CPUX86_64}
  ClearX87Flags;
  Set8087CW(Default8087CW);
{$ENDIF}
  if HasSSE then
    SetMXCSR(DefaultMXCSR);
end;

procedure LoadRaising(const Path, Which: AnsiString);
var
  Lib: TKeldorEsaoLibrary;
  Before, After: TSetting;
  Loaded, Raised: Boolean;
  Why, Name: AnsiString;
begin
  Name := Path + ' making ' + Which;
  SetEnvironmentVariableA('RAISING_LIBRARY_EXCEPTION', PAnsiChar(Which));
  SetEnvironmentVariableA('RAISING_LIBRARY_ERROR_MODE', nil);
  Loaded := False;
  Raised := False;
  Why := '';
  Unmask;
  Before := Setting;
  try
    Loaded := KeldorEsaoLoad(Path, Lib);
  except
    on E: Exception do
    begin
      Raised := True;
      Why := E.ClassName + ': ' + E.Message;
    end;
  end;
  After := Setting;
  Remask;
  CheckErrorMode(Name);
  { While the library started: no message box about a missing driver, nor a disk not ready. }
  Check(ModeAtStart >= 0, Name + ': the library''s start-up did not run');
  Check((ModeAtStart >= 0) and (ModeAtStart and $8001 = $8001),
    Format('%s: the error mode while the library started was %x', [Name, ModeAtStart]));
  Check(not Raised, 'loading ' + Name + ' raised ' + Why);
  Check(not Loaded, Name + ': a library without the functions was taken as loaded');
  Check(Raised or (Pos('does not export', Lib.Error) > 0),
    Name + ': "' + Lib.Error + '"');
  Check(After.MXCSR = Before.MXCSR, Format('%s: MXCSR changed from %.8x to %.8x',
    [Name, Before.MXCSR, After.MXCSR]));
  Check(After.X87 = Before.X87, Format('%s: the x87 control word changed from %.4x to %.4x',
    [Name, Before.X87, After.X87]));
  Check(After.X87Flags = 0, Format('%s: x87 status flags %.2x left set',
    [Name, After.X87Flags]));
  KeldorEsaoUnload(Lib);
  Check((Lib.Handle = 0) and (GetModuleHandleA(PAnsiChar(Path)) = 0),
    Name + ': the library is still loaded after KeldorEsaoUnload');
end;

const
  Relative = 'no such folder\' + KeldorEsaoDll;

var
  Lib: TKeldorEsaoLibrary;
  Loaded: Boolean;
  I, K: Integer;
begin
  if ParamCount < 2 then
  begin
    WriteLn('usage: load_guard OTHER-WIDTH-LIBRARY RAISING-LIBRARY...');
    Halt(2);
  end;

  SetErrorMode(HostErrorMode);
  for I := 2 to ParamCount do
    for K := Low(Exceptions) to High(Exceptions) do
      LoadRaising(ParamStr(I), Exceptions[K]);

  try
    Loaded := KeldorEsaoLoad(ParamStr(1), Lib);
    Check(not Loaded, 'a library of the other width was taken as loaded');
    Check(Pos(WantedWidth, Lib.Error) > 0,
      'loading a library of the other width: "' + Lib.Error + '"');
  except
    on E: Exception do
      Check(False, 'loading a library of the other width raised ' + E.ClassName);
  end;
  CheckErrorMode('loading a library of the other width');
  KeldorEsaoUnload(Lib);

  { A library that is not there: Windows error 126, which on x86-64 can only mean the
    library itself (the 64-bit library imports no driver). }
  try
    Loaded := KeldorEsaoLoad(ParamStr(2) + '.absent', Lib);
    Check(not Loaded, 'a library that is not there was taken as loaded');
    Check(Pos('(Windows error 126): ' + MissingText, Lib.Error) > 0,
      'loading a library that is not there: "' + Lib.Error + '"');
  except
    on E: Exception do
      Check(False, 'loading a library that is not there raised ' + E.ClassName);
  end;
  CheckErrorMode('loading a library that is not there');
  KeldorEsaoUnload(Lib);

  { A path relative to the current folder is loaded, and named in the error, as the full
    path it stands for. }
  Loaded := KeldorEsaoLoad(Relative, Lib);
  Check(not Loaded, 'a relative path to no library was taken as loaded');
  Check(Pos('cannot load ' + ExpandFileName(Relative) + ' (Windows error ', Lib.Error) = 1,
    'loading ' + Relative + ': "' + Lib.Error + '"');
  KeldorEsaoUnload(Lib);

  if Failures = 0 then
    WriteLn('load_guard: all checks passed (', ParamCount - 1, ' raising libraries, ',
      Length(Exceptions), ' exceptions each)')
  else
    Halt(1);
end.
