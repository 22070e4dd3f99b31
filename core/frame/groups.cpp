// groups.cpp: the table of the open diagram group and its reader.
#include "frame/groups.h"

#include <cstring>

#include "frame/filename.h"
#include "frame/session.h"
#include "frame/sm_stack.h"
#include "frame/statusline.h"
#include "frame/terms.h"
#include "frame/textline.h"
#include "frame/utility.h"
#include "host.h"

// The same from an open stream (binary mode) after the group's path is set.
static int read_diagram_group_stream(FILE *stream);

// Holds one diagram group in file-wide tables: a read fills the entries in stored order, and an
// index by base name is built when it is first asked for. Lookups, list lines and opening an entry
// go through these tables, so a new read changes what earlier returned pointers show. The last
// part keeps the state path in step: open_workspace runs before the read and ow_fix_stack_out
// after it, with the same SmScope.
const char *const newGroupName = "Ny Diagramgrupp";

namespace {

group_entry g_entries[GROUP_MAX_ENTRIES];
group_entry *g_sorted[GROUP_MAX_ENTRIES];
int g_count = 0;
bool g_sortedBuilt = false;
char g_path[GROUP_PATH_SIZE];
int g_open = 0;
int g_closeCancelled = 0;
int g_badLines = 0;

void setGroupPath(const char *path) {
    std::size_t n = std::strlen(path);
    if (n >= sizeof g_path) n = sizeof g_path - 1;
    std::memcpy(g_path, path, n);
    g_path[n] = 0;
}

// Sorts pointers, not the entries, so the stored order survives. The exchange sort makes at most
// 19900 comparisons for 200 entries. Equal base names may change places: stored b, b, a comes out
// as a, second b, first b.
void buildSorted() {
    if (g_sortedBuilt) return;
    for (int i = 0; i < g_count; ++i) g_sorted[i] = &g_entries[i];
    for (int i = 0; i < g_count; ++i)
        for (int j = i + 1; j < g_count; ++j)
            if (std::strcmp(g_sorted[i]->baseName, g_sorted[j]->baseName) > 0) {
                group_entry *t = g_sorted[i];
                g_sorted[i] = g_sorted[j];
                g_sorted[j] = t;
            }
    g_sortedBuilt = true;
}

} // namespace

int read_diagram_group(const char *path) {
    // Empties the table and the path but leaves g_open as it is; clearGroup is the call that also
    // marks the group as not open.
    if (!path || !path[0]) {
        g_count = 0;
        g_path[0] = 0;
        g_sortedBuilt = false;
        return 1;
    }
    if (std::strlen(path) >= sizeof g_path) { // never a cut name, which is another group
        refuseLongFileName(path, sizeof g_path);
        return 0;
    }
    // The path is set before the file is tried, so after a failed open getGroupPath already gives
    // the new path while the entries are still the old ones.
    setGroupPath(path);
    FILE *f = host().openFile(path, "rb");
    if (!f) {
        if (std::strcmp(path, translate(newGroupName)) == 0) {
            g_open = 1;
            return 1;
        }
        return 0;
    }
    read_diagram_group_stream(f);
    std::fclose(f);
    return 1;
}

static int read_diagram_group_stream(FILE *stream) {
    g_count = 0;
    g_badLines = 0;
    char line[GROUP_PATH_SIZE];
    int got;
    // The count is tested before the read, so a full table takes no further line and g_entries is
    // never indexed past its end.
    while (g_count < GROUP_MAX_ENTRIES && (got = readTextLine(stream, line, sizeof line)) != TEXTLINE_END) {
        if (got == TEXTLINE_LONG) { // a path cut short would name another file
            // The count of entries does not move here, so the next good line takes this slot and
            // the table has no gaps.
            ++g_badLines;
            continue;
        }
        group_entry &e = g_entries[g_count];
        copyBounded(e.path, sizeof e.path, line);
        copyBounded(e.baseName, sizeof e.baseName, group_base_name(line));
        g_sorted[g_count] = &e;
        ++g_count;
    }
    // The pointers set in the loop are in stored order only; clearing the flag makes the next
    // lookup by base name sort them.
    g_sortedBuilt = false;
    g_closeCancelled = 0;
    g_open = 1;
    return 1;
}

int groupBadLines() { return g_badLines; }

int find_group_entry(const char *text, int mode) {
    // Another mode must stop here, since the loop treats whatever is not GROUP_MATCH_PATH as a
    // base name search.
    if (!text || (mode != GROUP_MATCH_PATH && mode != GROUP_MATCH_BASE_NAME)) return -1;
    int found = -1;
    // There is no early exit, so a later match replaces an earlier one. Paths are compared by the
    // host's sameFile, base names by strcmp.
    for (int i = 0; i < g_count; ++i)
        if (mode == GROUP_MATCH_PATH ? host().sameFile(g_entries[i].path, text) : std::strcmp(g_entries[i].baseName, text) == 0)
            found = i;
    return found;
}

int groupEntryCount() { return g_count; }

const char *groupEntryPath(int index) { return index >= 0 && index < g_count ? g_entries[index].path : nullptr; }

