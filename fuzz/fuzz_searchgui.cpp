// Fuzzing the search window's bookkeeping: the input's first part (up to an empty line) is the
// rows, one a line with tab-separated entries; the rest are command lines typed into the
// window's loop, and lines beginning with '!' are what its controls do (header clicks, drags,
// edge drags, history choices, chosen columns, "Utför"). A fake view checks every index it is
// given against the combos it mirrors; the record's pages, columns and keys stay in range
// after every line, and when the window has closed every block is back. A log it opens is kept
// in memory and closed.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "analysis/macro.h"
#include "fsm/layer_hooks.h"
#include "analysis/searchgui.h"
#include "analysis/searchgui_record.h"
#include "analysis/searchgui_commands.h"
#include "model/childtable.h"
#include "host.h"
#include "list/alloc.h"
#include "list/los.h"
#include "model/env.h"
#include "fuzz_files.h"
#include "fuzz_input.h"

namespace {

constexpr size_t kMaxInput = 16 * 1024;
// Bounds the script: control lines and typed lines both count in g_reads, and when the count
// reaches this bound vRead closes the window, however many lines are left.
constexpr int kReads = 2000;
const Q9Window kList = reinterpret_cast<Q9Window>(0x2000);
const Q9Window kDiagram = reinterpret_cast<Q9Window>(0x1000);

// True from just before the first page is shown until vDestroy. It is both the answer of vExists
// and the guard against destroying the window twice.
bool g_exists;
int g_reads;
std::deque<std::string> g_typed;
// The items each combo should show, by combo number. vInsert and vDelete keep them in step, and
// checkRecord compares their sizes with the record's histories.
std::map<int, std::vector<std::string>> g_combos;
std::vector<std::string> g_columns; // of the last refill
int g_showAll, g_selection;

void check(bool ok, const char *what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz_searchgui: %s\n", what);
        std::abort();
    }
}

// ---- the record stays in range ----------------------------------------------------------------
void checkRecord() {
    ctrls *c = searchRecord(kList);
    // Once the window has gone there is no record, and so nothing to check; a control line may
    // have closed it.
    if (!c) return;
    // This also proves that there is at least one page, which the read of elements[0] below
    // depends on.
    check(c->current >= 0 && c->current < pageCount(c), "current page out of range");
    check(pageCount(c) <= SEARCH_HISTORY_MAX, "more pages than the history holds");
    check(c->chosenColumns->count <= (uint32_t)SEARCH_COLUMNS_MAX, "more chosen columns than allowed");
    check(c->sortInsertPos >= 0 && c->sortInsertPos <= 2, "sort insert place out of range");
    check(c->resultHistory->count == (uint32_t)pageCount(c), "a result item per page");
    check(c->viewHistory->count <= SEARCH_HISTORY_MAX && c->commandHistory->count <= SEARCH_HISTORY_MAX,
          "a history past 100 items");
    const Q9List *first = static_cast<const Q9List *>(c->history->elements[0]);
    for (int p = 1; p < pageCount(c); ++p) {
        const Q9List *page = static_cast<const Q9List *>(c->history->elements[p]);
        // Page 0 sets the upper limit: no later page may hold more rows than it does.
        check(page->count <= first->count, "a later page longer than page 0");
    }
    // Indexing the map makes an empty entry for a combo never inserted into, so an untouched combo
    // counts as size 0.
    check(g_combos[SEARCH_RESULT_COMBO].size() == c->resultHistory->count, "result combo out of step");
    check(g_combos[SEARCH_COMMAND_COMBO].size() == c->commandHistory->count, "command combo out of step");
    check(g_combos[SEARCH_VIEW_COMBO].size() == c->viewHistory->count, "view combo out of step");
}

