// searchgui_commands.cpp: the sixteen words of the search window, the command loop of the
// window, the history hook and the lines the controls make. Every user text reaches a box only
// as an argument of "%s"; every number in a line is read with saturation.
#include "analysis/searchgui_commands.h"
#include "analysis/searchgui_handlers.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "analysis/search.h"
#include "model/childtable.h"
#include "frame/diag.h"
#include "frame/options.h"
#include "frame/strlist.h"
#include "frame/terms.h"
#include "frame/utility.h"
#include "list/alloc.h"
#include "list/los.h"
#include "list/sortkeys.h"
#include "model/attribute.h"
#include "model/diagram.h"
#include "model/env.h"
#include "model/object_utility.h"
#include "model/objects.h"
#include "analysis/macro_engine.h"
#include "analysis/searchgui_record.h"

// The column checker "sök" and "stryk" give the search language.
static int checkSearchVariable(const char *name);
static int freeze_inSearch(char *line, macro_client *client, SearchContext *context);
static int help_inSearch(char *line, macro_client *client, SearchContext *context);
// Draws the object with (1) or without (0) its emphasis; never the diagram object.
static void hiliteObject(Q9Obj *object, Env *env, int on);
static int hilite_inSearch(char *line, macro_client *client, SearchContext *context);
// Makes the error and result lists and cuts the pages after the current one; 1 when a search
// may run.
static int prepareSearch(SearchContext *context);
static int unfreeze_inSearch(char *line, macro_client *client, SearchContext *context);

// Each id is used by searchHandler as an index into its handler array, so a word added, removed or
// renumbered here needs the matching change at the same position there. The rows without a word
// stand at both ends of the table and carry id 0, for which searchHandler returns NULL.
const command_table searchCommands[] = {
    {nullptr, 0},
    {"hjälp", SEARCH_WORD_HELP},
    {"stopp", SEARCH_WORD_STOP},
    {"läggtill", SEARCH_WORD_ADD_COL},
    {"egenskap", SEARCH_WORD_ATTRIBUTE},
    {"kolumnlista", SEARCH_WORD_COL_CHOICE},
    {"stryk", SEARCH_WORD_DROP},
    {"döljtomma", SEARCH_WORD_HIDE_EMPTY},
    {"framhäv", SEARCH_WORD_HILITE},
    {"dölj", SEARCH_WORD_FREEZE},
    {"nästa", SEARCH_WORD_NEXT},
    {"backa", SEARCH_WORD_PRIOR},
    {"tabort", SEARCH_WORD_REMOVE_COL},
    {"sök", SEARCH_WORD_SEARCH},
    {"visatomma", SEARCH_WORD_SHOW_EMPTY},
    {"sorteringslista", SEARCH_WORD_SORT_COLS},
    {"visa", SEARCH_WORD_UNFREEZE},
    {nullptr, 0},
};

