// session.cpp: the session file's reader and writer, the recent paths and the window records.
#include "frame/session.h"

#include <climits>
#include <cstring>
#include <ctime>

#include "frame/defaulthandler.h"
#include "frame/filewriter.h"
#include "frame/diag.h"
#include "frame/groups.h"
#include "frame/terms.h"
#include "frame/textline.h"
#include "frame/utility.h"
#include "hook_table.h"
#include "host.h"
#include "list/alloc.h"

// fitWindowRectIn on the system's work area.
static int fitWindowRect(session_window *record);
// One line's rest after its keyword; 1 when stored, 0 refused (a bad line).
static int readPathLine(const char *rest);
static int readSessionDiagramLine(const char *rest);
// The same from an open stream (read in binary mode).
static int read_session_stream(FILE *stream, SessionPlacement *placement, Q9Window mainWindow);

// The system's own line ends, as text mode wrote them.
#if defined(_WIN32)
#define SESSION_EOL "\r\n"
#else
#define SESSION_EOL "\n"
#endif

namespace {

enum { MAX_ARGUMENTS = 512 };
// VISIBLE_EDGE is the strip fitWindowRectIn keeps within reach at the area's edges, EXTENT_MAX the
// cap on a window's width and height. Both are 64-bit so that they mix with its arithmetic without
// narrowing.
constexpr int64_t VISIBLE_EDGE = 80, EXTENT_MAX = 0x7FFF;

// Only the first g_pathCount slots hold records. Sorting and deduplicating move whole records
// between slots, so an index or a pointer into this table names a slot, not a lasting path.
session_path g_paths[SESSION_MAX_PATHS];
int g_pathCount = 0;
int g_pathIterator = 0;

// Records stay here in the order they were read; sorting touches only g_index, whose pointers lead
// into this array.
session_window g_windows[SESSION_MAX_WINDOWS];
session_window *g_index[SESSION_MAX_WINDOWS];
int g_windowCount = 0;
// False after a record is added or the session reset. g_index may not be used until sortIndex has
// rebuilt it.
bool g_indexSorted = false;
int g_windowMode = 0; // of the running iteration: 1 stored order, 2 sorted, 0 none
int g_windowIterator = 0;

// Holds a whole name or the empty string, never a cut name.
char g_workspace[SESSION_WORKSPACE_SIZE];

// Entries never installed are impossible states; the work area then has a common size.
void defaultWorkArea(Q9Rect *area) {
    // The report comes first; should it return, the caller still gets a usable rectangle.
    Q9_PANIC();
    if (area) *area = Q9Rect{0, 0, 1024, 768};
}
void defaultPlaceMainWindow(Q9Window, const SessionPlacement *) { Q9_PANIC(); }

// Real hooks must be installed before a session is read: a q9 line asks for the work area, and a
// position line places the main window when the caller passed a placement.
SessionHooks g_hooks = {defaultWorkArea, defaultPlaceMainWindow};

// atoi without its overflow: the digits saturate at the ends of what 32 bits can say, signed
// or unsigned, so "-2147483648" and "4294967295" both come back whole.
int64_t parseNumber(const char *text) {
    if (!text) return 0;
    const char *p = text;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f' || *p == '\r') ++p;
    bool negative = false;
    // Takes one sign at most and steps over it either way, so "+7" gives 7 and "--7" gives 0, as
    // the second sign is no digit.
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    int64_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        // Capping at 4294967296, one past the unsigned range, remembers the overflow while the
        // next multiplication by ten still fits easily in 64 bits. A long row of nines ends there
        // and returns 4294967295, or -2147483648 with a minus.
        if (value > (int64_t)UINT32_MAX) value = (int64_t)UINT32_MAX + 1;
    }
    value = negative ? -value : value;
    if (value < INT32_MIN) return INT32_MIN;
    if (value > (int64_t)UINT32_MAX) return UINT32_MAX;
    return value;
}

uint32_t toUint32(int64_t v) { return (uint32_t)v; } // the two's-complement reading of a %u field

// A field the line does not have takes the missing value, so a record with fewer fields can still
// be read.
int32_t numberAt(char **args, int count, int i, int32_t missing) {
    return i < count ? saturate32(parseNumber(args[i])) : missing;
}

