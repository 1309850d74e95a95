/* DOS backend: the layout of a small-model .EXE. Only the layout may live
   here.

   A 32-byte header without relocations, then one code segment (offsets from
   0, at most 64 KB), then the data segment: a null guard, constant and
   initialised data, the uninitialised data, the stack, and the heap up to the
   segment's end. The start-up code takes DS from SS, which the header sets to
   the paragraph after the code, so no segment needs relocating. The heap lies
   above the stack because a child program gets the memory above the heap's
   top. */
OUTPUT_FORMAT(elf32-i386)
ENTRY(_start)

/* The deepest use measured over the end-to-end table is about 4.7 KB
   (prettify); the rest is room for interrupt handlers that run on it. */
StackSize = 8192;

SECTIONS
{
    .header 0 : AT(0)
    {
        SHORT(0x5A4D)
        SHORT(ImageSize % 512)
        SHORT((ImageSize + 511) / 512)
        SHORT(0)                        /* relocations */
        SHORT(2)                        /* header paragraphs */
        SHORT(ExtraParagraphs)          /* least memory beyond the image */
        SHORT(ExtraParagraphs)          /* most: the data segment's end */
        SHORT(CodeSize / 16)            /* SS, relative to the load segment */
        SHORT(StackTop)                 /* SP */
        SHORT(0)                        /* checksum */
        SHORT(_start)                   /* IP */
        SHORT(0)                        /* CS */
        SHORT(0x1C)                     /* relocation table */
        SHORT(0)                        /* overlay */
        LONG(0)
    }

    .text 0 : AT(0x20)
    {
        KEEP(*(.text.entry))
        *(.text .text.*)
        . = ALIGN(16);
    }
    CodeSize = SIZEOF(.text);

    .data 0 : AT(0x20 + SIZEOF(.text))
    {
        /* No object lies at offset 0, so a null pointer points at nothing. */
        LONG(0) LONG(0) LONG(0) LONG(0)
        *(.rodata .rodata.*)
        *(.data.rel.ro .data.rel.ro.*)
        . = ALIGN(4);
        InitArrayStart = .;
        KEEP(*(SORT(.init_array.*)))
        KEEP(*(.init_array))
        InitArrayEnd = .;
        *(.data .data.*)
        . = ALIGN(16);
    }
    ImageSize = 0x20 + SIZEOF(.text) + SIZEOF(.data);

    .bss (NOLOAD) :
    {
        BssStart = .;
        *(.bss .bss.*)
        *(COMMON)
        . = ALIGN(16);
        BssEnd = .;
    }

    .stack (NOLOAD) :
    {
        StackBottom = .;
        . = . + StackSize;
        StackTop = .;
    }

    HeapStart = .;
    DataSize = HeapStart;
    ExtraParagraphs = (0x10000 - SIZEOF(.data)) / 16;

    /DISCARD/ :
    {
        *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr) *(.got .got.plt) *(.rel.*)
    }
}

ASSERT(CodeSize <= 0x10000, "the code passes one 64 KB segment")
ASSERT(HeapStart <= 0xF000, "data, stack and a 4 KB heap pass one 64 KB segment")
