// Ends the program with its prefix and code segment kept (INT 21h 31h),
// which hold all that its handlers need.
.macro KeepResidentAndEnd
    movw $CodeSize, %dx
    addw $15, %dx
    shrw $4, %dx
    addw $0x10, %dx
    movw $0x3100, %ax
    int $0x21
.endm

// The opening of a helper that stays resident over DOS's INT 21h: the
// system's handler saved in the code word SystemDos (offset, segment), the
// helper's own handler put in its place, and the program ended with its
// prefix and code segment kept (INT 21h 31h), which hold all the handler
// needs. For the assembler sources beside this file.
.macro StayResidentOverDos handler
    movw $0x3521, %ax
    int $0x21
    movw %bx, %cs:SystemDos
    movw %es, %cs:SystemDos + 2
    movw %ds, %ax
    movw %ax, %es
    pushw %ds
    movw %cs, %ax
    movw %ax, %ds
    movw $\handler, %dx
    movw $0x2521, %ax
    int $0x21
    popw %ds
    KeepResidentAndEnd
.endm
