{ keldor_esaousb_fp.pas: the 111 exported functions of KELDOR_ESAOUSB_FP.dll, for Object
  Pascal hosts (Free Pascal in mode objfpc or delphi), 32- and 64-bit.

  KELDOR_ESAOUSB_FP.dll is a 32-bit Windows library. It drives the ESAO4-USB / Visio
  acquisition interface through the interface maker's driver esaousb.dll, which must sit
  beside it (or on the PATH): eight analog inputs (0..7, labelled A0 A1 B0 B1 C0 C1 D0 D1),
  two analog outputs (0: yellow, 0..10 V; 1: green, -5..+5 V), four relays (0..3) and two
  fixed binary inputs (0 reads 0, 1 reads 1).

  Every function is declared here in its own calling convention:
   - base family (no prefix: ea, sad, sadouble, pead, psad...): register, Pascal's default.
     Integers and pointers in EAX, EDX, ECX, doubles on the stack pushed left to right (so
     sadouble and sbdouble find their channel deeper than their second argument), the
     function removes them;
   - std family (stdea...) and titreparam, detailparam, titreparamdouble,
     detailparamdouble: stdcall;
   - c family (cea...): cdecl.
  Doubles and singles come back in ST(0), everything else in EAX. The compiler does all of
  it from the declarations: call the functions as any other.

  64-bit programs (Free Pascal or Lazarus for x86_64-win64): the same unit declares
  KELDOR_ESAOUSB_FP64.dll, the library for 64-bit hosts, which exports the same 111 names
  and gives the same answers (see the user guide's 64-bit section: it needs its server and
  the 32-bit library beside it). x86-64 has one calling convention, and every function and
  type is declared in it, so a procedural type of your own without a directive matches.
  Doubles come back in XMM0, the rest in RAX. The library leaves the caller's MXCSR as it
  was. On any other target (ARM, Linux...) the unit stops the build with an error.

  Two ways to bind, in one unit:
   - static import: call the functions below by their names (stdead(3)). The program then
     imports the library when it starts; Windows looks for it in the program's folder first,
     then on the search path, and the program does not start without it. Only the functions
     a program calls are imported.
   - dynamic loading: KeldorEsaoLoad(Path, Lib) loads the library from a path, with the
     library's own folder searched for the driver, and fills Lib with every function, under
     the same names (Lib.stdead(3)). Nothing is imported when the program starts.

  Conventions of every function:
   - Every operation takes a channel number and returns a value or a text. There are no
     error codes: a channel the operation does not serve gives its invalid-channel value:
       777       integer analog operations (ea, sa, rsa)
       -777      integer binary operations (eb, sb, rsb)
       -777.0    every double result, and every single result of the s forms
       ''        every name (an empty text, never nil)
     A valid raw reading of 777 cannot be told from the invalid-channel value of ea.
   - The library remembers the last value set on each output and the last state given to
     each relay (read back with rsa, rsad, rsb); the memories are per process and zero when
     the library is loaded. Relays are recorded by the library: no driver call takes them.
   - The library's floating-point steps give the same bits under any x87 control word and
     give the caller its control word back as it was; they may leave a status flag set
     (inexact, for one), but never one whose exception the caller has unmasked, so nothing
     traps at the caller's next floating-point instruction, even under Free Pascal's
     default; only channel rounding and narrowing to single follow the caller's rounding mode.

  Storage of returned texts and pointers (the caller never frees or writes them):
   - Fixed texts (title, description, names of outputs, relays and binary inputs, and the
     empty text) are constants valid while the library is loaded.
   - Composed texts (the input names of nea, nead and their double and text forms, and the
     number texts of the text forms) and the values behind the pointer results (pead, psad,
     pstdead, pstdeas, pceas) live in one storage area per exported function. Each stays
     unchanged until the same function is called again, and no longer: copy it out
     (S := AnsiString(stdnea(0))) if you need it after that call. Calls of other functions
     do not touch it.
   - The library takes no lock: make one call at a time, and use a text or pointer result
     before calling the same function again, even from another thread.

  Texts are code page 850 bytes ('è' is #$8A, 'é' #$82, '°' #$F8). Convert them before
  showing them elsewhere than a console set to that code page. }
unit keldor_esaousb_fp;

{$IFDEF FPC}
  {$IFNDEF FPC_DELPHI}
    {$MODE OBJFPC}
  {$ENDIF}
  {$H+}
  {$ASMMODE INTEL}
{$ENDIF}

interface

{$IF DEFINED(CPU386) AND DEFINED(MSWINDOWS)}
  {$DEFINE KELDOR_ESAO_X86}
{$ELSEIF (DEFINED(CPUX86_64) OR DEFINED(CPUX64)) AND DEFINED(MSWINDOWS)}
  {$DEFINE KELDOR_ESAO_X64}
{$ELSE}
  {$ERROR keldor_esaousb_fp: the libraries are for x86 Windows only (i386: KELDOR_ESAOUSB_FP.dll, x86-64: KELDOR_ESAOUSB_FP64.dll)}
{$ENDIF}

const
{$IFDEF KELDOR_ESAO_X64}
  KeldorEsaoDll = 'KELDOR_ESAOUSB_FP64.dll';
{$ELSE}
  KeldorEsaoDll = 'KELDOR_ESAOUSB_FP.dll';
{$ENDIF}
  KeldorEsaoExportCount = 111;

  KeldorEsaoInvalidAnalog = 777;
  KeldorEsaoInvalidBinary = -777;
  KeldorEsaoInvalidVolts = -777.0;

type
{$IFDEF KELDOR_ESAO_X86}
  { One procedural type per function, for GetProcAddress and the dynamic binding. }
  { Analog inputs 0..7: the raw reading in points 0..4095 (ea), or in volts (ead):
    volts = points * 10 / 4095 - 5. Invalid channel: 777, -777.0. }
  TKeldor_ea = function(Channel: LongInt): LongInt; register;
  TKeldor_stdea = function(Channel: LongInt): LongInt; stdcall;
  TKeldor_cea = function(Channel: LongInt): LongInt; cdecl;
  TKeldor_ead = function(Channel: LongInt): Double; register;
  TKeldor_stdead = function(Channel: LongInt): Double; stdcall;
  TKeldor_cead = function(Channel: LongInt): Double; cdecl;

  { Input names: the label and the plugged sensor, 'A0 ' + description for points (nea),
    'A0 (volts)' + description for volts (nead). Composed texts. Invalid channel: ''. }
  TKeldor_nea = function(Channel: LongInt): PAnsiChar; register;
  TKeldor_stdnea = function(Channel: LongInt): PAnsiChar; stdcall;
  TKeldor_cnea = function(Channel: LongInt): PAnsiChar; cdecl;
  TKeldor_nead = function(Channel: LongInt): PAnsiChar; register;
  TKeldor_stdnead = function(Channel: LongInt): PAnsiChar; stdcall;
  TKeldor_cnead = function(Channel: LongInt): PAnsiChar; cdecl;

  { Analog outputs 0 (yellow, 0..10 V) and 1 (green, -5..+5 V): set in points 0..4095 across
    the output's span (sa) or in volts (sad); the result is the value given, or 777 / -777.0
    for any other channel. Nothing is clamped. }
  TKeldor_sa = function(Channel, Points: LongInt): LongInt; register;
  TKeldor_stdsa = function(Channel, Points: LongInt): LongInt; stdcall;
  TKeldor_csa = function(Channel, Points: LongInt): LongInt; cdecl;
  TKeldor_sad = function(Channel: LongInt; Volts: Double): Double; register;
  TKeldor_stdsad = function(Channel: LongInt; Volts: Double): Double; stdcall;
  TKeldor_csad = function(Channel: LongInt; Volts: Double): Double; cdecl;

  { Output names (fixed texts). }
  TKeldor_nsa = function(Channel: LongInt): PAnsiChar; register;
  TKeldor_stdnsa = function(Channel: LongInt): PAnsiChar; stdcall;
  TKeldor_cnsa = function(Channel: LongInt): PAnsiChar; cdecl;
  TKeldor_nsad = function(Channel: LongInt): PAnsiChar; register;
  TKeldor_stdnsad = function(Channel: LongInt): PAnsiChar; stdcall;
  TKeldor_cnsad = function(Channel: LongInt): PAnsiChar; cdecl;

  { Read-backs of the last points set through sa (the low 16 bits, zero-extended) and of the
    last volts set through sad and its forms. There is no stdrsa. }
  TKeldor_rsa = function(Channel: LongInt): LongInt; register;
  TKeldor_crsa = function(Channel: LongInt): LongInt; cdecl;
  TKeldor_rsad = function(Channel: LongInt): Double; register;
  TKeldor_stdrsad = function(Channel: LongInt): Double; stdcall;
  TKeldor_crsad = function(Channel: LongInt): Double; cdecl;

  { Binary inputs 0 and 1 (they read 0 and 1) and their names. Invalid channel: -777, ''. }
  TKeldor_eb = function(Channel: LongInt): LongInt; register;
  TKeldor_stdeb = function(Channel: LongInt): LongInt; stdcall;
  TKeldor_ceb = function(Channel: LongInt): LongInt; cdecl;
  TKeldor_neb = function(Channel: LongInt): PAnsiChar; register;
  TKeldor_stdneb = function(Channel: LongInt): PAnsiChar; stdcall;
  TKeldor_cneb = function(Channel: LongInt): PAnsiChar; cdecl;

  { Relays 0..3: a state of exactly 1 records the relay as on, any other state as off; the
    result is the state given, or -777. The library records the state; no driver call takes
    it. rsb reads the record back: 1 on, 0 off. }
  TKeldor_sb = function(Channel, State: LongInt): LongInt; register;
  TKeldor_stdsb = function(Channel, State: LongInt): LongInt; stdcall;
  TKeldor_csb = function(Channel, State: LongInt): LongInt; cdecl;
  TKeldor_nsb = function(Channel: LongInt): PAnsiChar; register;
  TKeldor_stdnsb = function(Channel: LongInt): PAnsiChar; stdcall;
  TKeldor_cnsb = function(Channel: LongInt): PAnsiChar; cdecl;
  TKeldor_rsb = function(Channel: LongInt): LongInt; register;
  TKeldor_stdrsb = function(Channel: LongInt): LongInt; stdcall;
  TKeldor_crsb = function(Channel: LongInt): LongInt; cdecl;

  { Title and description of the library (fixed texts). The param variants are stdcall and
    ignore their argument. }
  TKeldor_titre = function: PAnsiChar; register;
  TKeldor_stdtitre = function: PAnsiChar; stdcall;
  TKeldor_ctitre = function: PAnsiChar; cdecl;
  TKeldor_detail = function: PAnsiChar; register;
  TKeldor_stddetail = function: PAnsiChar; stdcall;
  TKeldor_cdetail = function: PAnsiChar; cdecl;
  TKeldor_titreparam = function(Ignored: LongInt): PAnsiChar; stdcall;
  TKeldor_detailparam = function(Ignored: LongInt): PAnsiChar; stdcall;
  TKeldor_titreparamdouble = function(Ignored: Double): PAnsiChar; stdcall;
  TKeldor_detailparamdouble = function(Ignored: Double): PAnsiChar; stdcall;

  { Double forms: every argument and every numeric result a double. A channel (and the state
    of sbdouble) is rounded in the calling thread's rounding mode, halves to even by default
    (2.5 is channel 2, 3.5 channel 4); volts are used bit for bit. The base members sadouble
    and sbdouble take both doubles on the stack, the channel pushed first. }
  TKeldor_eadouble = function(Channel: Double): Double; register;
  TKeldor_stdeadouble = function(Channel: Double): Double; stdcall;
  TKeldor_ceadouble = function(Channel: Double): Double; cdecl;
  TKeldor_neadouble = function(Channel: Double): PAnsiChar; register;
  TKeldor_stdneadouble = function(Channel: Double): PAnsiChar; stdcall;
  TKeldor_cneadouble = function(Channel: Double): PAnsiChar; cdecl;
  TKeldor_sadouble = function(Channel, Volts: Double): Double; register;
  TKeldor_stdsadouble = function(Channel, Volts: Double): Double; stdcall;
  TKeldor_csadouble = function(Channel, Volts: Double): Double; cdecl;
  TKeldor_nsadouble = function(Channel: Double): PAnsiChar; register;
  TKeldor_stdnsadouble = function(Channel: Double): PAnsiChar; stdcall;
  TKeldor_cnsadouble = function(Channel: Double): PAnsiChar; cdecl;
  TKeldor_rsadouble = function(Channel: Double): Double; register;
  TKeldor_stdrsadouble = function(Channel: Double): Double; stdcall;
  TKeldor_crsadouble = function(Channel: Double): Double; cdecl;
  TKeldor_ebdouble = function(Channel: Double): Double; register;
  TKeldor_stdebdouble = function(Channel: Double): Double; stdcall;
  TKeldor_cebdouble = function(Channel: Double): Double; cdecl;
  TKeldor_nebdouble = function(Channel: Double): PAnsiChar; register;
  TKeldor_stdnebdouble = function(Channel: Double): PAnsiChar; stdcall;
  TKeldor_cnebdouble = function(Channel: Double): PAnsiChar; cdecl;
  TKeldor_sbdouble = function(Channel, State: Double): Double; register;
  TKeldor_stdsbdouble = function(Channel, State: Double): Double; stdcall;
  TKeldor_csbdouble = function(Channel, State: Double): Double; cdecl;
  TKeldor_nsbdouble = function(Channel: Double): PAnsiChar; register;
  TKeldor_stdnsbdouble = function(Channel: Double): PAnsiChar; stdcall;
  TKeldor_cnsbdouble = function(Channel: Double): PAnsiChar; cdecl;
  TKeldor_rsbdouble = function(Channel: Double): Double; register;
  TKeldor_stdrsbdouble = function(Channel: Double): Double; stdcall;
  TKeldor_crsbdouble = function(Channel: Double): Double; cdecl;

  { Single precision. stdeas and ceas do not read the input: they return the constant 77.77
    (the single nearest to it) for any channel. stdsas and csas set an output to the exact
    double of the single given; stdrsas and crsas read the volts back as a single. }
  TKeldor_stdeas = function(Channel: LongInt): Single; stdcall;
  TKeldor_ceas = function(Channel: LongInt): Single; cdecl;
  TKeldor_stdsas = function(Channel: LongInt; Volts: Single): Single; stdcall;
  TKeldor_csas = function(Channel: LongInt; Volts: Single): Single; cdecl;
  TKeldor_stdrsas = function(Channel: LongInt): Single; stdcall;
  TKeldor_crsas = function(Channel: LongInt): Single; cdecl;

  { Pointer forms: a pointer to the value, in the function's own storage area (never nil,
    read-only). psad reads the volts through its pointer and does not write it; a nil
    pointer sets nothing and gives a pointer to -777.0. }
  TKeldor_pead = function(Channel: LongInt): PDouble; register;
  TKeldor_psad = function(Channel: LongInt; Volts: PDouble): PDouble; register;
  TKeldor_pstdead = function(Channel: LongInt): PDouble; stdcall;
  TKeldor_pstdeas = function(Channel: LongInt): PSingle; stdcall;
  TKeldor_pceas = function(Channel: LongInt): PSingle; cdecl;

  { Text forms: every argument a number text ('2.5', ' -1e-3'; a point is the only decimal
    separator), every numeric result a 22-character number text such as
    ' 1.50000000000000E+000'. A text that is not entirely a number, is longer than 255 bytes
    or is nil reads as 0, and 0 is a valid channel: '2,5' addresses channel 0. }
  TKeldor_stdeadstr = function(Channel: PAnsiChar): PAnsiChar; stdcall;
  TKeldor_ceadstr = function(Channel: PAnsiChar): PAnsiChar; cdecl;
  TKeldor_stdneadstr = function(Channel: PAnsiChar): PAnsiChar; stdcall;
  TKeldor_cneadstr = function(Channel: PAnsiChar): PAnsiChar; cdecl;
  TKeldor_stdsadstr = function(Channel, Volts: PAnsiChar): PAnsiChar; stdcall;
  TKeldor_csadstr = function(Channel, Volts: PAnsiChar): PAnsiChar; cdecl;
  TKeldor_stdnsadstr = function(Channel: PAnsiChar): PAnsiChar; stdcall;
  TKeldor_cnsadstr = function(Channel: PAnsiChar): PAnsiChar; cdecl;
  TKeldor_stdebstr = function(Channel: PAnsiChar): PAnsiChar; stdcall;
  TKeldor_cebstr = function(Channel: PAnsiChar): PAnsiChar; cdecl;
  TKeldor_stdnebstr = function(Channel: PAnsiChar): PAnsiChar; stdcall;
  TKeldor_cnebstr = function(Channel: PAnsiChar): PAnsiChar; cdecl;
  TKeldor_stdsbstr = function(Channel, State: PAnsiChar): PAnsiChar; stdcall;
  TKeldor_csbstr = function(Channel, State: PAnsiChar): PAnsiChar; cdecl;
  TKeldor_stdnsbstr = function(Channel: PAnsiChar): PAnsiChar; stdcall;
  TKeldor_cnsbstr = function(Channel: PAnsiChar): PAnsiChar; cdecl;
{$ELSE}
  { x86-64 has one calling convention: the same functions, each in it. }
  TKeldor_ea = function(Channel: LongInt): LongInt;
  TKeldor_stdea = function(Channel: LongInt): LongInt;
  TKeldor_cea = function(Channel: LongInt): LongInt;
  TKeldor_ead = function(Channel: LongInt): Double;
  TKeldor_stdead = function(Channel: LongInt): Double;
  TKeldor_cead = function(Channel: LongInt): Double;
  TKeldor_nea = function(Channel: LongInt): PAnsiChar;
  TKeldor_stdnea = function(Channel: LongInt): PAnsiChar;
  TKeldor_cnea = function(Channel: LongInt): PAnsiChar;
  TKeldor_nead = function(Channel: LongInt): PAnsiChar;
  TKeldor_stdnead = function(Channel: LongInt): PAnsiChar;
  TKeldor_cnead = function(Channel: LongInt): PAnsiChar;
  TKeldor_sa = function(Channel, Points: LongInt): LongInt;
  TKeldor_stdsa = function(Channel, Points: LongInt): LongInt;
  TKeldor_csa = function(Channel, Points: LongInt): LongInt;
  TKeldor_sad = function(Channel: LongInt; Volts: Double): Double;
  TKeldor_stdsad = function(Channel: LongInt; Volts: Double): Double;
  TKeldor_csad = function(Channel: LongInt; Volts: Double): Double;
  TKeldor_nsa = function(Channel: LongInt): PAnsiChar;
  TKeldor_stdnsa = function(Channel: LongInt): PAnsiChar;
  TKeldor_cnsa = function(Channel: LongInt): PAnsiChar;
  TKeldor_nsad = function(Channel: LongInt): PAnsiChar;
  TKeldor_stdnsad = function(Channel: LongInt): PAnsiChar;
  TKeldor_cnsad = function(Channel: LongInt): PAnsiChar;
  TKeldor_rsa = function(Channel: LongInt): LongInt;
  TKeldor_crsa = function(Channel: LongInt): LongInt;
  TKeldor_rsad = function(Channel: LongInt): Double;
  TKeldor_stdrsad = function(Channel: LongInt): Double;
  TKeldor_crsad = function(Channel: LongInt): Double;
  TKeldor_eb = function(Channel: LongInt): LongInt;
  TKeldor_stdeb = function(Channel: LongInt): LongInt;
  TKeldor_ceb = function(Channel: LongInt): LongInt;
  TKeldor_neb = function(Channel: LongInt): PAnsiChar;
  TKeldor_stdneb = function(Channel: LongInt): PAnsiChar;
  TKeldor_cneb = function(Channel: LongInt): PAnsiChar;
  TKeldor_sb = function(Channel, State: LongInt): LongInt;
  TKeldor_stdsb = function(Channel, State: LongInt): LongInt;
  TKeldor_csb = function(Channel, State: LongInt): LongInt;
  TKeldor_nsb = function(Channel: LongInt): PAnsiChar;
  TKeldor_stdnsb = function(Channel: LongInt): PAnsiChar;
  TKeldor_cnsb = function(Channel: LongInt): PAnsiChar;
  TKeldor_rsb = function(Channel: LongInt): LongInt;
  TKeldor_stdrsb = function(Channel: LongInt): LongInt;
  TKeldor_crsb = function(Channel: LongInt): LongInt;
  TKeldor_titre = function: PAnsiChar;
  TKeldor_stdtitre = function: PAnsiChar;
  TKeldor_ctitre = function: PAnsiChar;
  TKeldor_detail = function: PAnsiChar;
  TKeldor_stddetail = function: PAnsiChar;
  TKeldor_cdetail = function: PAnsiChar;
  TKeldor_titreparam = function(Ignored: LongInt): PAnsiChar;
  TKeldor_detailparam = function(Ignored: LongInt): PAnsiChar;
  TKeldor_titreparamdouble = function(Ignored: Double): PAnsiChar;
  TKeldor_detailparamdouble = function(Ignored: Double): PAnsiChar;
  TKeldor_eadouble = function(Channel: Double): Double;
  TKeldor_stdeadouble = function(Channel: Double): Double;
  TKeldor_ceadouble = function(Channel: Double): Double;
  TKeldor_neadouble = function(Channel: Double): PAnsiChar;
  TKeldor_stdneadouble = function(Channel: Double): PAnsiChar;
  TKeldor_cneadouble = function(Channel: Double): PAnsiChar;
  TKeldor_sadouble = function(Channel, Volts: Double): Double;
  TKeldor_stdsadouble = function(Channel, Volts: Double): Double;
  TKeldor_csadouble = function(Channel, Volts: Double): Double;
  TKeldor_nsadouble = function(Channel: Double): PAnsiChar;
  TKeldor_stdnsadouble = function(Channel: Double): PAnsiChar;
  TKeldor_cnsadouble = function(Channel: Double): PAnsiChar;
  TKeldor_rsadouble = function(Channel: Double): Double;
  TKeldor_stdrsadouble = function(Channel: Double): Double;
  TKeldor_crsadouble = function(Channel: Double): Double;
  TKeldor_ebdouble = function(Channel: Double): Double;
  TKeldor_stdebdouble = function(Channel: Double): Double;
  TKeldor_cebdouble = function(Channel: Double): Double;
  TKeldor_nebdouble = function(Channel: Double): PAnsiChar;
  TKeldor_stdnebdouble = function(Channel: Double): PAnsiChar;
  TKeldor_cnebdouble = function(Channel: Double): PAnsiChar;
  TKeldor_sbdouble = function(Channel, State: Double): Double;
  TKeldor_stdsbdouble = function(Channel, State: Double): Double;
  TKeldor_csbdouble = function(Channel, State: Double): Double;
  TKeldor_nsbdouble = function(Channel: Double): PAnsiChar;
  TKeldor_stdnsbdouble = function(Channel: Double): PAnsiChar;
  TKeldor_cnsbdouble = function(Channel: Double): PAnsiChar;
  TKeldor_rsbdouble = function(Channel: Double): Double;
  TKeldor_stdrsbdouble = function(Channel: Double): Double;
  TKeldor_crsbdouble = function(Channel: Double): Double;
  TKeldor_stdeas = function(Channel: LongInt): Single;
  TKeldor_ceas = function(Channel: LongInt): Single;
  TKeldor_stdsas = function(Channel: LongInt; Volts: Single): Single;
  TKeldor_csas = function(Channel: LongInt; Volts: Single): Single;
  TKeldor_stdrsas = function(Channel: LongInt): Single;
  TKeldor_crsas = function(Channel: LongInt): Single;
  TKeldor_pead = function(Channel: LongInt): PDouble;
  TKeldor_psad = function(Channel: LongInt; Volts: PDouble): PDouble;
  TKeldor_pstdead = function(Channel: LongInt): PDouble;
  TKeldor_pstdeas = function(Channel: LongInt): PSingle;
  TKeldor_pceas = function(Channel: LongInt): PSingle;
  TKeldor_stdeadstr = function(Channel: PAnsiChar): PAnsiChar;
  TKeldor_ceadstr = function(Channel: PAnsiChar): PAnsiChar;
  TKeldor_stdneadstr = function(Channel: PAnsiChar): PAnsiChar;
  TKeldor_cneadstr = function(Channel: PAnsiChar): PAnsiChar;
  TKeldor_stdsadstr = function(Channel, Volts: PAnsiChar): PAnsiChar;
  TKeldor_csadstr = function(Channel, Volts: PAnsiChar): PAnsiChar;
  TKeldor_stdnsadstr = function(Channel: PAnsiChar): PAnsiChar;
  TKeldor_cnsadstr = function(Channel: PAnsiChar): PAnsiChar;
  TKeldor_stdebstr = function(Channel: PAnsiChar): PAnsiChar;
  TKeldor_cebstr = function(Channel: PAnsiChar): PAnsiChar;
  TKeldor_stdnebstr = function(Channel: PAnsiChar): PAnsiChar;
  TKeldor_cnebstr = function(Channel: PAnsiChar): PAnsiChar;
  TKeldor_stdsbstr = function(Channel, State: PAnsiChar): PAnsiChar;
  TKeldor_csbstr = function(Channel, State: PAnsiChar): PAnsiChar;
  TKeldor_stdnsbstr = function(Channel: PAnsiChar): PAnsiChar;
  TKeldor_cnsbstr = function(Channel: PAnsiChar): PAnsiChar;
{$ENDIF}

