// listview_ops.h: the program's operations on a report-style list view: columns by name, rows
// from lists of strings or of named strings, widths from stored settings or from the contents,
// alignment by sort type, the table read back as text, and the scroll position kept across a
// refill. Each does nothing (result 0) when the handle is not a window.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "list/list.h"

enum {
    LISTVIEW_HEADER_MAX = 1023, // characters of a header text put in
    LISTVIEW_TEXT_MAX = 2047,   // characters of a cell, and of a header read back
    LISTVIEW_COLUMNS_MAX = 1024,
    LISTVIEW_DEFAULT_WIDTH = 80,
};

// The widest texts of each column, as a fill put them in, so that a fit right after it need not
// read every cell back (a message each). Good only until the list's cells change.
struct ColumnTexts {
    struct Column {
        bool any = false; // a non-empty text seen
        int widest = 0;
        std::wstring widestText;
        std::vector<std::wstring> longTexts; // which the system may measure by their beginnings
        void take(const std::wstring &text, int width);
    };
    std::vector<Column> columns; // by column index; empty when the fill could not measure
};

// The system's scroll information of one bar.
struct ScrollState {
    int size, mask, minimum, maximum, page, position, track;
};

int listViewItemCount(HWND list);
int columnCount(HWND list);
// Appends a copy of every header text in column order; 0 when one cannot be read.
int headerNames(HWND list, Q9List *names);
int deleteAllItems(HWND list);
int clearListView(HWND list);
// One left-aligned column per name (a NULL name an empty header).
int insertColumns(HWND list, const Q9List *names);
// The same with header images right of the text, none set yet.
int insertImageColumns(HWND list, const Q9List *names);
// Right alignment for settings beginning with n or N, else left; only the format is set.
int setColumnSortTypes(HWND list, const Q9List *settings);
// Every item filled from rows keeps its row's index (rowOfItem), whatever is later deleted
// from the view.
// Rows of plain strings: text j in column j, each whole, however long.
int fillRows(HWND list, const Q9List *rows);
// Rows of named strings: each value in the column whose header is its name (every such column;
// the later of two entries of a name wins), cut at 2,047 characters; other names skipped.
// With texts, the cells' widths are taken as they go in.
int fillRowsByColumnName(HWND list, const Q9List *rows, ColumnTexts *texts = nullptr);
// One row appended as the row of that index (-1: the index of the new item).
int fillRow(HWND list, const Q9List *row, int index);
// The index of the row the item shows, -1 for no item.
int rowOfItem(HWND list, int item);
// The stored width of the column's setting, else fitted to its contents and header.
int setColumnWidth(HWND list, int column, const Q9List *settings, const ColumnTexts *texts = nullptr);
// Every column: the first by its stored width or, with a small image list, computed from its
// texts plus three icon widths; the others by setColumnWidth.
int autoSizeColumns(HWND list, const Q9List *settings, const ColumnTexts *texts = nullptr);
int autoSizeColumnsPlain(HWND list);
// The header texts and, per item, the list of its column texts, all copies.
int readListView(HWND list, Q9List *headers, Q9List *rows);
ScrollState getScrollState(HWND list, int horizontal);
// Scrolls a freshly filled list back to the saved positions, scaled when a range changed.
void setScrollState(HWND list, const ScrollState &horizontal, const ScrollState &vertical);

// The column whose header is the name, from the first; -1 when none.
int columnOfName(HWND list, const char *name);
// The header text of the column (cut to 1,023 characters), "" when it cannot be read.
std::string headerText(HWND list, int column);
// The whole text of a cell, however long; "" when it cannot be read.
std::string listViewCellText(HWND list, int item, int column);
// The cell's text, whole (NULL for the empty text).
void setListViewCellText(HWND list, int item, int column, const char *text);
