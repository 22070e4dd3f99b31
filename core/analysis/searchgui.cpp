// searchgui.cpp: the one list window's state and its record: page 0 made compactly from the
// caller's rows, the columns and their types, the pages shown through the view table, the
// histories behind the combos, column drags and widths, and the sort keys of header clicks.
#include "analysis/searchgui.h"
#include "analysis/searchgui_record.h"

#include "analysis/macro.h"
#include "analysis/macro_engine.h"
#include "analysis/searchgui_commands.h"

#include <cstdio>
#include <cstring>

#include "frame/diag.h"
#include "frame/terms.h"
#include "frame/utility.h"
#include "list/alloc.h"
#include "list/compactrows.h"
#include "list/los.h"
#include "list/sortkeys.h"
#include "hook_table.h"

// Frees the record with its pages and histories; the record is no longer the open one. The
// emphasis of the selected row's object is removed first.
static void destroyGUI(ctrls *c);
// The columns of the list, without those no row of the page holds a value for (unless showAll).
static Q9List *filterEmptyColumns(const ctrls *c, const Q9List *columns, int showAll, const Q9List *page);

namespace {

// ---- the view's defaults: no record exists without a window, so a call is a fault ----------
void noRefill(ctrls *, const Q9List *, const Q9List *, const Q9List *) { Q9_PANIC(); }
void noText(ctrls *, const char *) { Q9_PANIC(); }
void noFlag(ctrls *, int) { Q9_PANIC(); }
void noComboText(ctrls *, int, int, const char *) { Q9_PANIC(); }
void noComboIndex(ctrls *, int, int) { Q9_PANIC(); }
void noComboSet(ctrls *, int, const char *) { Q9_PANIC(); }
int noAnswer(ctrls *) {
    // A view entry with an answer still has to return something after the panic; -1 is the value
    // destroyGUI reads as no selected row.
    Q9_PANIC();
    return -1;
}
void noAlign(ctrls *, const char *, int) { Q9_PANIC(); }
void noRecord(ctrls *) { Q9_PANIC(); }
int noWindow(Q9Window) {
    Q9_PANIC();
    return 0;
}
void noDestroy(Q9Window) { Q9_PANIC(); }
void noForward(Q9Window) { Q9_PANIC(); }
int noRead(char *, int, Q9Window) {
    Q9_PANIC();
    return 0;
}
int noWrite(const char *, Q9Window) {
    Q9_PANIC();
    return 1;
}
void noConsole(Q9Window, macro_client *) { Q9_PANIC(); }

SearchView defaults() {
    // Filled by position, so the order must follow the fields of SearchView. Several entries share
    // a signature, and two of those swapped would still compile.
    return SearchView{noRefill, noText,     noText,   noFlag,   noComboText, noComboIndex, noComboSet,
                      noFlag,   noFlag,     noAnswer, noFlag,   noFlag,      noAlign,      noAnswer,
                      noRecord, noWindow,   noDestroy, noForward, noRead,    noWrite,      noConsole};
}
SearchView g_view = defaults();


// What outlives a single record: the open flag, the two windows, the macro client, and the values
// left in advance for the next record (pendingMarked and extraEntry).
struct State {
    int open = 0;
    Q9Window diagram = nullptr;
    Q9Window list = nullptr;
    int pendingMarked = 0;
    ctrls *record = nullptr;
    macro_client *client = nullptr;
    Q9Color background = q9Rgb(255, 255, 255);
    const char *extraEntry = nullptr;
};
State g;

// Blocks kept free for the rest of the program while a window builds its pages. A diagram at
// the reader's limits holds about 45,000 of the 49,152 by itself.
constexpr int kReserve = 1024;
// The builders below compare this with their whole need before they allocate, so that a list too
// large is refused at once and not halfway through.
int blocksLeft() { return WMALLOC_LIMIT - wallocCount(); }

const char *str(const Q9List *list, uint32_t i) { return static_cast<const char *>(list->elements[i]); }

void copyCut(char *to, std::size_t size, const char *from) { std::snprintf(to, size, "%s", from ? from : ""); }

// ---- names: the part before the first '=' ---------------------------------------------------
std::size_t nameLength(const char *text) {
    // A text without '=' is all name, so plain column names and NAME=value entries can go through
    // the same comparison.
    const char *eq = std::strchr(text, '=');
    return eq ? (std::size_t)(eq - text) : std::strlen(text);
}

// Byte order of the names of two named strings.
int compareNames(const char *a, const char *b) {
    // The names are compared without their '='. Comparing whole strings would put A1=x before A=x,
    // since '1' is a lower byte than '='; here the shorter name comes first, the order that the
    // binary search in columnIndex depends on.
    std::size_t na = nameLength(a), nb = nameLength(b);
    int r = std::memcmp(a, b, na < nb ? na : nb);
    if (r) return r;
    return na < nb ? -1 : na > nb ? 1 : 0;
}

int afterByName(const void *a, const void *b) {
    return compareNames(static_cast<const char *>(a), static_cast<const char *>(b)) > 0;
}

// The index of the name in the sorted allColumns, -1 when it is not one.
int columnIndex(const ctrls *c, const char *name, std::size_t length) {
    // Signed, since an empty list gives hi = -1 and the loop must then not run. The name need not
    // end at length, so an entry ID=5 can be looked up with length 2 and no copy.
    int lo = 0, hi = (int)c->allColumns->count - 1;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        const char *column = str(c->allColumns, (uint32_t)mid);
        std::size_t n = std::strlen(column);
        int r = std::memcmp(column, name, n < length ? n : length);
        if (!r) r = n < length ? -1 : n > length ? 1 : 0;
        if (!r) return mid;
        if (r < 0)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return -1;
}

bool numericValue(const char *value) {
    // Looks only at which characters occur, not at whether they form a number: 1-2 passes, while
    // 3,5 is text because of its comma. An empty value passes as well.
    for (const char *p = value; *p; ++p)
        if (!std::strchr("0123456789.+-", *p)) return false;
    return true;
}

void freePages(Q9List *history) {
    if (!history) return;
    for (uint32_t p = 0; p < history->count; ++p) {
        Q9List *page = static_cast<Q9List *>(history->elements[p]);
        if (!page) continue;
        // Page 0 alone owns its rows. Later pages point to the same rows, so freeing them there
        // would free them twice.
        if (p == 0)
            for (uint32_t i = 0; i < page->count; ++i) freeCompactRow(static_cast<Q9List *>(page->elements[i]));
        listfree(page);
    }
    listfree(history);
}

// Also used for a record that newSearchRecord gave up on, when some of these lists are still NULL.
void freeRecord(ctrls *c) {
    freePages(c->history);
    los_freeDeep(c->allColumns);
    los_freeDeep(c->sortTypes);
    los_freeDeep(c->chosenColumns);
    los_freeDeep(c->sortKeys);
    los_freeDeep(c->viewHistory);
    los_freeDeep(c->commandHistory);
    los_freeDeep(c->resultHistory);
    wfree(c);
}

// The columns of page 0 with their types, from every named string of it sorted by name once.
bool fillColumns(ctrls *c, const Q9List *page) {
    // Counted first so that the list below has room for every entry; it is filled directly, with
    // no check of its size.
    uint32_t total = 0;
    for (uint32_t i = 0; i < page->count; ++i) total += static_cast<const Q9List *>(page->elements[i])->count;
    Q9List *all = createlist(total ? total : 1);
    if (!all) return false;
    for (uint32_t i = 0; i < page->count; ++i) {
        const Q9List *row = static_cast<const Q9List *>(page->elements[i]);
        for (uint32_t k = 0; k < row->count; ++k)
            if (std::strchr(str(row, k), '=')) all->elements[all->count++] = row->elements[k];
    }
    // Sorting brings equal names together, so that the columns can be counted and typed in single
    // passes. The list only borrows the strings from the rows.
    sortlist(all, afterByName);
    // The names are counted before any is copied, because the number decides whether enough blocks
    // are left. With 200 columns, 3 * 200 + 16 + 1024 = 1640 blocks must be free.
    uint32_t unique = 0;
    for (uint32_t i = 0; i < all->count; ++i)
        if (i == 0 || compareNames(str(all, i - 1), str(all, i))) ++unique;
    // Three copies of every name (columns, types, choice) and their lists.
    if ((int64_t)3 * unique + 16 + kReserve > blocksLeft()) {
        listfree(all);
        return false;
    }
    c->allColumns = los_create(unique ? unique : 1);
    c->sortTypes = los_create(unique ? unique : 1);
    // Only the first SEARCH_COLUMNS_MAX names in sorted order are chosen from the start; the
    // others are still known through allColumns.
    c->chosenColumns = los_create(unique ? (unique < (uint32_t)SEARCH_COLUMNS_MAX ? unique : (uint32_t)SEARCH_COLUMNS_MAX) : 1);
    for (uint32_t i = 0; i < all->count;) {
        const char *first = str(all, i);
        std::size_t n = nameLength(first);
        // One value that is neither empty nor numeric makes the column text ('a'). A column whose
        // values are all numeric or empty becomes 'n'.
        bool text = false;
        uint32_t j = i;
        for (; j < all->count && !compareNames(first, str(all, j)); ++j) {
            // Skips the name and its '='; entries without one were left out when the list was
            // filled.
            const char *value = str(all, j) + n + 1;
            if (*value && !numericValue(value)) text = true;
        }
        char *name = static_cast<char *>(wmalloc2(n + 1));
        std::memcpy(name, first, n);
        name[n] = 0;
        // The list takes over this block, while chosenColumns gets a copy of its own further down,
        // since each list frees its texts.
        los_append(c->allColumns, name);
        // The name, '=', the type letter and the terminator: n + 3 bytes.
        char *setting = static_cast<char *>(wmalloc2(n + 3));
        std::snprintf(setting, n + 3, "%s=%c", name, text ? 'a' : 'n');
        los_append(c->sortTypes, setting);
        if (c->chosenColumns->count < SEARCH_COLUMNS_MAX) los_appendCopy(c->chosenColumns, name);
        i = j;
    }
    // Frees the list alone; the strings still belong to the rows of the page.
    listfree(all);
    return true;
}

// ---- the combos' texts ----------------------------------------------------------------------
void removeItem(ctrls *c, Q9List *list, int combo, uint32_t index) {
    // The text list and the combo must have the same items at the same indexes, so both lose the
    // item together.
    los_freeSlot(list, index);
    los_compact(list);
    g_view.comboDelete(c, combo, (int)index);
}

// The text first, once; at most 100 items.
void putFirst(ctrls *c, Q9List *list, int combo, const char *text) {
    // The old item is removed before the text is copied, so text must not be the list's own
    // string; it would be freed before it is used.
    int same = los_index(text, list);
    if (same >= 0) removeItem(c, list, combo, (uint32_t)same);
    // When the copy fails the combo is not touched either, and the two stay in step.
    if (!los_putCopy(list, text, 0)) return;
    g_view.comboInsert(c, combo, 0, text);
    while (list->count > SEARCH_HISTORY_MAX) removeItem(c, list, combo, list->count - 1);
}

const char *viewAllText() { return translate("<Visa alla kolumner>"); }
const char *allRowsText() { return translate("<Visa alla rader>"); }

void showPage(ctrls *c, const Q9List *page, const Q9List *marks) {
    // The filtered list lives only during the refill, and its names are those of chosenColumns.
    // The view must therefore not keep the list, and only the list itself is freed. If it could
    // not be made, all the chosen columns are shown.
    Q9List *columns = filterEmptyColumns(c, c->chosenColumns, g_view.showAllTicked(c), page);
    g_view.refill(c, columns ? columns : c->chosenColumns, page, marks);
    los_free(columns);
}

void showTitle(ctrls *c, const char *suffix) {
    char title[SEARCH_TEXT_MAX + 1];
    g_view.setTitle(c, buildSearchTitle(c, title, sizeof title, suffix));
}

// The label, title and background that every page change sets.
void pageFrame(ctrls *c, const Q9List *page, const char *suffix) {
    showTitle(c, suffix);
    setRowCountLabel(c, (int)page->count);
    g_view.setEmptyPage(c, page->count == 0);
}

} // namespace

