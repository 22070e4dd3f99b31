// material.cpp: the material list: rows of the "$m: " lines of resources, completed by the
// declining-balance depreciation, shown in the sum window with the money columns summed.
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "analysis/reports.h"
#include "analysis/reports_rows.h"
#include "analysis/searchgui.h"
#include "frame/command_ids.h"
#include "frame/diag.h"
#include "frame/strlist.h"
#include "frame/terms.h"
#include "frame/utility.h"
#include "host.h"
#include "list/alloc.h"
#include "list/compactrows.h"
#include "list/los.h"
#include "model/env.h"
#include "model/objects.h"
#include "model/properties.h"
#include "analysis/rows.h"

namespace {

// The untranslated column names, indexed by the MAT_ constants that name() takes. The order here
// has to match those constants, since the position is the only link between a constant and its
// text.
const char *const kLiterals[MAT_COLUMNS] = {
    "KOMMENTAR",          "ANTAL",      "INKÖPSVÄRDE",        "TOTALT_INKÖPSVÄRDE",       "ÅRLIG_AVSKRIVNING",
    "INKÖPSÅR",           "INGÅENDE_RESTVÄRDE", "UTGÅENDE_RESTVÄRDE", "TOTALT_INGÅENDE_RESTVÄRDE",
    "TOTALT_UTGÅENDE_RESTVÄRDE", "ÅRETS_AVSKRIVNING", "ÅR"};
// Filled by setMaterialColumnNames with the pointers translate returns, not with copies. An entry
// that is still null makes materialColumn fall back to the literal.
const char *g_names[MAT_COLUMNS];

// Bounds one "NAME=value" entry as well as one message; snprintf cuts longer text instead of
// overrunning the buffer.
enum { kEntrySize = 1024 };

const char *name(int which) { return materialColumn(which); }

// The element of the column, or -1.
int elementOf(const char *column, const Q9List *row) { return lons_index(column, row); }

// Null means the row lacks the column, while an empty string means it is there without a value.
// completeMaterialRow treats the two differently, so keep them apart.
const char *valueOf(const char *column, const Q9List *row) {
    const char *entry = lons_find(column, row);
    return entry ? ns_value(entry) : nullptr;
}

// Present: the row has the column with a value that is not empty.
bool present(const char *column, const Q9List *row) {
    const char *value = valueOf(column, row);
    return value && *value;
}

// A missing column and text that does not begin with a number both give 0, so callers ask
// present() separately when they must know whether a value was given. Trailing text is ignored:
// "1500 kr" reads as 1500.
double number(const char *column, const Q9List *row) {
    const char *value = valueOf(column, row);
    return value ? std::strtod(value, nullptr) : 0.0;
}

// A year or an exponent as an integer, saturating at the ends of the range.
int64_t saturated(double value) {
    // NaN has to be caught first: it fails both range comparisons below, and converting it to an
    // integer is undefined. The range tests then keep the cast within what an int holds, so the
    // later subtraction of two years cannot overflow int64_t.
    if (std::isnan(value)) return 0;
    if (value >= (double)INT_MAX) return INT_MAX;
    if (value <= (double)INT_MIN) return INT_MIN;
    return (int64_t)value; // toward zero
}

// Takes the index found by elementOf: a negative one appends, otherwise the entry is swapped in
// place and the one handed back by the list is released here. Any pointer into the old entry is
// dead afterwards.
void putEntry(Q9List *row, int at, const char *text) {
    if (at >= 0)
        wfree(los_replaceCopy(row, text, (uint32_t)at));
    else
        los_appendCopy(row, text);
}

// A row has one comment entry, so a later message replaces an earlier one, and also a comment
// typed in the resource's text.
void comment(Q9List *row, const char *message) {
    char entry[kEntrySize];
    std::snprintf(entry, sizeof entry, "%s=%s", name(MAT_KOMMENTAR), message);
    putEntry(row, elementOf(name(MAT_KOMMENTAR), row), entry);
}

// The message of a fill: the translated format with the column names.
struct Message {
    // The text lives inside the object, so a temporary Message passed as .text lasts until the
    // call using it has returned. Do not keep the pointer longer. The translated format may use at
    // most five %s, in the order a to e; unused arguments are ignored by snprintf.
    char text[kEntrySize];
    Message(const char *format, int a, int b, int c, int d = -1, int e = -1) {
        std::snprintf(text, sizeof text, translate(format), name(a), name(b), name(c), d >= 0 ? name(d) : "",
                      e >= 0 ? name(e) : "");
    }
};

// A set of distinct resources in order of arrival. The duplicate check matters because a marked
// resource can also be the source of a link to a marked process, and would otherwise give two
// rows.
struct Resources {
    Q9Obj *items[REPORT_RESOURCES_MAX];
    int count = 0;
    void add(Q9Obj *object) {
        // Anything that is not a resource is ignored, so takeResources can pass a link's source
        // without looking at its kind. Resources beyond the array's size are left out.
        if (!object || object->id != RESOURCE_Q9 || count >= REPORT_RESOURCES_MAX) return;
        for (int i = 0; i < count; ++i)
            if (items[i] == object) return;
        items[count++] = object;
    }
};

// With nothing marked, the whole resource table is used. Otherwise the set is the marked resources
// plus the resources that feed the marked processes through their links. Table counters are
// clamped to the table size before use.
void takeResources(Env *env, Resources &found) {
    if (env->nextMarked <= 0) {
        int32_t n = env->nextResource < ENV_TABLE_SIZE ? env->nextResource : ENV_TABLE_SIZE;
        for (int32_t i = 0; i < n; ++i) found.add(env->resourceTab[i]);
        return;
    }
    int32_t n = env->nextMarked < ENV_TABLE_SIZE ? env->nextMarked : ENV_TABLE_SIZE;
    for (int32_t i = 0; i < n; ++i) {
        Q9Obj *object = env->markTab[i];
        if (!object) continue;
        if (object->id == RESOURCE_Q9) found.add(object);
        if (object->id != PROCESS_Q9) continue;
        const Process *p = static_cast<const Process *>(object);
        int links = p->linkCount < Q9_CONN_MAX ? p->linkCount : Q9_CONN_MAX;
        // Link slots may be empty, and a slot can hold something other than a link, so both are
        // tested before the source is read.
        for (int k = 0; k < links; ++k)
            if (const Link *l = static_cast<const Link *>(p->links[k]))
                if (l->id == LINK_Q9) found.add(l->source);
    }
}

// The names of every row, each once, in order of first appearance (at most 255 characters).
void metColumns(const Q9List *rows, Q9List *met) {
    for (uint32_t i = 0; i < rows->count; ++i) {
        const Q9List *row = static_cast<const Q9List *>(rows->elements[i]);
        for (uint32_t k = 0; k < row->count; ++k) {
            const char *entry = static_cast<const char *>(row->elements[k]);
            if (!entry) continue;
            char column[REPORT_NAME_MAX + 1];
            // An entry without "=" counts as a name in its entirety. Names are clipped by bytes,
            // and two long names that agree up to the limit become one column.
            std::size_t n = std::strcspn(entry, "=");
            if (n > REPORT_NAME_MAX) n = REPORT_NAME_MAX;
            std::memcpy(column, entry, n);
            column[n] = 0;
            if (los_index(column, met) < 0) los_appendCopy(met, column);
        }
    }
}

// The format's one %s is the menu help hint.
void hintBox(Env *env, const char *title, const char *format) {
    char text[2048];
    // The finished text is shown through "%s" below, so a percent sign in the hint is not read as
    // a format.
    std::snprintf(text, sizeof text, translate(format), menuHelpHint(env->hwnd, ID_SADTTOOLS_GENERINV));
    messageBoxF(env->hwnd, Q9_MB_OK, title, "%s", text);
}

int g_year = 0;

} // namespace

