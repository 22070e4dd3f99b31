// fsm_window_win.cpp: the window services of the state machine on Win32: hit tests, the mouse
// cursor, the window under it, the arrow-key record, the left-button release, help
// files, the cross cursor, the click sound and the debug option's checks. The connection line
// and the dialogs keep the entries their own modules give.
#include "win/fsm/fsm_window_win.h"

#include <windows.h>
#include <mmsystem.h>

#include <cstdint>
#include <string>

#include "win/window/child_services.h"
#include "fsm/fsm_window.h"
#include "win/frame/helper.h"
#include "host.h"
#include "win/frame/win_utility.h"
#include "win/wtext.h"
#include "model/env.h"
#include "model/model_hooks.h"
#include "window/hittest.h"
#include "window/selfcheck.h"

// The arrow-key record of the diagram windows (child_services.h, whose word names clash
// with the machine's own).
int32_t *getArrowKeyState(int32_t words[7]);

namespace {
HWND windowOf(const Env *env) { return env ? reinterpret_cast<HWND>(env->hwnd) : nullptr; }

int cursorOverWindowWin(Env *env) {
    HWND window = windowOf(env);
    POINT p;
    if (!window || !GetCursorPos(&p)) return 0;
    HWND under = WindowFromPoint(p);
    return under && (under == window || IsChild(window, under)) ? 1 : 0;
}

// Nothing of a diagram is under a pointer that has left its window.
Q9Obj *objectAtPointWin(int32_t x, int32_t y, Env *env) {
    return isPointerAway(windowOf(env)) ? nullptr : objectAtPoint(x, y, env);
}
Q9Obj *objectOfKindAtPointWin(int kind, int32_t x, int32_t y, Env *env) {
    return isPointerAway(windowOf(env)) ? nullptr : objectOfKindAtPoint(kind, x, y, env);
}


int getCursorScreenPosWin(Q9Point *point) {
    POINT p;
    if (!point || !GetCursorPos(&p)) return 0;
    *point = Q9Point{p.x, p.y};
    return 1;
}

void setCursorScreenPosWin(int32_t x, int32_t y) { SetCursorPos(x, y); }
void sleepWin(unsigned milliseconds) { Sleep(milliseconds); }
void arrowCursorWin() { SetCursor(arrowCursor()); }
void crossCursorWin() { SetCursor(crossCursor()); }

// The program's own sound file, by its full path in the program folder, never one found
// elsewhere on the search path.
void playSoundWin(const char *file) {
    if (!file || !*file) return;
    const std::wstring path = toWide(host().programFolder()) + toWide(file);
    PlaySoundW(path.c_str(), nullptr, SND_FILENAME | SND_SYNC | SND_NODEFAULT);
}
void arrowKeysWin(int32_t words[ARROW_KEY_WORDS]) { getArrowKeyState(words); }

void leftButtonUpWin(Env *env, int32_t x, int32_t y) {
    if (HWND window = windowOf(env))
        SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM((WORD)(int16_t)x, (WORD)(int16_t)y));
}

int helpFileWin(Q9Window window, Q9Instance, const char *folder, const char *name, const char *extension, int kind) {
    return openHelpFile(reinterpret_cast<HWND>(window), 0, folder, name, extension, kind);
}

// Around each step of the machine: the move-and-mark check, the current-object check and the
// window's check table.
void diagramChecksWin(Env *env) {
    if (!env) return;
    char buffer[80];
    indoorCheck(buffer, sizeof buffer, env);
    logcnd_indoor_current(env);
    runDiagramChecks(env->hwnd, env);
}

void currentObjectCheckWin(Env *env) { logcnd_indoor_current(env); }
} // namespace

void installFsmWindowServices() {
    ModelHooks hits{};
    hits.objectAtPoint = objectAtPointWin;
    hits.objectOfKindAtPoint = objectOfKindAtPointWin;
    setModelHooks(hits);
    Q9FsmWindow t = fsmWindow();
    t.cursorOverWindow = cursorOverWindowWin;
    t.getCursorScreenPos = getCursorScreenPosWin;
    t.setCursorScreenPos = setCursorScreenPosWin;
    t.sleepMs = sleepWin;
    t.setArrowCursor = arrowCursorWin;
    t.setCrossCursor = crossCursorWin;
    t.playSound = playSoundWin;
    t.getArrowKeyState = arrowKeysWin;
    t.sendLeftButtonUp = leftButtonUpWin;
    t.openHelpFile = helpFileWin;
    t.diagramChecks = diagramChecksWin;
    t.currentObjectCheck = currentObjectCheckWin;
    setFsmWindow(t);
}
