// joblist.cpp: the job list and the sum window: their tables, handlers, shared levels, loops,
// the done mark and the sum rows. The sum rows belong to their page alone: they are hidden
// (the count lowered by 2) while a search-window handler works on the page, freed before
// their page is, and never twice.
#include "analysis/joblist.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "model/childtable.h"
#include "frame/diag.h"
#include "frame/strlist.h"
#include "frame/terms.h"
#include "frame/utility.h"
#include "items/article_tree.h"
#include "list/alloc.h"
#include "list/compactrows.h"
#include "list/los.h"
#include "model/attribute.h"
#include "model/diagram.h"
#include "model/env.h"
#include "model/object_utility.h"
#include "model/objects.h"
#include "hook_table.h"
#include "analysis/macro_engine.h"
#include "analysis/searchgui_handlers.h"
#include "analysis/searchgui_record.h"

// The job list's and sum window's own words; their shared tables take the search window's ids.
enum JobWordId {
    JOB_WORD_HELP = 1,
    JOB_WORD_STOP = 2,
    JOB_WORD_COL_CHOICE = 3,
    JOB_WORD_HIDE_EMPTY = 4,
    JOB_WORD_REMOVE_COL = 5,
    JOB_WORD_PROC_BG_RED = 6,
    JOB_WORD_FLOW_TRACE = 7,
};
enum SumWordId {
    SUM_WORD_HELP = 1,
    SUM_WORD_STOP = 2,
    SUM_WORD_ADD_COL = 3,
    SUM_WORD_ATTRIBUTE = 4,
    SUM_WORD_COL_CHOICE = 5,
    SUM_WORD_DROP = 6,
    SUM_WORD_HIDE_EMPTY = 7,
    SUM_WORD_NEXT = 8,
    SUM_WORD_PRIOR = 9,
    SUM_WORD_REMOVE_COL = 10,
    SUM_WORD_SEARCH = 11,
    SUM_WORD_SHOW_EMPTY = 12,
    SUM_WORD_SORT_COLS = 13,
};

// Row 0 is a filler: rowsOfTable starts at row 1, and sharedLevel takes an id of 0 to mean that
// the word is not in the table. The closing null keyword ends the count, so new words go between
// the two null rows.
const command_table jobCommands[] = {
    {nullptr, 0},
    {"hjälp", JOB_WORD_HELP},
    {"stopp", JOB_WORD_STOP},
    {"kolumnlista", JOB_WORD_COL_CHOICE},
    {"döljtomma", JOB_WORD_HIDE_EMPTY},
    {"tabort", JOB_WORD_REMOVE_COL},
    {"procbgred", JOB_WORD_PROC_BG_RED},
    {"flowtrace", JOB_WORD_FLOW_TRACE},
    {nullptr, 0},
};
// The ids come from the search window's set because sharedLevel passes them to searchHandler. An
// id from JobWordId here would pick the wrong handler.
const command_table jobSharedCommands[] = {
    {nullptr, 0},
    {"hjälp", SEARCH_WORD_HELP},
    {"läggtill", SEARCH_WORD_ADD_COL},
    {"egenskap", SEARCH_WORD_ATTRIBUTE},
    {"stryk", SEARCH_WORD_DROP},
    {"framhäv", SEARCH_WORD_HILITE},
    {"dölj", SEARCH_WORD_FREEZE},
    {"nästa", SEARCH_WORD_NEXT},
    {"backa", SEARCH_WORD_PRIOR},
    {"sök", SEARCH_WORD_SEARCH},
    {"visatomma", SEARCH_WORD_SHOW_EMPTY},
    {"sorteringslista", SEARCH_WORD_SORT_COLS},
    {"visa", SEARCH_WORD_UNFREEZE},
    {nullptr, 0},
};
// Words such as "läggtill", "stryk" and "sök" stand here and not in the shared table, unlike in
// the job list, because their handlers must hide, free or rebuild the sum rows around the search
// window's work.
const command_table sumCommands[] = {
    {nullptr, 0},
    {"hjälp", SUM_WORD_HELP},
    {"stopp", SUM_WORD_STOP},
    {"läggtill", SUM_WORD_ADD_COL},
    {"egenskap", SUM_WORD_ATTRIBUTE},
    {"kolumnlista", SUM_WORD_COL_CHOICE},
    {"stryk", SUM_WORD_DROP},
    {"döljtomma", SUM_WORD_HIDE_EMPTY},
    {"nästa", SUM_WORD_NEXT},
    {"backa", SUM_WORD_PRIOR},
    {"tabort", SUM_WORD_REMOVE_COL},
    {"sök", SUM_WORD_SEARCH},
    {"visatomma", SUM_WORD_SHOW_EMPTY},
    {"sorteringslista", SUM_WORD_SORT_COLS},
    {nullptr, 0},
};
// The shared level is tried before the window's own table, so a word listed here reaches the
// search window's handler directly. "hjälp" is in both tables on purpose: sharedLevel hands that
// line on after answering it.
const command_table sumSharedCommands[] = {
    {nullptr, 0},
    {"hjälp", SEARCH_WORD_HELP},
    {"framhäv", SEARCH_WORD_HILITE},
    {"dölj", SEARCH_WORD_FREEZE},
    {"visa", SEARCH_WORD_UNFREEZE},
    {nullptr, 0},
};

