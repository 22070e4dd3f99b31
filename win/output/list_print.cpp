// list_print.cpp: the editors' entry to the list printer: the text written as print markup to a
// private temporary file (each line through the user-text writer, so no line is ever read as a
// command) and printed with the document name in the header and the page number in the footer.
#include "win/output/list_print.h"

#include <windows.h>
#include <winspool.h>

#include "dialogs/dialog_text.h"
#include "frame/strlist.h"
#include "win/output/list_utility.h"
#include "output/listprinter.h"
#include "output/markup.h"

namespace {
// Whether a default printer is set up.
int haveDefaultPrinter() {
    HDC dc = defaultPrinterDC();
    if (!dc) return 0;
    DeleteDC(dc);
    return 1;
}
} // namespace

int listPrintLines(const strlist *lines, const char *documentName) {
    if (!haveDefaultPrinter()) return EDITOR_PRINT_NO_PRINTER;
    PrintFile file;
    if (!file) return EDITOR_PRINT_NO_FILE;
    bool written = std::fputs("COMMAND FONT BODY\n", file.stream()) >= 0;
    // Whole lines: the window shows them cut, but the print loses nothing.
    for (int32_t i = 0; written && lines && i < lines->count; ++i)
        written = writeMarkupText(file.stream(), lines->items[i] ? lines->items[i] : "") != 0;
    if (!written || std::fflush(file.stream()) != 0) return EDITOR_PRINT_WRITE_FAILED;
    ListPrintJob job{documentName, 1, 0, 1, 128};
    switch (printThroughListPrinter(file.stream(), job)) {
    case LIST_PRINT_DONE: return EDITOR_PRINT_DONE;
    case LIST_PRINT_NO_PRINTER: return EDITOR_PRINT_NO_PRINTER;
    default: return EDITOR_PRINT_FAILED;
    }
}
