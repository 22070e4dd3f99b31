// handlers.cpp: the item-handler libraries of the item list, their records and display rows.
#include "items/handlers.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frame/diag.h"
#include "frame/filewriter.h"
#include "frame/terms.h"
#include "frame/textline.h"
#include "frame/utility.h"
#include "hook_table.h"
#include "host.h"
#include "list/alloc.h"
#include "list/los.h"
#include "model/properties.h"

// Keeps a table of item-handler libraries, read from a text file of type=path lines, and a
// parallel list of display rows for the item manager dialog. Each record is attached by loading
// its library and copying the function table it exports; the record's state tells how far that
// got. Libraries are reached through replaceable operations and only by paths inside the program
// folder. createItemHandlerLists and setItemsFile must come before loadItemHandlers, and
// exitItemHandlers saves a changed table before it unloads everything.
static int attachItemHandler(item_handler *record);
static void freeItemHandler(item_handler *record);
static void freeItemHandlerList(Q9List *list);
static int getItemHandlerInterface(item_handler *record);
static int loadItemHandlerDll(item_handler *record);
static item_handler *newItemHandler();
static int writeItemsFile();

namespace {

// Entries never installed are impossible states; nothing is then loaded.
void *noLoad(const char *) {
    Q9_PANIC();
    return nullptr;
}
void *noSymbol(void *, const char *) {
    Q9_PANIC();
    return nullptr;
}
void noUnload(void *) { Q9_PANIC(); }

Q9LibraryOps g_ops = {noLoad, noSymbol, noUnload};
ItemManagerDialogFn g_dialog = nullptr;

Q9List *g_records = nullptr; // item_handler *
Q9List *g_display = nullptr; // string lists {type, path, state}
// Empty means no items file is set; reading and writing then both answer 0.
char g_itemsPath[ITEM_PATH_SIZE] = "";
// Set when setItemHandlersFromList replaces the table, and looked at by exitItemHandlers to decide
// whether to save.
int g_changed = 0;

// Searched in both directions, by state and by text, so both columns must stay free of duplicates:
// the first match wins.
const struct {
    int state;
    const char *text;
} kStates[] = {
    {ITEM_STATE_OFF, "Urkopplad"}, {ITEM_STATE_ACTIVE, "Aktiv"},        {ITEM_STATE_SAFE, "!!! Säker ?"},
    {ITEM_STATE_UNSAFE, "!!! Osäker ?"}, {ITEM_STATE_MISSING, "Dll saknas"}, {ITEM_STATE_BAD, "Felaktig dll"},
};

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// A ".." component anywhere in the path.
bool climbsUp(const char *path) {
    // Looks at whole components, so "a\..\b.dll" is caught at its second one, while "a..b.dll" is
    // a single longer component and passes.
    const char *p = path;
    while (*p) {
        const char *end = p;
        while (*end && !isSeparator(*end)) ++end;
        if (end - p == 2 && p[0] == '.' && p[1] == '.') return true;
        p = *end ? end + 1 : end;
    }
    return false;
}

// A drive letter and colon suffice, without a separator after them. Such a name then has to pass
// the folder comparison in resolveItemLibraryPath.
bool isAbsolute(const char *path) {
    if (isSeparator(path[0])) return true;
    return std::isalpha((unsigned char)path[0]) && path[1] == ':';
}

// The folder's prefix of the path, separators alike and letters in either case (Windows
// paths are not case sensitive; a native folder is compared the same way, harmlessly).
bool startsWithFolder(const char *path, const char *folder) {
    // A path shorter than the folder ends the loop at its terminating zero, which matches no
    // folder character. As the folder ends in a separator, "C:\q9x\a.dll" does not pass for
    // "C:\q9\".
    for (; *folder; ++folder, ++path) {
        if (isSeparator(*folder) && isSeparator(*path)) continue;
        if (std::tolower((unsigned char)*folder) != std::tolower((unsigned char)*path)) return false;
    }
    return true;
}

// Frees the rows but keeps the list and its capacity for refilling.
void emptyRows(Q9List *rows) {
    if (!rows) return;
    for (uint32_t i = 0; i < rows->count; ++i) lolos_freeSlot(rows, i);
    rows->count = 0;
}

// Room for n elements in all.
bool makeRoom(Q9List *list, uint32_t n) {
    if (!list) return false;
    // Keeps one slot beyond the n elements: with capacity 4 and n 10 it asks for 7 more, 11 in
    // all. The capacity is read again afterwards because growing may have failed.
    if (list->capacity < n + 1) growlist(list, n + 1 - list->capacity);
    return list->capacity >= n + 1;
}

// The order type, path, state is the one setItemHandlersFromList reads back by index. The state
// travels as a decimal number, not as its display text.
Q9List *displayRow(const item_handler *record) {
    Q9List *row = los_create(3);
    if (!row) return nullptr;
    char state[16];
    std::snprintf(state, sizeof state, "%d", (int)record->state);
    los_appendCopy(row, record->type);
    los_appendCopy(row, record->path);
    los_appendCopy(row, state);
    return row;
}

// The records are the source: whatever the display list held, such as rows taken over from the
// dialog, is discarded.
void rebuildDisplay() {
    if (!g_display) return;
    emptyRows(g_display);
    for (uint32_t i = 0; g_records && i < g_records->count; ++i)
        if (Q9List *row = displayRow(static_cast<item_handler *>(g_records->elements[i]))) appendlist(g_display, row);
}

void unloadRecord(item_handler *record) {
    if (record->module) g_ops.unload(record->module);
    // Cleared so that a second call, for instance when the record is freed later, does not unload
    // the module twice.
    record->module = nullptr;
}

// Null both without a module and without the symbol, so callers can treat an export as optional
// with one test.
ItemHandlerCallFn exported(item_handler *record, const char *name) {
    return record->module ? reinterpret_cast<ItemHandlerCallFn>(g_ops.symbol(record->module, name)) : nullptr;
}

// Lets short or incomplete rows be read as empty texts instead of past their end.
const char *rowText(const Q9List *row, uint32_t i) {
    if (!row || i >= row->count || !row->elements[i]) return "";
    return static_cast<const char *>(row->elements[i]);
}

} // namespace

