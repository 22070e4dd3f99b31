// analysis_iface.h: the analysis tools as the frame calls them: the optional word-document
// library, the latest-error store, and the queries about the one open list window. Until the
// tools are built there is no library and no list window; the latest-error store is complete.
#pragma once
#include "q9types.h"

// 1 when "WordSearch.dll" with FindInWordAndConvert was found, else 0; shows nothing.
int loadWordSearch();
// Stores the message (4,096 bytes) as the latest error; a non-empty name replaces the stored one.
void setLatestErrorDetail(const char *diagramName, const char *message);
// Shows the stored message (count raised) in an information box; nothing when none is stored.
void showLatestError(Q9Window owner);
// The shown-count of the latest error and the clock text of its time ("00:00.00" at start).
int &lastErrorCount();
char *lastErrorTime();
int isSearchGuiOpen();
Q9Window getSearchGuiWindow();

// ---- the report functions, tool windows and calculi the main window's commands open --------
// Until the tools are built they open nothing: the reports and windows return at once,
// PrepareLOLONS fails (0), and the question of askManyMarked is asked as the tools ask it.
struct Env;
struct Q9List;
struct strlist;
void openCalcDialog(Env *env);
void openTextSearch(Env *env);
int setSearchGuiMarkedCount(int count); // the previous value
void toolsContactList(Env *env);
void toolsRefList(Env *env);
void toolsAttributeList(Env *env);
void toolsPictureListOne(Env *env);
void toolsPictureListTwo(Env *env);
void toolsGenerInv(Env *env);
void toolsAncestorListOne(Env *env);
void toolsAncestorListTwo(Env *env);
void toolsGenerCheck(Env *env);
int askManyMarked(Q9Window owner); // Q9_IDYES or Q9_IDNO
int PrepareLOLONS(Env *env, Q9List *rows, int kind);
void openSearchToolTitled(Q9Window window, Q9Instance instance, Q9List *rows);
void openJobListFor(Q9Window window, Q9Instance instance, Q9List *rows);
void openSumsIn(Q9Window window, Q9Instance instance, Q9List *rows);
void openSearchTool(Q9Window window, Q9Instance instance, Q9List *rows, const char *titlePrefix);
void openReportWindow(Q9Window window, Q9Instance instance, Q9List *rows, strlist *commands,
                      const char *titlePrefix);
