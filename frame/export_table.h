// The exported functions of KELDOR_ESAOUSB_FP.dll: the single source of truth for the
// boundary. The .def file is generated from this table, and the ABI suite calls every row.
// No include guard: each consumer defines ESAO_EXPORT and includes the table.
//
// ESAO_EXPORT(name, convention, result, (arguments...), bytes the callee removes)
//   convention: REGISTER (base family: integers and pointers in EAX, EDX, ECX, the rest on
//               the stack pushed in declaration order, callee removes), STDCALL, CDECL
//   types:      I32 integer, F64 double, F32 single, TXT text (argument or result),
//               PF64 pointer to a double, PF32 pointer to a single
//   arguments:  () for none

// Analog inputs.
ESAO_EXPORT(ea, REGISTER, I32, (I32), 0)
ESAO_EXPORT(stdea, STDCALL, I32, (I32), 4)
ESAO_EXPORT(cea, CDECL, I32, (I32), 0)
ESAO_EXPORT(ead, REGISTER, F64, (I32), 0)
ESAO_EXPORT(stdead, STDCALL, F64, (I32), 4)
ESAO_EXPORT(cead, CDECL, F64, (I32), 0)

// Input names.
ESAO_EXPORT(nea, REGISTER, TXT, (I32), 0)
ESAO_EXPORT(stdnea, STDCALL, TXT, (I32), 4)
ESAO_EXPORT(cnea, CDECL, TXT, (I32), 0)
ESAO_EXPORT(nead, REGISTER, TXT, (I32), 0)
ESAO_EXPORT(stdnead, STDCALL, TXT, (I32), 4)
ESAO_EXPORT(cnead, CDECL, TXT, (I32), 0)

// Analog outputs.
ESAO_EXPORT(sa, REGISTER, I32, (I32, I32), 0)
ESAO_EXPORT(stdsa, STDCALL, I32, (I32, I32), 8)
ESAO_EXPORT(csa, CDECL, I32, (I32, I32), 0)
ESAO_EXPORT(sad, REGISTER, F64, (I32, F64), 8)
ESAO_EXPORT(stdsad, STDCALL, F64, (I32, F64), 12)
ESAO_EXPORT(csad, CDECL, F64, (I32, F64), 0)
ESAO_EXPORT(nsa, REGISTER, TXT, (I32), 0)
ESAO_EXPORT(stdnsa, STDCALL, TXT, (I32), 4)
ESAO_EXPORT(cnsa, CDECL, TXT, (I32), 0)
ESAO_EXPORT(nsad, REGISTER, TXT, (I32), 0)
ESAO_EXPORT(stdnsad, STDCALL, TXT, (I32), 4)
ESAO_EXPORT(cnsad, CDECL, TXT, (I32), 0)
ESAO_EXPORT(rsa, REGISTER, I32, (I32), 0)
ESAO_EXPORT(crsa, CDECL, I32, (I32), 0)
ESAO_EXPORT(rsad, REGISTER, F64, (I32), 0)
ESAO_EXPORT(stdrsad, STDCALL, F64, (I32), 4)
ESAO_EXPORT(crsad, CDECL, F64, (I32), 0)

// Binary inputs and relays.
ESAO_EXPORT(eb, REGISTER, I32, (I32), 0)
ESAO_EXPORT(stdeb, STDCALL, I32, (I32), 4)
ESAO_EXPORT(ceb, CDECL, I32, (I32), 0)
ESAO_EXPORT(neb, REGISTER, TXT, (I32), 0)
ESAO_EXPORT(stdneb, STDCALL, TXT, (I32), 4)
ESAO_EXPORT(cneb, CDECL, TXT, (I32), 0)
ESAO_EXPORT(sb, REGISTER, I32, (I32, I32), 0)
ESAO_EXPORT(stdsb, STDCALL, I32, (I32, I32), 8)
ESAO_EXPORT(csb, CDECL, I32, (I32, I32), 0)
ESAO_EXPORT(nsb, REGISTER, TXT, (I32), 0)
ESAO_EXPORT(stdnsb, STDCALL, TXT, (I32), 4)
ESAO_EXPORT(cnsb, CDECL, TXT, (I32), 0)
ESAO_EXPORT(rsb, REGISTER, I32, (I32), 0)
ESAO_EXPORT(stdrsb, STDCALL, I32, (I32), 4)
ESAO_EXPORT(crsb, CDECL, I32, (I32), 0)

// Identity texts.
ESAO_EXPORT(titre, REGISTER, TXT, (), 0)
ESAO_EXPORT(stdtitre, STDCALL, TXT, (), 0)
ESAO_EXPORT(ctitre, CDECL, TXT, (), 0)
ESAO_EXPORT(detail, REGISTER, TXT, (), 0)
ESAO_EXPORT(stddetail, STDCALL, TXT, (), 0)
ESAO_EXPORT(cdetail, CDECL, TXT, (), 0)
ESAO_EXPORT(titreparam, STDCALL, TXT, (I32), 4)
ESAO_EXPORT(detailparam, STDCALL, TXT, (I32), 4)
ESAO_EXPORT(titreparamdouble, STDCALL, TXT, (F64), 8)
ESAO_EXPORT(detailparamdouble, STDCALL, TXT, (F64), 8)

