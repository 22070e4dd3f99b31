// child_notice.h: what a diagram window does when a window of its own goes (the notice of a
// destroyed child): the class table and, for the object dialogs and editors, the store back or
// discard, the registry, the lock and the changed mark handed to the diagram.
#pragma once
#include "q9types.h"

struct Env;
struct Q9Obj;
struct strlist;

enum {
    CHILD_UNKNOWN = 0,
    CHILD_TABBED_DIALOG = 1, // "ObjectDialog"
    CHILD_SHORT_TEXT = 2,    // "Edit"
    CHILD_EDITOR = 3,        // "EditClass"
    CHILD_SIMPLE_DIALOG = 4, // "#32770"
    CHILD_LIST_WINDOW = 5,   // "SearchGUI"
};
int childClassCode(const char *className);

// 1 when the object is still one of the diagram's.
int diagramHolds(const Env *env, const Q9Obj *object);
// An editor went with the close code: EDITOR_CLOSE_STORE stores its copy back, any other code
// discards it (the
// entry and the copy always go); a copy whose object left the diagram is not stored. The lock
// comes down and the object's changed mark goes to the diagram. The object, or NULL when the
// copy was not listed.
Q9Obj *editorWindowGone(Env *env, strlist *copy, int type, int closeCode);
// The simple dialog went: the lock comes down, the dialog leaves the registry (and the count
// of open dialogs with it), and the object's changed mark goes to the diagram; a link's
// diagram recomputes its formulas. 1 when the formulas were recomputed.
int simpleDialogGone(Env *env, Q9Window dialog, Q9Obj *source);
// The tabbed dialog went: the same with the count always lowered, the diagram object's version
// flag, and the formulas always recomputed.
void tabbedDialogGone(Env *env, Q9Window dialog, Q9Obj *source);