// ---- the view table ---------------------------------------------------------------------------
const SearchView &searchView() { return g_view; }
SearchView defaultSearchView() { return defaults(); }

SearchView setSearchView(const SearchView &t) { return takeHookEntries(g_view, t, defaults()); }

// ---- the process-wide state -------------------------------------------------------------------
int isSearchGuiOpen() { return g.open; }
void setSearchGuiOpen(int open) { g.open = open ? 1 : 0; }
Q9Window getSearchGuiDiagram() { return g.diagram; }
Q9Window getSearchGuiWindow() { return g.list; }
void setSearchGuiWindows(Q9Window diagram, Q9Window list) {
    g.diagram = diagram;
    g.list = list;
}
// Returns the earlier count, so that a caller can put it back.
int setSearchGuiMarkedCount(int count) {
    int previous = g.pendingMarked;
    g.pendingMarked = count;
    return previous;
}
int takeSearchGuiMarkedCount() {
    // Reading clears the count, so it applies to one record only.
    int n = g.pendingMarked;
    g.pendingMarked = 0;
    return n;
}
void setListBkColour(Q9Color colour) { g.background = colour; }
// The text is not copied: it must stay valid until the next newSearchRecord has used it.
void setNextRecordEntry(const char *entry) { g.extraEntry = entry; }
Q9Color listBkColour() { return g.background; }

