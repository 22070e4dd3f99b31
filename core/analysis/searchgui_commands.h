// searchgui_commands.h: the search window's words of the command language, the loop that reads
// and carries them out inside the call that opened the window, the history hook, and what the
// window's controls turn into command lines.
#pragma once
#include "analysis/macro.h"
#include "analysis/searchgui.h"

struct strlist;

// {list window, its record, error list, result list}, handed to every handler.
struct SearchContext {
    Q9Window window;
    ctrls *record;
    Q9List *errors;
    Q9List *results;
};

typedef int (*SearchHandler)(char *line, macro_client *client, SearchContext *context);

extern const command_table searchCommands[];
// The handler of a table id (1..16), NULL for another.
SearchHandler searchHandler(int id);

// The handlers, each (line, client, context); they read their arguments after the word.
int help_inSearch(char *line, macro_client *client, SearchContext *context);
int exit_inSearch(char *line, macro_client *client, SearchContext *context);
int addCol_inSearch(char *line, macro_client *client, SearchContext *context);
int attribute_inSearch(char *line, macro_client *client, SearchContext *context);
int colChoice_inSearch(char *line, macro_client *client, SearchContext *context);
int drop_inSearch(char *line, macro_client *client, SearchContext *context);
int hideEmpty_inSearch(char *line, macro_client *client, SearchContext *context);
int hilite_inSearch(char *line, macro_client *client, SearchContext *context);
int freeze_inSearch(char *line, macro_client *client, SearchContext *context);
int next_inSearch(char *line, macro_client *client, SearchContext *context);
int prior_inSearch(char *line, macro_client *client, SearchContext *context);
int removeCol_inSearch(char *line, macro_client *client, SearchContext *context);
int search_inSearch(char *line, macro_client *client, SearchContext *context);
int showEmpty_inSearch(char *line, macro_client *client, SearchContext *context);
int sortCols_inSearch(char *line, macro_client *client, SearchContext *context);
int unfreeze_inSearch(char *line, macro_client *client, SearchContext *context);

// Makes the error and result lists and cuts the pages after the current one; 1 when a search
// may run.
int prepareSearch(SearchContext *context);
void reportUnknownColumns(Q9Window window, const Q9List *names);
// The column checker "sök" and "stryk" give the search language.
int checkSearchVariable(const char *name);
// Draws the object with (1) or without (0) its emphasis; never the diagram object.
struct Env;
struct Q9Obj;
void hiliteObject(Q9Obj *object, Env *env, int on);
// The emphasis of the row's object in the shown diagram removed (the row left selected).
void unhiliteRow(ctrls *c, int row);

// ---- the loop -------------------------------------------------------------------------------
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
