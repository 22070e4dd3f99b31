// child_keys.h: the diagram window's own keyboard commands (tab order, first and last object,
// view regions, layers, document references, short texts, back reference, paging, redraw),
// called by the diagram window procedure for WM_KEYDOWN, WM_KEYUP and WM_CHAR. Each answers
// the value the procedure returns for the message.
#pragma once
#include <windows.h>

#include <cstdint>

struct Env;
struct Q9Obj;

LRESULT wm_keydown_child(HWND window, Env *env, WPARAM key, LPARAM flags);
LRESULT wm_keyup_child(HWND window, Env *env, WPARAM key, LPARAM flags);
LRESULT wm_char_child(HWND window, Env *env, WPARAM character, LPARAM flags);

// Makes the next object of the current kind in TAB order current (backwards: the previous
// one); same label: only references of the current one's label. The object, or NULL when
// nothing moved.
Q9Obj *tabToNextObj(Env *env, int backwards, int sameLabel);
// The TAB order key of an object: x * x + y * y of its reference point in model units.
int64_t tabKey(const Q9Obj *object);
// Forgets the keys held, the last TAB and the keypad count (a new test, a new window).
void resetChildKeyState();