{ ---- Static import ------------------------------------------------------------------------- }

{$IFDEF KELDOR_ESAO_X86}
{ Analog inputs }
function ea(Channel: LongInt): LongInt; register;
  external KeldorEsaoDll name 'ea';
function stdea(Channel: LongInt): LongInt; stdcall;
  external KeldorEsaoDll name 'stdea';
function cea(Channel: LongInt): LongInt; cdecl;
  external KeldorEsaoDll name 'cea';
function ead(Channel: LongInt): Double; register;
  external KeldorEsaoDll name 'ead';
function stdead(Channel: LongInt): Double; stdcall;
  external KeldorEsaoDll name 'stdead';
function cead(Channel: LongInt): Double; cdecl;
  external KeldorEsaoDll name 'cead';

{ Input names }
function nea(Channel: LongInt): PAnsiChar; register;
  external KeldorEsaoDll name 'nea';
function stdnea(Channel: LongInt): PAnsiChar; stdcall;
  external KeldorEsaoDll name 'stdnea';
function cnea(Channel: LongInt): PAnsiChar; cdecl;
  external KeldorEsaoDll name 'cnea';
function nead(Channel: LongInt): PAnsiChar; register;
  external KeldorEsaoDll name 'nead';
function stdnead(Channel: LongInt): PAnsiChar; stdcall;
  external KeldorEsaoDll name 'stdnead';
