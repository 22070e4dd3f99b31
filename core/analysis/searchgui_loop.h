// searchgui_loop.h: the search window's command loop, run inside the call that opened the
// window, its history hook, and what the window's controls turn into command lines.
#pragma once
#include "analysis/macro.h"
#include "analysis/searchgui.h"

struct strlist;

// ---- the loop -------------------------------------------------------------------------------
// The search table's ids, which the job list's and sum window's shared tables use too. "stopp"
// runs without a diagram; "framhäv" keeps the row's emphasis.
enum SearchWordId {
    SEARCH_WORD_HELP = 1,
    SEARCH_WORD_STOP = 2,
    SEARCH_WORD_ADD_COL = 3,
    SEARCH_WORD_ATTRIBUTE = 4,
    SEARCH_WORD_COL_CHOICE = 5,
    SEARCH_WORD_DROP = 6,
    SEARCH_WORD_HIDE_EMPTY = 7,
    SEARCH_WORD_HILITE = 8,
    SEARCH_WORD_FREEZE = 9,
    SEARCH_WORD_NEXT = 10,
    SEARCH_WORD_PRIOR = 11,
    SEARCH_WORD_REMOVE_COL = 12,
    SEARCH_WORD_SEARCH = 13,
    SEARCH_WORD_SHOW_EMPTY = 14,
    SEARCH_WORD_SORT_COLS = 15,
    SEARCH_WORD_UNFREEZE = 16,
};
// Runs the window's command loop: the engine, the client, the start commands (empty ones
// skipped), then one step after the other until the window is gone.
void runListWindow(Q9Window list, int clientId, const strlist *startCommands);
// The same loop with another window's step (the job list's, the sum window's).
void runListLoop(Q9Window list, const strlist *startCommands, int (*step)(Q9Window, macro_client *));
// One line through the engine's levels and the search table; the client's status.
int searchCommandStep(Q9Window list, macro_client *client);
// 1 while the shown diagram window is there; else 0 after its box.
int checkDiagramAlive();
// The client's history hook.
int cmdHistoryHook(const char *line, Q9Window list);
// The history counter (1 at start); reset for tests.
int historyCounter();
void resetHistoryCounter();

// ---- the controls ---------------------------------------------------------------------------
// "Verkställ": "kolumnlista" and the view text pushed.
void applyViewClicked(ctrls *c, macro_client *client, const char *viewText);
// "Utför": back to page 0 for an empty field, then the input is ready.
void runClicked(ctrls *c, macro_client *client, const char *commandText);
// "Visa alla kolumner".
void showAllClicked(macro_client *client, int ticked);
// The list view's selection: "framhäv" with the row pushed.
void rowSelected(macro_client *client, int row);
// A header click: the keys changed and "sorteringslista" pushed.
void sortColumn(ctrls *c, macro_client *client, const char *name, int ctrl, int altGr);
