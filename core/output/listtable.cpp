// listtable.cpp: the table of a list window written as print markup.
#include "output/listtable.h"

#include <cstring>
#include <string>
#include <vector>

#include "output/markup.h"

namespace {

const char *cell(const Q9List *texts, uint32_t j) {
    const char *t = texts && j < texts->count ? static_cast<const char *>(texts->elements[j]) : nullptr;
    return t ? t : "";
}

int cellLength(const char *text) {
    std::size_t n = std::strlen(text);
    return (int)(n > LIST_PRINT_CELL_MAX ? LIST_PRINT_CELL_MAX : n);
}

// The cells in column order, each but the last followed by the tabs to the next stop.
std::string line(const Q9List *texts, const std::vector<int> &widths) {
    std::string out;
    uint32_t n = texts ? texts->count : 0;
    for (uint32_t j = 0; j < n; ++j) {
        const char *t = cell(texts, j);
        int length = cellLength(t);
        // A cell's own line breaks would start new printed lines: they print as blanks.
        for (int k = 0; k < length; ++k) out += (t[k] == '\r' || t[k] == '\n') ? ' ' : t[k];
        if (j + 1 == n) break;
        int width = j < widths.size() ? widths[j] : listColumnWidth(length);
        for (int tabs = width / 8 - length / 8; tabs > 0; --tabs) out += '\t';
    }
    return out;
}

} // namespace

int listColumnWidth(int longest) { return longest + 8 - longest % 8; }

int writeListTable(FILE *out, const Q9List *headers, const Q9List *rows) {
    if (!out || !headers || !rows) return 0;
    std::vector<int> widths(headers->count);
    for (uint32_t j = 0; j < headers->count; ++j) {
        int longest = cellLength(cell(headers, j));
        for (uint32_t i = 0; i < rows->count; ++i) {
            int n = cellLength(cell(static_cast<const Q9List *>(rows->elements[i]), j));
            if (n > longest) longest = n;
        }
        widths[j] = listColumnWidth(longest);
    }
    bool ok = std::fputs("COMMAND FONT BODY\n", out) >= 0;
    ok = ok && writeMarkupText(out, line(headers, widths).c_str());
    ok = ok && writeMarkupText(out, "");
    for (uint32_t i = 0; ok && i < rows->count; ++i) {
        const Q9List *row = static_cast<const Q9List *>(rows->elements[i]);
        if (!row || !row->count) continue;
        ok = writeMarkupText(out, line(row, widths).c_str());
    }
    return ok && std::fflush(out) == 0;
}
