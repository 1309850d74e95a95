// DOS backend: hardware I/O ports. Only the port calls may live here.
#include "pc/ports.h"

uint8_t ports::In(uint16_t port) {
    uint8_t value;
    asm volatile("inb %w1, %0" : "=a"(value) : "Nd"(port));
    return value;
}

void ports::Out(uint16_t port, uint8_t value) { asm volatile("outb %0, %w1" : : "a"(value), "Nd"(port)); }