// Gives NULL for any window other than the one the record belongs to, so handlers can ask with
// whatever window they were called for.
ctrls *searchRecord(Q9Window list) { return g.record && list && g.record->window == list ? g.record : nullptr; }
macro_client *searchClient(Q9Window list) { return list && list == g.list ? g.client : nullptr; }
void setSearchClient(macro_client *client) { g.client = client; }

int refuseSecondListWindow() {
    // A loop whose window is gone may still be ending; a new one opened from the messages it reads
    // meanwhile would start the engine again under its client.
    if (!g.open && !macroEngineLive()) return 0;
    if (g.diagram) g_view.bringForward(g.diagram);
    if (g.list) g_view.bringForward(g.list);
    // Both texts as they stand: the refusal is the same under every language.
    messageBoxF(g.list, Q9_MB_ICONEXCLAMATION, "Q9: sök/summera/jobblista", "%s",
                "Du kan bara ha en sök, summera eller jobblista uppe i taget.");
    return 1;
}

// ---- the record -------------------------------------------------------------------------------
int newSearchRecord(Q9Window list, Q9Window diagram, const Q9List *rows, const char *titlePrefix,
                    const char *diagramTitle, ctrls **result) {
    *result = nullptr;
    // Taken and cleared before the first return, so that an entry meant for a refused list does
    // not end up in a later one.
    const char *extra = g.extraEntry;
    g.extraEntry = nullptr;
    if (!rows || !rows->count) return SEARCH_NO_ROWS;
    // Counts the rows with at least one entry, for the block budget as well as for the size of
    // page 0.
    uint32_t filled = 0;
    for (uint32_t i = 0; rows && i < rows->count; ++i) {
        const Q9List *row = static_cast<const Q9List *>(rows->elements[i]);
        bool any = false;
        for (uint32_t k = 0; row && k < row->count && !any; ++k) any = row->elements[k] != nullptr;
        if (any) ++filled;
    }
    // The record, its lists, page 0 and one block a row.
    if ((int64_t)filled + 32 + kReserve > blocksLeft()) return SEARCH_NO_MEMORY;
    // The zeroed record matters: current starts at page 0, sortInsertPos at the front, and
    // freeRecord can tell what was never made.
    ctrls *c = static_cast<ctrls *>(wcalloc(1, sizeof(ctrls)));
    c->window = list;
    c->diagram = diagram;
    c->history = createlist(8);
    Q9List *page = createlist(filled ? filled : 1);
    c->sortKeys = los_create(8);
    c->viewHistory = los_create(16);
    c->commandHistory = los_create(16);
    c->resultHistory = los_create(16);
    // Once it is in the history the page is freed with the record; until then it has to be freed
    // separately, as on the next line.
    bool listed = c->history && page && appendlist(c->history, page);
    if (!listed) listfree(page);
    if (!listed || !c->sortKeys || !c->viewHistory || !c->commandHistory || !c->resultHistory) {
        freeRecord(c);
        return SEARCH_NO_MEMORY;
    }
    for (uint32_t i = 0; i < rows->count; ++i)
        if (const Q9List *row = static_cast<const Q9List *>(rows->elements[i]))
            if (Q9List *copy = compactRowCopyWith(row, extra)) page->elements[page->count++] = copy;
    // The rows must be in place by now, since the columns and their types are read from them.
    // After a failure freeRecord takes the page and its rows along.
    if (!fillColumns(c, page)) {
        freeRecord(c);
        return SEARCH_NO_MEMORY;
    }
    copyCut(c->titlePrefix, sizeof c->titlePrefix, titlePrefix && *titlePrefix ? titlePrefix : "Sök i");
    copyCut(c->diagramName, sizeof c->diagramName, fileNamePart(diagramTitle ? diagramTitle : ""));
    c->markedCount = takeSearchGuiMarkedCount();
    // Set last, so that searchRecord never hands out a record that is only partly built.
    g.record = c;
    *result = c;
    return SEARCH_FILLED;
}