// Each argument is its own allocation, while the array belongs to the caller. Every way out after
// splitArguments has to pass through here.
void freeArguments(char **args, int count) {
    for (int i = 0; i < count; ++i) wfree(args[i]);
}

// 0 (hidden) would leave the program running out of sight: it counts as the normal show, as
// numbers beyond the show commands do.
int32_t validShow(int64_t show) { return show <= 0 || show > SESSION_SHOW_MAX ? 1 : (int32_t)show; }

// Each record is one line of the file: a break inside a value would end it early, and the
// remainder would be read as a line of its own.
bool holdsLineBreak(const char *text) { return std::strchr(text, '\n') || std::strchr(text, '\r'); }

void swapPaths(int i, int j) {
    session_path t = g_paths[i];
    g_paths[i] = g_paths[j];
    g_paths[j] = t;
}

// Refills the index in file order, then exchanges pointers until the paths ascend. The comparison
// is strcmp's, by byte, so "Zoo" comes before "apple".
void sortIndex() {
    if (g_indexSorted) return;
    for (int i = 0; i < g_windowCount; ++i) g_index[i] = &g_windows[i];
    for (int i = 0; i < g_windowCount; ++i)
        for (int j = i + 1; j < g_windowCount; ++j)
            if (std::strcmp(g_index[i]->path, g_index[j]->path) > 0) {
                session_window *t = g_index[i];
                g_index[i] = g_index[j];
                g_index[j] = t;
            }
    g_indexSorted = true;
}

// Fields the line lacks keep the values the placement came with. Without a placement the line is
// split and freed, and nothing is stored.
void readPositionLine(const char *rest, SessionPlacement *placement) {
    char line[SESSION_LINE_MAX + 1];
    std::snprintf(line, sizeof line, "%s", rest);
    char *args[MAX_ARGUMENTS];
    int n = splitArguments(line, args, MAX_ARGUMENTS);
    if (placement) {
        int64_t v[10];
        // Only the first n entries of v are set, which is why each assignment below tests n before
        // it reads its entry.
        for (int i = 0; i < 10 && i < n; ++i) v[i] = parseNumber(args[i]);
        if (n > 0) placement->flags = toUint32(v[0]);
        if (n > 1) placement->show = (uint32_t)validShow(v[1]);
        if (n > 2) placement->minPosition.x = saturate32(v[2]);
        if (n > 3) placement->minPosition.y = saturate32(v[3]);
        if (n > 4) placement->maxPosition.x = saturate32(v[4]);
        if (n > 5) placement->maxPosition.y = saturate32(v[5]);
        if (n > 6) placement->normal.left = saturate32(v[6]);
        if (n > 7) placement->normal.top = saturate32(v[7]);
        if (n > 8) placement->normal.right = saturate32(v[8]);
        if (n > 9) placement->normal.bottom = saturate32(v[9]);
    }
    freeArguments(args, n);
}

