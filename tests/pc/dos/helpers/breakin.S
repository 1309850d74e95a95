// BREAKIN: stays resident and, the first time a program asks DOS for a
// line from the keyboard (INT 21h 0Ah), raises Ctrl-Break's interrupt
// (INT 1Bh) just before DOS starts reading, as a user's Ctrl-Break during
// the question would; every later call goes straight on to DOS. DOSBox
// cannot be sent the key itself.
#include "resident.h"

    .code16
    .text

    .globl main
main:
    StayResidentOverDos LineInputCall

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
Fired:
    .byte 0

    .section .note.GNU-stack, "", @progbits
