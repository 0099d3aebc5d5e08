{ The Pascal conformance host of KELDOR_ESAOUSB_FP.dll.

  It calls every one of the 111 exported functions through the unit keldor_esaousb_fp, in
  the convention the unit declares, on the simulator's constant inputs (constant_inputs.txt
  beside this file, named by ESAOUSB_SIM_SCENARIO), and checks each result against the value
  expected: integers, doubles and singles to the bit as they come back in ST(0), texts byte
  for byte, number texts, invalid-channel values (the unit's constants), and what reached
  the simulated driver. It runs everything under three x87 control words: Free Pascal's
  default (invalid operation, zero divide and overflow unmasked), $037F (all masked) and a
  word that rounds toward zero at 53-bit precision with Free Pascal's unmasked exceptions.
  Around every call it checks that ESP is where it was, that the control word is unchanged,
  that the x87 stack is as deep as before and that no unmasked exception is pending; an
  exception raised anywhere fails the run.

    conformance PATH-OF-THE-DLL   dynamic binding: KeldorEsaoLoad(PATH)
    conformance                   built with STATIC_BINDING: the unit's static import

  Built for x86-64 (the unit then binds KELDOR_ESAOUSB_FP64.dll) the same checks run
  through the library for 64-bit hosts, under the same three settings made in MXCSR (the
  x87 unit plays no part in x86-64 code): around every call the MXCSR and the x87 control
  word must be unchanged; the stack and the calling conventions need no check there (the
  caller owns the stack, and x86-64 has one convention), and the simulated driver, in the
  library's 32-bit server, cannot be asked what it holds.

  With CONFORMANCE_TRANSCRIPT=FILE every result checked is also written to FILE, one line
  each (setting, function, case, value as bits or bytes), the same on either width: a
  64-bit run agrees with a 32-bit one when their transcripts are equal, and the simulator's
  records of the two runs (ESAOUSB_SIM_RECORD) show what reached the driver.

  Exit status 0 when every check passed, 1 otherwise. }
program conformance;

{$MODE OBJFPC}
{$H+}
{$ASMMODE INTEL}

uses
  SysUtils, Windows, keldor_esaousb_fp, host_control, export_table
  {$IFDEF STATIC_BINDING}, export_table_static{$ENDIF};