// Double forms: every argument a double on the stack. The two-argument base members take
// the channel at offset 12, their std and c twins at offset 4.
ESAO_EXPORT(eadouble, REGISTER, F64, (F64), 8)
ESAO_EXPORT(stdeadouble, STDCALL, F64, (F64), 8)
ESAO_EXPORT(ceadouble, CDECL, F64, (F64), 0)
ESAO_EXPORT(neadouble, REGISTER, TXT, (F64), 8)
ESAO_EXPORT(stdneadouble, STDCALL, TXT, (F64), 8)
ESAO_EXPORT(cneadouble, CDECL, TXT, (F64), 0)
ESAO_EXPORT(sadouble, REGISTER, F64, (F64, F64), 16)
ESAO_EXPORT(stdsadouble, STDCALL, F64, (F64, F64), 16)
ESAO_EXPORT(csadouble, CDECL, F64, (F64, F64), 0)
ESAO_EXPORT(nsadouble, REGISTER, TXT, (F64), 8)
ESAO_EXPORT(stdnsadouble, STDCALL, TXT, (F64), 8)
ESAO_EXPORT(cnsadouble, CDECL, TXT, (F64), 0)
ESAO_EXPORT(rsadouble, REGISTER, F64, (F64), 8)
ESAO_EXPORT(stdrsadouble, STDCALL, F64, (F64), 8)
ESAO_EXPORT(crsadouble, CDECL, F64, (F64), 0)
ESAO_EXPORT(ebdouble, REGISTER, F64, (F64), 8)
ESAO_EXPORT(stdebdouble, STDCALL, F64, (F64), 8)
ESAO_EXPORT(cebdouble, CDECL, F64, (F64), 0)
ESAO_EXPORT(nebdouble, REGISTER, TXT, (F64), 8)
ESAO_EXPORT(stdnebdouble, STDCALL, TXT, (F64), 8)
ESAO_EXPORT(cnebdouble, CDECL, TXT, (F64), 0)
ESAO_EXPORT(sbdouble, REGISTER, F64, (F64, F64), 16)
ESAO_EXPORT(stdsbdouble, STDCALL, F64, (F64, F64), 16)
ESAO_EXPORT(csbdouble, CDECL, F64, (F64, F64), 0)
ESAO_EXPORT(nsbdouble, REGISTER, TXT, (F64), 8)
ESAO_EXPORT(stdnsbdouble, STDCALL, TXT, (F64), 8)
ESAO_EXPORT(cnsbdouble, CDECL, TXT, (F64), 0)
ESAO_EXPORT(rsbdouble, REGISTER, F64, (F64), 8)
ESAO_EXPORT(stdrsbdouble, STDCALL, F64, (F64), 8)
ESAO_EXPORT(crsbdouble, CDECL, F64, (F64), 0)

// Single-precision forms.
ESAO_EXPORT(stdeas, STDCALL, F32, (I32), 4)
ESAO_EXPORT(ceas, CDECL, F32, (I32), 0)
ESAO_EXPORT(stdsas, STDCALL, F32, (I32, F32), 8)
ESAO_EXPORT(csas, CDECL, F32, (I32, F32), 0)
ESAO_EXPORT(stdrsas, STDCALL, F32, (I32), 4)
ESAO_EXPORT(crsas, CDECL, F32, (I32), 0)

// Pointer forms.
ESAO_EXPORT(pead, REGISTER, PF64, (I32), 0)
ESAO_EXPORT(psad, REGISTER, PF64, (I32, PF64), 0)
ESAO_EXPORT(pstdead, STDCALL, PF64, (I32), 4)
ESAO_EXPORT(pstdeas, STDCALL, PF32, (I32), 4)
ESAO_EXPORT(pceas, CDECL, PF32, (I32), 0)

// Text forms: every argument a text pointer on the stack, channel text first.
ESAO_EXPORT(stdeadstr, STDCALL, TXT, (TXT), 4)
ESAO_EXPORT(ceadstr, CDECL, TXT, (TXT), 0)
ESAO_EXPORT(stdneadstr, STDCALL, TXT, (TXT), 4)
ESAO_EXPORT(cneadstr, CDECL, TXT, (TXT), 0)
ESAO_EXPORT(stdsadstr, STDCALL, TXT, (TXT, TXT), 8)
ESAO_EXPORT(csadstr, CDECL, TXT, (TXT, TXT), 0)
ESAO_EXPORT(stdnsadstr, STDCALL, TXT, (TXT), 4)
ESAO_EXPORT(cnsadstr, CDECL, TXT, (TXT), 0)
ESAO_EXPORT(stdebstr, STDCALL, TXT, (TXT), 4)
ESAO_EXPORT(cebstr, CDECL, TXT, (TXT), 0)
ESAO_EXPORT(stdnebstr, STDCALL, TXT, (TXT), 4)
ESAO_EXPORT(cnebstr, CDECL, TXT, (TXT), 0)
ESAO_EXPORT(stdsbstr, STDCALL, TXT, (TXT, TXT), 8)
ESAO_EXPORT(csbstr, CDECL, TXT, (TXT, TXT), 0)
ESAO_EXPORT(stdnsbstr, STDCALL, TXT, (TXT), 4)
ESAO_EXPORT(cnsbstr, CDECL, TXT, (TXT), 0)
