// handlers.h: the item-handler libraries of the item list "Q9Items.txt" (one line per handler,
// type=path): the records with their loaded libraries and copied interfaces, the display rows
// the item manager edits, and the list written back at exit when it was changed.
//
// A library is code named by a file, so both the list and the libraries are taken from the
// program folder only: the list's name and a bare library name resolve against the program
// folder (never the current folder, where a diagram someone sent could bring its own, nor the
// system's search path); a path that leaves the program folder, or holds "..", is refused.
// The libraries are loaded through a narrow table the front end fills (LoadLibraryExW with
// the full path); without it nothing loads.
#pragma once
#include <cstddef>
#include <cstdint>

#include "items/items.h"
#include "list/list.h"

enum {
    ITEM_HANDLER_MAX = 128,
    ITEM_TYPE_SIZE = 64,   // 63 characters
    ITEM_PATH_SIZE = 261,  // 260 characters
    ITEM_LINE_MAX = 1023,
};

// States, as the item manager shows them (itemHandlerStateText).
enum {
    ITEM_STATE_OFF = 0,     // "Urkopplad"
    ITEM_STATE_ACTIVE = 1,  // "Aktiv"
    ITEM_STATE_SAFE = 2,    // "!!! Säker ?"
    ITEM_STATE_UNSAFE = 4,  // "!!! Osäker ?"
    ITEM_STATE_MISSING = 5, // "Dll saknas"
    ITEM_STATE_BAD = 6,     // "Felaktig dll"
};

struct item_handler {
    char type[ITEM_TYPE_SIZE];
    char path[ITEM_PATH_SIZE]; // as written in the list
    void *module;              // the loaded library, or NULL
    ItemHandlerInterface iface;
    int32_t state;
};

// ---- the library side ---------------------------------------------------------------------
struct Q9LibraryOps {
    void *(*load)(const char *fullPath); // NULL on failure
    void *(*symbol)(void *module, const char *name);
    void (*unload)(void *module);
};
// Returns the previous table; the defaults panic (never installed) and load nothing.
Q9LibraryOps setItemLibraryOps(const Q9LibraryOps &ops);
Q9LibraryOps itemLibraryOps();
Q9LibraryOps defaultItemLibraryOps();
// The exports of an item-handler library.
typedef void *(*GetItemHandlerInterfaceFn)(void *room); // returns 24 entry points
typedef int (*ItemHandlerCallFn)();

// The full path a name of the list stands for: a bare or relative name inside the program
// folder, or an absolute path that lies inside it. 0 (buffer empty) for an empty name, "..",
// a path outside the program folder, or one that does not fit.
int resolveItemLibraryPath(const char *name, char *buffer, std::size_t size);

// ---- the state texts ----------------------------------------------------------------------
// The text of a state, "" for a number outside the table.
const char *itemHandlerStateText(int state);
// The number of a state text, -1 for a text outside the table.
int itemHandlerStateFromText(const char *text);

// ---- the lists ----------------------------------------------------------------------------
// The item list's full path (program folder + name); 1 when it can be opened for reading.
// An empty name, or one of 260 characters or more, leaves the path empty: nothing is read or
// written then.
int setItemsFile(const char *path);
const char *getItemsFile();
int createItemHandlerLists();
int loadItemHandlers();
int readItemsFile();
int initItemHandlers();
void exitItemHandlers();
int buildItemHandlerDisplayList(Q9List *rows);
int runItemManagerDialog(Q9List *rows);
int getItemHandlerDisplayList(Q9List *rows);
int setItemHandlersFromList(const Q9List *rows);

// The records in list order (NULL before createItemHandlerLists), and the changed flag.
const Q9List *itemHandlerRecords();
int itemHandlersChanged();

// The item manager dialog belongs to the front end; it registers it here. Without one,
// runItemManagerDialog panics and answers 0.
typedef int (*ItemManagerDialogFn)(Q9List *rows);
void setItemManagerDialog(ItemManagerDialogFn dialog);
ItemManagerDialogFn itemManagerDialog();
