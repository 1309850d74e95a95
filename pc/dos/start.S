// DOS backend: the code that runs outside the compiler's rules - the entry
// point, the interrupt handlers and the call that starts a child program.
// Only code that must be written in assembly may live here.
//
// The program is a small-model .EXE: one code segment at the load address,
// one data segment above it that DOS loads as the stack segment, so at entry
// SS is the data segment and DS and ES are the program segment prefix.
    .code16

    .section .text.entry, "ax"
    .globl _start
_start:
    // Up to ProcessorChecked every instruction is one that an 8086 runs:
    // the compiled code needs a 386, and an older processor must get a
    // message instead of faulting or running wild.
    movw %ds, %bx
    movw %ss, %ax
    movw %ax, %ds
    movw %ax, %es
    movw %ax, %cs:ProgramDataSegment
    movw %bx, %cs:PrefixSegment
    cld
    // An 8086 keeps flag bits 12 to 15 set whatever is written to them.
    pushfw
    popw %ax
    movw %ax, %cx
    andw $0x0FFF, %ax
    pushw %ax
    popfw
    pushfw
    popw %ax
    andw $0xF000, %ax
    cmpw $0xF000, %ax
    je 1f
    // A 286 in real mode keeps bits 12 to 14 clear.
    orw $0x7000, %cx
    pushw %cx
    popfw
    pushfw
    popw %ax
    testw $0x7000, %ax
    jnz ProcessorChecked
1:  movw $0x4000, %ax
    movw $2, %bx
    movw $ProcessorMessageEnd - ProcessorMessage, %cx
    movw $ProcessorMessage, %dx
    int $0x21
    movw $0x4C01, %ax
    int $0x21
    .globl ProcessorChecked
ProcessorChecked:
    andw $0x0FFF, %cx
    pushw %cx
    popfw
    movzwl %sp, %esp
    xorl %ebp, %ebp
    // The stack gets a known pattern below the entry's stack pointer, so
    // that the deepest word the run touched can be found, and a word at its
    // bottom that must never change (StackPaint in stack.cpp).
    movw $StackBottom, %di
    movw %sp, %cx
    subw %di, %cx
    shrw $1, %cx
    movw $0xA55A, %ax
    rep stosw
    movw $BssStart, %di
    movw $BssEnd, %cx
    subw %di, %cx
    xorb %al, %al
    rep stosb
    // The Ctrl-Break vector as the program found it, where it stays
    // readable whatever happens to the data segment.
    pushw %es
    movw $0x351B, %ax
    int $0x21
    movw %bx, %cs:EntryBreakVector
    movw %es, %cs:EntryBreakVector + 2
    popw %es
    movw %cs:PrefixSegment, %bx
    movzwl %bx, %ebx
    pushl %ebx
    calll StartProgram
    addl $4, %esp
    movw $InitArrayStart, %si
1:  cmpw $InitArrayEnd, %si
    jae 2f
    calll *(%si)
    addw $4, %si
    jmp 1b
2:  calll main
    movb $0x4C, %ah
    int $0x21

// The data segment, where interrupt handlers find it: they run with
// whatever DS the interrupted code had.
ProgramDataSegment:
    .word 0
PrefixSegment:
    .word 0
EntryBreakVector:
    .word 0, 0

// Puts the Ctrl-Break vector back as the program found it, straight into
// the vector table, so that it can be done where DOS may not be called.
.macro restore_break_vector
    pushfw
    pushw %ds
    pushw %ax
    xorw %ax, %ax
    movw %ax, %ds
    cli
    movw %cs:EntryBreakVector, %ax
    movw %ax, 0x1B * 4
    movw %cs:EntryBreakVector + 2, %ax
    movw %ax, 0x1B * 4 + 2
    popw %ax
    popw %ds
    popfw
.endm

// void RestoreEntryBreakVector(): the same for the compiled code, on the
// way out of a run that cannot trust its data any more.
    .globl RestoreEntryBreakVector
RestoreEntryBreakVector:
    restore_break_vector
    retl

// Handlers for the program's routines (dos::RoutineAddress): each loads the
// program's segments and calls its routine on the interrupted stack, with
// the upper half of ESP clear as the compiled code expects, and returns from
// the interrupt with every register as it was.
.macro routine_handler index
    .globl RoutineHandler\index
RoutineHandler\index:
    pushw %ds
    pushw %es
    pushal
    movw %cs:ProgramDataSegment, %ax
    movw %ax, %ds
    movw %ax, %es
    movl %esp, %ebp
    movzwl %sp, %esp
    cld
    calll *InstalledRoutines + 4 * \index
    movl %ebp, %esp
    popal
    popw %es
    popw %ds
    iretw
