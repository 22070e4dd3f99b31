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

// The box of a run whose diagram has closed: "Q9 - Internt fel", start the calculus again.
void calcDiagramGoneBox();

// ---- the runs of the dialog's OK ------------------------------------------------------------
// Each shows its result (report or search window) and returns when that has closed.
void calculationsNow(Env *env, int choice, const char *aspect, const char *op);
void sumNow(Env *env, const char *aspect, const char *op);
// The radio button's id: 30002 cost, 30003 revenue, 30004 profit.
void erpNow(Env *env, int radioId);
// The calculation window's aspect field and radio buttons.
enum { CALC_ASPECT_EDIT = 30001, CALC_RADIO_COST = 30002, CALC_RADIO_REVENUE = 30003, CALC_RADIO_PROFIT = 30004 };