void reportNoReportMemory(Q9Window diagram) {
    messageBoxF(diagram, Q9_MB_ICONINFORMATION, translate("Q9 - sökverktyg"), "%s",
                translate("Kan inte allokera minne till rapportern.\n\nStäng ett eller fler andra program och försök "
                          "igen."));
}

int refuseEmptyRows(Q9Window diagram, const Q9List *rows) {
    if (rows && rows->count) return 0;
    messageBoxF(diagram, Q9_MB_ICONINFORMATION, translate("Q9 - sökverktyg"), "%s",
                translate("Det finns ingen information att visa för den valda rapporten."));
    return 1;
}

void searchWindowGone(Q9Window list) {
    // A window may go without ever having had a record; the shared state below is cleared all the
    // same. The client is told while g.list still names the window, so searchClient can still find
    // it during that call.
    if (ctrls *c = searchRecord(list)) destroyGUI(c);
    if (list && list == g.list) {
        if (g.client) macroOwnerClosed(g.client);
        g.diagram = g.list = nullptr;
        g.open = 0;
    }
}

void showFirstPage(ctrls *c) {
    Q9List *page = currentPage(c);
    showPage(c, page, nullptr);
    // The column combo follows allColumns, so its items are sorted by name and have the same
    // indexes as the list.
    for (uint32_t i = 0; i < c->allColumns->count; ++i)
        g_view.comboInsert(c, SEARCH_COLUMN_COMBO, (int)i, str(c->allColumns, i));
    if (los_appendCopy(c->viewHistory, viewAllText())) g_view.comboInsert(c, SEARCH_VIEW_COMBO, 0, viewAllText());
    g_view.comboSetText(c, SEARCH_VIEW_COMBO, viewAllText());
    g_view.comboFit(c, SEARCH_VIEW_COMBO);
    if (los_appendCopy(c->resultHistory, allRowsText())) g_view.comboInsert(c, SEARCH_RESULT_COMBO, 0, allRowsText());
    pageFrame(c, page, allRowsText());
    g_view.focusCommand(c, 0);
}