// Paths come from the module's table, but windows come from the caller and not from g_windows. A
// value that would not survive being read back is left out, and the remaining lines are still
// written.
void writeLines(FileWriter *f, const SessionPlacement *placement, const session_window *windows, int count) {
    for (int i = 0; i < g_pathCount; ++i) {
        if (holdsLineBreak(g_paths[i].path)) continue;
        // readPathLine ends the path at the first blank, so blanks inside it must be encoded here;
        // it decodes them again. The encoded text is an allocation of its own, freed after the
        // line is written.
        char *encoded = encodeBlanks(g_paths[i].path);
        fileWritePrintf(f, "path %s %ld" SESSION_EOL, encoded, (long)g_paths[i].time);
        wfree(encoded);
    }
    // Without a placement the line is written with zeros. On reading, its show value of 0 becomes
    // 1 through validShow.
    SessionPlacement p{};
    if (placement) p = *placement;
    // A main window closed while minimised comes back normal.
    uint32_t show = (p.show == SESSION_SHOW_MINIMIZED || p.show == SESSION_SHOW_MINIMIZE ||
                     p.show == SESSION_SHOW_MIN_NO_ACTIVE)
                        ? SESSION_SHOW_NORMAL
                        : p.show;
    fileWritePrintf(f, "position %u %u %d %d %d %d %d %d %d %d" SESSION_EOL, (unsigned)p.flags, (unsigned)show,
                     (int)p.minPosition.x, (int)p.minPosition.y, (int)p.maxPosition.x, (int)p.maxPosition.y,
                     (int)p.normal.left, (int)p.normal.top, (int)p.normal.right, (int)p.normal.bottom);
    // The group open at this moment is written, not g_workspace, which keeps the name last read or
    // set.
    const char *group = isGroupOpen() ? getGroupPath() : "";
    if (group[0] && !holdsLineBreak(group))
        fileWritePrintf(f, "workspace %s" SESSION_EOL, group);
    // A window whose file name starts with the translated base name is not written, whatever
    // follows that start. An empty base name would match every path, so it switches the test off.
    const char *newName = translate(newDiagramBaseName);
    std::size_t newLength = std::strlen(newName);
    for (int i = 0; windows && i < count; ++i) {
        const session_window &w = windows[i];
        // This has to come before the string functions below, which would otherwise run past the
        // end of the array.
        if (!std::memchr(w.path, 0, sizeof w.path)) continue; // no terminator: not a path
        if (newLength && std::strncmp(fileNamePart(w.path), newName, newLength) == 0) continue;
        // The path is written between quotes with no escaping, so a quote inside it would end it
        // too soon.
        if (std::strchr(w.path, '"') || holdsLineBreak(w.path)) continue;
        // The 14 fields stand in the order readSessionDiagramLine takes them by index, path as 0
        // to active as 13. A change here needs the same change there.
        fileWritePrintf(f, "q9 \"%s\" %d %d %d %d %d %d %d %d %d %d %d %d %d" SESSION_EOL, w.path, (int)w.show, (int)w.left,
                         (int)w.top, (int)w.right, (int)w.bottom, (int)w.maxX, (int)w.maxY, (int)w.minX,
                         (int)w.minY, (int)w.zoom, (int)w.centreX, (int)w.centreY, w.active ? 1 : 0);
    }
}

} // namespace

const SessionHooks &sessionHooks() { return g_hooks; }
SessionHooks defaultSessionHooks() { return SessionHooks{defaultWorkArea, defaultPlaceMainWindow}; }

SessionHooks setSessionHooks(const SessionHooks &hooks) { return takeHookEntries(g_hooks, hooks, g_hooks); }

// Starts from zeros, so a hook that leaves the area alone still yields a defined rectangle.
static Q9Rect sessionWorkArea() {
    Q9Rect area{0, 0, 0, 0};
    g_hooks.workArea(&area);
    return area;
}

// ---- reading --------------------------------------------------------------------------------

int read_session_file(const char *fileName, SessionPlacement *placement, Q9Window mainWindow) {
    FILE *f = fileName ? host().openFile(fileName, "rb") : nullptr;
    // A missing file is no error: the answer is 0 bad lines and the tables stay as they are. The
    // placement gets defaults spanning the work area, but the placing hook is not called; that is
    // left to the caller.
    if (!f) {
        if (placement) {
            Q9Rect area = sessionWorkArea();
            placement->flags = 0;
            placement->show = 1;
            placement->minPosition = Q9Point{-1, -1};
            placement->maxPosition = Q9Point{-1, -1};
            placement->normal = Q9Rect{0, 0, area.right, area.bottom};
        }
        return 0;
    }
    int bad = read_session_stream(f, placement, mainWindow);
    std::fclose(f);
    return bad;
}

