// formula.h: the formula engine. An attribute row holds a value or a formula; a formula is an
// operator form "ref op ref", a reference $KEY or $OBJ.KEY (OBJ being another object's "ID"),
// a "#" function or an "@" function, or plain text. References resolve recursively down to a
// depth limit. Errors are asked about in Ja/Nej/Avbryt boxes; Avbryt abandons the whole run.
//
// A run is abandoned from the outermost evaluator (the levels within return at once); the
// routine that started the run recovers through runFormula, which also frees what the run
// registered. Every evaluator writes its result buffer on every path and returns it.
//
// The other headers of this folder are the engine's own; callers include this one.
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "model/attribute.h"
#include "frame/calcdepth.h"
#include "model/q9obj.h"

struct Env;

enum {
    FORMULA_TEXT_SIZE = 1024, // working copies of a formula hold 1,023 characters
};

// One step of the chain of references that led to an evaluation; lives in the frame of the
// routine that made it.
struct refTraceStep {
    const refTraceStep *previous; // NULL for the first step
    Q9Obj *object;                // whose attribute is evaluated
    int32_t row;                  // index into the object's attribute list, -1 for an expression
    attribute *attr;              // or NULL
    const char *text;             // the reference or expression, or NULL
};

// ---- evaluation -------------------------------------------------------------------------------
// Evaluates the first step's attribute at depth 256, ignoring its value flag, and stores the
// result as its value (flag bit 0 set); a non-numeric result sets the comment. Needs a run:
// see runFormula.
char *calculateAttribute(const refTraceStep *first, char *result, std::size_t size, Q9Obj *object);
// The value text of an attribute without storing anything (referenced attributes, the
// calculation tool with getCalcDepth()).
char *evaluateAttribute(char *result, std::size_t size, int depth, Q9Obj *object, const char *attributeName,
                        Q9Obj *firstObject, const refTraceStep *step, attribute *attr);
// 1 when the first of "+-*/%=" in the text is not its first character and stands between
// blanks.
int isBinaryFormula(const char *formula);

// While one lives (around a batch of runs, such as recalculating a diagram), references find
// other objects by "ID" through a table made once instead of a scan of the object table at
// every reference, with the same answers: the table is made again whenever a column or an "ID"
// value changes, a box has been shown, or the table's objects moved. Scopes nest; the
// outermost one frees the table.
class FormulaLookupScope {
public:
    FormulaLookupScope();
    ~FormulaLookupScope();
    FormulaLookupScope(const FormulaLookupScope &) = delete;
    FormulaLookupScope &operator=(const FormulaLookupScope &) = delete;
};

// 1 when every formula of the diagram is worked out without a box, far within the depth,
// without a cycle and without a text cut on the way, as its texts and the objects' "ID" values
// show without evaluating anything: each formula then gives one value whenever and from
// wherever it is worked out, so a value stored once stands for evaluating it afresh.
int formulasEvaluateAlike(Env *env);

// ---- an object's formula attributes ---------------------------------------------------------
enum {
    ROW_ENTRY_SIZE = 1024,     // the entries of an object's row
    ROW_ATTRIBUTE_SIZE = 2048, // attribute entries
};
// The attributes of the list as column = value entries, formulas computed (and stored). 1, or 0
// when an evaluation was abandoned (the row keeps the entries made so far).
int convertAttributes(Q9List *row, Q9List *attributes, Q9Obj *object);
// The same computing and storing, and the same deviation flags cleared, without the entries.
int evaluateAttributes(Q9List *attributes, Q9Obj *object);
// Computes the object's formula attributes that have no value yet, as recalc_all_attributes
// does for each object (an abandoned one gets "***"); the number computed.
int recalc_object_attributes(Q9Obj *object);
// Every formula attribute of the diagram computed anew; one that cannot be computed becomes
// "***" with the comment "Ej beräkningsbar formel".
void recalc_all_attributes(Env *env);

// ---- runs -------------------------------------------------------------------------------------
// The recovery point of a run: calls evaluation() with a fresh cleanup stack, on which the run
// registers what it must free, and frees the stack both when it returns and when the run is
// abandoned. 0 when the evaluation returned, else the value it was abandoned with. Other
// exceptions pass on, the stack freed. A run started inside another (a box of the outer run lets
// the window paint) uses the outer stack and leaves it to the outer run, whose registered lists
// are still in use. A row's evaluation:
//     refTraceStep first{nullptr, object, index, attr, nullptr};
//     char value[FORMULA_TEXT_SIZE];
//     if (runFormula([&] { calculateAttribute(&first, value, sizeof value, object); })) ... abandoned
// runFormulaCall is its work, the evaluation called through call(evaluation).
int runFormulaCall(void (*call)(void *evaluation), void *evaluation);
template <class Evaluation> int runFormula(Evaluation &&evaluation) {
    using Called = std::remove_reference_t<Evaluation>;
    return runFormulaCall([](void *e) { (*static_cast<Called *>(e))(); },
                          const_cast<void *>(static_cast<const void *>(&evaluation)));
}
