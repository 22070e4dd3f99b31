// formula.cpp: the formula engine's entries as formula.h and formula_entries.h declare them: each holds an Evaluation
// around the stage that does the work, so that the outermost one ends an abandoned run.
//
// Formula texts come from diagram files: every copy is bounded, arithmetic wraps in 32 bits
// without overflow, and the recursion keeps its frames small (working buffers live outside
// them), so the deepest accepted -calcdepth fits on the stack. A run ends in time proportional
// to its formulas: the depth box ends it wherever the depth runs out, and a referenced
// attribute is worked out once in it.
#include "formula/formula.h"

#include "formula/formula_entries.h"
#include "formula/formula_eval.h"
#include "formula/formula_functions.h"
#include "formula/formula_messages.h"
#include "formula/formula_run.h"

using namespace formula_detail;

namespace {
// An evaluator as called from outside the engine.
template <class... Arguments> char *outermost(char *(*evaluator)(Arguments...), Arguments... arguments) {
    Evaluation e;
    return e.end(evaluator(arguments...));
}
} // namespace

char *calculateAttribute(const refTraceStep *first, char *result, std::size_t size, Q9Obj *object) {
    return outermost(calculateAttributeIn, first, result, size, object);
}

char *calculateAttributeGeneral(const refTraceStep *first, char *result, std::size_t size, Q9Obj *object) {
    return outermost(calculateAttributeGeneralIn, first, result, size, object);
}

char *evaluateAttribute(char *result, std::size_t size, int depth, Q9Obj *object, const char *attributeName,
                        Q9Obj *firstObject, const refTraceStep *step, attribute *attr) {
    return outermost(evaluateAttributeIn, result, size, depth, object, attributeName, firstObject, step, attr);
}

char *evaluatenA(char *result, const char *reference, std::size_t size, int depth, Q9Obj *object,
                 const char *attributeName, Q9Obj *firstObject, const refTraceStep *step) {
    return outermost(evaluatenAIn, result, reference, size, depth, object, attributeName, firstObject, step);
}

char *calculatenA(char *result, const char *formula, std::size_t size, int depth, Q9Obj *object,
                  const char *attributeName, Q9Obj *firstObject, const refTraceStep *step) {
    return outermost(calculatenAIn, result, formula, size, depth, object, attributeName, firstObject, step);
}

char *evaluateHashFunction(char *result, const char *formula, std::size_t size, int depth, Q9Obj *object,
                           const char *attributeName, Q9Obj *firstObject, const refTraceStep *step) {
    return outermost(evaluateHashFunctionIn, result, formula, size, depth, object, attributeName, firstObject, step);
}

char *evaluateAtFunction(char *result, const char *formula, std::size_t size, int depth, Q9Obj *object,
                         const char *attributeName, Q9Obj *firstObject, const refTraceStep *step) {
    return outermost(evaluateAtFunctionIn, result, formula, size, depth, object, attributeName, firstObject, step);
}

void showRefTrace(const char *title, const char *text, const refTraceStep *step) {
    Evaluation e;
    showRefTraceIn(title, text, step);
    e.end(0);
}

void showDivisionByZero(const Q9Obj *object, const attribute *attr) {
    Evaluation e;
    showDivisionByZeroIn(object, attr);
    e.end(0);
}

const char *unknownFunction(const Q9List *arguments) {
    const char *name = arguments && arguments->count && arguments->elements[0]
                           ? static_cast<const char *>(arguments->elements[0])
                           : "";
    Evaluation e;
    showUnknownFunction(name);
    return e.end("");
}
