// reports.cpp: the row sets of the reports and the report commands. Rows are built one at a
// time in a scratch row and kept as compact rows (one block each); a report whose rows and the
// window's copy would not fit beside the diagram is refused with a box before it builds.
#include "analysis/reports.h"
#include "analysis/reports_rows.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "analysis/analysis_iface.h"
#include "analysis/ancestors.h"
#include "model/childtable.h"
#include "frame/diag.h"
#include "frame/strlist.h"
#include "frame/terms.h"
#include "frame/utility.h"
#include "list/alloc.h"
#include "list/compactrows.h"
#include "list/los.h"
#include "model/attribute.h"
#include "model/env.h"
#include "model/object_utility.h"
#include "model/objects.h"
#include "model/properties.h"
#include "analysis/rows.h"
#include "hook_table.h"

namespace {

// Blocks kept free for the rest of the program while a report builds.
constexpr int kReserve = 1024;

// ---- the openers' loud defaults ----------------------------------------------------------------
void noWindow() {
    // Stands in for the window openers until setReportWindows supplies real ones: a report that
    // reaches it panics and shows a system error box instead of quietly doing nothing.
    Q9_PANIC();
    messageBoxF(nullptr, Q9_MB_ICONHAND, translate("Q9 rapport - Systemfel"), "%s", translate("Kunde inte skapa sökfönster."));
}
void noCommandsWindow(Q9Window, Q9Instance, Q9List *, strlist *, const char *) { noWindow(); }
void noJobList(Q9Window, Q9Instance, Q9List *, const char *) { noWindow(); }
// Panics like the others, but still returns a hint text because its callers format the result into
// a box.
const char *noHint(Q9Window, unsigned) {
    Q9_PANIC();
    return menuHelpHintText("", "");
}
void noRedraw(Env *) { Q9_PANIC(); }

// The entries are positional and must follow the member order of ReportWindows. noCommandsWindow
// serves two members with the same signature, so the compiler would not notice if two such entries
// changed places.
ReportWindows defaults() { return ReportWindows{noCommandsWindow, noJobList, noCommandsWindow, noHint, noRedraw}; }
ReportWindows g_windows = defaults();

// ---- rows -----------------------------------------------------------------------------------
// The scratch row kept when it holds anything: compact, appended; 0 when memory said no.
bool keepRow(Q9List *rows, Q9List *row) {
    // A missing or empty scratch row is no failure: there is nothing to keep, and the report goes
    // on. The scratch row still belongs to the caller, who frees it whatever the result.
    if (!row || !row->count) return true;
    Q9List *compact = compactRowCopy(row);
    if (!compact) return false;
    if (!appendlist(rows, compact)) {
        // Until the append succeeds nobody else owns the compact row.
        freeCompactRow(compact);
        return false;
    }
    return true;
}

// reportRowsFit makes its estimate once, before the loop; this test is repeated for each row
// against the blocks actually in use.
bool roomForRow() { return WMALLOC_LIMIT - wallocCount() >= kReserve; }

// The objects a kind takes: the marked ones, else the object table.
Q9Obj *const *objectsOf(Env *env, bool marked, int32_t *count) {
    // Asking for the marked objects when none are marked falls through to the whole object table.
    // The counts are clamped to the table size, and the entries themselves may be null, which the
    // callers test for.
    if (marked && env->nextMarked > 0) {
        *count = env->nextMarked < ENV_TABLE_SIZE ? env->nextMarked : ENV_TABLE_SIZE;
        return env->markTab;
    }
    *count = env->nextObj < ENV_TABLE_SIZE ? env->nextObj : ENV_TABLE_SIZE;
    if (*count < 0) *count = 0;
    return env->objTab;
}

// One row per object, margins left out. The diagram is watched from the start, because converting
// an object can compute formulas that show boxes. Returns 0 when the rows do not fit, memory runs
// out or the diagram is closed; rows already kept then stay in the caller's list.
int objectRows(Env *env, Q9List *rows) {
    const DiagramWatch diagram = watchDiagram(env->hwnd);
    bool marked = env->nextMarked > 0;
    int32_t n = 0;
    Q9Obj *const *objects = objectsOf(env, true, &n);
    if (reportRowsFit(n)) return 0;
    int result = 1;
    for (int32_t i = 0; i < n; ++i) {
        Q9Obj *object = objects[i];
        if (!object || object->id == MARGIN_Q9) continue;
        if (!roomForRow()) return 0;
        Q9List *row = lons_create(50);
        if (!row) return 0;
        result = object_row_by_mode(object, ROW_MODE_NAMED, row);
        // A formula's box lets the user close the window, the objects and the tables with it.
        if (diagramGone(diagram)) {
            lons_freeDeep(row);
            return 0;
        }
        // A refused object gives no row, but that alone does not count as a memory failure, so
        // kept is true in that case.
        bool kept = !result || keepRow(rows, row);
        lons_freeDeep(row);
        if (!kept) return 0;
        // Every marked object is converted; over the whole table the first refusal ends it.
        if (!result && !marked) break;
    }
    return result;
}

// Up to three rows per object, one for each role from owner to service; roles without any values
// leave an empty row, which keepRow drops. The result is 1 in every case, so it does not tell
// whether rows were made.
int contactRows(Env *env, Q9List *rows) {
    int32_t n = 0;
    Q9Obj *const *objects = objectsOf(env, true, &n);
    // Counted as if each object had all three roles, margins included, so the estimate errs on the
    // high side.
    if (reportRowsFit(3 * (int64_t)n)) return 1;
    for (int32_t i = 0; i < n; ++i) {
        Q9Obj *object = objects[i];
        if (!object || object->id == MARGIN_Q9) continue;
        for (int role = ROW_ROLE_OWNER; role <= ROW_ROLE_SERVICE; ++role) {
            Q9List *row = lons_create(10);
            if (!row) return 1;
            add_role_named_values(object, row, role);
            bool kept = keepRow(rows, row);
            lons_freeDeep(row);
            if (!kept) return 1;
        }
    }
    return 1;
}

// Takes the whole object table even when objects are marked. A first pass counts the references,
// since one object can have many and the object count says nothing about the rows needed. The
// result is the number of references that gave a row with content.
int docrefRows(Env *env, Q9List *rows) {
    int32_t n = 0;
    Q9Obj *const *objects = objectsOf(env, false, &n);
    int64_t total = 0;
    for (int32_t i = 0; i < n; ++i)
        if (objects[i] && objects[i]->id != MARGIN_Q9)
            if (const role_record *r = get_object_role_record(objects[i]))
                if (r->documentReferences) total += r->documentReferences->count;
    if (reportRowsFit(total)) return 0;
    int made = 0;
    for (int32_t i = 0; i < n; ++i) {
        Q9Obj *object = objects[i];
        if (!object || object->id == MARGIN_Q9) continue;
        const role_record *r = get_object_role_record(object);
        // Objects without a role record, or without a list of references, get a null list and the
        // inner loop does not run.
        const Q9List *refs = r ? r->documentReferences : nullptr;
        for (uint32_t k = 0; refs && k < refs->count; ++k) {
            Q9List *row = lons_create(50);
            if (!row) return made;
            add_docref_named_values(static_cast<const Q9List *>(refs->elements[k]), object, row);
            if (row->count) ++made;
            bool kept = keepRow(rows, row);
            lons_freeDeep(row);
            if (!kept) return made;
        }
    }
    return made;
}

// The picture file of an object with a text record; NULL for the other kinds.
const char *textPicture(Q9Obj *object) {
    // The kind decides the cast, so each case has to name the type that belongs to its id.
    switch (object->id) {
    case EVENT_Q9: return static_cast<Event *>(object)->props.picture;
    case SIGNAL_Q9: return static_cast<Signal *>(object)->props.picture;
    case TERMINAL_Q9: return static_cast<Terminal *>(object)->props.picture;
    case LINK_Q9: return static_cast<Link *>(object)->props.picture;
    case REFERENCE_Q9: return static_cast<Reference *>(object)->props.picture;
    default: return nullptr;
    }
}

// False means that memory ran out and the caller should stop. An object without a picture is not a
// failure: it is passed on with an empty file name, and only a row that gets content is counted in
// made.
bool pictureRow(Q9List *rows, Q9Obj *object, const char *slot, const char *file, const char *position, int *made) {
    // The extra bytes leave room for the slot name and the equals sign in front of the file name;
    // the longest slot, "Ansvarig=", takes 9.
    char entry[ROW_ENTRY_SIZE + 16];
    std::snprintf(entry, sizeof entry, "%s=%s", slot, file ? file : "");
    Q9List *row = lons_create(50);
    if (!row) return false;
    add_picture_named_values(entry, position, object, row);
    if (row->count) ++*made;
    bool kept = keepRow(rows, row);
    lons_freeDeep(row);
    return kept;
}

// Covers the whole object table, marked or not. An object with a role record is asked about four
// pictures, the text kinds about one, and other kinds are passed over. The estimate allows four
// rows for each object.
int pictureRows(Env *env, Q9List *rows) {
    int32_t n = 0;
    Q9Obj *const *objects = objectsOf(env, false, &n);
    if (reportRowsFit(4 * (int64_t)n)) return 0;
    static const char *const slots[4] = {"Objekt", "Ägare", "Ansvarig", "Service"};
    int made = 0;
    for (int32_t i = 0; i < n; ++i) {
        Q9Obj *object = objects[i];
        if (!object || object->id == MARGIN_Q9) continue;
        if (const role_record *r = get_object_role_record(object)) {
            for (uint32_t s = 0; s < 4; ++s) {
                // The position in the pictures list decides the slot, and the list may be missing
                // or shorter than four. Such slots are passed on with a null file instead of being
                // skipped.
                const char *file = r->pictures && s < r->pictures->count
                                       ? static_cast<const char *>(r->pictures->elements[s])
                                       : nullptr;
                // For a border the fourth position is shown as the writer, while the entry itself
                // keeps the slot name "Service".
                const char *position = s == 3 && object->id == BORDER_Q9 ? "Författare" : slots[s];
                if (!pictureRow(rows, object, slots[s], file, translate(position), &made)) return made;
            }
        } else if (object->id == EVENT_Q9 || object->id == SIGNAL_Q9 || object->id == TERMINAL_Q9 ||
                   object->id == LINK_Q9 || object->id == REFERENCE_Q9) {
            if (!pictureRow(rows, object, slots[0], textPicture(object), translate(slots[0]), &made)) return made;
        }
    }
    return made;
}

// Adds the column only if the row lacks it, so a value that is already there is left alone. The
// lookup uses the translated name, as the rows do.
void appendEmptyColumn(Q9List *row, const char *name) {
    char entry[ROW_ENTRY_SIZE];
    std::snprintf(entry, sizeof entry, "%s=", translate(name));
    if (!lons_find(translate(name), row)) los_appendCopy(row, entry);
}

// The columns the first row of the attribute list carries, empty where it has no value.
const char *const kAttributeColumns[] = {"RADNUMMER", "KOLUMN", "VÄRDE", "SORT", "FORMEL", "KOMMENTAR"};

// The rows of the attribute list: one per attribute of the objects, at least one.
int64_t attributeRowCount(Env *env) {
    int32_t n = 0;
    Q9Obj *const *objects = objectsOf(env, true, &n);
    // Starts at 1 for the row of empty columns that attributeRows adds when there are no
    // attributes at all.
    int64_t total = 1;
    for (int32_t i = 0; i < n; ++i)
        if (objects[i])
            if (const Q9List *a = getQ9ObjAttr(objects[i])) total += a->count;
    return total;
}

// Works on the marked objects, or on the whole table when none are marked. For each object the
// formulas are computed before any attribute is read, so the rows show fresh values.
int attributeRows(Env *env, Q9List *rows) {
    if (reportRowsFit(attributeRowCount(env))) return 0;
    const DiagramWatch diagram = watchDiagram(env->hwnd);
    int32_t n = 0;
    Q9Obj *const *objects = objectsOf(env, true, &n);
    uint32_t first = rows->count;
    for (int32_t i = 0; i < n; ++i) {
        Q9Obj *object = objects[i];
        if (!object) continue;
        Q9List *attributes = getQ9ObjAttr(object);
        if (!attributes) continue;
        // The formulas are computed first; the entries made on the way are not wanted.
        Q9List *scratch = lons_create(attributes->count ? attributes->count : 1);
        convertAttributes(scratch, attributes, object);
        lons_freeDeep(scratch);
        if (diagramGone(diagram)) return 0; // the window closed under a formula's box
        char extra[ROW_ENTRY_SIZE];
        // Built once per object and handed to each of its rows, so every attribute row tells which
        // object it belongs to.
        std::snprintf(extra, sizeof extra, "%s=%s", translate("OBJEKT"), get_object_label(object));
        for (uint32_t k = 0; k < attributes->count; ++k) {
            const attribute *a = static_cast<const attribute *>(attributes->elements[k]);
            if (!a) continue;
            Q9List *row = lons_create(10);
            if (!row) return 1;
            attributeToReportRow(a, row, extra);
            // Still true until a row has been kept, so it is the first row in the list that
            // carries the full set of columns.
            if (rows->count == first) {
                for (const char *name : kAttributeColumns) appendEmptyColumn(row, name);
            }
            bool kept = keepRow(rows, row);
            lons_freeDeep(row);
            if (!kept) return 1;
        }
    }
    if (rows->count == first) {
        // The window learns every column from the one row there is.
        Q9List *row = lons_create(6);
        for (const char *name : kAttributeColumns) appendEmptyColumn(row, name);
        keepRow(rows, row);
        lons_freeDeep(row);
    }
    return 1;
}

bool walkStart(const Q9Obj *object) {
    return object && (object->id == PROCESS_Q9 || object->id == STORE_Q9 || object->id == RESOURCE_Q9);
}

// The rows come from what the walk visits, starting at the marked processes, stores and resources.
// Everything between beginAncestorWalk and endAncestorWalk shares the walk's one state: rows must
// be read from visitedAt before the walk is ended, and each way out has to end it.
int walkRows(Env *env, Q9List *rows, bool successors) {
    beginAncestorWalk(env);
    // The start objects first: the walk marks what it visits, and the marked table grows.
    Q9Obj *starts[ENV_TABLE_SIZE];
    int32_t n = env->nextMarked < ENV_TABLE_SIZE ? env->nextMarked : ENV_TABLE_SIZE;
    int starting = 0;
    for (int32_t i = 0; i < n; ++i)
        if (walkStart(env->markTab[i])) starts[starting++] = env->markTab[i];
    // Each start object gets its own letter by its place among the starts, so the count runs
    // without gaps even when other kinds are marked in between.
    for (int i = 0; i < starting; ++i) {
        if (successors)
            visitSuccessorObject(starts[i], walkLetter(i));
        else
            visitObject(starts[i], walkLetter(i));
    }
    int made = 0;
    // The number of rows is known only after the walk, so the room is checked here and not at the
    // top as in the other kinds.
    if (!reportRowsFit(visitedCount())) {
        for (int i = 0; i < visitedCount(); ++i) {
            Q9List *row = lons_create(50);
            if (!row) break;
            add_summary_named_values(visitedAt(i), row);
            if (row->count) ++made;
            bool kept = keepRow(rows, row);
            lons_freeDeep(row);
            if (!kept) break;
        }
    }
    endAncestorWalk();
    return made;
}

// ---- start commands ---------------------------------------------------------------------------
strlist *newCommands() {
    // Null when the list cannot be made. addCommand accepts that, so the commands are dropped and
    // the report is still shown.
    strlist *commands = nullptr;
    return strlist_create(&commands, 8) ? commands : nullptr;
}

void addCommand(strlist *commands, const char *line) {
    if (commands) strlist_append(commands, line);
}

// The translated names as a column line.
void addColumnLine(strlist *commands, std::initializer_list<const char *> names, const Q9List *rows = nullptr,
                   const char *onlyWhenPresent = nullptr) {
    // At most 16 columns are taken; further names are ignored without notice. The longest list
    // here, that of the contacts, has 12.
    const char *translated[16];
    int n = 0;
    for (const char *name : names) {
        // onlyWhenPresent is compared with the untranslated name, but the rows are searched for
        // the translated one, which is how their entries are stored.
        if (onlyWhenPresent && std::strcmp(name, onlyWhenPresent) == 0 && !anyRowHas(rows, translate(name))) continue;
        if (n < 16) translated[n++] = translate(name);
    }
    char line[REPORT_COLUMN_LINE_MAX + 1];
    addCommand(commands, columnLine(line, sizeof line, translated, n));
}

Q9Window windowOf(Env *env) { return env->hwnd; }
Q9Instance instanceOf(Env *env) { return env->instance; }

// "sorteringslista" with each translated column ascending.
void addAscendingSort(strlist *commands, std::initializer_list<const char *> columns) {
    char sort[256] = "sorteringslista";
    for (const char *column : columns) {
        // The length is measured again for each column, so the text grows in place. If names
        // translate to themselves, OBJEKT and RADNUMMER give "sorteringslista OBJEKT=stigande
        // RADNUMMER=stigande". Text that does not fit is cut at the end of the buffer.
        const size_t used = std::strlen(sort);
        std::snprintf(sort + used, sizeof sort - used, " %s=stigande", translate(column));
    }
    addCommand(commands, sort);
}

typedef void (*ListOpener)(Q9Window, Q9Instance, Q9List *, strlist *, const char *);

// The rows in the window the opener makes for the diagram; the rows and commands are freed after.
void showRows(ListOpener open, Env *env, Q9List *rows, strlist *commands, const char *titlePrefix) {
    // Since the rows and commands are released on return, an opener has to copy whatever its
    // window goes on using.
    open(windowOf(env), instanceOf(env), rows, commands, titlePrefix);
    strlist_free(commands);
    freeCompactRows(rows);
}

void information(Env *env, const char *text) {
    messageBoxF(windowOf(env), Q9_MB_OK, translate("Information"), "%s", translate(text));
}

// The rows of the kind in a new set; NULL (after the box when memory would not hold them, or
// when the window was closed under a box of the formulas they compute: nothing is shown then).
Q9List *buildRows(Env *env, int kind, int *result) {
    // Taken before the rows are built, as env itself may be gone afterwards. When the diagram has
    // closed, only the rows, which belong to this function, are touched.
    const DiagramWatch diagram = watchDiagram(env->hwnd);
    Q9List *rows = createlist(64);
    *result = 0;
    if (!rows) return nullptr;
    *result = PrepareLOLONS(env, rows, kind);
    if (diagramGone(diagram)) {
        freeCompactRows(rows);
        return nullptr;
    }
    return rows;
}

} // namespace

