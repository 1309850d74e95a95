// BREAKEXE: stays resident and, the second time a program is started (INT
// 21h 4Bh: the first is the shell's start of the tool, the second the
// tool's start of its child), raises Ctrl-Break's interrupt (INT 1Bh) just
// before DOS loads it, as a user's Ctrl-Break as the child starts would;
// every other call goes straight on to DOS.
#include "resident.h"

    .code16
    .text

    .globl main
main:
    StayResidentOverDos ExecuteCall

ExecuteCall:
    cmpb $0x4B, %ah
    jne 1f
    incb %cs:Started
    cmpb $2, %cs:Started
    jne 1f
    int $0x1B
1:  ljmpw *%cs:SystemDos

SystemDos:
    .word 0, 0
Started:
    .byte 0

    .section .note.GNU-stack, "", @progbits