namespace {

// ---- the view's defaults ------------------------------------------------------------------------
Q9Obj *noCenter(Env *, const Q9List *) {
    Q9_PANIC();
    return nullptr;
}
int noWait(Q9Window, int) {
    Q9_PANIC();
    return 0;
}
void noToolbar() { Q9_PANIC(); }
void noRedraw(Env *) { Q9_PANIC(); }
const char *noSetting(int) {
    Q9_PANIC();
    return "";
}
void noDelete(ctrls *, int) { Q9_PANIC(); }
void noAppend(ctrls *, const Q9List *) { Q9_PANIC(); }
void noLabel(ctrls *) { Q9_PANIC(); }

// Each entry panics when called, so a hook that has not been set is noticed at its first use.
// setJobSumView also passes these defaults along when entries are taken over.
JobSumView defaults() {
    return JobSumView{noCenter, noWait, noToolbar, noRedraw, noSetting, noDelete, noAppend, noLabel};
}
JobSumView g_view = defaults();

const SearchView &view() { return searchView(); }

const char *str(const Q9List *list, uint32_t i) { return static_cast<const char *>(list->elements[i]); }

// NULL when no diagram is set or its window is no longer open. The result holds only until
// something lets other windows run, so procBgRed asks again after such calls.
Env *shownEnv() {
    Q9Window diagram = getSearchGuiDiagram();
    return diagram && isChildWindow(diagram) ? GetChildEnv(diagram) : nullptr;
}

// The line must begin with word: its length is skipped without a comparison, then the blanks after
// it. "tabort  A B" with "tabort" gives "A B", and a line without arguments gives "". The text is
// cut to size.
void argumentsOf(const char *line, const char *word, char *out, int size) {
    const char *rest = line + std::strlen(word);
    while (*rest == ' ') ++rest;
    std::snprintf(out, (std::size_t)size, "%s", rest);
}

// Counts both null rows as well. For jobCommands, n starts at 1, passes the seven words and stops
// at 8, so the result is 9.
int rowsOfTable(const command_table *table) {
    int n = 1;
    while (table[n].keyword) ++n;
    return n + 1;
}

// ---- help of the job and sum windows -----------------------------------------------------------
int helpInWindow(char *line, macro_client *client, SearchContext *context) {
    // "hjälp -" asks for the list of commands, and the same list is shown when the settings name
    // no help program. The record may be missing here, in which case nothing is opened.
    char listing[64];
    std::snprintf(listing, sizeof listing, "%s -", translate("hjälp"));
    if (std::strncmp(line, listing, std::strlen(listing)) == 0 || !*g_view.helpSetting(HELP_SETTING_PROGRAM)) {
        if (context->record) view().openCommandsHelp(context->record);
        return 0;
    }
    // The program named in the settings shows the page. The page is a path (the program
    // folder's may hold blanks): it goes to the program as one argument.
    const char *page = g_view.helpSetting(HELP_SETTING_PAGE);
    // A page text that already holds a quotation mark is passed on as it is, since another pair
    // around it would break up the argument.
    if (std::strchr(page, '"'))
        appendCommandf(client, "exec %s %s", g_view.helpSetting(HELP_SETTING_PROGRAM), page);
    else
        appendCommandf(client, "exec %s \"%s\"", g_view.helpSetting(HELP_SETTING_PROGRAM), page);
    return 0;
}

// The shared levels' "hjälp": the words the level knows go to the help macro; the line then
// goes on to the window's own table.
void helpForShared(char *line, int size, macro_client *client, const command_table *table) {
    trimTrailingBlanks(line);
    if (std::strncmp(line, "hjälp -", 7) == 0)
        listKeywordsHelp(line, size, client, table, rowsOfTable(table));
    else
        runHelpMacro(line, size, client, table);
    client->running = 0;
    client->status = 0;
}

// Lowers the page's count by 2 while a handler works on it; restores on leaving. A box in the
// handler lets the window go meanwhile: its sum rows are then freed with the page shown whole
// again (unhide), and leaving touches the freed page no more.
struct Hidden {
    // Stays null when nothing was hidden, that is for a null page or one without sum rows. restore
    // then does nothing.
    Q9List *page = nullptr;
    Hidden *outer = nullptr;
    // Head of the chain of live guards, linked through outer. They nest, as in drop_inSum, and
    // must end in reverse order of creation, which scoped locals guarantee; copying is forbidden
    // for the same reason.
    static Hidden *innermost;
    explicit Hidden(Q9List *p) : outer(innermost) {
        innermost = this;
        if (p && carriesSumRows(p)) {
            page = p;
            page->count -= 2;
        }
    }
    ~Hidden() {
        restore();
        innermost = outer;
    }
    Hidden(const Hidden &) = delete;
    Hidden &operator=(const Hidden &) = delete;
    // Clearing page makes a second call harmless. hiddenAround and showSumPage restore early and
    // the destructor then runs restore again without adding another 2.
    void restore() {
        if (page) page->count += 2;
        page = nullptr;
    }
    // Every hiding of the page undone, before its sum rows are freed.
    static void unhide(Q9List *page) {
        // Walks the whole chain, since the page may be held by an outer guard and not by the
        // innermost one. Each guard found forgets the page, so its destructor has no pointer left
        // to write through.
        for (Hidden *h = innermost; h; h = h->outer)
            if (h->page == page) h->restore();
    }
};
Hidden *Hidden::innermost = nullptr;

// One shared level: reads lines and carries out the table's words; the first other line is
// handed back (NULL when the reader gave none).
char *sharedLevel(char *buffer, int size, macro_client *client, Q9Window list, const command_table *table,
                  bool sum) {
    client->running = 1;
    for (;;) {
        char *line = editorModuleLoop(buffer, size, client);
        if (!line) return nullptr;
        // Id 0 means that the word is not a shared one: the line goes back untouched for the
        // window's own table.
        int id = lookupKeyword(line, table);
        if (!id) return line;
        // When the diagram check fails the word is dropped and the next line is read; the loop
        // does not end here.
        if (!checkDiagramAlive()) continue;
        cmdHistoryHook(line, list);
        // Help is answered before the record is looked up and the line is still returned, so that
        // windowStep lets the window's own "hjälp" handler see it too.
        if (id == SEARCH_WORD_HELP) {
            helpForShared(line, size, client, table);
            return line;
        }
        SearchContext context{list, searchRecord(list), nullptr, nullptr};
        if (!context.record) return line;
        client->running = 1;
        SearchHandler handler = searchHandler(id);
        // The sum rows are no rows of the page for the search window's handlers.
        if (handler) {
            // The block ends the hiding before labelSumRow runs below, so the label is made with
            // the full row count in place. For a job window the guard gets null and does nothing.
            Hidden hidden(sum ? currentPage(context.record) : nullptr);
            client->status = handler(line, client, &context);
        }
        // The record is looked up anew because the handler may have closed the window;
        // context.record could be stale by now.
        if (sum)
            if (ctrls *c = searchRecord(list)) g_view.labelSumRow(c);
        // With the window gone there is nobody to read lines for. The NULL makes windowStep return
        // the client's status at once.
        if (!view().exists(list)) return nullptr;
    }
}

typedef SearchHandler Handler;

// One step of a job or sum window: the shared level, then the window's own table.
int windowStep(Q9Window list, macro_client *client, const command_table *shared, const command_table *own,
               Handler (*handlerOf)(int), const char *unknownTitle, bool sum) {
    char buffer[MACRO_LINE_SIZE];
    char *line = sharedLevel(buffer, sizeof buffer, client, list, shared, sum);
    if (!line) return client->status;
    // The two windows number their words separately, so the stop id must come from the enum that
    // belongs to the own table passed in.
    const int stop = sum ? (int)SUM_WORD_STOP : (int)JOB_WORD_STOP;
    if (!runOwnWord(list, client, line, OwnWords{own, handlerOf, unknownTitle, stop, !sum})) return client->status;
    // The window may have closed while its word ran, so the record is fetched again before the
    // label or the command field is touched.
    if (ctrls *c = searchRecord(list)) {
        if (sum) g_view.labelSumRow(c);
        else view().focusCommand(c, 0);
    }
    return client->status;
}

// ---- the done mark --------------------------------------------------------------------------------
// The value of the row's last done element, or NULL.
char *doneValue(const Q9List *row) {
    // Searches from the end, so the last of several done elements decides. The '=' right after the
    // name keeps a longer column name with the same beginning from matching. The result points
    // into the row itself, which lets setRowDone change it in place; a null row gives NULL.
    const char *column = doneColumn();
    std::size_t n = std::strlen(column);
    for (uint32_t i = row ? row->count : 0; i-- > 0;) {
        char *entry = static_cast<char *>(row->elements[i]);
        if (entry && std::strncmp(entry, column, n) == 0 && entry[n] == '=') return std::strrchr(entry, '=') + 1;
    }
    return nullptr;
}

} // namespace

