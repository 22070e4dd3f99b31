// formula_numbers.cpp: the decimal text of a number, and the zeros a formula's value may be.
#include "formula/formula_numbers.h"

#include <cstring>

#include "formula/formula.h"

namespace formula_detail {

// The decimal text of a number, cut to size - 1 characters as a formatted one would be.
void writeNumber(char *buffer, std::size_t size, int32_t value) {
    if (!buffer || size == 0) return;
    const std::size_t n = numberLength(value);
    if (n <= size - 1) { // in place, the common case
        buffer[n] = 0;
        writeDigitsBefore(buffer + n, value);
        return;
    }
    char digits[12];
    std::memcpy(buffer, writeDigitsBefore(digits + sizeof digits, value), size - 1);
    buffer[size - 1] = 0;
}

} // namespace formula_detail

int isSignedZeroNumber(const char *text) {
    if (!text) return 0;
    auto white = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; };
    const char *p = text;
    while (white(*p)) ++p;
    if (*p != '+' && *p != '-' && *p != '0') return 0;
    ++p;
    while (*p == '0') ++p;
    while (white(*p)) ++p;
    return *p == 0;
}
