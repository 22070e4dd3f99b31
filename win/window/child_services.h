// child_services.h: the small services of the diagram window module: the arrow-key record,
// owned windows, the text buffer, reading a file into a window, one zoom step, bringing an
// object into view, resetting the marking, the window picture and the current object on the
// state path.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "fsm/fsm_window.h"

struct Env;
struct Q9Obj;

// The pointer has left the diagram window's client area: nothing of the diagram is under it
// until it moves over the window again.
void setPointerAway(HWND window, bool away);
// From the pointer's first move over the window until its leave is taken, a timer of the
// window looks now and then where the pointer is (the timer's id): a leave the system did not
// report (it tracks one window of the thread at a time) or that had to wait (a box, dialog or
// menu held the state machine) is taken all the same.
enum : UINT_PTR { POINTER_WATCH_TIMER = 0x51 };
void watchPointer(HWND window);
void endPointerWatch(HWND window);
// Asks for WM_MOUSELEAVE unless the request in force is the window's own.
void trackPointerLeave(HWND window);
bool isPointerAway(HWND window);
// How many windows the diagram window owns.
int countOwnedWindows(Env *env);
int allocEnvTextBuffer(HWND window);
// Reads the file into the window's Env; READ_DONE or READ_TABLE_FULL (reader/reader.h). The
// state path is left as it was found on both roads.
int ChildRead(HWND window, const char *path);
int32_t *getArrowKeyState(int32_t words[7]);
void setArrowKeyState(const int32_t words[7]);
void setArrowKeyWord(int index, int32_t value);
int32_t arrowKeyWord(int index);
// The words of the arrow-key record: left, right, up, down (fsm/fsm_window.h), Ctrl and Shift.
enum { ARROW_CTRL = 4, ARROW_SHIFT = 6 };
void resetMarkState(Env *env);
// Window redrawing off, and on again, only for a visible window: switching it on shows a
// hidden one. redrawOff answers whether it switched it off.
bool redrawOff(HWND window);
void redrawOn(HWND window, bool wasOff);
void zoomStep(Env *env, int direction);
void scrollObjectIntoView(Env *env, Q9Obj *object);
void saveDiagramAsBitmap(HWND window, Env *env);
// The picture's suggested name: the file-name part, a closing ".q9" replaced by ".bmp".
char *suggestedBitmapName(const char *filename, char *out, std::size_t size);
void showCurrentObjectOnPath(Env *env);
// Takes the object's entries (its name, and its mark) off the state path and shows the path.
void popObjectEntries(const Q9Obj *object);
// The same for the object under the diagram's cursor.
void leaveCurrentObject(Env *env);
// The model's window services, its drawing table and the frame's table of the diagram windows,
// filled with the diagram window's; callable again. (The state machine's window table is
// win/fsm's: installFsmWindowServices.)
void installDiagramWindowServices();