// ---- the openers ---------------------------------------------------------------------------------
const ReportWindows &reportWindows() { return g_windows; }
ReportWindows defaultReportWindows() { return defaults(); }

ReportWindows setReportWindows(const ReportWindows &t) { return takeHookEntries(g_windows, t, defaults()); }

// Goes through the table at the time of the call, so an opener installed later by setReportWindows
// takes effect at once. The same holds for the three functions below.
void openListWindowWithCommands(Q9Window diagram, Q9Instance instance, Q9List *rows, strlist *commands,
                                const char *titlePrefix) {
    g_windows.openListWindowWithCommands(diagram, instance, rows, commands, titlePrefix);
}
static void openJobList(Q9Window diagram, Q9Instance instance, Q9List *rows, const char *titlePrefix) {
    g_windows.openJobList(diagram, instance, rows, titlePrefix);
}
void openSumWindowWithColumns(Q9Window diagram, Q9Instance instance, Q9List *rows, strlist *commands,
                              const char *titlePrefix) {
    g_windows.openSumWindowWithColumns(diagram, instance, rows, commands, titlePrefix);
}
const char *menuHelpHint(Q9Window owner, unsigned command) { return g_windows.menuHelpHint(owner, command); }

// ---- rows ------------------------------------------------------------------------------------------
int anyRowHas(const Q9List *rows, const char *name) {
    // Expects the name as stored in the rows, that is, translated. A column with an empty value
    // counts as present, and a null list has no columns.
    for (uint32_t i = 0; rows && i < rows->count; ++i)
        if (lons_find(name, static_cast<const Q9List *>(rows->elements[i]))) return 1;
    return 0;
}