namespace {

// Blocks kept free for the rest of the program when a page is added.
constexpr int kReserve = 1024;

const SearchView &view() { return searchView(); }

// Below 0 when a page more would eat into the blocks the rest of the program needs.
int blocksLeftForPage() { return WMALLOC_LIMIT - wallocCount() - kReserve - 4; }

const char *str(const Q9List *list, uint32_t i) { return static_cast<const char *>(list->elements[i]); }

// The arguments: the text after the word, leading blanks skipped, cut to 2,047 characters.
void argumentsOf(const char *line, const char *word, char *out) {
    // The word is skipped by its length in bytes without being compared, so the caller must pass
    // the very word the line begins with.
    const char *rest = line + std::strlen(word);
    while (*rest == ' ') ++rest;
    // The bound is SEARCH_LINE_SIZE and not a size passed in, so out must be a buffer of at least
    // 2,048 bytes.
    std::snprintf(out, SEARCH_LINE_SIZE, "%s", rest);
}

// Splits in place at blanks (runs count as one) into the list, which takes pointers into the
// text. 0 when the list could not hold them.
bool words(char *text, Q9List *out) {
    // The words are not copied: the list stays usable only as long as text does, and it is
    // released with listfree, never with los_freeDeep. Text that is needed whole afterwards must
    // be copied before the split.
    for (char *p = text; char *w = nextBlankWord(&p);)
        if (!appendlist(out, w)) return false;
    return true;
}

void cannotDoIt(Q9Window window) {
    messageBoxF(window, Q9_MB_ICONEXCLAMATION, translate("Q9: internt fel"), "%s", translate("Kan inte utföra kommandot"));
}

// The column names after the word, split in text (which they point into), and an empty list for
// the unknown ones; false, after the refusal, when the lists cannot be had.
bool columnArguments(const char *line, const char *word, char *text, SearchContext *context, Q9List **names,
                     Q9List **unknown) {
    argumentsOf(line, word, text);
    *names = createlist(16);
    *unknown = createlist(4);
    // On success both lists belong to the caller, which frees them with listfree; their words live
    // in the caller's text buffer. After a false return they are already freed, so the caller has
    // to return without touching them.
    if (*names && *unknown && words(text, *names)) return true;
    listfree(*names);
    listfree(*unknown);
    cannotDoIt(context->window);
    return false;
}

void systemBox(Q9Window window, const char *title, const char *text) {
    messageBoxF(window, Q9_MB_ICONEXCLAMATION, translate(title), "%s", translate(text));
}

// A box may have let the window go: the record is looked up again after one.
ctrls *again(const SearchContext *context) { return searchRecord(context->window); }

Env *shownDiagramEnv() {
    // The diagram is stored process-wide, so it is asked whether it is still a child window before
    // its environment is fetched. Callers take NULL to mean that there is nothing to draw on.
    Q9Window diagram = getSearchGuiDiagram();
    return diagram && isChildWindow(diagram) ? GetChildEnv(diagram) : nullptr;
}

// ---- pointers as a set ----------------------------------------------------------------------
int afterByAddress(const void *a, const void *b) { return (uintptr_t)a > (uintptr_t)b; }

// Binary search, so the list must be in ascending address order, as complement sorts it. The
// addresses are compared as integers because the order of pointers to unrelated blocks is not
// defined by the language. An empty list starts with hi at -1 and gives false at once.
bool holds(const Q9List *sorted, const void *row) {
    int lo = 0, hi = (int)sorted->count - 1;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        uintptr_t at = (uintptr_t)sorted->elements[mid];
        if (at == (uintptr_t)row) return true;
        if (at < (uintptr_t)row)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return false;
}

// The rows of from that are not rows of without, in from's order; the rows are matched by
// identity, so the order of either page does not matter. NULL when memory fails.
Q9List *complement(const Q9List *from, const Q9List *without) {
    // The sort by address is done on a copy, since without may be a page of the history whose row
    // order the user sees.
    Q9List *set = copylist(without);
    Q9List *page = createlist(from->count ? from->count : 1);
    if (!set || !page) {
        listfree(set);
        listfree(page);
        return nullptr;
    }
    sortlist(set, afterByAddress);
    // Writing past appendlist is sound only because page was created with room for all rows of
    // from, and no more than those can be stored. With from holding rows r1 r2 r3 r4 and without
    // holding r3 r2, the page becomes r1 r4.
    for (uint32_t i = 0; i < from->count; ++i)
        if (!holds(set, from->elements[i])) page->elements[page->count++] = from->elements[i];
    listfree(set);
    return page;
}

// ---- the column choice ----------------------------------------------------------------------
// The text with everything from its first '*' on replaced by the columns not named before it.
void expandColumnWildcards(const ctrls *c, const char *text, char *out) {
    // With the columns A, B, C and D, the text "C * A" becomes "C A B D ": what follows the star
    // is dropped, and A returns at its place in allColumns. A text without a star passes through
    // unchanged. colChoice_inSearch joins its words with single blanks, so a star that begins a
    // word has a blank or nothing before it.
    std::snprintf(out, SEARCH_LINE_SIZE, "%s", text);
    char *star = std::strchr(out, '*');
    if (!star) return;
    *star = 0;
    char before[SEARCH_LINE_SIZE];
    // The split writes end marks into its text, while out must stay whole to be appended to, so
    // the names before the star are split in a second copy.
    std::snprintf(before, sizeof before, "%s", out);
    Q9List *named = createlist(16);
    if (named) words(before, named);
    std::size_t used = std::strlen(out);
    for (uint32_t i = 0; i < c->allColumns->count; ++i) {
        const char *name = str(c->allColumns, i);
        bool there = false;
        for (uint32_t k = 0; named && k < named->count && !there; ++k) there = std::strcmp(str(named, k), name) == 0;
        std::size_t n = std::strlen(name);
        // A name that would carry the text past 2,047 characters is passed over, but the loop goes
        // on, so a shorter name later in the list can still fit.
        if (there || used + n + 1 > SEARCH_TEXT_MAX) continue;
        std::memcpy(out + used, name, n);
        out[used + n] = ' ';
        used += n + 1;
        out[used] = 0;
    }
    listfree(named);
}

bool startsWithViewAll(const char *text) {
    const char *all = translate("<Visa alla kolumner>");
    return std::strncmp(text, all, std::strlen(all)) == 0;
}

// chosenColumns from the text: all columns for an empty one, else its words; then the page.
void applyColumnChoice(SearchContext *context, const char *text) {
    ctrls *c = context->record;
    char copy[SEARCH_LINE_SIZE];
    // The entry for all columns contains blanks itself, so it has to be recognised before the
    // split; as an empty text it gives no names and thereby selects allColumns.
    std::snprintf(copy, sizeof copy, "%s", startsWithViewAll(text) ? "" : text);
    Q9List *chosen = los_create(16);
    Q9List *names = createlist(16);
    bool full = false;
    if (chosen && names && words(copy, names)) {
        const Q9List *from = names->count ? names : c->allColumns;
        for (uint32_t i = 0; i < from->count; ++i) {
            // A name with a blank comes apart into words that are no columns: they are left
            // out rather than shown as columns nothing can fill.
            if (!isColumn(c, str(from, i))) continue;
            if (chosen->count >= SEARCH_COLUMNS_MAX) {
                // Only names the user gave count as a refusal; when all columns were asked for,
                // the choice simply ends at 1,024.
                full = names->count > 0;
                break;
            }
            los_appendCopy(chosen, str(from, i));
        }
    } else {
        los_freeDeep(chosen);
        listfree(names);
        cannotDoIt(context->window);
        return;
    }
    listfree(names);
    // The old choice is released only after the new one is complete, so the failure branch above
    // leaves the record and the shown page as they were.
    los_freeDeep(c->chosenColumns);
    c->chosenColumns = chosen;
    refillCurrent(c, 1);
    // The box comes last on purpose: the window may go while it is up, and c must not be used
    // after that.
    if (full) cannotDoIt(context->window);
}

// ---- the sort -------------------------------------------------------------------------------
bool malformedKey(const char *key) {
    // A key needs a name, an equals sign and at least one character after it. "Namn=a" passes,
    // while "Namn", "=a" and "Namn=" are malformed.
    const char *eq = std::strchr(key, '=');
    return !eq || eq == key || !eq[1];
}

void reportMalformedKeys(const Q9List *bad) {
    const char *last = translate("Troligtvis innehåller kolumnnamnet ett mellanslag");
    if (bad->count == 1) {
        messageBoxF(nullptr, Q9_MB_ICONEXCLAMATION, translate("Q9 - internt formatfel"), "%s \"%s\" %s.\n\n%s.\n",
                    translate("Sorteringsnyckeln"), str(bad, 0), translate("är felformaterad"), last);
        return;
    }
    char joined[SEARCH_LINE_SIZE];
    los_join(bad, joined, sizeof joined, '\n');
    messageBoxF(nullptr, Q9_MB_ICONEXCLAMATION, translate("Q9 - internt formatfel"), "%s.\n\n%s\n\n%s.\n",
                translate("Följande sorteringsnycklar är felformaterade"), joined, last);
}

// Sorts the current page by the well-formed keys; the others are reported and dropped.
void sortByKeys(SearchContext *context) {
    // The well-formed keys are taken apart into two parallel lists, names and types, which are
    // handed to the sort for the one call of sortRecords. Malformed keys take no part; they are
    // reported afterwards and removed from the record, so the next sort does not report them
    // again.
    ctrls *c = context->record;
    Q9List *names = los_create(8), *types = createlist(8), *bad = createlist(4);
    if (!names || !types || !bad) {
        los_freeDeep(names);
        listfree(types);
        listfree(bad);
        cannotDoIt(context->window);
        return;
    }
    for (uint32_t i = 0; i < c->sortKeys->count; ++i) {
        const char *key = str(c->sortKeys, i);
        if (malformedKey(key)) {
            // The list of bad keys borrows the strings of sortKeys. That is why the report comes
            // before the slots are freed, and why this list is released with listfree alone.
            appendlist(bad, c->sortKeys->elements[i]);
            continue;
        }
        const char *eq = std::strchr(key, '=');
        char name[SEARCH_LINE_SIZE];
        std::snprintf(name, sizeof name, "%.*s", (int)(eq - key), key);
        los_appendCopy(names, name);
        // The name had to be copied because it ends in the middle of the key, but the type runs to
        // the key's end and can be pointed at in place. "Namn=an" gives the name "Namn" and the
        // type "an". The strings of sortKeys must therefore stay untouched until the sort is over.
        appendlist(types, const_cast<char *>(eq + 1));
    }
    setSortKeys(names, types);
    // The page is reordered in place. Other pages are not disturbed, even when this is page 0,
    // because they point at the rows themselves and not at positions.
    sortRecords(currentPage(c));
    // The sort keys are withdrawn before the lists are freed, so the sort module is not left
    // holding freed memory.
    setSortKeys(nullptr, nullptr);
    los_freeDeep(names);
    listfree(types);
    if (bad->count) {
        reportMalformedKeys(bad);
        // If the window went while the box was up, the record and its keys went with it: c becomes
        // NULL, and both the clean-up and the refill are skipped.
        c = again(context);
        if (c) {
            // The malformed keys are found afresh by the same test instead of through the bad
            // list, so nothing here relies on pointers taken before the box.
            for (uint32_t i = 0; i < c->sortKeys->count; ++i)
                if (malformedKey(str(c->sortKeys, i))) los_freeSlot(c->sortKeys, i);
            los_compact(c->sortKeys);
        }
    }
    listfree(bad);
    if (c) refillCurrent(c, 1);
}

bool saturatingCount(const char *text, int32_t *n) {
    *n = macroNumber(text);
    // A missing, zero or negative count means one step, so "nästa" and "nästa 0" both move a
    // single page.
    if (*n <= 0) *n = 1;
    return true;
}

} // namespace

