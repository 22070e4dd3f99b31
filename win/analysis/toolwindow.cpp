// toolwindow.cpp: the opening of the diagram's tool windows (toolwindow.h).
#include "win/analysis/toolwindow.h"

#include <cstdio>

#include "analysis/searchgui.h"
#include "frame/diag.h"
#include "frame/terms.h"
#include "win/frame/lasterror.h"
#include "win/frame/mainwnd.h"
#include "model/env.h"
#include "win/frame/win_utility.h"
#include "win/wtext.h"

namespace {
// The box "Q9: begränsning" with the translated text.
void refuseToolWindow(HWND owner, const char *text) {
    // The text travels as the argument of "%s", so a percent sign in a translation is printed and
    // not read as a format.
    messageBoxF((Q9Window)owner, Q9_MB_ICONEXCLAMATION, translate("Q9: begränsning"), "%s", translate(text));
}
} // namespace

bool refusedBesideList(const char *text) {
    if (!isSearchGuiOpen()) return false;
    HWND list = (HWND)getSearchGuiWindow();
    if (list) SetForegroundWindow(list);
    // A null list handle skips the raising above, but not the refusal nor the answer true.
    refuseToolWindow(list, text);
    return true;
}

bool toolWindowMayOpen(const ToolWindowState &g, const char *besideList, const char *onlyOne) {
    // The list window is tested first, so when both hindrances hold the user gets one box, the one
    // with besideList.
    if (refusedBesideList(besideList)) return false;
    if (g.window) {
        if (g.diagram) BringWindowToTop(g.diagram);
        refuseToolWindow(g.diagram, onlyOne);
        return false;
    }
    return true;
}

bool beginToolWindow(ToolWindowState &g, Env *env, const wchar_t *cls, WNDPROC proc) {
    // These four are renewed before the early return below: the class is registered once, but the
    // diagram may be another one at the next opening.
    g.env = env;
    g.font = (HFONT)env->font;
    g.instance = getInstance();
    g.diagram = (HWND)env->hwnd;
    if (g.registered) return true;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = proc;
    wc.hInstance = g.instance;
    wc.hIcon = LoadIconW(g.instance, L"Q9ICON");
    wc.hCursor = arrowCursor();
    wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    wc.lpszClassName = cls;
    g.registered = RegisterClassExW(&wc) != 0;
    if (!g.registered) {
        show_last_error("rc = RegisterClassEx( &wc )");
        // registered is still false here, so the next opening tries the registration again.
        g.env = nullptr;
        g.diagram = nullptr;
    }
    return g.registered;
}

std::string markedObjectsText(const Env *env) {
    char text[64] = "";
    if (env->nextMarked == 1) std::snprintf(text, sizeof text, translate(", %d markerat objekt"), env->nextMarked);
    else if (env->nextMarked > 1) std::snprintf(text, sizeof text, translate(", %d markerade objekt"), env->nextMarked);
    return text;
}

HWND createToolWindow(ToolWindowState &g, const wchar_t *cls, const char *title, int width, int height,
                      void (*setOpen)(int)) {
    RECT place{};
    // The rectangle of a minimised window is not that of its normal place, so its parent, when it
    // has one, serves as the anchor.
    HWND anchor = IsIconic(g.diagram) && GetParent(g.diagram) ? GetParent(g.diagram) : g.diagram;
    GetWindowRect(anchor, &place);
    // Creation sends messages to the window procedure before CreateWindowExW returns; the flag
    // must already be set when they arrive.
    setOpen(1);
    // Beside the diagram, but whole on the board as the program's other windows.
    const RECT r = fitIntoFreeArea(RECT{place.left + 100, place.top + 100, place.left + 100 + width, place.top + 100 + height});
    // A diagram at 200,150 and a size of 400 by 300 give 300,250,700,550 when nothing has to be
    // moved. CreateWindowExW wants width and height, hence the differences.
    HWND window = CreateWindowExW(0, cls, toWide(title).c_str(), WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE,
                                  r.left, r.top, r.right - r.left, r.bottom - r.top, g.diagram, nullptr, g.instance,
                                  nullptr);
    if (!window) {
        setOpen(0);
        g.env = nullptr;
        g.diagram = nullptr;
    }
    return window;
}
