// The printed table of a list window: column widths on tab stops of 8, the tabs after each
// cell, the header with its empty line, and cells that stay text.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "list/los.h"
#include "output/listtable.h"

namespace {

Q9List *texts(const std::vector<std::string> &cells) {
    Q9List *list = los_create(4);
    for (const std::string &c : cells) los_appendCopy(list, c.c_str());
    return list;
}

std::string printed(const std::vector<std::string> &headers, const std::vector<std::vector<std::string>> &rows) {
    Q9List *h = texts(headers), *r = createlist(4);
    for (const auto &row : rows) appendlist(r, texts(row));
    FILE *f = std::tmpfile();
    EXPECT_EQ(writeListTable(f, h, r), 1);
    std::rewind(f);
    std::string out;
    for (int c; (c = std::fgetc(f)) != EOF;) out += (char)c;
    std::fclose(f);
    los_freeDeep(h);
    lolos_free(r);
    return out;
}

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
} // namespace
