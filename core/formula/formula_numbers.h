// formula_numbers.h: numbers as the formula engine writes and reads them: decimal texts cut to
// their buffer, arithmetic wrapped in 32 bits, and a number's common case read in place.
#pragma once
#include <cstddef>
#include <cstdint>

#include "frame/utility.h"
#include "formula/formula_inline.h"

namespace formula_detail {

// The digits of a number (after a '-' when negative) written backwards so that they end at end;
// returns where they start.
inline char *writeDigitsBefore(char *end, int32_t value) {
    static const char pairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                                "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                                "8081828384858687888990919293949596979899";
    char *start = end;
    uint32_t magnitude = value < 0 ? 0u - (uint32_t)value : (uint32_t)value;
    while (magnitude >= 100) { // two digits a step
        const uint32_t pair = magnitude % 100;
        magnitude /= 100;
        *--start = pairs[2 * pair + 1];
        *--start = pairs[2 * pair];
    }
    if (magnitude >= 10) {
        *--start = pairs[2 * magnitude + 1];
        *--start = pairs[2 * magnitude];
    } else {
        *--start = (char)('0' + magnitude);
    }
    if (value < 0) *--start = '-';
    return start;
}

// How many characters the decimal text of a number takes.
inline std::size_t numberLength(int32_t value) {
    const uint32_t m = value < 0 ? 0u - (uint32_t)value : (uint32_t)value;
    const std::size_t sign = value < 0;
    if (m < 10) return sign + 1;
    if (m < 100) return sign + 2;
    if (m < 1000) return sign + 3;
    if (m < 10000) return sign + 4;
    std::size_t n = sign + 5;
    for (uint32_t rest = m / 100000; rest; rest /= 10) ++n;
    return n;
}

// The decimal text of a number, cut to size - 1 characters as a formatted one would be.
void writeNumber(char *buffer, std::size_t size, int32_t value);

// The decimal conversion held to 32 bits, as the platform's 32-bit long conversion reads it.
inline int32_t textNumber(const char *text) {
    int32_t value = 0;
    scanInt32(text, &value);
    return value;
}

inline int32_t wrapped(uint32_t value) { return (int32_t)value; }

// scanInt32's answer, its common case (a sign at most, then up to nine digits) read without the
// clamp; anything else is left to it.
Q9_INLINE const char *scanNumber(const char *text, int32_t *value) {
    const char *p = text;
    uint32_t digit = (uint32_t)(unsigned char)*p - '0';
    bool negative = false;
    if (digit > 9) {
        if (*p != '-' && *p != '+') return scanInt32(text, value);
        negative = *p++ == '-';
        digit = (uint32_t)(unsigned char)*p - '0';
        if (digit > 9) return scanInt32(text, value);
    }
    uint32_t v = digit;
    int digits = 1; // counted, not bounded by a pointer that may reach past a short text
    while ((digit = (uint32_t)(unsigned char)*++p - '0') <= 9) {
        if (++digits > 9) return scanInt32(text, value);
        v = v * 10 + digit;
    }
    *value = negative ? (int32_t)(0u - v) : (int32_t)v;
    return p;
}

} // namespace formula_detail

// 1 for 0, -0, +000, + and the like, white space around allowed.
int isSignedZeroNumber(const char *text);
