// GERMANY: stays resident and answers DOS's country call (INT 21h 38h,
// AL = 0) as a DOS set to country 49 does, for the programs run after it;
// every other call goes on to DOS. DOSBox's own answer is always country 1.
#include "resident.h"

    .code16
    .text

    .globl main
main:
    StayResidentOverDos CountryCall

CountryCall:
    cmpw $0x3800, %ax
    je 1f
    ljmpw *%cs:SystemDos
1:  pushw %ds
    pushw %es
    pushw %si
    pushw %di
    pushw %cx
    pushw %ds
    popw %es
    movw %dx, %di
    pushw %cs
    popw %ds
    movw $Germany, %si
    movw $34, %cx
    cld
    rep movsb
    popw %cx
    popw %di
    popw %si
    popw %es
    popw %ds
    movw $49, %ax
    movw $49, %bx
    // Success: carry clear in the flags that IRET takes back.
    pushw %bp
    movw %sp, %bp
    andw $0xFFFE, 6(%bp)
    popw %bp
    iretw

SystemDos:
    .word 0, 0

// The 34-byte block: day-month-year, "DM", '.' thousands, ',' decimals,
// '.' in dates, ':' in times, symbol after the amount with a blank, two
// digits, a 24-hour clock, no case-map routine, ';' between list items.
Germany:
    .word 1
    .byte 'D', 'M', 0, 0, 0
    .byte '.', 0, ',', 0, '.', 0, ':', 0
    .byte 3, 2, 1
    .word 0, 0
    .byte ';', 0
    .fill 10, 1, 0

    .section .note.GNU-stack, "", @progbits