Q9LibraryOps itemLibraryOps() { return g_ops; }
Q9LibraryOps defaultItemLibraryOps() { return Q9LibraryOps{noLoad, noSymbol, noUnload}; }
ItemManagerDialogFn itemManagerDialog() { return g_dialog; }

Q9LibraryOps setItemLibraryOps(const Q9LibraryOps &ops) { return takeHookEntries(g_ops, ops, g_ops); }

int resolveItemLibraryPath(const char *name, char *buffer, std::size_t size) {
    if (!buffer || size == 0) return 0;
    // Emptied first, so each refusal leaves an empty string and not an old path.
    buffer[0] = 0;
    if (!name || !*name || climbsUp(name)) return 0;
    const char *folder = host().programFolder();
    if (!folder || !*folder) return 0;
    int n;
    if (isAbsolute(name)) {
        if (!startsWithFolder(name, folder)) return 0;
        n = std::snprintf(buffer, size, "%s", name);
    } else {
        // "C:x.dll" or a stream name "x.dll:y" is no name inside the folder.
        if (std::strchr(name, ':')) return 0;
        // No separator is inserted, as the program folder already ends in one.
        n = std::snprintf(buffer, size, "%s%s", folder, name);
    }
    // snprintf returns the length the whole text needs. With a size of 10, a path of 10 characters
    // leaves no room for the final zero; a cut path could name another file, so it is refused.
    if (n < 0 || (std::size_t)n >= size) {
        buffer[0] = 0;
        return 0;
    }
    return 1;
}

const char *itemHandlerStateText(int state) {
    for (const auto &s : kStates)
        if (s.state == state) return s.text;
    return "";
}

// Needs the exact text; an unknown or null text gives -1.
int itemHandlerStateFromText(const char *text) {
    for (const auto &s : kStates)
        if (text && std::strcmp(s.text, text) == 0) return s.state;
    return -1;
}

int setItemsFile(const char *path) {
    // The former path is dropped even when the new one is refused. A path that resolves but does
    // not open answers 0 yet stays set, so a later save goes there.
    g_itemsPath[0] = 0;
    if (!path || !*path || std::strlen(path) >= 260) return 0;
    if (!resolveItemLibraryPath(path, g_itemsPath, sizeof g_itemsPath)) return 0;
    FILE *f = host().openFile(g_itemsPath, "rb");
    if (!f) return 0;
    std::fclose(f);
    return 1;
}

const char *getItemsFile() { return g_itemsPath; }

int createItemHandlerLists() {
    if (!g_records) g_records = createlist(ITEM_HANDLER_MAX);
    if (!g_display) g_display = createlist(ITEM_HANDLER_MAX);
    return g_records && g_display;
}

int loadItemHandlers() {
    // Both steps run before the results are joined: a read that answers 0 may still have attached
    // some libraries, and those need their initialization.
    int read = readItemsFile();
    int init = initItemHandlers();
    return read && init;
}