// Returns 0 when the rows fit, otherwise the number of blocks short, so a true value means
// refusal. For 100 rows, 2 * 100 + 64 + 1024 = 1288 blocks are needed; with 1000 left the result
// is 288. Even a report with no rows needs 1088.
int reportRowsFit(int64_t rows) {
    if (rows < 0) rows = 0;
    // The report's rows, the window's copy and their lists.
    int64_t needed = 2 * rows + 64 + kReserve;
    int64_t left = WMALLOC_LIMIT - wallocCount();
    return needed <= left ? 0 : (int)(needed - left);
}

// Builds "kolumnlista" followed by the names, separated by spaces, and takes only whole names.
// With a size of 20, provided the general maximum is not lower, the limit is 19: adding NAMN gives
// 16 characters, and TYP would make 20, so the line ends after NAMN.
char *columnLine(char *buffer, int size, const char *const *names, int count) {
    if (!buffer || size <= 0) return buffer;
    int limit = size - 1 < REPORT_COLUMN_LINE_MAX ? size - 1 : REPORT_COLUMN_LINE_MAX;
    // The precision keeps the return value equal to what was stored even in a very small buffer,
    // so used can be trusted as an index.
    int used = std::snprintf(buffer, (std::size_t)size, "%.*s", limit, "kolumnlista");
    for (int i = 0; i < count; ++i) {
        const char *name = names[i] ? names[i] : "";
        int length = (int)std::strlen(name);
        if (!length) continue;
        // Stops at the first name that does not fit instead of trying shorter ones further on, so
        // the line holds the leading columns without a gap.
        if (used + 1 + length > limit) break;
        buffer[used++] = ' ';
        // The terminator is copied too, so the line is a complete string after each name.
        std::memcpy(buffer + used, name, (std::size_t)length + 1);
        used += length;
    }
    return buffer;
}