const JobSumView &jobSumView() { return g_view; }
JobSumView defaultJobSumView() { return defaults(); }

JobSumView setJobSumView(const JobSumView &t) { return takeHookEntries(g_view, t, defaults()); }

// ---- the job list -----------------------------------------------------------------------------------
const char *doneColumn() { return translate("Åtgärdad"); }

const char *doneEntry() {
    // One static buffer serves every call, so the text holds until the next call. The two blanks
    // mean not done and also reserve the two characters that setRowDone overwrites with "JA".
    static char entry[SEARCH_HEADER_MAX + 4];
    std::snprintf(entry, sizeof entry, "%s=  ", doneColumn());
    return entry;
}

// A row without the done element counts as not done, just like one whose value is two blanks.
int rowDone(const Q9List *row) {
    const char *value = doneValue(row);
    return value && std::strcmp(value, "JA") == 0;
}

int setRowDone(Q9List *row, int done) {
    // Any other length is refused: a shorter value would be written past its end and a longer one
    // would keep a tail. The copy of exactly two bytes leaves the terminating zero alone.
    char *value = doneValue(row);
    // The mark is two characters either way: it is changed in place.
    if (!value || std::strlen(value) != 2) return 0;
    std::memcpy(value, done ? "JA" : "  ", 2);
    return 1;
}

