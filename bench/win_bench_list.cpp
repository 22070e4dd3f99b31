// win_bench_list: the search window on a page of 2,540 rows of 20 columns: a refill (columns,
// rows by column name, alignment, widths) and a header sort (the keys, the sort of the page and
// its refill), beside the same cells put into the same list view by plain list-view calls in
// the same run. Run under Wine or Windows; prints figures.
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <string>
#include <vector>

#include "analysis/macro.h"
#include "analysis/macro_engine.h"
#include "fsm/layer_hooks.h"
#include "analysis/searchgui.h"
#include "analysis/searchgui_record.h"
#include "analysis/searchgui_commands.h"
#include "analysis/searchgui_handlers.h"
#include "bench_diagram.h"
#include "list/alloc.h"
#include "list/compactrows.h"
#include "list/los.h"
#include "win/frame/listview_ops.h"
#include "win/analysis/searchGUI.h"
#include "win/frame/win_utility.h"
#include "win/wtext.h"

namespace {
constexpr int kRows = 2540, kColumns = 20, kRuns = 5;

std::string columnName(int j) { return "KOLUMN" + std::to_string(j); }

Q9List *makeRows() {
    Q9List *rows = createlist(kRows);
    for (int i = 0; i < kRows; ++i) {
        Q9List *row = los_create(kColumns);
        for (int j = 0; j < kColumns; ++j) {
            // Numbers in the even columns, texts in the odd ones; a value repeats every 97 rows.
            std::string value = j % 2 ? "text " + std::to_string((i * 31 + j) % 97) : std::to_string((i * 7919 + j) % 10007);
            los_appendCopy(row, (columnName(j) + "=" + value).c_str());
        }
        // Compact, as the tool windows' rows are: 50,800 texts would not fit the allocator.
        appendlist(rows, compactRowCopy(row));
        los_freeDeep(row);
    }
    return rows;
}

// The same cells by plain calls: columns, room for the items, then each item and its texts; with
// fit, every column then sized by the system to its contents and header, as a refill sizes them.
double plainFill(HWND list, const std::vector<std::vector<std::wstring>> &cells, bool fit) {
    const auto start = bench::Clock::now();
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    for (int j = kColumns - 1; j >= 0; --j) SendMessageW(list, LVM_DELETECOLUMN, (WPARAM)j, 0);
    for (int j = 0; j < kColumns; ++j) {
        std::wstring name = toWide(columnName(j).c_str());
        LVCOLUMNW c{};
        c.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        c.cx = 80;
        c.pszText = const_cast<wchar_t *>(name.c_str());
        c.iSubItem = j;
        SendMessageW(list, LVM_INSERTCOLUMNW, (WPARAM)j, (LPARAM)&c);
    }
    SendMessageW(list, LVM_SETITEMCOUNT, (WPARAM)kRows, 0);
    for (int i = 0; i < kRows; ++i) {
        LVITEMW it{};
        it.mask = LVIF_TEXT;
        it.iItem = i;
        it.pszText = const_cast<wchar_t *>(cells[(size_t)i][0].c_str());
        int item = (int)SendMessageW(list, LVM_INSERTITEMW, 0, (LPARAM)&it);
        for (int j = 1; j < kColumns; ++j) {
            LVITEMW sub{};
            sub.iSubItem = j;
            sub.pszText = const_cast<wchar_t *>(cells[(size_t)i][(size_t)j].c_str());
            SendMessageW(list, LVM_SETITEMTEXTW, (WPARAM)item, (LPARAM)&sub);
        }
    }
    if (fit)
        for (int j = 0; j < kColumns; ++j) SendMessageW(list, LVM_SETCOLUMNWIDTH, (WPARAM)j, LVSCW_AUTOSIZE_USEHEADER);
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    return bench::msSince(start);
}
} // namespace

int main() {
    installCoreLayerHooks(); // the model reaches the higher core layers through its tables
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&icc);
    HDC screen = GetDC(nullptr);
    createFonts(2, screen);
    ReleaseDC(nullptr, screen);
    installListWindows();
    HWND diagram = CreateWindowW(L"STATIC", L"C:\\bench\\lista.q9", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
    Q9List *rows = makeRows();
    const int before = wallocCount();
    HWND window = createSearchGUI(diagram, GetModuleHandleW(nullptr), rows, nullptr);
    if (!window) {
        std::printf("no list window\n");
        return 1;
    }
    ctrls *c = searchRecord((Q9Window)window);
    std::printf("%d rows of %d columns; the window holds %d blocks of the allocator\n", kRows, kColumns,
                wallocCount() - before);
    HWND list = GetDlgItem(window, SEARCH_LIST_VIEW);

    macro_client *client = newMacroClient();
    SearchContext context{(Q9Window)window, c, nullptr, nullptr};
    std::vector<std::vector<std::wstring>> cells((size_t)kRows);
    for (int i = 0; i < kRows; ++i)
        for (int j = 0; j < kColumns; ++j) {
            const char *entry = lons_find(columnName(j).c_str(), static_cast<const Q9List *>(currentPage(c)->elements[i]));
            cells[(size_t)i].push_back(toWide(entry ? ns_value(entry) : ""));
        }
    // All taken in turn, round after round, so a load that comes and goes falls on each alike;
    // each figure is its median round.
    std::vector<double> refill, sort, plain, plainFitted, byName, widths;
    for (int run = 0; run < kRuns; ++run) {
        auto start = bench::Clock::now();
        refillCurrent(c, 0);
        refill.push_back(bench::msSince(start));

        char line[SEARCH_LINE_SIZE];
        toggleSortKey(c, run % 2 ? "KOLUMN1" : "KOLUMN2", 0, 0, line, sizeof line);
        start = bench::Clock::now();
        sortCols_inSearch(line, client, &context);
        sort.push_back(bench::msSince(start));

        plain.push_back(plainFill(list, cells, false));
        plainFitted.push_back(plainFill(list, cells, true));

        // The refill's parts: the rows by column name (their widths taken as they go in), and
        // the widths from those texts.
        SendMessageW(list, WM_SETREDRAW, FALSE, 0);
        deleteAllItems(list);
        ColumnTexts texts;
        start = bench::Clock::now();
        fillRowsByColumnName(list, currentPage(c), &texts);
        byName.push_back(bench::msSince(start));
        start = bench::Clock::now();
        autoSizeColumns(list, c->sortTypes, &texts);
        widths.push_back(bench::msSince(start));
        SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    }
    auto row = [](const char *what, const std::vector<double> &v) {
        std::printf("%-52s %10.1f ms (median of %d rounds)\n", what, bench::median(v), kRuns);
    };
    row("refill of the page (search window)", refill);
    row("  of it: rows by column name", byName);
    row("  of it: widths fitted to the contents", widths);
    row("header sort: keys, sort and refill", sort);
    row("baseline: the same cells by plain list-view calls", plain);
    row("baseline: the same, widths fitted by the system", plainFitted);
    const double r = bench::median(refill), h = bench::median(sort), p = bench::median(plain),
                 f = bench::median(plainFitted);
    std::printf("ratio refill / baseline %.2f, header sort / baseline %.2f\n", r / p, h / p);
    std::printf("ratio refill / fitted baseline %.2f, header sort / fitted baseline %.2f\n", r / f, h / f);
    freeMacroClient(client);
    DestroyWindow(window);
    DestroyWindow(diagram);
    freeCompactRows(rows);
    return 0;
}
