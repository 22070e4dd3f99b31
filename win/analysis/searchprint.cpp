// searchprint.cpp: printing a list window: the table as it is shown, written as print markup
// to a temporary file that the list printer prints on the default printer as the job "Q9".
#include "win/analysis/searchprint.h"

#include "analysis/searchgui.h"
#include "frame/diag.h"
#include "frame/terms.h"
#include "list/los.h"
#include "win/frame/frame_hooks.h"
#include "win/frame/listview_ops.h"
#include "output/listtable.h"
#include "output/pageband.h"

namespace {
enum SearchPrintOutcome {
    SEARCH_PRINTED = 0,
    SEARCH_PRINT_NO_TABLE = 1,
    SEARCH_PRINT_NO_FILE = 2,
    SEARCH_PRINT_WRITE_FAILED = 3,
    SEARCH_PRINT_NO_PRINTER = 4,
};

void reportResult(HWND listView, int code);

bool writeTable(FILE *markup, void *table) {
    return writeListTable(markup, *static_cast<const ListTableSource *>(table)) != 0;
}

// The table is read from the list view cell by cell as it is written: a list of every row of a
// full diagram would not fit the allocator beside it.
int printTable(HWND listView) {
    Q9List *headers = los_create(16);
    int outcome = SEARCH_PRINT_NO_TABLE;
    if (headers && headerNames(listView, headers)) {
        ListTableSource table;
        table.rows = listViewItemCount(listView);
        table.cells = [&](int) { return (int)headers->count; };
        table.text = [&](int row, int column) {
            return row < 0 ? std::string(static_cast<const char *>(headers->elements[column]))
                           : listViewCellText(listView, row, column);
        };
        // The file is unique, made exclusively and removed however this ends.
        const ListPrintJob job{"Q9", 0, 1, 0, FOOTER_PAGE};
        switch (frameOutput().printMarkup(job, writeTable, &table)) {
        case LIST_PRINT_DONE: outcome = SEARCH_PRINTED; break;
        case LIST_PRINT_NO_FILE: outcome = SEARCH_PRINT_NO_FILE; break;
        case LIST_PRINT_WRITE_FAILED: outcome = SEARCH_PRINT_WRITE_FAILED; break;
        default: outcome = SEARCH_PRINT_NO_PRINTER; break;
        }
    }
    los_freeDeep(headers);
    return outcome;
}
} // namespace

int printSearchResult(ctrls *c) {
    HWND listView = c ? GetDlgItem((HWND)c->window, SEARCH_LIST_VIEW) : nullptr;
    int outcome = listView ? printTable(listView) : SEARCH_PRINT_NO_TABLE;
    reportResult(listView, outcome);
    return outcome == SEARCH_PRINTED;
}

namespace {
void reportResult(HWND listView, int code) {
    const char *text = code == SEARCH_PRINTED              ? "\n          Utskrift klar          \n\n"
                       : code == SEARCH_PRINT_WRITE_FAILED ? "Fel vid mellanlagring av utskrift"
                                                           : "Kunde inte slutföra förberedelser\nför utskrift";
    plainMessageBox((Q9Window)listView, Q9_MB_OK, translate("Q9: utskrift"), "%s", translate(text));
}
} // namespace
