// session.h: the session file "q9dwsp.txt", which carries the working state from one run to the
// next: the recently used folders with their times of use, the main window's placement, the
// open diagram group and one record per diagram window. The reader fills the tables below and
// hands the main window's placement to the front end; the front end reopens the windows from
// the records and, at exit, gives the writer its placement and one record per diagram window.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "q9types.h"

enum {
    SESSION_MAX_PATHS = 8,
    SESSION_MAX_WINDOWS = 8,
    SESSION_PATH_SIZE = 264,        // a recent path and its terminator
    SESSION_WINDOW_PATH_SIZE = 261, // a diagram path and its terminator
    SESSION_WORKSPACE_SIZE = 256,
    // Longest line the reader takes; a longer one is refused whole as one bad line. Every line
    // the writer makes is shorter.
    SESSION_LINE_MAX = 1023,
    SESSION_ZOOM_MIN = 100,
    SESSION_ZOOM_MAX = 1400,
    SESSION_SHOW_MAX = 11, // SW_MAX
};
// The window show states a position line names, as Win32 numbers them.
enum : uint32_t {
    SESSION_SHOW_NORMAL = 1,        // SW_SHOWNORMAL
    SESSION_SHOW_MINIMIZED = 2,     // SW_SHOWMINIMIZED
    SESSION_SHOW_MINIMIZE = 6,      // SW_MINIMIZE
    SESSION_SHOW_MIN_NO_ACTIVE = 7, // SW_SHOWMINNOACTIVE
};
// The keys and orders of sortSessionPaths, and the orders of the window records.
enum { SESSION_SORT_PATH = 0, SESSION_SORT_TIME = 1 };
enum { SESSION_PATH_DESCENDING = 0, SESSION_PATH_ASCENDING = 1 };
enum { SESSION_OLDEST_FIRST = 0, SESSION_NEWEST_FIRST = 1 };
enum { SESSION_FILE_ORDER = 1, SESSION_PATH_ORDER = 2 };

// The Win32 "let the system choose" coordinate, the most negative 32-bit integer.
constexpr int32_t Q9_CW_USEDEFAULT = INT32_MIN;

struct session_path {
    char path[SESSION_PATH_SIZE]; // blanks as themselves
    int32_t time;                 // seconds since 1970, as time() gives them
};

// A diagram window as the session keeps it; also the record every diagram opener takes.
struct session_window {
    int32_t show;                   // show command, 1 normal
    int32_t left, top, right, bottom; // normal position
    int32_t maxX, maxY;             // position when maximised
    int32_t minX, minY;             // position when minimised
    char path[SESSION_WINDOW_PATH_SIZE];
    uint8_t active;                 // 1 for the active or last active diagram
    int32_t zoom;                   // height, 100..1400
    int32_t centreX, centreY;       // view centre Px, Py
};

// The main window's placement, field for field the WINDOWPLACEMENT after its length.
struct SessionPlacement {
    uint32_t flags;
    uint32_t show;
    Q9Point minPosition;
    Q9Point maxPosition;
    Q9Rect normal;
};

// What the session needs of the window side. The defaults panic (never installed), then give a
// work area of 1024 x 768 at (0, 0) and place no main window.
struct SessionHooks {
    // The desktop's work area (SPI_GETWORKAREA).
    void (*workArea)(Q9Rect *area);
    // The position line was read: place the main window at once (SetWindowPlacement) and
    // recompute the basket of minimised diagram windows.
    void (*placeMainWindow)(Q9Window mainWindow, const SessionPlacement *placement);
};
SessionHooks setSessionHooks(const SessionHooks &hooks); // NULL entries keep the entry in force
const SessionHooks &sessionHooks();
SessionHooks defaultSessionHooks();

// ---- reading and writing --------------------------------------------------------------------
// Reads the file into the tables (adding to what they hold) and the placement record. A
// missing file gives the placement flags 0, show 1, minimised and maximised (-1, -1) and the
// normal rectangle (0, 0) to the work area's right and bottom, and 0. Otherwise returns the
// number of bad lines: path and q9 lines that were refused, and lines too long to read.
int read_session_file(const char *fileName, SessionPlacement *placement, Q9Window mainWindow);
// Writes the whole file anew: the recent paths (duplicates removed first), the position line,
// the group line when a group is open, then one q9 line per record, in the given order. Records
// of new, unsaved diagrams ("Nytt Diagram") and paths that cannot stand on one line are left
// out. The file writer writes it (frame/filewriter.h), so a failed write leaves the previous
// session as it was. 1 when written, 0 otherwise with the system's reason in *error (when
// given); no message either way.
int write_session_file(const char *fileName, const SessionPlacement *placement, const session_window *windows,
                       int count, uint32_t *error = nullptr);

// ---- recent paths ---------------------------------------------------------------------------
// Renews the time of a stored path, else stores it (replacing the oldest of 8), then sorts
// newest first. 0 for a NULL path or one of 264 characters or more.
int addRecentPath(const char *path);
const char *getRecentPath(int index); // NULL at or beyond the count
const session_path *getRecentPathRecord(int index);
const char *firstRecentPath();
const char *nextRecentPath();
int recentPathCount();
// key 0 path (byte-wise; order 1 ascending, 0 descending), 1 time (order 0 oldest first, 1
// newest first). Another key or order: panic, nothing moves.
void sortSessionPaths(int key, int order);
// Equal paths become one, keeping the newer time (also done by the writer).
void dedupeSessionPaths();

// ---- window records -------------------------------------------------------------------------
// Mode 1 in the file's order, 2 sorted by path (ascending, byte-wise). 1 and a copy of the
// record, 0 at the end (and at once when no record was read). Another mode is a panic and 0.
int firstSessionWindow(int mode, session_window *out);
int nextSessionWindow(session_window *out);
int sessionWindowCount();
// The start-up's reopening: every record in sorted order is handed to the opener
// (openDiagram(main window, record, 0, 1) on the window side), which shows its own message for
// a file that is missing; a refusal does not stop the rest. Returns the number of records
// that opened.
int openSessionWindows(int (*open)(void *context, const session_window *record), void *context);

// ---- the group ------------------------------------------------------------------------------
void setSessionWorkspace(const char *name); // a name of 256 characters or more is not kept
const char *getSessionWorkspace();          // "" when none

// ---- the window record ----------------------------------------------------------------------
// show 1; normal rectangle (CW_USEDEFAULT, CW_USEDEFAULT, 0, 0), which asks for system
// placement; maximised (-1, -1); minimised (CW_USEDEFAULT, CW_USEDEFAULT); path ""; active 0;
// zoom 100; centre (0, 0).
void initSessionWindow(session_window *record);
// Copies the path into the record; 0 (the record's path left empty) when it does not fit.
int setSessionWindowPath(session_window *record, const char *path);
// 1 when the rectangle asks for system placement: left or top CW_USEDEFAULT.
int asksSystemPlacement(const session_window *record);
// Keeps the window reachable on the work area: at least 80 pixels stay on it at the left and
// right, the top lies on it and 80 pixels below the top stay on it. Bits of the sides moved:
// 1 left, 2 top, 4 right, 8 bottom. A rectangle that asks for system placement becomes the
// plain request (CW_USEDEFAULT, CW_USEDEFAULT, 0, 0), sides counted as moved when they changed.
int fitWindowRectIn(session_window *record, const Q9Rect &workArea);

// Empties every table: paths, windows, the group name, iterators (a fresh start, and tests).
void resetSession();
