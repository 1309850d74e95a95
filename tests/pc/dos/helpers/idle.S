// IDLE: stays resident and counts the calls by which programs give their
// time away: the multitasker's release call (INT 2Fh AX = 1680h) in the word
// at 40h:F0h, DOS's idle interrupt (INT 28h) in the word at 40h:F2h, both
// set to 0 here. The words lie in the BIOS data area's room for programs to
// talk to each other, where IDLECNT reads them. Every call goes on.
#include "resident.h"
    .code16
    .text

    .globl main
main:
    pushw %es
    movw $0x40, %ax
    movw %ax, %es
    movl $0, %es:0xF0
    movw $0x352F, %ax
    int $0x21
    movw %bx, %cs:SystemMultiplex
    movw %es, %cs:SystemMultiplex + 2
    movw $0x3528, %ax
    int $0x21
    movw %bx, %cs:SystemIdle
    movw %es, %cs:SystemIdle + 2
    popw %es
    pushw %ds
    movw %cs, %ax
    movw %ax, %ds
    movw $MultiplexCall, %dx
    movw $0x252F, %ax
    int $0x21
    movw $IdleCall, %dx
    movw $0x2528, %ax
    int $0x21
    popw %ds
    KeepResidentAndEnd

MultiplexCall:
    cmpw $0x1680, %ax
    jne 1f
    pushw %ds
    pushw $0x40
    popw %ds
    incw 0xF0
    popw %ds
1:  ljmpw *%cs:SystemMultiplex

IdleCall:
    pushw %ds
    pushw $0x40
    popw %ds
    incw 0xF2
    popw %ds
    ljmpw *%cs:SystemIdle

SystemMultiplex:
    .word 0, 0
SystemIdle:
    .word 0, 0

    .section .note.GNU-stack, "", @progbits