int prepareMaterialRows(Env *env, Q9List *rows); // material.cpp

// Appends rows to a list the caller owns and must free, also when the result is 0. The result
// differs by kind: references, pictures and the two walks return how many rows were made, the
// others 1 or 0. For contacts it is 1 even without rows.
int PrepareLOLONS(Env *env, Q9List *rows, int kind) {
    if (!env) {
        messageBoxF(nullptr, Q9_MB_OK, "PrepareLOLONS", "%s", "Systemfel - Hittade inte korrekt Env till hChild.");
        return 0;
    }
    if (!rows) return 0;
    switch (kind) {
    case REPORT_KIND_OBJECTS: return objectRows(env, rows);
    case REPORT_KIND_MATERIAL: return prepareMaterialRows(env, rows);
    case REPORT_KIND_CONTACTS: return contactRows(env, rows);
    case REPORT_KIND_DOCREFS: return docrefRows(env, rows);
    case REPORT_KIND_PICTURES: return pictureRows(env, rows);
    case REPORT_KIND_ATTRIBUTES: return attributeRows(env, rows);
    case REPORT_KIND_PREDECESSORS: return walkRows(env, rows, false);
    case REPORT_KIND_SUCCESSORS: return walkRows(env, rows, true);
    default: Q9_PANIC(); return 0;
    }
}