int readItemsFile() {
    if (!g_itemsPath[0] || !g_records) return 0;
    FILE *f = host().openFile(g_itemsPath, "rb");
    if (!f) return 0;
    int lines = 0, ok = 1;
    char line[ITEM_LINE_MAX + 1];
    int got;
    while ((got = readTextLine(f, line, sizeof line)) != TEXTLINE_END) {
        if (got == TEXTLINE_LONG) { // a type or path cut short would load another library
            blirt("WARNING", 1, "ITEMS", "a line over %d characters is ignored", ITEM_LINE_MAX);
            ok = 0;
            continue;
        }
        // Reached only when a further line exists beyond the limit. The records read so far stay
        // in the table, but the answer is 0.
        if (lines == ITEM_HANDLER_MAX) {
            ok = 0;
            break;
        }
        ++lines;
        item_handler *record = newItemHandler();
        if (!record) {
            ok = 0;
            break;
        }
        // Split at the first equals sign: "Std=a=b.dll" gives type "Std" and path "a=b.dll".
        // Without one the path is empty, which cannot be resolved, so the record ends as missing.
        char *equals = std::strchr(line, '=');
        if (equals) *equals = 0;
        copyBounded(record->type, sizeof record->type, line);
        copyBounded(record->path, sizeof record->path, equals ? equals + 1 : "");
        // A record that fails to attach is still kept, so its state can be shown and its line
        // survives the next save.
        if (!attachItemHandler(record)) ok = 0;
        appendlist(g_records, record);
    }
    std::fclose(f);
    rebuildDisplay();
    return ok && lines > 0;
}

// The library must be loaded before its interface can be fetched. Each failing step sets its own
// state, so active is written only after both succeed.
static int attachItemHandler(item_handler *record) {
    if (!record) return 0;
    if (!loadItemHandlerDll(record) || !getItemHandlerInterface(record)) return 0;
    record->state = ITEM_STATE_ACTIVE;
    return 1;
}

static int loadItemHandlerDll(item_handler *record) {
    if (!record) return 0;
    // Releases a module from an earlier attach before the pointer is overwritten.
    unloadRecord(record);
    char full[ITEM_PATH_SIZE];
    if (!resolveItemLibraryPath(record->path, full, sizeof full) || !(record->module = g_ops.load(full))) {
        record->state = ITEM_STATE_MISSING;
        return 0;
    }
    // A library that loads but lacks this export is unloaded at once and marked bad, as distinct
    // from missing.
    if (!g_ops.symbol(record->module, "GetItemHandlerInterface")) {
        unloadRecord(record);
        record->state = ITEM_STATE_BAD;
        return 0;
    }
    return 1;
}

static int getItemHandlerInterface(item_handler *record) {
    if (!record) return 0;
    // Cleared before the fetch, so a failure leaves no function pointers from an earlier library
    // behind.
    std::memset(&record->iface, 0, sizeof record->iface);
    if (!record->module) {
        record->state = ITEM_STATE_OFF;
        return 0;
    }
    auto get = reinterpret_cast<GetItemHandlerInterfaceFn>(g_ops.symbol(record->module, "GetItemHandlerInterface"));
    ItemHandlerInterface room{};
    const void *table = get ? get(&room) : nullptr;
    if (!table) {
        record->state = ITEM_STATE_BAD;
        return 0;
    }
    // The returned table may be the local room or storage inside the library, so it is copied into
    // the record. The module must stay loaded while these pointers are in use.
    std::memcpy(&record->iface, table, sizeof record->iface);
    return 1;
}

int initItemHandlers() {
    int ok = 1;
    for (uint32_t i = 0; g_records && i < g_records->count; ++i) {
        item_handler *record = static_cast<item_handler *>(g_records->elements[i]);
        ItemHandlerCallFn init = exported(record, "InitItemHandler");
        // Having no InitItemHandler counts as success. A zero from it means failure; the handler's
        // RaiseItemHandler is then called if it exists, and the loop goes on with the rest.
        if (!init || init() != 0) continue;
        ok = 0;
        if (ItemHandlerCallFn raise = exported(record, "RaiseItemHandler")) raise();
    }
    return ok;
}

// The order matters: saving reads the records, and KillItemHandler is code inside the module, so
// both must come before the records are freed and the modules unloaded.
void exitItemHandlers() {
    if (g_changed) writeItemsFile();
    for (uint32_t i = 0; g_records && i < g_records->count; ++i) {
        item_handler *record = static_cast<item_handler *>(g_records->elements[i]);
        if (ItemHandlerCallFn kill = exported(record, "KillItemHandler")) kill();
    }
    freeItemHandlerList(g_records);
    g_records = nullptr;
    lolos_free(g_display);
    g_display = nullptr;
    g_changed = 0;
}