// ---- the table ----------------------------------------------------------------------------------
SearchHandler searchHandler(int id) {
    static const SearchHandler handlers[] = {
        nullptr,           help_inSearch,     exit_inSearch,     addCol_inSearch,     attribute_inSearch,
        colChoice_inSearch, drop_inSearch,    hideEmpty_inSearch, hilite_inSearch,    freeze_inSearch,
        next_inSearch,     prior_inSearch,    removeCol_inSearch, search_inSearch,    showEmpty_inSearch,
        sortCols_inSearch, unfreeze_inSearch,
    };
    // The ids serve directly as indexes, so the order of the array is part of its meaning. Ids
    // outside 1 to 16 give NULL, which the caller has to check before calling.
    return id > 0 && id < (int)(sizeof handlers / sizeof handlers[0]) ? handlers[id] : nullptr;
}

// ---- the handlers -------------------------------------------------------------------------------
static int help_inSearch(char *line, macro_client *client, SearchContext *context) {
    char listing[64];
    std::snprintf(listing, sizeof listing, "%s -", translate("hjälp"));
    // Only a line that begins with the translated word, one blank and a dash opens the help page.
    // Any other form queues the help macro for all commands, whatever arguments the line holds.
    if (std::strncmp(line, listing, std::strlen(listing)) == 0) {
        if (context->record) view().openCommandsHelp(context->record);
    } else {
        appendCommandf(client, "utför help.mcr %s", "#all");
    }
    return 0;
}

