// DOS backend: the memory routines that the compiler calls for block copies,
// fills and compares. Only those may live here.
#include <stddef.h>
#include <stdint.h>

extern "C" {

void* memcpy(void* to, const void* from, size_t count) {
    void* start = to;
    asm volatile("rep movsb" : "+D"(to), "+S"(from), "+c"(count) : : "memory");
    return start;
}

void* memmove(void* to, const void* from, size_t count) {
    uint8_t* d = static_cast<uint8_t*>(to);
    const uint8_t* s = static_cast<const uint8_t*>(from);
    if (d <= s || d >= s + count) return memcpy(to, from, count);
    while (count--) d[count] = s[count];
    return to;
}

void* memset(void* to, int value, size_t count) {
    void* start = to;
    asm volatile("rep stosb" : "+D"(to), "+c"(count) : "a"(value) : "memory");
    return start;
}

int memcmp(const void* a, const void* b, size_t count) {
    const uint8_t* x = static_cast<const uint8_t*>(a);
    const uint8_t* y = static_cast<const uint8_t*>(b);
    for (; count; --count, ++x, ++y)
        if (*x != *y) return *x - *y;
    return 0;
}
}
