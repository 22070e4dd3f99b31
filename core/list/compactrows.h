// compactrows.h: rows of named strings held in one block each, for row sets that must stay
// small beside a full diagram: a row costs one block of the allocator (the list, its slots
// and its texts together) however many entries it has. The rows are read like any row
// (lons_find) but never grown, and freed only with these functions. A text may be overwritten
// in place with one of the same length (the job list's done mark).
#pragma once
#include "list/list.h"

// A copy of the row's non-NULL texts, in order; NULL for a row without any.
Q9List *compactRowCopy(const Q9List *row);
// The same with one more text at the end (NULL: none).
Q9List *compactRowCopyWith(const Q9List *row, const char *extra);
// A row without entries (a separator), one block.
Q9List *emptyCompactRow();
void freeCompactRow(Q9List *row);
// Every row with freeCompactRow, then the set.
void freeCompactRows(Q9List *rows);