function cnead(Channel: LongInt): PAnsiChar; cdecl;
  external KeldorEsaoDll name 'cnead';

{ Analog outputs }
function sa(Channel, Points: LongInt): LongInt; register;
  external KeldorEsaoDll name 'sa';
function stdsa(Channel, Points: LongInt): LongInt; stdcall;
  external KeldorEsaoDll name 'stdsa';
function csa(Channel, Points: LongInt): LongInt; cdecl;
  external KeldorEsaoDll name 'csa';
function sad(Channel: LongInt; Volts: Double): Double; register;
  external KeldorEsaoDll name 'sad';
function stdsad(Channel: LongInt; Volts: Double): Double; stdcall;
  external KeldorEsaoDll name 'stdsad';
function csad(Channel: LongInt; Volts: Double): Double; cdecl;
  external KeldorEsaoDll name 'csad';

{ Output names }
function nsa(Channel: LongInt): PAnsiChar; register;
  external KeldorEsaoDll name 'nsa';
function stdnsa(Channel: LongInt): PAnsiChar; stdcall;
  external KeldorEsaoDll name 'stdnsa';
function cnsa(Channel: LongInt): PAnsiChar; cdecl;
  external KeldorEsaoDll name 'cnsa';
function nsad(Channel: LongInt): PAnsiChar; register;
  external KeldorEsaoDll name 'nsad';