void setMaterialColumnNames() {
    for (int i = 0; i < MAT_COLUMNS; ++i) g_names[i] = translate(kLiterals[i]);
}

// Usable before the names have been translated, and gives an empty string for an index out of
// range, so the result can be passed straight to a format.
const char *materialColumn(int which) {
    if (which < 0 || which >= MAT_COLUMNS) return "";
    return g_names[which] ? g_names[which] : kLiterals[which];
}

// Repeated multiplication; an exponent of 0 or below gives 1, even for NaN. Large exponents can
// come from odd years in the text, so the loop leaves early once further factors cannot change the
// size.
double powInt(double x, int64_t n) {
    double r = 1.0;
    if (n <= 0) return r;
    if (std::isnan(x)) return x;
    for (int64_t i = 0; i < n; ++i) {
        double next = r * x;
        // Once a product is 0, infinite, or as large as the one before (1, -1, or the smallest
        // number the rounding keeps), each further factor can only turn its sign.
        if (next == 0.0 || !std::isfinite(next) || std::fabs(next) == std::fabs(r)) {
            // The factors still to come decide the sign. For x = -1 and n = 4 the first product is
            // -1 with 3 left, an odd number, so the result is 1.
            int64_t left = n - i - 1;
            return (x < 0 && left % 2) ? -next : next;
        }
        r = next;
    }
    return r;
}

