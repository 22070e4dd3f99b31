// searchGUI_sortmarks.h: the sort marks on the list window's column headers.
#pragma once
#include <windows.h>

#include "list/list.h"

struct ColumnTexts;

// The sort images of the first three keys on their columns, the widths set again.
// With texts, those of the fill just made (listview_ops.h).
void showSortMarks(HWND listView, const Q9List *sortKeys, const Q9List *sortTypes, const ColumnTexts *texts = nullptr);
