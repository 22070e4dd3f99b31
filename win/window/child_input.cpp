// child_input.cpp: the diagram window's input: the keys it handles before its keyboard
// commands, the system keys, the mouse wheel, the pointer's moves and the buttons, the drag
// across windows and the marking rectangle.
#include "win/window/child_input.h"

#include <windowsx.h>
#include <commctrl.h>

#include <cstdio>
#include <utility>

#include "model/childtable.h"
#include "frame/diag.h"
#include "frame/sm_stack.h"
#include "frame/statusline.h"
#include "frame/terms.h"
#include "fsm/fsm_iface.h"
#include "model/coords.h"
#include "model/diagram.h"
#include "model/env.h"
#include "model/line.h"
#include "model/object_utility.h"
#include "model/objects.h"
#include "win/frame/drawboard.h"
#include "win/frame/toolbar.h"
#include "win/frame/win_utility.h"
#include "win/frame/wm_command.h"
#include "win/resource.h"
#include "win/window/child_frame.h"
#include "win/window/child_keys.h"
#include "win/window/child_menuloop.h"
#include "win/window/child_paint.h"
#include "win/window/child_rmenu.h"
#include "win/window/child_services.h"
#include "win/window/shorttext.h"
#include "window/hittest.h"

namespace {
int g_wheel = 0;
POINT g_lastRelease{-1, -1};

void arrowKey(Env *env, WPARAM key) {
    int32_t w[7];
    getArrowKeyState(w);
    switch (key) {
    case VK_LEFT: w[ARROW_LEFT] = 1, w[ARROW_RIGHT] = 0, w[ARROW_UP] = 0; break;
    case VK_UP: w[ARROW_LEFT] = 0, w[ARROW_RIGHT] = 0, w[ARROW_UP] = 1; break;
    case VK_RIGHT: w[ARROW_LEFT] = 0, w[ARROW_RIGHT] = 1, w[ARROW_UP] = 0; break;
    default: w[ARROW_LEFT] = 0, w[ARROW_RIGHT] = 0, w[ARROW_UP] = 0; break;
    }
    w[ARROW_DOWN] = key == VK_DOWN ? 1 : 0;
    setArrowKeyState(w);
    fsm(MOVE_FSM, env);
}

LRESULT onChar(HWND window, Env *env, WPARAM c, LPARAM lParam) {
    switch (c) {
    case 'C':
    case 'c': {
        const bool off = redrawOff(window);
        if (isCursorOverDiagram(window, 1)) fsm(CENTER_FSM, env);
        redrawOn(window, off);
        copyBufferToWindow(env, RECT{0, 0, env->screenWidth, env->screenHeight});
        return 0;
    }
    case 'H':
    case 'h':
        if (isCursorOverDiagram(window, 1)) fsm(HELP_FSM, env);
        return 0;
    case 'Z':
    case 'z': {
        const int shift = isShiftDown(), word = arrowKeyWord(ARROW_SHIFT);
        if (shift || word) {
            setShiftDownFlag(0);
            setArrowKeyWord(ARROW_SHIFT, 0);
            fsm(ESC_FSM, env);
        }
        zoomStep(env, c == 'Z' ? 1 : 0);
        setShiftDownFlag(shift);
        setArrowKeyWord(ARROW_SHIFT, word);
        return 0;
    }
    default: return wm_char_child(window, env, c, lParam);
    }
}

void endDragAcrossWindows(HWND window, Env *env) {
    if (isLButtonDown()) {
        setLButtonDownFlag(0);
        HWND focus = GetFocus();
        for (int i = 0; i < getNumberOfChildren(); ++i) {
            HWND w = (HWND)childByIndex(i);
            Env *e = GetChildEnv((Q9Window)w);
            if (!e) continue;
            if (w == window) {
                fsm(UP_FSM, env);
            } else if (w == focus) {
                Q9Obj *previous = e->current_object;
                if (e->savedLine) {
                    hide_line(e->savedLine);
                    e->savedLine = end_line(e->savedLine);
                }
                fsm_reset(&e->state);
                set_current_object(e, e->border);
                fsm(UP_FSM, e);
                if (previous && previous != e->border) sm_pop_until_tag(object_path_noun(previous->id));
            } else {
                fsm(UP_FSM, env);
            }
        }
    } else {
        fsm(UP_FSM, env);
    }
    redraw_all_objects(env);
}

bool isPressState(int s) {
    switch (s) {
    case DOWN: case RDOWN: case PDOWN: case EDOWN: case SDOWN: case STDOWN: case TDOWN: case ReDOWN: case LDOWN:
    case RefDOWN: return true;
    default: return false;
    }
}

void drawBand(Env *env, int32_t x, int32_t y) {
    HDC dc = (HDC)env->windowDC;
    if (!dc) return;
    const int rop = SetROP2(dc, R2_XORPEN);
    HGDIOBJ pen = SelectObject(dc, (HPEN)env->pens[PEN_DOT_BLACK]);
    HGDIOBJ brush = SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
    Rectangle(dc, env->bandStartX, env->bandStartY, x, y);
    SelectObject(dc, brush);
    SelectObject(dc, pen);
    SetROP2(dc, rop);
}

void markInsideBand(HWND window, Env *env) {
    rubberBandMarkMode = 0;
    if (HWND tool = getToolbar()) SendMessageW(tool, TB_SETSTATE, ID_SADTEDIT_MARK, MAKELONG(TBSTATE_ENABLED, 0));
    const Q9View v = currentViewOf(env);
    int32_t x1 = wToMX(v, env->bandStartX), y1 = wToMY(v, env->bandStartY);
    int32_t x2 = wToMX(v, env->cursorX), y2 = wToMY(v, env->cursorY);
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    const int32_t n = env->nextObj > ENV_TABLE_SIZE ? ENV_TABLE_SIZE : env->nextObj;
    for (int32_t i = 2; i < n; ++i) {
        Q9Obj *o = env->objTab[i];
        if (!o) continue;
        Q9Rect r{-1, -1, -1, -1};
        get_object_bounds(&r, o);
        if (r.left > r.right) std::swap(r.left, r.right);
        if (r.top > r.bottom) std::swap(r.top, r.bottom);
        if (!(r.left > x1 && r.right < x2 && r.top > y1 && r.bottom < y2)) continue;
        if (!insertMarked(o, env)) continue;
        if (o->id == PIPE_Q9) static_cast<Pipe *>(o)->hitSegment = PIPE_SEG_MIDDLE;
        if (o->id == SIGNAL_Q9) static_cast<Signal *>(o)->hitSegment = SIGNAL_SEG_LAST;
        mark_object(o, env);
    }
    drawBand(env, env->cursorX, env->cursorY);
}

// Whether the pointer is over the window's client area (or a control in it), with no other
// window over it there. Disabled windows count (a modal dialog disables the window while the
// pointer may well stay over it), which WindowFromPoint would pass over.
bool pointerOverClient(HWND window) {
    POINT p;
    if (!GetCursorPos(&p)) return true;
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
        RECT r{};
        if (!IsWindowVisible(w) || !GetWindowRect(w, &r) || !PtInRect(&r, p)) continue;
        return w == window && isCursorOverDiagram(window, 0) != 0;
    }
    return false;
}