void putDoneColumnFirst(ctrls *c) {
    if (!c || !c->chosenColumns) return;
    const char *column = doneColumn();
    // Removes every occurrence, duplicates included, before the name is put at index 0. The list
    // is compacted after each removal, so the next search sees no empty slot.
    for (int at = los_index(column, c->chosenColumns); at >= 0; at = los_index(column, c->chosenColumns)) {
        los_freeSlot(c->chosenColumns, (uint32_t)at);
        los_compact(c->chosenColumns);
    }
    los_putCopy(c->chosenColumns, column, 0);
}

char *clearDoneLine(char *buffer, int size) {
    // With an untranslated column name the line reads: stryk $Åtgärdad = 'JA'. It is a command
    // line for the window's "stryk" word, and the caller owns the buffer.
    std::snprintf(buffer, (std::size_t)size, "stryk $%s = 'JA'", doneColumn());
    return buffer;
}

int help_inJob(char *line, macro_client *client, SearchContext *context) { return helpInWindow(line, client, context); }
static int exit_inJob(char *line, macro_client *client, SearchContext *context) { return exit_inSearch(line, client, context); }
static int hideEmpty_inJob(char *line, macro_client *client, SearchContext *context) {
    return hideEmpty_inSearch(line, client, context);
}

// Rebuilds the line so that the done column always leads, then lets the search window's handler
// carry it out. "kolumnlista NAMN TYP" becomes "kolumnlista Åtgärdad NAMN TYP"; no argument, or
// the entry for all columns, becomes "*" after the done column.
static int colChoice_inJob(char *line, macro_client *client, SearchContext *context) {
    ctrls *c = context->record;
    char text[SEARCH_LINE_SIZE];
    argumentsOf(line, "kolumnlista", text, sizeof text);
    trimTrailingBlanks(text);
    bool all = !*text || std::strcmp(text, translate("<Visa alla kolumner>")) == 0;
    if (all) std::snprintf(text, sizeof text, "*");
    const char *column = doneColumn();
    std::size_t n = std::strlen(column);
    char rebuilt[SEARCH_LINE_SIZE + SEARCH_HEADER_MAX + 16];
    // The blank or end after the name is required, so a column whose name merely starts like the
    // done column does not count as it, and the done column is still put in front.
    if (std::strncmp(text, column, n) == 0 && (text[n] == ' ' || !text[n]))
        std::snprintf(rebuilt, sizeof rebuilt, "kolumnlista %s", text);
    else
        std::snprintf(rebuilt, sizeof rebuilt, "kolumnlista %s %s", column, text);
    int r = colChoice_inSearch(rebuilt, client, context);
    // The handler may have closed the window, so the record is fetched again. This happens only
    // for the choice of all columns, where the history needs correcting.
    if (all && (c = searchRecord(context->window))) {
        // The history shows what the user chose, not the expanded list.
        if (c->viewHistory->count) {
            // The history list and the combo box run in parallel: entry 0 leaves both before the
            // empty choice is added. Changing just one would make later choices point at the wrong
            // entry.
            los_freeSlot(c->viewHistory, 0);
            los_compact(c->viewHistory);
            view().comboDelete(c, SEARCH_VIEW_COMBO, 0);
        }
        addViewHistory(c, "");
    }
    return r;
}

