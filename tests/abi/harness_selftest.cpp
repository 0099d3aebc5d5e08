/*
 * Tests the ABI test harness itself, so that a pass in the real suite can be believed. Small
 * callees that each break a known rule are called through the same thunk as the library's exports,
 * and the failure lines that come back are compared with the ones wanted, in both directions: a
 * missing line and an extra line are both problems. Recorder callees then note their registers and
 * stack words in a shared array, which is filled afresh before each call and compared with words
 * worked out by hand. The remaining checks feed the x87 readers and the choice of outcome by
 * rounding mode with known values. All results go to one Report.
 */
#include "tests/abi/harness_selftest.h"

#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "tests/abi/abi_call.h"
#include "tests/abi/abi_model.h"
#include "tests/abi/cases.h"

extern "C" {
// These are declared without parameters or results because only their addresses are used. The Row
// that goes with a callee in the tables below tells the thunk which arguments to pass and what
// result to look for.
void esao_abi_rogue_good();
void esao_abi_rogue_removes_4();
void esao_abi_rogue_removes_12();
void esao_abi_rogue_clobbers_saved();
void esao_abi_rogue_extended();
void esao_abi_rogue_two_deep();
void esao_abi_rogue_empty_x87();
void esao_abi_rogue_moves_top();
void esao_abi_rogue_changes_control_word();
void esao_abi_rogue_changes_mxcsr();
void esao_abi_rogue_leaves_sse_zero_divide_flag();
void esao_abi_rogue_leaves_zero_divide_flag();
void esao_abi_rogue_divides_by_zero();
void esao_abi_rogue_reads_address_zero();
void esao_abi_rogue_sets_direction_flag();
void esao_abi_rogue_writes_above_arguments();
void esao_abi_rogue_integer_leaves_x87();
void esao_abi_rogue_text_abc();
void esao_abi_rogue_returns_null();
void esao_abi_rogue_returns_first_register();
// The recorders differ in the number at the end of the name, the bytes of arguments removed on
// return. It must equal the count in the Row used with the recorder, or the call itself is
// reported as a failure.
void esao_abi_rogue_record_ret0();
void esao_abi_rogue_record_ret4();
void esao_abi_rogue_record_ret8();
void esao_abi_rogue_record_ret12();
void esao_abi_rogue_record_ret16();
// EAX, EDX, ECX at entry, then 16 words from right above the return address.
extern uint32_t esao_abi_rogue_record[19];
}