function stdnsad(Channel: LongInt): PAnsiChar; stdcall;
  external KeldorEsaoDll name 'stdnsad';
function cnsad(Channel: LongInt): PAnsiChar; cdecl;
  external KeldorEsaoDll name 'cnsad';

{ Read-backs of the outputs }
function rsa(Channel: LongInt): LongInt; register;
  external KeldorEsaoDll name 'rsa';
function crsa(Channel: LongInt): LongInt; cdecl;
  external KeldorEsaoDll name 'crsa';
function rsad(Channel: LongInt): Double; register;
  external KeldorEsaoDll name 'rsad';
function stdrsad(Channel: LongInt): Double; stdcall;
  external KeldorEsaoDll name 'stdrsad';
function crsad(Channel: LongInt): Double; cdecl;
  external KeldorEsaoDll name 'crsad';

{ Binary inputs }
function eb(Channel: LongInt): LongInt; register;
  external KeldorEsaoDll name 'eb';
function stdeb(Channel: LongInt): LongInt; stdcall;
  external KeldorEsaoDll name 'stdeb';
function ceb(Channel: LongInt): LongInt; cdecl;
  external KeldorEsaoDll name 'ceb';
function neb(Channel: LongInt): PAnsiChar; register;
  external KeldorEsaoDll name 'neb';
function stdneb(Channel: LongInt): PAnsiChar; stdcall;
  external KeldorEsaoDll name 'stdneb';
function cneb(Channel: LongInt): PAnsiChar; cdecl;
  external KeldorEsaoDll name 'cneb';

{ Relays }
function sb(Channel, State: LongInt): LongInt; register;
  external KeldorEsaoDll name 'sb';
function stdsb(Channel, State: LongInt): LongInt; stdcall;
  external KeldorEsaoDll name 'stdsb';
function csb(Channel, State: LongInt): LongInt; cdecl;
  external KeldorEsaoDll name 'csb';
function nsb(Channel: LongInt): PAnsiChar; register;
  external KeldorEsaoDll name 'nsb';
function stdnsb(Channel: LongInt): PAnsiChar; stdcall;
  external KeldorEsaoDll name 'stdnsb';
function cnsb(Channel: LongInt): PAnsiChar; cdecl;
  external KeldorEsaoDll name 'cnsb';
function rsb(Channel: LongInt): LongInt; register;
  external KeldorEsaoDll name 'rsb';
function stdrsb(Channel: LongInt): LongInt; stdcall;
  external KeldorEsaoDll name 'stdrsb';
function crsb(Channel: LongInt): LongInt; cdecl;
  external KeldorEsaoDll name 'crsb';

{ Title and description }
function titre: PAnsiChar; register;
  external KeldorEsaoDll name 'titre';
function stdtitre: PAnsiChar; stdcall;
  external KeldorEsaoDll name 'stdtitre';
function ctitre: PAnsiChar; cdecl;
  external KeldorEsaoDll name 'ctitre';
function detail: PAnsiChar; register;
  external KeldorEsaoDll name 'detail';
function stddetail: PAnsiChar; stdcall;
  external KeldorEsaoDll name 'stddetail';
function cdetail: PAnsiChar; cdecl;
  external KeldorEsaoDll name 'cdetail';
function titreparam(Ignored: LongInt): PAnsiChar; stdcall;
  external KeldorEsaoDll name 'titreparam';
function detailparam(Ignored: LongInt): PAnsiChar; stdcall;
  external KeldorEsaoDll name 'detailparam';
function titreparamdouble(Ignored: Double): PAnsiChar; stdcall;
  external KeldorEsaoDll name 'titreparamdouble';
function detailparamdouble(Ignored: Double): PAnsiChar; stdcall;
  external KeldorEsaoDll name 'detailparamdouble';

{ Double forms }
function eadouble(Channel: Double): Double; register;
  external KeldorEsaoDll name 'eadouble';
function stdeadouble(Channel: Double): Double; stdcall;
  external KeldorEsaoDll name 'stdeadouble';
function ceadouble(Channel: Double): Double; cdecl;
  external KeldorEsaoDll name 'ceadouble';
function neadouble(Channel: Double): PAnsiChar; register;
  external KeldorEsaoDll name 'neadouble';
function stdneadouble(Channel: Double): PAnsiChar; stdcall;
  external KeldorEsaoDll name 'stdneadouble';
function cneadouble(Channel: Double): PAnsiChar; cdecl;
  external KeldorEsaoDll name 'cneadouble';
function sadouble(Channel, Volts: Double): Double; register;
  external KeldorEsaoDll name 'sadouble';
function stdsadouble(Channel, Volts: Double): Double; stdcall;
  external KeldorEsaoDll name 'stdsadouble';
function csadouble(Channel, Volts: Double): Double; cdecl;
  external KeldorEsaoDll name 'csadouble';
function nsadouble(Channel: Double): PAnsiChar; register;
  external KeldorEsaoDll name 'nsadouble';
function stdnsadouble(Channel: Double): PAnsiChar; stdcall;
  external KeldorEsaoDll name 'stdnsadouble';
function cnsadouble(Channel: Double): PAnsiChar; cdecl;
  external KeldorEsaoDll name 'cnsadouble';
function rsadouble(Channel: Double): Double; register;
  external KeldorEsaoDll name 'rsadouble';
function stdrsadouble(Channel: Double): Double; stdcall;
  external KeldorEsaoDll name 'stdrsadouble';
function crsadouble(Channel: Double): Double; cdecl;
  external KeldorEsaoDll name 'crsadouble';
function ebdouble(Channel: Double): Double; register;
  external KeldorEsaoDll name 'ebdouble';
function stdebdouble(Channel: Double): Double; stdcall;
  external KeldorEsaoDll name 'stdebdouble';
function cebdouble(Channel: Double): Double; cdecl;
  external KeldorEsaoDll name 'cebdouble';
function nebdouble(Channel: Double): PAnsiChar; register;
  external KeldorEsaoDll name 'nebdouble';
function stdnebdouble(Channel: Double): PAnsiChar; stdcall;
  external KeldorEsaoDll name 'stdnebdouble';
function cnebdouble(Channel: Double): PAnsiChar; cdecl;
  external KeldorEsaoDll name 'cnebdouble';
function sbdouble(Channel, State: Double): Double; register;
  external KeldorEsaoDll name 'sbdouble';
function stdsbdouble(Channel, State: Double): Double; stdcall;
  external KeldorEsaoDll name 'stdsbdouble';
function csbdouble(Channel, State: Double): Double; cdecl;
  external KeldorEsaoDll name 'csbdouble';
function nsbdouble(Channel: Double): PAnsiChar; register;
  external KeldorEsaoDll name 'nsbdouble';
function stdnsbdouble(Channel: Double): PAnsiChar; stdcall;
  external KeldorEsaoDll name 'stdnsbdouble';
function cnsbdouble(Channel: Double): PAnsiChar; cdecl;
  external KeldorEsaoDll name 'cnsbdouble';
function rsbdouble(Channel: Double): Double; register;
  external KeldorEsaoDll name 'rsbdouble';
function stdrsbdouble(Channel: Double): Double; stdcall;
  external KeldorEsaoDll name 'stdrsbdouble';
function crsbdouble(Channel: Double): Double; cdecl;
  external KeldorEsaoDll name 'crsbdouble';

{ Single precision }
function stdeas(Channel: LongInt): Single; stdcall;
  external KeldorEsaoDll name 'stdeas';
function ceas(Channel: LongInt): Single; cdecl;
  external KeldorEsaoDll name 'ceas';
function stdsas(Channel: LongInt; Volts: Single): Single; stdcall;
  external KeldorEsaoDll name 'stdsas';
function csas(Channel: LongInt; Volts: Single): Single; cdecl;
  external KeldorEsaoDll name 'csas';
function stdrsas(Channel: LongInt): Single; stdcall;
  external KeldorEsaoDll name 'stdrsas';
function crsas(Channel: LongInt): Single; cdecl;
  external KeldorEsaoDll name 'crsas';

{ Pointer forms }
function pead(Channel: LongInt): PDouble; register;
  external KeldorEsaoDll name 'pead';
function psad(Channel: LongInt; Volts: PDouble): PDouble; register;
  external KeldorEsaoDll name 'psad';
