// CRITERR: stays resident and makes the next program's first file open
// (INT 21h 3Dh) meet a critical error as DOS raises it for a drive that is
// not ready, through INT 24h, with AH allowing retry and ignore but not
// fail. It then does what DOS does with the answer: abort ends the program
// (exit code 228 here); an answer that AH does not allow ends it with 229.
// Later calls go straight on to DOS.
#include "resident.h"

    .code16
    .text

    .globl main
main:
    StayResidentOverDos OpenCall

OpenCall:
    cmpb $0x3D, %ah
    jne 1f
    cmpb $0, %cs:Fired
    jne 1f
    movb $1, %cs:Fired
    // Drive C:, a read, retry and ignore allowed; DI: drive not ready.
    movw $0x3002, %ax
    movw $2, %di
    int $0x24
    cmpb $2, %al
    jne 2f
    movw $0x4CE4, %ax
    jmp 3f
2:  movw $0x4CE5, %ax
3:  pushfw
    lcallw *%cs:SystemDos
1:  ljmpw *%cs:SystemDos

SystemDos:
    .word 0, 0
Fired:
    .byte 0

    .section .note.GNU-stack, "", @progbits