// Settles one column and returns the value to calculate on with. A typed value wins and sets the
// flag to 1, even if its inputs were missing. An empty column gets the computed value when the
// flag is set, otherwise the row gets the message as its comment. If the row lacks the column,
// nothing is written and the flag stays as it was.
double fillComputedColumn(const char *column, Q9List *row, int *available, double value, const char *message) {
    int at = elementOf(column, row);
    if (at < 0) return value;
    const char *typed = ns_value(static_cast<const char *>(row->elements[at]));
    if (typed && *typed) {
        *available = 1;
        return std::strtod(typed, nullptr);
    }
    if (*available) {
        char entry[kEntrySize];
        // Only the text is rounded to whole units. The unrounded value is returned, so later
        // columns do not build on rounded ones.
        std::snprintf(entry, sizeof entry, "%s=%.0f", column, value);
        putEntry(row, at, entry);
        return value;
    }
    comment(row, message);
    return value;
}

namespace {
// A total's column filled unless the fills have stopped; a flag left at 0 stops those that
// follow. The message names the column first, then the four it is worked out from.
void fillWhileGoing(bool *going, Q9List *row, int *flag, double *value, const char *format, int column, int b, int c,
                    int d, int e) {
    // Once stopped, the remaining totals stay empty and the comment from the first failing total
    // is kept.
    if (!*going) return;
    *value = fillComputedColumn(name(column), row, flag, *value, Message(format, column, b, c, d, e).text);
    *going = *flag != 0;
}
} // namespace

