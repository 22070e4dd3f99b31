// groups_iface.cpp: the group list box and the group commands of the main window. The group
// table and its state path live in the core (frame/groups); this side owns the list box.
#include "win/frame/groups_iface.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "win/frame/frame_hooks.h"
#include "win/frame/samefile.h"
#include "model/childtable.h"
#include "frame/diag.h"
#include "frame/groups.h"
#include "frame/session.h"
#include "frame/sm_stack.h"
#include "frame/statusline.h"
#include "frame/terms.h"
#include "frame/utility.h"
#include "fsm/fsm_iface.h"
#include "win/frame/menu.h"
#include "model/env.h"
#include "model/object_utility.h"
#include "win/resource.h"
#include "win/frame/toolbar.h"
#include "win/frame/win_utility.h"
#include "win/frame/wm_command.h"
#include "win/wtext.h"
#include "win/frame/app_messages.h"

namespace {
// Ties one list box to the core's group table and lends the core the window operations its group
// commands need. openWorkspaceList reads a group, fills the box and sets its tab stop. A double
// click then reaches workspaceListNotify, which hands the item's index and a set of callbacks to
// openGroupEntry. Closing may first close the members' windows, then empties the table, destroys
// the box and greys the menu commands. The box handle is shared by both commands, and
// getGroupListBox must vet it before reuse, since the window can be gone while the handle remains.
HWND g_listBox;

// A current child without an Env counts as not in the foreground, so the core gets 1 only when
// enterForegroundDiagram has something to enter.
int diagramIsForeground(void *) {
    HWND child = (HWND)getCurrentChild();
    return child && GetForegroundWindow() == child && GetChildEnv((Q9Window)child);
}

void enterForegroundDiagram(void *) {
    HWND child = (HWND)getCurrentChild();
    Env *env = child ? GetChildEnv((Q9Window)child) : nullptr;
    if (!env) return;
    sm_push_diagram("l_populate_sm_stack", __LINE__, env->Filename);
    set_current_object(env, env->border);
    // The reset precedes the event, so TRNSFRD_FSM is handled from the reset state, with the
    // border already the current object.
    fsm_reset(&env->state);
    fsm(TRNSFRD_FSM, env);
}

// The context is null because both callbacks ignore their first argument.
GroupStateHooks stateHooks() { return GroupStateHooks{nullptr, diagramIsForeground, enterForegroundDiagram}; }

Q9Window windowShowing(void *, const char *path) {
    // firstChild and nextChild share this cursor, so one walk must keep using the same variable.
    int i = 0;
    for (Q9Window w = firstChild(&i); w; w = nextChild(&i)) {
        Env *env = GetChildEnv(w);
        if (env && sameFile(env->Filename, path)) return w;
    }
    return nullptr;
}

void toggleWindow(void *, Q9Window window) {
    HWND w = (HWND)window;
    SetActiveWindow(w);
    ShowWindow(w, IsIconic(w) ? SW_SHOWNORMAL : SW_MINIMIZE);
}

// The context is the main window, which workspaceListNotify puts first in its GroupOpenHooks.
int openRecord(void *context, const session_window *record) {
    return openDiagramRecord((HWND)context, record, 0, 0);
}
int zoomToFit(void *) { return frameDiagramWindows().zoomToFitActive(); }
void enableZoomIn(void *context) {
    toolbarCtl(TOOLBAR_ENABLE, ID_SADTVIEW_ZOOMIN);
    menu_handler(MENU_ENABLE, (HWND)context, nullptr, MENU_VIEW, ID_SADTVIEW_ZOOMIN);
}

int isGroupMember(const char *path) {
    for (int i = 0; i < groupEntryCount(); ++i)
        if (sameFile(groupEntryPath(i), path)) return 1;
    return 0;
}

// A handle whose window has been destroyed is forgotten here, so the next openWorkspaceList makes
// a new box instead of sending to a dead one.
HWND getGroupListBox() { return g_listBox && IsWindow(g_listBox) ? g_listBox : (g_listBox = nullptr); }
} // namespace