static int removeCol_inJob(char *line, macro_client *client, SearchContext *context) {
    ctrls *c = context->record;
    if (c->chosenColumns->count < 2) {
        messageBoxF(context->window, Q9_MB_ICONEXCLAMATION, "Q9", "%s", translate("Du kan inte ta bort sista kolumnen"));
        return 0;
    }
    char text[SEARCH_LINE_SIZE];
    argumentsOf(line, "tabort", text, sizeof text);
    // Holds pointers into text, not copies, so text must outlive it and los_free releases the list
    // alone. If it could not be created, unknown words are skipped without a report.
    Q9List *unknown = los_create(8);
    for (char *p = text; char *w = nextBlankWord(&p);) {
        if (!isColumn(c, w)) {
            if (unknown) los_append(unknown, w);
            continue;
        }
        int at = los_index(w, c->chosenColumns);
        // A known column that is not among the chosen ones gives -1 and is passed over silently.
        if (at >= 0) {
            los_freeSlot(c->chosenColumns, (uint32_t)at);
            los_compact(c->chosenColumns);
        }
    }
    if (unknown && unknown->count) reportUnknownColumns(context->window, unknown);
    los_free(unknown);
    // Reporting the unknown columns may let the window close, so the record is looked up again
    // before its columns are joined.
    if (!(c = searchRecord(context->window))) return 0;
    char joined[SEARCH_LINE_SIZE], rebuilt[SEARCH_LINE_SIZE + 32];
    los_join(c->chosenColumns, joined, sizeof joined, ' ');
    // The remaining columns go through the job window's own "kolumnlista" handling. The done
    // column therefore returns to the front even when it was among the words to remove.
    std::snprintf(rebuilt, sizeof rebuilt, "kolumnlista %s", joined);
    return colChoice_inJob(rebuilt, client, context);
}

static int procBgRed(char *, macro_client *, SearchContext *context) {
    Q9Window list = context->window;
    for (uint32_t i = 0;; ++i) {
        // The wait lets anything happen: the window, its page and the diagram are looked up
        // again for every row.
        ctrls *c = searchRecord(list);
        Env *env = shownEnv();
        if (!c || !env) return 0;
        const Q9List *page = currentPage(c);
        // The limit is read again for each row because the current page may have changed during
        // the wait. An index past the new end finishes the run.
        if (i >= (uint32_t)rowsWithoutSums(page)) return 0;
        const Q9List *row = static_cast<const Q9List *>(page->elements[i]);
        Q9Obj *object = findRowObject(env, row);
        if (!object || object->id != PROCESS_Q9) continue;
        if (!g_view.objectCenter(env, row)) continue;
        // Centring the object may let the diagram close, so the environment is fetched again
        // before its pens and device contexts are used.
        if (!(env = shownEnv())) return 0;
        set_cursor_inside(object, 0);
        static_cast<Process *>(object)->colour = q9Rgb(255, 0, 0);
        drawObject(object, env, env->pens[PEN_BLACK], env->windowDC, env->bufferDC);
        // A wait that returns 0 ends the run at once; the processes coloured so far keep their
        // red.
        if (!g_view.wait(list, JOB_WAIT_MS)) return 0;
    }
}

static int flowTrace(char *, macro_client *, SearchContext *context) {
    ctrls *c = context->record;
    Env *env = shownEnv();
    if (!c || !env) return 0;
    // Old marks go first, so that afterwards just the flows on the current page are marked. Rows
    // that match no object, or one that is not a flow, are passed over, and the diagram is redrawn
    // once at the end.
    clearFlowArticleMarks(env);
    const Q9List *page = currentPage(c);
    for (int i = 0; i < rowsWithoutSums(page); ++i) {
        Q9Obj *object = findRowObject(env, static_cast<const Q9List *>(page->elements[i]));
        if (object && object->id == PIPE_Q9) static_cast<Pipe *>(object)->alternate = 1;
    }
    g_view.redraw(env);
    g_view.traceToolbar();
    return 0;
}

namespace {
SearchHandler jobHandler(int id) {
    switch (id) {
    case JOB_WORD_HELP: return help_inJob;
    case JOB_WORD_STOP: return exit_inJob;
    case JOB_WORD_COL_CHOICE: return colChoice_inJob;
    case JOB_WORD_HIDE_EMPTY: return hideEmpty_inJob;
    case JOB_WORD_REMOVE_COL: return removeCol_inJob;
    case JOB_WORD_PROC_BG_RED: return procBgRed;
    case JOB_WORD_FLOW_TRACE: return flowTrace;
    default: return nullptr;
    }
}
int jobStep(Q9Window list, macro_client *client) {
    return windowStep(list, client, jobSharedCommands, jobCommands, jobHandler, "Macro i jobb", false);
}
} // namespace

void runJobWindow(Q9Window list, int, const strlist *startCommands) { runListLoop(list, startCommands, jobStep); }