// Works in dependency order, each step using the values and flags of those before. Example: price
// 1000, rate 20, bought 2020, list year 2023, count 2. The opening value is 1000 * 0.8^2 = 640,
// the closing value 1000 * 0.8^3 = 512, the totals 1280 and 1024, and the year's depreciation 256.
void completeMaterialRow(Q9List *row, int year) {
    // 1. The count.
    int countAvail = 1;
    double count = 1;
    // A row that does not mention the count means one item, and this is written into the row. A
    // count column left empty means unknown: count stays 1 but countAvail drops to 0.
    if (elementOf(name(MAT_ANTAL), row) < 0) {
        char entry[kEntrySize];
        std::snprintf(entry, sizeof entry, "%s=%d", name(MAT_ANTAL), 1);
        los_appendCopy(row, entry);
    } else if (present(name(MAT_ANTAL), row)) {
        count = number(name(MAT_ANTAL), row);
    } else {
        countAvail = 0;
    }
    // 2, 3. The price and the total purchase value.
    int priceAvail = present(name(MAT_INKOPSVARDE), row);
    double price = number(name(MAT_INKOPSVARDE), row);
    // The flags are 0 or 1, so a product of them works as a logical and. fillComputedColumn may
    // raise the result to 1 when the total itself was typed.
    int totalFlag = priceAvail * countAvail;
    double total = fillComputedColumn(
        name(MAT_TOTALT_INKOPSVARDE), row, &totalFlag, price * count,
        Message("%s kan inte beräknas. Uppgift om %s eller %s saknas.", MAT_TOTALT_INKOPSVARDE, MAT_INKOPSVARDE, MAT_ANTAL)
            .text);
    // 4. Rate, years and exponents; a purchase year at or after the list's year counts as age 0.
    int rateAvail = present(name(MAT_ARLIG_AVSKRIVNING), row);
    double rate = number(name(MAT_ARLIG_AVSKRIVNING), row);
    int boughtAvail = present(name(MAT_INKOPSAR), row);
    int64_t bought = saturated(number(name(MAT_INKOPSAR), row));
    // A year given in the row itself takes precedence over the list's year.
    int64_t listYear = present(name(MAT_AR), row) ? saturated(number(name(MAT_AR), row)) : year;
    int64_t age = listYear - bought;
    double factor = (100.0 - rate) * 0.01;
    // The opening value lags one year behind the closing value. At age 1 the exponents are 0 and
    // 1, so the first year opens at the full price; at age 0 both are 0 and nothing is written
    // off.
    int64_t openExp = age - 1 > 0 ? age - 1 : 0, closeExp = age > 0 ? age : 0;
    // 5, 6. The opening value.
    int base = boughtAvail * priceAvail * rateAvail;
    // Opening and closing get a copy each of the same condition, because a fill may raise its flag
    // when it finds a typed value.
    int openFlag = base;
    const char *restFormat = "%s kan inte beräknas. Uppgift om %s, %s eller %s saknas.";
    double opening = fillComputedColumn(
        name(MAT_INGAENDE), row, &openFlag, price * powInt(factor, openExp),
        Message(restFormat, MAT_INGAENDE, MAT_ARLIG_AVSKRIVNING, MAT_INKOPSAR, MAT_INKOPSVARDE).text);
    // 7. The closing value.
    double closing = price * powInt(factor, closeExp);
    int closeFlag = base;
    // Skipped when the opening value is unknown, so that its message is not replaced by one about
    // the closing value.
    if (openFlag)
        closing = fillComputedColumn(
            name(MAT_UTGAENDE), row, &closeFlag, closing,
            Message(restFormat, MAT_UTGAENDE, MAT_ARLIG_AVSKRIVNING, MAT_INKOPSAR, MAT_INKOPSVARDE).text);
    // 8. A flag at 0 stops the fills that follow.
    bool going = openFlag && closeFlag;
    // 9. The totals.
    double totalOpening = 0, totalClosing = 0;
    int totalOpenFlag = 0, totalCloseFlag = 0;
    // Without a count the totals cannot come from the unit values. They are depreciated from the
    // total purchase value instead, which counts as known here only if it was typed, since
    // totalFlag started at 0.
    if (!countAvail) {
        totalOpening = total * powInt(factor, openExp);
        totalClosing = total * powInt(factor, closeExp);
        totalOpenFlag = totalCloseFlag = totalFlag * boughtAvail * rateAvail;
        const char *format = "%s kan inte beräknas. Uppgift om %s saknas och %s, %s eller %s saknas.";
        fillWhileGoing(&going, row, &totalOpenFlag, &totalOpening, format, MAT_TOTALT_INGAENDE, MAT_ANTAL,
                       MAT_TOTALT_INKOPSVARDE, MAT_ARLIG_AVSKRIVNING, MAT_INKOPSAR);
        fillWhileGoing(&going, row, &totalCloseFlag, &totalClosing, format, MAT_TOTALT_UTGAENDE, MAT_ANTAL,
                       MAT_TOTALT_INKOPSVARDE, MAT_ARLIG_AVSKRIVNING, MAT_INKOPSAR);
    } else {
        totalOpening = opening * count;
        totalOpenFlag = openFlag * countAvail;
        totalClosing = closing * count;
        totalCloseFlag = closeFlag * countAvail;
        const char *format = "%s kan inte beräknas. Uppgift om %s, %s, %s eller %s saknas.";
        fillWhileGoing(&going, row, &totalOpenFlag, &totalOpening, format, MAT_TOTALT_INGAENDE, MAT_TOTALT_INKOPSVARDE,
                       MAT_ARLIG_AVSKRIVNING, MAT_INKOPSAR, MAT_INKOPSVARDE);
        fillWhileGoing(&going, row, &totalCloseFlag, &totalClosing, format, MAT_TOTALT_UTGAENDE, MAT_ANTAL,
                       MAT_ARLIG_AVSKRIVNING, MAT_INKOPSAR, MAT_INKOPSVARDE);
    }
    // 10. The year's depreciation.
    if (going) {
        int flag = totalCloseFlag * totalOpenFlag;
        fillComputedColumn(name(MAT_ARETS_AVSKRIVNING), row, &flag, totalOpening - totalClosing,
                           Message("%s kan inte beräknas. Uppgift om %s, %s, %s eller %s saknas.", MAT_ARETS_AVSKRIVNING,
                                   MAT_ANTAL, MAT_ARLIG_AVSKRIVNING, MAT_INKOPSAR, MAT_INKOPSVARDE)
                               .text);
    }
}

// Kind 2 of PrepareLOLONS: the rows (compact) and their boxes; 1 when rows were made.
int prepareMaterialRows(Env *env, Q9List *rows) {
    if (!g_names[0]) setMaterialColumnNames();
    // On the heap because the array is large for a stack frame. No constructor runs; the zeroed
    // memory is what makes count start at 0.
    Resources *found = static_cast<Resources *>(wcalloc(1, sizeof(Resources)));
    if (!found) return 0;
    takeResources(env, *found);
    if (!found->count) {
        wfree(found);
        hintBox(env, "Q9 - Matriellista - ", "Det finns inga resurser att skapa en matriellista från. %s");
        return 0;
    }
    int year = g_year;
    if (!year) {
        Q9LocalTime now{};
        host().localTime(&now);
        year = now.year;
    }
    // The caller's list may already hold rows, so success is judged by growth and not by the count
    // alone.
    uint32_t first = rows->count;
    bool roomy = reportRowsFit(found->count) == 0;
    for (int i = 0; roomy && i < found->count; ++i) {
        Resource *r = static_cast<Resource *>(found->items[i]);
        Q9List *row = lons_create(50);
        if (!row) break;
        collect_prefixed_lines(r->props.freeText, row, 'm');
        if (row->count) {
            char buffer[ROW_ENTRY_SIZE];
            // Added only after the test for content; otherwise a resource without any material
            // lines would give a row too.
            add_named_value(buffer, sizeof buffer, "BETECKNING", r->props.shortDesignation, row);
            completeMaterialRow(row, year);
            Q9List *compact = compactRowCopy(row);
            // The list owns the compact row once it is appended; if the append fails it has to be
            // released here. The scratch row is freed either way.
            if (compact && !appendlist(rows, compact)) freeCompactRow(compact);
        }
        lons_freeDeep(row);
    }
    wfree(found);
    if (rows->count == first) {
        char title[512];
        std::snprintf(title, sizeof title, "Q9 - Matriellista - %s", fileNamePart(env->Filename));
        hintBox(env, title, "Ingen resurs innehöll något underlag för att skapa en matriellista från. %s");
        return 0;
    }
    return 1;
}

