// child_paint.cpp: painting the diagram window from its back buffer, the full redraw and
// scrolling in model units.
#include "win/window/child_paint.h"

#include "fsm/fsm_iface.h"
#include "model/diagram.h"
#include "model/env.h"
#include "model/line.h"
#include "win/frame/win_utility.h"
#include "win/window/drawQ9Object.h"

namespace {
// Keeps the diagram's picture in an off-screen buffer and copies it to the window, both for paint
// messages and after a full redraw. A scroll message goes to scrollChild, which lets scrollTarget
// work out the new position, stores it in env->Px or env->Py, redraws the whole buffer from there
// and then moves the scroll bar. The flag below selects the fine line step and is read when the
// scroll is handled, so setScrollCtrlFlag has to run first.
int g_scrollCtrl = 0;

// Moves the saved line's start against the scroll, converted from the scroll distance by the
// height. At height 200 a scroll from 10 to 30 gives 20 * 100 / 200 = 10, so x1 or y1 drops by 10.
// A height of zero or less counts as 100, which avoids dividing by zero.
void shiftLine(Env *env, int bar, int32_t before, int32_t after) {
    if (!env->savedLine) return;
    const int64_t d = ((int64_t)after - before) * 100 / (env->height > 0 ? env->height : 100);
    if (bar == SB_HORZ)
        env->savedLine->x1 = (int32_t)((int64_t)env->savedLine->x1 - d);
    else
        env->savedLine->y1 = (int32_t)((int64_t)env->savedLine->y1 - d);
}
} // namespace

void copyBufferToWindow(Env *env, const RECT &r) {
    BitBlt((HDC)env->windowDC, r.left, r.top, r.right - r.left, r.bottom - r.top, (HDC)env->bufferDC, r.left, r.top,
           SRCCOPY);
}

void setScrollCtrlFlag(int on) { g_scrollCtrl = on ? 1 : 0; }

void childFullRedraw(HWND window, Env *env) {
    RECT r{};
    GetClientRect(window, &r);
    if (r.right > env->screenWidth) r.right = env->screenWidth;
    if (r.bottom > env->screenHeight) r.bottom = env->screenHeight;
    {
        // The copy below puts the buffer over the client area.
        BufferOnly only(env);
        redrawEnv(nullptr, env->bufferDC, env, env->height, env->Px, env->Py);
    }
    // Nothing reached the window, so its redrawing need not be switched off around the drawing
    // (under Wine the switch costs as much as the drawing); what switching it off leaves behind,
    // a paint it was waiting for dropped, stays: the copy covers the client area.
    if (IsWindowVisible(window)) RedrawWindow(window, nullptr, nullptr, RDW_ALLCHILDREN | RDW_VALIDATE);
    copyBufferToWindow(env, r);
}

int32_t scrollLineStep(int ctrl, int shift) { return (ctrl ? 1 : 10) * (shift ? 5 : 1); }

// Line and page steps stop at 0 and at maximum, and a page is a quarter of the visible page: with
// page 200 and position 30, SB_PAGEUP steps 50 and lands on 0. The sums are made in 64 bits so
// that they cannot wrap before the comparison.
int32_t scrollTarget(int code, int32_t position, int32_t maximum, int32_t page, int32_t step, int32_t track) {
    switch (code) {
    case SB_PAGEUP: step = page / 4; [[fallthrough]];
    case SB_LINEUP:
        if (position <= 0) return position;
        return (int64_t)position - step <= 0 ? 0 : position - step;
    case SB_PAGEDOWN: step = page / 4; [[fallthrough]];
    case SB_LINEDOWN:
        if (position >= maximum) return position;
        return (int64_t)position + step > maximum ? maximum : position + step;
    case SB_THUMBTRACK: return track > maximum ? maximum : (track < 0 ? 0 : track);
    default: return position;
    }
}

int scrollChild(HWND window, Env *env, int bar, int code) {
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    GetScrollInfo(window, bar, &si);
    const bool horizontal = bar == SB_HORZ;
    const int32_t position = horizontal ? env->Px : env->Py;
    const int32_t maximum = horizontal ? env->dia_maxX : env->dia_maxY;
    const int32_t target = scrollTarget(code, position, maximum, (int32_t)si.nPage,
                                        scrollLineStep(g_scrollCtrl, isShiftDown()), si.nTrackPos);
    if (code == SB_THUMBTRACK) {
        POINT p;
        GetCursorPos(&p);
        ScreenToClient(window, &p);
        if (horizontal)
            env->cursorX = p.x;
        else
            env->cursorY = p.y;
    }
    const bool moved = target != position;
    if (moved) {
        shiftLine(env, bar, position, target);
        if (horizontal)
            env->Px = target;
        else
            env->Py = target;
        // The redraw reads Px and Py, so the new position must already be stored.
        childFullRedraw(window, env);
        SetScrollPos(window, bar, target, TRUE);
    }
    // The state machine is told even when the position stayed the same, since a thumb drag may
    // have changed the cursor.
    fsm(TRNSFRD_FSM, env);
    return moved ? 1 : 0;
}

namespace childmsg {
LRESULT paint(HWND window, Env *env, UINT message, WPARAM wParam, LPARAM lParam) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    BitBlt(dc, 0, 0, env->screenWidth, env->screenHeight, (HDC)env->bufferDC, 0, 0, SRCCOPY);
    EndPaint(window, &ps);
    return 0;
}

// Returning 1 tells Windows the background is done, so nothing is wiped before paint covers it.
LRESULT eraseBackground(HWND, Env *, UINT, WPARAM, LPARAM) { return 1; }

LRESULT hScroll(HWND window, Env *env, UINT message, WPARAM wParam, LPARAM lParam) {
    scrollChild(window, env, SB_HORZ, LOWORD(wParam));
    return 0;
}

LRESULT vScroll(HWND window, Env *env, UINT message, WPARAM wParam, LPARAM lParam) {
    scrollChild(window, env, SB_VERT, LOWORD(wParam));
    return 0;
}
} // namespace childmsg
