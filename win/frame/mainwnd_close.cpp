// mainwnd_close.cpp: closing the main window: refused under a box, else the session is written
// and the diagram windows close one by one.
#include "win/frame/mainwnd_close.h"

#include <cstdio>

#include "frame/diag.h"
#include "frame/filewriter.h"
#include "frame/session.h"
#include "frame/sm_stack.h"
#include "frame/statusline.h"
#include "frame/terms.h"
#include "frame/utility.h"
#include "model/childtable.h"
#include "model/env.h"
#include "model/object_utility.h"
#include "win/frame/app_messages.h"
#include "win/frame/mainwnd.h"
#include "win/frame/win_utility.h"
#include "win/frame/window_order.h"

namespace {
int g_closeDepth;

int collectSessionRecords(session_window *out, int max) {
    int n = 0, i = 0;
    for (Q9Window w = firstChild(&i); w && n < max; w = nextChild(&i)) {
        Env *env = GetChildEnv(w);
        if (!env) continue;
        if (env->hwnd != w)
            messageBoxF(nullptr, 0, "Corrupted child detected in \nfunction \"write_session_file()\"", "%s",
                        "wm_command");
        session_window &r = out[n];
        initSessionWindow(&r);
        WINDOWPLACEMENT wp{};
        wp.length = sizeof wp;
        if (!GetWindowPlacement((HWND)w, &wp)) {
            messageBoxF(nullptr, 0, "System Error", "%s @ %d: GetWindowPlacement() failed", "session", __LINE__);
        } else {
            r.show = (int32_t)wp.showCmd;
            r.left = wp.rcNormalPosition.left;
            r.top = wp.rcNormalPosition.top;
            r.right = wp.rcNormalPosition.right;
            r.bottom = wp.rcNormalPosition.bottom;
            r.maxX = wp.ptMaxPosition.x;
            r.maxY = wp.ptMaxPosition.y;
            r.minX = wp.ptMinPosition.x;
            r.minY = wp.ptMinPosition.y;
        }
        std::snprintf(r.path, sizeof r.path, "%s", env->Filename);
        r.zoom = env->height;
        r.centreX = env->Px;
        r.centreY = env->Py;
        r.active = (env->active || env->lastActive) ? 1 : 0;
        ++n;
    }
    return n;
}
} // namespace

void closeAllChildrenFirst(HWND diagramWindow) {
    Env *env = GetChildEnv((Q9Window)diagramWindow);
    sm_push("-!-");
    if (!env) {
        sm_push(translate("stänger diagramfönster"));
        Q9_PANIC();
    } else {
        sm_pushf("closeAllChildrenFirst", __LINE__, translate("stänger %s"),
                 env->border ? get_object_label(env->border) : fileNamePart(env->Filename));
    }
    trace_sm_and_send();
    sm_pop_top();
    sm_pop_top();
}

LRESULT l_wm_close(HWND window, WPARAM, LPARAM) {
    if (g_closeDepth++ > 0) {
        beepPattern(3);
    }
    // The session: the main window's placement and one record per diagram window.
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    GetWindowPlacement(window, &wp);
    SessionPlacement placement{wp.flags, wp.showCmd, Q9Point{wp.ptMinPosition.x, wp.ptMinPosition.y},
                               Q9Point{wp.ptMaxPosition.x, wp.ptMaxPosition.y},
                               Q9Rect{wp.rcNormalPosition.left, wp.rcNormalPosition.top, wp.rcNormalPosition.right,
                                      wp.rcNormalPosition.bottom}};
    session_window records[SESSION_MAX_WINDOWS];
    int count = collectSessionRecords(records, SESSION_MAX_WINDOWS);
    // The old file stays whole when the new one cannot be written; say so, since the
    // windows of this run will not come back.
    // With no session file (its folder refused at start, the user told then) nothing is written.
    uint32_t error = 0;
    if (getSessionFile()[0] && !write_session_file(getSessionFile(), &placement, records, count, &error)) {
        char what[FILE_WRITER_PATH_SIZE + 128], reason[512];
        std::snprintf(what, sizeof what, translate("Kunde inte spara sessionsfilen %s"), getSessionFile());
        messageBoxF((Q9Window)window, Q9_MB_ICONEXCLAMATION, translate("Q9: Information"), "%s\n%s", what,
                    fileErrorReason(error, reason, sizeof reason));
    }
    while (getNumberOfChildren() > 0) {
        HWND child = (HWND)childByIndex(0);
        closeAllChildrenFirst(child);
        destroyOwnWindow(child);
        // A window that would not go is taken out so the loop ends.
        if (getNumberOfChildren() > 0 && (HWND)childByIndex(0) == child) removeChild((Q9Window)child);
    }
    destroyOwnWindow(window);
    g_closeDepth--;
    return 0;
}

LRESULT wm_close(HWND window, WPARAM wParam, LPARAM lParam) {
    // Every other window is disabled under a box or dialog, so only a close from outside comes
    // here then. A diagram is never closed under its own read.
    if (!workMayStart()) {
        // Owned by the box the user must answer first, which then has the front again.
        HWND box = bringModalWindowForward() ? topModalWindow() : nullptr;
        messageBoxF((Q9Window)(box ? box : window), Q9_MB_ICONINFORMATION, translate("Information"), "%s",
                    translate("Det går inte att stänga programmet när ett meddelande ligger på skärmen"));
        if (box && IsWindow(box)) SetForegroundWindow(box);
        return 0;
    }
    return l_wm_close(window, wParam, lParam);
}
