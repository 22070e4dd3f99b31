// analysis_iface.h: the analysis tools as the frame calls them: the optional word-document
// library, the latest-error store, the one list window (its queries are the bookkeeping's,
// analysis/searchgui.h) and the openers of the list windows, which the front end installs.
#pragma once
#include "analysis/ancestors.h"
#include "analysis/reports.h"
#include "analysis/searchgui.h"
#include "q9types.h"

// 1 when "WordSearch.dll" with FindInWordAndConvert was found, else 0; shows nothing.
int loadWordSearch();
// Stores the message (4,095 characters) as the latest error and empties the stored diagram
// name; a non-empty name (255 characters) is stored then.
void setLatestErrorDetail(const char *diagramName, const char *message);
void setLatestError(const char *message);
// Shows the stored message (count raised) in an information box; nothing when none is stored.
void showLatestError(Q9Window owner);
// The shown-count of the latest error and the clock text of its time ("00:00.00" at start).
int &lastErrorCount();
char *lastErrorTime();

// ---- the report functions, tool windows and calculi the main window's commands open --------
struct Env;
struct Q9List;
struct strlist;
// The calculation dialog and the text search window, each refusing while a list window or
// another of its kind is open. The front end installs them; until then each says loudly that
// no window could be made.
void openCalcDialog(Env *env);
void openTextSearch(Env *env);
struct ToolWindowOpeners {
    void (*openCalcDialog)(Env *env);
    void (*openTextSearch)(Env *env);
};
const ToolWindowOpeners &toolWindowOpeners();
ToolWindowOpeners defaultToolWindowOpeners();
ToolWindowOpeners setToolWindowOpeners(const ToolWindowOpeners &table);
// 1 while the window exists; the windows say so as they come and go.
int isCalcDialogOpen();
void setCalcDialogOpen(int open);
int isTextSearchOpen();
void setTextSearchOpen(int open);
// The list windows, each run until it closes; the rows stay the caller's. The front end
// installs the table; until then every opener says that no window could be made.
struct ListWindowOpeners {
    void (*openSearchTool)(Q9Window diagram, Q9Instance instance, Q9List *rows, const char *titlePrefix);
    void (*openReportWindow)(Q9Window diagram, Q9Instance instance, Q9List *rows, strlist *commands,
                             const char *titlePrefix);
    void (*openJobListFor)(Q9Window diagram, Q9Instance instance, Q9List *rows);
    void (*openSumsIn)(Q9Window diagram, Q9Instance instance, Q9List *rows);
};
const ListWindowOpeners &listWindowOpeners();
ListWindowOpeners defaultListWindowOpeners();
// Entries left NULL keep their defaults. Returns the previous table.
ListWindowOpeners setListWindowOpeners(const ListWindowOpeners &table);

void openSearchTool(Q9Window diagram, Q9Instance instance, Q9List *rows, const char *titlePrefix);
// openSearchTool with "Sök i".
void openSearchToolTitled(Q9Window diagram, Q9Instance instance, Q9List *rows);
void openReportWindow(Q9Window diagram, Q9Instance instance, Q9List *rows, strlist *commands,
                      const char *titlePrefix);
void openJobListFor(Q9Window diagram, Q9Instance instance, Q9List *rows);
void openSumsIn(Q9Window diagram, Q9Instance instance, Q9List *rows);
