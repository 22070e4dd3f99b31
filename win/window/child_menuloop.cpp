// child_menuloop.cpp: the diagram window's menus: the menu loop on the state path, the status
// text of the entry selected, the command chosen and help.
#include "win/window/child_menuloop.h"

#include <cstdio>

#include "frame/sm_stack.h"
#include "frame/statusline.h"
#include "frame/terms.h"
#include "fsm/fsm_iface.h"
#include "model/env.h"
#include "model/object_utility.h"
#include "win/frame/context_help.h"
#include "win/frame/helper.h"
#include "win/frame/win_utility.h"
#include "win/frame/window_order.h"
#include "win/resource.h"
#include "win/window/child_rmenu.h"
#include "win/window/child_services.h"
#include "win/window/child_wm_command.h"

namespace {
int g_menuLoop = 0;

// The item under the cursor in one of the window's menus: its help text on the state path. A
// closing menu (flags 0xFFFF, no menu) clears the status text; a separator says nothing.
void menuItemSelected(HWND window, UINT item, UINT flags, HMENU menu) {
    if (flags == 0xFFFF && !menu) {
        clearStatusText();
    } else if (!(flags & MF_SEPARATOR)) {
        menuSelectChild(window, item, flags, menu);
        SetPropW(window, L"wm_menuselect", (HANDLE)1);
    }
}
} // namespace

int inMenuLoop() { return g_menuLoop; }
void forgetMenuLoop() { g_menuLoop = 0; }

namespace childmsg {
LRESULT command(HWND window, Env *env, UINT, WPARAM wParam, LPARAM) {
    const UINT id = LOWORD(wParam);
    if (id == ID_SADTTOOLS_SNAP) {
        saveDiagramAsBitmap(window, env);
        return 0;
    }
    return wm_command_child(window, id, env);
}

LRESULT menuSelect(HWND window, Env *, UINT, WPARAM wParam, LPARAM lParam) {
    menuItemSelected(window, LOWORD(wParam), HIWORD(wParam), (HMENU)lParam);
    return 0;
}

LRESULT enterMenuLoop(HWND window, Env *env, UINT message, WPARAM wParam, LPARAM lParam) {
    windowStackMoved(message, lParam);
    g_menuLoop = 1;
    sm_push("-!-");
    if (!wParam) {
        sm_push(translate("Systemmeny"));
    } else {
        char text[128];
        std::snprintf(text, sizeof text, translate("Meny för %s"),
                      env->current_object ? object_kind_name(env->current_object, KIND_NOUN_BARE) : "");
        sm_push(text);
    }
    trace_sm_and_send();
    return 0;
}

LRESULT exitMenuLoop(HWND window, Env *env, UINT message, WPARAM wParam, LPARAM lParam) {
    windowStackMoved(message, lParam);
    if (g_menuLoop) {
        sm_pop_top();
        sm_pop_top();
        g_menuLoop = 0;
        env->ignoreNextClick = 1;
    }
    clearStatusText();
    trace_sm_and_send();
    return 0;
}

LRESULT help(HWND window, Env *env, UINT message, WPARAM wParam, LPARAM lParam) {
    const HELPINFO *info = reinterpret_cast<const HELPINFO *>(lParam);
    if (info && SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(info->MousePos.x, info->MousePos.y)) == HTCAPTION)
        openHelpFile(window, 0, "help", kDiagramCaptionHelp, "txt", HELP_TEXT);
    else if (info && (HWND)info->hItemHandle == window)
        fsm(HELP_FSM, env);
    else if (info)
        child_q9Helper(const_cast<HELPINFO *>(info));
    return 0;
}
} // namespace childmsg