// ---- the sum rows ---------------------------------------------------------------------------------
namespace {
// The pages that carry sum rows; there is one sum window at a time.
Q9List *g_sumPages = nullptr;

// Gives -1 both for a page that is not registered and while no list exists. Pages are compared by
// address, so a page must leave the list before its memory is released.
int sumPageIndex(const Q9List *page) {
    for (uint32_t i = 0; g_sumPages && i < g_sumPages->count; ++i)
        if (g_sumPages->elements[i] == page) return (int)i;
    return -1;
}

void freeSumRowsOf(Q9List *page) {
    int at = sumPageIndex(page);
    // A page that is not registered is left alone, which makes repeated calls harmless and keeps
    // its last two ordinary rows from being freed by mistake.
    if (at < 0) return;
    // Must come before the count is used: on a hidden page the last two counted rows are ordinary
    // ones, and those would be freed instead of the sum rows.
    Hidden::unhide(page);
    if (page->count >= 2) {
        freeCompactRow(static_cast<Q9List *>(page->elements[page->count - 1]));
        freeCompactRow(static_cast<Q9List *>(page->elements[page->count - 2]));
        page->elements[page->count - 1] = page->elements[page->count - 2] = nullptr;
        page->count -= 2;
    }
    // The registration ends together with the rows. The emptied slot is then squeezed out of the
    // list.
    g_sumPages->elements[at] = nullptr;
    compactlist(g_sumPages);
}

bool isSpace(char c) { return c == ' ' || c == '\t'; }

void showSumRows(ctrls *c) {
    Q9List *page = currentPage(c);
    if (!carriesSumRows(page)) return;
    // The separator is second from the end and the sums are last. computeSumRow relies on the same
    // order when it replaces the last row.
    g_view.appendItem(c, static_cast<const Q9List *>(page->elements[page->count - 2]));
    g_view.appendItem(c, static_cast<const Q9List *>(page->elements[page->count - 1]));
    g_view.labelSumRow(c);
}

// The line of a sum window's own word that a search-window handler carries out with the
// current page's sum rows hidden, then shows them again.
int hiddenAround(SearchHandler handler, char *line, macro_client *client, SearchContext *context) {
    ctrls *c = context->record;
    Hidden hidden(currentPage(c));
    int r = handler(line, client, context);
    // Restored by hand, since the destructor runs only on return while showSumRows below needs the
    // full count to find the two rows. If the page's sum rows were freed meanwhile, the guard is
    // already empty.
    hidden.restore();
    if ((c = searchRecord(context->window))) {
        showSumRows(c);
        setRowCountLabel(c, rowsWithoutSums(currentPage(c)));
    }
    return r;
}
} // namespace

// Registration alone is not enough: the count check keeps the callers' count minus 2 from wrapping
// below zero.
int carriesSumRows(const Q9List *page) { return page && sumPageIndex(page) >= 0 && page->count >= 2; }

int rowsWithoutSums(const Q9List *page) {
    if (!page) return 0;
    return carriesSumRows(page) ? (int)page->count - 2 : (int)page->count;
}

// Adds up the first rows of the page for one column and writes "name=sum". Missing and blank cells
// are skipped, but a single cell with a character outside digits, point and signs turns the whole
// result into "---". The sum keeps the largest number of decimals seen: 1.5, 2 and 0.25 give 3.75.
void sumColumn(const Q9List *page, uint32_t rows, const char *name, char *out, int size) {
    double sum = 0;
    int decimals = 0;
    bool any = false;
    for (uint32_t i = 0; i < rows; ++i) {
        const char *entry = lons_find(name, static_cast<const Q9List *>(page->elements[i]));
        const char *value = entry ? ns_value(entry) : nullptr;
        if (!value) continue;
        while (isSpace(*value)) ++value;
        std::size_t n = std::strlen(value);
        while (n && isSpace(value[n - 1])) --n;
        if (!n) continue;
        char number[SEARCH_CELL_MAX + 1];
        // The length is limited before copying so that the number and its terminating zero fit the
        // buffer; a longer cell is cut.
        if (n > SEARCH_CELL_MAX) n = SEARCH_CELL_MAX;
        std::memcpy(number, value, n);
        number[n] = 0;
        if (std::strspn(number, "0123456789.+-") != n) {
            std::snprintf(out, (std::size_t)size, "%s=---", name);
            return;
        }
        any = true;
        sum += std::strtod(number, nullptr);
        if (const char *point = std::strchr(number, '.')) {
            int d = (int)std::strlen(point + 1);
            if (d > decimals) decimals = d;
        }
    }
    if (decimals > SUM_DECIMALS_MAX) decimals = SUM_DECIMALS_MAX;
    // A column without any value shows "---" and not 0, and so does a sum that has overflowed to
    // infinity.
    if (!any || !std::isfinite(sum))
        std::snprintf(out, (std::size_t)size, "%s=---", name);
    else
        std::snprintf(out, (std::size_t)size, "%s=%.*f", name, decimals, sum);
}