namespace esao::abi {
namespace {

using namespace spelling;

// The bytes each convention implies for the shapes the library exports, worked out by
// hand from the convention rules.
static_assert(implied_bytes_removed(kRegister, args(kI32)) == 0);         // ea
// The integer travels in a register, so only the 8 bytes of the double are on the stack for the
// callee to remove.
static_assert(implied_bytes_removed(kRegister, args(kI32, kF64)) == 8);   // sad
static_assert(implied_bytes_removed(kRegister, args(kF64, kF64)) == 16);  // sadouble
// A pointer to a double goes in a register like an integer, which leaves nothing on the stack.
static_assert(implied_bytes_removed(kRegister, args(kI32, kPF64)) == 0);  // psad
static_assert(implied_bytes_removed(kRegister, args()) == 0);             // titre
// Three registers take the first three integers; the fourth is pushed and costs 4 bytes.
static_assert(implied_bytes_removed(kRegister, args(kI32, kI32, kI32, kI32)) == 4);
// In stdcall all arguments are on the stack and the callee removes them: 4 bytes for the integer
// and 4 for the single.
static_assert(implied_bytes_removed(kStdcall, args(kI32, kF32)) == 8);   // stdsas
static_assert(implied_bytes_removed(kStdcall, args(kF64, kF64)) == 16);  // stdsadouble
static_assert(implied_bytes_removed(kStdcall, args(kTxt, kTxt)) == 8);   // stdsadstr
static_assert(implied_bytes_removed(kStdcall, args(kF64)) == 8);         // titreparamdouble
// In cdecl the caller removes the arguments, so the count is 0 although 16 bytes were pushed.
static_assert(implied_bytes_removed(kCdecl, args(kF64, kF64)) == 0);     // csadouble

// Finds the first host setting with this x87 control word, and falls back to the first setting of
// all if none has it. The reference points into what host_settings() returns, which therefore has
// to outlive this call.
const HostSetting& setting(uint16_t control_word) {
  for (const HostSetting& s : host_settings()) {
    if (s.control_word == control_word) return s;
  }
  return host_settings()[0];
}

// Uses the form of the instruction that does not wait, so reading the control word cannot itself
// set off a pending x87 exception. The volatile keeps the compiler from reusing the value read
// before a call for the one wanted after it.
uint16_t harness_control_word() {
  uint16_t cw;
  __asm__ volatile("fnstcw %0" : "=m"(cw));
  return cw;
}

// MXCSR holds the SSE exception flags beside the masks and the rounding mode, so comparing two
// readings also reveals a flag that was left behind.
uint32_t harness_mxcsr() {
  uint32_t mxcsr;
  __asm__ volatile("stmxcsr %0" : "=m"(mxcsr));
  return mxcsr;
}

// Calls through the thunk and also checks that the harness gets its own environment back.
std::vector<std::string> call(const Row& r, void (*callee)(), const std::vector<Value>& arguments,
                              const HostSetting& host, const Value* expected) {
  std::vector<std::string> failures;
  // Both readings must be taken before the thunk switches to the host's setting; afterwards there
  // would be nothing to compare with.
  const uint16_t cw = harness_control_word();
  const uint32_t mxcsr = harness_mxcsr();
  // The thunk takes a plain address, and the callee's declared type plays no part in the call.
  // Failures are appended to the list, so the check below adds to what the thunk has found.
  call_through_thunk(r, reinterpret_cast<const void*>(callee), arguments, host, expected, failures);
  // A setting that leaked out of the thunk would change the floating-point behaviour of every
  // later test, so it is reported here, at the call that caused it.
  if (harness_control_word() != cw || harness_mxcsr() != mxcsr) {
    failures.push_back("HARNESS: its own control word or MXCSR was not restored");
  }
  return failures;
}

// The shape most faulty callees have: register convention, (integer, double) -> double.
constexpr Row kRegisterF64 = {"reg_f64", kRegister, kF64, args(kI32, kF64), 8};
// A single is returned in ST(0) just like a double. The same callee can therefore serve both rows:
// its 2.5 is exactly a single, its 0.1 is not.
constexpr Row kRegisterF32 = {"reg_f32", kRegister, kF32, args(kI32, kF64), 8};
// The text pointer arrives in a register, so there is nothing for the callee to remove.
constexpr Row kRegisterText = {"reg_txt", kRegister, kTxt, args(kTxt), 0};

// A callee and the failures the harness must report for it: each listed text appears in
// exactly one failure line, and there is no other line.
struct FaultCase {
  // The defaults describe a correct call with 3 and 2.5 that returns 2.5, so a table entry spells
  // out only what it changes.
  const char* label;
  void (*callee)();
  std::vector<std::string> failures;  // empty: the call must pass
  // This word masks all x87 exceptions, rounds to nearest and keeps 64 bits of precision.
  uint16_t control_word = 0x037F;
  Row row = kRegisterF64;
  std::vector<Value> arguments = {i32(3), f64(2.5)};
  // An empty value makes check_fault_case pass a null pointer in place of an expected result.
  std::optional<Value> expected = f64(2.5);
};

// Matches the wanted texts with the reported lines one to one. If the harness reports "EBX not
// preserved" and one line more, the first is matched and the second becomes a problem.
void check_fault_case(Report& report, const FaultCase& c) {
  // The pointer refers to the value inside c, which lives on in the caller's table for the whole
  // call.
  std::vector<std::string> seen = call(c.row, c.callee, c.arguments, setting(c.control_word),
                                       c.expected.has_value() ? &*c.expected : nullptr);
  std::vector<std::string> problems;
  // Remembers which lines are already taken, so that one reported line cannot satisfy two wanted
  // texts.
  std::vector<bool> matched(seen.size(), false);
  for (const std::string& wanted : c.failures) {
    bool found = false;
    for (size_t i = 0; i < seen.size() && !found; ++i) {
      // A wanted text need only be part of the line, so the table can leave out surrounding
      // wording. Setting found also ends the loop, which leaves later lines free for other wanted
      // texts.
      if (!matched[i] && seen[i].find(wanted) != std::string::npos) matched[i] = found = true;
    }
    if (!found) problems.push_back("harness did not report \"" + wanted + "\"");
  }
  // Without this pass a harness that reported false alarms beside the right failure would go
  // unnoticed. For a case with no wanted failures it is the only check.
  for (size_t i = 0; i < seen.size(); ++i) {
    if (!matched[i]) problems.push_back("harness reported more: " + seen[i]);
  }
  // Recorded in either case; an empty problem list stands for a pass.
  report.record(std::string("harness [") + c.label + "]", problems);
}

void check_faults(Report& report) {
  // The order matters in one place: the good call after an exception has to follow the entries
  // that raise one, because it shows that the harness recovered. The zero-divide callees appear
  // under several control words because the mask decides. Bit 2 is clear in 0x1332, so the flag is
  // an unmasked exception there, while 0x037F has it set and the same flag is allowed. In MXCSR
  // the flag is bit 2 and its mask bit 9, which is why 0x1904 under 0x1900 is reported.
  const std::vector<FaultCase> cases = {
      {.label = "a callee that keeps every rule", .callee = esao_abi_rogue_good, .failures = {}},
      {.label = "a wrong result value",
       .callee = esao_abi_rogue_good,
       .failures = {"result 2.5 (0x4004000000000000), expected 2 (0x4000000000000000)"},
       .expected = f64(2.0)},
      {.label = "too few bytes removed",
       .callee = esao_abi_rogue_removes_4,
       .failures = {"callee removed 4 bytes of arguments, expected 8"}},
      {.label = "too many bytes removed",
       .callee = esao_abi_rogue_removes_12,
       .failures = {"callee removed 12 bytes of arguments, expected 8"}},
      {.label = "callee-saved registers clobbered",
       .callee = esao_abi_rogue_clobbers_saved,
       .failures = {"EBX not preserved", "ESI not preserved", "EDI not preserved",
                    "EBP not preserved"}},
      {.label = "excess precision in ST(0)",
       .callee = esao_abi_rogue_extended,
       .failures = {"ST(0) is not exactly a double"}},
      {.label = "two values left on the x87 stack",
       .callee = esao_abi_rogue_two_deep,
       .failures = {"x87 stack depth 2 after the call, expected 1"}},
      {.label = "no value in ST(0)",
       .callee = esao_abi_rogue_empty_x87,
       .failures = {"x87 stack depth 0 after the call, expected 1"}},
      {.label = "the value pushed but the stack top moved past it",
       .callee = esao_abi_rogue_moves_top,
       .failures = {"ST(0) is empty, though a register holds a value"}},
      {.label = "control word changed",
       .callee = esao_abi_rogue_changes_control_word,
       .failures = {"x87 control word 0x0F7F after the call, host had 0x037F"}},
      {.label = "MXCSR changed",
       .callee = esao_abi_rogue_changes_mxcsr,
       .failures = {"MXCSR 0x7F80 after the call, host had 0x1F80"}},
      {.label = "unmasked zero-divide flag left pending",
       .callee = esao_abi_rogue_leaves_zero_divide_flag,
       .failures = {"unmasked exception left pending"},
       .control_word = 0x1332},
      {.label = "masked zero-divide flag left set is allowed",
       .callee = esao_abi_rogue_leaves_zero_divide_flag,
       .failures = {}},
      {.label = "masked zero-divide flag left set under a setting the library switches from",
       .callee = esao_abi_rogue_leaves_zero_divide_flag,
       .failures = {"exception flags 0x04 raised under control word 0x027F"},
       .control_word = 0x027F},
      {.label = "unmasked SSE zero-divide flag left set",
       .callee = esao_abi_rogue_leaves_sse_zero_divide_flag,
       .failures = {"unmasked SSE exception flag left set: MXCSR 0x1904 under MXCSR 0x1900"},
       .control_word = 0x1332},
      {.label = "masked SSE zero-divide flag left set is allowed",
       .callee = esao_abi_rogue_leaves_sse_zero_divide_flag,
       .failures = {}},
      {.label = "zero divide raised",
       .callee = esao_abi_rogue_divides_by_zero,
       .failures = {"raised exception 0xC000008E (floating-point divide by zero)"},
       .control_word = 0x1332},
      {.label = "access violation raised",
       .callee = esao_abi_rogue_reads_address_zero,
       .failures = {"raised exception 0xC0000005 (access violation)"}},
      {.label = "a good call right after an exception",
       .callee = esao_abi_rogue_good,
       .failures = {},
       .control_word = 0x1332},
      {.label = "direction flag left set",
       .callee = esao_abi_rogue_sets_direction_flag,
       .failures = {"direction flag left set"}},
      {.label = "stack above the arguments written",
       .callee = esao_abi_rogue_writes_above_arguments,
       .failures = {"callee wrote to the stack above its arguments"}},
      {.label = "integer result with a value left on the x87 stack",
       .callee = esao_abi_rogue_integer_leaves_x87,
       .failures = {"x87 stack depth 1 after the call, expected 0"},
       .row = {"c_i32", kCdecl, kI32, args(kI32), 0},
       .arguments = {i32(1)},
       .expected = i32(5)},
      {.label = "single result that is exactly a single",
       .callee = esao_abi_rogue_good,
       .failures = {},
       .row = kRegisterF32,
       .expected = f32(2.5f)},
      {.label = "single result with excess precision",
       .callee = esao_abi_rogue_good,
       .failures = {"ST(0) is not exactly a single"},
       .row = kRegisterF32,
       .arguments = {i32(3), f64(0.1)},
       .expected = std::nullopt},
      {.label = "text result as expected",
       .callee = esao_abi_rogue_text_abc,
       .failures = {},
       .row = kRegisterText,
       .arguments = {txt("hello")},
       .expected = txt("abc")},
      {.label = "text result differs",
       .callee = esao_abi_rogue_text_abc,
       .failures = {"result \"abc\", expected \"abd\""},
       .row = kRegisterText,
       .arguments = {txt("hello")},
       .expected = txt("abd")},
      {.label = "null text result",
       .callee = esao_abi_rogue_returns_null,
       .failures = {"text result is a null pointer"},
       .row = kRegisterText,
       .arguments = {txt("hello")},
       .expected = txt("")},
      {.label = "text result is the caller's own text",
       .callee = esao_abi_rogue_returns_first_register,
       .failures = {"text result points into the caller's own argument"},
       .row = kRegisterText,
       .arguments = {txt("hi")},
       .expected = txt("hi")},
      {.label = "pointer result is the caller's own double",
       .callee = esao_abi_rogue_returns_first_register,
       .failures = {"pointer result points into the caller's own argument"},
       .row = {"reg_pf64", kRegister, kPF64, args(kPF64), 0},
       .arguments = {pf64(1.5)},
       .expected = pf64(1.5)},
      {.label = "case arguments that do not fit the row",
       .callee = esao_abi_rogue_good,
       .failures = {"case gives 1 arguments, the row takes 2"},
       .arguments = {i32(3)}},
  };
  for (const FaultCase& c : cases) check_fault_case(report, c);

  // The well-behaved callee passes under every host setting (and every stack alignment).
  const Value expected = f64(2.5);
  // Guards against false alarms: a harness that blamed a correct callee under just one of the
  // settings would pass all the cases above that use other control words.
  for (const HostSetting& host : host_settings()) {
    report.record(std::string("harness [a callee that keeps every rule] under ") + host.name,
                  call(kRegisterF64, esao_abi_rogue_good, {i32(3), f64(2.5)}, host, &expected));
  }
}

// Where arguments arrive, against the convention rules worked out by hand: registers, and
// the words from right above the return address (ending with the harness's first two guard
// words, 6 and 0x40180000, which show where the block ends).
constexpr uint32_t kDecoy = 6;
// Serves as a marker in the tables and is not compared as a number, so a row cannot ask for a word
// that really is 0xFFFFFFFF.
constexpr uint32_t kAnyPointer = 0xFFFFFFFF;  // a non-null pointer, not the decoy

// Starts every register at the decoy, so a row names only the registers that carry an argument and
// the others are still checked: an argument put in ECX by mistake would replace the 6 expected
// there.
struct Registers {
  uint32_t eax = kDecoy, edx = kDecoy, ecx = kDecoy;
};

// A recorder called as an export of the given convention and argument types (integer
// result); it must also remove exactly the bytes the row says.
struct PlacementCase {
  // The words start right above the return address, the first being the one at ESP+4 on entry.
  // Each list runs on into the guard words, so an argument block that is too long or too short
  // shifts them and shows up.
  const char* label;
  void (*recorder)();
  Row row;
  std::vector<Value> arguments;
  Registers registers = {};
  std::vector<uint32_t> words;
};

// The result type is an integer, so the x87 stack has to be empty after the call.
Row recorded(Convention convention, Signature signature, uint32_t bytes_removed) {
  return Row{"recorder", convention, kI32, signature, bytes_removed};
}

void check_placements(Report& report) {
  // A double takes two words with the low one first: 2.25 is 0x4002000000000000 and appears as 0,
  // 0x40020000. The register convention pushes from left to right, so for (1.5, 2.25) the 2.25
  // lies nearest the return address, while cdecl and stdcall put the first argument there. In the
  // row with five arguments 1, 2 and 4 fill the registers, the double passes them by on the stack,
  // and 5 is pushed last and so comes first in the words.
  const std::vector<PlacementCase> cases = {
      {.label = "register (int, double), as sad",
       .recorder = esao_abi_rogue_record_ret8,
       .row = recorded(kRegister, args(kI32, kF64), 8),
       .arguments = {i32(7), f64(2.25)},
       .registers = {.eax = 7},
       .words = {0, 0x40020000, 6, 0x40180000}},
      {.label = "register (double, double), as sadouble: the first one deeper",
       .recorder = esao_abi_rogue_record_ret16,
       .row = recorded(kRegister, args(kF64, kF64), 16),
       .arguments = {f64(1.5), f64(2.25)},
       .words = {0, 0x40020000, 0, 0x3FF80000, 6, 0x40180000}},
      {.label = "register (int, pointer to double), as psad",
       .recorder = esao_abi_rogue_record_ret0,
       .row = recorded(kRegister, args(kI32, kPF64), 0),
       .arguments = {i32(1), pf64(-2.0)},
       .registers = {.eax = 1, .edx = kAnyPointer},
       .words = {6, 0x40180000}},
      {.label = "register: a fourth integer goes on the stack",
       .recorder = esao_abi_rogue_record_ret4,
       .row = recorded(kRegister, args(kI32, kI32, kI32, kI32), 4),
       .arguments = {i32(1), i32(2), i32(3), i32(4)},
       .registers = {1, 2, 3},
       .words = {4, 6, 0x40180000}},
      {.label = "register (int, int, double, int, int): stack pushed in declaration order",
       .recorder = esao_abi_rogue_record_ret12,
       .row = recorded(kRegister, args(kI32, kI32, kF64, kI32, kI32), 12),
       .arguments = {i32(1), i32(2), f64(-3.0), i32(4), i32(5)},
       .registers = {1, 2, 4},
       .words = {5, 0, 0xC0080000, 6, 0x40180000}},
      {.label = "register (single)",
       .recorder = esao_abi_rogue_record_ret4,
       .row = recorded(kRegister, args(kF32), 4),
       .arguments = {f32(2.5f)},
       .words = {0x40200000, 6, 0x40180000}},
      {.label = "register (text, int, null text)",
       .recorder = esao_abi_rogue_record_ret0,
       .row = recorded(kRegister, args(kTxt, kI32, kTxt), 0),
       .arguments = {txt("a"), i32(9), null_txt()},
       .registers = {kAnyPointer, 9, 0},
       .words = {6, 0x40180000}},
      {.label = "register, no arguments",
       .recorder = esao_abi_rogue_record_ret0,
       .row = recorded(kRegister, args(), 0),
       .arguments = {},
       .words = {6, 0x40180000}},
      {.label = "stdcall (int, single), as stdsas",
       .recorder = esao_abi_rogue_record_ret8,
       .row = recorded(kStdcall, args(kI32, kF32), 8),
       .arguments = {i32(2), f32(2.5f)},
       .words = {2, 0x40200000, 6, 0x40180000}},
      {.label = "stdcall (double)",
       .recorder = esao_abi_rogue_record_ret8,
       .row = recorded(kStdcall, args(kF64), 8),
       .arguments = {f64(1.5)},
       .words = {0, 0x3FF80000, 6, 0x40180000}},
      {.label = "stdcall (null text, text): the first right above the return address",
       .recorder = esao_abi_rogue_record_ret8,
       .row = recorded(kStdcall, args(kTxt, kTxt), 8),
       .arguments = {null_txt(), txt("x")},
       .words = {0, kAnyPointer, 6, 0x40180000}},
      {.label = "stdcall, no arguments",
       .recorder = esao_abi_rogue_record_ret0,
       .row = recorded(kStdcall, args(), 0),
       .arguments = {},
       .words = {6, 0x40180000}},
      {.label = "cdecl (double, double), as csadouble",
       .recorder = esao_abi_rogue_record_ret0,
       .row = recorded(kCdecl, args(kF64, kF64), 0),
       .arguments = {f64(1.5), f64(2.25)},
       .words = {0, 0x3FF80000, 0, 0x40020000, 6, 0x40180000}},
  };
  for (const PlacementCase& c : cases) {
    // Wipes what the previous recorder stored. If a recorder fails to run, the array holds
    // 0xCCCCCCCC, which equals none of the exact words in the table, so old values cannot make the
    // row pass.
    std::memset(esao_abi_rogue_record, 0xCC, sizeof esao_abi_rogue_record);
    // No expected result is given, since these rows are about where the arguments arrive. Failures
    // of the call itself, such as a wrong count of removed bytes, stay in the list and the
    // placement failures are added to them.
    std::vector<std::string> failures =
        call(c.row, c.recorder, c.arguments, host_settings()[0], nullptr);
    auto expect = [&failures](const char* where, uint32_t seen, uint32_t wanted) {
      // The address of a text or double is not known in advance, so it is enough that the word is
      // neither null nor the decoy. A null text is listed as a plain 0 and must match exactly.
      bool ok = wanted == kAnyPointer ? seen != 0 && seen != kDecoy : seen == wanted;
      if (!ok) {
        char line[128];
        std::snprintf(line, sizeof line, "%s is 0x%08X, expected 0x%08X", where, seen, wanted);
        failures.push_back(line);
      }
    };
    expect("EAX", esao_abi_rogue_record[0], c.registers.eax);
    expect("EDX", esao_abi_rogue_record[1], c.registers.edx);
    expect("ECX", esao_abi_rogue_record[2], c.registers.ecx);
    // Compares only as many words as the row lists; the recorder keeps 16, and the longest row has
    // 6.
    for (size_t i = 0; i < c.words.size(); ++i) {
      char where[32];
      // ESP points at the return address on entry, so word 0 is at ESP+4 and word 1 at ESP+8.
      std::snprintf(where, sizeof where, "word at ESP+%u", static_cast<unsigned>(4 + 4 * i));
      // The first three slots of the record hold the registers, which moves stack word i to slot 3
      // + i.
      expect(where, esao_abi_rogue_record[3 + i], c.words[i]);
    }
    report.record(std::string("harness placement [") + c.label + "]", failures);
  }
}

// The 80-bit reading of ST(0).
void check_x87_reading(Report& report) {
  // Only 10 bytes of an x87 long double carry the value. The object is larger in memory, and its
  // padding is left out because its contents are not defined.
  auto x87 = [](long double x) {
    std::vector<uint8_t> bytes(10);
    std::memcpy(bytes.data(), &x, 10);
    return bytes;
  };
  // Going through a volatile double forces the value into 64 bits before it is widened. Otherwise
  // the compiler could keep more precision, and 0.1 would no longer be the double 0.1 that its row
  // expects.
  auto widened = [](double d) {
    volatile double v = d;
    return static_cast<long double>(v);
  };
  // Copies the bits because a cast would convert the number instead. On x87 a signalling NaN may
  // be changed when it is loaded or returned; the NaN row has the quiet bit set, so its payload
  // survives.
  auto from_bits = [](uint64_t bits) {
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
  };
  struct Vector {
    const char* label;
    std::vector<uint8_t> value;
    // An empty value means that the 80-bit number cannot be held in this format without loss, and
    // the reader has to say so.
    std::optional<uint64_t> as_double;
    std::optional<uint32_t> as_single;
  };
  std::vector<uint8_t> pi = {0x35, 0xC2, 0x68, 0x21, 0xA2, 0xDA, 0x0F, 0xC9, 0x00, 0x40};
  // The rows sit on both sides of each limit. Half the smallest double denormal and twice the
  // largest double still fit 80 bits but not a double. FLT_MIN / 2 is 2^-127, which is an ordinary
  // double, 0x3800000000000000, but a denormal single, 0x00400000.
  const std::vector<Vector> vectors = {
      {"1.0", x87(1.0L), 0x3FF0000000000000, 0x3F800000},
      {"-0.0", x87(-0.0L), 0x8000000000000000, 0x80000000},
      {"pi with 64 bits", pi, std::nullopt, std::nullopt},
      {"the double 0.1", x87(widened(0.1)), 0x3FB999999999999A, std::nullopt},
      {"0.1 with 64 bits", x87(0.1L), std::nullopt, std::nullopt},
      {"2.5", x87(2.5L), 0x4004000000000000, 0x40200000},
      {"smallest double denormal", x87(widened(from_bits(1))), 1, std::nullopt},
      {"half the smallest double denormal", x87(widened(from_bits(1)) / 2), std::nullopt,
       std::nullopt},
      {"largest double", x87(widened(DBL_MAX)), 0x7FEFFFFFFFFFFFFF, std::nullopt},
      {"twice the largest double", x87(widened(DBL_MAX) * 2), std::nullopt, std::nullopt},
      {"a single denormal", x87(widened(FLT_MIN / 2)), 0x3800000000000000, 0x00400000},
      {"+infinity", x87(std::numeric_limits<long double>::infinity()), 0x7FF0000000000000,
       0x7F800000},
      {"a double NaN with a low payload bit", x87(widened(from_bits(0x7FF8000000000001))),
       0x7FF8000000000001, std::nullopt},
  };
  for (const Vector& v : vectors) {
    std::vector<std::string> failures;
    uint64_t d = 0;
    uint32_t s = 0;
    bool is_double = exact_double(v.value.data(), d);
    bool is_single = exact_single(v.value.data(), s);
    // Fails if the reader and the row disagree on whether the number fits, or if it fits and the
    // bits differ. The expected value is read only once both agree that there is one.
    if (is_double != v.as_double.has_value() || (is_double && d != *v.as_double)) {
      failures.push_back(is_double ? "read as double 0x" + std::to_string(d) : "not a double");
    }
    if (is_single != v.as_single.has_value() || (is_single && s != *v.as_single)) {
      failures.push_back(is_single ? "read as single " + std::to_string(s) : "not a single");
    }
    report.record(std::string("harness x87 reading [") + v.label + "]", failures);
  }
  std::vector<std::string> failures;
  // The tag word has two bits for each of the eight registers, and 11 marks an empty one. 0xFFFF
  // is thus depth 0, 0x3FFF has one register in use, 0x0FFF two, and 0x0000 all eight.
  if (x87_depth(0xFFFF) != 0 || x87_depth(0x3FFF) != 1 || x87_depth(0x0FFF) != 2 ||
      x87_depth(0x0000) != 8) {
    failures.push_back("x87 depth from the tag word is wrong");
  }
  report.record("harness x87 depth from the tag word", failures);
}

// A case whose result follows the host's rounding mode expects its directed outcome under
// round up and under round toward zero, and its common one elsewhere (round down here);
// settings agree only within one outcome. Every rounding mode is among the host settings.
void check_outcome_choice(Report& report) {
  // The result bits 1, 2 and 3 are mere labels that tell which outcome was chosen; as numbers they
  // mean nothing here.
  Case c{.label = "narrowing", .arguments = {}, .script = {}, .expect = {f32_bits(1)}};
  // The directed outcomes are indexed by rounding mode minus one: mode 2, up, is entry 1, and mode
  // 3, toward zero, is entry 2. Entry 0, for round down, stays unset, so that mode has to fall
  // back to the common outcome.
  c.directed[1] = Outcome{f32_bits(2)};  // round up
  c.directed[2] = Outcome{f32_bits(3)};  // round toward zero
  std::vector<std::string> failures;
  bool seen[4] = {};
  for (const HostSetting& host : host_settings()) {
    // Starts at a number that is no valid answer, so a call that leaves it untouched fails the
    // comparison below.
    int agreement = -1;
    const Outcome& outcome = expected_outcome(c, host, agreement);
    const int mode = rounding_of(host);
    seen[mode] = true;
    // Settings share an agreement number only if they share an outcome: nearest and down both get
    // 0, up gets 2 and toward zero gets 3.
    const int expected = mode == 2 || mode == 3 ? mode : 0;
    // The common outcome has agreement 0 but carries the label 1, hence the exception; for the
    // directed ones the label equals the mode.
    if (outcome.result.bits != static_cast<uint64_t>(expected == 0 ? 1 : expected) ||
        agreement != expected) {
      failures.push_back(std::string("wrong outcome chosen under ") + host.name);
    }
  }
  // The loop above checks only the modes that occur. If no host setting rounded up, the choice for
  // that mode would go untested without any failure, so a missing mode is a failure too.
  for (int mode = 0; mode < 4; ++mode) {
    if (!seen[mode]) failures.push_back("no host setting rounds in mode " + std::to_string(mode));
  }
  report.record("harness outcome under each host rounding mode", failures);
}

}  // namespace

// Runs the four checks in turn; each writes its own lines to the report and none stops the ones
// after it. The fault cases go first because the placement rows are called through the same thunk.
void run_harness_self_test(Report& report) {
  check_faults(report);
  check_placements(report);
  check_x87_reading(report);
  check_outcome_choice(report);
}

}  // namespace esao::abi
