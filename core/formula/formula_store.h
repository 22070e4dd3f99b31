// formula_store.h: what a calculation leaves in its attribute: the number as its value, and the
// record as the debug check expects it afterwards.
#pragma once
#include <cstddef>
#include <cstdint>

#include "model/attribute.h"

namespace formula_detail {

// The record's flags, row and texts as a calculated attribute leaves them.
bool recordSound(const attribute *a);
// The number stored as the attribute's value as calculateAttribute stores it, and written to
// result cut to size - 1 characters. Storing the value it holds would copy it onto itself; only an
// "ID" would note a change: the held text is compared while the number is written.
void storeNumber(attribute *a, int32_t value, char *result, std::size_t size);

} // namespace formula_detail