// A drag, the window's menu, or a box, dialog or editor of the diagram holding its lock.
bool pointerMovesHeld(const Env *env) { return isLButtonDown() || inMenuLoop() || env->closed > 0; }

// The state machine hears of the pointer's new place, and the state path shows the object now
// current, only while the window has the focus.
void followPointerInFocus(HWND window, Env *env) {
    if (GetFocus() == window) {
        fsm(TRNSFRD_FSM, env);
        showCurrentObjectOnPath(env);
    }
}

// Once the pointer is off the client area and nothing holds the state machine, the object it
// was over is left as a move onto empty ground leaves it (by the window's next activation when
// it has not the focus now), and its emphasis goes. Until then the watch goes on: a timer comes
// only once the queue holds nothing else, so after a menu's command and after a closed window
// is gone from under the pointer.
void leaveOnceGone(HWND window, Env *env) {
    if (pointerOverClient(window) || pointerMovesHeld(env)) return;
    endPointerWatch(window);
    setPointerAway(window, true);
    followPointerInFocus(window, env);
}
} // namespace

void refreshKeyWords() {
    setArrowKeyWord(ARROW_SHIFT, GetKeyState(VK_SHIFT) < 0 ? 1 : 0);
    setArrowKeyWord(ARROW_CTRL, GetKeyState(VK_CONTROL) < 0 ? 1 : 0);
}