int exit_inSearch(char *, macro_client *client, SearchContext *context) {
    // The client's loop is stopped before the window is destroyed. The window's end frees the
    // record, so the context's pointer is cleared as well and nothing later in the loop may use
    // it.
    client->status = 0;
    client->running = 0;
    client->inputReady = 0;
    if (view().exists(context->window)) view().destroy(context->window);
    context->record = nullptr;
    return 0;
}

int addCol_inSearch(char *line, macro_client *, SearchContext *context) {
    ctrls *c = context->record;
    char text[SEARCH_LINE_SIZE];
    Q9List *names, *unknown;
    if (!columnArguments(line, "läggtill", text, context, &names, &unknown)) return 1;
    bool grew = false, full = false;
    // Known names are added even when others in the same line are refused: with "läggtill Namn
    // Xyz" and no column Xyz, Namn is added, Xyz is reported and the status is 1.
    for (uint32_t i = 0; i < names->count; ++i) {
        const char *name = str(names, i);
        if (!isColumn(c, name)) {
            appendlist(unknown, names->elements[i]);
        } else if (c->chosenColumns->count >= SEARCH_COLUMNS_MAX) {
            full = true;
        } else if (los_appendCopy(c->chosenColumns, name)) {
            grew = true;
        }
    }
    // The columns are refreshed before either box is shown. After a box the code uses only the
    // window handle and its own lists, since the record may be gone by then.
    if (grew) refreshColumns(c);
    if (full) cannotDoIt(context->window);
    if (unknown->count) reportUnknownColumns(context->window, unknown);
    int status = unknown->count || full ? 1 : 0;
    listfree(names);
    listfree(unknown);
    return status;
}

int removeCol_inSearch(char *line, macro_client *, SearchContext *context) {
    ctrls *c = context->record;
    char text[SEARCH_LINE_SIZE];
    Q9List *names, *unknown;
    if (!columnArguments(line, "tabort", text, context, &names, &unknown)) return 1;
    bool shrank = false;
    for (uint32_t i = 0; i < names->count; ++i) {
        int at = los_index(str(names, i), c->chosenColumns);
        if (at < 0) {
            appendlist(unknown, names->elements[i]);
            continue;
        }
        los_freeSlot(c->chosenColumns, (uint32_t)at);
        // The list is closed up after each removal, so the next name is looked up in a list
        // without gaps and the index found is a valid one.
        los_compact(c->chosenColumns);
        shrank = true;
    }
    if (shrank) refreshColumns(c);
    if (unknown->count) reportUnknownColumns(context->window, unknown);
    int status = unknown->count ? 1 : 0;
    listfree(names);
    listfree(unknown);
    return status;
}

