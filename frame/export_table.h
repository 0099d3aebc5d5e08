// The exported functions of KELDOR_ESAOUSB_FP.dll: the single source of truth for the
// boundary. The .def file and the declaration of every entry (frame/entries.h) are generated
// from this table; the ABI suite, the stress run, the host header and the Pascal unit are
// held against it. No include guard: each consumer defines ESAO_EXPORT (and, if it wants
// them, ESAO_ABSENT) and includes the table.
//
// ESAO_EXPORT(name, operation, convention, result, (arguments...), bytes the callee removes)
//   operation:  the base channel operation the entry reaches (`eas` is the constant of
//               `stdeas` and `ceas`, which reach none)
//   convention: REGISTER (base family: integers and pointers in EAX, EDX, ECX, the rest on
//               the stack pushed in declaration order, callee removes), STDCALL, CDECL
//   types:      I32 integer, F64 double, F32 single, TXT text (argument or result),
//               PF64 pointer to a double, PF32 pointer to a single
//   arguments:  () for none
//
// ESAO_ABSENT(name, operation): a name the naming scheme suggests but the library does not
// export; looking it up must fail.
#ifndef ESAO_ABSENT
#define ESAO_ABSENT(name, operation)
#define ESAO_ABSENT_DEFAULTED
#endif

// Analog inputs.
ESAO_EXPORT(ea, ea, REGISTER, I32, (I32), 0)
ESAO_EXPORT(stdea, ea, STDCALL, I32, (I32), 4)
ESAO_EXPORT(cea, ea, CDECL, I32, (I32), 0)
ESAO_EXPORT(ead, ead, REGISTER, F64, (I32), 0)
ESAO_EXPORT(stdead, ead, STDCALL, F64, (I32), 4)
ESAO_EXPORT(cead, ead, CDECL, F64, (I32), 0)

// Input names.
ESAO_EXPORT(nea, nea, REGISTER, TXT, (I32), 0)
ESAO_EXPORT(stdnea, nea, STDCALL, TXT, (I32), 4)
ESAO_EXPORT(cnea, nea, CDECL, TXT, (I32), 0)
ESAO_EXPORT(nead, nead, REGISTER, TXT, (I32), 0)
ESAO_EXPORT(stdnead, nead, STDCALL, TXT, (I32), 4)
ESAO_EXPORT(cnead, nead, CDECL, TXT, (I32), 0)

// Analog outputs.
ESAO_EXPORT(sa, sa, REGISTER, I32, (I32, I32), 0)
ESAO_EXPORT(stdsa, sa, STDCALL, I32, (I32, I32), 8)
ESAO_EXPORT(csa, sa, CDECL, I32, (I32, I32), 0)
ESAO_EXPORT(sad, sad, REGISTER, F64, (I32, F64), 8)
ESAO_EXPORT(stdsad, sad, STDCALL, F64, (I32, F64), 12)
ESAO_EXPORT(csad, sad, CDECL, F64, (I32, F64), 0)
ESAO_EXPORT(nsa, nsa, REGISTER, TXT, (I32), 0)
ESAO_EXPORT(stdnsa, nsa, STDCALL, TXT, (I32), 4)
ESAO_EXPORT(cnsa, nsa, CDECL, TXT, (I32), 0)
ESAO_EXPORT(nsad, nsad, REGISTER, TXT, (I32), 0)
ESAO_EXPORT(stdnsad, nsad, STDCALL, TXT, (I32), 4)
ESAO_EXPORT(cnsad, nsad, CDECL, TXT, (I32), 0)
ESAO_EXPORT(rsa, rsa, REGISTER, I32, (I32), 0)
ESAO_EXPORT(crsa, rsa, CDECL, I32, (I32), 0)
// The read-back of points has no std member.
ESAO_ABSENT(stdrsa, rsa)
ESAO_EXPORT(rsad, rsad, REGISTER, F64, (I32), 0)
ESAO_EXPORT(stdrsad, rsad, STDCALL, F64, (I32), 4)
ESAO_EXPORT(crsad, rsad, CDECL, F64, (I32), 0)