// ---- the report commands ------------------------------------------------------------------------
void toolsAttributeList(Env *env) {
    if (!env) return;
    // Has to come before the rows are built, so that formula values from an earlier computation
    // are not reused.
    invalidateFormulaAttrs(env->objTab, env->nextObj);
    // attributeRows makes the same test but only returns 0, which would leave an empty list to be
    // shown. Testing here lets the user be told and stops before a window is opened.
    if (reportRowsFit(attributeRowCount(env))) {
        reportNoReportMemory(windowOf(env));
        return;
    }
    int result = 0;
    Q9List *rows = buildRows(env, REPORT_KIND_ATTRIBUTES, &result);
    if (!rows) return;
    strlist *commands = newCommands();
    addColumnLine(commands, {"OBJEKT", "RADNUMMER", "KOLUMN", "VÄRDE", "SORT", "FORMEL", "KOMMENTAR"});
    addAscendingSort(commands, {"OBJEKT", "RADNUMMER"});
    showRows(openReportWindow, env, rows, commands, "Attributlista");
}

void toolsRefList(Env *env) {
    if (!env) return;
    int made = 0;
    Q9List *rows = buildRows(env, REPORT_KIND_DOCREFS, &made);
    if (!rows) return;
    // Nothing to show: the empty list is released here because showRows, which normally frees it,
    // is not reached.
    if (!made) {
        freeCompactRows(rows);
        information(env, "Det finns inga dokumentreferenser inlagda i diagrammet.\nIngen lista skapad.");
        return;
    }
    strlist *commands = newCommands();
    // The summary column appears only if some row has it; the other columns are listed in any
    // case.
    addColumnLine(commands, {"LEDTEXT", "SÖKVÄG", "SAMMANFATTNING", "TYP", "BETECKNING"}, rows, "SAMMANFATTNING");
    addCommand(commands, "döljtomma");
    addAscendingSort(commands, {"LEDTEXT"});
    showRows(openReportWindow, env, rows, commands, "Referenslista för");
}