function pstdead(Channel: LongInt): PDouble; stdcall;
  external KeldorEsaoDll name 'pstdead';
function pstdeas(Channel: LongInt): PSingle; stdcall;
  external KeldorEsaoDll name 'pstdeas';
function pceas(Channel: LongInt): PSingle; cdecl;
  external KeldorEsaoDll name 'pceas';

{ Text forms }
function stdeadstr(Channel: PAnsiChar): PAnsiChar; stdcall;
  external KeldorEsaoDll name 'stdeadstr';
function ceadstr(Channel: PAnsiChar): PAnsiChar; cdecl;
  external KeldorEsaoDll name 'ceadstr';
function stdneadstr(Channel: PAnsiChar): PAnsiChar; stdcall;
  external KeldorEsaoDll name 'stdneadstr';
function cneadstr(Channel: PAnsiChar): PAnsiChar; cdecl;
  external KeldorEsaoDll name 'cneadstr';
function stdsadstr(Channel, Volts: PAnsiChar): PAnsiChar; stdcall;
  external KeldorEsaoDll name 'stdsadstr';
function csadstr(Channel, Volts: PAnsiChar): PAnsiChar; cdecl;
  external KeldorEsaoDll name 'csadstr';
function stdnsadstr(Channel: PAnsiChar): PAnsiChar; stdcall;
  external KeldorEsaoDll name 'stdnsadstr';
function cnsadstr(Channel: PAnsiChar): PAnsiChar; cdecl;
  external KeldorEsaoDll name 'cnsadstr';
function stdebstr(Channel: PAnsiChar): PAnsiChar; stdcall;
  external KeldorEsaoDll name 'stdebstr';
function cebstr(Channel: PAnsiChar): PAnsiChar; cdecl;
  external KeldorEsaoDll name 'cebstr';
function stdnebstr(Channel: PAnsiChar): PAnsiChar; stdcall;
  external KeldorEsaoDll name 'stdnebstr';
function cnebstr(Channel: PAnsiChar): PAnsiChar; cdecl;
  external KeldorEsaoDll name 'cnebstr';
function stdsbstr(Channel, State: PAnsiChar): PAnsiChar; stdcall;
  external KeldorEsaoDll name 'stdsbstr';
function csbstr(Channel, State: PAnsiChar): PAnsiChar; cdecl;
  external KeldorEsaoDll name 'csbstr';
function stdnsbstr(Channel: PAnsiChar): PAnsiChar; stdcall;
  external KeldorEsaoDll name 'stdnsbstr';
function cnsbstr(Channel: PAnsiChar): PAnsiChar; cdecl;
  external KeldorEsaoDll name 'cnsbstr';
{$ELSE}
{ Analog inputs }
function ea(Channel: LongInt): LongInt;
  external KeldorEsaoDll name 'ea';
function stdea(Channel: LongInt): LongInt;
  external KeldorEsaoDll name 'stdea';
function cea(Channel: LongInt): LongInt;
  external KeldorEsaoDll name 'cea';
function ead(Channel: LongInt): Double;
  external KeldorEsaoDll name 'ead';
function stdead(Channel: LongInt): Double;
  external KeldorEsaoDll name 'stdead';
function cead(Channel: LongInt): Double;
  external KeldorEsaoDll name 'cead';

{ Input names }
function nea(Channel: LongInt): PAnsiChar;
  external KeldorEsaoDll name 'nea';
function stdnea(Channel: LongInt): PAnsiChar;
  external KeldorEsaoDll name 'stdnea';
function cnea(Channel: LongInt): PAnsiChar;
  external KeldorEsaoDll name 'cnea';
function nead(Channel: LongInt): PAnsiChar;
  external KeldorEsaoDll name 'nead';
function stdnead(Channel: LongInt): PAnsiChar;
  external KeldorEsaoDll name 'stdnead';
function cnead(Channel: LongInt): PAnsiChar;
  external KeldorEsaoDll name 'cnead';

{ Analog outputs }
function sa(Channel, Points: LongInt): LongInt;
  external KeldorEsaoDll name 'sa';
function stdsa(Channel, Points: LongInt): LongInt;
  external KeldorEsaoDll name 'stdsa';
function csa(Channel, Points: LongInt): LongInt;
  external KeldorEsaoDll name 'csa';
function sad(Channel: LongInt; Volts: Double): Double;
  external KeldorEsaoDll name 'sad';
function stdsad(Channel: LongInt; Volts: Double): Double;
  external KeldorEsaoDll name 'stdsad';
function csad(Channel: LongInt; Volts: Double): Double;
  external KeldorEsaoDll name 'csad';

{ Output names }
function nsa(Channel: LongInt): PAnsiChar;
  external KeldorEsaoDll name 'nsa';
function stdnsa(Channel: LongInt): PAnsiChar;
  external KeldorEsaoDll name 'stdnsa';
function cnsa(Channel: LongInt): PAnsiChar;
  external KeldorEsaoDll name 'cnsa';
function nsad(Channel: LongInt): PAnsiChar;
  external KeldorEsaoDll name 'nsad';
function stdnsad(Channel: LongInt): PAnsiChar;
  external KeldorEsaoDll name 'stdnsad';
function cnsad(Channel: LongInt): PAnsiChar;
  external KeldorEsaoDll name 'cnsad';

{ Read-backs of the outputs }
function rsa(Channel: LongInt): LongInt;
  external KeldorEsaoDll name 'rsa';
function crsa(Channel: LongInt): LongInt;
  external KeldorEsaoDll name 'crsa';
function rsad(Channel: LongInt): Double;
  external KeldorEsaoDll name 'rsad';
function stdrsad(Channel: LongInt): Double;
  external KeldorEsaoDll name 'stdrsad';
function crsad(Channel: LongInt): Double;
  external KeldorEsaoDll name 'crsad';

{ Binary inputs }
function eb(Channel: LongInt): LongInt;
  external KeldorEsaoDll name 'eb';
function stdeb(Channel: LongInt): LongInt;
  external KeldorEsaoDll name 'stdeb';
function ceb(Channel: LongInt): LongInt;
  external KeldorEsaoDll name 'ceb';
function neb(Channel: LongInt): PAnsiChar;
  external KeldorEsaoDll name 'neb';
function stdneb(Channel: LongInt): PAnsiChar;
  external KeldorEsaoDll name 'stdneb';
function cneb(Channel: LongInt): PAnsiChar;
  external KeldorEsaoDll name 'cneb';

{ Relays }
function sb(Channel, State: LongInt): LongInt;
  external KeldorEsaoDll name 'sb';
function stdsb(Channel, State: LongInt): LongInt;
  external KeldorEsaoDll name 'stdsb';
function csb(Channel, State: LongInt): LongInt;
  external KeldorEsaoDll name 'csb';
function nsb(Channel: LongInt): PAnsiChar;
  external KeldorEsaoDll name 'nsb';
function stdnsb(Channel: LongInt): PAnsiChar;
  external KeldorEsaoDll name 'stdnsb';
function cnsb(Channel: LongInt): PAnsiChar;
  external KeldorEsaoDll name 'cnsb';
function rsb(Channel: LongInt): LongInt;
  external KeldorEsaoDll name 'rsb';
function stdrsb(Channel: LongInt): LongInt;
  external KeldorEsaoDll name 'stdrsb';
function crsb(Channel: LongInt): LongInt;
  external KeldorEsaoDll name 'crsb';

{ Title and description }
function titre: PAnsiChar;
  external KeldorEsaoDll name 'titre';
function stdtitre: PAnsiChar;
  external KeldorEsaoDll name 'stdtitre';
function ctitre: PAnsiChar;
  external KeldorEsaoDll name 'ctitre';
function detail: PAnsiChar;
  external KeldorEsaoDll name 'detail';
function stddetail: PAnsiChar;
  external KeldorEsaoDll name 'stddetail';
function cdetail: PAnsiChar;
  external KeldorEsaoDll name 'cdetail';
function titreparam(Ignored: LongInt): PAnsiChar;
  external KeldorEsaoDll name 'titreparam';
function detailparam(Ignored: LongInt): PAnsiChar;
  external KeldorEsaoDll name 'detailparam';
function titreparamdouble(Ignored: Double): PAnsiChar;
  external KeldorEsaoDll name 'titreparamdouble';
function detailparamdouble(Ignored: Double): PAnsiChar;
  external KeldorEsaoDll name 'detailparamdouble';

{ Double forms }
function eadouble(Channel: Double): Double;
  external KeldorEsaoDll name 'eadouble';
function stdeadouble(Channel: Double): Double;
  external KeldorEsaoDll name 'stdeadouble';
function ceadouble(Channel: Double): Double;
  external KeldorEsaoDll name 'ceadouble';
function neadouble(Channel: Double): PAnsiChar;
  external KeldorEsaoDll name 'neadouble';
function stdneadouble(Channel: Double): PAnsiChar;
  external KeldorEsaoDll name 'stdneadouble';
function cneadouble(Channel: Double): PAnsiChar;
  external KeldorEsaoDll name 'cneadouble';
function sadouble(Channel, Volts: Double): Double;
  external KeldorEsaoDll name 'sadouble';
