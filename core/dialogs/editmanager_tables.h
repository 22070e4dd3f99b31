// editmanager_tables.h: the edit manager's own reading of its tables and texts, for the dialogs'
// files and their tests: the text slots and changed marks, the copies' objects, the registry's
// entries one at a time, the dialog memory's count and the reset; editmanager.h is its door.
#pragma once
#include "dialogs/editmanager.h"

// ---- where the texts live -------------------------------------------------------------------
// The slot of the object's text of the type (role kinds: description, log, notes; the text
// kinds: the description alone). NULL when the kind has no such text; a kind without texts
// or a type outside 1..3 also panics.
strlist **objectTextSlot(Q9Obj *object, int type);

// The object's changed mark (in its role or text record); NULL for kinds without one.
int32_t *objectChangedMark(Q9Obj *object);

// The mark's value and, when take is set, the mark cleared.
int32_t takeChangedMark(Q9Obj *object);

// The character upper case when it is a Windows-1252 lower-case letter, else unchanged.
char upperLetter(char c);

// The object of the listed copy, NULL when the copy is not listed.
Q9Obj *editCopyObject(const strlist *copy);

// Takes the first entry of the dialog out (the last entry moves into its slot); the dialog, or
// NULL when it was not listed.
Q9Window unregister_object_dialog(Q9Window dialog);

// unregister_object_dialog for a dialog that has closed.
Q9Window object_dialog_closed(Q9Window dialog);

// The dialog of the next entry at or after *index whose owner is the owner (NULL: any), *index
// set just past it; NULL at the end.
Q9Window nextObjectDialog(Q9Window owner, int *index);
int objectDialogCount();

// The count of dialogs opened through the registry, lowered as they go.
int openObjectDialogs();

int dialogMemoryLists(); // how many remembered text lists exist (0 or 3)

// Empties both tables and the counters (the tests start each case clean).
void resetEditManager();
