// formula_ids.h: objects found by "ID" through a table of the objects' "ID" values.
#pragma once
#include <cstdint>

#include "model/env.h"
#include "formula/formula.h"

namespace formula_detail {

// Inside a FormulaLookupScope an object is found by "ID" through a table of the objects' "ID"
// values made once, instead of a scan of the object table at every reference. The table holds
// while no column and no "ID" value changes and no box has run its message loop (anything may
// change there); otherwise it is made again, so it always answers what the scan answers.
struct Lookups;

// The table, dropped when what it was made from may have changed; NULL outside a scope.
Lookups *currentLookups();
// The objects of the table whose "ID" value is the text, as findObjectById finds them: the
// first in table order, and how many there are (counted to 2).
Q9Obj *objectById(Lookups *l, const Env *env, int32_t count, const char *id, int *matches, int32_t *index = nullptr);

// The table of a FormulaLookupScope, made when the outermost scope starts and freed when it ends.
void makeIdTable();
void freeIdTable();

} // namespace formula_detail