function stdsadouble(Channel, Volts: Double): Double;
  external KeldorEsaoDll name 'stdsadouble';
function csadouble(Channel, Volts: Double): Double;
  external KeldorEsaoDll name 'csadouble';
function nsadouble(Channel: Double): PAnsiChar;
  external KeldorEsaoDll name 'nsadouble';
function stdnsadouble(Channel: Double): PAnsiChar;
  external KeldorEsaoDll name 'stdnsadouble';
function cnsadouble(Channel: Double): PAnsiChar;
  external KeldorEsaoDll name 'cnsadouble';
function rsadouble(Channel: Double): Double;
  external KeldorEsaoDll name 'rsadouble';
function stdrsadouble(Channel: Double): Double;
  external KeldorEsaoDll name 'stdrsadouble';
function crsadouble(Channel: Double): Double;
  external KeldorEsaoDll name 'crsadouble';
function ebdouble(Channel: Double): Double;
  external KeldorEsaoDll name 'ebdouble';
function stdebdouble(Channel: Double): Double;
  external KeldorEsaoDll name 'stdebdouble';
function cebdouble(Channel: Double): Double;
  external KeldorEsaoDll name 'cebdouble';
function nebdouble(Channel: Double): PAnsiChar;
  external KeldorEsaoDll name 'nebdouble';
function stdnebdouble(Channel: Double): PAnsiChar;
  external KeldorEsaoDll name 'stdnebdouble';
function cnebdouble(Channel: Double): PAnsiChar;
  external KeldorEsaoDll name 'cnebdouble';
function sbdouble(Channel, State: Double): Double;
  external KeldorEsaoDll name 'sbdouble';
function stdsbdouble(Channel, State: Double): Double;
  external KeldorEsaoDll name 'stdsbdouble';
function csbdouble(Channel, State: Double): Double;
  external KeldorEsaoDll name 'csbdouble';
function nsbdouble(Channel: Double): PAnsiChar;
  external KeldorEsaoDll name 'nsbdouble';
function stdnsbdouble(Channel: Double): PAnsiChar;
  external KeldorEsaoDll name 'stdnsbdouble';
function cnsbdouble(Channel: Double): PAnsiChar;
  external KeldorEsaoDll name 'cnsbdouble';
function rsbdouble(Channel: Double): Double;
  external KeldorEsaoDll name 'rsbdouble';
function stdrsbdouble(Channel: Double): Double;
  external KeldorEsaoDll name 'stdrsbdouble';
function crsbdouble(Channel: Double): Double;
  external KeldorEsaoDll name 'crsbdouble';

{ Single precision }
function stdeas(Channel: LongInt): Single;
  external KeldorEsaoDll name 'stdeas';
function ceas(Channel: LongInt): Single;
  external KeldorEsaoDll name 'ceas';
function stdsas(Channel: LongInt; Volts: Single): Single;
  external KeldorEsaoDll name 'stdsas';
function csas(Channel: LongInt; Volts: Single): Single;
  external KeldorEsaoDll name 'csas';
function stdrsas(Channel: LongInt): Single;
  external KeldorEsaoDll name 'stdrsas';
function crsas(Channel: LongInt): Single;
  external KeldorEsaoDll name 'crsas';

{ Pointer forms }
function pead(Channel: LongInt): PDouble;
  external KeldorEsaoDll name 'pead';
function psad(Channel: LongInt; Volts: PDouble): PDouble;
  external KeldorEsaoDll name 'psad';
function pstdead(Channel: LongInt): PDouble;
  external KeldorEsaoDll name 'pstdead';
function pstdeas(Channel: LongInt): PSingle;
  external KeldorEsaoDll name 'pstdeas';
function pceas(Channel: LongInt): PSingle;
  external KeldorEsaoDll name 'pceas';

{ Text forms }
function stdeadstr(Channel: PAnsiChar): PAnsiChar;
  external KeldorEsaoDll name 'stdeadstr';
function ceadstr(Channel: PAnsiChar): PAnsiChar;
  external KeldorEsaoDll name 'ceadstr';
function stdneadstr(Channel: PAnsiChar): PAnsiChar;
  external KeldorEsaoDll name 'stdneadstr';
function cneadstr(Channel: PAnsiChar): PAnsiChar;
  external KeldorEsaoDll name 'cneadstr';
function stdsadstr(Channel, Volts: PAnsiChar): PAnsiChar;
  external KeldorEsaoDll name 'stdsadstr';
function csadstr(Channel, Volts: PAnsiChar): PAnsiChar;
  external KeldorEsaoDll name 'csadstr';
function stdnsadstr(Channel: PAnsiChar): PAnsiChar;
  external KeldorEsaoDll name 'stdnsadstr';
function cnsadstr(Channel: PAnsiChar): PAnsiChar;
  external KeldorEsaoDll name 'cnsadstr';
function stdebstr(Channel: PAnsiChar): PAnsiChar;
  external KeldorEsaoDll name 'stdebstr';
function cebstr(Channel: PAnsiChar): PAnsiChar;
  external KeldorEsaoDll name 'cebstr';
function stdnebstr(Channel: PAnsiChar): PAnsiChar;
  external KeldorEsaoDll name 'stdnebstr';
function cnebstr(Channel: PAnsiChar): PAnsiChar;
  external KeldorEsaoDll name 'cnebstr';
function stdsbstr(Channel, State: PAnsiChar): PAnsiChar;
  external KeldorEsaoDll name 'stdsbstr';
function csbstr(Channel, State: PAnsiChar): PAnsiChar;
  external KeldorEsaoDll name 'csbstr';
function stdnsbstr(Channel: PAnsiChar): PAnsiChar;
  external KeldorEsaoDll name 'stdnsbstr';
function cnsbstr(Channel: PAnsiChar): PAnsiChar;
  external KeldorEsaoDll name 'cnsbstr';
{$ENDIF}

{ ---- Dynamic loading ------------------------------------------------------------------------ }

type
  { The library loaded by KeldorEsaoLoad: its handle, and every function under its name. }
  TKeldorEsaoLibrary = record
    Handle: THandle;
    { Why the library could not be loaded; '' when it was. }
    Error: AnsiString;
    { The names of the functions the library does not export, separated by spaces. }
    Missing: AnsiString;

    { Analog inputs }
    ea: TKeldor_ea;
    stdea: TKeldor_stdea;
    cea: TKeldor_cea;
    ead: TKeldor_ead;
    stdead: TKeldor_stdead;
    cead: TKeldor_cead;

    { Input names }
    nea: TKeldor_nea;
    stdnea: TKeldor_stdnea;
    cnea: TKeldor_cnea;
    nead: TKeldor_nead;
    stdnead: TKeldor_stdnead;
    cnead: TKeldor_cnead;

    { Analog outputs }
    sa: TKeldor_sa;
    stdsa: TKeldor_stdsa;
    csa: TKeldor_csa;
    sad: TKeldor_sad;
    stdsad: TKeldor_stdsad;
    csad: TKeldor_csad;

    { Output names }
    nsa: TKeldor_nsa;
    stdnsa: TKeldor_stdnsa;
    cnsa: TKeldor_cnsa;
    nsad: TKeldor_nsad;
    stdnsad: TKeldor_stdnsad;
    cnsad: TKeldor_cnsad;

    { Read-backs of the outputs }
    rsa: TKeldor_rsa;
    crsa: TKeldor_crsa;
    rsad: TKeldor_rsad;
    stdrsad: TKeldor_stdrsad;
    crsad: TKeldor_crsad;

    { Binary inputs }
    eb: TKeldor_eb;
    stdeb: TKeldor_stdeb;
    ceb: TKeldor_ceb;
    neb: TKeldor_neb;
    stdneb: TKeldor_stdneb;
    cneb: TKeldor_cneb;

    { Relays }
    sb: TKeldor_sb;
    stdsb: TKeldor_stdsb;
    csb: TKeldor_csb;
    nsb: TKeldor_nsb;
    stdnsb: TKeldor_stdnsb;
    cnsb: TKeldor_cnsb;
    rsb: TKeldor_rsb;
    stdrsb: TKeldor_stdrsb;
    crsb: TKeldor_crsb;

    { Title and description }
    titre: TKeldor_titre;
    stdtitre: TKeldor_stdtitre;
    ctitre: TKeldor_ctitre;
    detail: TKeldor_detail;
    stddetail: TKeldor_stddetail;
    cdetail: TKeldor_cdetail;
    titreparam: TKeldor_titreparam;
    detailparam: TKeldor_detailparam;
    titreparamdouble: TKeldor_titreparamdouble;
    detailparamdouble: TKeldor_detailparamdouble;

    { Double forms }
    eadouble: TKeldor_eadouble;
    stdeadouble: TKeldor_stdeadouble;
    ceadouble: TKeldor_ceadouble;
    neadouble: TKeldor_neadouble;
    stdneadouble: TKeldor_stdneadouble;
    cneadouble: TKeldor_cneadouble;
    sadouble: TKeldor_sadouble;
    stdsadouble: TKeldor_stdsadouble;
    csadouble: TKeldor_csadouble;
    nsadouble: TKeldor_nsadouble;
    stdnsadouble: TKeldor_stdnsadouble;
    cnsadouble: TKeldor_cnsadouble;
    rsadouble: TKeldor_rsadouble;
    stdrsadouble: TKeldor_stdrsadouble;
    crsadouble: TKeldor_crsadouble;
    ebdouble: TKeldor_ebdouble;
    stdebdouble: TKeldor_stdebdouble;
    cebdouble: TKeldor_cebdouble;
    nebdouble: TKeldor_nebdouble;
    stdnebdouble: TKeldor_stdnebdouble;
    cnebdouble: TKeldor_cnebdouble;
    sbdouble: TKeldor_sbdouble;
    stdsbdouble: TKeldor_stdsbdouble;
    csbdouble: TKeldor_csbdouble;
    nsbdouble: TKeldor_nsbdouble;
    stdnsbdouble: TKeldor_stdnsbdouble;
    cnsbdouble: TKeldor_cnsbdouble;
    rsbdouble: TKeldor_rsbdouble;
    stdrsbdouble: TKeldor_stdrsbdouble;
    crsbdouble: TKeldor_crsbdouble;

    { Single precision }
    stdeas: TKeldor_stdeas;
    ceas: TKeldor_ceas;
    stdsas: TKeldor_stdsas;
    csas: TKeldor_csas;
    stdrsas: TKeldor_stdrsas;
    crsas: TKeldor_crsas;

    { Pointer forms }
    pead: TKeldor_pead;
    psad: TKeldor_psad;
    pstdead: TKeldor_pstdead;
    pstdeas: TKeldor_pstdeas;
    pceas: TKeldor_pceas;

    { Text forms }
    stdeadstr: TKeldor_stdeadstr;
    ceadstr: TKeldor_ceadstr;
    stdneadstr: TKeldor_stdneadstr;
    cneadstr: TKeldor_cneadstr;
    stdsadstr: TKeldor_stdsadstr;
    csadstr: TKeldor_csadstr;
    stdnsadstr: TKeldor_stdnsadstr;
    cnsadstr: TKeldor_cnsadstr;
    stdebstr: TKeldor_stdebstr;
    cebstr: TKeldor_cebstr;
    stdnebstr: TKeldor_stdnebstr;
    cnebstr: TKeldor_cnebstr;
    stdsbstr: TKeldor_stdsbstr;
    csbstr: TKeldor_csbstr;
    stdnsbstr: TKeldor_stdnsbstr;
    cnsbstr: TKeldor_cnsbstr;
  end;

