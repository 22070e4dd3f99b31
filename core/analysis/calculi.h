// calculi.h: formula attributes generated along the flows of a diagram for an aspect, the
// passes that let the user fill in values, the rows of the result, and what the calculation
// runs make of them: the end points, the traced route, the start commands of the report and
// the merged rows of the profit calculus.
#pragma once
#include <cstddef>
#include <cstdint>

#include "list/list.h"
#include "q9types.h"

struct Env;
struct Q9Obj;
struct strlist;

enum CalcKind { CALC_MINMAX = 1, CALC_SUM = 2, CALC_PROFIT = 4 };
enum CalcChoice { CALC_MIN = 1, CALC_MAX = 2, CALC_COST = 3, CALC_PROFIT_CHOICE = 4, CALC_REVENUE = 5 };
enum {
    CALC_ASPECT_MAX = 259,   // characters of an aspect read from the dialog
    CALC_NAME_SIZE = 128,    // a generated attribute name stays below this
    CALC_FORMULA_MAX = 1023, // a generated formula
    CALC_TABLE_SIZE = 256,   // visited and marked objects
};

// What the calculi need of the windows. The front end installs its entries; the defaults say
// loudly that there is none (a panic), except the draw.
struct CalcHooks {
    // 1 while the program's main window exists.
    int (*mainWindowAlive)();
    // The keyboard focus to the diagram window.
    void (*focusDiagram)(Q9Window diagram);
    // "text" at the top of the toolbar's article list and selected; with trace also the
    // article trace switched on and the trace button set.
    void (*showArticleText)(const char *text, int trace);
    // A draw from 0 to n - 1 (n > 0) for -simulation.
    int (*randomBelow)(int n);
};
const CalcHooks &calcHooks();
CalcHooks defaultCalcHooks();
// Entries left NULL keep their defaults. Returns the previous table.
CalcHooks setCalcHooks(const CalcHooks &table);

// ---- the aspect -----------------------------------------------------------------------------
// 1 when the aspect is acceptable, else 0 after its box (owned by owner).
int checkAspectName(const char *text, Q9Window owner);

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
// The box of a run whose diagram has closed: "Q9 - Internt fel", start the calculus again.
void calcDiagramGoneBox();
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

// ---- the runs of the dialog's OK ------------------------------------------------------------
// Each shows its result (report or search window) and returns when that has closed.
void calculationsNow(Env *env, int choice, const char *aspect, const char *op);
void sumNow(Env *env, const char *aspect, const char *op);
// The radio button's id: 30002 cost, 30003 revenue, 30004 profit.
void erpNow(Env *env, int radioId);
// The calculation window's aspect field and radio buttons.
enum { CALC_ASPECT_EDIT = 30001, CALC_RADIO_COST = 30002, CALC_RADIO_REVENUE = 30003, CALC_RADIO_PROFIT = 30004 };
