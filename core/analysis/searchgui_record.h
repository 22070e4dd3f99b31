// searchgui_record.h: the search window's record as the search and job list files work on it:
// the columns and their settings, the histories, the result sets and the sort keys; searchgui.h
// is what the front end calls.
#pragma once
#include "analysis/searchgui.h"

// The pending marked count, taken (and reset) into the title of the record made next.
int takeSearchGuiMarkedCount();

// The client of the open window's record while the command loop runs.
void setSearchClient(macro_client *client);

// The last page made current and shown as a new result with the line as its title suffix.
void showResultSet(ctrls *c, const char *line);

// The page `current` after a move in the history.
void showHistoryEntry(ctrls *c);

// The current page again after a change of the chosen columns.
void refreshColumns(ctrls *c);

// ---- histories ------------------------------------------------------------------------------
void addViewHistory(ctrls *c, const char *text);
void addCommandHistory(ctrls *c, const char *line);

// ---- columns --------------------------------------------------------------------------------
// 1 when the name is one of page 0's columns.
int isColumn(const ctrls *c, const char *name);

// The first sortTypes entry of the name, or NULL.
const char *columnSetting(const ctrls *c, const char *name);

// The type letter of the column's setting, 'a' without one.
char columnType(const ctrls *c, const char *name);

// The stored width of a setting ('b' and digits anywhere), -1 without one; saturating, at most
// 32,767.
int settingWidth(const char *setting);

// ---- sort keys ------------------------------------------------------------------------------
// A header click: the keys changed as the modifier keys say, and the "sorteringslista" line
// that puts them in force (keys that would make it 2,048 characters or longer left out).
void toggleSortKey(ctrls *c, const char *name, int ctrl, int altGr, char *line, int size);
