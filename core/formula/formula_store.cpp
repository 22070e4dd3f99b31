// formula_store.cpp: a calculation's number stored in its attribute, and the check of the record
// under -debug.
#include "formula/formula_store.h"

#include "frame/utility.h"
#include "formula/formula_numbers.h"

namespace formula_detail {

bool recordSound(const attribute *a) {
    uint32_t f = a->flags;
    if (f & ~(uint32_t)(ATTR_PRESENT | ATTR_DEVIATION)) return false; // no other bit is a row's
    if (a->row <= 0) return false;
    return (a->formula && !(f & ATTR_PRESENT)) || a->value;
}

void storeNumber(attribute *a, int32_t value, char *result, std::size_t size) {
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