static void destroyGUI(ctrls *c) {
    if (!c) return;
    // The emphasis goes with the window: the selected row's object drawn plain again. The
    // combos go with the window too; their texts are the record's.
    int mark = g_view.selectionMark(c);
    // Has to happen while the record exists: the row is looked up on the current page, and the
    // mark is checked against that page's count first.
    if (mark >= 0 && mark < (int)currentPage(c)->count) unhiliteRow(c, mark);
    if (g.record == c) g.record = nullptr;
    freeRecord(c);
}

// ---- pages ------------------------------------------------------------------------------------
Q9List *currentPage(const ctrls *c) { return static_cast<Q9List *>(c->history->elements[c->current]); }
int pageCount(const ctrls *c) { return (int)c->history->count; }

void showResultSet(ctrls *c, const char *line) {
    // The new page must already be last in the history when this is called. Its text goes in at
    // the front of the result combo, so pages and items run in opposite directions.
    c->current = pageCount(c) - 1;
    Q9List *page = currentPage(c);
    showPage(c, page, nullptr);
    // One item per page, repeated texts too: the item stands for its page.
    if (los_putCopy(c->resultHistory, line, 0)) g_view.comboInsert(c, SEARCH_RESULT_COMBO, 0, line);
    g_view.comboSetText(c, SEARCH_COMMAND_COMBO, "");
    pageFrame(c, page, line);
    g_view.focusCommand(c, 0);
}

void showHistoryEntry(ctrls *c) {
    Q9List *page = currentPage(c);
    showPage(c, page, nullptr);
    // With three pages, item 0 is page 2 and item 2 is page 0. The range is tested because a text
    // that could not be copied leaves fewer items than pages.
    int item = (int)c->resultHistory->count - 1 - c->current;
    const char *suffix = item >= 0 && item < (int)c->resultHistory->count ? str(c->resultHistory, (uint32_t)item) : "";
    pageFrame(c, page, suffix);
    g_view.comboSetText(c, SEARCH_COMMAND_COMBO, "");
}

void refreshColumns(ctrls *c) {
    char joined[SEARCH_LINE_SIZE];
    // The names joined with blanks form one line of the view combo, the same form that
    // addChosenColumn extends.
    addViewHistory(c, los_join(c->chosenColumns, joined, sizeof joined, ' '));
    showPage(c, currentPage(c), c->sortKeys);
}

void refillCurrent(ctrls *c, int withMarks) { showPage(c, currentPage(c), withMarks ? c->sortKeys : nullptr); }

