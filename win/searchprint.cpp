// searchprint.cpp: printing a list window. The print of the table itself is not made yet: until
// it is, "Skriv ut" says that the preparations failed.
#include "searchprint.h"

#include "analysis/searchgui.h"
#include "frame/diag.h"
#include "frame/terms.h"

int printSearchResult(ctrls *c) {
    HWND listView = c ? GetDlgItem((HWND)c->window, SEARCH_LIST_VIEW) : nullptr;
    reportResult(listView, SEARCH_PRINT_NO_PRINTER);
    return 0;
}

void reportResult(HWND listView, int code) {
    const char *text = code == SEARCH_PRINTED              ? "\n          Utskrift klar          \n\n"
                       : code == SEARCH_PRINT_WRITE_FAILED ? "Fel vid mellanlagring av utskrift"
                                                           : "Kunde inte slutföra förberedelser\nför utskrift";
    plainMessageBox((Q9Window)listView, Q9_MB_OK, translate("Q9: utskrift"), "%s", translate(text));
}