void reportUnknownColumns(Q9Window window, const Q9List *names) {
    if (!names || !names->count) return;
    char joined[SEARCH_LINE_SIZE];
    los_join(names, joined, sizeof joined, '\n');
    messageBoxF(window, Q9_MB_ICONEXCLAMATION, translate("Q9: okänt kolumnnamn"), "%s\n\n%s",
                translate(names->count == 1 ? "Denna kolumn finns ej" : "Dessa kolumner finns ej"), joined);
}

int attribute_inSearch(char *line, macro_client *client, SearchContext *context) {
    // Each word is handled by itself: one without an equals sign is a question, answered through a
    // queued "skriv" line, and one with it is a new setting for the column. A single line may mix
    // both.
    ctrls *c = context->record;
    char text[SEARCH_LINE_SIZE];
    argumentsOf(line, "egenskap", text);
    Q9List *list = createlist(16);
    if (!list || !words(text, list)) {
        listfree(list);
        cannotDoIt(context->window);
        return 1;
    }
    int status = 0;
    for (uint32_t i = 0; i < list->count; ++i) {
        const char *word = str(list, i);
        const char *eq = std::strchr(word, '=');
        if (!eq) {
            const char *setting = columnSetting(c, word);
            appendCommandf(client, "skriv %s", setting ? setting : translate("finns ej"));
            continue;
        }
        // The new entry rules alone: older ones of the name go, so a repeated line never grows
        // the list.
        std::size_t n = (std::size_t)(eq - word);
        for (uint32_t k = 0; k < c->sortTypes->count; ++k) {
            const char *old = str(c->sortTypes, k);
            const char *oldEq = std::strchr(old, '=');
            std::size_t m = oldEq ? (std::size_t)(oldEq - old) : std::strlen(old);
            // The lengths are compared along with the characters, since a prefix match alone would
            // also remove a longer name: setting "Bredd=n" drops "Bredd=v" (5 and 5 characters)
            // but keeps "Breddning=v" (9).
            if (m == n && std::strncmp(old, word, n) == 0) los_freeSlot(c->sortTypes, k);
        }
        // The freed slots are closed only after the loop, so the index k stays right while entries
        // are being dropped.
        los_compact(c->sortTypes);
        if (c->sortTypes->count >= c->allColumns->count + SEARCH_COLUMNS_MAX || !los_putCopy(c->sortTypes, word, 0)) {
            status = 1;
            cannotDoIt(context->window);
            // The refusal was a box, so the record is fetched again; without one the remaining
            // words have nothing to apply to and the loop ends.
            if (!(c = again(context))) break;
            continue;
        }
        char name[SEARCH_LINE_SIZE];
        std::snprintf(name, sizeof name, "%.*s", (int)n, word);
        // The first letter of the setting decides the alignment: n or N puts the column to the
        // right, anything else to the left.
        view().alignColumn(c, name, eq[1] == 'n' || eq[1] == 'N');
    }
    listfree(list);
    return status;
}

int colChoice_inSearch(char *line, macro_client *, SearchContext *context) {
    ctrls *c = context->record;
    char text[SEARCH_LINE_SIZE];
    argumentsOf(line, "kolumnlista", text);
    trimTrailingBlanks(text);
    char checked[SEARCH_LINE_SIZE] = "";
    if (std::strcmp(text, translate("<Visa alla kolumner>")) == 0) {
        std::snprintf(checked, sizeof checked, "%s", text);
    } else {
        char all[SEARCH_LINE_SIZE];
        std::snprintf(all, sizeof all, "%s", text);
        Q9List *list = createlist(16), *unknown = createlist(4);
        if (!list || !unknown || !words(all, list)) {
            listfree(list);
            listfree(unknown);
            cannotDoIt(context->window);
            return 1;
        }
        // The balance starts at 1, gains one for each known word and loses one for each unknown,
        // so the line is refused only when the unknown words outnumber the known. One known and
        // one unknown give 1 and go on; one known and two unknown give 0 and stop. An empty line
        // keeps 1 and ends up choosing all columns.
        int balance = 1;
        std::size_t used = 0;
        for (uint32_t i = 0; i < list->count; ++i) {
            const char *word = str(list, i);
            if (word[0] == '*' || isColumn(c, word)) {
                ++balance;
                std::size_t n = std::strlen(word);
                // Here used + n, plus the joining blank, may not pass 2,035. A word too long for
                // that is left out, though it has already counted as known in the balance.
                if (used + n + (used ? 1 : 0) > SEARCH_TEXT_MAX - 12) continue;
                if (used) checked[used++] = ' ';
                std::memcpy(checked + used, word, n + 1);
                used += n;
            } else {
                --balance;
                appendlist(unknown, list->elements[i]);
            }
        }
        if (unknown->count) reportUnknownColumns(context->window, unknown);
        listfree(list);
        listfree(unknown);
        if (balance <= 0) return 1;
        // The report of unknown columns may have let the window go, so the record is checked
        // before the history and the choice are changed.
        if (!(c = again(context))) return 1;
        context->record = c;
    }
    char expanded[SEARCH_LINE_SIZE];
    expandColumnWildcards(c, checked, expanded);
    // The history receives the expanded text, so choosing that item later names the columns as
    // they were and does not depend on the wildcard.
    addViewHistory(c, expanded);
    applyColumnChoice(context, expanded);
    return 0;
}