HWND openWorkspaceList(HWND window, const char *path) {
    // Lives through the whole function: open_workspace gets it first and ow_fix_stack_out needs it
    // again at the end.
    SmScope reading;
    open_workspace(path, reading);
    if (read_diagram_group(path) == 1) setSessionWorkspace(path);
    menu_handler(MENU_ENABLE, window, nullptr, MENU_FILE, ID_SADTFILE_CLOSEWORKSPACE);
    if (!getGroupListBox()) {
        g_listBox = CreateWindowExW(0, L"LISTBOX", L"",
                                    WS_CHILD | WS_VISIBLE | WS_THICKFRAME | WS_VSCROLL | LBS_USETABSTOPS | LBS_NOTIFY,
                                    0, 29, 320, 120, window, (HMENU)(INT_PTR)ID_GROUPLIST,
                                    (HINSTANCE)GetWindowLongPtrW(window, GWLP_HINSTANCE), nullptr);
        if (g_listBox) SendMessageW(g_listBox, WM_SETFONT, (WPARAM)getAppFont(APP_FONT_CONTROLS), TRUE);
    } else {
        // A reused box keeps its font but must lose the former group's lines, or the new ones
        // would be added after them.
        SendMessageW(g_listBox, LB_RESETCONTENT, 0, 0);
    }
    // Creating the box can fail; the filling is then skipped, the stack is still put right, and
    // the caller gets null.
    if (g_listBox) {
        HDC dc = GetDC(g_listBox);
        // A fresh device context carries the system font, so the box's own font is selected for
        // the widths to fit what it draws.
        HGDIOBJ former = SelectObject(dc, getAppFont(APP_FONT_CONTROLS));
        LONG widest = 0;
        for (int i = 0; i < groupEntryCount(); ++i) {
            // The box has no LBS_SORT, so lines stay in the order added and item i is entry i by
            // base name. workspaceListNotify relies on that.
            const group_entry *e = groupEntryAt(GROUP_BASE_NAME_ORDER, i);
            if (!e) break;
            char line[2 * GROUP_PATH_SIZE + 4];
            std::snprintf(line, sizeof line, " %s\t%s", e->baseName, e->path);
            SendMessageW(g_listBox, LB_ADDSTRING, 0, (LPARAM)toWide(line).c_str());
            std::wstring base = toWide(e->baseName);
            SIZE extent{0, 0};
            GetTextExtentPoint32W(dc, base.c_str(), (int)base.size(), &extent);
            if (extent.cx > widest) widest = extent.cx;
        }
        SelectObject(dc, former);
        ReleaseDC(g_listBox, dc);
        // Tab stops count in quarters of the average character width, not pixels. A widest name of
        // 120 pixels gives 120 / 2 + 10 = 70 units; with characters averaging 8 pixels a unit is 2
        // pixels, so the paths start at 140.
        int stop = (int)(widest / 2 + 10);
        SendMessageW(g_listBox, LB_SETTABSTOPS, 1, (LPARAM)&stop);
    }
    ow_fix_stack_out(path, stateHooks(), reading);
    return g_listBox;
}

void workspaceListNotify(HWND window, HWND listBox, int code) {
    if (code == LBN_DBLCLK) {
        if (groupEntryCount() == 0) return;
        int index = (int)SendMessageW(listBox, LB_GETCARETINDEX, 0, 0);
        GroupOpenHooks hooks{window, windowShowing, toggleWindow, openRecord, zoomToFit, enableZoomIn};
        openGroupEntry(index, hooks);
    } else if (code == LBN_KILLFOCUS) {
        // Index -1 clears the selection of a single-selection list box.
        SendMessageW(listBox, LB_SETCURSEL, (WPARAM)-1, 0);
    }
}

int id_sadtfile_closeworkspace(HWND window, WPARAM, LPARAM) {
    const char *closing = translate(": Stänger diagramgrupp");
    SmScope closingGroup;
    closingGroup.push(closing);
    trace_sm_and_send();
    // Watched: the box lets the user close a member meanwhile, and its handle may come again.
    DiagramWatch members[MAX_CHILDREN];
    int n = 0, i = 0;
    for (Q9Window w = firstChild(&i); w && n < MAX_CHILDREN; w = nextChild(&i)) {
        Env *env = GetChildEnv(w);
        // Members are gathered while the table still holds the group; after clearGroup no window
        // would match.
        if (env && isGroupMember(env->Filename)) members[n++] = watchDiagram(w);
    }
    if (n > 0) {
        int answer = messageBoxF((Q9Window)window, Q9_MB_YESNOCANCEL, "Q9", "%s",
                                 translate("Vill du stänga alla diagramfönster?"));
        // Cancel leaves before anything is changed: windows, table and list box all stand.
        // Answering no goes on and closes the group but keeps its windows.
        if (answer == Q9_IDCANCEL) {
            setGroupCloseCancelled(1);
            closingGroup.end();
            trace_sm_and_send();
            return 7;
        }
        if (answer == Q9_IDYES) {
            for (int k = 0; k < n; ++k)
                if (!diagramGone(members[k])) closeOwnWindow((HWND)members[k].window, false);
            // Counted after the closing, since diagrams outside the group may still be open and
            // need these commands.
            if (getNumberOfChildren() == 0) {
                menu_handler(MENU_GREY, window, nullptr, MENU_WINDOW, ID_SADTWINDOWS_CLOSEALL);
                menu_handler(MENU_GREY, window, nullptr, MENU_WINDOW, ID_SADTWINDOWS_CLOSEWINDOW);
                menu_handler(MENU_GREY, window, nullptr, MENU_WINDOW, ID_SADTWINDOWS_MINALL);
                menu_handler(MENU_GREY, window, nullptr, MENU_FILE, ID_SADTFILE_CLOSE);
            }
        }
    }
    clearGroup();
    setSessionWorkspace("");
    frameDiagramWindows().setWindowCaption(window, "", 0);
    if (getGroupListBox()) destroyOwnWindow(g_listBox);
    g_listBox = nullptr;
    menu_handler(MENU_GREY, window, nullptr, MENU_FILE, ID_SADTFILE_SAVEWORKSPACE);
    menu_handler(MENU_GREY, window, nullptr, MENU_FILE, ID_SADTFILE_SAVEALL);
    menu_handler(MENU_GREY, window, nullptr, MENU_FILE, ID_SADTFILE_CLOSEWORKSPACE);
    menu_handler(MENU_GREY, window, nullptr, MENU_EDIT, ID_SADTEDIT_ADDTOWORKSPACE);
    menu_handler(MENU_GREY, window, nullptr, MENU_EDIT, ID_SADTEDIT_DELETEFROMWORKSPACE);
    closingGroup.end();
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, "%s", translate("diagramgrupp "));
    // Checked first, so the stack is popped only when there is an entry to stop at.
    if (sm_contains(prefix)) {
        sm_pop_until("id_sadtfile_closeworkspace", __LINE__, prefix);
        sm_pop_top();
    }
    l_populate_sm_stack(stateHooks());
    return 7;
}