void resultHistoryChoice(ctrls *c, int item) {
    int pages = pageCount(c);
    // Choosing the page already shown does nothing. The rest of the test keeps both the page
    // number and the text's index within their lists.
    if (item < 0 || item >= pages || item >= (int)c->resultHistory->count || pages - 1 - item == c->current) return;
    c->current = pages - 1 - item;
    Q9List *page = currentPage(c);
    showPage(c, page, nullptr);
    pageFrame(c, page, str(c->resultHistory, (uint32_t)item));
}

char *buildSearchTitle(const ctrls *c, char *buffer, int size, const char *suffix) {
    if (!buffer || size <= 0) return buffer;
    // The title is cut at SEARCH_TEXT_MAX even when the caller's buffer is larger; limit does not
    // count the terminator.
    int limit = size - 1 < SEARCH_TEXT_MAX ? size - 1 : SEARCH_TEXT_MAX;
    char title[SEARCH_TEXT_MAX * 2 + 64];
    // snprintf returns the length the whole text would have had, so n can pass the end of the
    // buffer; that is why each addition tests it first. For a diagram called plan with two marked
    // objects the result is "Sök i plan, 2 markerade objekt: " and the suffix.
    int n = std::snprintf(title, sizeof title, "%s %s", translate(c->titlePrefix[0] ? c->titlePrefix : "Sök i"),
                          c->diagramName);
    if (c->markedCount && n < (int)sizeof title)
        n += std::snprintf(title + n, sizeof title - (std::size_t)n,
                           translate(c->markedCount == 1 ? ", %d markerat objekt" : ", %d markerade objekt"),
                           c->markedCount);
    if (suffix && *suffix && n < (int)sizeof title)
        std::snprintf(title + n, sizeof title - (std::size_t)n, ": %s", translate(suffix));
    std::snprintf(buffer, (std::size_t)limit + 1, "%.*s", limit, title);
    return buffer;
}

void setRowCountLabel(ctrls *c, int count) {
    char text[96];
    // First wide enough for the number, as the label grows with it.
    std::snprintf(text, sizeof text, "%s            ", translate("Antal rader: "));
    g_view.setRowLabel(c, text);
    std::snprintf(text, sizeof text, "%s%d          ", translate("Antal rader: "), count);
    g_view.setRowLabel(c, text);
}

static Q9List *filterEmptyColumns(const ctrls *c, const Q9List *columns, int showAll, const Q9List *page) {
    // The kept list borrows the names from columns, so the caller frees the list and not its
    // texts.
    Q9List *kept = los_create(columns->count ? columns->count : 1);
    if (!kept) return nullptr;
    if (showAll) {
        // Even with nothing to filter out a new list is made, so that the caller can free the
        // result in both cases.
        for (uint32_t i = 0; i < columns->count; ++i) kept->elements[kept->count++] = columns->elements[i];
        return kept;
    }
    // One pass over the page marks the columns that hold a value somewhere.
    uint32_t n = c->allColumns->count;
    // One flag for each column, at its index in allColumns. Each entry then costs one binary
    // search, and the page need not be searched again for every column.
    char *valued = static_cast<char *>(wcalloc(n ? n : 1, 1));
    for (uint32_t i = 0; page && i < page->count; ++i) {
        const Q9List *row = static_cast<const Q9List *>(page->elements[i]);
        for (uint32_t k = 0; k < row->count; ++k) {
            const char *entry = str(row, k);
            const char *value = entry ? std::strchr(entry, '=') : nullptr;
            if (!value || !value[1]) continue;
            int at = columnIndex(c, entry, (std::size_t)(value - entry));
            if (at >= 0) valued[at] = 1;
        }
    }
    // Goes through columns and not the flags, which keeps the order the user has chosen. Names
    // that are no column of the page are dropped.
    for (uint32_t i = 0; i < columns->count; ++i) {
        const char *name = str(columns, i);
        int at = columnIndex(c, name, std::strlen(name));
        if (at >= 0 && valued[at]) kept->elements[kept->count++] = columns->elements[i];
    }
    wfree(valued);
    return kept;
}

// ---- histories --------------------------------------------------------------------------------
void addViewHistory(ctrls *c, const char *text) {
    const char *t = text ? text : "";
    while (*t == ' ') ++t;
    // A text that is empty or all blanks means every column and is stored as the entry for that.
    putFirst(c, c->viewHistory, SEARCH_VIEW_COMBO, *t ? t : viewAllText());
    g_view.comboSetText(c, SEARCH_VIEW_COMBO, "");
    g_view.comboFit(c, SEARCH_VIEW_COMBO);
}

