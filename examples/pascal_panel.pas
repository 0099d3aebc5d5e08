{ A small host of KELDOR_ESAOUSB_FP.dll in Free Pascal. It loads the library, prints its
  title and a panel of the analog inputs with their names and readings, sets the green
  output and a relay, and reads them back. Built for x86-64 it is a host of
  KELDOR_ESAOUSB_FP64.dll, the library for 64-bit hosts, from the same source.

    pascal_panel [path of the library]

  Without a path it loads the library (KeldorEsaoDll) from the program's own folder. With a
  path, the library's folder is searched for the driver esaousb.dll (the interface maker's,
  or the simulator) or, for the 64-bit library, for its server, so the program can run from
  anywhere. Build it as USER_GUIDE.md says:

    fpc -Twin32 -Pi386 -Mdelphi -Fu<folder of keldor_esaousb_fp.pas> pascal_panel.pas
    fpc -Twin64 -Px86_64 -Mdelphi -Fu<folder of keldor_esaousb_fp.pas> pascal_panel.pas

  Exit status: 0 when everything worked, 1 otherwise. }
program pascal_panel;

{$APPTYPE CONSOLE}

uses
  Windows, keldor_esaousb_fp;

var
  Lib: TKeldorEsaoLibrary;
  Path, Name: AnsiString;
  Input, Failures: Integer;
  Given, Remembered: Double;
  Volts: Double;
  ConsoleCodePage: UINT;

begin
  if ParamCount >= 1 then
    Path := ParamStr(1)
  else
    Path := KeldorEsaoDll;
  if not KeldorEsaoLoad(Path, Lib) then
  begin
    WriteLn(ErrOutput, 'pascal_panel: ', Lib.Error);
    KeldorEsaoUnload(Lib);
    Halt(1);
  end;

  { The title is never empty, but the library for 64-bit hosts answers every call with its
    invalid-channel value (the empty text for the title) when its server cannot start. }
  if Lib.titre^ = #0 then
  begin
    WriteLn(ErrOutput, 'pascal_panel: ', Path, ' answers no call: its server ',
      'KELDOR_ESAOUSB_FP64_SERVER.exe, KELDOR_ESAOUSB_FP.dll or the driver esaousb.dll is ',
      'missing beside it');
    KeldorEsaoUnload(Lib);
    Halt(1);
  end;

  { The library's texts are code page 850: let the console show them as such. }
  ConsoleCodePage := GetConsoleOutputCP;
  SetConsoleOutputCP(850);

  { The base family is Pascal's own register convention (on x86-64 the one convention):
    call it as any function. }
  WriteLn(Lib.titre);
  WriteLn;
  for Input := 0 to 7 do
  begin
    { The name lives in nead's storage until the next nead call: copy it first. }
    Name := Lib.nead(Input);
    Volts := Lib.ead(Input);
    WriteLn('  ', Name, ' ': 56 - Length(Name), Volts: 9: 4, ' V  (', Lib.ea(Input), ' points)');
  end;

  Failures := 0;
  Given := Lib.sad(1, 1.25);
  Remembered := Lib.rsad(1);
  WriteLn;
  WriteLn(Lib.nsad(1), ': set ', Given: 0: 4, ' V, read back ', Remembered: 0: 4, ' V');
  if (Given <> 1.25) or (Remembered <> 1.25) then
    Inc(Failures);

  { The library records the relay's state; rsb reads the record back. }
  if Lib.sb(0, 1) <> 1 then
    Inc(Failures);
  if Lib.rsb(0) = 1 then
    WriteLn(Lib.nsb(0), ': recorded on')
  else
  begin
    WriteLn(Lib.nsb(0), ': recorded off, expected on');
    Inc(Failures);
  end;

  { Input 8 does not exist: its reading is the invalid-channel value. }
  if Lib.ead(8) <> KeldorEsaoInvalidVolts then
    Inc(Failures);

  if Failures = 0 then
    WriteLn('pascal_panel: all checks passed');
  if ConsoleCodePage <> 0 then
    SetConsoleOutputCP(ConsoleCodePage);
  KeldorEsaoUnload(Lib);
  if Failures <> 0 then
    Halt(1);
end.
