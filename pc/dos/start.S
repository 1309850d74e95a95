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
    movw %ds, %bx
    movw %ss, %ax
    movw %ax, %ds
    movw %ax, %es
    movw %ax, %cs:ProgramDataSegment
    movzwl %sp, %esp
    xorl %ebp, %ebp
    cld
    movw $BssStart, %di
    movw $BssEnd, %cx
    subw %di, %cx
    xorb %al, %al
    rep stosb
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
// return by IRET lets DOS go on with the interrupted call.
    .globl ControlCHandler
ControlCHandler:
    int $0x1B
    iretw

// INT 24h, DOS's critical error: fail the call, so that a drive that is not
// ready comes back as an error code instead of a prompt.
    .globl CriticalErrorHandler
CriticalErrorHandler:
    movb $3, %al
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

    .section .note.GNU-stack, "", @progbits