const char *groupEntryBaseName(int index) {
    return index >= 0 && index < g_count ? g_entries[index].baseName : nullptr;
}

const group_entry *groupEntryAt(int mode, int index) {
    if (index < 0 || index >= g_count) return nullptr;
    if (mode == GROUP_STORED_ORDER) return &g_entries[index];
    if (mode != GROUP_BASE_NAME_ORDER) return nullptr;
    buildSorted();
    return g_sorted[index];
}

const char *getGroupPath() { return g_path; }
int isGroupOpen() { return g_open; }
int groupCloseCancelled() { return g_closeCancelled; }
void setGroupCloseCancelled(int cancelled) { g_closeCancelled = cancelled; }

void clearGroup() {
    g_path[0] = 0;
    g_count = 0;
    g_open = 0;
    g_sortedBuilt = false;
}

// Works on a copy, so the caller's path is untouched. "C:\kartor\order.v2.dgm" loses ".dgm" at the
// last dot, then everything up to the last separator, which leaves "order.v2".
const char *group_base_name(const char *path) {
    static char name[GROUP_PATH_SIZE];
    name[0] = 0;
    if (!path) return name;
    std::size_t n = std::strlen(path);
    if (n >= sizeof name) n = sizeof name - 1;
    std::memcpy(name, path, n);
    name[n] = 0;
    char *dot = std::strrchr(name, '.');
    if (dot) *dot = 0;
    const char *base = name;
    for (const char *p = name; *p; ++p)
        if (isPathSeparator(*p)) base = p + 1;
    // The name moves to the front of the buffer it already lies in; the two ranges may overlap,
    // hence memmove.
    if (base != name) std::memmove(name, base, std::strlen(base) + 1);
    return name;
}

char *groupListLine(int sortedIndex, char *out, std::size_t size) {
    if (!out || size == 0) return out;
    const group_entry *e = groupEntryAt(2, sortedIndex);
    if (!e)
        out[0] = 0;
    else
        std::snprintf(out, size, " %s\t%s", e->baseName, e->path);
    return out;
}

// Any hook may be NULL. Without openDiagram an entry that is not already shown cannot be opened
// and gives 0, while a missing or failed zoom does not change the result.
int openGroupEntry(int sortedIndex, const GroupOpenHooks &hooks) {
    const group_entry *e = groupEntryAt(2, sortedIndex);
    if (!e) return 0;
    session_window record;
    initSessionWindow(&record);
    setSessionWindowPath(&record, e->path); // an entry's path always fits
    // The search for a shown window comes before the opener, so a second double click toggles the
    // window instead of opening the same diagram twice.
    Q9Window shown = hooks.windowShowing ? hooks.windowShowing(hooks.context, record.path) : nullptr;
    if (shown) {
        if (hooks.toggleWindow) hooks.toggleWindow(hooks.context, shown);
        return 1;
    }
    if (!hooks.openDiagram || !hooks.openDiagram(hooks.context, &record)) return 0;
    if (hooks.zoomToFit && hooks.zoomToFit(hooks.context) && hooks.enableZoomIn) hooks.enableZoomIn(hooks.context);
    return 1;
}

// ---- the state path while a group opens ------------------------------------------------------

namespace {

// Pops up to and including the name with the prefix and the one below it; a path without the
// name is left alone (popping for it would empty the whole path).
void popNameAndMarker(const char *prefix) {
    if (!sm_contains(prefix)) return;
    sm_pop_until_tag(prefix);
    sm_pop();
}

void showStatePath() {
    clearStatusText();
    trace_sm_and_send();
}

} // namespace

// Both names are pushed through reading, so that reading.end() in ow_fix_stack_out can take them
// off again. isGroupOpen still tells of the former group here, because the read has not yet run.
void open_workspace(const char *path, SmScope &reading) {
    if (isGroupOpen()) popNameAndMarker(translate("diagramgrupp"));
    reading.push("-!-");
    reading.pushf(translate("läser diagramgrupp: %s"), fileNamePart(path ? path : ""));
    showStatePath();
}

void ow_fix_stack_out(const char *path, const GroupStateHooks &hooks, SmScope &reading) {
    // The read's names must go first: what follows changes the path beneath them.
    reading.end();
    if (hooks.diagramIsForeground && hooks.diagramIsForeground(hooks.context)) {
        // The blank at the end of the prefix keeps "diagramgrupp ..." from being taken for a
        // diagram's name.
        popNameAndMarker(translate("diagram "));
        l_populate_sm_stack(hooks);
    } else {
        sm_push("-!-");
        sm_pushf_simple(translate("diagramgrupp %s"), fileNamePart(path ? path : ""));
    }
    showStatePath();
}

void l_populate_sm_stack(const GroupStateHooks &hooks) {
    // The group is pushed before the diagram's hook runs, so the group lies below the diagram on
    // the path.
    if (isGroupOpen()) {
        sm_push("-!-");
        sm_pushf_simple(translate("diagramgrupp %s"), fileNamePart(getSessionWorkspace()));
    }
    if (hooks.diagramIsForeground && hooks.diagramIsForeground(hooks.context) && hooks.enterForegroundDiagram)
        hooks.enterForegroundDiagram(hooks.context);
    showStatePath();
}