// Binary inputs and relays.
ESAO_EXPORT(eb, eb, REGISTER, I32, (I32), 0)
ESAO_EXPORT(stdeb, eb, STDCALL, I32, (I32), 4)
ESAO_EXPORT(ceb, eb, CDECL, I32, (I32), 0)
ESAO_EXPORT(neb, neb, REGISTER, TXT, (I32), 0)
ESAO_EXPORT(stdneb, neb, STDCALL, TXT, (I32), 4)
ESAO_EXPORT(cneb, neb, CDECL, TXT, (I32), 0)
ESAO_EXPORT(sb, sb, REGISTER, I32, (I32, I32), 0)
ESAO_EXPORT(stdsb, sb, STDCALL, I32, (I32, I32), 8)
ESAO_EXPORT(csb, sb, CDECL, I32, (I32, I32), 0)
ESAO_EXPORT(nsb, nsb, REGISTER, TXT, (I32), 0)
ESAO_EXPORT(stdnsb, nsb, STDCALL, TXT, (I32), 4)
ESAO_EXPORT(cnsb, nsb, CDECL, TXT, (I32), 0)
ESAO_EXPORT(rsb, rsb, REGISTER, I32, (I32), 0)
ESAO_EXPORT(stdrsb, rsb, STDCALL, I32, (I32), 4)
ESAO_EXPORT(crsb, rsb, CDECL, I32, (I32), 0)

// Identity texts.
ESAO_EXPORT(titre, titre, REGISTER, TXT, (), 0)
ESAO_EXPORT(stdtitre, titre, STDCALL, TXT, (), 0)
ESAO_EXPORT(ctitre, titre, CDECL, TXT, (), 0)
ESAO_EXPORT(detail, detail, REGISTER, TXT, (), 0)
ESAO_EXPORT(stddetail, detail, STDCALL, TXT, (), 0)
ESAO_EXPORT(cdetail, detail, CDECL, TXT, (), 0)
ESAO_EXPORT(titreparam, titre, STDCALL, TXT, (I32), 4)
ESAO_EXPORT(detailparam, detail, STDCALL, TXT, (I32), 4)
ESAO_EXPORT(titreparamdouble, titre, STDCALL, TXT, (F64), 8)
ESAO_EXPORT(detailparamdouble, detail, STDCALL, TXT, (F64), 8)

// Double forms: every argument a double on the stack. The two-argument base members take
// the channel at offset 12, their std and c twins at offset 4.
ESAO_EXPORT(eadouble, ead, REGISTER, F64, (F64), 8)
ESAO_EXPORT(stdeadouble, ead, STDCALL, F64, (F64), 8)
ESAO_EXPORT(ceadouble, ead, CDECL, F64, (F64), 0)
ESAO_EXPORT(neadouble, nead, REGISTER, TXT, (F64), 8)
ESAO_EXPORT(stdneadouble, nead, STDCALL, TXT, (F64), 8)
ESAO_EXPORT(cneadouble, nead, CDECL, TXT, (F64), 0)
ESAO_EXPORT(sadouble, sad, REGISTER, F64, (F64, F64), 16)
ESAO_EXPORT(stdsadouble, sad, STDCALL, F64, (F64, F64), 16)
ESAO_EXPORT(csadouble, sad, CDECL, F64, (F64, F64), 0)
ESAO_EXPORT(nsadouble, nsad, REGISTER, TXT, (F64), 8)
ESAO_EXPORT(stdnsadouble, nsad, STDCALL, TXT, (F64), 8)
ESAO_EXPORT(cnsadouble, nsad, CDECL, TXT, (F64), 0)
ESAO_EXPORT(rsadouble, rsad, REGISTER, F64, (F64), 8)
ESAO_EXPORT(stdrsadouble, rsad, STDCALL, F64, (F64), 8)
ESAO_EXPORT(crsadouble, rsad, CDECL, F64, (F64), 0)
ESAO_EXPORT(ebdouble, eb, REGISTER, F64, (F64), 8)
ESAO_EXPORT(stdebdouble, eb, STDCALL, F64, (F64), 8)
ESAO_EXPORT(cebdouble, eb, CDECL, F64, (F64), 0)
ESAO_EXPORT(nebdouble, neb, REGISTER, TXT, (F64), 8)
ESAO_EXPORT(stdnebdouble, neb, STDCALL, TXT, (F64), 8)
ESAO_EXPORT(cnebdouble, neb, CDECL, TXT, (F64), 0)
ESAO_EXPORT(sbdouble, sb, REGISTER, F64, (F64, F64), 16)
ESAO_EXPORT(stdsbdouble, sb, STDCALL, F64, (F64, F64), 16)
ESAO_EXPORT(csbdouble, sb, CDECL, F64, (F64, F64), 0)
ESAO_EXPORT(nsbdouble, nsb, REGISTER, TXT, (F64), 8)
ESAO_EXPORT(stdnsbdouble, nsb, STDCALL, TXT, (F64), 8)
ESAO_EXPORT(cnsbdouble, nsb, CDECL, TXT, (F64), 0)
ESAO_EXPORT(rsbdouble, rsb, REGISTER, F64, (F64), 8)
ESAO_EXPORT(stdrsbdouble, rsb, STDCALL, F64, (F64), 8)
ESAO_EXPORT(crsbdouble, rsb, CDECL, F64, (F64), 0)

