// The descriptor of one call through the assembly thunk (thunk.S).
#pragma once

#include <cstddef>
#include <cstdint>

#include "tests/abi/thunk_layout.h"

namespace esao::abi {

struct ThunkCall {
  // Set by the caller.
  const void* function;
  uint32_t eax, edx, ecx;
  uint32_t ebx, esi, edi, ebp;
  const uint32_t* stack_block;
  uint32_t stack_bytes;
  uint32_t misalign;
  uint32_t guard[4];
  uint32_t control_word;  // low 16 bits
  uint32_t mxcsr;
  uint32_t x87_top;
  // Recorded by the thunk.
  uint32_t out_eax, out_edx;
  uint32_t out_ebx, out_esi, out_edi, out_ebp;
  int32_t out_esp_delta;
  uint32_t out_eflags;
  uint32_t out_mxcsr;
  uint32_t out_guard[4];
  uint16_t out_env[14];  // FNSTENV: [0] control word, [2] status word, [4] tag word
  uint32_t out_st0_valid;
  uint8_t out_st0[12];  // 10 bytes used
  uint32_t exception_code;
  uint32_t exception_address;

  uint16_t control_word_after() const { return out_env[0]; }
  uint16_t status_word_after() const { return out_env[2]; }
  uint16_t tag_word_after() const { return out_env[4]; }
};

#define ESAO_ABI_OFFSET(field, offset) static_assert(offsetof(ThunkCall, field) == offset)
ESAO_ABI_OFFSET(function, THUNK_FUNCTION);
ESAO_ABI_OFFSET(eax, THUNK_EAX);
ESAO_ABI_OFFSET(edx, THUNK_EDX);
ESAO_ABI_OFFSET(ecx, THUNK_ECX);
ESAO_ABI_OFFSET(ebx, THUNK_EBX);
ESAO_ABI_OFFSET(esi, THUNK_ESI);
ESAO_ABI_OFFSET(edi, THUNK_EDI);
ESAO_ABI_OFFSET(ebp, THUNK_EBP);
ESAO_ABI_OFFSET(stack_block, THUNK_STACK_BLOCK);
ESAO_ABI_OFFSET(stack_bytes, THUNK_STACK_BYTES);
ESAO_ABI_OFFSET(misalign, THUNK_MISALIGN);
ESAO_ABI_OFFSET(guard, THUNK_GUARD);
ESAO_ABI_OFFSET(control_word, THUNK_CONTROL_WORD);
ESAO_ABI_OFFSET(mxcsr, THUNK_MXCSR);
ESAO_ABI_OFFSET(x87_top, THUNK_X87_TOP);
ESAO_ABI_OFFSET(out_eax, THUNK_OUT_EAX);
ESAO_ABI_OFFSET(out_edx, THUNK_OUT_EDX);
ESAO_ABI_OFFSET(out_ebx, THUNK_OUT_EBX);
ESAO_ABI_OFFSET(out_esi, THUNK_OUT_ESI);
ESAO_ABI_OFFSET(out_edi, THUNK_OUT_EDI);
ESAO_ABI_OFFSET(out_ebp, THUNK_OUT_EBP);
ESAO_ABI_OFFSET(out_esp_delta, THUNK_OUT_ESP_DELTA);
ESAO_ABI_OFFSET(out_eflags, THUNK_OUT_EFLAGS);
ESAO_ABI_OFFSET(out_mxcsr, THUNK_OUT_MXCSR);
ESAO_ABI_OFFSET(out_guard, THUNK_OUT_GUARD);
ESAO_ABI_OFFSET(out_env, THUNK_OUT_ENV);
ESAO_ABI_OFFSET(out_st0_valid, THUNK_OUT_ST0_VALID);
ESAO_ABI_OFFSET(out_st0, THUNK_OUT_ST0);
ESAO_ABI_OFFSET(exception_code, THUNK_OUT_EXCEPTION_CODE);
ESAO_ABI_OFFSET(exception_address, THUNK_OUT_EXCEPTION_ADDRESS);
#undef ESAO_ABI_OFFSET
static_assert(sizeof(ThunkCall) == THUNK_SIZE);

}  // namespace esao::abi

extern "C" {
void esao_abi_thunk_call(esao::abi::ThunkCall* call);
// For the exception handler: the call in progress, whether its callee is running, and
// where to resume after an exception raised there.
extern esao::abi::ThunkCall* volatile esao_abi_thunk_current;
extern volatile uint32_t esao_abi_thunk_active;
void esao_abi_thunk_recover();
}
