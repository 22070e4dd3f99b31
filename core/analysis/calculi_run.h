// calculi_run.h: one calculus run's state and the small helpers its stages share (calculi.cpp
// runs the passes and builds the rows, calculi_attributes.cpp ensures the generated attributes).
#pragma once
#include <cstddef>

#include "analysis/calculi.h"
#include "frame/diag.h"
#include "model/objects.h"

namespace calc_detail {

// ---- one run's state ----------------------------------------------------------------------------
enum { FLOWS_MAX = CALC_TABLE_SIZE * Q9_CONN_MAX };

struct Run {
    Env *env;
    Q9Window window;
    Q9Instance instance;
    int kind;
    char aspect[CALC_ASPECT_MAX + 1];
    char op[16];
    char lowOp[16];
    // The generated names, made once for the run: TRANSPORT_{A}, PROCENTANDEL_{A}, ACC_{OP}_{A},
    // B_{OP}_{A}, {OP}_{A}, ID_{OP}_{A}, and {BASE}_{A} of a process and of a store.
    char transportName[CALC_NAME_SIZE + 16], shareName[CALC_NAME_SIZE + 16], accName[CALC_NAME_SIZE + 16],
        bName[CALC_NAME_SIZE + 16], opName[CALC_NAME_SIZE + 16], idName[CALC_NAME_SIZE + 16],
        baseName[2][CALC_NAME_SIZE + 16];
    int simulation;
    // The objects marked before the walk: they are end points by choice.
    Q9Obj *startMarked[CALC_TABLE_SIZE];
    int startMarkedCount;
    Q9Obj *changed[CALC_TABLE_SIZE];
    int changedCount;
    Q9Obj *flows[FLOWS_MAX];
    int flowCount;
};


// ---- small texts and the flows of an object ---------------------------------------------------
// vsnprintf into the buffer, cut to its size.
void cut(char *buffer, std::size_t size, const char *format, ...) Q9_PRINTF(3, 4);
bool isFlowNode(const Q9Obj *o); // a process or a store
// The object's ID attribute; NULL when it has none or an empty one.
const char *idOf(const Q9Obj *o);
// The flows into (or out of) a process or store; none for another object.
Q9Obj **inFlowsOf(Q9Obj *o, int *count);
Q9Obj **outFlowsOf(Q9Obj *o, int *count);
Pipe *asFlow(Q9Obj *o);

// ---- the generated attributes (calculi_attributes.cpp) ----------------------------------------
// The formula of B_{OP}_{A} of a process or store: one argument per in-flow with an ID; ""
// when there is none (the value "0" then).
void expectedBFormula(const Run &r, Q9Obj *o, char *out, std::size_t size);
// Step 1 of a pass: the attributes of every visited object and its in-flows ensured, the
// changed objects and the flows collected in the run. 1 when anything was added or changed.
int enforceAttributes(Run &r);

} // namespace calc_detail