// Takes each line's keyword up to the first blank and passes the rest to its reader. The result
// counts overlong and refused lines; unknown keywords and lines without a blank are passed over
// uncounted. Records are added to those already held, so a fresh read needs resetSession first.
static int read_session_stream(FILE *stream, SessionPlacement *placement, Q9Window mainWindow) {
    int bad = 0;
    char line[SESSION_LINE_MAX + 1];
    int got;
    while ((got = readTextLine(stream, line, sizeof line)) != TEXTLINE_END) {
        if (got == TEXTLINE_LONG) { // never read in pieces: a piece could pass for a record
            ++bad;
            continue;
        }
        char *blank = std::strchr(line, ' ');
        if (!line[0] || !blank) continue;
        *blank = 0;
        const char *rest = blank + 1;
        if (std::strcmp(line, "path") == 0) {
            if (!readPathLine(rest)) ++bad;
        } else if (std::strcmp(line, "q9") == 0) {
            if (!readSessionDiagramLine(rest)) ++bad;
        } else if (std::strcmp(line, "workspace") == 0) {
            // A name the table cannot hold whole would name another group.
            if (std::strlen(rest) < SESSION_WORKSPACE_SIZE)
                setSessionWorkspace(rest);
            else
                ++bad;
        } else if (std::strcmp(line, "position") == 0) {
            readPositionLine(rest, placement);
            if (placement) g_hooks.placeMainWindow(mainWindow, placement);
        }
    }
    // The file's order of paths does not matter: after any read, index 0 is the path with the
    // latest time.
    sortSessionPaths(SESSION_SORT_TIME, SESSION_NEWEST_FIRST);
    return bad;
}

static int readPathLine(const char *rest) {
    if (!rest || g_pathCount >= SESSION_MAX_PATHS) return 0;
    const char *blank = std::strchr(rest, ' ');
    if (!blank) return 0;
    std::size_t n = (std::size_t)(blank - rest);
    // Equal is refused too, since the terminator needs the last byte.
    if (n >= SESSION_PATH_SIZE) return 0;
    session_path &p = g_paths[g_pathCount];
    std::memcpy(p.path, rest, n);
    p.path[n] = 0;
    decodeBlanks(p.path);
    // Text that is no number gives time 0, which sorts behind any later time.
    p.time = saturate32(parseNumber(blank + 1));
    ++g_pathCount;
    return 1;
}

// Fills the next free slot of g_windows from one q9 line and counts it only at the end, so a
// refused line leaves the table's contents as they were.
static int readSessionDiagramLine(const char *rest) {
    if (!rest || g_windowCount >= SESSION_MAX_WINDOWS) return 0;
    char line[SESSION_LINE_MAX + 1];
    if (std::strlen(rest) >= sizeof line) return 0;
    copyBounded(line, sizeof line, rest);
    char *args[MAX_ARGUMENTS];
    int n = splitArguments(line, args, MAX_ARGUMENTS);
    const char *path = n > 0 ? args[0] : "";
    std::size_t length = std::strlen(path);
    // The least length of 2 keeps a lone quote from counting as both ends. For "a" in quotes,
    // length 3, path moves one on and length becomes 1. The path still points into args[0], so the
    // arguments may be freed only after the copy.
    if (length >= 2 && path[0] == '"' && path[length - 1] == '"') {
        ++path;
        length -= 2;
    }
    if (length >= SESSION_WINDOW_PATH_SIZE) { // a cut path would name another file
        freeArguments(args, n);
        return 0;
    }
    session_window &w = g_windows[g_windowCount];
    // The slot may hold a record from before a reset; clearing it leaves nothing of that behind
    // the new path.
    std::memset(&w, 0, sizeof w);
    std::memcpy(w.path, path, length);
    w.path[length] = 0;
    w.show = n > 1 ? validShow(parseNumber(args[1])) : 1;
    // A missing left or top asks for system placement, and fitWindowRect then sets right and
    // bottom to 0.
    w.left = numberAt(args, n, 2, Q9_CW_USEDEFAULT);
    w.top = numberAt(args, n, 3, Q9_CW_USEDEFAULT);
    w.right = numberAt(args, n, 4, Q9_CW_USEDEFAULT);
    w.bottom = numberAt(args, n, 5, Q9_CW_USEDEFAULT);
    w.maxX = numberAt(args, n, 6, Q9_CW_USEDEFAULT);
    w.maxY = numberAt(args, n, 7, Q9_CW_USEDEFAULT);
    w.minX = numberAt(args, n, 8, Q9_CW_USEDEFAULT);
    w.minY = numberAt(args, n, 9, Q9_CW_USEDEFAULT);
    w.zoom = numberAt(args, n, 10, SESSION_ZOOM_MIN);
    w.centreX = numberAt(args, n, 11, 0);
    w.centreY = numberAt(args, n, 12, 0);
    w.active = numberAt(args, n, 13, 0) != 0 ? 1 : 0;
    freeArguments(args, n);
    if (w.zoom < SESSION_ZOOM_MIN) {
        if (frameHooks().fsmTraceOn()) messageBoxF(nullptr, 0, "Error", "Height = %d", (int)w.zoom);
        w.zoom = SESSION_ZOOM_MIN;
    } else if (w.zoom > SESSION_ZOOM_MAX) {
        w.zoom = SESSION_ZOOM_MAX;
    }
    fitWindowRect(&w);
    ++g_windowCount;
    // The index knows nothing of the new record, so the next sorted access has to rebuild it.
    g_indexSorted = false;
    return 1;
}

