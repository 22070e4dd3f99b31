// mainwnd_menuloop.cpp: the state path of the main window's menu loop, entry by entry.
#include "win/frame/mainwnd_menuloop.h"

#include <string>

#include "frame/diag.h"
#include "frame/groups.h"
#include "frame/menustatus.h"
#include "frame/session.h"
#include "frame/sm_stack.h"
#include "frame/statusline.h"
#include "frame/terms.h"
#include "frame/utility.h"
#include "model/childtable.h"
#include "win/frame/drawboard.h"
#include "win/frame/mainwnd.h"
#include "win/frame/menu.h"
#include "win/frame/menu_window_hndlr.h"
#include "win/wtext.h"

namespace {
// Raised when a menu loop ends and lowered by refocusAfterMenuLoop, so one finished loop gives the
// focus back once.
int g_menuLoopEnded;
// -1 outside a menu loop, 0 from its start until the first entry is selected, then counting up.
// Nonzero tells that a bar title may have put two entries on the state path that must come off
// again.
int g_menuSelections = -1;
int g_boardPopup;

const char *kFile = "mainwnd_menuloop";
} // namespace

// Empties the path and builds it anew, so callers need not balance their own pushes first.
// Nineteen pops count as a runaway stack: it beeps and returns without pushing the board's entry.
void resetStatePathToBoard(HWND window) {
    int popped = 0;
    while (!sm_isEmpty() && popped < 19) {
        sm_pop_top();
        ++popped;
    }
    if (popped == 19) {
        awBeep(1200, 40, kFile, __LINE__);
        return;
    }
    sm_push(translate("Ritbordet"));
    if (isGroupOpen()) {
        sm_push("-!-");
        sm_pushf("resetStatePathToBoard", __LINE__, translate("diagramgrupp %s"), fileNamePart(getGroupPath()));
    }
    clearStatusText();
    trace_sm_and_send();
    showSymbolUnderCursor(window, 1);
}

namespace {
void menuLoopEntered(HWND window, bool boardPopup) {
    resetStatePathToBoard(window);
    sm_push("-!-");
    if (boardPopup) {
        sm_push(translate("popup-meny för ritbordet"));
        g_boardPopup = 1;
    } else {
        // The name follows the cursor and not how the menu was opened. With no window under it the
        // class name stays empty and the title bar test decides.
        POINT p;
        GetCursorPos(&p);
        HWND under = WindowFromPoint(p);
        wchar_t name[64] = {0};
        if (under) GetClassNameW(under, name, 64);
        if (!lstrcmpW(name, L"SysTabControl32")) sm_push(translate("Aktivitetslisten"));
        else if (isCursorOnTitleBar(window)) sm_push(translate("Titellisten"));
        else sm_push(translate("Menylisten"));
    }
    trace_sm_and_send();
    g_menuSelections = 0;
}

void menuItemSelected(HWND window, UINT item, UINT flags, HMENU menu) {
    // A closing menu reports flags 0xFFFF, which include MF_SEPARATOR, so that message ends here
    // too and counts as no selection.
    if (flags & MF_SEPARATOR) return;
    const bool title = item <= MENU_HELP && (menu == GetMenu(window) || (flags & MF_SYSMENU));
    if (title) {
        const char *term = (flags & MF_SYSMENU) && item == 0 ? "Systemmeny" : menuTopTerm((int)item);
        // A title replaces the one before it. From the board, the loop's start makes the path 3
        // deep, the first title 5, and the next title pops two and pushes two, so it stays at 5.
        if (g_menuSelections != 0) {
            sm_pop_top();
            sm_pop_top();
            clearStatusText();
        }
        g_menuSelections++;
        sm_push("-!-");
        sm_push(translate(term ? term : ""));
        trace_sm_and_send();
        return;
    }
    g_menuSelections++;
    MenuItemQuery q{};
    q.isPopup = (flags & MF_POPUP) != 0;
    static wchar_t text[25000];
    text[0] = 0;
    std::string popupText, entry;
    if (q.isPopup) {
        // WM_MENUSELECT gives a position for an entry that opens a popup and a command id for a
        // plain one, hence the two ways of fetching the text.
        GetMenuStringW(menu, item, text, 25000, MF_BYPOSITION);
        popupText = fromWide(text);
    }
    q.popupText = popupText.c_str();
    q.recentFolderCount = recentPathCount();
    q.recentFolder = getRecentPath;
    q.windowEntryCount = count_window_menu_entries();
    if (!q.isPopup && q.windowEntryCount) {
        GetMenuStringW(menu, item, text, 25000, MF_BYCOMMAND);
        entry = fromWide(text);
    }
    q.windowEntryText = entry.c_str();
    menuItemStatusText(item, q);
}

void menuLoopExited() {
    g_menuLoopEnded = 1;
    // The title's pair comes off only if something was selected. Items of the board's popup raise
    // the count without pushing, so that loop skips this step. The two pops below undo what
    // menuLoopEntered pushed.
    if (g_menuSelections != 0 && !g_boardPopup) {
        sm_pop_top();
        sm_pop_top();
    }
    sm_pop_top();
    sm_pop_top();
    clearStatusText();
    trace_sm_and_send();
    g_menuSelections = -1;
    g_boardPopup = 0;
}
} // namespace

void menuSelectStatus(HWND window, UINT message, int item, int flags, LPARAM menu) {
    switch (message) {
    case WM_ENTERMENULOOP: menuLoopEntered(window, menu != 0); break;
    case WM_MENUSELECT: menuItemSelected(window, (UINT)item, (UINT)flags, reinterpret_cast<HMENU>(menu)); break;
    case WM_EXITMENULOOP: menuLoopExited(); break;
    default: Q9_PANIC(); break;
    }
}

void focusCurrentChild() {
    if (HWND child = (HWND)getCurrentChild()) SetFocus(child);
}

void refocusAfterMenuLoop() {
    if (g_menuLoopEnded) {
        g_menuLoopEnded = 0;
        focusCurrentChild();
    }
}