const
  { What a channel outside every operation's range stands for in the tables below. }
  Outside = -1;
  InvalidText = '-7.77000000000000E+002';
  InvalidSingleBits = $C4424000; { -777.0 }
  ConstantSingleBits = $429B8A3D; { 77.77, of stdeas and ceas }
  NumberTexts: array[0..2] of AnsiString = (' 0.00000000000000E+000',
    ' 1.00000000000000E+000', ' 2.00000000000000E+000');

type
  TDoubleBits = record
    case Boolean of
      False: (Value: Double);
      True: (Bits: QWord);
  end;

  TSingleBits = record
    case Boolean of
      False: (Value: Single);
      True: (Bits: LongWord);
  end;

  { A floating-point result as it came back: all 80 bits of ST(0) on i386; on x86-64
    Extended is Double, the XMM0 it came back in. }
  TExtendedBytes = packed record
    case Boolean of
      False: (Value: Extended);
      True: (Bytes: array[0..SizeOf(Extended) - 1] of Byte);
  end;

  { What input 0..7 reads on constant_inputs.txt. }
  TInput = record
    Raw: LongInt;
    Volts: QWord;
    VoltsText: AnsiString;
    NearestSingle, TowardZeroSingle: LongWord;
    Sensor: AnsiString;
  end;

  { A channel (or relay state) given as a double or a text, and the channel it selects
    under each rounding mode. }
  TDoubleChannel = record
    Value: Double;
    Nearest, TowardZero: LongInt;
  end;

  TTextChannel = record
    Text: AnsiString;
    IsNil: Boolean;
    Nearest, TowardZero: LongInt;
  end;

  { An x87 control word on i386, an MXCSR on x86-64. }
  TControlWordCase = record
    Name: AnsiString;
    Value: LongWord;
    TowardZero: Boolean;
  end;

  TSimGetOutputBits = function(Channel: LongInt; Bits: PQWord): LongInt; cdecl;

const
  Labels: array[0..7] of AnsiString = ('A0', 'A1', 'B0', 'B1', 'C0', 'C1', 'D0', 'D1');
  Inputs: array[0..7] of TInput = (
    (Raw: 52; Volts: QWord($C0137DF7DF7DF7DF); VoltsText: '-4.87301587301587E+000';
      NearestSingle: $C09BEFBF; TowardZeroSingle: $C09BEFBE;
      Sensor: 'Thermom'#$8A'tre -20..480, -10..190, -10..40'#$F8'C'),
    (Raw: 4095; Volts: QWord($4014000000000000); VoltsText: ' 5.00000000000000E+000';
      NearestSingle: $40A00000; TowardZeroSingle: $40A00000;
      Sensor: 'Voltm'#$8A'tre +-250mV, +-2,5V, +-25V'),
    (Raw: 2048; Volts: QWord($3F54014014014014); VoltsText: ' 1.22100122100122E-003';
      NearestSingle: $3AA00A01; TowardZeroSingle: $3AA00A00; Sensor: 'C56'),
    (Raw: 2052; Volts: QWord($3F86816816816816); VoltsText: ' 1.09890109890110E-002';
      NearestSingle: $3C340B41; TowardZeroSingle: $3C340B40;
      Sensor: 'Ethanol gaz-liquide, 0..2,5%gaz, 0..0,125%gaz, 0..20g/L, 0..1g/L'),
    (Raw: 0; Volts: QWord($C014000000000000); VoltsText: '-5.00000000000000E+000';
      NearestSingle: $C0A00000; TowardZeroSingle: $C0A00000; Sensor: 'Directe +-5V'),
    (Raw: 2048; Volts: QWord($3F54014014014014); VoltsText: ' 1.22100122100122E-003';
      NearestSingle: $3AA00A01; TowardZeroSingle: $3AA00A00; Sensor: 'C02_qaz 0..10%'),
    (Raw: 65535; Volts: QWord($4063612C12C12C13); VoltsText: ' 1.55036630036630E+002';
      NearestSingle: $431B0961; TowardZeroSingle: $431B0960; Sensor: 'C300'),
    (Raw: 819; Volts: QWord($C008000000000000); VoltsText: '-3.00000000000000E+000';
      NearestSingle: $C0400000; TowardZeroSingle: $C0400000;
      Sensor: 'Thermocouple -10..40, 10..110, 0..1000'#$F8'C'));

  OutputNames: array[0..1] of AnsiString = ('SA0 jaune (0..4095)', 'SA1 verte (0..4095)');
  OutputVoltNames: array[0..1] of AnsiString = ('SA0 jaune (0..10volts)',
    'SA1 verte (-5..+5volts)');
  BinaryInputNames: array[0..1] of AnsiString = ('EB fictive 0', 'EB fictive 1');
  RelayNames: array[0..3] of AnsiString = ('relais A', 'relais B', 'relais C', 'relais D');
  Title = 'Jeulin ESAO4-USB ou Visio';
  Description = 'Console d''acquisition Jeulin ESAO4-USB ou syst'#$8A'me Visio : 8 entr'#$82 +
    'es analogiques, 2 sorties analogiques, 4 relais';

  IntegerChannels: array[0..13] of LongInt = (Low(LongInt), -777, -1, 0, 1, 2, 3, 4, 5, 6, 7,
    8, 777, High(LongInt));

var
  Lib: TKeldorEsaoLibrary;
  { Nil on x86-64: the driver is in the library's server. }
  SimGetOutputBits: TSimGetOutputBits = nil;
  DoubleChannels: array of TDoubleChannel;
  TextChannels: array of TTextChannel;
  ControlWords: array[0..2] of TControlWordCase;
  Current: TControlWordCase;
  CaseText: AnsiString;
  Failures, Calls: Integer;
  { Off while the frame check is shown a fault on purpose. }
  Reporting: Boolean = True;
  Called: array[0..TableExportCount - 1] of Boolean;

  { The library's memories as they should be. }
  ExpectedPoints: array[0..1] of LongInt;
  ExpectedVolts: array[0..1] of QWord;
  ExpectedRelays: array[0..3] of Boolean;

  { The state around the call being checked. }
  CallName: PAnsiChar;
  EspBefore, EspAfter: LongWord;
  ControlBefore, ControlAfter, StatusBefore, StatusAfter: Word;
  MxcsrBefore, MxcsrAfter: LongWord;

  { CONFORMANCE_TRANSCRIPT: where every result checked is written. }
  Transcript: Text;
  Transcribing: Boolean = False;

function FromBits(Bits: QWord): Double;
var
  D: TDoubleBits;
begin
  D.Bits := Bits;
  Result := D.Value;
end;

function BitsOf(Value: Double): QWord;
var
  D: TDoubleBits;
begin
  D.Value := Value;
  Result := D.Bits;
end;

function SingleFromBits(Bits: LongWord): Single;
var
  S: TSingleBits;
begin
  S.Bits := Bits;
  Result := S.Value;
end;

function Fail(const Message: AnsiString): Boolean;
begin
  if Reporting then
    WriteLn('FAIL [', Current.Name, '] ', CallName, ' (', CaseText, '): ', Message);
  Inc(Failures);
  Result := False;
end;

{ One line of the transcript: the result of the call being checked. }
procedure Note(const Value: AnsiString);
begin
  if Transcribing and Reporting then
    WriteLn(Transcript, '[', Current.Name, '] ', CallName, ' (', CaseText, '): ', Value);
end;

{ ---- The frame of every call ------------------------------------------------------------------ }

procedure FrameChecked;
var
  I: Integer;
begin
  Inc(Calls);
{$IFDEF CPUX86_64}
  if MxcsrAfter <> MxcsrBefore then
    Fail(Format('MXCSR %.8x became %.8x', [MxcsrBefore, MxcsrAfter]));
  if ControlAfter <> ControlBefore then
    Fail(Format('x87 control word %.4x became %.4x', [ControlBefore, ControlAfter]));
{$ELSE}
  if EspAfter <> EspBefore then
    Fail(Format('ESP moved by %d bytes', [LongInt(EspAfter - EspBefore)]));
  if ControlAfter <> ControlBefore then
    Fail(Format('control word %.4x became %.4x', [ControlBefore, ControlAfter]));
  if (StatusAfter and not ControlBefore and $3F) <> 0 then
    Fail(Format('an unmasked exception is pending (status word %.4x)', [StatusAfter]));
  if (StatusAfter and $3800) <> (StatusBefore and $3800) then
    Fail(Format('the x87 stack top moved (status word %.4x, was %.4x)',
      [StatusAfter, StatusBefore]));
{$ENDIF}
  for I := 0 to TableExportCount - 1 do
    if TableExportNames[I] = CallName then
    begin
      Called[I] := True;
      Exit;
    end;
  Fail('not a row of the export table');
end;

{$IFDEF CPUX86_64}
{ Right before a call: notes its name, MXCSR and the x87 control word. }
procedure Enter(Name: PAnsiChar);
begin
  CallName := Name;
  ControlBefore := Get8087CW;
  MxcsrBefore := GetMXCSR;
end;

{ Right after the call and the store of its result: notes the same again and checks them. }
procedure Leave;
begin
  MxcsrAfter := GetMXCSR;
  ControlAfter := Get8087CW;
  FrameChecked;
end;
{$ELSE}
{ Right before a call: notes its name, the caller's stack pointer (that of the call site,
  before the arguments are pushed) and the x87 control and status words. }
procedure Enter(Name: PAnsiChar); assembler; nostackframe;
asm
  mov CallName, eax
  lea eax, [esp + 4]
  mov EspBefore, eax
  fnstcw ControlBefore
  fnstsw StatusBefore
end;

{ Right after the call and the store of its result: notes the same again and checks them.
  A pending exception is cleared first, so that it is reported rather than raised. }
procedure Leave; assembler; nostackframe;
asm
  lea eax, [esp + 4]
  mov EspAfter, eax
  fnstcw ControlAfter
  fnstsw StatusAfter
  fnclex
  jmp FrameChecked
end;
{$ENDIF}

{ ---- Comparing results ------------------------------------------------------------------------ }

procedure SameInt(Got, Expected: LongInt);
begin
  Note(IntToStr(Got));
  if Got <> Expected then
    Fail(Format('%d, expected %d', [Got, Expected]));
end;

function SameBytes(const A, B: TExtendedBytes): Boolean;
begin
  Result := CompareByte(A.Bytes, B.Bytes, SizeOf(A.Bytes)) = 0;
end;

function ExtendedText(const X: TExtendedBytes): AnsiString;
var
  I: Integer;
begin
  Result := '';
  for I := High(X.Bytes) downto 0 do
    Result := Result + IntToHex(X.Bytes[I], 2);
end;

{ A double result as it came back in ST(0), in full 80 bits (on x86-64: XMM0): it must be
  exactly the double with the expected bits, with no excess precision. }
procedure SameDouble(const Got: Extended; Expected: QWord);
var
  A, B: TExtendedBytes;
begin
  A.Value := Got;
  B.Value := FromBits(Expected);
  { In the transcript as the double it is when it is that double (the same text on either
    width), otherwise as all its bytes. }
  if SameBytes(A, B) then
    Note('double ' + IntToHex(Expected, 16))
  else
  begin
    Note('bytes ' + ExtendedText(A));
    Fail(Format('result %s, expected the double %.16x', [ExtendedText(A), Expected]));
  end;
end;

procedure SameSingle(const Got: Extended; Expected: LongWord);
var
  A, B: TExtendedBytes;
begin
  A.Value := Got;
  B.Value := SingleFromBits(Expected);
  if SameBytes(A, B) then
    Note('single ' + IntToHex(Expected, 8))
  else
  begin
    Note('bytes ' + ExtendedText(A));
    Fail(Format('result %s, expected the single %.8x', [ExtendedText(A), Expected]));
  end;
end;

procedure SameStoredDouble(P: PDouble; Expected: QWord);
begin
  if P = nil then
    Note('nil')
  else
    Note('points to ' + IntToHex(PQWord(P)^, 16));
  if P = nil then
    Fail('nil pointer')
  else if PQWord(P)^ <> Expected then
    Fail(Format('points to %.16x, expected %.16x', [PQWord(P)^, Expected]));
end;

procedure SameStoredSingle(P: PSingle; Expected: LongWord);
begin
  if P = nil then
    Note('nil')
  else
    Note('points to ' + IntToHex(PLongWord(P)^, 8));
  if P = nil then
    Fail('nil pointer')
  else if PLongWord(P)^ <> Expected then
    Fail(Format('points to %.8x, expected %.8x', [PLongWord(P)^, Expected]));
end;

function Shown(const Text: AnsiString): AnsiString;
var
  I: Integer;
begin
  Result := '';
  for I := 1 to Length(Text) do
    if (Text[I] >= ' ') and (Text[I] <= '~') then
      Result := Result + Text[I]
    else
      Result := Result + '#$' + IntToHex(Ord(Text[I]), 2);
end;

procedure SameText(Got: PAnsiChar; const Expected: AnsiString);
begin
  if Got = nil then
    Note('nil')
  else
    Note('"' + Shown(AnsiString(Got)) + '"');
  if Got = nil then
    Fail('nil text, expected "' + Shown(Expected) + '"')
  else if AnsiString(Got) <> Expected then
    Fail('"' + Shown(AnsiString(Got)) + '", expected "' + Shown(Expected) + '"');
end;

{ A double for messages, read from its bits: formatting a NaN would raise under an
  unmasked invalid-operation exception. }
function DoubleText(Value: Double): AnsiString;
var
  Bits: QWord;
begin
  Bits := BitsOf(Value);
  if (Bits and QWord($7FF0000000000000)) <> QWord($7FF0000000000000) then
    Result := FloatToStr(Value)
  else if (Bits and QWord($000FFFFFFFFFFFFF)) <> 0 then
    Result := 'NaN ' + IntToHex(Bits, 16)
  else if (Bits shr 63) <> 0 then
    Result := '-infinity'
  else
    Result := '+infinity';
end;

function TextCaseName(const C: TTextChannel): AnsiString;
begin
  if C.IsNil then Result := 'text nil' else Result := 'text "' + Shown(C.Text) + '"';
end;

{ ---- The model -------------------------------------------------------------------------------- }

function Pick(const C: TDoubleChannel): LongInt;
begin
  if Current.TowardZero then Result := C.TowardZero else Result := C.Nearest;
end;

function PickText(const C: TTextChannel): LongInt;
begin
  if Current.TowardZero then Result := C.TowardZero else Result := C.Nearest;
end;

function TextArgument(const C: TTextChannel): PAnsiChar;
begin
  if C.IsNil then Result := nil else Result := PAnsiChar(C.Text);
end;

function IsInput(Channel: LongInt): Boolean;
begin
  Result := (Channel >= 0) and (Channel <= 7);
end;

function IsOutput(Channel: LongInt): Boolean;
begin
  Result := (Channel = 0) or (Channel = 1);
end;

function IsRelay(Channel: LongInt): Boolean;
begin
  Result := (Channel >= 0) and (Channel <= 3);
end;

function RawOf(Channel: LongInt): LongInt;
begin
  if IsInput(Channel) then Result := Inputs[Channel].Raw else Result := KeldorEsaoInvalidAnalog;
end;

function VoltsOf(Channel: LongInt): QWord;
begin
  if IsInput(Channel) then Result := Inputs[Channel].Volts else Result := BitsOf(KeldorEsaoInvalidVolts);
end;

function VoltsTextOf(Channel: LongInt): AnsiString;
begin
  if IsInput(Channel) then Result := Inputs[Channel].VoltsText else Result := InvalidText;
end;

function SingleOf(Channel: LongInt): LongWord;
begin
  if not IsInput(Channel) then
    Result := InvalidSingleBits
  else if Current.TowardZero then
    Result := Inputs[Channel].TowardZeroSingle
  else
    Result := Inputs[Channel].NearestSingle;
end;

function PointsNameOf(Channel: LongInt): AnsiString;
begin
  if IsInput(Channel) then Result := Labels[Channel] + ' ' + Inputs[Channel].Sensor
  else Result := '';
end;

function VoltsNameOf(Channel: LongInt): AnsiString;
begin
  if IsInput(Channel) then Result := Labels[Channel] + ' (volts)' + Inputs[Channel].Sensor
  else Result := '';
end;

function OutputNameOf(Channel: LongInt; Volts: Boolean): AnsiString;
begin
  if not IsOutput(Channel) then Result := ''
  else if Volts then Result := OutputVoltNames[Channel]
  else Result := OutputNames[Channel];
end;

function ReadBackPoints(Channel: LongInt): LongInt;
begin
  if IsOutput(Channel) then Result := ExpectedPoints[Channel] and $FFFF else Result := KeldorEsaoInvalidAnalog;
end;

function ReadBackVolts(Channel: LongInt): QWord;
begin
  if IsOutput(Channel) then Result := ExpectedVolts[Channel] else Result := BitsOf(KeldorEsaoInvalidVolts);
end;

function BinaryInputOf(Channel: LongInt): LongInt;
begin
  if (Channel = 0) or (Channel = 1) then Result := Channel else Result := KeldorEsaoInvalidBinary;
end;

function BinaryInputTextOf(Channel: LongInt): AnsiString;
begin
  if (Channel = 0) or (Channel = 1) then Result := NumberTexts[Channel]
  else Result := InvalidText;
end;

function BinaryInputNameOf(Channel: LongInt): AnsiString;
begin
  if (Channel = 0) or (Channel = 1) then Result := BinaryInputNames[Channel] else Result := '';
end;

function RelayNameOf(Channel: LongInt): AnsiString;
begin
  if IsRelay(Channel) then Result := RelayNames[Channel] else Result := '';
end;

function RelayOf(Channel: LongInt): LongInt;
begin
  if IsRelay(Channel) then Result := Ord(ExpectedRelays[Channel]) else Result := KeldorEsaoInvalidBinary;
end;

{ What the simulated driver was last given on each output matches the model. }
procedure DriverHas(const Context: AnsiString);
var
  Output: LongInt;
  Bits: QWord;
begin
  if not Assigned(SimGetOutputBits) then
    Exit;
  for Output := 0 to 1 do
  begin
    Bits := 0;
    if SimGetOutputBits(Output, @Bits) = 0 then
      Bits := 0;
    if Bits <> ExpectedVolts[Output] then
      Fail(Format('after %s the driver holds %.16x on output %d, expected %.16x',
        [Context, Bits, Output, ExpectedVolts[Output]]));
  end;
end;

{ ---- Every channel, given as an integer, a double and a text ---------------------------------- }

type
  TIntegerCheck = procedure(Channel: LongInt);
  { Channel: the one the double or the text selects under the current rounding mode. }
  TDoubleCheck = procedure(Value: Double; Channel: LongInt);
  TTextCheck = procedure(Text: PAnsiChar; Channel: LongInt);

{ Runs the checks of one group of functions for every channel case; OnText may be nil. }
procedure ForEachChannel(const What: AnsiString; OnInteger: TIntegerCheck;
  OnDouble: TDoubleCheck; OnText: TTextCheck);
var
  I: Integer;
begin
  for I := Low(IntegerChannels) to High(IntegerChannels) do
  begin
    CaseText := Format('%s %d', [What, IntegerChannels[I]]);
    OnInteger(IntegerChannels[I]);
  end;
  for I := 0 to High(DoubleChannels) do
  begin
    CaseText := What + ' ' + DoubleText(DoubleChannels[I].Value);
    OnDouble(DoubleChannels[I].Value, Pick(DoubleChannels[I]));
  end;
  if Assigned(OnText) then
    for I := 0 to High(TextChannels) do
    begin
      CaseText := What + ' ' + TextCaseName(TextChannels[I]);
      OnText(TextArgument(TextChannels[I]), PickText(TextChannels[I]));
    end;
end;

{ ---- Analog inputs ---------------------------------------------------------------------------- }

procedure ReadInput(Channel: LongInt);
var
  N: LongInt;
  X: Extended;
  P: PDouble;
  S: PSingle;
  T: PAnsiChar;
begin
  Enter('ea'); N := Lib.ea(Channel); Leave; SameInt(N, RawOf(Channel));
  Enter('stdea'); N := Lib.stdea(Channel); Leave; SameInt(N, RawOf(Channel));
  Enter('cea'); N := Lib.cea(Channel); Leave; SameInt(N, RawOf(Channel));
  Enter('ead'); X := Lib.ead(Channel); Leave; SameDouble(X, VoltsOf(Channel));
  Enter('stdead'); X := Lib.stdead(Channel); Leave; SameDouble(X, VoltsOf(Channel));
  Enter('cead'); X := Lib.cead(Channel); Leave; SameDouble(X, VoltsOf(Channel));
  Enter('pead'); P := Lib.pead(Channel); Leave; SameStoredDouble(P, VoltsOf(Channel));
  Enter('pstdead'); P := Lib.pstdead(Channel); Leave; SameStoredDouble(P, VoltsOf(Channel));
  Enter('pstdeas'); S := Lib.pstdeas(Channel); Leave; SameStoredSingle(S, SingleOf(Channel));
  Enter('pceas'); S := Lib.pceas(Channel); Leave; SameStoredSingle(S, SingleOf(Channel));
  { The constant, whatever the channel. }
  Enter('stdeas'); X := Lib.stdeas(Channel); Leave; SameSingle(X, ConstantSingleBits);
  Enter('ceas'); X := Lib.ceas(Channel); Leave; SameSingle(X, ConstantSingleBits);
  Enter('nea'); T := Lib.nea(Channel); Leave; SameText(T, PointsNameOf(Channel));
  Enter('stdnea'); T := Lib.stdnea(Channel); Leave; SameText(T, PointsNameOf(Channel));
  Enter('cnea'); T := Lib.cnea(Channel); Leave; SameText(T, PointsNameOf(Channel));
  Enter('nead'); T := Lib.nead(Channel); Leave; SameText(T, VoltsNameOf(Channel));
  Enter('stdnead'); T := Lib.stdnead(Channel); Leave; SameText(T, VoltsNameOf(Channel));
  Enter('cnead'); T := Lib.cnead(Channel); Leave; SameText(T, VoltsNameOf(Channel));
end;

procedure ReadInputByDouble(Value: Double; Channel: LongInt);
var
  X: Extended;
  T: PAnsiChar;
begin
  Enter('eadouble'); X := Lib.eadouble(Value); Leave; SameDouble(X, VoltsOf(Channel));
  Enter('stdeadouble'); X := Lib.stdeadouble(Value); Leave; SameDouble(X, VoltsOf(Channel));
  Enter('ceadouble'); X := Lib.ceadouble(Value); Leave; SameDouble(X, VoltsOf(Channel));
  Enter('neadouble'); T := Lib.neadouble(Value); Leave; SameText(T, VoltsNameOf(Channel));
  Enter('stdneadouble'); T := Lib.stdneadouble(Value); Leave; SameText(T, VoltsNameOf(Channel));
  Enter('cneadouble'); T := Lib.cneadouble(Value); Leave; SameText(T, VoltsNameOf(Channel));
end;

procedure ReadInputByText(Text: PAnsiChar; Channel: LongInt);
var
  T: PAnsiChar;
begin
  Enter('stdeadstr'); T := Lib.stdeadstr(Text); Leave; SameText(T, VoltsTextOf(Channel));
  Enter('ceadstr'); T := Lib.ceadstr(Text); Leave; SameText(T, VoltsTextOf(Channel));
  Enter('stdneadstr'); T := Lib.stdneadstr(Text); Leave; SameText(T, VoltsNameOf(Channel));
  Enter('cneadstr'); T := Lib.cneadstr(Text); Leave; SameText(T, VoltsNameOf(Channel));
end;

procedure CheckInputs;
begin
  ForEachChannel('channel', @ReadInput, @ReadInputByDouble, @ReadInputByText);
end;

{ ---- Analog outputs --------------------------------------------------------------------------- }

procedure NameOutput(Channel: LongInt);
var
  T: PAnsiChar;
begin
  Enter('nsa'); T := Lib.nsa(Channel); Leave; SameText(T, OutputNameOf(Channel, False));
  Enter('stdnsa'); T := Lib.stdnsa(Channel); Leave; SameText(T, OutputNameOf(Channel, False));
  Enter('cnsa'); T := Lib.cnsa(Channel); Leave; SameText(T, OutputNameOf(Channel, False));
  Enter('nsad'); T := Lib.nsad(Channel); Leave; SameText(T, OutputNameOf(Channel, True));
  Enter('stdnsad'); T := Lib.stdnsad(Channel); Leave; SameText(T, OutputNameOf(Channel, True));
  Enter('cnsad'); T := Lib.cnsad(Channel); Leave; SameText(T, OutputNameOf(Channel, True));
end;

procedure NameOutputByDouble(Value: Double; Channel: LongInt);
var
  T: PAnsiChar;
begin
  Enter('nsadouble'); T := Lib.nsadouble(Value); Leave;
  SameText(T, OutputNameOf(Channel, True));
  Enter('stdnsadouble'); T := Lib.stdnsadouble(Value); Leave;
  SameText(T, OutputNameOf(Channel, True));
  Enter('cnsadouble'); T := Lib.cnsadouble(Value); Leave;
  SameText(T, OutputNameOf(Channel, True));
end;

procedure NameOutputByText(Text: PAnsiChar; Channel: LongInt);
var
  T: PAnsiChar;
begin
  Enter('stdnsadstr'); T := Lib.stdnsadstr(Text); Leave; SameText(T, OutputNameOf(Channel, True));
  Enter('cnsadstr'); T := Lib.cnsadstr(Text); Leave; SameText(T, OutputNameOf(Channel, True));
end;

procedure CheckOutputNames;
begin
  ForEachChannel('output', @NameOutput, @NameOutputByDouble, @NameOutputByText);
end;

procedure ReadBackOutput(Channel: LongInt);
var
  N: LongInt;
  X: Extended;
begin
  Enter('rsa'); N := Lib.rsa(Channel); Leave; SameInt(N, ReadBackPoints(Channel));
  Enter('crsa'); N := Lib.crsa(Channel); Leave; SameInt(N, ReadBackPoints(Channel));
  Enter('rsad'); X := Lib.rsad(Channel); Leave; SameDouble(X, ReadBackVolts(Channel));
  Enter('stdrsad'); X := Lib.stdrsad(Channel); Leave; SameDouble(X, ReadBackVolts(Channel));
  Enter('crsad'); X := Lib.crsad(Channel); Leave; SameDouble(X, ReadBackVolts(Channel));
end;

procedure ReadBackOutputByDouble(Value: Double; Channel: LongInt);
var
  X: Extended;
begin
  Enter('rsadouble'); X := Lib.rsadouble(Value); Leave; SameDouble(X, ReadBackVolts(Channel));
  Enter('stdrsadouble'); X := Lib.stdrsadouble(Value); Leave;
  SameDouble(X, ReadBackVolts(Channel));
  Enter('crsadouble'); X := Lib.crsadouble(Value); Leave; SameDouble(X, ReadBackVolts(Channel));
end;

{ The read-backs of every output against the model, through every family and form. }
procedure CheckReadBacks;
begin
  ForEachChannel('read-back of output', @ReadBackOutput, @ReadBackOutputByDouble, nil);
end;

procedure CheckSetPoints;
type
  TPointsCase = record
    Channel, Points: LongInt;
    Volts: QWord; { what the driver is given }
  end;
const
  Cases: array[0..6] of TPointsCase = (
    (Channel: 0; Points: 4095; Volts: QWord($4024000000000000)),
    (Channel: 1; Points: 0; Volts: QWord($C014000000000000)),
    (Channel: 1; Points: 52; Volts: QWord($C0137DF7DF7DF7DF)),
    (Channel: 0; Points: -1; Volts: QWord($BF64014014014014)),
    (Channel: 0; Points: 70000; Volts: QWord($40655E15E15E15E1)),
    (Channel: 2; Points: 5; Volts: 0),
    (Channel: -3; Points: 5; Volts: 0));
var
  I, Family, Got, Expected: LongInt;
  Driver: array[0..1] of QWord;
begin
  for I := Low(Cases) to High(Cases) do
    for Family := 0 to 2 do
    begin
      CaseText := Format('output %d, %d points', [Cases[I].Channel, Cases[I].Points]);
      case Family of
        0: begin Enter('sa'); Got := Lib.sa(Cases[I].Channel, Cases[I].Points); Leave; end;
        1: begin Enter('stdsa'); Got := Lib.stdsa(Cases[I].Channel, Cases[I].Points); Leave; end;
        else begin Enter('csa'); Got := Lib.csa(Cases[I].Channel, Cases[I].Points); Leave; end;
      end;
      Expected := KeldorEsaoInvalidAnalog;
      if IsOutput(Cases[I].Channel) then
      begin
        Expected := Cases[I].Points;
        ExpectedPoints[Cases[I].Channel] := Cases[I].Points;
      end;
      SameInt(Got, Expected);
      { sa drives the output but leaves the volt memory of sad alone. }
      Driver[0] := 0;
      Driver[1] := 0;
      if Assigned(SimGetOutputBits) then
      begin
        SimGetOutputBits(0, @Driver[0]);
        SimGetOutputBits(1, @Driver[1]);
      end;
      if Assigned(SimGetOutputBits) and IsOutput(Cases[I].Channel) and
        (Driver[Cases[I].Channel] <> Cases[I].Volts) then
        Fail(Format('the driver was given %.16x, expected %.16x',
          [Driver[Cases[I].Channel], Cases[I].Volts]));
      CheckReadBacks;
      { Give the driver the volt memories back, so that DriverHas holds again. }
      if IsOutput(Cases[I].Channel) then
      begin
        Enter('sad'); Lib.sad(Cases[I].Channel, FromBits(ExpectedVolts[Cases[I].Channel])); Leave;
      end;
    end;
end;

{ Every way of setting an output in volts, each case through each member. }
procedure CheckSetVolts;
const
  VoltsCases: array[0..7] of QWord = (
    QWord($4004000000000000), { 2.5 }
    QWord($8000000000000000), { negative zero }
    QWord($3FB999999999999A), { 0.1 }
    QWord($7E37E43C8800759C), { 1e300: not clamped }
    QWord($7FF8000000000123), { a quiet NaN with a payload }
    QWord($7FF0000000000000), { plus infinity }
    QWord($0000000000000001), { the smallest subnormal }
    QWord($C000000000000000)); { -2.0 }
  Channels: array[0..4] of LongInt = (0, 1, 2, -1, High(LongInt));
var
  I, J, Member, Channel: LongInt;
  Volts: Double;
  X: Extended;
  P: PDouble;
  Given: Double;
  Expected: QWord;
begin
  for I := Low(VoltsCases) to High(VoltsCases) do
    for J := Low(Channels) to High(Channels) do
      for Member := 0 to 3 do
      begin
        Channel := Channels[J];
        Volts := FromBits(VoltsCases[I]);
        CaseText := Format('output %d, volts %.16x', [Channel, VoltsCases[I]]);
        Expected := BitsOf(KeldorEsaoInvalidVolts);
        if IsOutput(Channel) then
        begin
          Expected := VoltsCases[I];
          ExpectedVolts[Channel] := VoltsCases[I];
        end;
        case Member of
          0: begin
               Enter('sad'); X := Lib.sad(Channel, Volts); Leave; SameDouble(X, Expected);
             end;
          1: begin
               Enter('stdsad'); X := Lib.stdsad(Channel, Volts); Leave; SameDouble(X, Expected);
             end;
          2: begin
               Enter('csad'); X := Lib.csad(Channel, Volts); Leave; SameDouble(X, Expected);
             end;
          else
          begin
            { psad reads the volts through its pointer and returns its own area. }
            Given := Volts;
            Enter('psad'); P := Lib.psad(Channel, @Given); Leave;
            SameStoredDouble(P, Expected);
            if P = @Given then Fail('returned the pointer it was given');
            if BitsOf(Given) <> VoltsCases[I] then Fail('wrote the double it was given');
          end;
        end;
        DriverHas(CaseText);
      end;
  CheckReadBacks;

  { psad with nil sets nothing and points to -777.0. }
  CaseText := 'output 0, nil volts';
  Enter('psad'); P := Lib.psad(0, nil); Leave;
  SameStoredDouble(P, BitsOf(KeldorEsaoInvalidVolts));
  DriverHas(CaseText);
end;

procedure CheckSetVoltsAsDoubles;
var
  I, Channel: LongInt;
  Volts: Double;
  X: Extended;
  Expected: QWord;
  Member: Integer;
begin
  for I := 0 to High(DoubleChannels) do
    for Member := 0 to 2 do
    begin
      Channel := Pick(DoubleChannels[I]);
      { A volts value of its own for each case, so a swapped argument shows. }
      Volts := 1.25 + I / 8 + Member / 64;
      CaseText := 'channel ' + DoubleText(DoubleChannels[I].Value) + ', volts ' + DoubleText(Volts);
      Expected := BitsOf(KeldorEsaoInvalidVolts);
      if IsOutput(Channel) then
      begin
        Expected := BitsOf(Volts);
        ExpectedVolts[Channel] := BitsOf(Volts);
      end;
      case Member of
        0: begin Enter('sadouble'); X := Lib.sadouble(DoubleChannels[I].Value, Volts); Leave; end;
        1: begin
             Enter('stdsadouble'); X := Lib.stdsadouble(DoubleChannels[I].Value, Volts); Leave;
           end;
        else begin
          Enter('csadouble'); X := Lib.csadouble(DoubleChannels[I].Value, Volts); Leave;
        end;
      end;
      SameDouble(X, Expected);
      DriverHas(CaseText);
    end;
  CheckReadBacks;
end;

procedure CheckSetVoltsAsTexts;
type
  TVoltsTextCase = record
    Channel, Volts: AnsiString;
    Nearest, TowardZero: LongInt;
    Bits: QWord; { the volts read }
    Result: AnsiString;
  end;
const
  Cases: array[0..7] of TVoltsTextCase = (
    (Channel: '0'; Volts: '2.5'; Nearest: 0; TowardZero: 0; Bits: QWord($4004000000000000);
      Result: ' 2.50000000000000E+000'),
    (Channel: '1'; Volts: '-0'; Nearest: 1; TowardZero: 1; Bits: QWord($8000000000000000);
      Result: '-0.00000000000000E+000'),
    (Channel: 'abc'; Volts: '2'; Nearest: 0; TowardZero: 0; Bits: QWord($4000000000000000);
      Result: ' 2.00000000000000E+000'),
    { The decimal comma: "2,5" reads as 0. }
    (Channel: '1'; Volts: '2,5'; Nearest: 1; TowardZero: 1; Bits: 0;
      Result: ' 0.00000000000000E+000'),
    (Channel: '2'; Volts: '1'; Nearest: Outside; TowardZero: Outside; Bits: 0;
      Result: InvalidText),
    (Channel: '0.6'; Volts: '1.25'; Nearest: 1; TowardZero: 0; Bits: QWord($3FF4000000000000);
      Result: ' 1.25000000000000E+000'),
    (Channel: '1'; Volts: '1e400'; Nearest: 1; TowardZero: 1; Bits: QWord($7FF0000000000000);
      Result: '                  +Inf'),
    (Channel: '1'; Volts: '0.1'; Nearest: 1; TowardZero: 1; Bits: QWord($3FB999999999999A);
      Result: ' 1.00000000000000E-001'));
var
  I, Channel, Member: LongInt;
  T: PAnsiChar;
begin
  for I := Low(Cases) to High(Cases) do
    for Member := 0 to 1 do
    begin
      if Current.TowardZero then Channel := Cases[I].TowardZero else Channel := Cases[I].Nearest;
      CaseText := 'texts "' + Cases[I].Channel + '", "' + Cases[I].Volts + '"';
      if IsOutput(Channel) then
        ExpectedVolts[Channel] := Cases[I].Bits;
      if Member = 0 then
      begin
        Enter('stdsadstr');
        T := Lib.stdsadstr(PAnsiChar(Cases[I].Channel), PAnsiChar(Cases[I].Volts));
        Leave;
      end
      else
      begin
        Enter('csadstr');
        T := Lib.csadstr(PAnsiChar(Cases[I].Channel), PAnsiChar(Cases[I].Volts));
        Leave;
      end;
      if IsOutput(Channel) then SameText(T, Cases[I].Result) else SameText(T, InvalidText);
      DriverHas(CaseText);
    end;
  CheckReadBacks;
end;

procedure CheckSinglePrecision;
type
  TSingleCase = record
    Channel: LongInt;
    Volts: LongWord; { the single given }
    Widened: QWord; { its exact double }
  end;
  TNarrowingCase = record
    Volts: QWord; { set through sad }
    Nearest, TowardZero: LongWord; { read back as a single }
  end;
const
  Cases: array[0..3] of TSingleCase = (
    (Channel: 0; Volts: $40200000; Widened: QWord($4004000000000000)), { 2.5 }
    (Channel: 1; Volts: $3DCCCCCD; Widened: QWord($3FB99999A0000000)), { the single of 0.1 }
    (Channel: 2; Volts: $3F800000; Widened: 0),
    (Channel: -1; Volts: $3F800000; Widened: 0));
  Narrowings: array[0..3] of TNarrowingCase = (
    (Volts: QWord($3FB999999999999A); Nearest: $3DCCCCCD; TowardZero: $3DCCCCCC), { 0.1 }
    (Volts: QWord($C0137DF7DF7DF7DF); Nearest: $C09BEFBF; TowardZero: $C09BEFBE),
    { Beyond the single range: infinity, or the largest single when rounding toward zero. }
    (Volts: QWord($7E37E43C8800759C); Nearest: $7F800000; TowardZero: $7F7FFFFF),
    (Volts: QWord($7FF8000000000123); Nearest: $7FC00000; TowardZero: $7FC00000));
var
  I, Member, Channel: LongInt;
  X: Extended;
  Expected: LongWord;
begin
  for I := Low(Cases) to High(Cases) do
    for Member := 0 to 1 do
    begin
      Channel := Cases[I].Channel;
      CaseText := Format('output %d, single %.8x', [Channel, Cases[I].Volts]);
      Expected := InvalidSingleBits;
      if IsOutput(Channel) then
      begin
        Expected := Cases[I].Volts;
        ExpectedVolts[Channel] := Cases[I].Widened;
      end;
      if Member = 0 then
      begin
        Enter('stdsas'); X := Lib.stdsas(Channel, SingleFromBits(Cases[I].Volts)); Leave;
      end
      else
      begin
        Enter('csas'); X := Lib.csas(Channel, SingleFromBits(Cases[I].Volts)); Leave;
      end;
      SameSingle(X, Expected);
      DriverHas(CaseText);
    end;
  CheckReadBacks;

  for I := Low(Narrowings) to High(Narrowings) do
  begin
    CaseText := Format('read back %.16x as a single', [Narrowings[I].Volts]);
    Enter('sad'); Lib.sad(1, FromBits(Narrowings[I].Volts)); Leave;
    ExpectedVolts[1] := Narrowings[I].Volts;
    if Current.TowardZero then Expected := Narrowings[I].TowardZero
    else Expected := Narrowings[I].Nearest;
    Enter('stdrsas'); X := Lib.stdrsas(1); Leave; SameSingle(X, Expected);
    Enter('crsas'); X := Lib.crsas(1); Leave; SameSingle(X, Expected);
    Enter('stdrsas'); X := Lib.stdrsas(2); Leave; SameSingle(X, InvalidSingleBits);
    Enter('crsas'); X := Lib.crsas(-1); Leave; SameSingle(X, InvalidSingleBits);
  end;
end;

{ ---- Binary inputs, relays, identity texts ---------------------------------------------------- }

procedure ReadBinaryInput(Channel: LongInt);
var
  N: LongInt;
  T: PAnsiChar;
begin
  Enter('eb'); N := Lib.eb(Channel); Leave; SameInt(N, BinaryInputOf(Channel));
  Enter('stdeb'); N := Lib.stdeb(Channel); Leave; SameInt(N, BinaryInputOf(Channel));
  Enter('ceb'); N := Lib.ceb(Channel); Leave; SameInt(N, BinaryInputOf(Channel));
  Enter('neb'); T := Lib.neb(Channel); Leave; SameText(T, BinaryInputNameOf(Channel));
  Enter('stdneb'); T := Lib.stdneb(Channel); Leave; SameText(T, BinaryInputNameOf(Channel));
  Enter('cneb'); T := Lib.cneb(Channel); Leave; SameText(T, BinaryInputNameOf(Channel));
end;

procedure ReadBinaryInputByDouble(Value: Double; Channel: LongInt);
var
  X: Extended;
  T: PAnsiChar;
begin
  Enter('ebdouble'); X := Lib.ebdouble(Value); Leave;
  SameDouble(X, BitsOf(BinaryInputOf(Channel)));
  Enter('stdebdouble'); X := Lib.stdebdouble(Value); Leave;
  SameDouble(X, BitsOf(BinaryInputOf(Channel)));
  Enter('cebdouble'); X := Lib.cebdouble(Value); Leave;
  SameDouble(X, BitsOf(BinaryInputOf(Channel)));
  Enter('nebdouble'); T := Lib.nebdouble(Value); Leave; SameText(T, BinaryInputNameOf(Channel));
  Enter('stdnebdouble'); T := Lib.stdnebdouble(Value); Leave;
  SameText(T, BinaryInputNameOf(Channel));
  Enter('cnebdouble'); T := Lib.cnebdouble(Value); Leave; SameText(T, BinaryInputNameOf(Channel));
end;

procedure ReadBinaryInputByText(Text: PAnsiChar; Channel: LongInt);
var
  T: PAnsiChar;
begin
  Enter('stdebstr'); T := Lib.stdebstr(Text); Leave; SameText(T, BinaryInputTextOf(Channel));
  Enter('cebstr'); T := Lib.cebstr(Text); Leave; SameText(T, BinaryInputTextOf(Channel));
  Enter('stdnebstr'); T := Lib.stdnebstr(Text); Leave; SameText(T, BinaryInputNameOf(Channel));
  Enter('cnebstr'); T := Lib.cnebstr(Text); Leave; SameText(T, BinaryInputNameOf(Channel));
end;

procedure CheckBinaryInputs;
begin
  ForEachChannel('binary input', @ReadBinaryInput, @ReadBinaryInputByDouble,
    @ReadBinaryInputByText);
end;

procedure ReadBackRelay(Channel: LongInt);
var
  N: LongInt;
  T: PAnsiChar;
begin
  Enter('rsb'); N := Lib.rsb(Channel); Leave; SameInt(N, RelayOf(Channel));
  Enter('stdrsb'); N := Lib.stdrsb(Channel); Leave; SameInt(N, RelayOf(Channel));
  Enter('crsb'); N := Lib.crsb(Channel); Leave; SameInt(N, RelayOf(Channel));
  Enter('nsb'); T := Lib.nsb(Channel); Leave; SameText(T, RelayNameOf(Channel));
  Enter('stdnsb'); T := Lib.stdnsb(Channel); Leave; SameText(T, RelayNameOf(Channel));
  Enter('cnsb'); T := Lib.cnsb(Channel); Leave; SameText(T, RelayNameOf(Channel));
end;

procedure ReadBackRelayByDouble(Value: Double; Channel: LongInt);
var
  X: Extended;
  T: PAnsiChar;
begin
  Enter('rsbdouble'); X := Lib.rsbdouble(Value); Leave; SameDouble(X, BitsOf(RelayOf(Channel)));
  Enter('stdrsbdouble'); X := Lib.stdrsbdouble(Value); Leave;
  SameDouble(X, BitsOf(RelayOf(Channel)));
  Enter('crsbdouble'); X := Lib.crsbdouble(Value); Leave; SameDouble(X, BitsOf(RelayOf(Channel)));
  Enter('nsbdouble'); T := Lib.nsbdouble(Value); Leave; SameText(T, RelayNameOf(Channel));
  Enter('stdnsbdouble'); T := Lib.stdnsbdouble(Value); Leave; SameText(T, RelayNameOf(Channel));
  Enter('cnsbdouble'); T := Lib.cnsbdouble(Value); Leave; SameText(T, RelayNameOf(Channel));
end;

procedure ReadBackRelayByText(Text: PAnsiChar; Channel: LongInt);
var
  T: PAnsiChar;
begin
  Enter('stdnsbstr'); T := Lib.stdnsbstr(Text); Leave; SameText(T, RelayNameOf(Channel));
  Enter('cnsbstr'); T := Lib.cnsbstr(Text); Leave; SameText(T, RelayNameOf(Channel));
end;

{ The relays' read-backs and names against the model. }
procedure CheckRelayReadBacks;
begin
  ForEachChannel('relay', @ReadBackRelay, @ReadBackRelayByDouble, @ReadBackRelayByText);
end;

procedure CheckRelays;
type
  TRelayCase = record
    Channel, State: LongInt;
  end;
  TRelayDoubleCase = record
    Channel, State: Double;
    NearestChannel, TowardZeroChannel, NearestState, TowardZeroState: LongInt;
  end;
  TRelayTextCase = record
    Channel, State: AnsiString;
    NearestChannel, TowardZeroChannel, NearestState, TowardZeroState: LongInt;
  end;
const
  Cases: array[0..5] of TRelayCase = ((Channel: 2; State: 1), (Channel: 2; State: 5),
    (Channel: 0; State: 1), (Channel: 3; State: -1), (Channel: 4; State: 1),
    (Channel: -1; State: 1));
  DoubleCases: array[0..6] of TRelayDoubleCase = (
    (Channel: 2.0; State: 0.6; NearestChannel: 2; TowardZeroChannel: 2; NearestState: 1;
      TowardZeroState: 0),
    (Channel: 2.0; State: 1.5; NearestChannel: 2; TowardZeroChannel: 2; NearestState: 2;
      TowardZeroState: 1),
    (Channel: 2.0; State: 0.5; NearestChannel: 2; TowardZeroChannel: 2; NearestState: 0;
      TowardZeroState: 0),
    (Channel: 1.0; State: 1.0; NearestChannel: 1; TowardZeroChannel: 1; NearestState: 1;
      TowardZeroState: 1),
    (Channel: 3.6; State: 1.0; NearestChannel: Outside; TowardZeroChannel: 3;
      NearestState: 1; TowardZeroState: 1),
    (Channel: -0.6; State: 1.0; NearestChannel: Outside; TowardZeroChannel: 0;
      NearestState: 1; TowardZeroState: 1),
    { A state beyond the 32-bit range sets nothing. }
    (Channel: 0.0; State: 4294967297.0; NearestChannel: Outside; TowardZeroChannel: Outside;
      NearestState: 0; TowardZeroState: 0));
  TextCases: array[0..5] of TRelayTextCase = (
    (Channel: '2'; State: '1'; NearestChannel: 2; TowardZeroChannel: 2; NearestState: 1;
      TowardZeroState: 1),
    (Channel: '2'; State: '1.5'; NearestChannel: 2; TowardZeroChannel: 2; NearestState: 2;
      TowardZeroState: 1),
    (Channel: '2'; State: '0.6'; NearestChannel: 2; TowardZeroChannel: 2; NearestState: 1;
      TowardZeroState: 0),
    (Channel: '4'; State: '1'; NearestChannel: Outside; TowardZeroChannel: Outside;
      NearestState: 1; TowardZeroState: 1),
    (Channel: '3.5'; State: '1'; NearestChannel: Outside; TowardZeroChannel: 3;
      NearestState: 1; TowardZeroState: 1),
    (Channel: '1'; State: 'abc'; NearestChannel: 1; TowardZeroChannel: 1; NearestState: 0;
      TowardZeroState: 0));
var
  I, Member, Channel, State, N: LongInt;
  X: Extended;
  T: PAnsiChar;
begin
  for I := Low(Cases) to High(Cases) do
    for Member := 0 to 2 do
    begin
      CaseText := Format('relay %d, state %d', [Cases[I].Channel, Cases[I].State]);
      case Member of
        0: begin Enter('sb'); N := Lib.sb(Cases[I].Channel, Cases[I].State); Leave; end;
        1: begin Enter('stdsb'); N := Lib.stdsb(Cases[I].Channel, Cases[I].State); Leave; end;
        else begin Enter('csb'); N := Lib.csb(Cases[I].Channel, Cases[I].State); Leave; end;
      end;
      if IsRelay(Cases[I].Channel) then
      begin
        SameInt(N, Cases[I].State);
        ExpectedRelays[Cases[I].Channel] := Cases[I].State = 1;
      end
      else
        SameInt(N, KeldorEsaoInvalidBinary);
      CheckRelayReadBacks;
    end;

  for I := Low(DoubleCases) to High(DoubleCases) do
    for Member := 0 to 2 do
    begin
      if Current.TowardZero then
      begin
        Channel := DoubleCases[I].TowardZeroChannel;
        State := DoubleCases[I].TowardZeroState;
      end
      else
      begin
        Channel := DoubleCases[I].NearestChannel;
        State := DoubleCases[I].NearestState;
      end;
      CaseText := 'relay ' + DoubleText(DoubleCases[I].Channel) + ', state ' +
        DoubleText(DoubleCases[I].State);
      case Member of
        0: begin
             Enter('sbdouble'); X := Lib.sbdouble(DoubleCases[I].Channel, DoubleCases[I].State);
             Leave;
           end;
        1: begin
             Enter('stdsbdouble');
             X := Lib.stdsbdouble(DoubleCases[I].Channel, DoubleCases[I].State);
             Leave;
           end;
        else begin
          Enter('csbdouble'); X := Lib.csbdouble(DoubleCases[I].Channel, DoubleCases[I].State);
          Leave;
        end;
      end;
      if IsRelay(Channel) then
      begin
        SameDouble(X, BitsOf(State));
        ExpectedRelays[Channel] := State = 1;
      end
      else
        SameDouble(X, BitsOf(KeldorEsaoInvalidVolts));
      CheckRelayReadBacks;
    end;

  for I := Low(TextCases) to High(TextCases) do
    for Member := 0 to 1 do
    begin
      if Current.TowardZero then
      begin
        Channel := TextCases[I].TowardZeroChannel;
        State := TextCases[I].TowardZeroState;
      end
      else
      begin
        Channel := TextCases[I].NearestChannel;
        State := TextCases[I].NearestState;
      end;
      CaseText := 'relay text "' + TextCases[I].Channel + '", state "' + TextCases[I].State + '"';
      if Member = 0 then
      begin
        Enter('stdsbstr');
        T := Lib.stdsbstr(PAnsiChar(TextCases[I].Channel), PAnsiChar(TextCases[I].State));
        Leave;
      end
      else
      begin
        Enter('csbstr');
        T := Lib.csbstr(PAnsiChar(TextCases[I].Channel), PAnsiChar(TextCases[I].State));
        Leave;
      end;
      if IsRelay(Channel) then
      begin
        SameText(T, NumberTexts[State]);
        ExpectedRelays[Channel] := State = 1;
      end
      else
        SameText(T, InvalidText);
      CheckRelayReadBacks;
    end;
end;

procedure CheckIdentity;
const
  Ignored: array[0..2] of LongInt = (0, 123, Low(LongInt));
var
  I: Integer;
  T: PAnsiChar;
begin
  CaseText := 'no argument';
  Enter('titre'); T := Lib.titre(); Leave; SameText(T, Title);
  Enter('stdtitre'); T := Lib.stdtitre(); Leave; SameText(T, Title);
  Enter('ctitre'); T := Lib.ctitre(); Leave; SameText(T, Title);
  Enter('detail'); T := Lib.detail(); Leave; SameText(T, Description);
  Enter('stddetail'); T := Lib.stddetail(); Leave; SameText(T, Description);
  Enter('cdetail'); T := Lib.cdetail(); Leave; SameText(T, Description);
  for I := Low(Ignored) to High(Ignored) do
  begin
    CaseText := Format('argument %d', [Ignored[I]]);
    Enter('titreparam'); T := Lib.titreparam(Ignored[I]); Leave; SameText(T, Title);
    Enter('detailparam'); T := Lib.detailparam(Ignored[I]); Leave; SameText(T, Description);
  end;
  for I := 0 to High(DoubleChannels) do
  begin
    CaseText := 'argument ' + DoubleText(DoubleChannels[I].Value);
    Enter('titreparamdouble'); T := Lib.titreparamdouble(DoubleChannels[I].Value); Leave;
    SameText(T, Title);
    Enter('detailparamdouble'); T := Lib.detailparamdouble(DoubleChannels[I].Value); Leave;
    SameText(T, Description);
  end;
end;

{ Composed texts and pointer results stay as they were until the same function is called
  again, whatever else is called in between. }
procedure CheckStorage;
var
  Name, VoltsName, Number: PAnsiChar;
  Reading, OtherReading: PDouble;
  Kept: AnsiString;
begin
  CaseText := 'storage of results';
  Enter('nea'); Name := Lib.nea(0); Leave;
  Enter('stdeadstr'); Number := Lib.stdeadstr('1'); Leave;
  Enter('pead'); Reading := Lib.pead(3); Leave;
  Kept := AnsiString(Name);
  Enter('nead'); VoltsName := Lib.nead(7); Leave;
  Enter('cnea'); Lib.cnea(5); Leave;
  Enter('neadouble'); Lib.neadouble(6.0); Leave;
  Enter('ceadstr'); Lib.ceadstr('4'); Leave;
  Enter('pstdead'); OtherReading := Lib.pstdead(4); Leave;
  SameText(Name, Kept);
  SameText(VoltsName, VoltsNameOf(7));
  SameText(Number, Inputs[1].VoltsText);
  SameStoredDouble(Reading, Inputs[3].Volts);
  SameStoredDouble(OtherReading, Inputs[4].Volts);
  if Reading = OtherReading then Fail('pead and pstdead share their storage');
end;

{ Before anything is set: every memory reads zero. }
procedure CheckFreshLibrary;
var
  Channel: LongInt;
  N: LongInt;
  X: Extended;
begin
  CaseText := 'freshly loaded library';
  for Channel := 0 to 1 do
  begin
    Enter('crsa'); N := Lib.crsa(Channel); Leave; SameInt(N, 0);
    Enter('rsad'); X := Lib.rsad(Channel); Leave; SameDouble(X, 0);
  end;
  for Channel := 0 to 3 do
  begin
    Enter('stdrsb'); N := Lib.stdrsb(Channel); Leave; SameInt(N, 0);
  end;
end;

{ ---- The cases -------------------------------------------------------------------------------- }

procedure AddDoubleChannel(Value: Double; Nearest, TowardZero: LongInt);
begin
  SetLength(DoubleChannels, Length(DoubleChannels) + 1);
  DoubleChannels[High(DoubleChannels)].Value := Value;
  DoubleChannels[High(DoubleChannels)].Nearest := Nearest;
  DoubleChannels[High(DoubleChannels)].TowardZero := TowardZero;
end;

procedure AddTextChannel(const Text: AnsiString; Nearest, TowardZero: LongInt);
begin
  SetLength(TextChannels, Length(TextChannels) + 1);
  TextChannels[High(TextChannels)].Text := Text;
  TextChannels[High(TextChannels)].IsNil := False;
  TextChannels[High(TextChannels)].Nearest := Nearest;
  TextChannels[High(TextChannels)].TowardZero := TowardZero;
end;

procedure MakeCases;
begin
  { Channel rounding follows the caller's rounding mode: to nearest with halves to even, or
    toward zero. }
  AddDoubleChannel(0.0, 0, 0);
  AddDoubleChannel(1.0, 1, 1);
  AddDoubleChannel(2.5, 2, 2);
  AddDoubleChannel(3.5, 4, 3);
  AddDoubleChannel(2.7, 3, 2);
  AddDoubleChannel(1.4999999999999998, 1, 1);
  AddDoubleChannel(0.5, 0, 0);
  AddDoubleChannel(-0.4, 0, 0);
  AddDoubleChannel(-0.6, Outside, 0);
  AddDoubleChannel(7.49, 7, 7);
  AddDoubleChannel(7.5, Outside, 7);
  AddDoubleChannel(-1.0, Outside, Outside);
  AddDoubleChannel(FromBits(QWord($8000000000000000)), 0, 0); { negative zero }
  AddDoubleChannel(FromBits(1), 0, 0); { the smallest subnormal }
  AddDoubleChannel(-2147483648.0, Outside, Outside);
  { Doubles that give no 32-bit channel select nothing: the low 32 bits of 2^32 + 3 would be
    channel 3, and a NaN would be channel 0. }
  AddDoubleChannel(4294967299.0, Outside, Outside);
  AddDoubleChannel(FromBits(QWord($7FF8000000000000)), Outside, Outside); { NaN }
  AddDoubleChannel(FromBits(QWord($FFF8000000000001)), Outside, Outside); { -NaN, a payload }
  AddDoubleChannel(FromBits(QWord($7FF0000000000000)), Outside, Outside); { +infinity }
  AddDoubleChannel(FromBits(QWord($FFF0000000000000)), Outside, Outside); { -infinity }
  AddDoubleChannel(1e300, Outside, Outside);

  AddTextChannel('3', 3, 3);
  AddTextChannel('1', 1, 1);
  AddTextChannel('2.5', 2, 2);
  AddTextChannel('3.5', 4, 3);
  AddTextChannel('2.7', 3, 2);
  AddTextChannel('-0.6', Outside, 0);
  AddTextChannel('7.5', Outside, 7);
  AddTextChannel('-1', Outside, Outside);
  AddTextChannel('+6', 6, 6);
  AddTextChannel('007', 7, 7);
  AddTextChannel('0.7e1', 7, 7);
  AddTextChannel('  5', 5, 5);
  AddTextChannel(#9'5', 5, 5);
  AddTextChannel('-7.77000000000000E+002', Outside, Outside);
  AddTextChannel(' 1.00000000000000E+000', 1, 1);
  AddTextChannel('1e400', Outside, Outside);
  { Texts that are not entirely a number read as 0, and 0 is a valid channel. }
  AddTextChannel('5 ', 0, 0);
  AddTextChannel('1,5', 0, 0);
  AddTextChannel('abc', 0, 0);
  AddTextChannel('', 0, 0);
  AddTextChannel(#13#10'3', 0, 0);
  AddTextChannel(StringOfChar(' ', 254) + '3', 3, 3);
  AddTextChannel(StringOfChar(' ', 255) + '3', 0, 0);
  AddTextChannel('', 0, 0);
  TextChannels[High(TextChannels)].IsNil := True;

  { The same three settings on either width, under the same names (the transcripts of a
    32- and a 64-bit run are compared). }
  ControlWords[0].Name := 'Free Pascal default';
  ControlWords[0].TowardZero := False;
  ControlWords[1].Name := 'all masked';
  ControlWords[1].TowardZero := False;
  ControlWords[2].Name := 'toward zero';
  ControlWords[2].TowardZero := True;
{$IFDEF CPUX86_64}
  ControlWords[0].Value := DefaultMXCSR;
  ControlWords[1].Value := $1F80;
  { Toward zero, Free Pascal's unmasked exceptions. }
  ControlWords[2].Value := DefaultMXCSR or $6000;
{$ELSE}
  ControlWords[0].Value := Default8087CW;
  ControlWords[1].Value := $037F;
  { Toward zero, 53-bit precision, Free Pascal's unmasked exceptions. }
  ControlWords[2].Value := $1E32;
{$ENDIF}
end;

procedure RunPass(const Word: TControlWordCase; First: Boolean);
var
  I: Integer;
begin
  Current := Word;
  FillChar(Called, SizeOf(Called), 0);
  SetControl(Word.Value);
  try
    if First then
      CheckFreshLibrary;
    CheckInputs;
    CheckOutputNames;
    CheckReadBacks;
    CheckSetPoints;
    CheckSetVolts;
    CheckSetVoltsAsDoubles;
    CheckSetVoltsAsTexts;
    CheckSinglePrecision;
    CheckBinaryInputs;
    CheckRelayReadBacks;
    CheckRelays;
    CheckIdentity;
    CheckStorage;
  except
    on E: Exception do
      Fail('exception ' + E.ClassName + ': ' + E.Message);
  end;
  SetControl(DefaultControl);
  CaseText := 'every export';
  CallName := '';
  for I := 0 to TableExportCount - 1 do
    if not Called[I] then
      Fail(TableExportNames[I] + ' was not called');
end;

{ The frame check itself: a cdecl function called as stdcall leaves its argument on the
  stack, and the check must say so. (cnsa, which does not reach the driver, so that the
  driver's record is that of the checks, as in a 64-bit run.) }
procedure CheckTheFrameCheck;
{$IFDEF CPUX86_64}
begin
  { One convention, and a stack the caller owns: nothing of the kind can go wrong. }
end;
{$ELSE}
type
  TWrongConvention = function(Channel: LongInt): PAnsiChar; stdcall;
var
  Wrong: TWrongConvention;
  Before: Integer;
begin
  Wrong := TWrongConvention(Pointer(Lib.cnsa));
  Before := Failures;
  Reporting := False;
  Enter('cnsa'); Wrong(0); Leave;
  Reporting := True;
  { Drop the argument left behind. }
  asm
    mov esp, EspBefore
  end;
  if Failures = Before + 1 then
    Failures := Before
  else
  begin
    Failures := Before;
    Fail('the frame check did not see a cdecl function called as stdcall');
  end;
end;
{$ENDIF}

var
  Sim: THandle;
  Differences: AnsiString;
  I: Integer;
begin
  CallName := '';
  CaseText := 'start';
  {$IFDEF STATIC_BINDING}
  BindStatic(Lib);
  Differences := ImportsDiffer;
  if Differences <> '' then
    Fail('static imports that do not lead to their own export:' + Differences);
  {$ELSE}
  if ParamCount <> 1 then
  begin
    WriteLn('usage: conformance PATH-OF-KELDOR_ESAOUSB_FP.dll');
    Halt(2);
  end;
  Current.Name := 'loading';
  Current.Value := GetControl;
  if not KeldorEsaoLoad(ParamStr(1), Lib) then
  begin
    Fail('KeldorEsaoLoad: ' + Lib.Error);
    Halt(1);
  end;
  { Loading must leave Free Pascal's control word (MXCSR) as it was. }
  if GetControl <> Current.Value then
    Fail(Format('loading changed the control word from %.4x to %.4x', [Current.Value, GetControl]));
  Differences := BindingDiffers(Lib);
  if Differences <> '' then
    Fail('entries that are not the export of their own name:' + Differences);
  {$ENDIF}

{$IFNDEF CPUX86_64}
  { The driver of a 64-bit host is in the library's server, out of reach. }
  Sim := GetModuleHandle('esaousb.dll');
  Pointer(SimGetOutputBits) := GetProcAddress(Sim, 'SimGetOutputBits');
  if not Assigned(SimGetOutputBits) then
  begin
    Fail('the driver is not the simulator');
    Halt(1);
  end;
{$ENDIF}
  if SysUtils.GetEnvironmentVariable('CONFORMANCE_TRANSCRIPT') <> '' then
  begin
    Assign(Transcript, SysUtils.GetEnvironmentVariable('CONFORMANCE_TRANSCRIPT'));
    Rewrite(Transcript);
    Transcribing := True;
  end;

  MakeCases;
  CheckTheFrameCheck;
  for I := Low(ControlWords) to High(ControlWords) do
    RunPass(ControlWords[I], I = 0);

  if Transcribing then
    Close(Transcript);
  WriteLn(Format('%d calls under %d control words, %d failures',
    [Calls, Length(ControlWords), Failures]));
  if Failures = 0 then
    WriteLn('conformance: all checks passed')
  else
    Halt(1);
end.
