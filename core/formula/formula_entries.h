// formula_entries.h: the evaluators and boxes of the engine entered as from outside a run's
// levels: each ends an abandoned run as calculateAttribute does. Only the engine calls them.
#pragma once
#include <cstddef>

#include "formula/formula.h"

// The same as calculateAttribute without the attempt straight from the text, for a caller that
// has just made it.
char *calculateAttributeGeneral(const refTraceStep *first, char *result, std::size_t size, Q9Obj *object);

// The evaluators of a formula text (a reference or a formula), the stages' own within a run too.
typedef char *FormulaEvaluator(char *result, const char *text, std::size_t size, int depth, Q9Obj *object,
                               const char *attributeName, Q9Obj *firstObject, const refTraceStep *step);
// A "$" reference: an own attribute, else $OBJ.KEY in the current object's diagram.
FormulaEvaluator evaluatenA;
// operand operator operand, separated by blanks.
FormulaEvaluator calculatenA;
// #max, #min, #sum, #cnt.
FormulaEvaluator evaluateHashFunction;
// @max, @min: the object part of the chosen $OBJ.KEY argument.
FormulaEvaluator evaluateAtFunction;

// The chain box: one block per step from the innermost outwards.
void showRefTrace(const char *title, const char *text, const refTraceStep *step);
void showDivisionByZero(const Q9Obj *object, const attribute *attr);
// The "Okänd funktion" box for the name in argument 0; returns "".
const char *unknownFunction(const Q9List *arguments);
