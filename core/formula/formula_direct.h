// formula_direct.h: the direct road: the operator form or "#sum" of numbers and of attributes
// that hold their values, worked out straight from the formula's text.
#pragma once
#include <cstddef>
#include <cstdint>

#include "formula/formula.h"

namespace formula_detail {

// The attribute's formula worked out in the operator form or as "#sum" and stored as calculateAttribute
// stores it (a number needs no comment); false with nothing done.
bool calculateDirectly(attribute *a, Q9Obj *object, char *result, std::size_t size, bool following = false);

// Starts a stretch of formulas worked out straight from their texts, one after the other: the
// name tables checked in it are not checked again in it. Returns its number.
uint64_t newDirectStretch();
// The object kept from formula to formula is fetched afresh (the name tables come and go with a
// FormulaLookupScope).
void forgetDirectObject();

} // namespace formula_detail

// 1 when the attribute's formula is the operator form or "#sum" of numbers and of attributes that
// already hold their values, worked out into result and stored as calculateAttribute does: no
// box can come of such a formula, so it needs no run. 0 with nothing done otherwise. following:
// 1 when nothing but this function has run since its last call, so no attribute list can have
// changed and what it found of the lists then still holds.
int calculateFormulaDirectly(Q9Obj *object, attribute *attr, char *result, std::size_t size, int following = 0);
