// statuserr.cpp: status-line errors and cursor positions.
#include "win/frame/statuserr.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>

#include "analysis/analysis_iface.h"
#include "model/childtable.h"
#include "frame/sm_stack.h"
#include "frame/statusline.h"
#include "frame/terms.h"
#include "frame/utility.h"
#include "win/frame/mainwnd.h"
#include "win/frame/menu.h"
#include "model/env.h"
#include "win/resource.h"

namespace {
// Reports a user error made in a diagram and converts pointer positions. An error is formatted,
// announced by beeps, stored with its time as the latest error and made reachable from the menus;
// then a short notice goes through the state stack to the status line. The position helpers
// translate between screen and client coordinates or read the point kept in the diagram's Env.
void stampLastErrorTime() {
    std::time_t now = std::time(nullptr);
    std::tm *t = std::localtime(&now);
    // "09:05.07" is 8 characters, which with the terminator fills the 9 exactly.
    if (t) std::snprintf(lastErrorTime(), 9, "%02d:%02d.%02d", t->tm_hour % 100, t->tm_min % 100, t->tm_sec % 100);
}

void enableLastErrorMenu() {
    HWND child = (HWND)getCurrentChild();
    if (!child) return;
    HMENU menu = (HMENU)GetPropW(child, L"IdleMenu");
    if (menu) EnableMenuItem(menu, CM_LAST_ERROR, MF_BYCOMMAND | MF_ENABLED);
}

void MsgToStatusBar(int beeps, const char *diagramName, const char *format, va_list arguments) {
    char text[4096];
    // A message of more than 4,095 characters is cut here.
    std::vsnprintf(text, sizeof text, format, arguments);
    HWND main = getMainWindow();
    // Without a main window nothing is stored and no beep sounds.
    if (!main) return;
    beepPattern(beeps);
    menu_handler(MENU_ENABLE, main, nullptr, MENU_HELP, ID_SADTHELP_LASTERR);
    stampLastErrorTime();
    setLatestErrorDetail(diagramName, translate(text));
    enableLastErrorMenu();
    lastErrorCount() = 0;
    sm_push(translate(": användarfel, se \"Senaste felmeddelande\" under \"Hjälp\" på menyn."));
    trace_sm_and_send();
    // Takes the notice off again, so the stack ends as it began.
    sm_pop_top();
}
} // namespace

void MsgToStatusBarF(int beeps, const char *diagramName, const char *format, ...) {
    va_list ap;
    va_start(ap, format);
    MsgToStatusBar(beeps, diagramName, format, ap);
    va_end(ap);
}

void getCursorClientPos(POINT *point, HWND window) {
    GetCursorPos(point);
    ScreenToClient(window, point);
}

void getCursorPoint(POINT *point, HWND diagramWindow) {
    Env *env = GetChildEnv((Q9Window)diagramWindow);
    // The point stays unwritten on this path.
    if (!env) {
        Q9_PANIC();
        return;
    }
    point->x = env->cursorX;
    point->y = env->cursorY;
}

void setCursorClientPos(int x, int y, HWND window) {
    POINT p{x, y};
    ClientToScreen(window, &p);
    SetCursorPos(p.x, p.y);
}