// ---- writing --------------------------------------------------------------------------------

int write_session_file(const char *fileName, const SessionPlacement *placement, const session_window *windows,
                       int count, uint32_t *error) {
    // No name means nothing is tried, and *error is left untouched.
    if (!fileName || !fileName[0]) return 0;
    // writeLines writes the table as it stands, so duplicates have to be merged before it runs.
    dedupeSessionPaths();
    FileWriter w;
    // writeLines reports nothing itself, and the commit below runs even after a failed begin: its
    // answer alone decides the result.
    if (fileWriteBegin(&w, fileName)) writeLines(&w, placement, windows, count);
    // Only a whole new file replaces the old one.
    if (fileWriteCommit(&w)) return 1;
    if (error) *error = w.error;
    return 0;
}

// ---- recent paths ---------------------------------------------------------------------------

int addRecentPath(const char *path) {
    // A path that does not fit is refused, as a cut one would name another file.
    if (!path || std::strlen(path) >= SESSION_PATH_SIZE) return 0;
    int32_t now = (int32_t)std::time(nullptr);
    int found = -1;
    // A path already held under another spelling keeps its stored spelling; only its time is
    // renewed.
    for (int i = 0; i < g_pathCount; ++i)
        if (host().sameFile(g_paths[i].path, path)) found = i;
    if (found < 0) {
        if (g_pathCount < SESSION_MAX_PATHS) {
            found = g_pathCount++;
        } else {
            // With the table full, the record with the smallest time gives up its slot, the first
            // of them on a tie.
            found = 0;
            for (int i = 1; i < g_pathCount; ++i)
                if (g_paths[i].time < g_paths[found].time) found = i;
        }
        copyBounded(g_paths[found].path, sizeof g_paths[found].path, path);
    }
    g_paths[found].time = now;
    // Sorting moves the records, so found no longer tells where this path is.
    sortSessionPaths(SESSION_SORT_TIME, SESSION_NEWEST_FIRST);
    return 1;
}

// The pointer leads into the table: the next sort, merge or added path may put other text there.
const char *getRecentPath(int index) {
    return index >= 0 && index < g_pathCount ? g_paths[index].path : nullptr;
}

const session_path *getRecentPathRecord(int index) {
    return index >= 0 && index < g_pathCount ? &g_paths[index] : nullptr;
}

const char *firstRecentPath() {
    g_pathIterator = 0;
    return nextRecentPath();
}

// The position is shared by all callers, so only one walk can run at a time, and a sort during it
// changes what comes next.
const char *nextRecentPath() {
    if (g_pathIterator >= g_pathCount) return nullptr;
    return g_paths[g_pathIterator++].path;
}

int recentPathCount() { return g_pathCount; }

// A key or order outside the known ones panics and leaves the table unsorted. The time orders pass
// the test only by sharing the values of the path orders, so the two pairs of constants must
// change together.
void sortSessionPaths(int key, int order) {
    if ((key != SESSION_SORT_PATH && key != SESSION_SORT_TIME) ||
        (order != SESSION_PATH_DESCENDING && order != SESSION_PATH_ASCENDING)) {
        Q9_PANIC();
        return;
    }
    // Slot i ends up with the best of what remains from i on. Times 5, 9, 7 with newest first
    // become 9, 5, 7 in the first round and 9, 7, 5 in the second.
    for (int i = 0; i < g_pathCount; ++i)
        for (int j = i + 1; j < g_pathCount; ++j) {
            bool swap;
            if (key == SESSION_SORT_TIME) {
                swap = order == SESSION_OLDEST_FIRST ? g_paths[i].time > g_paths[j].time : g_paths[i].time < g_paths[j].time;
            } else {
                int c = std::strcmp(g_paths[i].path, g_paths[j].path);
                swap = order == SESSION_PATH_ASCENDING ? c > 0 : c <= 0;
            }
            if (swap) swapPaths(i, j);
        }
}

