// formula_run_values.h: the values worked out in a run, each referenced attribute's once.
#pragma once
#include <cstddef>

#include "formula/formula.h"

namespace formula_detail {

// An evaluation either ends the run (the depth ran out, or Avbryt) or gives what its formula
// gives at any depth, so a referenced attribute is worked out once in a run and its value taken
// again from here: a formula reached along many paths costs one evaluation, not one per path.
// The table and its texts are two blocks, registered on the run's cleanup stack.

// The value worked out for the attribute of the object in a buffer of that size, or NULL.
const char *runValue(const attribute *a, const Q9Obj *o, std::size_t size);
// Kept for the rest of the run; nothing is kept outside a run.
void rememberRunValue(const attribute *a, const Q9Obj *o, std::size_t size, const char *text);

} // namespace formula_detail
