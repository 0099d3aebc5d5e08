/* The generic call thunk of the ABI suite (i386, GAS).
 *
 *   void esao_abi_thunk_call(ThunkCall* call);   cdecl
 *
 * Calls call->function with exactly the machine state the descriptor describes and records
 * what the callee leaves behind; see thunk_layout.h for the fields. The callee's convention
 * is not known here: the C++ side has already decided which value goes into which register
 * and where on the stack, so this code only places a memory image and loads registers.
 *
 * Everything the callee might damage is restored from globals, not from the stack or from
 * registers, so a callee that removes the wrong number of bytes or clobbers EBP cannot take
 * the suite down with it. The exception handler of the suite resumes at
 * esao_abi_thunk_recover when the callee raises. Not reentrant (one call at a time). */
#include "tests/abi/thunk_layout.h"

/* C symbols carry a leading underscore on 32-bit Windows. */
#define SYM(name) _##name

  .bss
  .balign 16
saved_fpu: .space 108 /* the harness's x87 state (FNSAVE image) */
saved_mxcsr: .space 4
saved_esp: .space 4
call_esp: .space 4 /* ESP at the call instruction: the start of the stack block */
after_esp: .space 4
after_eax: .space 4
after_eflags: .space 4
target: .space 4

  .globl SYM(esao_abi_thunk_current)
SYM(esao_abi_thunk_current): .space 4 /* the descriptor of the call in progress */
  .globl SYM(esao_abi_thunk_active)
SYM(esao_abi_thunk_active): .space 4 /* 1 while the callee runs */

  .text
  .globl SYM(esao_abi_thunk_call)
SYM(esao_abi_thunk_call):
  pushl %ebp
  pushl %ebx
  pushl %esi
  pushl %edi
  movl 20(%esp), %eax
  movl %eax, SYM(esao_abi_thunk_current)

  /* FNSAVE also reinitialises the unit: empty stack, no flags, everything masked. */
  fnsave saved_fpu
  stmxcsr saved_mxcsr
  movl %esp, saved_esp

  /* Room for the block and the guard words below our frame, 16-byte aligned plus the
   * requested misalignment. */
  movl THUNK_STACK_BYTES(%eax), %ecx
  movl %esp, %edx
  subl %ecx, %edx
  subl $64, %edx
  andl $-16, %edx
  addl THUNK_MISALIGN(%eax), %edx
  movl %edx, %esp
  movl %esp, call_esp

  /* The stack block, then the four guard words right above it. */
  cld
  movl %esp, %edi
  movl THUNK_STACK_BLOCK(%eax), %esi
  shrl $2, %ecx
  rep movsl
  leal THUNK_GUARD(%eax), %esi
  movl $4, %ecx
  rep movsl

  /* The host's floating-point setting, and the top of its empty register stack where the
   * host has it (FNSAVE left it at register 0). */
  fldcw THUNK_CONTROL_WORD(%eax)
  ldmxcsr THUNK_MXCSR(%eax)
  movl THUNK_X87_TOP(%eax), %ecx
  andl $7, %ecx
  jz .Ltop_set
.Lraise_top:
  fincstp
  decl %ecx
  jnz .Lraise_top
.Ltop_set:

  movl THUNK_FUNCTION(%eax), %ecx
  movl %ecx, target
  movl THUNK_EBX(%eax), %ebx
  movl THUNK_ESI(%eax), %esi
  movl THUNK_EDI(%eax), %edi
  movl THUNK_EBP(%eax), %ebp
  movl THUNK_ECX(%eax), %ecx
  movl THUNK_EDX(%eax), %edx
  movl $1, SYM(esao_abi_thunk_active)
  movl THUNK_EAX(%eax), %eax
  call *target

  /* No instruction before PUSHFL may change the flags: MOV does not. */
  movl %esp, after_esp
  movl $0, SYM(esao_abi_thunk_active)
  /* Back below the block, whatever the callee did to ESP. */
  movl call_esp, %esp
  pushfl
  popl after_eflags
  cld
  movl %eax, after_eax
  movl SYM(esao_abi_thunk_current), %eax
  movl %edx, THUNK_OUT_EDX(%eax)
  movl %ebx, THUNK_OUT_EBX(%eax)
  movl %esi, THUNK_OUT_ESI(%eax)
  movl %edi, THUNK_OUT_EDI(%eax)
  movl %ebp, THUNK_OUT_EBP(%eax)
  movl after_eax, %edx
  movl %edx, THUNK_OUT_EAX(%eax)
  movl after_eflags, %edx
  movl %edx, THUNK_OUT_EFLAGS(%eax)
  movl after_esp, %edx
  subl call_esp, %edx
  movl %edx, THUNK_OUT_ESP_DELTA(%eax)

  /* The guard words as the callee left them. */
  movl call_esp, %esi
  addl THUNK_STACK_BYTES(%eax), %esi
  leal THUNK_OUT_GUARD(%eax), %edi
  movl $4, %ecx
  rep movsl

  /* Control word, status word and tag word exactly as the callee left them (no-wait
   * forms: a pending unmasked exception must be seen, not raised). Then drop the pending
   * flags so that the stores below cannot trap. */
  fnstenv THUNK_OUT_ENV(%eax)
  fnclex
  stmxcsr THUNK_OUT_MXCSR(%eax)

  /* ST(0) in full 80 bits, unless it is empty. FXAM classes an empty register as
   * C3=1 C2=0 C0=1. */
  movl %eax, %ecx
  fxam
  fnstsw %ax
  andw $0x4500, %ax
  cmpw $0x4100, %ax
  je .Lrestore
  fstpt THUNK_OUT_ST0(%ecx)
  movl $1, THUNK_OUT_ST0_VALID(%ecx)

.Lrestore:
  movl saved_esp, %esp
  /* The harness's own x87 state and MXCSR, which also empties whatever the callee left on
   * the register stack. */
  frstor saved_fpu
  ldmxcsr saved_mxcsr
  popl %edi
  popl %esi
  popl %ebx
  popl %ebp
  ret

/* Resumed here, on whatever stack the callee had, when it raised an exception; the handler
 * has put the exception code into the descriptor. */
  .globl SYM(esao_abi_thunk_recover)
SYM(esao_abi_thunk_recover):
  fninit
  cld
  movl $0, SYM(esao_abi_thunk_active)
  jmp .Lrestore
