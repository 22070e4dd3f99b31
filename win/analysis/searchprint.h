// searchprint.h: "Skriv ut" of a list window and the box that tells how it went.
#pragma once
#include <windows.h>

struct ctrls;

// Prints the table as it is shown; 1 when printed, else 0, the outcome box shown either way.
int printSearchResult(ctrls *c);
