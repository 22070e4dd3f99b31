// formula_store.h: what a calculation leaves in its attribute: the number as its value, and the
// record as the debug check expects it afterwards.
#pragma once
#include <cstddef>
#include <cstdint>

#include "frame/options.h"
#include "frame/utility.h"
#include "model/attribute.h"
#include "formula/formula_inline.h"
#include "formula/formula_numbers.h"

namespace formula_detail {

// The -debug option is on; asked at every formula.
inline bool debugOn() { return gOptions.debug.current != 0; }
// The record's flags, row and texts as a calculated attribute leaves them.
bool recordSound(const attribute *a);
// The number stored as the attribute's value as calculateAttribute stores it, and written to
// result cut to size - 1 characters. Storing the value it holds would copy it onto itself; only an
// "ID" would note a change: the held text is compared while the number is written.
// Inlined: the direct road stores a number at every formula.
Q9_INLINE void storeNumber(attribute *a, int32_t value, char *result, std::size_t size) {
    char digits[12];
    const char *start = writeDigitsBefore(digits + sizeof digits, value);
    const std::size_t n = (std::size_t)(digits + sizeof digits - start);
    const char *held = a->value;
    bool same = held != nullptr;
    if (n <= size - 1) {
        for (std::size_t i = 0; i < n; ++i) {
            result[i] = start[i];
            same = same && held[i] == start[i]; // held is read no further than its end
        }
        result[n] = 0;
        same = same && held[n] == 0;
    } else {
        writeNumber(result, size, value);
        same = same && sameText(held, result);
    }
    if (!same || isIdColumn(a->column)) setAttributeText(a, ATTR_TEXT_VALUE, result);
}

} // namespace formula_detail
