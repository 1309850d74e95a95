// BREAKIN: stays resident and, the first time a program waits for a line
// from the keyboard - gives its time away while it waits for the first key
// (INT 2Fh AX = 1680h), or asks DOS for the line (INT 21h 0Ah) - raises
// Ctrl-Break's interrupt (INT 1Bh) there, as a user's Ctrl-Break during the
// question would; every later call goes straight on. DOSBox cannot be sent
// the key itself.
#include "resident.h"

    .code16
    .text

    .globl main
main:
    movw $0x352F, %ax
    int $0x21
    movw %bx, %cs:SystemMultiplex
    movw %es, %cs:SystemMultiplex + 2
    pushw %ds
    movw %cs, %ax
    movw %ax, %ds
    movw $IdleCall, %dx
    movw $0x252F, %ax
    int $0x21
    popw %ds
    StayResidentOverDos LineInputCall

IdleCall:
    cmpw $0x1680, %ax
    jne 1f
    cmpb $0, %cs:Fired
    jne 1f
    movb $1, %cs:Fired
    int $0x1B
1:  ljmpw *%cs:SystemMultiplex

LineInputCall:
    cmpb $0x0A, %ah
    jne 1f
    cmpb $0, %cs:Fired
    jne 1f
    movb $1, %cs:Fired
    int $0x1B
1:  ljmpw *%cs:SystemDos

SystemDos:
    .word 0, 0
SystemMultiplex:
    .word 0, 0
Fired:
    .byte 0

    .section .note.GNU-stack, "", @progbits
