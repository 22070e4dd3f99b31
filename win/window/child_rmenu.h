// child_rmenu.h: the context menus of a diagram window: the menu of the current object's kind,
// adapted to the object (marking, document references, reference targets, text notes, the
// switches of the diagram) and restricted to looking, shown at the last cursor point; the
// colour of an object; and the status help while the user moves through the menus.
#pragma once
#include <windows.h>
#include <commdlg.h>

#include "frame/command_ids.h"
#include "q9types.h"
#include "window/menuhelp.h"

struct Env;
struct Q9Obj;

// The context menu of one kind: its property, the ids of its fixed entries, the position of
// its mark entry (-1 none), its document-reference base (0 none) and its OUT and IN events.
struct KindMenu {
    int kind;
    const char *property;
    UINT details, summary, description, mark;
    int markPosition;
    UINT del, centre, colour;
    int docRefBase;
    int outEvent, inEvent;
};
// NULL for a kind without a context menu.
const KindMenu *kindMenuOf(int kind);

// The colour dialog (tests put a stand-in here).
extern BOOL(WINAPI *chooseColourDialog)(CHOOSECOLORW *);

// Reasons for a raised input lock while a window opened from a command is up.
extern int colourDialogOpen;
extern int descriptionEditorOpening;

// Shows the context menu of the current object; 0, or the OUT event of its kind when the menu
// could not be shown (the caller passes it to the state machine). Nothing while the diagram's
// lock is raised.
int rmenu_child(Env *env);
// Adapts the menu stored under the property name to the current object; the menu, or NULL
// without one. Tests read it in place of showing it.
HMENU buildObjectMenu(int marked, const char *name, Env *env);
// The property name of the context menu of an object's kind; NULL for another kind.
const char *objectMenuName(const Q9Obj *object);

// The colour dialog on the current object; the object is redrawn and the diagram marked
// changed when the user confirms.
void changeBackgroundColor(Env *env);
// The background colour of a process, event, store, terminal, resource or reference; white
// (with panic) for another kind, whose colour the setter leaves.
Q9Color getObjectColour(const Q9Obj *object);

// WM_MENUSELECT of a diagram window for an item that is no separator.
void menuSelectChild(HWND window, UINT item, UINT flags, HMENU menu);

// Loads the context menus by name from the module's resources into the window's properties
// (the first popup of each), the confirm-deletion entry ticked as the Env says; 1 when all
// were found.
int loadContextMenus(HWND window, HINSTANCE module, const Env *env);
// Frees what the adapted menus own (the document-reference popups with their targets, the
// detached dynamic popups) before the window's menus are destroyed; the menus stay.
void releaseContextMenus(HWND window);
// The property names of the menus loadContextMenus loads, in loading order.
extern const char *const contextMenuNames[19];

// The popup stored in a window property, NULL when none.
HMENU menuProperty(HWND window, const char *name);
// The noun of the marking menu's kind (form 0 genitive, else definite).
const char *markMenuNoun(HWND window, HMENU menu, int form);
