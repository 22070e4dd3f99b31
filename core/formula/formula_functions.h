// formula_functions.h: the "#" functions (max, min, sum, cnt) and the "@" functions (max, min).
#pragma once
#include <cstddef>

#include "formula/formula.h"
#include "formula/formula_entries.h"

namespace formula_detail {

enum FunctionKind { FUNCTION_UNKNOWN, FUNCTION_MAX, FUNCTION_MIN, FUNCTION_SUM, FUNCTION_CNT };

FunctionKind functionKind(const char *name, bool hash);

FormulaEvaluator evaluateHashFunctionIn, evaluateAtFunctionIn;

} // namespace formula_detail