// ---- the fake view ----------------------------------------------------------------------------
void vRefill(ctrls *c, const Q9List *columns, const Q9List *rows, const Q9List *) {
    check(columns && rows, "a refill without columns or rows");
    check(columns->count <= (uint32_t)SEARCH_COLUMNS_MAX, "too many columns shown");
    g_columns.clear();
    for (uint32_t i = 0; i < columns->count; ++i) {
        const char *name = static_cast<const char *>(columns->elements[i]);
        check(name && isColumn(c, name), "a shown column that is none");
        g_columns.push_back(name);
    }
    for (uint32_t i = 0; i < rows->count; ++i) check(rows->elements[i] != nullptr, "a page with a missing row");
}
void vText(ctrls *, const char *text) { check(text && std::strlen(text) <= SEARCH_TEXT_MAX, "a text too long"); }
void vEmpty(ctrls *, int) {}
void vInsert(ctrls *, int combo, int index, const char *text) {
    auto &items = g_combos[combo];
    // An index equal to the size is allowed and appends. With three items an insert may use 0 to
    // 3, while a delete in vDelete may only use 0 to 2.
    check(text && index >= 0 && (size_t)index <= items.size(), "a combo item put out of range");
    items.insert(items.begin() + index, text);
}
void vDelete(ctrls *, int combo, int index) {
    auto &items = g_combos[combo];
    check(index >= 0 && (size_t)index < items.size(), "a combo item deleted out of range");
    items.erase(items.begin() + index);
}
void vSetText(ctrls *, int, const char *text) { check(text != nullptr, "no text"); }
void vFit(ctrls *, int) {}
void vFocus(ctrls *, int) {}
int vShowAll(ctrls *) { return g_showAll; }
void vSetShowAll(ctrls *, int on) { g_showAll = on; }
void vFreeze(ctrls *, int) {}
void vAlign(ctrls *, const char *name, int) { check(name != nullptr, "no name to align"); }
int vSelection(ctrls *) { return g_selection; }
void vHelp(ctrls *) {}
int vExists(Q9Window) { return g_exists; }
void vDestroy(Q9Window list) {
    if (!g_exists) return;
    // Cleared before the record is told, so that a vExists or vDestroy called from within
    // searchWindowGone already finds the window closed.
    g_exists = false;
    searchWindowGone(list);
}
void vForward(Q9Window) {}

// A position past the end is moved to the closing NUL, where atoi reads an empty text and gives 0.
// Short lines such as "!k" therefore need no length check in control.
int numberAt(const std::string &s, size_t at) { return std::atoi(s.c_str() + (at < s.size() ? at : s.size())); }

// What the controls do, from a line "!x ...".
void control(const std::string &line, macro_client *client) {
    ctrls *c = searchRecord(kList);
    if (!c || line.size() < 2) return;
    // The number at position 3 picks a shown column, wrapped to their count: with five columns "!k
    // 7" picks index 2. A negative number becomes a large unsigned one before the remainder, so it
    // stays in range too. Without columns the name is empty.
    const std::string column = g_columns.empty() ? "" : g_columns[(size_t)numberAt(line, 3) % g_columns.size()];
    switch (line[1]) {
    // The letters 'c' and 'g' anywhere in the line are the two flags: "!k 2c" sets the first only,
    // "!k 2cg" both.
    case 'k': sortColumn(c, client, column.c_str(), line.find('c') != std::string::npos, line.find('g') != std::string::npos); break;
    case 'd':
        // The second name has a remainder of its own, so the empty list must be kept out here as
        // well. The names are wrapped into range, but the two numbers are passed on as typed and
        // may lie outside the columns.
        if (!g_columns.empty())
            columnDragged(c, column.c_str(), g_columns[(size_t)numberAt(line, 5) % g_columns.size()].c_str(),
                          numberAt(line, 3), numberAt(line, 5));
        break;
    // "!w 1 80" gives the column at index 1 the width 80; the width is not limited here.
    case 'w': storeColumnWidth(c, column.c_str(), numberAt(line, 5)); break;
    // The number goes on unchecked, so choices outside the history are tried as well.
    case 'r': resultHistoryChoice(c, numberAt(line, 3)); break;
    case 'v': {
        char out[SEARCH_LINE_SIZE];
        addChosenColumn(c, line.c_str() + 2, column.c_str(), out, sizeof out);
        break;
    }
    case 'u': runClicked(c, client, line.c_str() + 2); break;
    case 's': g_selection = numberAt(line, 3); break;
    case 'a': showAllClicked(client, numberAt(line, 3) & 1); break;
    case 'h': applyViewClicked(c, client, line.c_str() + 2); break;
    default: break;
    }
}

int vRead(char *buffer, int size, Q9Window list) {
    macro_client *client = searchClient(list);
    checkRecord();
    // Pending work comes first: no line is taken from the script until it is done.
    if (!client || client->workPending) return 0;
    if (client->inputReady) {
        // The flag is cleared as the empty line is handed over; left set, every later read would
        // give that same line and the script would never move on.
        client->inputReady = 0;
        buffer[0] = 0;
        return 1;
    }
    // Nothing more to type, or typed for long enough: the user closes the window.
    while (!g_typed.empty() && g_typed.front()[0] == '!' && ++g_reads < kReads) {
        // The line is removed only after control returns, because control holds a reference to the
        // string inside the queue.
        control(g_typed.front(), client);
        g_typed.pop_front();
        checkRecord();
        // A control that left work or input waiting ends this read, so the loop can deal with it
        // before the next line is played.
        if (client->workPending || client->inputReady) return 0;
    }
    if (g_typed.empty() || ++g_reads >= kReads) {
        vDestroy(list);
        return 0;
    }
    // A line longer than the buffer is cut to fit, and one with a NUL inside ends there.
    std::snprintf(buffer, (size_t)size, "%s", g_typed.front().c_str());
    g_typed.pop_front();
    return 1;
}
int vWrite(const char *text, Q9Window) {
    check(text && std::strlen(text) < 2 * MACRO_LINE_SIZE, "a written text out of bounds");
    return 0;
}
void vConsole(Q9Window, macro_client *) {}