// Of two paths to the same file the earlier record stays, with the later of both times. The gap is
// filled from the table's end, so the time order may be lost: in A, B, A, C the second A is
// replaced by C and the count drops to 3.
void dedupeSessionPaths() {
    for (int i = 0; i < g_pathCount; ++i)
        for (int j = i + 1; j < g_pathCount;) {
            if (!host().sameFile(g_paths[i].path, g_paths[j].path)) {
                ++j;
                continue;
            }
            if (g_paths[j].time > g_paths[i].time) g_paths[i].time = g_paths[j].time;
            g_paths[j] = g_paths[g_pathCount - 1];
            --g_pathCount; // position j holds another record now: examined again
        }
}

// ---- window records -------------------------------------------------------------------------

int firstSessionWindow(int mode, session_window *out) {
    // Cleared before any check, so after a refused mode or an empty table nextSessionWindow gives
    // nothing instead of continuing an older walk.
    g_windowIterator = 0;
    g_windowMode = 0;
    // No record to give: a 1 here would send the caller off with none.
    if (mode != SESSION_FILE_ORDER && mode != SESSION_PATH_ORDER) {
        Q9_PANIC();
        return 0;
    }
    if (g_windowCount == 0) return 0;
    g_windowMode = mode;
    if (mode == SESSION_PATH_ORDER) sortIndex();
    return nextSessionWindow(out);
}

// Gives a copy, which stays good when the table changes. With a null out the walk still moves on
// by one. There is one shared walk, as with the paths.
int nextSessionWindow(session_window *out) {
    if (g_windowMode == 0 || g_windowIterator >= g_windowCount) return 0;
    if (g_windowMode == SESSION_PATH_ORDER && !g_indexSorted) sortIndex(); // a record read since: sort again
    const session_window *w = g_windowMode == SESSION_PATH_ORDER ? g_index[g_windowIterator] : &g_windows[g_windowIterator];
    ++g_windowIterator;
    if (out) *out = *w;
    return 1;
}

int sessionWindowCount() { return g_windowCount; }

// Calls the opener for each record in path order and returns how many calls answered non-zero. It
// uses the shared walk, so one already running is lost.
int openSessionWindows(int (*open)(void *context, const session_window *record), void *context) {
    if (!open) return 0;
    // Copies first: an opener may read the session again while it works.
    session_window records[SESSION_MAX_WINDOWS];
    int n = 0;
    session_window w;
    for (int more = firstSessionWindow(2, &w); more && n < SESSION_MAX_WINDOWS; more = nextSessionWindow(&w))
        records[n++] = w;
    int opened = 0;
    for (int i = 0; i < n; ++i)
        if (open(context, &records[i])) ++opened;
    return opened;
}

// ---- the group ------------------------------------------------------------------------------

void setSessionWorkspace(const char *name) {
    // One too long is not kept: a cut name would reopen another group next time.
    if (!name || std::strlen(name) >= sizeof g_workspace) name = "";
    std::snprintf(g_workspace, sizeof g_workspace, "%s", name);
}

// Points at the module's own buffer, whose text changes with the next setSessionWorkspace or
// resetSession.
const char *getSessionWorkspace() { return g_workspace; }

// ---- the window record ----------------------------------------------------------------------

void initSessionWindow(session_window *record) {
    if (!record) return;
    std::memset(record, 0, sizeof *record);
    record->show = 1;
    record->left = Q9_CW_USEDEFAULT;
    record->top = Q9_CW_USEDEFAULT;
    // Together with the default left and top this is just what fitWindowRectIn makes of a
    // system-placed record, so fitting a fresh record changes nothing and returns 0.
    record->right = 0;
    record->bottom = 0;
    record->maxX = -1;
    record->maxY = -1;
    record->minX = Q9_CW_USEDEFAULT;
    record->minY = Q9_CW_USEDEFAULT;
    record->zoom = SESSION_ZOOM_MIN;
}

