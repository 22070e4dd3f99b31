// searchgui.h: the bookkeeping of the one list window: the process-wide state (open flag, the
// diagram shown, the window, the marked count of the next title), and the record `ctrls` of a
// window: its pages, its columns and their types, its sort keys and the three histories behind
// its combos. The window itself is the front end's; the bookkeeping reaches it through the
// view table below, so every command can run (and be tested) without one.
#pragma once
#include <cstdint>

#include "list/list.h"
#include "q9types.h"

struct macro_client;
struct strlist;

enum {
    SEARCH_LINE_SIZE = 2048,  // a command line with its end mark
    SEARCH_TEXT_MAX = 2047,   // arguments, titles, combo texts
    SEARCH_PREFIX_MAX = 31,
    SEARCH_NAME_MAX = 260,    // the diagram's name in the title
    SEARCH_HEADER_MAX = 1023, // a column's header text
    SEARCH_CELL_MAX = 2047,
    SEARCH_HISTORY_MAX = 100, // items of each combo, and pages of the history
    SEARCH_COLUMNS_MAX = 1024,
    SEARCH_WIDTH_MAX = 32767, // a stored column width, in pixels
};

// The controls the bookkeeping names.
enum SearchControl {
    SEARCH_VIEW_COMBO = 100,
    SEARCH_COLUMN_COMBO = 200,
    SEARCH_APPLY_BUTTON = 300,
    SEARCH_LIST_VIEW = 400,
    SEARCH_ROW_LABEL = 500,
    SEARCH_COMMAND_COMBO = 600,
    SEARCH_RESULT_COMBO = 700,
    SEARCH_RUN_BUTTON = 800,
    SEARCH_PRINT_BUTTON = 900,
    SEARCH_QUIT_BUTTON = 1000,
    SEARCH_SHOW_ALL_BOX = 1011,
};

struct ctrls {
    char diagramName[SEARCH_NAME_MAX + 1];
    char titlePrefix[SEARCH_PREFIX_MAX + 1];
    // Pages: page 0 owns its rows (one text block per row, the first element pointing at it);
    // later pages only point into page 0.
    Q9List *history;
    int32_t current;
    Q9List *allColumns;    // names of page 0, each once, byte order
    Q9List *sortTypes;     // NAME=setting, one entry per name, the newest first
    Q9List *chosenColumns; // display order, at most 1,024
    Q9List *sortKeys;      // NAME=dt
    int32_t sortInsertPos; // 0..2
    // The texts behind the combos, item 0 first.
    Q9List *viewHistory;
    Q9List *commandHistory;
    Q9List *resultHistory;
    int32_t markedCount; // the title's marked objects
    Q9Window window;
    Q9Window diagram;
};

// What the bookkeeping needs of the window. The front end installs its table; the defaults
// panic, since no record exists without a window.
struct SearchView {
    // The list view anew: the columns in that order, the rows by column name, alignment and
    // widths from c->sortTypes, the sort images of the keys when marks is not NULL, the scroll
    // position kept.
    void (*refill)(ctrls *c, const Q9List *columns, const Q9List *rows, const Q9List *marks);
    void (*setTitle)(ctrls *c, const char *title);
    void (*setRowLabel)(ctrls *c, const char *text);
    // The grey background of a page without rows (1), the list background (0).
    void (*setEmptyPage)(ctrls *c, int empty);
    void (*comboInsert)(ctrls *c, int combo, int index, const char *text);
    void (*comboDelete)(ctrls *c, int combo, int index);
    // The text of the combo's edit field.
    void (*comboSetText)(ctrls *c, int combo, const char *text);
    // The drop-down width fitted to the longest item.
    void (*comboFit)(ctrls *c, int combo);
    // The focus to the command field; with clear its selection removed.
    void (*focusCommand)(ctrls *c, int clear);
    int (*showAllTicked)(ctrls *c);
    void (*setShowAll)(ctrls *c, int ticked);
    void (*freeze)(ctrls *c, int frozen);
    // The column whose header is the name, right-aligned or left, its sort image kept.
    void (*alignColumn)(ctrls *c, const char *name, int right);
    // The page row of the last selected item (the selection mark), -1 for none.
    int (*selectionMark)(ctrls *c);
    // The help page of the commands at "#Index".
    void (*openCommandsHelp)(ctrls *c);

