// detail.h: the "Detaljera" command of a process: its checks, the detail file name proposed
// and recorded in the process, opening the detail diagram, and what a new detail diagram's
// window does with the process it was made from (the inheritance itself is portable,
// window/inherit.h).
#pragma once
#include <windows.h>

struct Env;
struct Q9Obj;

// 1 when the detail was started, else 0.
int detailProcess(HWND window, Env *env);
// Opens the detail diagram of a process; other kinds are answered with a box.
void openObjectDocument(Q9Obj *object, Env *env);

// The window side of APP_SENDOBJECT. lParam is the id the detail command handed the message
// out under (app_messages.h); any other is ignored. A message without its process gets the
// "Systemfel" box; otherwise the last cursor point becomes the mouse position and the diagram
// inherits from the process.
void app_sendobject_child(HWND window, Env *env, LPARAM lParam);

