// diagram_iface.cpp: what the main window asks of the open diagram windows as a whole; the
// event colours stay inert until their part lands.
#include "diagram_iface.h"

#include <cstdio>

#include "context_help.h"
#include "frame/childtable.h"
#include "frame/session.h"
#include "model/env.h"

void recolourEvents(HWND, Env *) {}
void releaseDiagramTexts(Env *) {}
void mainWindowHelp(HWND window, HELPINFO *info) { main_window_wm_help(window, info); }

int collectSessionWindows(session_window *out, int max) {
    if (!out) return 0;
    int n = 0;
    // i walks the children and n the filled records, so a child without an Env leaves no gap: with
    // three children and the second lacking one, out[0] and out[1] are filled and 2 is returned.
    for (int i = 0; i < getNumberOfChildren() && n < max; ++i) {
        HWND w = (HWND)childByIndex(i);
        Env *env = w ? GetChildEnv((Q9Window)w) : nullptr;
        if (!env) continue;
        session_window &r = out[n];
        initSessionWindow(&r);
        WINDOWPLACEMENT p{};
        p.length = sizeof p;
        // When the call fails the place keeps what initSessionWindow gave it. rcNormalPosition is
        // the restored place, also while the window is minimised or maximised.
        if (GetWindowPlacement(w, &p)) {
            r.show = (int32_t)p.showCmd;
            r.left = p.rcNormalPosition.left;
            r.top = p.rcNormalPosition.top;
            r.right = p.rcNormalPosition.right;
            r.bottom = p.rcNormalPosition.bottom;
            r.maxX = p.ptMaxPosition.x;
            r.maxY = p.ptMaxPosition.y;
            r.minX = p.ptMinPosition.x;
            r.minY = p.ptMinPosition.y;
        }
        // A path longer than the field is cut, its terminating zero kept.
        std::snprintf(r.path, sizeof r.path, "%s", env->Filename);
        r.active = env->lastActive ? 1 : 0;
        r.zoom = env->height;
        r.centreX = env->Px;
        r.centreY = env->Py;
        ++n;
    }
    return n;
}