void addCommandHistory(ctrls *c, const char *line) {
    if (c && line) putFirst(c, c->commandHistory, SEARCH_COMMAND_COMBO, line);
}

int addChosenColumn(ctrls *c, const char *viewText, const char *name, char *out, int size) {
    const char *view = viewText ? viewText : "";
    const char *all = viewAllText();
    // The entry for all columns is not a list of names, so the first name added replaces it.
    if (std::strncmp(view, all, std::strlen(all)) == 0) view = "";
    // The length without the terminator, hence the tests with >=: "ID" and "BETECKNING" make 2 + 1
    // + 10 = 13 and need a size of at least 14. When it does not fit, out is left as it was.
    std::size_t total = std::strlen(view) + (*view ? 1 : 0) + std::strlen(name ? name : "");
    if (total >= SEARCH_LINE_SIZE || (int)total >= size) {
        messageBoxF(c->window, Q9_MB_ICONEXCLAMATION, translate("Systemfel"), "%s",
                    translate("Max antal valda kolumner uppnått.\n\nKunde inte lägga till senaste val."));
        return 0;
    }
    std::snprintf(out, (std::size_t)size, "%s%s%s", view, *view ? " " : "", name ? name : "");
    return 1;
}

// ---- columns ----------------------------------------------------------------------------------
int isColumn(const ctrls *c, const char *name) {
    return name && columnIndex(c, name, std::strlen(name)) >= 0;
}

// Lends the text inside sortTypes; storeColumnWidth frees it when the column gets a new width.
const char *columnSetting(const ctrls *c, const char *name) { return lons_find(name, c->sortTypes); }

char columnType(const ctrls *c, const char *name) {
    const char *setting = columnSetting(c, name);
    const char *value = setting ? ns_value(setting) : nullptr;
    // A column without a setting, or with an empty one, is treated as text.
    return value && *value ? *value : 'a';
}

int columnDragged(ctrls *c, const char *dragged, const char *target, int oldPosition, int newPosition) {
    Q9List *chosen = c->chosenColumns;
    // Both positions are looked up by name among the chosen columns, because the view may leave
    // out empty columns and its numbers then differ. oldPosition and newPosition only give the
    // direction.
    int from = los_index(dragged, chosen), to = los_index(target, chosen);
    if (from < 0 || to < 0) return 0;
    if (from == to) return 1;
    // Moved right, it goes after the target; moved left, before it.
    uint32_t at = (uint32_t)to + (newPosition > oldPosition ? 1 : 0);
    char *name = static_cast<char *>(chosen->elements[from]);
    if (at >= chosen->count) {
        if (!appendlist(chosen, name)) return 0;
    } else {
        uint32_t before = chosen->count;
        insertSlotlist(chosen, at);
        // A count that has not changed means the slot could not be made; nothing has been moved at
        // that point.
        if (chosen->count == before) return 0;
        chosen->elements[at] = name;
    }
    // For a moment the same string stands in two slots, and the old one is cleared without freeing
    // it. It has shifted by one if the new slot came before it. With A B C D, dragging A right
    // onto C gives B C A D, and dragging D left onto B gives A D B C.
    chosen->elements[(uint32_t)from >= at ? from + 1 : from] = nullptr;
    compactlist(chosen);
    return 1;
}

int settingWidth(const char *setting) {
    // The width is the number after a 'b' that has a digit directly behind it: ID=nb120 gives 120.
    // A 'b' without a digit is passed over, and -1 means that no width is stored.
    for (const char *p = setting ? std::strchr(setting, 'b') : nullptr; p; p = std::strchr(p + 1, 'b')) {
        if (p[1] < '0' || p[1] > '9') continue;
        int64_t width = 0;
        // Stops at the first value above the maximum, so a long row of digits cannot overflow.
        for (const char *d = p + 1; *d >= '0' && *d <= '9'; ++d)
            if ((width = width * 10 + (*d - '0')) > SEARCH_WIDTH_MAX) return SEARCH_WIDTH_MAX;
        return (int)width;
    }
    return -1;
}