// The sum row of the current page computed anew.
static void computeSumRow(ctrls *c) {
    Q9List *page = currentPage(c);
    if (!carriesSumRows(page)) return;
    // The two sum rows are left out of the summing, so this must run with the page registered and
    // its full count in place.
    uint32_t rows = page->count - 2;
    Q9List *row = los_create(c->allColumns->count ? c->allColumns->count : 1);
    if (!row) return;
    for (uint32_t k = 0; k < c->allColumns->count; ++k) {
        const char *name = str(c->allColumns, k);
        const char *setting = columnSetting(c, name);
        const char *type = setting ? ns_value(setting) : nullptr;
        // Sums need room for the name and 309 digits with 15 decimals.
        char entry[SEARCH_HEADER_MAX + 400];
        // Only a column whose setting has a value starting with 'n' is summed. Other columns, and
        // those without a setting, get "---".
        if (type && *type == 'n')
            sumColumn(page, rows, name, entry, sizeof entry);
        else
            std::snprintf(entry, sizeof entry, "%s=---", name);
        los_appendCopy(row, entry);
    }
    Q9List *compact = compactRowCopy(row);
    los_freeDeep(row);
    if (!compact) return;
    // The old sum row is freed only after the new compact one exists, so a lack of memory leaves
    // the page with its former sums and never with an empty slot.
    freeCompactRow(static_cast<Q9List *>(page->elements[page->count - 1]));
    page->elements[page->count - 1] = compact;
}

// The two rows appended to the current page (when it has rows) and computed; 0 on no memory.
static int addSumRows(ctrls *c) {
    Q9List *page = currentPage(c);
    // An empty page gets no sum rows, and a page that has them is not given a second pair.
    if (!page->count || carriesSumRows(page)) return 0;
    if (!g_sumPages && !(g_sumPages = createlist(16))) return 0;
    Q9List *separator = emptyCompactRow(), *sums = emptyCompactRow();
    if (!separator || !sums || !appendlist(page, separator)) {
        freeCompactRow(separator);
        freeCompactRow(sums);
        return 0;
    }
    if (!appendlist(page, sums)) {
        // Lowering the count takes the separator off the page again before it is freed, so the
        // page never refers to a released row.
        page->count -= 1;
        freeCompactRow(separator);
        freeCompactRow(sums);
        return 0;
    }
    // Registering comes last, when both rows are in place, because from here on the page counts as
    // carrying them. A failure takes both rows off again. computeSumRow does nothing for an
    // unregistered page, so it has to follow.
    if (!appendlist(g_sumPages, page)) {
        page->count -= 2;
        freeCompactRow(separator);
        freeCompactRow(sums);
        return 0;
    }
    computeSumRow(c);
    return 1;
}

// After a handler that may have made a new page: that page gets its sum rows, shown.
void sumRowsForNewPage(ctrls *c, int pagesBefore) {
    // Takes the result of searchRecord directly, so a null record is accepted. pagesBefore must be
    // read before the handler runs; a page count that has not grown is taken to mean no new page.
    if (!c || pageCount(c) <= pagesBefore) return;
    Q9List *page = currentPage(c);
    if (!page->count) return;
    if (addSumRows(c)) showSumRows(c);
    setRowCountLabel(c, rowsWithoutSums(page));
}

// Frees the sum rows of every page after the current one (pages to be cut).
static void freeSumRowsAfterCurrent(ctrls *c) {
    // Must run before the handler that cuts these pages: afterwards the history no longer leads to
    // them and their sum rows could not be found.
    for (int p = c->current + 1; p < pageCount(c); ++p) freeSumRowsOf(static_cast<Q9List *>(c->history->elements[p]));
}

void freeAllSumRows(ctrls *c) {
    // Call while the pages in the history still exist, since each one is visited to free its two
    // rows.
    if (c)
        for (int p = 0; p < pageCount(c); ++p) freeSumRowsOf(static_cast<Q9List *>(c->history->elements[p]));
    // A page of another record cannot carry them: the list is emptied all the same.
    listfree(g_sumPages);
    g_sumPages = nullptr;
}

void showSumPage(ctrls *c) {
    // The refill must see only the ordinary rows; the sum rows are appended after it and so end up
    // last. The early restore gives showSumRows the full count.
    Hidden hidden(currentPage(c));
    refillCurrent(c, 1);
    hidden.restore();
    showSumRows(c);
    setRowCountLabel(c, rowsWithoutSums(currentPage(c)));
}

int openSumRecord(ctrls *c) {
    if (!c) return 0;
    // Gives 0 for an empty page, for one that already has sum rows and when memory runs out;
    // nothing is shown then.
    if (!addSumRows(c)) return 0;
    showSumRows(c);
    setRowCountLabel(c, rowsWithoutSums(currentPage(c)));
    return 1;
}

static int help_inSum(char *line, macro_client *client, SearchContext *context) { return helpInWindow(line, client, context); }
static int exit_inSum(char *line, macro_client *client, SearchContext *context) { return exit_inSearch(line, client, context); }

static int addCol_inSum(char *line, macro_client *client, SearchContext *context) {
    return hiddenAround(addCol_inSearch, line, client, context);
}
static int removeCol_inSum(char *line, macro_client *client, SearchContext *context) {
    return hiddenAround(removeCol_inSearch, line, client, context);
}
static int colChoice_inSum(char *line, macro_client *client, SearchContext *context) {
    return hiddenAround(colChoice_inSearch, line, client, context);
}
static int sortCols_inSum(char *line, macro_client *client, SearchContext *context) {
    return hiddenAround(sortCols_inSearch, line, client, context);
}

