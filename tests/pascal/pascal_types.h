/* The export table's types and conventions spelled in Pascal, for the Pascal texts generated
 * from frame/export_table.h (run through the C preprocessor, which then turns the double
 * quotes of stringized names into Pascal's single quotes). */
/* Pascal text in macros: left as written. */
/* clang-format off */
#define ESAO_PASCAL_I32 LongInt
#define ESAO_PASCAL_F64 Double
#define ESAO_PASCAL_F32 Single
#define ESAO_PASCAL_TXT PAnsiChar
#define ESAO_PASCAL_PF64 PDouble
#define ESAO_PASCAL_PF32 PSingle
/* x86-64 has one calling convention, which Free Pascal gives a function declared without a
 * directive (and holds apart from register, stdcall and cdecl in procedural types). */
#ifdef ESAO_PASCAL_X64
#define ESAO_PASCAL_REGISTER
#define ESAO_PASCAL_STDCALL
#define ESAO_PASCAL_CDECL
#else
#define ESAO_PASCAL_REGISTER ; register
#define ESAO_PASCAL_STDCALL ; stdcall
#define ESAO_PASCAL_CDECL ; cdecl
#endif

/* (I32, F64) becomes (p1: LongInt; p2: Double), () becomes nothing. */
#define ESAO_PASCAL_COUNT(...) ESAO_PASCAL_COUNT_(__VA_OPT__(__VA_ARGS__, ) 2, 1, 0)
#define ESAO_PASCAL_COUNT_(a, b, n, ...) n
#define ESAO_PASCAL_JOIN(a, b) ESAO_PASCAL_JOIN_(a, b)
#define ESAO_PASCAL_JOIN_(a, b) a##b
#define ESAO_PASCAL_PARAMETERS_0()
#define ESAO_PASCAL_PARAMETERS_1(a) (p1: ESAO_PASCAL_##a)
#define ESAO_PASCAL_PARAMETERS_2(a, b) (p1: ESAO_PASCAL_##a; p2: ESAO_PASCAL_##b)
#define ESAO_PASCAL_PARAMETERS(...) \
  ESAO_PASCAL_JOIN(ESAO_PASCAL_PARAMETERS_, ESAO_PASCAL_COUNT(__VA_ARGS__))(__VA_ARGS__)

/* The procedural type of a row: function (p1: LongInt): Double; stdcall */
#define ESAO_PASCAL_FUNCTION(convention, result, arguments) \
  function ESAO_PASCAL_PARAMETERS arguments : ESAO_PASCAL_##result ESAO_PASCAL_##convention
/* clang-format on */
