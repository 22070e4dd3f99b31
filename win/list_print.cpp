// list_print.cpp: the editors' entry to the list printer. Until the page printer is in the
// program a print with a printer present is an impossible state: it panics (and ends the
// process under -debug) and reports the failed preparation; without a printer the user is told.
#include "list_print.h"

#include <windows.h>
#include <winspool.h>

#include "dialogs/dialog_text.h"
#include "frame/diag.h"

int haveDefaultPrinter() {
    DWORD size = 0;
    GetDefaultPrinterW(nullptr, &size);
    return size > 0 ? 1 : 0;
}

int listPrintLines(const strlist *, const char *) {
    if (!haveDefaultPrinter()) return EDITOR_PRINT_NO_PRINTER;
    panic("list_print.cpp", __LINE__);
    return EDITOR_PRINT_FAILED;
}
