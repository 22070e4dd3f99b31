// wm_command.cpp: the main window's commands. The commands that act on a diagram need the
// current diagram window; without one they answer with the no-active-diagram box. What they do
// with a diagram belongs to the diagram window and the tools, which take them over.
#include "wm_command.h"

#include "about.h"
#include "analysis/analysis_iface.h"
#include "frame/childtable.h"
#include "frame/diag.h"
#include "frame/utility.h"
#include "helper.h"
#include "mainwnd.h"
#include "menu.h"
#include "model/env.h"
#include "resource.h"
#include "toolbar.h"

namespace {
struct PageRow {
    UINT id;
    const char *page;
};
// Searched from the top by helpPageOfCommand, so the first row wins if an id is entered twice. An
// id listed here is answered as help and gets no further in wm_command.
const PageRow kPages[] = {
    {ID_SADTHELP_ABOUTHELP, "Q9GuiHelpsubsystem"}, {ID_SADTHELP_INDEX, "indexQ9Gui"},
    {ID_SADTHELP_CONTENT, "Q9Gui"}, {ID_Q9HELP_INTRO, "Q9_start"},
    {40187, "Q9HelpMeWithProCharts"}, {40188, "Q9HelpMeWithHelp"}, {40189, "Q9HelpMeWithEnterData"},
    {40190, "Q9HelpMeWithSearchInf"}, {40191, "Q9HelpMeWithSums"}, {40192, "Q9HelpMeWithActivity"},
    {40193, "Q9HelpMeWithProjects"}, {40194, "Q9HelpMeWithBreakDown"}, {40195, "Q9HelpMeWithLayers"},
    {40196, "Q9HelpMeWithReference"}, {40197, "Q9HelpMeWithBlockMove"},
};

// An id in this list is settled in the diagram branch of wm_command, which returns before the
// switch; a case added there for one of these ids would not run.
const UINT kDiagramCommands[] = {
    ID_SADTFILE_CLOSE, ID_SADTWINDOWS_CLOSEWINDOW, ID_SADTFILE_PRINT, ID_SADTTOOLS_SNAP, ID_SADTTOOLS_ITEMLIST,
    ID_SADTTOOLS_PRODLIST, ID_SADTTOOLS_CONTACTLIST, ID_SADTTOOLS_REFLIST, ID_SADTTOOLS_ATTRIBUTE,
    ID_SADTTOOLS_PICTURELISTONE, ID_SADTTOOLS_PICTURELISTTWO, ID_SADTTOOLS_ANCESTORLISTONE,
    ID_SADTTOOLS_ANCESTORLISTTWO, ID_SADTTOOLS_GENERCHECK, ID_SADTTOOLS_GENERINV, ID_SADTTOOLS_CALC,
    ID_SADTTOOLS_TEXTSEARCH, ID_SADTTOOLS_IMPORT, ID_SADTVIEW_FULL, ID_SADTVIEW_ZOOMIN, ID_SADTVIEW_ZOOMOUT,
    ID_SADTTOOLS_SEARCH, ID_SADTTOOLS_JOBLIST, ID_SADTTOOLS_SUM, ID_SADTTOOLS_EXPORTTOXML,
};

// Sets the Edit menu entry and the toolbar button of each command from the same flag, so the two
// cannot disagree after a call.
void undoRedo(HWND window, bool undoOn, bool redoOn) {
    menu_handler(redoOn ? MENU_ENABLE : MENU_GREY, window, nullptr, MENU_EDIT, ID_SADTEDIT_REDO);
    menu_handler(undoOn ? MENU_ENABLE : MENU_GREY, window, nullptr, MENU_EDIT, ID_SADTEDIT_UNDO);
    toolbarCtl(redoOn ? TOOLBAR_ENABLE : TOOLBAR_DISABLE, ID_SADTEDIT_REDO);
    toolbarCtl(undoOn ? TOOLBAR_ENABLE : TOOLBAR_DISABLE, ID_SADTEDIT_UNDO);
}
} // namespace

const char *helpPageOfCommand(UINT id) {
    for (const PageRow &r : kPages)
        if (r.id == id) return r.page;
    return nullptr;
}

int needsCurrentDiagram(UINT id) {
    for (UINT d : kDiagramCommands)
        if (d == id) return 1;
    return 0;
}

LRESULT wm_command(HWND window, WPARAM wParam, LPARAM) {
    // The high word tells a menu choice (0) from an accelerator (1); dropping it makes both arrive
    // as the same id.
    UINT id = LOWORD(wParam);
    if (id == ID_ARTLIST) return 1;
    // Looked up ahead of the diagram test, so help opens with no diagram window present.
    if (const char *page = helpPageOfCommand(id)) {
        openHelpFile(window, 0, "help", page, "html", 2);
        return 1;
    }
    if (needsCurrentDiagram(id)) {
        HWND child = (HWND)getCurrentChild();
        if (!child) {
            // Text search names no owner for its box.
            showNoActiveDiagram(id == ID_SADTTOOLS_TEXTSEARCH ? nullptr : (Q9Window)window);
            return 1;
        }
        // A current window without an environment drops the command silently, the two close
        // commands included.
        if (!GetChildEnv((Q9Window)child)) return 1;
        // Posted, not sent: this handler returns before the child starts to close.
        if (id == ID_SADTFILE_CLOSE || id == ID_SADTWINDOWS_CLOSEWINDOW) PostMessageW(child, WM_CLOSE, 0, 0);
        return 1;
    }
    switch (id) {
    case ID_SADTFILE_EXIT:
        PostMessageW(window, WM_CLOSE, 0, 0);
        break;
    case ID_SADTHELP_TOD:
        SendMessageW(window, WM_APP, 2, 0);
        break;
    case ID_SADTHELP_ABOUT:
        showAboutBox(window);
        break;
    case ID_SADTHELP_LASTERR:
        showLatestError((Q9Window)window);
        // Gives the keyboard focus back to the current diagram, if there is one, once
        // showLatestError has returned.
        if (HWND child = (HWND)getCurrentChild()) SetFocus(child);
        break;
    case ID_SADTEDIT_UNDO:
        undoRedo(window, false, true);
        break;
    case ID_SADTEDIT_REDO:
        undoRedo(window, false, false);
        break;
    case ID_SADTWINDOWS_MINALL: {
        int i = 0;
        // `i` carries the position in the walk from firstChild to each nextChild call, so the loop
        // must not change it.
        for (Q9Window w = firstChild(&i); w; w = nextChild(&i)) SendMessageW((HWND)w, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        break;
    }
    case ID_SADTWINDOWS_CLOSEALL: {
        // The handles are gathered before the first WM_CLOSE, because a window that closes during
        // the walk could change the table being walked. The bound on n keeps the array from
        // overflowing, and with no children nothing is sent.
        HWND all[MAX_CHILDREN];
        int n = 0, i = 0;
        for (Q9Window w = firstChild(&i); w && n < MAX_CHILDREN; w = nextChild(&i)) all[n++] = (HWND)w;
        for (int k = 0; k < n; ++k) SendMessageW(all[k], WM_CLOSE, 0, 0);
        break;
    }
    default:
        break; // the inert commands: Spara, Nytt, Klipp ut ...
    }
    return 1;
}
