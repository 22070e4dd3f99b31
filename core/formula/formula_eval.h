// formula_eval.h: the general evaluator: a formula told apart by its form, references resolved
// within the object and across objects by "ID", the operator form worked out on their values.
// These are the evaluators within a run; formula.h declares the ones called from outside it.
#pragma once
#include <cstddef>

#include "formula/formula.h"
#include "formula/formula_entries.h"

namespace formula_detail {

// As the formula's form asks: the operator form, a reference, a "#" or "@" function, or the text.
char *dispatchFormula(char *result, std::size_t size, int depth, Q9Obj *object, const char *attributeName,
                      Q9Obj *firstObject, const refTraceStep *step, const char *formula);
char *calculateAttributeIn(const refTraceStep *first, char *result, std::size_t size, Q9Obj *object);
char *calculateAttributeGeneralIn(const refTraceStep *first, char *result, std::size_t size, Q9Obj *object);
char *evaluateAttributeIn(char *result, std::size_t size, int depth, Q9Obj *object, const char *attributeName,
                          Q9Obj *firstObject, const refTraceStep *step, attribute *attr);
FormulaEvaluator evaluatenAIn, calculatenAIn;

} // namespace formula_detail