// Single-precision forms.
ESAO_EXPORT(stdeas, eas, STDCALL, F32, (I32), 4)
ESAO_EXPORT(ceas, eas, CDECL, F32, (I32), 0)
ESAO_EXPORT(stdsas, sad, STDCALL, F32, (I32, F32), 8)
ESAO_EXPORT(csas, sad, CDECL, F32, (I32, F32), 0)
ESAO_EXPORT(stdrsas, rsad, STDCALL, F32, (I32), 4)
ESAO_EXPORT(crsas, rsad, CDECL, F32, (I32), 0)

// Pointer forms.
ESAO_EXPORT(pead, ead, REGISTER, PF64, (I32), 0)
ESAO_EXPORT(psad, sad, REGISTER, PF64, (I32, PF64), 0)
ESAO_EXPORT(pstdead, ead, STDCALL, PF64, (I32), 4)
ESAO_EXPORT(pstdeas, ead, STDCALL, PF32, (I32), 4)
ESAO_EXPORT(pceas, ead, CDECL, PF32, (I32), 0)

// Text forms: every argument a text pointer on the stack, channel text first.
ESAO_EXPORT(stdeadstr, ead, STDCALL, TXT, (TXT), 4)
ESAO_EXPORT(ceadstr, ead, CDECL, TXT, (TXT), 0)
ESAO_EXPORT(stdneadstr, nead, STDCALL, TXT, (TXT), 4)
ESAO_EXPORT(cneadstr, nead, CDECL, TXT, (TXT), 0)
ESAO_EXPORT(stdsadstr, sad, STDCALL, TXT, (TXT, TXT), 8)
ESAO_EXPORT(csadstr, sad, CDECL, TXT, (TXT, TXT), 0)
ESAO_EXPORT(stdnsadstr, nsad, STDCALL, TXT, (TXT), 4)
ESAO_EXPORT(cnsadstr, nsad, CDECL, TXT, (TXT), 0)
ESAO_EXPORT(stdebstr, eb, STDCALL, TXT, (TXT), 4)
ESAO_EXPORT(cebstr, eb, CDECL, TXT, (TXT), 0)
ESAO_EXPORT(stdnebstr, neb, STDCALL, TXT, (TXT), 4)
ESAO_EXPORT(cnebstr, neb, CDECL, TXT, (TXT), 0)
ESAO_EXPORT(stdsbstr, sb, STDCALL, TXT, (TXT, TXT), 8)
ESAO_EXPORT(csbstr, sb, CDECL, TXT, (TXT, TXT), 0)
ESAO_EXPORT(stdnsbstr, nsb, STDCALL, TXT, (TXT), 4)
ESAO_EXPORT(cnsbstr, nsb, CDECL, TXT, (TXT), 0)

#ifdef ESAO_ABSENT_DEFAULTED
#undef ESAO_ABSENT
#undef ESAO_ABSENT_DEFAULTED
#endif