    // ---- the window ----
    int (*exists)(Q9Window list);
    void (*destroy)(Q9Window list);
    void (*bringForward)(Q9Window window);
    // The client's reader and writer (the nested wait, the console).
    int (*readLine)(char *buffer, int size, Q9Window list);
    int (*writeLine)(const char *text, Q9Window list);
    // The developer's console, with -debug only.
    void (*openConsole)(Q9Window list, macro_client *client);
};

const SearchView &searchView();
SearchView defaultSearchView();
// Entries left NULL keep their defaults. Returns the previous table.
SearchView setSearchView(const SearchView &table);

// ---- the process-wide state -----------------------------------------------------------------
int isSearchGuiOpen();
void setSearchGuiOpen(int open);
Q9Window getSearchGuiDiagram();
Q9Window getSearchGuiWindow();
// The window and its diagram, stored at creation; the pending marked count is taken (and
// reset) into the title of the record made next.
void setSearchGuiWindows(Q9Window diagram, Q9Window list);
int setSearchGuiMarkedCount(int count); // the previous value
// The background of the next list view; the openers set it.
void setListBkColour(Q9Color colour);
Q9Color listBkColour();
enum : Q9Color { SEARCH_EMPTY_PAGE_COLOUR = 0x00C8C8C8 };
// A named string the next record appends to every row of its page 0 (the job list's done
// mark); the text must live until the record is made, which takes (and forgets) it.
void setNextRecordEntry(const char *entry);

// The record of the open window (NULL when the window is not the open one), its client while
// the command loop runs.
ctrls *searchRecord(Q9Window list);
macro_client *searchClient(Q9Window list);

// The refusal of a second window: the shown diagram and the list brought forward and the box
// on the list. 1 when refused.
int refuseSecondListWindow();

// The box for a row set without rows, owned by the diagram. 1 when refused.
int refuseEmptyRows(Q9Window diagram, const Q9List *rows);

// ---- the record -----------------------------------------------------------------------------
enum SearchFill { SEARCH_FILLED = 0, SEARCH_NO_ROWS = 1, SEARCH_NO_MEMORY = 2 };
// A new record for the window from a copy of the rows (empty slots and rows left out), its
// columns and their types; the marked count taken. Budgeted first: SEARCH_NO_MEMORY leaves
// nothing allocated; SEARCH_NO_ROWS for a set without rows. The record becomes the open one.
int newSearchRecord(Q9Window list, Q9Window diagram, const Q9List *rows, const char *titlePrefix,
                    const char *diagramTitle, ctrls **result);
// The box of a record that could not be made for want of memory.
void reportNoReportMemory(Q9Window diagram);
// Page 0 shown, the combos filled, label, title, focus (creation steps 8 to 10).
void showFirstPage(ctrls *c);
// What the window's end means to the bookkeeping: the record freed, "stopp" for a running
// loop, the diagram, window and open flag cleared.
void searchWindowGone(Q9Window list);

// ---- pages ----------------------------------------------------------------------------------
Q9List *currentPage(const ctrls *c);
int pageCount(const ctrls *c);
// The current page again, columns as they are (the check box, the sort).
void refillCurrent(ctrls *c, int withMarks);
// The result-history combo's choice (item index, newest first).
void resultHistoryChoice(ctrls *c, int item);
// The title: prefix, diagram, marked objects and ": suffix", cut to 2,047 characters.
char *buildSearchTitle(const ctrls *c, char *buffer, int size, const char *suffix);
void setRowCountLabel(ctrls *c, int count);

// The view text of the view-history combo with a name from the column combo added: the new
// text, or 0 (the box shown) when it would reach 2,048 characters.
int addChosenColumn(ctrls *c, const char *viewText, const char *name, char *out, int size);

// A header drag: the dragged name takes the place of the name at its new position.
int columnDragged(ctrls *c, const char *dragged, const char *target, int oldPosition, int newPosition);
// A header edge drag: the width goes into the name's setting.
void storeColumnWidth(ctrls *c, const char *name, int width);
