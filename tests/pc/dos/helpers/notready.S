// NOTREADY: stays resident and plays drive N: as a drive that is not ready.
// Each file call on a path that begins with "N:" (open, create, find first,
// attributes, delete, rename, make, remove and change directory) meets a
// critical error through INT 24h as DOS raises it for such a drive, with AH
// allowing fail, retry and ignore. A fail comes back as DOS gives it: carry
// set, AX = 53h, and the extended error (59h) says "drive not ready" (15h)
// until the next call. Any other answer ends the program with exit code
// 229. Other calls go on to DOS.
#include "resident.h"

    .code16
    .text

    .globl main
main:
    StayResidentOverDos DosCall

DosCall:
    cmpb $0x59, %ah
    je ExtendedError
    movb $0, %cs:Armed
    cmpb $0x3D, %ah
    je OnPath
    cmpb $0x3C, %ah
    je OnPath
    cmpb $0x5B, %ah
    je OnPath
    cmpb $0x4E, %ah
    je OnPath
    cmpb $0x43, %ah
    je OnPath
    cmpb $0x41, %ah
    je OnPath
    cmpb $0x56, %ah
    je OnPath
    cmpb $0x39, %ah
    jb Pass
    cmpb $0x3B, %ah
    ja Pass
OnPath:
    pushw %bx
    movw %dx, %bx
    cmpw $0x3A4E, (%bx)             // "N:"
    popw %bx
    jne Pass
    pushw %ax
    pushw %di
    // Drive N:, a read, fail, retry and ignore allowed; DI: drive not ready.
    movw $0x380D, %ax
    movw $2, %di
    int $0x24
    popw %di
    cmpb $3, %al
    popw %ax
    jne Refused
    movb $1, %cs:Armed
    movw $0x53, %ax                 // fail on INT 24h
    pushw %bp
    movw %sp, %bp
    orw $1, 6(%bp)                  // the caller's carry flag
    popw %bp
    iretw
Refused:
    movw $0x4CE5, %ax
    pushfw
    lcallw *%cs:SystemDos
ExtendedError:
    cmpb $0, %cs:Armed
    je Pass
    movw $0x15, %ax                 // drive not ready
    movw $0x0B04, %bx               // class: media; action: retry after the user acts
    movb $2, %ch                    // locus: a block device
    iretw
Pass:
    ljmpw *%cs:SystemDos

SystemDos:
    .word 0, 0
Armed:
    .byte 0

    .section .note.GNU-stack, "", @progbits
