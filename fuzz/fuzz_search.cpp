// Fuzzing the search language: the first line is the expression, the lines after it are the
// rows (NAME=value per line, an empty line between rows). The first byte's lowest bit sets a
// column checker that knows the names of the rows. The result must be rows of the set, in
// their order; a search allocates nothing but its results and error texts.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/search.h"
#include "list/alloc.h"
#include "list/los.h"
#include "fuzz_input.h"

namespace {

constexpr size_t kMaxInput = 8 * 1024;
std::vector<std::string> g_names;

void check(bool ok, const char *what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz_search: %s\n", what);
        std::abort();
    }
}

int knownColumn(const char *name) {
    for (const std::string &n : g_names)
        if (n == name) return 1;
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > kMaxInput || size == 0) return 0;
    fuzzinput::ForOneInput kept(g_names);
    std::string text(reinterpret_cast<const char *>(data), size);
    std::string expression = text.substr(0, text.find('\n'));
    expression.erase(std::find(expression.begin(), expression.end(), '\0'), expression.end());
    int blocks = wallocCount();
    Q9List *rows = createlist(8), *row = nullptr;
    g_names.clear();
    std::size_t at = text.find('\n');
    while (at != std::string::npos) {
        std::size_t end = text.find('\n', at + 1);
        std::string line = text.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
        line.erase(std::find(line.begin(), line.end(), '\0'), line.end());
        if (line.empty()) {
            row = nullptr;
        } else {
            if (!row) {
                row = los_create(4);
                appendlist(rows, row);
            }
            los_appendCopy(row, line.c_str());
            g_names.push_back(line.substr(0, line.find('=')));
        }
        at = end;
    }
    Q9List *errors = los_create(4), *result = createlist(rows->count + 1);
    setSearchErrorList(errors);
    setColumnChecker((data[0] & 1) ? knownColumn : nullptr);
    int before = wallocCount();
    searchRows(result, rows, expression.c_str());
    check(wallocCount() == before + (int)errors->count, "a search kept blocks of its own");
    uint32_t next = 0;
    for (uint32_t i = 0; i < result->count; ++i) {
        while (next < rows->count && rows->elements[next] != result->elements[i]) ++next;
        check(next < rows->count, "a result that is no row, or out of order");
        ++next;
    }
    for (uint32_t i = 0; i < errors->count; ++i)
        check(std::strlen(static_cast<const char *>(errors->elements[i])) < 8192, "an error text too long");
    setSearchErrorList(nullptr);
    setColumnChecker(nullptr);
    los_freeDeep(errors);
    listfree(result);
    for (uint32_t i = 0; i < rows->count; ++i) los_freeDeep(static_cast<Q9List *>(rows->elements[i]));
    listfree(rows);
    check(wallocCount() == blocks, "blocks leaked");
    return 0;
}
