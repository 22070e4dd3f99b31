// listtable.cpp: the table of a list window written as print markup.
#include "output/listtable.h"

#include <algorithm>
#include <vector>

#include "output/markup.h"

namespace {

int cellLength(const std::string &text) {
    return (int)std::min(text.size(), (std::size_t)LIST_PRINT_CELL_MAX);
}

// The cells of a row in column order, each but the last followed by the tabs to the next stop.
std::string line(const ListTableSource &table, int row, const std::vector<int> &widths) {
    std::string out;
    const int n = table.cells(row);
    for (int j = 0; j < n; ++j) {
        const std::string t = table.text(row, j);
        const int length = cellLength(t);
        // A cell's own line breaks would start new printed lines: they print as blanks.
        for (int k = 0; k < length; ++k) out += (t[k] == '\r' || t[k] == '\n') ? ' ' : t[k];
        if (j + 1 == n) break;
        const int width = (std::size_t)j < widths.size() ? widths[j] : listColumnWidth(length);
        for (int tabs = width / 8 - length / 8; tabs > 0; --tabs) out += '\t';
    }
    return out;
}

} // namespace

int listColumnWidth(int longest) { return longest + 8 - longest % 8; }

int writeListTable(FILE *out, const ListTableSource &table) {
    if (!out || !table.cells || !table.text) return 0;
    const int columns = table.cells(-1);
    std::vector<int> longest(columns > 0 ? (std::size_t)columns : 0);
    for (int row = -1; row < table.rows; ++row) {
        const int n = row < 0 ? columns : std::min(table.cells(row), columns);
        for (int j = 0; j < n; ++j) longest[j] = std::max(longest[j], cellLength(table.text(row, j)));
    }
    std::vector<int> widths;
    for (int n : longest) widths.push_back(listColumnWidth(n));
    bool ok = std::fputs("COMMAND FONT BODY\n", out) >= 0;
    ok = ok && writeMarkupText(out, line(table, -1, widths).c_str());
    ok = ok && writeMarkupText(out, "");
    for (int row = 0; ok && row < table.rows; ++row)
        if (table.cells(row) > 0) ok = writeMarkupText(out, line(table, row, widths).c_str());
    return ok && std::fflush(out) == 0;
}
