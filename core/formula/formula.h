// formula.h: the formula engine. An attribute row holds a value or a formula; a formula is an
// operator form "ref op ref", a reference $KEY or $OBJ.KEY (OBJ being another object's "ID"),
// a "#" function or an "@" function, or plain text. References resolve recursively down to a
// depth limit. Errors are asked about in Ja/Nej/Avbryt boxes; Avbryt abandons the whole run.
//
// A run is abandoned by throwing FormulaAbandoned from the outermost evaluator (the levels
// within return at once); the routine that started the run catches it (runFormula does both the
// catching and the cleanup stack). Every evaluator writes its result buffer on every path and
// returns it.
//
// The engine's stages, a file each, are listed in formula.cpp; their headers (formula_*.h) are
// for the stages alone, callers include this one.
#pragma once
#include <cstddef>
#include <cstdint>

#include "model/attribute.h"
#include "frame/calcdepth.h"
#include "model/q9obj.h"

struct Env;

enum {
    FORMULA_TEXT_SIZE = 1024,   // working copies of a formula hold 1,023 characters
    FORMULA_OPERAND_SIZE = 260, // an operand of the operator form
    FORMULA_PART_SIZE = 128,    // the object and key parts of $OBJ.KEY
    FORMULA_HASH_ARGUMENTS = 32,
    FORMULA_SUM_SIZE = 128,
    CLEANUP_INITIAL_ROOM = 50,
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

// Thrown to abandon a run (Avbryt in a formula box, or too deep a recursion).
struct FormulaAbandoned {
    int value; // non-zero
};

// ---- evaluation -------------------------------------------------------------------------------
// Evaluates the first step's attribute at depth 256, ignoring its value flag, and stores the
// result as its value (flag bit 0 set); a non-numeric result sets the comment. Needs a run:
// see runFormula.
char *calculateAttribute(const refTraceStep *first, char *result, std::size_t size, Q9Obj *object);
// The same without the attempt straight from the text, for a caller that has just made it.
char *calculateAttributeGeneral(const refTraceStep *first, char *result, std::size_t size, Q9Obj *object);
// 1 when the attribute's formula is the operator form or "#sum" of numbers and of attributes that
// already hold their values, worked out into result and stored as calculateAttribute does: no
// box can come of such a formula, so it needs no run. 0 with nothing done otherwise. following:
// 1 when nothing but this function has run since its last call, so no attribute list can have
// changed and what it found of the lists then still holds.
int calculateFormulaDirectly(Q9Obj *object, attribute *attr, char *result, std::size_t size, int following = 0);
// The value text of an attribute without storing anything (referenced attributes, the
// calculation tool with getCalcDepth()).
char *evaluateAttribute(char *result, std::size_t size, int depth, Q9Obj *object, const char *attributeName,
                        Q9Obj *firstObject, const refTraceStep *step, attribute *attr);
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

// 1 when the first of "+-*/%=" in the text is not its first character and stands between
// blanks.
int isBinaryFormula(const char *formula);
// 1 for 0, -0, +000, + and the like, white space around allowed.
int isSignedZeroNumber(const char *text);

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
// The named string of one attribute's column and value, computed when it has no value.
char *attribute_to_named_value(char *buffer, std::size_t size, attribute *record, int index, Q9Obj *object);
// Computes the object's formula attributes that have no value yet, as recalc_all_attributes
// does for each object (an abandoned one gets "***"); the number computed.
int recalc_object_attributes(Q9Obj *object);
// Every formula attribute of the diagram computed anew; one that cannot be computed becomes
// "***" with the comment "Ej beräkningsbar formel".
void recalc_all_attributes(Env *env);

// ---- runs and the cleanup stack ---------------------------------------------------------------
typedef void (*CleanupFree)(void *pointer);
struct cleanupEntry {
    void *pointer;
    CleanupFree free;
    int id;
};

// A second stack while one exists is a panic; the existing one stays.
void initCleanupStack();
// Frees every remaining entry, oldest first, then the stack. Nothing without a stack.
void freeCleanupStack();
// Registers a pointer with its free function; the id rises by one with every push, process-wide.
// Without a stack (an evaluator called outside a run) one is made.
int pushCleanup(void *pointer, CleanupFree free);
// Frees and removes the entry of that id: 1, or 0 when there is none.
int popCleanup(int id);
// Entries now registered; -1 while there is no stack.
int cleanupCount();

// The recovery point of a run: creates the cleanup stack, calls evaluation(), and frees the
// stack both when it returns and when the run is abandoned. 0 when the evaluation returned,
// else the value it was abandoned with. Other exceptions pass on, the stack freed. A run
// started inside another (a box of the outer run lets the window paint) uses the outer stack
// and leaves it to the outer run, whose registered lists are still in use. A row's evaluation:
//     refTraceStep first{nullptr, object, index, attr, nullptr};
//     char value[FORMULA_TEXT_SIZE];
//     if (runFormula([&] { calculateAttribute(&first, value, sizeof value, object); })) ... abandoned
// What a run inside another sets aside of the outer run's state of evaluation.
struct FormulaRunState {
    int evaluations;
    bool abandoned;
};
FormulaRunState beginFormulaRun();
void endFormulaRun(const FormulaRunState &outer);

template <class Evaluation> int runFormula(Evaluation &&evaluation) {
    struct StackGuard {
        bool own;
        FormulaRunState outer;
        ~StackGuard() {
            endFormulaRun(outer);
            if (own) freeCleanupStack();
        }
    };
    StackGuard guard{cleanupCount() < 0, beginFormulaRun()};
    if (guard.own) initCleanupStack();
    try {
        evaluation();
    } catch (const FormulaAbandoned &abandoned) {
        return abandoned.value ? abandoned.value : 1;
    }
    return 0;
}

// ---- messages ---------------------------------------------------------------------------------
// The chain box: one block per step from the innermost outwards.
void showRefTrace(const char *title, const char *text, const refTraceStep *step);
// Writes one step's block at position, never more than room - 1 characters and always
// terminated; returns the position after what it wrote.
char *formatRefTrace(char *position, std::size_t room, const refTraceStep *step);
void showDivisionByZero(const Q9Obj *object, const attribute *attr);
// The "Okänd funktion" box for the name in argument 0; returns "".
const char *unknownFunction(const Q9List *arguments);