static int attribute_inSum(char *line, macro_client *client, SearchContext *context) {
    ctrls *c = context->record;
    if (!rowsWithoutSums(currentPage(c))) return 0;
    int r = attribute_inSearch(line, client, context);
    if (!(c = searchRecord(context->window))) return r;
    // A column may have become one that is summed.
    g_view.deleteLastItems(c, 2);
    // The sums must be computed before they are shown, because computing frees the old row and
    // puts a new one in its place.
    computeSumRow(c);
    showSumRows(c);
    return r;
}

static int search_inSum(char *line, macro_client *client, SearchContext *context) {
    ctrls *c = context->record;
    int before = pageCount(c);
    freeSumRowsAfterCurrent(c);
    int r;
    {
        // The inner block restores the count before sumRowsForNewPage looks at the pages. The
        // later pages have already lost their sum rows, so the handler may cut them.
        Hidden hidden(currentPage(c));
        r = search_inSearch(line, client, context);
    }
    c = searchRecord(context->window);
    sumRowsForNewPage(c, before);
    return r;
}

static int drop_inSum(char *line, macro_client *client, SearchContext *context) {
    ctrls *c = context->record;
    char text[SEARCH_LINE_SIZE];
    argumentsOf(line, "stryk", text, sizeof text);
    trimTrailingBlanks(text);
    // A bare "stryk" needs at least two pages before the current one; otherwise nothing is done
    // and no sum rows are freed.
    if (!*text && c->current < 2) return 0;
    int before = pageCount(c);
    freeSumRowsAfterCurrent(c);
    int r;
    {
        Hidden hidden(currentPage(c));
        // The page before the current one is hidden as well for the length of the handler. On the
        // first page there is none, and the guard gets null.
        Hidden previous(c->current > 0 ? static_cast<Q9List *>(c->history->elements[c->current - 1]) : nullptr);
        r = drop_inSearch(line, client, context);
    }
    c = searchRecord(context->window);
    sumRowsForNewPage(c, before);
    return r;
}

static int hideEmpty_inSum(char *, macro_client *, SearchContext *context) {
    ctrls *c = context->record;
    view().setShowAll(c, 0);
    showSumPage(c);
    return 0;
}

static int showEmpty_inSum(char *line, macro_client *client, SearchContext *context) {
    return hiddenAround(showEmpty_inSearch, line, client, context);
}

namespace {
int stepThroughHistory(SearchHandler handler, char *line, macro_client *client, SearchContext *context) {
    // No guard is held here because the step changes which page is current. Afterwards the new
    // page is either shown again with its sum rows at the end or, with all columns ticked, just
    // gets its labels.
    int r = handler(line, client, context);
    ctrls *c = searchRecord(context->window);
    if (!c) return r;
    if (!view().showAllTicked(c)) {
        showSumPage(c);
    } else {
        // Every column is shown: the page was shown as it is, sum rows and all.
        setRowCountLabel(c, rowsWithoutSums(currentPage(c)));
        g_view.labelSumRow(c);
    }
    return r;
}
} // namespace

static int next_inSum(char *line, macro_client *client, SearchContext *context) {
    return stepThroughHistory(next_inSearch, line, client, context);
}
static int prior_inSum(char *line, macro_client *client, SearchContext *context) {
    return stepThroughHistory(prior_inSearch, line, client, context);
}

namespace {
SearchHandler sumHandler(int id) {
    switch (id) {
    case SUM_WORD_HELP: return help_inSum;
    case SUM_WORD_STOP: return exit_inSum;
    case SUM_WORD_ADD_COL: return addCol_inSum;
    case SUM_WORD_ATTRIBUTE: return attribute_inSum;
    case SUM_WORD_COL_CHOICE: return colChoice_inSum;
    case SUM_WORD_DROP: return drop_inSum;
    case SUM_WORD_HIDE_EMPTY: return hideEmpty_inSum;
    case SUM_WORD_NEXT: return next_inSum;
    case SUM_WORD_PRIOR: return prior_inSum;
    case SUM_WORD_REMOVE_COL: return removeCol_inSum;
    case SUM_WORD_SEARCH: return search_inSum;
    case SUM_WORD_SHOW_EMPTY: return showEmpty_inSum;
    case SUM_WORD_SORT_COLS: return sortCols_inSum;
    default: return nullptr;
    }
}
int sumStep(Q9Window list, macro_client *client) {
    // The final true turns on the sum window's treatment in the shared step: pages hidden around
    // shared handlers, the sum row labelled again, and the stop id taken from SumWordId.
    return windowStep(list, client, sumSharedCommands, sumCommands, sumHandler, "Macro i sum", true);
}
} // namespace

void runSumCommands(Q9Window list, int, const strlist *startCommands) { runListLoop(list, startCommands, sumStep); }