{ Loads the library and looks up every function. Path is a file name (searched as Windows
  does for any library: the program's folder first) or a path, absolute or relative to the
  current folder, in which case the library's own folder is searched first for the driver
  esaousb.dll. True when the library is loaded and exports every function. False otherwise,
  with Lib.Error saying why: when the library loaded but lacks functions, Lib.Handle is set,
  the functions found are set, the others are nil and Lib.Missing names them; call
  KeldorEsaoUnload when you are done. Raises nothing, whatever floating-point exception the
  library's start-up makes, and leaves the caller's x87 control word and flags and its MXCSR
  (MXCSR alone on x86-64) as they were. }
function KeldorEsaoLoad(const Path: AnsiString; out Lib: TKeldorEsaoLibrary): Boolean;

{ Unloads the library, if Lib holds it, and clears Lib. }
procedure KeldorEsaoUnload(var Lib: TKeldorEsaoLibrary);

implementation

{ The few Windows functions the loader needs, declared here so that the unit needs no other
  unit. }
const
  Kernel32 = 'kernel32.dll';
  LOAD_WITH_ALTERED_SEARCH_PATH = $00000008;
  SEM_FAILCRITICALERRORS = $0001;
  SEM_NOOPENFILEERRORBOX = $8000;
  ERROR_MOD_NOT_FOUND = 126;
  ERROR_BAD_EXE_FORMAT = 193;

function LoadLibraryExA(FileName: PAnsiChar; Reserved: THandle; Flags: LongWord): THandle;
  stdcall; external Kernel32 name 'LoadLibraryExA';
function GetProcAddress(Module: THandle; Name: PAnsiChar): Pointer;
  stdcall; external Kernel32 name 'GetProcAddress';
function FreeLibrary(Module: THandle): LongBool;
  stdcall; external Kernel32 name 'FreeLibrary';
function GetFullPathNameA(FileName: PAnsiChar; BufferLength: LongWord; Buffer: PAnsiChar;
  FilePart: Pointer): LongWord; stdcall; external Kernel32 name 'GetFullPathNameA';
function SetErrorMode(Mode: LongWord): LongWord;
  stdcall; external Kernel32 name 'SetErrorMode';
function GetLastError: LongWord;
  stdcall; external Kernel32 name 'GetLastError';

{$IFDEF KELDOR_ESAO_X86}
type
  { The x87 environment as fnstenv stores it in 32-bit protected mode, and MXCSR: i386 code
    may compute with SSE too, and Free Pascal unmasks SSE exceptions there as well. }
  TFpuEnvironment = record
    X87: array[0..6] of LongWord;
    MXCSR: LongWord;
  end;
  PFpuEnvironment = ^TFpuEnvironment;

procedure SaveX87Masked(Environment: Pointer); assembler;
asm
  fnstenv [eax]
end;

procedure RestoreX87(Environment: Pointer); assembler;
asm
  fldenv [eax]
end;

{ Saves the x87 environment (control word, status flags) and MXCSR, and masks every x87
  and SSE exception until RestoreFpu: the library's start-up, and the C run-time start-up
  inside it, then cannot raise into a host that unmasks exceptions. }
procedure SaveFpuMasked(Environment: Pointer);
begin
  SaveX87Masked(Environment);
  if has_sse_support then
  begin
    PFpuEnvironment(Environment)^.MXCSR := GetMXCSR;
    SetMXCSR(PFpuEnvironment(Environment)^.MXCSR or $1F80);
  end;
end;

{ Puts both back as they were, flags included (loading them raises nothing). }
procedure RestoreFpu(Environment: Pointer);
begin
  RestoreX87(Environment);
  if has_sse_support then
    SetMXCSR(PFpuEnvironment(Environment)^.MXCSR);
end;
{$ELSE}
type
  { x86-64 code computes with SSE: what the host set is in MXCSR (masks, rounding mode,
    status flags). }
  TFpuEnvironment = LongWord;

{ Saves MXCSR and masks every SSE exception until RestoreFpu, for the same reason as on
  i386: the library's start-up cannot raise into a host that unmasks exceptions. }
procedure SaveFpuMasked(Environment: Pointer);
begin
  PLongWord(Environment)^ := GetMXCSR;
  SetMXCSR(PLongWord(Environment)^ or $1F80);
end;

{ Puts MXCSR back as it was, flags included (writing MXCSR raises nothing). }
procedure RestoreFpu(Environment: Pointer);
begin
  SetMXCSR(PLongWord(Environment)^);
end;
{$ENDIF}

var
  { Every function nil: what a library that is not loaded holds. }
  NoLibrary: TKeldorEsaoLibrary;

function HasFolder(const Path: AnsiString): Boolean;
var
  I: Integer;
begin
  HasFolder := False;
  for I := 1 to Length(Path) do
    if (Path[I] = '\') or (Path[I] = '/') or (Path[I] = ':') then
      HasFolder := True;
end;

function FullPath(const Path: AnsiString): AnsiString;
var
  Size: LongWord;
  Full: AnsiString;
begin
  FullPath := Path;
  Size := GetFullPathNameA(PAnsiChar(Path), 0, nil, nil);
  if Size = 0 then
    Exit;
  SetLength(Full, Size);
  Size := GetFullPathNameA(PAnsiChar(Path), Size, PAnsiChar(Full), nil);
  if (Size > 0) and (Size < LongWord(Length(Full))) then
  begin
    SetLength(Full, Size);
    FullPath := Full;
  end;
end;

function DecimalText(Value: LongWord): AnsiString;
var
  Digits: AnsiString;
begin
  Digits := '';
  repeat
    Digits := AnsiChar(Ord('0') + Value mod 10) + Digits;
    Value := Value div 10;
  until Value = 0;
  DecimalText := Digits;
end;

procedure Bind(var Lib: TKeldorEsaoLibrary; var Entry; const Name: AnsiString);
var
  Address: Pointer;
begin
  Address := GetProcAddress(Lib.Handle, PAnsiChar(Name));
  Pointer(Entry) := Address;
  if Address = nil then
  begin
    if Lib.Missing <> '' then
      Lib.Missing := Lib.Missing + ' ';
    Lib.Missing := Lib.Missing + Name;
  end;
end;

procedure BindAll(var Lib: TKeldorEsaoLibrary);
begin
  Bind(Lib, Lib.ea, 'ea');
  Bind(Lib, Lib.stdea, 'stdea');
  Bind(Lib, Lib.cea, 'cea');
  Bind(Lib, Lib.ead, 'ead');
  Bind(Lib, Lib.stdead, 'stdead');
  Bind(Lib, Lib.cead, 'cead');
  Bind(Lib, Lib.nea, 'nea');
  Bind(Lib, Lib.stdnea, 'stdnea');
  Bind(Lib, Lib.cnea, 'cnea');
  Bind(Lib, Lib.nead, 'nead');
  Bind(Lib, Lib.stdnead, 'stdnead');
  Bind(Lib, Lib.cnead, 'cnead');
  Bind(Lib, Lib.sa, 'sa');
  Bind(Lib, Lib.stdsa, 'stdsa');
  Bind(Lib, Lib.csa, 'csa');
  Bind(Lib, Lib.sad, 'sad');
  Bind(Lib, Lib.stdsad, 'stdsad');
  Bind(Lib, Lib.csad, 'csad');
  Bind(Lib, Lib.nsa, 'nsa');
  Bind(Lib, Lib.stdnsa, 'stdnsa');
  Bind(Lib, Lib.cnsa, 'cnsa');
  Bind(Lib, Lib.nsad, 'nsad');
  Bind(Lib, Lib.stdnsad, 'stdnsad');
  Bind(Lib, Lib.cnsad, 'cnsad');
  Bind(Lib, Lib.rsa, 'rsa');
  Bind(Lib, Lib.crsa, 'crsa');
  Bind(Lib, Lib.rsad, 'rsad');
  Bind(Lib, Lib.stdrsad, 'stdrsad');
  Bind(Lib, Lib.crsad, 'crsad');
  Bind(Lib, Lib.eb, 'eb');
  Bind(Lib, Lib.stdeb, 'stdeb');
  Bind(Lib, Lib.ceb, 'ceb');
  Bind(Lib, Lib.neb, 'neb');
  Bind(Lib, Lib.stdneb, 'stdneb');
  Bind(Lib, Lib.cneb, 'cneb');
  Bind(Lib, Lib.sb, 'sb');
  Bind(Lib, Lib.stdsb, 'stdsb');
  Bind(Lib, Lib.csb, 'csb');
  Bind(Lib, Lib.nsb, 'nsb');
  Bind(Lib, Lib.stdnsb, 'stdnsb');
  Bind(Lib, Lib.cnsb, 'cnsb');
  Bind(Lib, Lib.rsb, 'rsb');
  Bind(Lib, Lib.stdrsb, 'stdrsb');
  Bind(Lib, Lib.crsb, 'crsb');
  Bind(Lib, Lib.titre, 'titre');
  Bind(Lib, Lib.stdtitre, 'stdtitre');
  Bind(Lib, Lib.ctitre, 'ctitre');
  Bind(Lib, Lib.detail, 'detail');
  Bind(Lib, Lib.stddetail, 'stddetail');
  Bind(Lib, Lib.cdetail, 'cdetail');
  Bind(Lib, Lib.titreparam, 'titreparam');
  Bind(Lib, Lib.detailparam, 'detailparam');
  Bind(Lib, Lib.titreparamdouble, 'titreparamdouble');
  Bind(Lib, Lib.detailparamdouble, 'detailparamdouble');
  Bind(Lib, Lib.eadouble, 'eadouble');
  Bind(Lib, Lib.stdeadouble, 'stdeadouble');
  Bind(Lib, Lib.ceadouble, 'ceadouble');
  Bind(Lib, Lib.neadouble, 'neadouble');
  Bind(Lib, Lib.stdneadouble, 'stdneadouble');
  Bind(Lib, Lib.cneadouble, 'cneadouble');
  Bind(Lib, Lib.sadouble, 'sadouble');
  Bind(Lib, Lib.stdsadouble, 'stdsadouble');
  Bind(Lib, Lib.csadouble, 'csadouble');
  Bind(Lib, Lib.nsadouble, 'nsadouble');
  Bind(Lib, Lib.stdnsadouble, 'stdnsadouble');
  Bind(Lib, Lib.cnsadouble, 'cnsadouble');
  Bind(Lib, Lib.rsadouble, 'rsadouble');
  Bind(Lib, Lib.stdrsadouble, 'stdrsadouble');
  Bind(Lib, Lib.crsadouble, 'crsadouble');
  Bind(Lib, Lib.ebdouble, 'ebdouble');
  Bind(Lib, Lib.stdebdouble, 'stdebdouble');
  Bind(Lib, Lib.cebdouble, 'cebdouble');
  Bind(Lib, Lib.nebdouble, 'nebdouble');
  Bind(Lib, Lib.stdnebdouble, 'stdnebdouble');
  Bind(Lib, Lib.cnebdouble, 'cnebdouble');
  Bind(Lib, Lib.sbdouble, 'sbdouble');
  Bind(Lib, Lib.stdsbdouble, 'stdsbdouble');
  Bind(Lib, Lib.csbdouble, 'csbdouble');
  Bind(Lib, Lib.nsbdouble, 'nsbdouble');
  Bind(Lib, Lib.stdnsbdouble, 'stdnsbdouble');
  Bind(Lib, Lib.cnsbdouble, 'cnsbdouble');
  Bind(Lib, Lib.rsbdouble, 'rsbdouble');
  Bind(Lib, Lib.stdrsbdouble, 'stdrsbdouble');
  Bind(Lib, Lib.crsbdouble, 'crsbdouble');
  Bind(Lib, Lib.stdeas, 'stdeas');
  Bind(Lib, Lib.ceas, 'ceas');
  Bind(Lib, Lib.stdsas, 'stdsas');
  Bind(Lib, Lib.csas, 'csas');
  Bind(Lib, Lib.stdrsas, 'stdrsas');
  Bind(Lib, Lib.crsas, 'crsas');
  Bind(Lib, Lib.pead, 'pead');
  Bind(Lib, Lib.psad, 'psad');
  Bind(Lib, Lib.pstdead, 'pstdead');
  Bind(Lib, Lib.pstdeas, 'pstdeas');
  Bind(Lib, Lib.pceas, 'pceas');
  Bind(Lib, Lib.stdeadstr, 'stdeadstr');
  Bind(Lib, Lib.ceadstr, 'ceadstr');
  Bind(Lib, Lib.stdneadstr, 'stdneadstr');
  Bind(Lib, Lib.cneadstr, 'cneadstr');
  Bind(Lib, Lib.stdsadstr, 'stdsadstr');
  Bind(Lib, Lib.csadstr, 'csadstr');
  Bind(Lib, Lib.stdnsadstr, 'stdnsadstr');
  Bind(Lib, Lib.cnsadstr, 'cnsadstr');
  Bind(Lib, Lib.stdebstr, 'stdebstr');
  Bind(Lib, Lib.cebstr, 'cebstr');
  Bind(Lib, Lib.stdnebstr, 'stdnebstr');
  Bind(Lib, Lib.cnebstr, 'cnebstr');
  Bind(Lib, Lib.stdsbstr, 'stdsbstr');
  Bind(Lib, Lib.csbstr, 'csbstr');
  Bind(Lib, Lib.stdnsbstr, 'stdnsbstr');
  Bind(Lib, Lib.cnsbstr, 'cnsbstr');
end;

function KeldorEsaoLoad(const Path: AnsiString; out Lib: TKeldorEsaoLibrary): Boolean;
var
  Fpu: TFpuEnvironment;
  OldErrorMode, Failure: LongWord;
  Target: AnsiString;
begin
  Lib := NoLibrary;
  KeldorEsaoLoad := False;
  if Path = '' then
  begin
    Lib.Error := 'no library path given';
    Exit;
  end;
  if HasFolder(Path) then
    Target := FullPath(Path)
  else
    Target := Path;
  { No message box about a missing driver: the error comes back to the caller. }
  OldErrorMode := SetErrorMode(SEM_FAILCRITICALERRORS or SEM_NOOPENFILEERRORBOX);
  SaveFpuMasked(@Fpu);
  if HasFolder(Path) then
    Lib.Handle := LoadLibraryExA(PAnsiChar(Target), 0, LOAD_WITH_ALTERED_SEARCH_PATH)
  else
    Lib.Handle := LoadLibraryExA(PAnsiChar(Target), 0, 0);
  Failure := GetLastError;
  RestoreFpu(@Fpu);
  SetErrorMode(OldErrorMode);
  if Lib.Handle = 0 then
  begin
    Lib.Error := 'cannot load ' + Target + ' (Windows error ' + DecimalText(Failure) + ')';
    if Failure = ERROR_MOD_NOT_FOUND then
{$IFDEF KELDOR_ESAO_X64}
      { The 64-bit library imports no driver: its server loads it at the first call. }
      Lib.Error := Lib.Error + ': the library is missing'
{$ELSE}
      Lib.Error := Lib.Error + ': the library, or the driver esaousb.dll beside it, is missing'
{$ENDIF}
    else if Failure = ERROR_BAD_EXE_FORMAT then
{$IFDEF KELDOR_ESAO_X64}
      Lib.Error := Lib.Error + ': not a 64-bit Windows library';
{$ELSE}
      Lib.Error := Lib.Error + ': not a 32-bit Windows library';
{$ENDIF}
    Exit;
  end;
  BindAll(Lib);
  if Lib.Missing <> '' then
  begin
    Lib.Error := Target + ' does not export: ' + Lib.Missing;
    Exit;
  end;
  KeldorEsaoLoad := True;
end;

procedure KeldorEsaoUnload(var Lib: TKeldorEsaoLibrary);
begin
  if Lib.Handle <> 0 then
    FreeLibrary(Lib.Handle);
  Lib := NoLibrary;
end;

end.
