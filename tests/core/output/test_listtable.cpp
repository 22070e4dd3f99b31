// The printed table of a list window: column widths on tab stops of 8, the tabs after each
// cell, the header with its empty line, and cells that stay text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "list/alloc.h"
#include "output/listtable.h"

namespace {

using Cells = std::vector<std::string>;

// The table over its header and rows, every cell as asked for.
ListTableSource source(const Cells &headers, const std::vector<Cells> &rows) {
    ListTableSource t;
    t.rows = (int)rows.size();
    t.cells = [&](int row) { return (int)(row < 0 ? headers : rows[(std::size_t)row]).size(); };
    t.text = [&](int row, int column) { return (row < 0 ? headers : rows[(std::size_t)row])[(std::size_t)column]; };
    return t;
}

std::string written(const ListTableSource &table) {
    FILE *f = std::tmpfile();
    EXPECT_EQ(writeListTable(f, table), 1);
    std::rewind(f);
    std::string out;
    for (int c; (c = std::fgetc(f)) != EOF;) out += (char)c;
    std::fclose(f);
    return out;
}

std::string printed(const Cells &headers, const std::vector<Cells> &rows) { return written(source(headers, rows)); }

TEST(ListTable, WidthsRiseToTheNextStopAboveTheLongestText) {
    struct Case {
        int longest, width;
    } cases[] = {{0, 8}, {5, 8}, {7, 8}, {8, 16}, {9, 16}, {16, 24}};
    for (const Case &c : cases) EXPECT_EQ(listColumnWidth(c.longest), c.width) << c.longest;
}

TEST(ListTable, CellsEndAtTheirColumnsTabStop) {
    // NAMN is 8 wide at most: width 16, so "abcdefgh" takes one tab and "abc" two.
    std::string out = printed({"NAMN", "TYP"}, {{"abcdefgh", "process"}, {"abc", "flöde"}});
    EXPECT_EQ(out, "COMMAND FONT BODY\n"
                   "STRINGS 1 NAMN\t\tTYP\n"
                   "STRINGS 1 \n"
                   "STRINGS 1 abcdefgh\tprocess\n"
                   "STRINGS 1 abc\t\tflöde\n");
}

TEST(ListTable, AnEmptyTablePrintsItsHeaderAndTheEmptyLine) {
    EXPECT_EQ(printed({"A"}, {}), "COMMAND FONT BODY\nSTRINGS 1 A\nSTRINGS 1 \n");
}

// A row per attribute row of a diagram at the reader's limits, nine cells each: written as it is
// read, without a block of the allocator for any of its 90,000 cells.
TEST(ListTable, ATableOfAFullDiagramIsWrittenWithoutHoldingItsCells) {
    const int rows = 254 * 40, columns = 9;
    ListTableSource t;
    t.rows = rows;
    t.cells = [&](int) { return columns; };
    t.text = [&](int row, int column) {
        return row < 0 ? "KOLUMN" + std::to_string(column) : std::to_string(row) + "." + std::to_string(column);
    };
    const int before = wallocCount();
    auto text = t.text;
    t.text = [&](int row, int column) {
        EXPECT_EQ(wallocCount(), before) << row << " " << column;
        return text(row, column);
    };
    const std::string out = written(t);
    EXPECT_EQ(wallocCount(), before);
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), rows + 3);
    EXPECT_NE(out.find("\nSTRINGS 1 10159.0\t10159.1\t"), std::string::npos);
}

TEST(ListTable, ARowWithoutCellsPrintsNoLine) {
    EXPECT_EQ(printed({"A"}, {{"x"}, {}, {"y"}}), "COMMAND FONT BODY\nSTRINGS 1 A\nSTRINGS 1 \nSTRINGS 1 x\nSTRINGS 1 y\n");
}
} // namespace