void storeColumnWidth(ctrls *c, const char *name, int width) {
    if (!name) return;
    if (width < 0) width = 0;
    if (width > SEARCH_WIDTH_MAX) width = SEARCH_WIDTH_MAX;
    char entry[SEARCH_HEADER_MAX + 64];
    int at = lons_index(name, c->sortTypes);
    if (at < 0) {
        // A name without a setting gets one that holds a width but no type letter.
        std::snprintf(entry, sizeof entry, "%.*s=b%d", SEARCH_HEADER_MAX, name, width);
        los_appendCopy(c->sortTypes, entry);
        return;
    }
    const char *old = str(c->sortTypes, (uint32_t)at);
    const char *eq = std::strchr(old, '=');
    // Searched from the '=' on, so a 'b' in the column's name is not taken for the width. For
    // ID=nb80 and the width 120, keep is 4 and the new setting is ID=n followed by b120.
    const char *b = eq ? std::strchr(eq, 'b') : nullptr;
    int keep = b ? (int)(b - old) : (int)std::strlen(old);
    if (keep > SEARCH_HEADER_MAX + 32) keep = SEARCH_HEADER_MAX + 32;
    std::snprintf(entry, sizeof entry, "%.*sb%d", keep, old, width);
    // The replaced text comes back to the caller and is freed here, so pointers from columnSetting
    // for this column are no longer valid.
    wfree(los_replaceCopy(c->sortTypes, entry, (uint32_t)at));
}

// ---- sort keys --------------------------------------------------------------------------------
void toggleSortKey(ctrls *c, const char *name, int ctrl, int altGr, char *line, int size) {
    Q9List *keys = c->sortKeys;
    std::size_t n = std::strlen(name);
    int old = -1;
    for (uint32_t i = 0; i < keys->count && old < 0; ++i)
        if (nameLength(str(keys, i)) == n && std::strncmp(str(keys, i), name, n) == 0) old = (int)i;
    char key[SEARCH_LINE_SIZE + 4];
    if (old >= 0) {
        // Copied before the old text is freed on the next line.
        std::snprintf(key, sizeof key, "%s", str(keys, (uint32_t)old));
        wfree(keys->elements[old]);
        keys->elements[old] = nullptr;
        compactlist(keys);
    } else {
        // A new key starts as descending because the step below turns every key: the first click
        // on a column thus sorts it ascending.
        std::snprintf(key, sizeof key, "%.*s=d", SEARCH_HEADER_MAX, name);
    }
    // The direction follows the last '='; a key without one gets it.
    char *eq = std::strrchr(key, '=');
    if (!eq) {
        std::size_t len = std::strlen(key);
        // Room is needed for the '=', the direction letter written further down and the
        // terminator, at len, len + 1 and len + 2.
        if (len + 2 < sizeof key) {
            key[len] = '=';
            key[len + 1] = 0;
        }
        eq = std::strrchr(key, '=');
    }
    if (eq) {
        if (eq[1] == 'a') {
            eq[1] = 'd';
        } else if (eq[1]) {
            eq[1] = 'a';
        } else {
            eq[1] = 'a';
            eq[2] = 0;
        }
    }
    // These refer to the place the key had before it was taken out.
    bool first = old == 0, second = old == 1;
    if (ctrl && keys->count > 0 && !first)
        c->sortInsertPos = c->sortInsertPos < 2 ? c->sortInsertPos + 1 : 2;
    else
        c->sortInsertPos = 0;
    // A plain click puts the key first. With ctrl the place moves on by one for each click, up to
    // 2: with the keys A and B and sortInsertPos at 0, a ctrl click on C gives A C B. With altGr a
    // key that was first or second keeps its place and only changes direction.
    uint32_t at = (first || second) && altGr ? (uint32_t)old : (uint32_t)c->sortInsertPos;
    if (at > keys->count) at = keys->count;
    los_putCopy(keys, key, at);

    // The result has the form "sorteringslista BETECKNING=stigande ID=fallande".
    int used = std::snprintf(line, (std::size_t)size, "%s", "sorteringslista");
    for (uint32_t i = 0; i < keys->count; ++i) {
        const char *k = str(keys, i);
        const char *e = std::strrchr(k, '=');
        char part[SEARCH_LINE_SIZE];
        int length = std::snprintf(part, sizeof part, " %.*s=%s", (int)nameLength(k), k,
                                   e && e[1] == 'a' ? "stigande" : "fallande");
        // A key that does not fit is left out whole, never cut. The first test also covers a part
        // that snprintf had to shorten, since length is then at least SEARCH_LINE_SIZE, so the
        // copy below never reads past part.
        if (used + length >= SEARCH_LINE_SIZE || used + length >= size) continue;
        std::memcpy(line + used, part, (std::size_t)length + 1);
        used += length;
    }
}