void toolsContactList(Env *env) {
    if (!env) return;
    int result = 0;
    // The result is not looked at, so the window opens even when no contacts were found.
    Q9List *rows = buildRows(env, REPORT_KIND_CONTACTS, &result);
    if (!rows) return;
    strlist *commands = newCommands();
    addColumnLine(commands, {"Namn", "Roll", "Telefonnr", "Mobilnr", "Epost", "Faxnr", "Avdelning", "Anställningsnr",
                             "Adress", "Postnr", "Postort", "NAMN"});
    showRows(openListWindowWithCommands, env, rows, commands, "Kontaktlista för");
}

namespace {
// Both lists are built from the same rows and differ only in the search command. The first keeps
// the rows whose status is Ok or missing, the second those with any other status, so together they
// cover each row once.
void pictureList(Env *env, bool second) {
    if (!env) return;
    int made = 0;
    Q9List *rows = buildRows(env, REPORT_KIND_PICTURES, &made);
    if (!rows) return;
    if (!made) {
        freeCompactRows(rows);
        // The translated text is itself the format here, so a translation has to keep exactly one
        // %s for the file name.
        messageBoxF(windowOf(env), Q9_MB_OK, translate("Information"), translate("Det finns inga bilder inlagda i diagrammet %s.\nIngen lista skapad."),
                    fileNamePart(env->Filename));
        return;
    }
    strlist *commands = newCommands();
    addColumnLine(commands, {"BETECKNING", "TYP", "Position", "BILD", "Status"});
    char search[512];
    // Translated once and used as the column name in both halves of the search, where it has to
    // match the name stored in the rows.
    const char *status = translate("Status");
    if (second)
        std::snprintf(search, sizeof search, "sök $%s != %s & $%s != %s", status, translate("Ok"), status,
                      translate("saknas"));
    else
        std::snprintf(search, sizeof search, "sök $%s = %s | $%s = %s", status, translate("Ok"), status,
                      translate("saknas"));
    addCommand(commands, search);
    showRows(openListWindowWithCommands, env, rows, commands, second ? "Bildlista II" : "Bildlista I");
}

void ancestorList(Env *env, bool successors) {
    if (!env) return;
    // Tested before anything is built, because the walk starts from the marked objects and has no
    // fallback to the whole table.
    if (env->nextMarked <= 0) {
        information(env, "Inga objekt är markerade");
        return;
    }
    int made = 0;
    Q9List *rows = buildRows(env, successors ? REPORT_KIND_SUCCESSORS : REPORT_KIND_PREDECESSORS, &made);
    if (!rows) return;
    if (!made) {
        freeCompactRows(rows);
        information(env, "Det finns inga samband till de markerade objekten.\nIngen lista skapad.");
        return;
    }
    strlist *commands = newCommands();
    addColumnLine(commands, {"BETECKNING", "TYP", "SAMMANFATTNING"}, rows, "SAMMANFATTNING");
    // The walk marks the objects it visits, so the diagram is redrawn to show those marks before
    // the list window opens.
    g_windows.redrawDiagram(env);
    showRows(openListWindowWithCommands, env, rows, commands, successors ? "Sambandslista II" : "Sambandslista I");
}

void checklistBox(Env *env, const char *text) {
    // The format adds the full stop after the text, so the messages passed in are written without
    // one.
    messageBoxF(windowOf(env), Q9_MB_OK, translate("Checklista"), "%s.\n%s", translate(text),
                menuHelpHint(windowOf(env), ID_SADTTOOLS_GENERCHECK));
}
} // namespace

