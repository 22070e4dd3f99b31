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
