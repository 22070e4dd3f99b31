// groups.h: diagram groups, plain text files (".pws") that list diagram files one path per
// line. The program reads them, never writes them. The table holds the entries of the open
// group with their base names and an index sorted by base name, as the group list shows them;
// the list box and the two File menu commands belong to the front end, which opens an entry
// through openGroupEntry.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "q9types.h"

class SmScope;

struct session_window;

enum {
    GROUP_MAX_ENTRIES = 200,
    GROUP_PATH_SIZE = 261, // a path of 260 characters and its terminator
};

struct group_entry {
    char path[GROUP_PATH_SIZE];
    char baseName[GROUP_PATH_SIZE];
};

extern const char *const newGroupName; // "Ny Diagramgrupp", translated where used

// An empty path empties the table (result 1). Otherwise the path becomes the group's path; a
// file that cannot be opened leaves the entries as they were and gives 0, except for the
// translated new-group name, which opens an empty, unstored group (1). A read replaces the
// entries with the file's lines, at most 200; a line too long for a path (260 characters) is
// skipped whole and counted (groupBadLines). 1 when read. A group path of 261 characters or
// more is refused with its box before anything is opened (0).
int read_diagram_group(const char *path);
int groupBadLines(); // of the last read

enum { GROUP_MATCH_PATH = 1, GROUP_MATCH_BASE_NAME = 2 };
enum { GROUP_STORED_ORDER = 1, GROUP_BASE_NAME_ORDER = 2 };

// Mode 1 compares the paths, 2 the base names, byte for byte; the last match wins. -1 when
// none matches or for another mode.
int find_group_entry(const char *text, int mode);
int groupEntryCount();
const char *groupEntryPath(int index);     // NULL at or beyond the count
const char *groupEntryBaseName(int index); // NULL at or beyond the count
// Mode 2 by sorted position (ascending byte order of the base names, the index built on the
// first call after a read), mode 1 by stored position. NULL outside the table or another mode.
const group_entry *groupEntryAt(int mode, int index);

const char *getGroupPath(); // "" when none
int isGroupOpen();
int groupCloseCancelled();
void setGroupCloseCancelled(int cancelled);
// Path "", no entries, not open.
void clearGroup();

// The path (at most 260 characters) cut at its last '.', then what follows the last separator,
// in one static buffer overwritten by the next call.
const char *group_base_name(const char *path);

// The group list's line of a sorted position: " <base name>\t<path>". Returns out, "" outside.
char *groupListLine(int sortedIndex, char *out, std::size_t size);

// What opening an entry needs of the window side.
struct GroupOpenHooks {
    void *context;
    // The diagram window that shows exactly this path, or NULL.
    Q9Window (*windowShowing)(void *context, const char *path);
    // Activates the window: shown normal when it was minimised, minimised when it was not.
    void (*toggleWindow)(void *context, Q9Window window);
    // Opens a diagram window from the record (openDiagram(main window, record, 0, 0)); 1 when
    // opened. A missing file is the opener's to handle (its message, an empty diagram).
    int (*openDiagram)(void *context, const session_window *record);
    // Zooms the new window to fit; 1 when done.
    int (*zoomToFit)(void *context);
    // Enables "Zooma in" (ID_SADTVIEW_ZOOMIN) on the toolbar and in the View menu.
    void (*enableZoomIn)(void *context);
};
// A double click on the list's sorted position: the diagram already shown is toggled, any
// other is opened from a default window record with the entry's path. 1 when a window was
// toggled or opened, 0 when nothing was (no such entry, the opener refused).
int openGroupEntry(int sortedIndex, const GroupOpenHooks &hooks);

// ---- the state path while a group opens ------------------------------------------------------
struct GroupStateHooks {
    void *context;
    // 1 when the current diagram window is the foreground window (and has its Env).
    int (*diagramIsForeground)(void *context);
    // Shows that diagram on the state path (sm_push_diagram with its file), makes its border
    // object current, resets its state machine and sends it TRNSFRD.
    void (*enterForegroundDiagram)(void *context);
};
// Before the read: the name of a group already shown leaves the path (with the name below it),
// and "-!-" and "läser diagramgrupp: <file name>" go on for the read; the path is shown.
void open_workspace(const char *path, SmScope &reading);
// After the read: the read's names go, wherever a box of the read left them; with a diagram in
// the foreground its name leaves the path and l_populate_sm_stack puts the group and the
// diagram back, otherwise "-!-" and "diagramgrupp <file name>" go on. The path is shown.
void ow_fix_stack_out(const char *path, const GroupStateHooks &hooks, SmScope &reading);
// The open group ("-!-", "diagramgrupp <file name of the session's group>"), then the
// foreground diagram; the path is shown.
void l_populate_sm_stack(const GroupStateHooks &hooks);