int quietBox(Q9Window, unsigned, const char *title, const char *text) {
    check(title && text, "a box without texts");
    return Q9_IDOK;
}
// Opening to read fails as if the file were missing; any other mode gets a temporary file.
FILE *noFiles(const char *, const char *mode) { return mode && mode[0] != 'r' ? std::tmpfile() : nullptr; }
int noStart(const char *line) {
    check(line != nullptr, "a start without a line");
    return PROGRAM_NOT_FOUND;
}
const char *noProgramFolder() { return "/nonexistent-q9-program/"; }

Q9List *readRows(const uint8_t *data, size_t size, size_t *end) {
    Q9List *rows = createlist(16);
    Q9List *row = nullptr;
    std::string entry;
    size_t i = 0;
    for (; i < size; ++i) {
        const char ch = (char)data[i];
        // Only a line with nothing in it ends the rows; a lone tab has already started a row.
        // "A=1\tB=2\n\nx" gives one row of two entries, and *end becomes 9, the index of 'x'.
        if (ch == '\n' && !row && entry.empty()) {
            ++i;
            break; // the empty line
        }
        if (!row) row = los_create(8);
        if (ch == '\t' || ch == '\n') {
            if (row->count < 64) los_appendCopy(row, entry.c_str());
            entry.clear();
            if (ch == '\n') {
                // The list owns a row once it is appended. A row beyond the limit has no owner and
                // must be freed here, or the block count at the end would not match.
                if (rows->count < 500)
                    appendlist(rows, row);
                else
                    los_freeDeep(row);
                row = nullptr;
            }
        } else {
            entry += ch;
        }
    }
    // Input that ends without a newline still gives its last row, including an empty entry after a
    // closing tab.
    if (row) {
        los_appendCopy(row, entry.c_str());
        appendlist(rows, row);
    }
    *end = i;
    return rows;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > kMaxInput) return 0;
    fuzzinput::ForOneInput kept(g_typed, g_combos, g_columns);
    static bool installed = false;
    // The host and the view are set once and stay for all inputs; what belongs to one input is
    // reset further down.
    if (!installed) {
        Q9Host h = defaultHost();
        h.messageBox = quietBox;
        h.openFile = noFiles;
        h.startProgram = noStart;
        h.programFolder = noProgramFolder;
        fuzzfiles::install(h);
        setHost(h);
        installCoreLayerHooks();
        setSearchView(SearchView{vRefill, vText,     vText,  vEmpty, vInsert,  vDelete, vSetText,
                                 vFit,    vFocus,    vShowAll, vSetShowAll, vFreeze, vAlign, vSelection,
                                 vHelp,   vExists,   vDestroy, vForward, vRead,  vWrite,  vConsole});
        installed = true;
    }
    // Counted after the one-time installation, so blocks that it keeps are not taken for a leak of
    // this input.
    const int blocks = wallocCount();
    fuzzfiles::begin(SIZE_MAX);
    size_t end = 0;
    Q9List *rows = readRows(data, size, &end);
    g_typed.clear();
    std::string line;
    // Runs one step past the last byte to push the final line. "a\n" gives "a" and an empty line,
    // so the queue starts with at least one line.
    for (size_t i = end; i <= size; ++i) {
        if (i == size || data[i] == '\n') {
            g_typed.push_back(line);
            line.clear();
        } else {
            line += (char)data[i];
        }
    }
    g_combos.clear();
    g_columns.clear();
    g_showAll = g_reads = 0;
    g_selection = -1;

    Env *env = addChild(kDiagram);
    check(env != nullptr, "no diagram");
    initEnvDefaults(env, kDiagram, nullptr, 1, 0);
    setSearchGuiWindows(kDiagram, kList);
    ctrls *c = nullptr;
    int filled = newSearchRecord(kList, kDiagram, rows, "Sök i", "C:\\fuzz\\diagram.q9", &c);
    // The rows are given back whatever the result was; they are not used below this line.
    lolons_free(rows);
    if (filled == SEARCH_FILLED) {
        g_exists = true;
        showFirstPage(c);
        setSearchGuiOpen(1);
        checkRecord();
        // Returns after vRead has closed the window, either at the end of the script or at the
        // kReads bound.
        runListWindow(kList, 0, nullptr);
        check(!g_exists && !searchRecord(kList), "the window outlived its loop");
    }
    setSearchGuiOpen(0);
    setSearchGuiWindows(nullptr, nullptr);
    removeChild(kDiagram);
    resetHistoryCounter();
    // Comes after the diagram is removed, since its blocks were made after the first count.
    check(wallocCount() == blocks, "blocks leaked");
    fuzzfiles::end();
    return 0;
}
