// searchprint.h: "Skriv ut" of a list window and the box that tells how it went.
#pragma once
#include <windows.h>

struct ctrls;

enum SearchPrintOutcome {
    SEARCH_PRINTED = 0,
    SEARCH_PRINT_NO_TABLE = 1,
    SEARCH_PRINT_NO_FILE = 2,
    SEARCH_PRINT_WRITE_FAILED = 3,
    SEARCH_PRINT_NO_PRINTER = 4,
};

// Prints the table as it is shown; 1 when printed, else 0, the outcome box shown either way.
int printSearchResult(ctrls *c);