int hideEmpty_inSearch(char *, macro_client *, SearchContext *context) {
    // The box is set before the page is filled again, so that the refill already works with the
    // new setting.
    view().setShowAll(context->record, 0);
    refillCurrent(context->record, 1);
    return 0;
}

int showEmpty_inSearch(char *, macro_client *, SearchContext *context) {
    view().setShowAll(context->record, 1);
    refillCurrent(context->record, 1);
    return 0;
}

static int freeze_inSearch(char *, macro_client *, SearchContext *context) {
    view().freeze(context->record, 1);
    return 0;
}

static int unfreeze_inSearch(char *, macro_client *, SearchContext *context) {
    view().freeze(context->record, 0);
    return 0;
}

int next_inSearch(char *line, macro_client *, SearchContext *context) {
    ctrls *c = context->record;
    int last = pageCount(c) - 1;
    if (c->current >= last) return 0;
    char text[SEARCH_LINE_SIZE];
    argumentsOf(line, "nästa", text);
    int32_t n;
    saturatingCount(text, &n);
    // The sum is made in 64 bits because the count may be as large as an int32_t allows. From page
    // 2 with page 4 as the last, "nästa 9" aims at 11 and is held at 4.
    int64_t target = (int64_t)c->current + n;
    if (target > last) target = last;
    if (target == c->current) return 0;
    c->current = (int32_t)target;
    showHistoryEntry(c);
    return 0;
}

int prior_inSearch(char *line, macro_client *, SearchContext *context) {
    ctrls *c = context->record;
    if (c->current <= 0) return 0;
    char text[SEARCH_LINE_SIZE];
    argumentsOf(line, "backa", text);
    int32_t n;
    saturatingCount(text, &n);
    int64_t target = (int64_t)c->current - n;
    // A step beyond the beginning stops at page 0: from page 3, "backa 10" aims at -7 and shows
    // page 0.
    if (target < 0) target = 0;
    if (target == c->current) return 0;
    c->current = (int32_t)target;
    showHistoryEntry(c);
    return 0;
}

static int prepareSearch(SearchContext *context) {
    // Everything that can refuse comes first: an empty page, a full history, too few blocks, no
    // lists. Only then are later pages cut, so a refused search leaves the history as it was. On
    // success the two lists belong to the context until endSearch.
    ctrls *c = context->record;
    Q9List *page = currentPage(c);
    if (!page->count) return 0;
    // A page more (its list and its history item) must fit the history and the allocator.
    if (c->current + 2 > SEARCH_HISTORY_MAX || blocksLeftForPage() < 0) {
        systemBox(context->window, "Systemfel", "Kan inte utöka sökhistoriken.");
        return 0;
    }
    Q9List *errors = los_create(10);
    Q9List *results = createlist(page->count / 2 >= 1 ? page->count / 2 : 10);
    if (!results || !errors) {
        los_free(errors);
        listfree(results);
        systemBox(context->window, "Systemfel", results ? "Kan inte förbereda för sökning." : "Kan inte utöka sökhistoriken.");
        return 0;
    }
    // A new result follows the current page, so the pages after it must go. With 5 pages and page
    // 2 current, pages 4 and 3 are removed. The newest text is item 0, so each round deletes item
    // 0 from the text list and the combo and takes the last page, keeping the three in step.
    while (pageCount(c) - 1 > c->current) {
        if (c->resultHistory->count) {
            los_freeSlot(c->resultHistory, 0);
            los_compact(c->resultHistory);
            view().comboDelete(c, SEARCH_RESULT_COMBO, 0);
        }
        // Only the list is freed and not its rows: page 0 is never cut here, and the rows of the
        // later pages belong to it.
        listfree(static_cast<Q9List *>(poplist(c->history)));
    }
    context->errors = errors;
    context->results = results;
    setSearchErrorList(errors);
    return 1;
}