int setSessionWindowPath(session_window *record, const char *path) {
    if (!record) return 0;
    // Emptied first, so a refused path leaves no earlier one standing in the record.
    record->path[0] = 0;
    if (!path || std::strlen(path) >= sizeof record->path) return 0;
    copyBounded(record->path, sizeof record->path, path);
    return 1;
}

// Either coordinate is enough: a record with only one of them set is still placed by the system.
int asksSystemPlacement(const session_window *record) {
    return record && (record->left == Q9_CW_USEDEFAULT || record->top == Q9_CW_USEDEFAULT);
}

static int fitWindowRect(session_window *record) { return fitWindowRectIn(record, sessionWorkArea()); }

// Moves the rectangle back to the area, keeping its size apart from the limits below, and returns
// which edges changed.
int fitWindowRectIn(session_window *record, const Q9Rect &area) {
    if (!record) return 0;
    const int32_t before[4] = {record->left, record->top, record->right, record->bottom};
    if (asksSystemPlacement(record)) {
        record->left = Q9_CW_USEDEFAULT;
        record->top = Q9_CW_USEDEFAULT;
        record->right = 0;
        record->bottom = 0;
    } else {
        // 64 bits throughout: a far-off rectangle must not wrap around onto the screen.
        int64_t l = record->left, t = record->top, r = record->right, b = record->bottom;
        int64_t width = r - l, height = b - t;
        // An inverted rectangle counts as having no extent. The size is fixed here, and the steps
        // below only shift it.
        width = width < 0 ? 0 : width > EXTENT_MAX ? EXTENT_MAX : width;
        height = height < 0 ? 0 : height > EXTENT_MAX ? EXTENT_MAX : height;
        r = l + width;
        b = t + height;
        const int64_t wl = area.left, wt = area.top, wr = area.right, wb = area.bottom;
        // Too far left: with the area's left at 0, a window from -500 to 40 moves to -460 to 80.
        if (r - VISIBLE_EDGE < wl) {
            l = wl - width + VISIBLE_EDGE;
            r = wl + VISIBLE_EDGE;
        }
        // The top edge may not lie above the area: with its top at 0, -10 to 290 becomes 0 to 300.
        if (b <= wt || t < wt) {
            t = wt;
            b = wt + height;
        }
        // Too far right: with the area's right at 1024, a window from 1000 to 1300 moves to 944 to
        // 1244. This runs after the left test, so it has the last word where both apply.
        if (wr < l + VISIBLE_EDGE) {
            l = wr - VISIBLE_EDGE;
            r = wr - VISIBLE_EDGE + width;
        }
        // The same for the bottom: with it at 768, a top of 760 becomes 688.
        if (wb < t + VISIBLE_EDGE) {
            t = wb - VISIBLE_EDGE;
            b = wb - VISIBLE_EDGE + height;
        }
        record->left = saturate32(l);
        record->top = saturate32(t);
        record->right = saturate32(r);
        record->bottom = saturate32(b);
    }
    // One bit per changed edge: 1 left, 2 top, 4 right, 8 bottom. A shift from 1000 to 1300 into
    // 944 to 1244 gives 1 + 4 = 5. Limiting the size alone can set the right or bottom bit.
    int moved = 0;
    if (record->left != before[0]) moved |= 1;
    if (record->top != before[1]) moved |= 2;
    if (record->right != before[2]) moved |= 4;
    if (record->bottom != before[3]) moved |= 8;
    return moved;
}

// Only the counts, the walks and the group name are cleared; old records stay in their slots until
// overwritten, out of reach behind the zero counts. The hooks stay installed.
void resetSession() {
    g_pathCount = 0;
    g_pathIterator = 0;
    g_windowCount = 0;
    g_indexSorted = false;
    g_windowMode = 0;
    g_windowIterator = 0;
    g_workspace[0] = 0;
}