int isCursorOverDiagram(HWND window, int report) {
    WINDOWINFO info{};
    info.cbSize = sizeof info;
    POINT p{};
    const bool haveWindow = GetWindowInfo(window, &info) != 0;
    const bool haveCursor = haveWindow && GetCursorPos(&p);
    if (!haveWindow || !haveCursor) {
        if (report == 1)
            messageBoxF((Q9Window)window, 0, translate("Q9 - fel vid operativsystemsanrop"), "%s.\n\n%s.",
                        translate(haveWindow ? "Kunde inte hämta systeminformation om markörens position"
                                             : "Kunde inte hämta systeminformation om fönstrets position"),
                        translate("Stäng Q9 och försök igen"));
        return 0;
    }
    const RECT &c = info.rcClient;
    return p.x > c.left && p.x < c.right && p.y > c.top && p.y < c.bottom ? 1 : 0;
}

namespace childmsg {
LRESULT mouseMove(HWND window, Env *env, UINT message, WPARAM wParam, LPARAM position) {
    // A move writes up to five parts of the status bar: they paint together once it is handled.
    const StatusPaintHold hold;
    const int32_t x = GET_X_LPARAM(position), y = GET_Y_LPARAM(position);
    // Told when the pointer leaves the window again, and watched in case it is not.
    if (isPointerAway(window)) setPointerAway(window, false);
    watchPointer(window);
    trackPointerLeave(window);
    env->prevCursorX = env->cursorX;
    env->prevCursorY = env->cursorY;
    env->cursorX = x;
    env->cursorY = y;
    if (isLButtonDown() && rubberBandMarkMode) {
        drawBand(env, env->prevCursorX, env->prevCursorY);
        drawBand(env, x, y);
        return 0;
    }
    const Q9View v = currentViewOf(env);
    char text[64];
    std::snprintf(text, sizeof text, "X = %d Y = %d", (int)wToMX(v, x), (int)wToMY(v, y));
    setStatusPartText(STATUS_PART_MODEL_POINT, text);
    std::snprintf(text, sizeof text, "X = %d Y = %d", (int)x, (int)y);
    setStatusPartText(STATUS_PART_WINDOW_POINT, text);
    const int64_t dx = (int64_t)x - env->prevCursorX, dy = (int64_t)y - env->prevCursorY;
    setArrowKeyWord(ARROW_LEFT, dx < 0 ? (int32_t)-dx : 0);
    setArrowKeyWord(ARROW_RIGHT, dx > 0 ? (int32_t)dx : 0);
    setArrowKeyWord(ARROW_UP, dy < 0 ? (int32_t)-dy : 0);
    setArrowKeyWord(ARROW_DOWN, dy > 0 ? (int32_t)dy : 0);
    if (isLButtonDown()) {
        POINT screen{x, y};
        ClientToScreen(window, &screen);
        HWND under = WindowFromPoint(screen);
        while (under && GetParent(under)) under = GetParent(under);
        if (under && under != window && isChildWindow((Q9Window)under)) {
            setLButtonDownFlag(0);
            if (Env *other = GetChildEnv((Q9Window)under)) fsm(UP_FSM, other);
            fsm(UP_FSM, env);
        }
    }
    followPointerInFocus(window, env);
    return 0;
}

// The pointer went off the client area, to the board, a menu, a list or elsewhere: the object
// it was over is left as a move onto empty ground leaves it, at once or, while something holds
// the state machine, once that has ended. A drag goes on outside.
LRESULT mouseLeave(HWND window, Env *env, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!isPointerAway(window)) leaveOnceGone(window, env);
    return 0;
}

