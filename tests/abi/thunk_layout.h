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

/* Recorded by the thunk. */
#define THUNK_OUT_EAX 68
#define THUNK_OUT_EDX 72
#define THUNK_OUT_EBX 76
#define THUNK_OUT_ESI 80
#define THUNK_OUT_EDI 84
#define THUNK_OUT_EBP 88
#define THUNK_OUT_ESP_DELTA 92 /* ESP after the return minus ESP at the call */
#define THUNK_OUT_EFLAGS 96
#define THUNK_OUT_MXCSR 100
#define THUNK_OUT_GUARD 104 /* the guard words as found after the return */
#define THUNK_OUT_ENV 120   /* FNSTENV image right after the return (28 bytes) */
#define THUNK_OUT_ST0_VALID 148
#define THUNK_OUT_ST0 152 /* ST(0) stored with FSTP m80 (10 bytes) */
#define THUNK_OUT_EXCEPTION_CODE 164
#define THUNK_OUT_EXCEPTION_ADDRESS 168
#define THUNK_SIZE 172

#define THUNK_MAX_STACK_BYTES 256

#endif
