// listtable.h: a list window's table as print markup: the body font, the header line, an empty
// line and one line per row, the cells aligned on tab stops every 8 characters of the
// fixed-pitch font. Cells are user text: never markup, trailing backslashes kept.
#pragma once
#include <cstdio>
#include <functional>
#include <string>

enum { LIST_PRINT_CELL_MAX = 2047 };

// The width of a column whose longest text has that many characters: the next multiple of 8
// above it (0 gives 8, 5 gives 8, 8 gives 16).
int listColumnWidth(int longest);

// The table, asked for one cell at a time: every cell is asked for twice (once for the widths,
// once for its line), so that nothing of a table of any size is held while it is written.
struct ListTableSource {
    int rows = 0;
    // The number of cells of a row, and a cell's text; row -1 is the header, whose cells are the
    // columns.
    std::function<int(int row)> cells;
    std::function<std::string(int row, int column)> text;
};

// A row without cells writes nothing. 1 when every write succeeded.
int writeListTable(FILE *out, const ListTableSource &table);