static int checkSearchVariable(const char *name) {
    // The search language passes only a name to this callback, so the record is found through the
    // process-wide window. Without an open record no name counts as a column.
    const ctrls *c = searchRecord(getSearchGuiWindow());
    return c && isColumn(c, name);
}

namespace {
// What "sök" and "stryk" leave behind them: the lists freed, the language reset.
void endSearch(SearchContext *context) {
    // The search language lets go of the error list and the checker before the list is freed.
    // Results that have become a page of the history must have been taken out of the context by
    // then, or the page would be freed here.
    setSearchErrorList(nullptr);
    setColumnChecker(nullptr);
    los_freeDeep(context->errors);
    listfree(context->results);
    context->errors = context->results = nullptr;
}

const char *firstError(const SearchContext *context) {
    return context->errors && context->errors->count ? str(context->errors, 0) : "";
}

// The expression after the command word, the search made ready for it; false when it cannot run.
bool startSearch(SearchContext *context, const char *line, const char *word, char *expression) {
    // A false return leaves no checker installed and no lists in the context, so the caller can
    // return directly without endSearch.
    if (!prepareSearch(context)) return false;
    argumentsOf(line, word, expression);
    setColumnChecker(checkSearchVariable);
    return true;
}

// The expression's first error in a box; the record as it is once the box has gone.
ctrls *firstErrorBox(SearchContext *context, Q9Window owner, const char *title) {
    char text[SEARCH_LINE_SIZE];
    // The message is copied before the box opens, so the box does not depend on the error list
    // while it is up.
    std::snprintf(text, sizeof text, "%s", translate(firstError(context)));
    messageBoxF(owner, Q9_MB_ICONEXCLAMATION, translate(title), "%s", text);
    return again(context);
}
} // namespace

int search_inSearch(char *line, macro_client *, SearchContext *context) {
    char expression[SEARCH_LINE_SIZE];
    if (!startSearch(context, line, "sök", expression)) return 1;
    ctrls *c = context->record;
    searchRows(context->results, currentPage(c), expression);
    int status = 0;
    if (!context->errors->count && appendlist(c->history, context->results)) {
        // The list is now a page owned by the history; clearing the pointer keeps endSearch from
        // freeing it.
        context->results = nullptr;
        showResultSet(c, line);
    } else {
        status = 1;
        // The failed line is put back in the command field with the focus on it, so the user can
        // correct it. This happens before the box, while c is certain to be valid.
        view().comboSetText(c, SEARCH_COMMAND_COMBO, line);
        view().focusCommand(c, 0);
        c = firstErrorBox(context, context->window, "Q9 rapport");
    }
    // After an error c is the record as looked up once the box had closed, and NULL if the window
    // has gone.
    if (c) view().focusCommand(c, 1);
    endSearch(context);
    return status;
}

int drop_inSearch(char *line, macro_client *, SearchContext *context) {
    char expression[SEARCH_LINE_SIZE];
    if (!startSearch(context, line, "stryk", expression)) return 1;
    // Blanks alone must count as no expression, because the empty form below has a meaning of its
    // own.
    trimTrailingBlanks(expression);
    ctrls *c = context->record;
    Q9List *last = currentPage(c);
    Q9List *made = nullptr;
    bool tried = false;
    int status = 0;
    if (*expression) {
        searchRows(context->results, last, expression);
        if (!context->errors->count) {
            tried = true;
            // The search finds the rows to strike, and the new page is what remains. Unlike in
            // search_inSearch, the results are only an intermediate list and stay in the context
            // for endSearch to free.
            made = complement(last, context->results);
        } else {
            status = 1;
            view().comboSetText(c, SEARCH_COMMAND_COMBO, "");
            c = firstErrorBox(context, nullptr, "Q9 rapport - Systemfel");
        }
    } else if (pageCount(c) > 1) {
        tried = true;
        // Without an expression the new page holds the rows of the page before that are not in the
        // current one. prepareSearch has cut the later pages, so the current page is the last and
        // count - 2 is the one before it. From r1 r2 r3 r4 and a current page r2 r3 comes r1 r4.
        made = complement(static_cast<Q9List *>(c->history->elements[c->history->count - 2]), last);
    }
    if (c && made && appendlist(c->history, made)) {
        showResultSet(c, line);
    } else if (tried) {
        // The tried flag separates a complement that could not be made or stored from an
        // expression error, which has had its box already, and from the empty form on a single
        // page, which does nothing.
        listfree(made);
        status = 1;
        systemBox(context->window, "Q9 rapport - Systemfel", "Kan inte allokera minne för sökresultat.");
    }
    endSearch(context);
    return status;
}

