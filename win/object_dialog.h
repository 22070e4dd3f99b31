// object_dialog.h: the tabbed property window "ObjectDialog" of the kinds with a role record
// (a flow with "Avancerat", a process, the diagram, a store, a resource), in its least form: the
// tabs of the kind, the attribute page (the attribute panel over the object's rows, to look at)
// and a flow's content page (its article tree; an article's attributes open in the attribute
// window of its item handler). The other pages are empty and nothing is written back to the
// object. The edit manager opens it, keeps its registry entry and raises its diagram's lock.
#pragma once
#include <windows.h>

struct Q9Obj;

enum {
    OBJECT_PAGE_PROPERTY = 0,
    OBJECT_PAGE_ATTRIBUTE = 1,
    OBJECT_PAGE_CONTENT = 6,
    CONTENT_PRINT = 930,
};

// Registers the window classes of the tabbed window and its pages.
void registerObjectDialog(HWND parent, HINSTANCE instance);
// Creates the window over the object, owned by its diagram window; the window or NULL.
HWND openTabbedObjectDialogWindow(Q9Obj *object, HWND owner, HINSTANCE instance);
// Fills the item types' attribute window; called once at start.
void installObjectDialogs();
// The attribute window (template 1001) over the block {rows, short flag}; the item handler's
// type editor. Non-zero when the user chose "OK".
int openAttributeWindow(void *block, HWND owner, HINSTANCE instance, const char *caption, const char *nameLabel);