.endm
    routine_handler 0
    routine_handler 1
    routine_handler 2
    routine_handler 3

// A handler that does nothing, for a routine beyond the handlers above.
    .globl IgnoreInterrupt
IgnoreInterrupt:
    iretw

// INT 23h, DOS's Ctrl-C: the same as Ctrl-Break, so it reaches whatever
// INT 1Bh holds (the program's break routine once the frame is up). The
// return by IRET lets DOS go on with the interrupted call. At DOS's line
// input that would be the line begun again, waiting for Enter: there the
// input is abandoned instead, as DOS allows from this handler, and
// ReadConsoleLine returns at once, on to the program's break path.
    .globl ControlCHandler
ControlCHandler:
    cmpl $0, %cs:LineInputStack
    jne 1f
    int $0x1B
    iretw
1:  movl %cs:LineInputStack, %eax
    movl $0, %cs:LineInputStack
    int $0x1B
    movw %cs:ProgramDataSegment, %bx
    cli
    movw %bx, %ss
    movl %eax, %esp
    sti
    movw %bx, %ds
    movw %bx, %es
    cld
    movl $1, %eax
    jmp LineInputEnd

// INT 1Bh while a child runs: the break is noted and goes on to the handler
// the program found at its start, which lets DOS break the child.
    .globl ChildBreakHandler
ChildBreakHandler:
    movb $1, %cs:ChildBreakSeen
    ljmpw *%cs:EntryBreakVector

ChildBreakSeen:
    .byte 0

// bool ChildBreakNoted(): whether ChildBreakHandler ran since the last call.
    .globl ChildBreakNoted
ChildBreakNoted:
    xorl %eax, %eax
    xchgb %al, %cs:ChildBreakSeen
    retl

// uint16_t ReadConsoleLine(uint8_t* buffer): INT 21h 0Ah into the buffer;
// 1 when a break abandoned it (see ControlCHandler), else 0.
    .globl ReadConsoleLine
ReadConsoleLine:
    pushl %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    movw 20(%esp), %dx
    movl %esp, %cs:LineInputStack
    movb $0x0A, %ah
    int $0x21
    xorl %eax, %eax
LineInputEnd:
    movl $0, %cs:LineInputStack
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    retl

// bool AtConsoleLine(): whether ReadConsoleLine is waiting in DOS.
    .globl AtConsoleLine
AtConsoleLine:
    xorl %eax, %eax
    cmpl $0, %cs:LineInputStack
    setne %al
    retl

// The stack pointer at DOS's line input, while it waits; 0 otherwise.
LineInputStack:
    .long 0

// INT 24h, DOS's critical error: fail the call where DOS allows it (AH bit
// 3), so that a drive that is not ready comes back as an error code instead
// of a prompt. Where it does not (a DOS before 3.1, some calls), the answer
// is abort: DOS then ends the program itself, without its exit path, and
// frees its memory, so the Ctrl-Break vector must leave it first. DOS puts
// back the Ctrl-C and critical error vectors from the prefix on its own.
    .globl CriticalErrorHandler
CriticalErrorHandler:
    testb $0x08, %ah
    jz 1f
    movb $3, %al
    iretw
1:  restore_break_vector
    movb $2, %al
    iretw

// uint16_t ExecuteProgram(const char* path, void* parameters): INT 21h 4Bh 00h.
// Early DOS versions return from it with every register but CS:IP changed,
// so the stack is kept in the code segment and every segment is restored.
// Returns 0 or the DOS error code.
    .globl ExecuteProgram
ExecuteProgram:
    pushl %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    pushw %ds
    pushw %es
    pushw %fs
    pushw %gs
    movw 28(%esp), %dx
    movw 32(%esp), %bx
    movw %ss, %cs:SavedStackSegment
    movl %esp, %cs:SavedStackPointer
    movw $0x4B00, %ax
    int $0x21
    cli
    movw %cs:SavedStackSegment, %ss
    movl %cs:SavedStackPointer, %esp
    sti
    cld
    jc 3f
    xorw %ax, %ax
3:  movzwl %ax, %eax
    popw %gs
    popw %fs
    popw %es
    popw %ds
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    retl
SavedStackSegment:
    .word 0
SavedStackPointer:
    .long 0

    .section .rodata
ProcessorMessage:
    .ascii "This program requires an 80386 or later.\r\n"
ProcessorMessageEnd:

    .section .note.GNU-stack, "", @progbits
