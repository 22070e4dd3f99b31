// tips.h: the tips of the day. At start the tip files (".tod") under the program folder's "tod"
// are collected; once the main window is up they are shown one at a time in random order, each
// in a box that asks "Fler tips?", until the user answers no or every tip has been shown.
#pragma once
#include "q9types.h"

enum { TIP_LINE_MAX = 1023, TIP_TITLE_MAX = 324, TIP_TEXT_MAX = 10240, TIP_PATH_MAX = 261 };

// Seeds the random order, then collects, with the program folder current: every "*.tod" of the
// folder holding the marker tod\Q9.tod (found from the program folder upwards) as ".\name", and
// every "*.tod" of the tier folders there as "<folder>\name"; a missing tier folder that is read
// gives the box "Tipskatalogen för %s saknas". Without the marker nothing is collected and the
// installation error waits for reportTipInstallation. The current folder comes back. Returns
// the count, or -1 when the program folder cannot be made current.
int loadTips();
int tipCount();
// The collected name at i (for the front end's tip command and tests), NULL outside.
const char *tipEntry(int i);
void freeTips();

// The owner of the tip boxes (the main window).
void setTipWindow(Q9Window mainWindow);
// Shows random tips until the user stops; each shown tip leaves the list. When the list is
// empty at the end, "Du har nu tittat på alla tips som finns.".
void showTips();
// Shows one tip file: its first line is the heading, the rest the text. 1 when the user wants
// more tips, else 0 (also after the box of a file that cannot be read or is empty).
int showTipFile(const char *path);

// The start-up report: the installation error for the marker when loadTips missed it.
void reportTipInstallation(Q9Window owner);
int tipMarkerFound();