LRESULT timer(HWND window, Env *env, UINT message, WPARAM wParam, LPARAM lParam) {
    if (wParam != POINTER_WATCH_TIMER) return 0;
    if (isPointerAway(window))
        endPointerWatch(window);
    else
        leaveOnceGone(window, env);
    return 0;
}

LRESULT lButtonDown(HWND window, Env *env, UINT message, WPARAM wParam, LPARAM position) {
    setLButtonDownFlag(1);
    if (env->ignoreNextClick) {
        env->ignoreNextClick = 0;
        return 0;
    }
    // The marking rectangle starts where the button went down.
    if (rubberBandMarkMode) {
        env->bandStartX = GET_X_LPARAM(position);
        env->bandStartY = GET_Y_LPARAM(position);
    }
    closeShortTextOf(env);
    return 0;
}

LRESULT lButtonUp(HWND window, Env *env, UINT message, WPARAM wParam, LPARAM position) {
    if (env->closed <= 0) {
        env->releaseX = GET_X_LPARAM(position);
        env->releaseY = GET_Y_LPARAM(position);
        Q9Obj *current = env->current_object;
        bool unmarked = false, stop = false;
        if (arrowKeyWord(ARROW_CTRL)) {
            const int at = current ? findPtrIndex(env->markTab, &env->nextMarked, current) : -1;
            if (current && get_marked_object(current) && at >= 0) {
                fsm(UP_FSM, env);
                removePtrAt(env->markTab, &env->nextMarked, at);
                set_marked_object(current, 0);
                setLButtonDownFlag(0);
                stop = true; // straight to remembering the release
            }
        } else if (current && current != env->border && get_marked_object(current) && env->nextMarked == 1 &&
                   env->markTab[0] == current) {
            // The one marked object under the cursor stays marked.
        } else {
            unmarked = env->nextMarked > 0;
            unmarkmarked(env);
        }
        if (!stop) {
            const bool movedSinceRelease = env->cursorX != g_lastRelease.x || env->cursorY != g_lastRelease.y;
            if (env->moveObject != -1 && !isPressState(env->state) && movedSinceRelease) {
                endDragAcrossWindows(window, env);
            } else {
                setLButtonDownFlag(0);
                fsm(UP_FSM, env);
                if (unmarked) redraw_all_objects(env);
            }
        }
        g_lastRelease = POINT{env->cursorX, env->cursorY};
    }
    if (rubberBandMarkMode) markInsideBand(window, env);
    return 0;
}

LRESULT lButtonDblClk(HWND, Env *env, UINT, WPARAM, LPARAM) {
    fsm(DOUBLECLICK_FSM, env);
    return 0;
}

LRESULT mouseWheel(HWND window, Env *env, UINT message, WPARAM wParam, LPARAM lParam) {
    const int bar = GetKeyState(VK_MENU) < 0 ? SB_HORZ : SB_VERT;
    const int code = GET_WHEEL_DELTA_WPARAM(wParam) < 0 ? SB_LINEDOWN : SB_LINEUP;
    const Q9Obj *under = objectAtPoint(env->cursorX, env->cursorY, env);
    if (under && (under->id == PIPE_Q9 || under->id == SIGNAL_Q9)) {
        // Until the line leaves the cursor, or the view can move no further.
        for (int i = 0; i < 10000 && objectAtPoint(env->cursorX, env->cursorY, env) == under; ++i)
            if (!scrollChild(window, env, bar, code)) break;
    } else {
        for (int i = 0; i < 6; ++i) scrollChild(window, env, bar, code);
    }
    g_wheel = 1;
    return 0;
}

