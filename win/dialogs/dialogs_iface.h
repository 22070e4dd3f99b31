// dialogs_iface.h: the object dialogs and text editor windows as the frame and the diagram
// windows call them: the editor window "EditClass" (edit.cpp), the edit manager's windows and
// the dialog registry's openers and walks (editmanager.cpp), the simple property window
// (simple_object_dialog.cpp) and the text-note dialog (notehandler.cpp). The tables behind
// them are the core's (dialogs/editmanager.h).
#pragma once
#include <windows.h>

#include "dialogs/editmanager.h"
#include "win/control_ids.h"
#include "win/frame/frame_hooks.h"
#include "win/resource.h"

struct strlist;
struct Q9Obj;

// ---- the editor window ------------------------------------------------------------------------
// The option bits of editorCreate are the frame's (win/frame/frame_hooks.h).
// The owner and instance of the next editorCreate; registers "EditClass" once.
void registerEditClass(HWND owner, HINSTANCE instance);
// A window of the class "EditClass" showing the lines (it keeps, never frees them, except an
// information text's, which it owns); NULL when it could not be completed.
HWND editorCreate(strlist *lines, int options, const char *title, int x, int y, int width, int height);
int editorTextChanged(HWND editor);

// ---- the edit manager's windows and the dialog registry ---------------------------------------
// Operations 1 and 2 open an editor over a copy of the object's text of the type (the object, or
// NULL when none opened); 3 and 4 store back or discard a closed editor's copy (owner NULL).
Q9Obj *edit_text_window(HWND owner, void *objectOrCopy, int operation, int textType);
void close_object_edit_windows(HWND owner);
void open_tabbed_object_dialog(Q9Obj *object, HWND parent, HINSTANCE instance);
// Fills the model's dialog services, the state machine's direct event dialog, the diagram
// window's editor and closing entries and the frame's editors and dialogs; at start.
void installEditManager();

// ---- the simple property window ---------------------------------------------------------------
void registerObjectDialogClass(HWND parent, HINSTANCE instance);
HWND openSimpleObjectDialogWindow(Q9Obj *object, int options);

// ---- the text-note dialog ---------------------------------------------------------------------
void noteHandler(HINSTANCE instance, HWND diagram, HFONT font, int index);
