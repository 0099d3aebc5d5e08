/* Callees for the self-test of the ABI harness: one that keeps every rule and, for each
 * check of the harness, one that breaks exactly that rule. Unless noted they follow the
 * register convention for (integer, double) -> double: the double at 4(%esp), returned in
 * ST(0), 8 bytes removed. Plus recorders that note where their arguments arrived. */

  .data
  .balign 8
zero_double: .double 0.0
abc_text: .asciz "abc"

  .bss
  .balign 4
  /* EAX, EDX, ECX, then 16 words from right above the return address. */
  .globl _esao_abi_rogue_record
_esao_abi_rogue_record: .space 76

  .text
.macro CALLEE name
  .globl _esao_abi_rogue_\name
_esao_abi_rogue_\name:
.endm

CALLEE good
  fldl 4(%esp)
  ret $8

CALLEE removes_4
  fldl 4(%esp)
  ret $4

CALLEE removes_12
  fldl 4(%esp)
  ret $12

CALLEE clobbers_saved
  movl $1, %ebx
  movl $2, %esi
  movl $3, %edi
  movl $4, %ebp
  fldl 4(%esp)
  ret $8

/* pi with a 64-bit significand: not a double. */
CALLEE extended
  fldpi
  ret $8

CALLEE two_deep
  fldl 4(%esp)
  fld %st(0)
  ret $8

CALLEE empty_x87
  ret $8

/* The value pushed, then the top moved past it: one register full, ST(0) empty. */
CALLEE moves_top
  fldl 4(%esp)
  fincstp
  ret $8

CALLEE changes_control_word
  subl $4, %esp
  fnstcw (%esp)
  xorw $0x0C00, (%esp)
  fldcw (%esp)
  addl $4, %esp
  fldl 4(%esp)
  ret $8

CALLEE changes_mxcsr
  subl $4, %esp
  stmxcsr (%esp)
  xorl $0x6000, (%esp)
  ldmxcsr (%esp)
  addl $4, %esp
  fldl 4(%esp)
  ret $8

/* Sets the zero-divide flag in the status word without trapping: it stays pending for
 * the host's next floating-point instruction when that exception is unmasked. */
CALLEE leaves_zero_divide_flag
  fldl 4(%esp)
  subl $28, %esp
  fnstenv (%esp)
  orw $0x0004, 4(%esp)
  fldenv (%esp)
  addl $28, %esp
  ret $8

/* Sets MXCSR's zero-divide flag (which never traps later, but tells of an exception). */
CALLEE leaves_sse_zero_divide_flag
  subl $4, %esp
  stmxcsr (%esp)
  orl $0x0004, (%esp)
  ldmxcsr (%esp)
  addl $4, %esp
  fldl 4(%esp)
  ret $8

/* 1/0, then a waiting instruction: traps when zero-divide is unmasked. */
CALLEE divides_by_zero
  fld1
  fdivl zero_double
  fwait
  ret $8

CALLEE reads_address_zero
  movl 0, %eax
  fldl 4(%esp)
  ret $8

CALLEE sets_direction_flag
  std
  fldl 4(%esp)
  ret $8

/* Writes the first word above its 8 argument bytes. */
CALLEE writes_above_arguments
  movl $0, 12(%esp)
  fldl 4(%esp)
  ret $8

/* cdecl (integer) -> integer, but leaves a value on the x87 stack. */
CALLEE integer_leaves_x87
  fld1
  movl $5, %eax
  ret

/* Register convention (text) -> text. */
CALLEE text_abc
  movl $abc_text, %eax
  ret

CALLEE returns_null
  xorl %eax, %eax
  ret

/* Hands back its first register argument (a pointer the caller owns). */
CALLEE returns_first_register
  ret

.macro RECORDER bytes
  .globl _esao_abi_rogue_record_ret\bytes
_esao_abi_rogue_record_ret\bytes:
  movl %eax, _esao_abi_rogue_record
  movl %edx, _esao_abi_rogue_record+4
  movl %ecx, _esao_abi_rogue_record+8
  pushl %esi
  pushl %edi
  pushl %ecx
  leal 16(%esp), %esi
  movl $_esao_abi_rogue_record+12, %edi
  movl $16, %ecx
  cld
  rep movsl
  popl %ecx
  popl %edi
  popl %esi
  ret $\bytes
.endm

RECORDER 0
RECORDER 4
RECORDER 8
RECORDER 12
RECORDER 16
