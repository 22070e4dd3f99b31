// sortkeys.h: in-place merge sort with a caller's comparator, plain text order for string
// lists, and the multi-key row comparator the list windows order row sets with.
#pragma once
#include "list/list.h"

// Sorts slots 0 .. count-1; compare(x, y) > 0 means x belongs after y. Stable: elements that
// compare equal keep their order.
void sortlist(Q9List *list, ListCompare compare);

// Ascending byte-wise text order; the elements must not be NULL.
void los_sort(Q9List *list);
// Rows of named strings compare as whole texts NAME=value, so by name first.
inline void lons_sort(Q9List *row) { los_sort(row); }

// Keys: names of the rows' columns in priority order. Types: parallel codes, or NULL; a code's
// first character 'd' sorts that key descending, its second character 'a' compares as text and
// anything else as whole numbers. A NULL or missing code is ascending text. No copies are kept:
// both lists must live while sorting.
void setSortKeys(const Q9List *keys, const Q9List *types);
// 1 when row a belongs after row b by the keys, else 0.
int compareRecords(const void *a, const void *b);
// The order sortlist(rows, compareRecords) gives, each row's keys read once.
void sortRecords(Q9List *rows);
