// compactrows.h: rows of named strings held in one text block each, for row sets that must
// stay small beside a full diagram: a row costs three blocks (the list, its array, the texts)
// however many entries it has. Element 0 points at the start of the block; the rows are read
// like any row (lons_find) but never changed, and freed only with these functions.
#pragma once
#include "list/list.h"

// A copy of the row's non-NULL texts, in order; NULL for a row without any.
Q9List *compactRowCopy(const Q9List *row);
void freeCompactRow(Q9List *row);
// Every row with freeCompactRow, then the set.
void freeCompactRows(Q9List *rows);
