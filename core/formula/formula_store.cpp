// formula_store.cpp: the check of a calculated attribute's record under -debug.
#include "formula/formula_store.h"

namespace formula_detail {

bool recordSound(const attribute *a) {
    uint32_t f = a->flags;
    if (f != 0 && f != 1 && f != 128 && f != 129) return false;
    if (a->row <= 0) return false;
    return (a->formula && !(f & ATTR_PRESENT)) || a->value;
}

} // namespace formula_detail
