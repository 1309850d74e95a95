// PAGES key [most]: stays resident over the keyboard BIOS (INT 16h) and,
// whenever a program has looked for a key four times in a row and found
// none (functions 01h and 11h), appends the text screen as it stands to
// C:\PAGES.TXT - a row a line of as many characters as the screen has
// columns, and a line of a form feed after the screen - and types the key
// (four hexadecimal digits: scan code and character, 3920 for Space), at
// most `most` times (decimal, 40 when not given). So a test sees what a
// program showed each time it waited, and the program goes on. Reads the
// page on show in colour memory, with the sizes of the BIOS data area (the
// rows where an EGA or VGA BIOS keeps them, else 25). Exit code 1 for a key
// that is not four hexadecimal digits.
#include "pc/dos.h"
#include "pc/psp.h"

#include "keycode.h"

// The handler and its state, in the code segment that stays resident;
// written as plain 16-bit code, after which the compiler's own mode goes on.
asm(R"(
    .pushsection .text
    .code16
PagesHandler:
    cmpb $0x11, %ah
    je 1f
    cmpb $0x01, %ah
    je 1f
    ljmpw *%cs:SystemKeyboard
1:  pushw %ax
    pushfw
    lcallw *%cs:SystemKeyboard
    jnz Answer
    incw %cs:EmptyPolls
    cmpw $4, %cs:EmptyPolls
    jb NoKey
    movw $0, %cs:EmptyPolls
    movw %cs:KeysTyped, %ax
    cmpw %cs:MostKeys, %ax
    jae NoKey
    incw %cs:KeysTyped
    callw DumpScreen
    pushw %cx
    movw %cs:TypedKey, %cx
    movb $0x05, %ah
    pushfw
    lcallw *%cs:SystemKeyboard
    popw %cx
    popw %ax
    pushw %ax
    pushfw
    lcallw *%cs:SystemKeyboard
Answer:
    popw %cs:KeptFunction
    lretw $2
NoKey:
    popw %ax
    cmpw %ax, %ax
    lretw $2

DumpScreen:
    pushw %ds
    pushw %es
    pushal
    movw %cs, %ax
    movw %ax, %ds
    movw $PagesFile, %dx
    cmpb $0, FileMade
    jne 2f
    movb $1, FileMade
    movw $0x3C00, %ax
    xorw %cx, %cx
    int $0x21
    jc 9f
    jmp 3f
2:  movw $0x3D01, %ax
    int $0x21
    jc 9f
    movw %ax, %bx
    movw $0x4202, %ax
    xorw %cx, %cx
    xorw %dx, %dx
    int $0x21
    movw %bx, %ax
3:  movw %ax, FileHandle
    movw $0x40, %ax
    movw %ax, %es
    movzbw %es:0x4A, %bp            /* columns */
    movb %es:0x84, %al
    movb $25, %dl
    testb %al, %al
    jz 4f
    movb %al, %dl
    incb %dl
4:  movzbw %dl, %dx
    movw %dx, Rows
    movw %es:0x4E, %ax
    shrw $4, %ax
    addw $0xB800, %ax
    movw %ax, %es
    xorw %si, %si                   /* cell offset in video memory */
5:  movw $Line, %di
    movw %bp, %cx
6:  movb %es:(%si), %al
    movb %al, (%di)
    addw $2, %si
    incw %di
    loop 6b
    movw $0x0A0D, (%di)
    movw %bp, %cx
    addw $2, %cx
    movw FileHandle, %bx
    movw $Line, %dx
    movb $0x40, %ah
    int $0x21
    decw Rows
    jnz 5b
    movw FileHandle, %bx
    movw $FormFeed, %dx
    movw $3, %cx
    movb $0x40, %ah
    int $0x21
    movb $0x3E, %ah
    int $0x21
9:  popal
    popw %es
    popw %ds
    retw

    .globl SystemKeyboard, TypedKey, MostKeys, PagesHandler
SystemKeyboard: .word 0, 0
TypedKey: .word 0x3920
MostKeys: .word 40
KeysTyped: .word 0
EmptyPolls: .word 0
KeptFunction: .word 0
FileMade: .byte 0
FileHandle: .word 0
Rows: .word 0
PagesFile: .asciz "C:\\PAGES.TXT"
FormFeed: .byte 0x0C, 0x0D, 0x0A
Line: .fill 260, 1, 0
    .code16gcc
    .popsection
)");

extern "C" {
extern uint16_t SystemKeyboard[2];
extern uint16_t TypedKey, MostKeys;
void PagesHandler();
extern uint8_t CodeSize[];
}

namespace {

void SetCodeWord(uint16_t* at, uint16_t value) {
    asm volatile("movw %w1, %%cs:(%0)" : : "b"(at), "r"(value) : "memory");
}

}  // namespace

int main() {
    const uint8_t* tail = psp::CommandTail();
    uint16_t at = 1;
    while (at <= tail[0] && tail[at] == ' ') ++at;
    uint16_t key;
    if (!ReadKeyCode(tail, at, static_cast<uint16_t>(tail[0] + 1), key)) return 1;
    uint16_t most = 0;
    bool given = false;
    for (; at <= tail[0]; ++at)
        if (tail[at] >= '0' && tail[at] <= '9') {
            most = static_cast<uint16_t>(most * 10 + (tail[at] - '0'));
            given = true;
        }
    SetCodeWord(&TypedKey, key);
    if (given) SetCodeWord(&MostKeys, most);
    dos::FarPointer system = dos::GetInterruptVector(0x16);
    SetCodeWord(&SystemKeyboard[0], system.Offset);
    SetCodeWord(&SystemKeyboard[1], system.Segment);
    dos::FarPointer handler = {static_cast<uint16_t>(reinterpret_cast<uintptr_t>(&PagesHandler)), 0};
    asm("movw %%cs, %0" : "=r"(handler.Segment));
    dos::SetInterruptVector(0x16, handler);
    // The prefix and the code segment stay; the data segment is not needed.
    uint16_t paragraphs = static_cast<uint16_t>((reinterpret_cast<uintptr_t>(CodeSize) + 15) / 16 + 0x10);
    asm volatile("int $0x21" : : "a"(0x3100), "d"(paragraphs) : "memory");
    return 0;
}
