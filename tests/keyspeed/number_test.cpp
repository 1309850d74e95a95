// keyspeed's number conversion: blanks, signs, decimal and '$' hexadecimal
// digits, nothing after them, and the signed 32-bit bounds.
#include <gtest/gtest.h>

#include <string>

#include "keyspeed/number.h"
#include "support/text.h"

using support::T;

namespace {


// One table of texts and expected answers drives the whole test: a single loop passes each row to
// ParseNumber and compares its verdict, then the number it stored if the row expects one.
struct NumberCase {
    const char* text;
    bool number;
    int32_t value;  // when it is one
};

TEST(ParseNumber, Syntax) {
    // Hexadecimal digits give a 32-bit pattern, so $FFFFFFFF is -1; leading zeros don't count, so
    // $000000001 passes but $100000000 is refused. Decimal digits must fit 2147483647 before the
    // sign applies, which refuses -2147483648 although -$80000000 is accepted.
    const NumberCase cases[] = {
        {"0", true, 0},
        {"3", true, 3},
        {"007", true, 7},
        {"+5", true, 5},
        {"-1", true, -1},
        {" 2", true, 2},
        {"   -12", true, -12},
        {"$2", true, 2},
        {"$1f", true, 31},
        {"$Ff", true, 255},
        {"-$10", true, -16},
        {"+$A", true, 10},
        {"2147483647", true, 2147483647},
        {"-2147483647", true, -2147483647},
        {"$7FFFFFFF", true, 2147483647},
        {"$80000000", true, INT32_MIN},
        {"$FFFFFFFF", true, -1},
        {"$000000001", true, 1},
        {"-$80000000", true, INT32_MIN},
        {"00000000002147483647", true, 2147483647},
        // Not numbers.
        {"", false, 0},
        {" ", false, 0},
        {"+", false, 0},
        {"-", false, 0},
        {"$", false, 0},
        {"-$", false, 0},
        {"x", false, 0},
        {"2 ", false, 0},
        {"2x", false, 0},
        {"1.5", false, 0},
        {"$G", false, 0},
        {"1F", false, 0},
        {"$ 1", false, 0},
        {"- 1", false, 0},
        {"+-1", false, 0},
        {"$-1", false, 0},
        {"\t2", false, 0},
        {"2147483648", false, 0},
        {"-2147483648", false, 0},
        {"99999999999", false, 0},
        {"$100000000", false, 0},
        {"$123456789", false, 0},
    };
    for (const NumberCase& c : cases) {
        // No row expects 12345, so accepting a text without storing its number fails.
        int32_t value = 12345;
        // The quotes make blanks visible in a failure message.
        EXPECT_EQ(ParseNumber(T(c.text), value), c.number) << "'" << c.text << "'";
        // After a refusal the value is left unchecked; those rows' 0 is only filler.
        if (c.number) EXPECT_EQ(value, c.value) << "'" << c.text << "'";
    }
}

}  // namespace
