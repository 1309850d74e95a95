// Counted strings: a length byte followed by up to 255 characters of code page
// 437 text, exactly as DOS and the message database lay them out. Positions
// count from 1, so Raw[p] is the character at position p.
//
//   String<N>  owns storage for N characters (a plain record, zero-initialised
//              when global, so it needs no constructor).
//   StringRef  a writable view of any String<N>: routines that work in place
//              take one, whatever the capacity of the caller's string.
//   Text       a read-only view (characters and length), made from a literal,
//              a String<N> or a StringRef.
#pragma once

#include <stddef.h>
#include <stdint.h>

struct Text {
    const char* Chars;
    uint8_t Length;

    constexpr Text() : Chars(""), Length(0) {}
    constexpr Text(const char* chars, uint8_t length) : Chars(chars), Length(length) {}
    template <size_t N>
    constexpr Text(const char (&literal)[N]) : Chars(literal), Length(N - 1) {
        static_assert(N - 1 <= 255, "a counted string holds at most 255 characters");
    }

    // 1-based, as everywhere in the suite.
    constexpr char operator[](unsigned pos) const { return Chars[pos - 1]; }
    constexpr bool Empty() const { return Length == 0; }
};

struct StringRef {
    uint8_t* Raw;
    uint8_t Capacity;

    uint8_t Length() const { return Raw[0]; }
    char* Chars() const { return reinterpret_cast<char*>(Raw + 1); }
    char& operator[](unsigned pos) const { return reinterpret_cast<char&>(Raw[pos]); }
    // Lengths beyond the capacity are cut, as assignment to a smaller string cuts.
    void SetLength(unsigned length) const {
        Raw[0] = static_cast<uint8_t>(length < Capacity ? length : Capacity);
    }
    void Clear() const { Raw[0] = 0; }
    operator Text() const { return Text(Chars(), Raw[0]); }
};

template <unsigned N>
struct String {
    static_assert(N >= 1 && N <= 255, "a counted string holds 1 to 255 characters");
    uint8_t Raw[N + 1];

    static constexpr uint8_t Capacity = N;
    uint8_t Length() const { return Raw[0]; }
    char* Chars() { return reinterpret_cast<char*>(Raw + 1); }
    const char* Chars() const { return reinterpret_cast<const char*>(Raw + 1); }
    char& operator[](unsigned pos) { return reinterpret_cast<char&>(Raw[pos]); }
    char operator[](unsigned pos) const { return static_cast<char>(Raw[pos]); }
    void SetLength(unsigned length) { Raw[0] = static_cast<uint8_t>(length < N ? length : N); }
    void Clear() { Raw[0] = 0; }
    bool Empty() const { return Raw[0] == 0; }

    operator StringRef() { return StringRef{Raw, N}; }
    operator Text() const { return Text(Chars(), Raw[0]); }
    StringRef Ref() { return StringRef{Raw, N}; }
    Text View() const { return Text(Chars(), Raw[0]); }
};

// The largest counted string, used for whole lines and message texts.
typedef String<255> LineString;
