// dialogs_iface.h: the object dialogs and text editor windows as the frame calls them. Until
// the dialogs are built no object dialog or editor of an object exists; the read-only text
// window of the help texts ("EditClass" with the information options) is complete.
#pragma once
#include <windows.h>

struct strlist;

void initDialogMemory();
void freeDialogMemory();
int hide_object_dialogs(HWND owner);
int show_object_dialogs(HWND owner);
int hide_edit_windows(HWND parent);
int show_edit_windows(HWND parent);
void close_object_edit_windows(HWND window);
void registerEditClass(HWND owner, HINSTANCE instance);
// Option bits of editorCreate.
enum { EDITOR_CHILD = 1, EDITOR_BUTTONS = 2, EDITOR_INFORMATION = 32, EDITOR_PRINT = 64, EDITOR_ESC_CLOSES = 128 };
enum { EDITOR_TEXT_ID = 42004 }; // the edit control of an editor window
// A window of the class "EditClass" showing the lines; NULL when it could not be made.
HWND editorCreate(const strlist *lines, int options, const char *title, int x, int y, int width, int height);
struct Q9Obj;
// Operation 2 with text type 1 opens an editor window on a copy of the object's description;
// the window, or NULL when none was opened. Until the editors of objects are built none opens.
HWND edit_text_window(HWND parent, Q9Obj *object, int operation, int textType);