LRESULT sysKeyDown(HWND window, Env *env, UINT message, WPARAM wParam, LPARAM lParam) {
    closeShortTextOf(env);
    if (wParam == VK_PRIOR || wParam == VK_NEXT) {
        PostMessageW(window, WM_KEYDOWN, wParam, lParam);
    } else if (wParam == VK_RETURN && objectAtPoint(env->cursorX, env->cursorY, env)) {
        // Not while a box or a dialog of the diagram holds its lock, as the context menus.
        if (env->closed <= 0) SendMessageW(window, WM_COMMAND, CM_MARKED_DESCRIPTION, 0);
    } else if (!(wParam == 'N' && IsIconic(window))) {
        PostMessageW(mainWindowOf(window), WM_SYSKEYDOWN, wParam, lParam);
    }
    refreshKeyWords();
    return 0;
}

LRESULT sysKeyUp(HWND window, Env *env, UINT message, WPARAM wParam, LPARAM lParam) {
    setShiftDownFlag(GetKeyState(VK_SHIFT) < 0 ? 1 : 0);
    refreshKeyWords();
    if (wParam == VK_CONTROL || g_wheel) {
        g_wheel = 0;
        SendMessageW(window, WM_KEYUP, VK_CONTROL, 0);
        return 0;
    }
    PostMessageW(mainWindowOf(window), WM_SYSKEYUP, wParam, lParam);
    return 0;
}

LRESULT keyDown(HWND window, Env *env, UINT message, WPARAM wParam, LPARAM lParam) {
    const bool repeated = (lParam & (1 << 30)) != 0;
    // The short text goes with the next key; the Space that opened it repeats while held.
    if (env->shortTextWindow && !(wParam == VK_SPACE && repeated)) {
        closeShortTextOf(env);
        // Space shows a short text while it is held: pressed to close one, it opens none.
        if (wParam == VK_SPACE) return 0;
    }
    if (wParam == VK_SHIFT) setShiftDownFlag(1);
    if (wParam == VK_CONTROL) setScrollCtrlFlag(1);
    if (wParam == VK_ESCAPE) {
        fsm(ESC_FSM, env);
        return 0;
    }
    if (wParam == VK_LEFT || wParam == VK_RIGHT || wParam == VK_UP || wParam == VK_DOWN) {
        arrowKey(env, wParam);
        return 0;
    }
    return wm_keydown_child(window, env, wParam, lParam);
}

LRESULT keyUp(HWND window, Env *env, UINT message, WPARAM wParam, LPARAM lParam) {
    if (wParam == VK_SHIFT) setShiftDownFlag(0);
    if (wParam == VK_CONTROL) setScrollCtrlFlag(0);
    if (wParam == VK_APPS) {
        if (const int event = rmenu_child(env)) fsm(event, env);
        return 0;
    }
    return wm_keyup_child(window, env, wParam, lParam);
}

LRESULT character(HWND window, Env *env, UINT message, WPARAM wParam, LPARAM lParam) {
    return onChar(window, env, wParam, lParam);
}

LRESULT rButtonDown(HWND window, Env *env, UINT message, WPARAM wParam, LPARAM lParam) {
    env->ignoreNextClick = 0;
    closeShortTextOf(env);
    return 0;
}

LRESULT rButtonUp(HWND window, Env *env, UINT message, WPARAM wParam, LPARAM lParam) {
    if (const int event = rmenu_child(env)) fsm(event, env);
    return 0;
}

// A click on another window, or the focus taken away: the keys go elsewhere.
LRESULT killFocus(HWND window, Env *env, UINT message, WPARAM wParam, LPARAM lParam) {
    closeShortTextOf(env);
    return DefWindowProcW(window, message, wParam, lParam);
}
} // namespace childmsg
