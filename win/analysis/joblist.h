// joblist.h: the job list and the sum window: list windows whose procedures handle their own
// controls and notices and pass everything else to the search window's, and their openers.
#pragma once
#include <windows.h>

#include "list/list.h"

struct Env;
struct strlist;

// The openers and the views of the job and sum windows, and the report windows' services.
void installJobSumWindows();