// For the tests: the year of the clock replaced (0: the clock's again).
void setMaterialListYear(int year) { g_year = year; }

void toolsGenerInv(Env *env) {
    if (!env) return;
    // Translated anew for each list, so the names match the current translation and not those of
    // an earlier run.
    setMaterialColumnNames();
    Q9List *met = los_create(20);
    Q9List *rows = createlist(64);
    if (!met || !rows) {
        los_freeDeep(met);
        listfree(rows);
        return;
    }
    if (!PrepareLOLONS(env, rows, REPORT_KIND_MATERIAL)) {
        los_freeDeep(met);
        freeCompactRows(rows);
        return;
    }
    // Completing the rows put the computed columns in: the names are taken from the finished rows.
    metColumns(rows, met);
    // The order of the columns in the window. types below is read with the same index k, so the
    // two arrays must be changed together.
    static const int order[] = {MAT_KOMMENTAR, MAT_ANTAL, MAT_INKOPSVARDE, MAT_TOTALT_INKOPSVARDE,
                                MAT_ARLIG_AVSKRIVNING, MAT_INKOPSAR, MAT_AR, MAT_INGAENDE, MAT_UTGAENDE,
                                MAT_TOTALT_INGAENDE, MAT_TOTALT_UTGAENDE, MAT_ARETS_AVSKRIVNING};
    static const char types[] = {'a', 'N', 'N', 'n', 'N', 'N', 'N', 'N', 'N', 'n', 'n', 'n'};
    const char *columns[SEARCH_COLUMNS_MAX];
    int n = 0;
    const char *beteckning = translate("BETECKNING");
    columns[n++] = beteckning;
    char sortTypes[SEARCH_LINE_SIZE];
    int used = std::snprintf(sortTypes, sizeof sortTypes, "%s", "egenskap");
    for (int k = 0; k < MAT_COLUMNS; ++k) {
        const char *column = name(order[k]);
        if (los_index(column, met) < 0) continue;
        columns[n++] = column;
        int length = std::snprintf(sortTypes + used, sizeof sortTypes - (std::size_t)used, " %s=%c", column, types[k]);
        if (length < 0 || used + length >= (int)sizeof sortTypes) {
            // The entry that did not fit is cut off, leaving a string of whole entries. Columns
            // not reached because of the break are picked up by the next loop, after the others.
            sortTypes[used] = 0;
            break;
        }
        used += length;
    }
    // Columns that are not among the fixed ones follow in the order the rows introduced them. The
    // pointers lead into met, which therefore has to outlive the building of the column line.
    for (uint32_t i = 0; i < met->count && n < SEARCH_COLUMNS_MAX; ++i) {
        const char *column = static_cast<const char *>(met->elements[i]);
        bool listed = false;
        for (int k = 0; k < n && !listed; ++k) listed = std::strcmp(columns[k], column) == 0;
        if (!listed) columns[n++] = column;
    }
    strlist *commands = nullptr;
    strlist_create(&commands, 4);
    char line[REPORT_COLUMN_LINE_MAX + 1];
    // If the command list could not be made, the window is still opened, just without commands.
    if (commands) {
        strlist_append(commands, columnLine(line, sizeof line, columns, n));
        strlist_append(commands, sortTypes);
        char sort[REPORT_NAME_MAX + 32];
        std::snprintf(sort, sizeof sort, "sorteringslista %s=s", beteckning);
        strlist_append(commands, sort);
    }
    openSumWindowWithColumns(env->hwnd, env->instance, rows, commands, "Materiellista för");
    strlist_free(commands);
    freeCompactRows(rows);
    los_freeDeep(met);
}
