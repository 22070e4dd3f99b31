// listtable.h: a list window's table as print markup: the body font, the header line, an empty
// line and one line per row, the cells aligned on tab stops every 8 characters of the
// fixed-pitch font. Cells are user text: never markup, trailing backslashes kept.
#pragma once
#include <cstdio>

#include "list/list.h"

enum { LIST_PRINT_CELL_MAX = 2047 };

// The width of a column whose longest text has that many characters: the next multiple of 8
// above it (0 gives 8, 5 gives 8, 8 gives 16).
int listColumnWidth(int longest);
// headers: the column texts; rows: one string list of cell texts per row (a row without cells
// writes nothing). 1 when every write succeeded.
int writeListTable(FILE *out, const Q9List *headers, const Q9List *rows);
