// formula_messages.h: the boxes of a run: too deep a recursion, a malformed operator form, a
// reference that cannot be resolved, an unknown function, the chain of references and a division
// by zero. Each looks up the run's window after it.
#pragma once
#include <cstddef>
#include <cstdint>

#include "formula/formula.h"
#include "formula/formula_inline.h"

namespace formula_detail {

// Too deep a recursion, or a cycle: the reference of the step and the formula it started from.
Q9_NOINLINE void showDepthBox(const Q9Obj *object, const refTraceStep *step);
// The operator form did not split into three pieces.
Q9_NOINLINE void showMalformedFormula(const char *formula, Q9Obj *object, const char *attributeName,
                                      const refTraceStep *step);
// The reference found no object, several, or not the key: Ja shows the chain, Nej goes on,
// Avbryt abandons the run with the object list still registered for the recovery point. Kept
// out of evaluatenA so that the recursion's frames stay small.
Q9_NOINLINE void reportUnresolved(Q9List *found, int foundId, const char *reference, Q9Obj *object, Q9Obj *firstObject,
                                  const refTraceStep *step);
Q9_NOINLINE void showUnknownFunction(const char *name);
// The chain box and the division box, as showRefTrace and showDivisionByZero show them within a
// run.
Q9_NOINLINE void showRefTraceIn(const char *title, const char *text, const refTraceStep *step);
Q9_NOINLINE void showDivisionByZeroIn(const Q9Obj *object, const attribute *attr);

} // namespace formula_detail

// Writes one step's block at position, never more than room - 1 characters and always
// terminated; returns the position after what it wrote.
char *formatRefTrace(char *position, std::size_t room, const refTraceStep *step);