static int writeItemsFile() {
    // Cleared before the attempt, so a failed save is reported once and not tried again.
    g_changed = 0;
    if (!g_itemsPath[0]) return 0;
    FileWriter w;
    if (fileWriteBegin(&w, g_itemsPath))
        for (uint32_t i = 0; g_records && i < g_records->count; ++i) {
            const item_handler *record = static_cast<const item_handler *>(g_records->elements[i]);
            // The state is not saved, so readItemsFile tries to attach every line again, also one
            // that was switched off.
            fileWritePrintf(&w, "%s=%s\n", record->type, record->path);
        }
    // Runs even when the begin failed and the loop was skipped, so one test covers failures of
    // every step.
    if (fileWriteCommit(&w)) return 1;
    tellFileWriteFailure(&w, nullptr, translate("Q9 - Fel"), translate("Kunde inte spara listan över artikelhanterare."));
    return 0;
}

int buildItemHandlerDisplayList(Q9List *rows) {
    rebuildDisplay();
    return getItemHandlerDisplayList(rows);
}

int runItemManagerDialog(Q9List *rows) {
    if (!g_dialog) Q9_PANIC(); // never registered
    int result = g_dialog ? g_dialog(rows) : 0;
    // A nonzero answer copies the edited rows into the display list only. The records and their
    // libraries change first through setItemHandlersFromList.
    if (result && rows && g_display) {
        emptyRows(g_display);
        if (makeRoom(g_display, rows->count))
            for (uint32_t i = 0; i < rows->count; ++i) lolos_appendCopy(g_display, static_cast<Q9List *>(rows->elements[i]));
    }
    return result;
}

// Fills the caller's list with copies after freeing its former rows. With no display list it
// becomes empty and the answer is still 1.
int getItemHandlerDisplayList(Q9List *rows) {
    if (!rows) return 0;
    emptyRows(rows);
    uint32_t n = g_display ? g_display->count : 0;
    if (!makeRoom(rows, n)) return 0;
    for (uint32_t i = 0; i < n; ++i) lolos_appendCopy(rows, static_cast<Q9List *>(g_display->elements[i]));
    return 1;
}

int setItemHandlersFromList(const Q9List *rows) {
    // Everything that can refuse the call is checked before the old records are freed, so a
    // refusal leaves the table as it was.
    if (!rows || rows->count > ITEM_HANDLER_MAX || !g_records || !makeRoom(g_display, rows->count)) return 0;
    for (uint32_t i = 0; i < g_records->count; ++i) freeItemHandler(static_cast<item_handler *>(g_records->elements[i]));
    g_records->count = 0;
    emptyRows(g_display);
    for (uint32_t i = 0; i < rows->count; ++i) {
        const Q9List *row = static_cast<const Q9List *>(rows->elements[i]);
        item_handler *record = newItemHandler();
        if (!record) break;
        copyBounded(record->type, sizeof record->type, rowText(row, 0));
        copyBounded(record->path, sizeof record->path, rowText(row, 1));
        record->state = std::atoi(rowText(row, 2));
        // Only rows marked active are loaded; the others keep their given state without a module.
        // Attaching can turn the state into missing or bad, so the display row is made afterwards.
        if (record->state == ITEM_STATE_ACTIVE) attachItemHandler(record);
        appendlist(g_records, record);
        if (Q9List *shown = displayRow(record)) appendlist(g_display, shown);
    }
    g_changed = 1;
    return 1;
}

// The record must start zeroed: loadItemHandlerDll unloads whatever module it finds before
// loading.
static item_handler *newItemHandler() { return static_cast<item_handler *>(wcalloc(1, sizeof(item_handler))); }

static void freeItemHandler(item_handler *record) {
    if (!record) return;
    unloadRecord(record);
    wfree(record);
}

static void freeItemHandlerList(Q9List *list) {
    if (!list) return;
    for (uint32_t i = 0; i < list->count; ++i) freeItemHandler(static_cast<item_handler *>(list->elements[i]));
    listfree(list);
}

// Gives the live list, not a copy. Record pointers taken from it become invalid once
// setItemHandlersFromList or exitItemHandlers runs.
const Q9List *itemHandlerRecords() { return g_records; }
int itemHandlersChanged() { return g_changed; }
void setItemManagerDialog(ItemManagerDialogFn dialog) { g_dialog = dialog; }
