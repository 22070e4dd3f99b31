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

// ---- where the texts live -------------------------------------------------------------------
// The slot of the object's text of the type (role kinds: description, log, notes; the text
// kinds: the description alone). NULL when the kind has no such text; a kind without texts
// or a type outside 1..3 also panics.
strlist **objectTextSlot(Q9Obj *object, int type);
// The object's changed mark (in its role or text record); NULL for kinds without one.
int32_t *objectChangedMark(Q9Obj *object);
// The mark's value and, when take is set, the mark cleared.
int32_t takeChangedMark(Q9Obj *object);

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
// The character upper case when it is a Windows-1252 lower-case letter, else unchanged.
char upperLetter(char c);
int editWindowCount();
const edit_window_entry *editWindowEntry(int index);
// The object of the listed copy, NULL when the copy is not listed.
Q9Obj *editCopyObject(const strlist *copy);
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
// Takes the first entry of the dialog out (the last entry moves into its slot); the dialog, or
// NULL when it was not listed.
Q9Window unregister_object_dialog(Q9Window dialog);
// unregister_object_dialog for a dialog that has closed.
Q9Window object_dialog_closed(Q9Window dialog);
// The dialog of the next entry at or after *index whose owner is the owner (NULL: any), *index
// set just past it; NULL at the end.
Q9Window nextObjectDialog(Q9Window owner, int *index);
int objectDialogCount();
int objectDialogsFull();
Q9Window objectDialogOwner(Q9Window dialog); // NULL when not listed
// Closes and unregisters every dialog of the owner: close() sends the close and runs
// synchronously; a dialog still listed afterwards is taken out. closingAllObjectDialogs is
// set meanwhile. How many were closed.
int closeObjectDialogsOf(Q9Window owner, void (*close)(Q9Window dialog));
int eachObjectDialog(Q9Window owner, void (*show)(Q9Window dialog, int on), int on);
// The count of dialogs opened through the registry, lowered as they go.
int openObjectDialogs();
void raiseOpenObjectDialogs();
void lowerOpenObjectDialogs();
int closingAllObjectDialogs();
// Set while a closing window closes dialogs the registry does not list (the direct event dialog).
void setClosingAllObjectDialogs(int on);

// The three empty lists of remembered dialog texts, made at start and freed at exit.
void initDialogMemory();
void freeDialogMemory();
int dialogMemoryLists(); // how many exist (0 or 3)

// Empties both tables and the counters (the tests start each case clean).
void resetEditManager();