void toolsPictureListOne(Env *env) { pictureList(env, false); }
void toolsPictureListTwo(Env *env) { pictureList(env, true); }
void toolsAncestorListOne(Env *env) { ancestorList(env, false); }
void toolsAncestorListTwo(Env *env) { ancestorList(env, true); }

// Walks from each marked process and makes a row for every visited process whose text has
// checklist lines. The walk stays open until the rows are finished and shown, since both visitedAt
// and pathLabelAt read from it; each return after beginAncestorWalk therefore ends it first.
void checklistReport(Env *env) {
    if (!env) return;
    if (env->nextMarked > 1) {
        const DiagramWatch diagram = watchDiagram(env->hwnd);
        // The question lets the user close the window meanwhile.
        if (askManyMarked(windowOf(env)) != Q9_IDYES || diagramGone(diagram)) return;
    }
    beginAncestorWalk(env);
    int32_t n = env->nextObj < ENV_TABLE_SIZE ? env->nextObj : ENV_TABLE_SIZE;
    int started = 0;
    for (int32_t i = 0; i < n; ++i) {
        Q9Obj *object = env->objTab[i];
        // Goes through the object table and asks each process whether it is marked, so the starts
        // come in table order and not in the order of marking. The counter moves only when a walk
        // is started, which keeps the letters consecutive.
        if (object && object->id == PROCESS_Q9 && get_marked_object(object)) visitObject(object, walkLetter(started++));
    }
    if (!visitedCount()) {
        checklistBox(env, "Inga processer markerade");
        endAncestorWalk();
        return;
    }
    Q9List *rows = createlist(64);
    if (rows && !reportRowsFit(visitedCount())) {
        for (int i = 0; i < visitedCount(); ++i) {
            Q9Obj *object = visitedAt(i);
            // The walk can pass through other kinds, and the cast below is valid only for a
            // process.
            if (!object || object->id != PROCESS_Q9) continue;
            const role_record &r = static_cast<Process *>(object)->props;
            Q9List *row = lons_create(50);
            if (!row) break;
            collect_prefixed_lines(r.freeText, row, 'c');
            // The descriptive columns are added only to rows that have checklist lines. Without
            // this test a process without lines would still give a row, as keepRow drops only
            // empty ones.
            if (row->count) {
                char buffer[ROW_ENTRY_SIZE];
                add_named_value(buffer, sizeof buffer, "TYP", object_kind_name(object, KIND_NOUN_BARE), row);
                add_named_value(buffer, sizeof buffer, "NAMN", object->name, row);
                add_named_value(buffer, sizeof buffer, "BETECKNING", r.shortDesignation, row);
                add_named_value(buffer, sizeof buffer, "TOPSORTORDNING", pathLabelAt(i), row);
            }
            bool kept = keepRow(rows, row);
            lons_freeDeep(row);
            if (!kept) break;
        }
    }
    // No list, no room and no checklist lines all end in the same box.
    if (!rows || !rows->count) {
        checklistBox(env, "Det finns inget underlag för att skapa en checklista");
    } else {
        Q9Window diagram = windowOf(env);
        Q9Instance instance = instanceOf(env);
        openJobList(diagram, instance, rows, "Checklista för");
    }
    freeCompactRows(rows);
    endAncestorWalk();
}

// Finds the diagram through the current child window; without one, or without an Env behind it,
// the user is told that no diagram is active.
static void checklistCommand(Q9Window owner) {
    Q9Window child = getCurrentChild();
    Env *env = child ? GetChildEnv(child) : nullptr;
    if (!env) {
        showNoActiveDiagram(owner);
        return;
    }
    checklistReport(env);
}

// A null env does not mean that nothing happens, as in the other commands: the active diagram is
// used instead.
void toolsGenerCheck(Env *env) {
    if (env) checklistReport(env);
    else checklistCommand(nullptr);
}
