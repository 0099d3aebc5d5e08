/* Byte offsets of the fields of struct ThunkCall (thunk.h), shared by the assembly thunk
 * and the C++ side, which holds the struct against them with static_asserts. */
#ifndef ESAO_ABI_THUNK_LAYOUT_H
#define ESAO_ABI_THUNK_LAYOUT_H

/* Set by the caller of the thunk. */
#define THUNK_FUNCTION 0
#define THUNK_EAX 4 /* argument registers; unused ones carry decoys */
#define THUNK_EDX 8
#define THUNK_ECX 12
#define THUNK_EBX 16 /* canaries for the callee-saved registers */
#define THUNK_ESI 20
#define THUNK_EDI 24
#define THUNK_EBP 28
#define THUNK_STACK_BLOCK 32 /* memory image placed right above the return address */
#define THUNK_STACK_BYTES 36 /* multiple of 4, at most THUNK_MAX_STACK_BYTES */
#define THUNK_MISALIGN 40    /* ESP at the call is 16-byte aligned plus this (0, 4, 8, 12) */
#define THUNK_GUARD 44       /* 4 words placed right above the stack block */
#define THUNK_CONTROL_WORD 60
#define THUNK_MXCSR 64
#define THUNK_X87_TOP 68 /* the register stack's top at the call (0..7), every register empty */

/* Recorded by the thunk. */
#define THUNK_OUT_EAX 72
#define THUNK_OUT_EDX 76
#define THUNK_OUT_EBX 80
#define THUNK_OUT_ESI 84
#define THUNK_OUT_EDI 88
#define THUNK_OUT_EBP 92
#define THUNK_OUT_ESP_DELTA 96 /* ESP after the return minus ESP at the call */
#define THUNK_OUT_EFLAGS 100
#define THUNK_OUT_MXCSR 104
#define THUNK_OUT_GUARD 108 /* the guard words as found after the return */
#define THUNK_OUT_ENV 124   /* FNSTENV image right after the return (28 bytes) */
#define THUNK_OUT_ST0_VALID 152
#define THUNK_OUT_ST0 156 /* ST(0) stored with FSTP m80 (10 bytes) */
#define THUNK_OUT_EXCEPTION_CODE 168
#define THUNK_OUT_EXCEPTION_ADDRESS 172
#define THUNK_SIZE 176

#define THUNK_MAX_STACK_BYTES 256

#endif
