// object_dialog.h: the tabbed property window "ObjectDialog" of the kinds with a role record (a
// flow with "Avancerat", a process, the diagram, a store, a resource): up to seven pages over a
// working copy of the object, written back only by OK; Avbryt and the close box ask before
// dropping changes. The edit manager opens it, keeps its registry entry and raises its
// diagram's lock; the diagram window lowers them when the window's notice says it went.
#pragma once
#include <windows.h>

struct Q9Obj;
struct role_record;

// Registers the class "ObjectDialog" once and records the owner and instance of the next window.
ATOM registerObjectDialog(HWND owner, HINSTANCE instance);
// The window over a working copy of the object, owned by the recorded owner; NULL when no copy
// could be made (the budget's box, a failed clone) or the object is of another kind.
HWND openTabbedObjectDialogWindow(Q9Obj *object);
// Fills the item types' attribute window; called once at start.
void installObjectDialogs();

// The page's window when the window is the tabbed window (its "dlg"), else NULL.
HWND shownTabPage(HWND window);
