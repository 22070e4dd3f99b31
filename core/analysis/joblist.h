// joblist.h: the job list and the sum window in the core: their command tables and handlers,
// the shared levels that hand the search window's words to its handlers, their command loops,
// the done mark of the job list's rows and the sum rows of the sum window's pages. The
// windows themselves are the front end's; the core reaches them through the table below.
#pragma once
#include "analysis/searchgui_commands.h"

struct Env;
struct Q9Obj;
struct strlist;

enum {
    JOB_CLEAR_BUTTON = 1100,
    JOB_CENTER_BUTTON = 1200,
    JOB_WAIT_MS = 300, // "procbgred" between two processes
    SUM_DECIMALS_MAX = 15,
};

// The settings of "hjälp" that helpSetting reads.
enum { HELP_SETTING_PROGRAM = 0, HELP_SETTING_PAGE = 1 };

// What the job and sum windows need of the front end. The defaults panic: no record exists
// without a window.
struct JobSumView {
    // Finds the row's object and centres the diagram on it (its boxes when it cannot); NULL
    // without one.
    Q9Obj *(*objectCenter)(Env *env, const Q9List *row);
    // Waits the milliseconds with the messages pumped; 0 when the list window or its diagram
    // went meanwhile.
    int (*wait)(Q9Window list, int ms);
    // The toolbar after a flow trace: the article box emptied when the trace button is down,
    // else the trace switched on and the button set down.
    void (*traceToolbar)();
    // The diagram window drawn anew at its zoom and centre.
    void (*redraw)(Env *env);
    // The help program or page of "hjälp" (settings), by a HELP_SETTING_.
    const char *(*helpSetting)(int which);
    // ---- the sum window's list view ----
    // The last n items deleted (fewer when there are fewer).
    void (*deleteLastItems)(ctrls *c, int n);
    // A row appended by the names of the columns shown.
    void (*appendItem)(ctrls *c, const Q9List *row);
    // "Summa" in the first cell of the last item when that cell shows "---".
    void (*labelSumRow)(ctrls *c);
};
const JobSumView &jobSumView();
// NULL entries keep their defaults. Returns the previous table.
JobSumView setJobSumView(const JobSumView &table);
JobSumView defaultJobSumView();

// ---- the job list ---------------------------------------------------------------------------
extern const command_table jobCommands[];
extern const command_table jobSharedCommands[];
// "Åtgärdad" as the columns name it, and the named string every job row gets at its end.
const char *doneColumn();
const char *doneEntry(); // "Åtgärdad=  "
// The row's done mark (its last "Åtgärdad" element): 1 done ("JA"), 0 not.
int rowDone(const Q9List *row);
// Sets or clears the mark in place; 0 when the row has no mark.
int setRowDone(Q9List *row, int done);
// After the record is made: translate("Åtgärdad") first in the chosen columns, once.
void putDoneColumnFirst(ctrls *c);
// The line "Rensa" runs: "stryk $Åtgärdad = 'JA'".
char *clearDoneLine(char *buffer, int size);

int help_inJob(char *line, macro_client *client, SearchContext *context);

// The job list's loop: the shared level, then the job table, until the window is gone.
void runJobWindow(Q9Window list, int clientId, const strlist *startCommands);

// ---- the sum window -------------------------------------------------------------------------
extern const command_table sumCommands[];
extern const command_table sumSharedCommands[];
// 1 when the page carries its two sum rows (a separator and the sum row) at its end.
int carriesSumRows(const Q9List *page);
// The sum of the page's rows (its sum rows left out) for one column: "---" or the number with
// the most decimals found (at most 15).
void sumColumn(const Q9List *page, uint32_t rows, const char *name, char *out, int size);
// The rows of the page without its sum rows.
int rowsWithoutSums(const Q9List *page);
// Frees the sum rows of every page.
void freeAllSumRows(ctrls *c);
// The current page shown again with the sum filter: the rows without the sum rows, then the
// two appended, the label and the row count.
void showSumPage(ctrls *c);
// The sum window's record is made: the sum rows of page 0 and their showing.
int openSumRecord(ctrls *c);

// The sum window's loop: the shared level, then the sum table, the label after each line.
void runSumCommands(Q9Window list, int clientId, const strlist *startCommands);
