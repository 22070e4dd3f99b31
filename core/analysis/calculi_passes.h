// calculi_passes.h: the calculi's passes, rows and hooks as the calculation words
// (calcruns.cpp) and the calculi's tests reach them; calculi.h is what the front end calls.
#pragma once
#include "analysis/calculi.h"

// ---- the calculi ----------------------------------------------------------------------------
// 0 when it ran to its end (also when it only showed a message), 1 when it was abandoned
// (a cancelled evaluation, a window closed during the run, memory refused). Rows are
// appended to the set.
int minmaxCalculus(Env *env, int kind, const char *aspect, const char *op, Q9List *rows);

// The same for the diagram the run is for (the calculation window's, never the current one),
// which must be open now; without a record a panic and 0.
int anyCalculus(Env *env, Q9List *rows, int kind, const char *aspect, const char *op);
int minmaxCalculusCmd(Env *env, Q9List *rows, int choice, const char *aspect, const char *op);
int sumCalculusCmd(Env *env, Q9List *rows, const char *aspect, const char *op);

// Choice 3 cost, 5 revenue, 4 profit (both, then the profit rows, merged). Each part shows
// lists; when the diagram has closed before the next part, that part is refused with the box
// of calcDiagramGoneBox and the run is abandoned (1).
int erpCalculus(Env *env, Q9List *rows, int choice);

// The rows of `from` merged into `into`: a row whose NAMN no row of `into` has is appended as a
// copy, else that row receives each element whose name it does not have yet.
void mergeProfitRows(Q9List *into, const Q9List *from);

// ---- what the max and min runs make of the rows ---------------------------------------------
// The end points: objects of the rows with TERMINATOR and ACC_<n> whose value is the smallest
// (choice 1) or largest (2), equal ones all kept in row order, then those with an out-flow
// into another of them left out. Returns how many were stored (at most max).
int calcEndPoints(Env *env, const Q9List *rows, int choice, const char *n, Q9Obj **out, int max);

// Traces the flows whose condition attribute n holds towards the end points: marks, SPÅRAD on
// the objects and the rows, the diagram redrawn. 1 done, 0 when an evaluation was cancelled.
int traceAllFlows(Env *env, Q9List *rows, const char *n, Q9Obj *const *ends, int endCount);

// The box of a run that memory refused, owned by owner.
void calcNoMemoryBox(Q9Window owner);

// 1 when some row's TYP is the kind noun ("process", "lager", "flöde"), both translated.
int calcRowsOfType(const Q9List *rows, const char *noun);

// The word appended to a column line after a blank; a word that would not fit is left out.
void appendCalcWord(char *line, std::size_t size, const char *word);

// The report's start commands for the rows of aspect and n.
void calcStartCommands(const Q9List *rows, const char *aspect, const char *n, strlist *commands);