static int hilite_inSearch(char *line, macro_client *, SearchContext *context) {
    Env *env = shownDiagramEnv();
    if (!env) return 0;
    const Q9List *page = currentPage(context->record);
    char text[SEARCH_LINE_SIZE];
    argumentsOf(line, "framhäv", text);
    Q9List *list = createlist(16);
    if (!list || !words(text, list)) {
        listfree(list);
        return 1;
    }
    // Without arguments every row of the page is emphasised; otherwise the words are row numbers
    // counted from 0 in the current page, and numbers outside it are ignored.
    if (!list->count) {
        for (uint32_t i = 0; i < page->count; ++i)
            hiliteObject(findRowObject(env, static_cast<const Q9List *>(page->elements[i])), env, 1);
    }
    for (uint32_t i = 0; i < list->count; ++i) {
        int32_t row = macroNumber(str(list, i));
        if (row >= 0 && (uint32_t)row < page->count)
            hiliteObject(findRowObject(env, static_cast<const Q9List *>(page->elements[row])), env, 1);
    }
    listfree(list);
    return 0;
}

static void hiliteObject(Q9Obj *object, Env *env, int on) {
    if (!object || !env || object->id == BORDER_Q9) return;
    // The mark is set only for the drawing and the value it returned is put back afterwards, so
    // the emphasis exists on the screen and not as a lasting change to the object.
    int before = set_cursor_inside(object, on);
    drawObject(object, env, env->pens[PEN_BLACK], env->windowDC, env->bufferDC);
    set_cursor_inside(object, before);
}

void unhiliteRow(ctrls *c, int row) {
    Env *env = shownDiagramEnv();
    const Q9List *page = c ? currentPage(c) : nullptr;
    // The same drawing with the mark off. A missing record, diagram or row is accepted and does
    // nothing, so callers need not check first.
    if (env && page && row >= 0 && (uint32_t)row < page->count)
        hiliteObject(findRowObject(env, static_cast<const Q9List *>(page->elements[row])), env, 0);
}

int sortCols_inSearch(char *line, macro_client *client, SearchContext *context) {
    ctrls *c = context->record;
    char text[SEARCH_LINE_SIZE];
    argumentsOf(line, "sorteringslista", text);
    trimTrailingBlanks(text);
    if (!*text) {
        // An empty line changes no sort; it only writes the present keys through a "skriv" line
        // when the debug option is on.
        if (optionValue(OPTV_DEBUG)) {
            char keys[SEARCH_LINE_SIZE], shown[SEARCH_LINE_SIZE + 8];
            los_join(c->sortKeys, keys, sizeof keys, ' ');
            std::snprintf(shown, sizeof shown, "skriv %s", keys);
            pushCommand(shown, client);
        }
        return 0;
    }
    Q9List *list = createlist(16);
    Q9List *keys = los_create(8);
    if (!list || !keys || !words(text, list)) {
        listfree(list);
        los_freeDeep(keys);
        cannotDoIt(context->window);
        return 1;
    }
    for (uint32_t i = 0; i < list->count; ++i) {
        const char *word = str(list, i);
        const char *eq = std::strchr(word, '=');
        if (!eq) {
            // A word without an equals sign usually comes from a column name with a blank: "Stor
            // bredd=s" splits into "Stor" and "bredd=s". It is kept as a key so that sortByKeys
            // can report it.
            los_appendCopy(keys, word);
            continue;
        }
        // The direction's first letter (s and f read as a and d), then the column's type.
        char key[SEARCH_LINE_SIZE + 4];
        int n = (int)(eq - word);
        // Only the first letter after the equals sign counts. For a column of type n,
        // "Bredd=stigande" becomes "Bredd=an" and "Bredd=fallande" becomes "Bredd=dn". With
        // nothing after the sign the key stays "Bredd=", which sortByKeys reports as malformed.
        char direction = eq[1] == 's' ? 'a' : eq[1] == 'f' ? 'd' : eq[1];
        char name[SEARCH_LINE_SIZE];
        std::snprintf(name, sizeof name, "%.*s", n, word);
        if (direction)
            std::snprintf(key, sizeof key, "%s=%c%c", name, direction, columnType(c, name));
        else
            std::snprintf(key, sizeof key, "%s=", name);
        los_appendCopy(keys, key);
    }
    listfree(list);
    // The new keys replace the old ones as a whole, and only once all have been built, so the
    // refusal above leaves the earlier sort keys in force.
    los_freeDeep(c->sortKeys);
    c->sortKeys = keys;
    sortByKeys(context);
    return 0;
}
