// child_frame.cpp: the diagram window's frame: activation, moving and sizing, the caption's
// clicks and the system menu's restore.
#include "win/window/child_frame.h"

#include <cstdio>
#include <cstring>

#include "model/childtable.h"
#include "frame/diag.h"
#include "frame/sm_stack.h"
#include "frame/statusline.h"
#include "frame/terms.h"
#include "frame/utility.h"
#include "fsm/fsm_iface.h"
#include "model/diagram.h"
#include "model/env.h"
#include "model/objects.h"
#include "win/frame/app_messages.h"
#include "win/frame/mainwnd.h"
#include "win/frame/win_utility.h"
#include "win/frame/window_order.h"
#include "win/window/child_menuloop.h"
#include "win/window/child_window.h"
#include "win/window/drawQ9Object.h"
#include "win/window/shorttext.h"

namespace {
// Handles activation, moving, sizing and caption clicks of the diagram windows. Activation moves
// the active marks and the diagram's name on the state path from one window to the next, and
// g_activating keeps it from running inside itself. Window properties carry short-lived facts
// between messages: a caption press is set by one handler, read by sysCommand and removed on
// release or deactivation. A caption double click switches between the free area and the placement
// saved in g_enlarged, whose slot forgetEnlarged gives back.
int g_activating = 0;
HWND g_lastMoved = nullptr, g_lastSized = nullptr;
// One pair of rectangles serves all diagram windows, so the window is compared along with the
// rectangle before a redraw is skipped.
RECT g_lastMovedRect{}, g_lastSizedRect{};
HWND g_firstShown = nullptr; // the diagram window now shown for the first time

void wm_activate_child(HWND window, Env *env, WPARAM wParam, LPARAM lParam) {
    // SetFocus and other calls below can bring about a new activation, which is dropped here. The
    // flag is cleared only at the end, so a return put in between would block all later
    // activations.
    if (g_activating) return;
    g_activating = 1;
    HWND other = (HWND)lParam;
    const bool otherIsDiagram = other && isChildWindow((Q9Window)other);
    if (LOWORD(wParam) == WA_INACTIVE) {
        forgetMenuLoop();
        env->ignoreNextClick = 0;
        RemovePropW(window, L"WM_NCLBUTTONDOWN");
        RemovePropW(window, L"wm_menuselect");
        env->namePushed = 0;
        env->active = 0;
        // When something other than a diagram takes over, lastActive stays set, so the diagram
        // last used can still be told.
        if (otherIsDiagram) env->lastActive = 0;
        diagram_name_cnd_pop_until_trace_sm_and_send("wm_activate_child", __LINE__, env->Filename);
        for (int part = 1; part <= 4; ++part) clearStatusPart(part);
    } else {
        // namePushed makes the push happen once per activation period: a second activation without
        // a deactivation between them adds no second entry.
        if (!env->namePushed) {
            char prefix[64];
            std::snprintf(prefix, sizeof prefix, "%s", translate("diagram "));
            if (sm_contains(prefix)) {
                sm_pop_until_tag(prefix);
                sm_pop_top();
                dblirt(3);
            }
            if (!env->Filename[0]) {
                newDiagramName(env->Filename, sizeof env->Filename);
                if (std::strncmp(sm_top(), prefix, std::strlen(prefix)) == 0) sm_pop_top();
                if (Border *b = static_cast<Border *>(env->border)) {
                    // The short designation follows the new file name only while it equals the
                    // designation. It is cut at the first dot and at 40 characters: "plan.v2.txt"
                    // gives "plan".
                    if (std::strcmp(b->props.shortDesignation, b->props.designation) == 0) {
                        char base[41];
                        std::snprintf(base, sizeof base, "%s", fileNamePart(env->Filename));
                        if (char *dot = std::strchr(base, '.')) *dot = 0;
                        std::snprintf(b->props.shortDesignation, sizeof b->props.shortDesignation, "%s", base);
                    }
                }
            }
            sm_push_diagram("wm_activate_child", __LINE__, env->Filename);
            env->namePushed = 1;
        }
        setZoomButtons(mainWindowOf(window), env->height);
        fixScrollBars(env);
        // A diagram that loses the activation to another clears its own mark above. Coming from
        // elsewhere, the mark may sit on any diagram, so all are cleared before this one is set.
        if (!otherIsDiagram)
            for (int i = 0; i < getNumberOfChildren(); ++i)
                if (Env *e = GetChildEnv(childByIndex(i))) e->lastActive = 0;
        env->active = 1;
        env->lastActive = 1;
        // A pointer position to be used once: the property goes first, so the next activation
        // leaves the pointer alone. It holds client coordinates with x in the high word:
        // 0x0064000A means x 100, y 10.
        if (HANDLE pos = GetPropW(window, L"curPos")) {
            RemovePropW(window, L"curPos");
            const DWORD v = (DWORD)(uintptr_t)pos;
            POINT p{(LONG)HIWORD(v), (LONG)LOWORD(v)};
            ClientToScreen(window, &p);
            SetCursorPos(p.x, p.y);
        }
        fsm(TRNSFRD_FSM, env);
        SetFocus(window);
        showLayerStatus(env, env->current_object);
    }
    g_activating = 0;
}

// Where each window stood before its caption double click enlarged it.
struct EnlargedFrom {
    HWND window;
    WINDOWPLACEMENT placement;
    // Filled only when the window was maximised, since WINDOWPLACEMENT keeps the restored
    // rectangle and not the maximised one.
    RECT maximised;
};
EnlargedFrom g_enlarged[MAX_CHILDREN] = {};

// Gives the window's own slot, else claims the first free one, else null when the table is full.
// The claim waits until the loop is over, because the window's own slot may lie after a free one.
EnlargedFrom *enlargedFrom(HWND window) {
    EnlargedFrom *free = nullptr;
    for (EnlargedFrom &e : g_enlarged) {
        if (e.window == window) return &e;
        if (!e.window && !free) free = &e;
    }
    if (free) *free = EnlargedFrom{window, {}, {}};
    return free;
}

void captionDoubleClick(HWND window, Env *env) {
    EnlargedFrom *from = enlargedFrom(window);
    // Without a slot there would be nowhere to return to, so the window is not enlarged.
    if (!from) return;
    if (!env->captionEnlarged) {
        env->captionEnlarged = 1;
        // GetWindowPlacement requires the length to be filled in beforehand.
        from->placement.length = sizeof from->placement;
        GetWindowPlacement(window, &from->placement);
        if (IsZoomed(window)) GetWindowRect(window, &from->maximised);
        const RECT free = mainFreeArea();
        // Restored first, so that the window does not keep its maximised state at the new size.
        // One unit is left free on each side: an area from 0 to 1000 gives left 1 and width 998.
        ShowWindow(window, SW_RESTORE);
        MoveWindow(window, free.left + 1, free.top + 1, free.right - free.left - 2, free.bottom - free.top - 2, TRUE);
    } else {
        env->captionEnlarged = 0;
        const bool wasMaximised = from->placement.showCmd == SW_SHOWMAXIMIZED;
        fitPlacementIntoWorkArea(&from->placement);
        SetWindowPlacement(window, &from->placement);
        const RECT &r = from->maximised;
        // The placement brings back the maximised state; the move then puts the window on the
        // exact rectangle it had.
        if (wasMaximised) MoveWindow(window, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    }
}
} // namespace

HWND mainWindowOf(HWND window) {
    HWND owner = GetWindow(window, GW_OWNER);
    return owner ? owner : getMainWindow();
}

void forgetEnlarged(HWND window) {
    // Windows reuses handles, so a slot left behind could pass for that of a new window.
    for (EnlargedFrom &e : g_enlarged)
        if (e.window == window) e = EnlargedFrom{};
}

void showingFirstTime(HWND window) { g_firstShown = window; }

namespace childmsg {
LRESULT windowPosChanged(HWND window, Env *env, UINT message, WPARAM wParam, LPARAM lParam) {
    // The windows the diagram owns (Kalkyl, property windows, boxes) stay above it.
    windowStackMoved(message, lParam);
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT size(HWND window, Env *env, UINT message, WPARAM wParam, LPARAM lParam) {
    if (wParam == SIZE_MINIMIZED || wParam == SIZE_RESTORED || wParam == SIZE_MAXIMIZED) redrawBasket(mainWindowOf(window));
    if (wParam == SIZE_RESTORED || wParam == SIZE_MAXIMIZED) {
        childFullRedraw(window, env);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT sizing(HWND window, Env *env, UINT message, WPARAM wParam, LPARAM lParam) {
    if (wParam < 1 || wParam > 8) awBeep(440, 150, "child_frame", __LINE__);
    const RECT *r = reinterpret_cast<const RECT *>(lParam);
    // Repeated messages with the same rectangle cost no redraw.
    if (r && (window != g_lastSized || !EqualRect(r, &g_lastSizedRect))) {
        g_lastSized = window;
        g_lastSizedRect = *r;
        childFullRedraw(window, env);
    }
    return TRUE;
}

// WM_MOVE and WM_MOVING.
LRESULT move(HWND window, Env *env, UINT message, WPARAM wParam, LPARAM lParam) {
    // Paints what is pending in the main window at once, so the ground uncovered by the move does
    // not wait until the drag ends.
    if (HWND main = mainWindowOf(window)) RedrawWindow(main, nullptr, nullptr, RDW_UPDATENOW);
    RECT r{};
    // Asked of the window because lParam differs: a client position for WM_MOVE, a pointer to a
    // rectangle for WM_MOVING.
    GetWindowRect(window, &r);
    if (window != g_lastMoved || !EqualRect(&r, &g_lastMovedRect)) {
        g_lastMoved = window;
        g_lastMovedRect = r;
        // Into the back buffer alone: the paint asked for below copies it over the window.
        // A drawing on both with the window's redrawing switched off left the window as
        // untouched, and under Wine the switch made the window paint its frame once more.
        BufferOnly only(env);
        redrawEnv(nullptr, env->bufferDC, env, env->height, env->Px, env->Py);
    }
    InvalidateRect(window, nullptr, FALSE);
    return message == WM_MOVING ? TRUE : 0;
}

LRESULT ncActivate(HWND window, Env *env, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window == g_firstShown && wParam) {
        // Just shown, its whole frame is still to be painted: the active caption is painted
        // with it, not once more before (under Wine a frame costs some milliseconds).
        const LRESULT r = DefWindowProcW(window, message, wParam, -1);
        // The -1 told DefWindowProcW not to paint the caption, so the frame is marked for painting
        // here.
        RedrawWindow(window, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
        return r;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT activate(HWND window, Env *env, UINT message, WPARAM wParam, LPARAM lParam) {
    wm_activate_child(window, env, wParam, lParam);
    return 0;
}

LRESULT getMinMaxInfo(HWND window, Env *env, UINT message, WPARAM wParam, LPARAM lParam) {
    maximiseOnBoard(window, reinterpret_cast<MINMAXINFO *>(lParam));
    return 0;
}

LRESULT ncHitTest(HWND window, Env *env, UINT message, WPARAM wParam, LPARAM lParam) {
    const LRESULT hit = DefWindowProcW(window, message, wParam, lParam);
    // A saved line decides first. With none, and moveObject other than -1, the cursor is left as
    // it is.
    if (hit == HTCLIENT) {
        if (env->savedLine)
            SetCursor(crossCursor());
        else if (env->moveObject == -1)
            SetCursor(arrowCursor());
    }
    return hit;
}

LRESULT ncLButtonDown(HWND window, Env *env, UINT message, WPARAM wParam, LPARAM lParam) {
    closeShortTextOf(env); // a click on the frame or the scroll bars is a click too
    // Tells sysCommand that a caption press is under way, so that it lets a restore through.
    if (wParam == HTCAPTION) SetPropW(window, L"WM_NCLBUTTONDOWN", (HANDLE)1);
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT ncLButtonUp(HWND window, Env *env, UINT message, WPARAM wParam, LPARAM lParam) {
    RemovePropW(window, L"WM_NCLBUTTONDOWN");
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT ncLButtonDblClk(HWND window, Env *env, UINT message, WPARAM wParam, LPARAM lParam) {
    // DefWindowProcW is not called, so the system's own maximising by double click does not happen
    // as well.
    if (wParam == HTCAPTION) captionDoubleClick(window, env);
    return 0;
}

LRESULT sysCommand(HWND window, Env *env, UINT message, WPARAM wParam, LPARAM lParam) {
    // For example 0xF012 becomes 0xF010, which is SC_MOVE.
    const UINT command = wParam & 0xFFF0; // the low four bits are the system's own
    // Swallows a restore of a visible, minimised window when neither a caption press nor a menu
    // choice is noted and the main window is not minimised itself. If one test fails, the restore
    // goes on to the system.
    if (command == SC_RESTORE && !GetPropW(window, L"WM_NCLBUTTONDOWN") && IsWindowVisible(window) &&
        IsIconic(window) && !IsIconic(mainWindowOf(window)) && lParam == 0 && !GetPropW(window, L"wm_menuselect"))
        return 0;
    // The Env may be gone once the window is closed, so nothing touches it before the return.
    // ChildWindowFunc leaves out its second check after WM_SYSCOMMAND for the same reason.
    if (command == SC_CLOSE && IsWindowEnabled(window)) {
        closeOwnWindow(window, false);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
} // namespace childmsg
