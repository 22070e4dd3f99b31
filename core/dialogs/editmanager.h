// editmanager.h: the books of the edit manager and the object-dialog registry: the program-wide
// table of open text editors (each over a private copy of one text of one object), storing a
// copy back or throwing it away, and the table of open object dialogs with their owners. The
// windows themselves are the front end's; it hands in how to make, close and show them.
#pragma once
#include <cstdint>

#include "q9types.h"

struct Q9Obj;
struct strlist;

enum { EDIT_WINDOWS_MAX = 10, OBJECT_DIALOGS_MAX = 16 };
// Text types.
enum { TEXT_DESCRIPTION = 1, TEXT_LOG = 2, TEXT_NOTES = 3 };
// Operations of edit_text_window.
enum { EDIT_OPEN = 1, EDIT_OPEN_TOO = 2, EDIT_STORE = 3, EDIT_DISCARD = 4 };
// An editor's close code (the high word of its destroy notice): its text stored back or
// discarded; none of them is neither. Asked to save, the user may also cancel: the editor stays.
enum { EDITOR_CLOSE_STORE = 1, EDITOR_CLOSE_DISCARD = 2, EDITOR_CLOSE_CANCELLED = 4 };
// Blocks an opening leaves free for everything else (the allocator's limit is a leak check).
enum { EDIT_BLOCK_RESERVE = 4096 };

struct edit_window_entry {
    Q9Obj *object;
    strlist *copy; // owned by the entry while the editor is open
    Q9Window owner;
    Q9Window editor;
};

// ---- editors --------------------------------------------------------------------------------
// Makes the editor window over the copy with the title; its properties are the maker's. NULL
// when it could not be made.
typedef Q9Window (*EditorMaker)(void *context, Q9Window owner, strlist *copy, int type, const char *title);
// edit_text_window with the window made by the front end: operations 1 and 2 open an editor
// (the object, or NULL when none opened), 3 stores a closed editor's copy back and 4 discards
// it (the copy's object, or NULL when the copy is not listed); another operation panics and
// gives the second argument back.
Q9Obj *editTextWindow(Q9Window owner, void *objectOrCopy, int operation, int type, EditorMaker make,
                      void *context);
int editWindowCount();
const edit_window_entry *editWindowEntry(int index);
// The editor of the last entry over the object; NULL for NULL or none.
Q9Window find_object_edit_window(const Q9Obj *object);
// Closes every editor of the owner: close() runs synchronously and takes the entry out through
// the owner's store or discard, so a slot is looked at again; at most as many steps as there
// were entries. Returns the number of closes sent.
int closeEditWindowsOf(Q9Window owner, void (*close)(Q9Window editor));
// Calls show() on every editor of the owner (NULL: every editor); how many.
int eachEditWindow(Q9Window owner, void (*show)(Q9Window editor, int on), int on);

// 1 when a working copy of the object (its texts, lists and attributes) leaves the allocator
// far from its limit.
int copyFitsBudget(const Q9Obj *object);

// ---- object dialogs -------------------------------------------------------------------------
int register_object_dialog(Q9Window owner, Q9Window dialog);
int objectDialogsFull();
Q9Window objectDialogOwner(Q9Window dialog); // NULL when not listed
// Closes and unregisters every dialog of the owner: close() sends the close and runs
// synchronously; a dialog still listed afterwards is taken out. closingAllObjectDialogs is
// set meanwhile. How many were closed.
int closeObjectDialogsOf(Q9Window owner, void (*close)(Q9Window dialog));
int eachObjectDialog(Q9Window owner, void (*show)(Q9Window dialog, int on), int on);
// The count of dialogs opened through the registry, raised and lowered.
void raiseOpenObjectDialogs();
void lowerOpenObjectDialogs();
int closingAllObjectDialogs();
// Set while a closing window closes dialogs the registry does not list (the direct event dialog).
void setClosingAllObjectDialogs(int on);

// The three empty lists of remembered dialog texts, made at start and freed at exit.
void initDialogMemory();
void freeDialogMemory();
