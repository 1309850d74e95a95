// BREAKIN: stays resident and, the first time a program asks DOS for a
// line from the keyboard (INT 21h 0Ah), raises Ctrl-Break's interrupt
// (INT 1Bh) just before DOS starts reading, as a user's Ctrl-Break during
// the question would; every later call goes straight on to DOS. DOSBox
// cannot be sent the key itself.
    .code16
    .text

    .globl main
main:
    movw $0x3521, %ax
    int $0x21
    movw %bx, %cs:SystemDos
    movw %es, %cs:SystemDos + 2
    movw %ds, %ax
    movw %ax, %es
    pushw %ds
    movw %cs, %ax
    movw %ax, %ds
    movw $LineInputCall, %dx
    movw $0x2521, %ax
    int $0x21
    popw %ds
    // Keep the prefix and the code segment, which holds all the handler needs.
    movw $CodeSize, %dx
    addw $15, %dx
    shrw $4, %dx
    addw $0x10, %dx
    movw $0x3100, %ax
    int $0x21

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
