// shorttext.h: the short-text window, a small read-only box beside the cursor in a diagram
// window with an object's name over a rule and the first lines of its short text (or, when that
// is empty, of its free text). While it is up the window's input lock is raised.
#pragma once
#include <windows.h>

#include <cstdint>

struct Env;
struct Q9Obj;
struct strlist;

// 1 while a short-text window is open.
extern int shortTextShown;

// Opens the box for the object near the client point (x, y); nothing while the lock is raised.
void show_shortText(Q9Obj *object, Env *env, int32_t x, int32_t y);
// Destroys the open box of the window; the window's notice of the destroyed child lowers the
// lock and clears the handle (done here when no notice did).
void close_shortText(Env *env);
// The same when the window has a box up: the next key or click, or the focus gone, close it.
void closeShortTextOf(Env *env);
// A new list with a copy of the text shown: 0 for the short text, 1 for the free text or an
// empty list (capacity 2).
int getObjectTextList(Q9Obj *object, strlist **list);
// Puts the name line and the rule of 42 macrons in front of the lines.
void formatShortText(strlist *list, const char *label);
HWND CreateNotisPopup(Env *env, int32_t x, int32_t y);
int shortTextWidth();
