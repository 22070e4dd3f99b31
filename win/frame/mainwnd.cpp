// mainwnd.cpp: the main window procedure and its handlers.
#include "win/frame/mainwnd.h"

#include <shellapi.h>

#include <string>
#include <vector>

#include "frame/board.h"
#include "frame/diag.h"
#include "frame/groups.h"
#include "frame/options.h"
#include "frame/sm_stack.h"
#include "frame/statusline.h"
#include "frame/strlist.h"
#include "frame/terms.h"
#include "frame/tips.h"
#include "frame/utility.h"
#include "fsm/fsm_iface.h"
#include "model/childtable.h"
#include "model/diagram.h"
#include "model/env.h"
#include "model/window_iface.h"
#include "win/frame/app_messages.h"
#include "win/frame/context_help.h"
#include "win/frame/drawboard.h"
#include "win/frame/frame_hooks.h"
#include "win/frame/host_win.h"
#include "win/frame/mainwnd_rmenu.h"
#include "win/frame/menu.h"
#include "win/frame/message_table.h"
#include "win/frame/openReference.h"
#include "win/frame/print_from_settings.h"
#include "win/frame/settings.h"
#include "win/frame/toolbar.h"
#include "win/frame/toolbar_tips.h"
#include "win/frame/win_utility.h"
#include "win/frame/window_order.h"
#include "win/frame/wm_command.h"
#include "win/resource.h"
#include "win/wtext.h"

namespace {
void placeBasket(HWND window) {
    frameDiagramWindows().computeBasketRect(window);
    frameDiagramWindows().arrangeBasketWindows(window, nullptr);
    InvalidateRect(window, nullptr, TRUE);
}

// Whether the active window is the shown diagram the main window's commands work on, or a window
// it owns (an object dialog, a list window, Kalkyl): activating the main window then would raise
// it with every diagram over that window and its diagram.
bool activeInCurrentDiagram(HWND window) {
    HWND child = (HWND)getCurrentChild();
    if (!child || IsIconic(child) || !IsWindowVisible(child) || GetWindow(child, GW_OWNER) != window) return false;
    for (HWND w = GetActiveWindow(); w; w = GetWindow(w, GW_OWNER))
        if (w == child) return true;
    return false;
}

// A click on a toolbar button (not in its article list, which takes typing) works on the active
// diagram and leaves it the active window with the focus, so the pointer over it goes on
// emphasising and naming objects.
bool toolbarClickLeavesDiagramActive(HWND window) {
    HWND toolbar = getToolbar();
    if (!toolbar || !activeInCurrentDiagram(window)) return false;
    const DWORD at = GetMessagePos();
    const POINT p{(short)LOWORD(at), (short)HIWORD(at)};
    HWND hit = WindowFromPoint(p);
    if (hit != toolbar && !(hit && GetParent(hit) == toolbar && hit == (HWND)GetPropW(toolbar, L"tracebtn"))) return false;
    return GetAncestor(toolbar, GA_ROOT) == window;
}

// A click on the menu bar opens the menu over the active diagram and leaves it active, so the
// pointer over it goes on emphasising and naming objects after the command.
bool menuClickLeavesDiagramActive(HWND window, UINT hitTest) { return hitTest == HTMENU && activeInCurrentDiagram(window); }

// ---- destroyed windows ------------------------------------------------------------------------
void diagramWindowDestroyed(HWND window, HWND destroyed) {
    Env *env = GetChildEnv((Q9Window)destroyed);
    if (env) {
        frameDiagramWindows().releaseTexts(env);
        if (env->closed > 0) fsmSemaphore(&env->closed, FSM_LOCK);
    }
    RemovePropW(destroyed, L"Env");
    menu_handler(MENU_GREY, window, nullptr, MENU_EDIT, ID_SADTEDIT_DELETE);
    if (getNumberOfChildren() < 2) {
        static const struct {
            int position;
            UINT id;
        } greyed[] = {{MENU_FILE, ID_SADTFILE_CLOSE}, {MENU_FILE, ID_SADTFILE_SAVE}, {MENU_FILE, ID_SADTFILE_SAVEAS},
                      {MENU_FILE, ID_SADTFILE_SAVEALL}, {MENU_FILE, ID_SADTFILE_PRINT},
                      {MENU_EDIT, ID_SADTEDIT_MARKALL}, {MENU_VIEW, ID_SADTVIEW_ZOOMIN},
                      {MENU_VIEW, ID_SADTVIEW_ZOOMOUT}, {MENU_VIEW, ID_SADTVIEW_FULL},
                      {MENU_TOOLS, ID_SADTTOOLS_EXPORTTOHTML}, {MENU_TOOLS, ID_SADTTOOLS_EXPORTTOXML},
                      {MENU_TOOLS, ID_SADTTOOLS_EXPORTTODB}, {MENU_TOOLS, ID_SADTTOOLS_SEARCH},
                      {MENU_TOOLS, ID_SADTTOOLS_SUM}, {MENU_TOOLS, ID_SADTTOOLS_JOBLIST},
                      {MENU_TOOLS, ID_SADTTOOLS_SNAP}, {MENU_TOOLS, ID_SADTTOOLS_GENERCHECK},
                      {MENU_TOOLS, ID_SADTTOOLS_GENERINV}, {MENU_TOOLS, ID_SADTTOOLS_ITEMLIST},
                      {MENU_TOOLS, ID_SADTTOOLS_PRODLIST}, {MENU_TOOLS, ID_SADTTOOLS_CONTACTLIST},
                      {MENU_TOOLS, ID_SADTTOOLS_REFLIST}, {MENU_TOOLS, ID_SADTTOOLS_PICTURELIST},
                      {MENU_TOOLS, ID_SADTTOOLS_ANCESTORLIST}, {MENU_TOOLS, ID_SADTTOOLS_CALC},
                      {MENU_TOOLS, ID_SADTTOOLS_ATTRIBUTE}, {MENU_TOOLS, ID_SADTTOOLS_TEXTSEARCH},
                      {MENU_TOOLS, ID_SADTTOOLS_IMPORT}, {MENU_WINDOW, ID_SADTWINDOWS_MINALL}};
        for (const auto &g : greyed) menu_handler(MENU_GREY, window, nullptr, g.position, g.id);
        static const UINT buttons[] = {ID_SADTFILE_SAVE,    ID_SADTFILE_SAVEALL, ID_SADTVIEW_ZOOMIN,
                                       ID_SADTVIEW_ZOOMOUT, ID_SADTEDIT_MARK,    ID_SADTTOOLS_SNAP};
        for (UINT id : buttons) toolbarCtl(TOOLBAR_DISABLE, id);
    } else {
        int i = 0;
        for (Q9Window w = firstChild(&i); w; w = nextChild(&i)) {
            if ((HWND)w == destroyed) continue;
            Env *e = GetChildEnv(w);
            if (e && e->markTab[0]) {
                menu_handler(MENU_ENABLE, window, nullptr, MENU_EDIT, ID_SADTEDIT_DELETE);
                break;
            }
        }
    }
    clearStatusText();
    trace_sm_and_send();
}

// The end of a window the main window is told of, when the program is the one destroying it.
void childWindowEnded(HWND window, HWND destroyed) {
    if (!notifiedGoneByProgram(reinterpret_cast<LPARAM>(destroyed))) return;
    wchar_t name[256] = {0};
    GetClassNameW(destroyed, name, 256);
    int index = window_class_index_of(fromWide(name).c_str());
    switch (index) {
    case WINDOW_CLASS_EDIT_CLASS:
        if (strlist *text = (strlist *)GetPropW(destroyed, L"text")) {
            RemovePropW(destroyed, L"text");
            strlist_free(text);
        }
        break;
    case WINDOW_CLASS_DIAGRAM: diagramWindowDestroyed(window, destroyed); break;
    case WINDOW_CLASS_OBJECT_DIALOG: case WINDOW_CLASS_EDIT: Q9_PANIC(); break;
    case WINDOW_CLASS_DIALOG: case WINDOW_CLASS_LIST_BOX: case WINDOW_CLASS_MAIN: case WINDOW_CLASS_MENU:
    case WINDOW_CLASS_SEARCH_GUI: break;
    default:
        messageBoxF(nullptr, 0, translate("Problem"), translate("Okänd fönsterklass %d. Se windowmanager"), index);
        Q9_PANIC();
        break;
    }
}

// ---- size -------------------------------------------------------------------------------------
BOOL CALLBACK showToolDialog(HWND w, LPARAM show) {
    wchar_t name[64] = {0};
    GetClassNameW(w, name, 64);
    if (!lstrcmpW(name, L"TextSearchDialog") || !lstrcmpW(name, L"CalcualtionDialogClass"))
        ShowWindow(w, (int)show);
    return TRUE;
}

// Minimised, the main window hides the program's other windows; restored, it shows them again,
// none activated on the way: the order they stood in and the window in front come back after.
bool g_minimised = false;

LRESULT wm_size(HWND window, UINT, WPARAM kind, LPARAM) {
    int show;
    if (kind == SIZE_MINIMIZED) show = SW_HIDE;
    else if (kind == SIZE_RESTORED || kind == SIZE_MAXIMIZED) show = SW_SHOWNA;
    else return 0;
    if (show == SW_HIDE) {
        keepStackingForMinimise(window);
        frameDialogs().hideObjectDialogs(nullptr);
        frameDialogs().hideEditWindows(nullptr);
    } else {
        frameDialogs().showObjectDialogs(nullptr);
        frameDialogs().showEditWindows(nullptr);
    }
    int i = 0;
    for (Q9Window w = firstChild(&i); w; w = nextChild(&i)) ShowWindow((HWND)w, show);
    EnumThreadWindows(GetCurrentThreadId(), showToolDialog, show);
    if (show == SW_SHOWNA && g_minimised) restoreStackingAfterMinimise();
    g_minimised = show == SW_HIDE;
    return 0;
}

// ---- timer, mouse, drops ----------------------------------------------------------------------
LRESULT onTimer(HWND, UINT, WPARAM id, LPARAM) {
    if (id != MAIN_TIMER_ID) return 0;
    HWND child = (HWND)getCurrentChild();
    if (!child || IsIconic(child)) return 0;
    if (Env *env = GetChildEnv((Q9Window)child)) recolourEvents(env);
    return 0;
}

void missedRelease() {
    const Q9WindowServices &s = windowServices();
    if (!(s.leftButtonDown() || s.shiftDown())) return;
    HWND child = (HWND)getCurrentChild();
    if (!child) return;
    // The release happened over another window: the diagram window never saw it.
    setLButtonDownFlag(0);
    setShiftDownFlag(0);
    Env *env = GetChildEnv((Q9Window)child);
    if (!env) return;
    if (env->moveObject != -1 && env->current_object) fsm(leaveEventOfKind(env->current_object->id), env);
    clearStatusText();
    trace_sm_and_send();
}

void openDroppedFiles(HWND window, HDROP drop) {
    // As on a disabled window: nothing opens under a box or inside a read.
    if (!workMayStart()) {
        blirt("WARNING", 1, "WM_DROPFILES", "%s", "dropped while nothing may start: ignored");
        DragFinish(drop);
        return;
    }
    UINT n = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < n; ++i) {
        const UINT length = DragQueryFileW(drop, i, nullptr, 0);
        std::vector<wchar_t> wname(length + 1, L'\0');
        DragQueryFileW(drop, i, wname.data(), length + 1);
        std::string name;
        if (!nameFromWide(window, wname.data(), name, ENV_FILENAME_SIZE)) continue;
        if (!isDiagramFileName(name.c_str())) {
            messageBoxF((Q9Window)window, 0, translate("Q9: formatfel"), translate("Filen '%s' är inte en diagramfil."),
                        name.c_str());
            continue;
        }
        if (frameDiagramWindows().openDiagramPath(window, name.c_str(), 0, 1)) frameDiagramWindows().zoomToFitActive();
    }
    DragFinish(drop);
}

// ---- keys -------------------------------------------------------------------------------------
LRESULT onKeyUp(HWND window, UINT, WPARAM key, LPARAM) {
    switch (key) {
    case VK_ESCAPE: refocusAfterMenuLoop(); break;
    case VK_SPACE:
        if (isCursorOnTitleBar(window)) frameDiagramWindows().setWindowCaption(window, getGroupPath(), 0);
        break;
    case VK_APPS: showRightButtonMenu(window); break;
    case VK_F8: {
        const char *address = getSetting("supportmail");
        OpenMailTo(*address ? address : nullptr);
        break;
    }
    default: break;
    }
    return 0;
}

LRESULT onChar(HWND window, UINT, WPARAM c, LPARAM) {
    if (c == 'c' || c == 'C') {
        menu_handler(MENU_ENABLE, window, nullptr, MENU_EDIT, ID_SADTEDIT_UNDO);
        toolbarCtl(TOOLBAR_ENABLE, ID_SADTEDIT_UNDO);
    } else if (optionValue(OPTV_DEBUG) && c == 'S') {
        setStepwise(1);
    } else if (optionValue(OPTV_DEBUG) && c == 's') {
        setStepwise(0);
    }
    return 0;
}

// ---- WM_APP -----------------------------------------------------------------------------------
LRESULT wm_app(HWND window, UINT, WPARAM subcommand, LPARAM id) {
    switch (subcommand) {
    case APP_STARTUP: {
        // Start-up runs once, from WinMain_Q9: a start-up message from anywhere else is ignored.
        const char *files = static_cast<const char *>(takeHandedOut(id, HANDOUT_STARTUP_FILES));
        if (!files) {
            blirt("WARNING", 1, "WM_APP", "APP_STARTUP not sent by the program: ignored");
            break;
        }
        {
            const StartingUpScope starting;
            const StatusPaintHold hold; // start-up writes a dozen texts: the bar shows the last
            subcommand_x(window, 1, files);
        }
        // Whether or not a session placed the main window: the basket is where minimised
        // diagram windows lie in either case.
        placeBasket(window);
        break;
    }
    case APP_TIPS:
        if (!sentByProgram(id, HANDOUT_TIPS, window, "APP_TIPS")) break;
        if (tipCount() == 0) loadTips();
        showTips();
        focusCurrentChild();
        break;
    case APP_PRINT:
        // Only the set-up dialog's own request prints; the same message from elsewhere is not one.
        if (frameOutput().takePrintRequest()) printFromSettings(printSettings());
        else blirt("WARNING", 1, "WM_APP", "APP_PRINT not asked for by the set-up dialog: ignored");
        break;
    case APP_RMENU:
        if (!sentByProgram(id, HANDOUT_RMENU, window, "APP_RMENU")) break;
        loadRightButtonMenu(window);
        break;
    default:
        // Any process may post WM_APP: a subcommand the program never sends is dropped unseen.
        blirt("WARNING", 1, "WM_APP", "unknown subcommand %lu", (unsigned long)subcommand);
        break;
    }
    return 0;
}

// ---- life, frame, input and menus ------------------------------------------------------------
LRESULT wm_create(HWND window, UINT, WPARAM, LPARAM) {
    layoutDrawingBoardDefault(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    HDC dc = GetDC(window);
    for (int i = APP_FONT_HEAVY; i <= APP_FONT_TITLE; ++i) createFonts(i, dc);
    ReleaseDC(window, dc);
    return 0;
}

LRESULT onDestroy(HWND window, UINT, WPARAM, LPARAM) {
    frameOutput().reportUnfreedMemory(window);
    freeRightButtonMenu(window);
    deleteFonts();
    quitProgram(0);
    return 0;
}

LRESULT onActivate(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == WA_INACTIVE) showSymbolUnderCursor(nullptr, 1);
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT onPaint(HWND window, UINT, WPARAM wParam, LPARAM lParam) {
    paintDrawingBoard(window, wParam, lParam);
    return 0;
}

LRESULT onClose(HWND window, UINT, WPARAM wParam, LPARAM lParam) {
    wm_close(window, wParam, lParam);
    return 0;
}

LRESULT onGetMinMaxInfo(HWND, UINT, WPARAM, LPARAM lParam) {
    MINMAXINFO *info = reinterpret_cast<MINMAXINFO *>(lParam);
    info->ptMinTrackSize.x = 780;
    info->ptMinTrackSize.y = 550;
    return 0;
}

LRESULT onWindowPosChanged(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (HWND tb = getToolbar()) SendMessageW(tb, WM_SIZE, wParam, lParam);
    if (HWND bar = getStatusBar()) SendMessageW(bar, WM_SIZE, wParam, lParam);
    fitStatusParts(getMainWindow());
    windowStackMoved(message, lParam);
    refitMaximisedOnBoard();
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT onCopyData(HWND window, UINT, WPARAM wParam, LPARAM lParam) {
    return frameOutput().copyData(window, wParam, lParam);
}

LRESULT wm_notify(HWND, UINT, WPARAM, LPARAM lParam) {
    toolbarTipNotified(reinterpret_cast<NMHDR *>(lParam));
    return 0;
}

LRESULT onMouseActivate(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (toolbarClickLeavesDiagramActive(window) || menuClickLeavesDiagramActive(window, LOWORD(lParam)))
        return MA_NOACTIVATE;
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT onHelp(HWND window, UINT, WPARAM, LPARAM lParam) {
    main_window_wm_help(window, reinterpret_cast<HELPINFO *>(lParam));
    return 0;
}

LRESULT onKeyDown(HWND window, UINT, WPARAM key, LPARAM) {
    if (key == VK_SPACE && isCursorOnTitleBar(window)) frameDiagramWindows().setWindowCaption(window, getGroupPath(), 1);
    return 0;
}

LRESULT onSysKeyUp(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    refocusAfterMenuLoop();
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT onCommand(HWND window, UINT, WPARAM wParam, LPARAM lParam) {
    wm_command(window, wParam, lParam);
    return 0;
}

LRESULT onSysCommand(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (wParam & 0xFFF0) {
    case SC_MINIMIZE:
        // Before the system hides the windows the main window owns.
        keepStackingForMinimise(window);
        break;
    case SC_MAXIMIZE:
    case SC_RESTORE:
        DefWindowProcW(window, message, wParam, lParam);
        placeBasket(window);
        return 0;
    case SC_KEYMENU: SetFocus(window); break;
    default: break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT onMenuSelect(HWND window, UINT, WPARAM wParam, LPARAM lParam) {
    menuSelectStatus(window, WM_MENUSELECT, LOWORD(wParam), HIWORD(wParam), lParam);
    return 0;
}

// wParam: whether the loop is a popup's (the board's right-button menu).
LRESULT onEnterMenuLoop(HWND window, UINT message, WPARAM popup, LPARAM lParam) {
    menuSelectStatus(window, WM_ENTERMENULOOP, MENU_LOOP_START, MENU_LOOP_START, popup);
    windowStackMoved(message, lParam);
    return 0;
}

LRESULT onExitMenuLoop(HWND window, UINT message, WPARAM, LPARAM lParam) {
    menuSelectStatus(window, WM_EXITMENULOOP, MENU_LOOP_END, MENU_LOOP_END, 0);
    windowStackMoved(message, lParam);
    return 0;
}

LRESULT onMouseMove(HWND window, UINT, WPARAM, LPARAM) {
    showSymbolUnderCursor(window, 0);
    missedRelease();
    return 0;
}

// The board takes its click on the release.
LRESULT onLButtonDown(HWND, UINT, WPARAM, LPARAM) { return 0; }

LRESULT onLButtonUp(HWND window, UINT, WPARAM, LPARAM) {
    resetStatePathToBoard(window);
    HWND child = (HWND)getCurrentChild();
    if (child && GetFocus() == child)
        if (Env *env = GetChildEnv((Q9Window)child)) sm_push_diagram("MainWndProc", __LINE__, env->Filename);
    return 0;
}

LRESULT onRButtonUp(HWND window, UINT, WPARAM, LPARAM) {
    showRightButtonMenu(window);
    return 0;
}

// A child's creation, end or click; only the end carries a window.
LRESULT wm_parentnotify(HWND window, UINT, WPARAM wParam, LPARAM lParam) {
    if (!getCurrentChild()) SetFocus(window);
    if (LOWORD(wParam) == WM_DESTROY) childWindowEnded(window, reinterpret_cast<HWND>(lParam));
    return 0;
}

LRESULT onExitSizeMove(HWND window, UINT, WPARAM, LPARAM) {
    placeBasket(window);
    return 0;
}

LRESULT onDropFiles(HWND window, UINT, WPARAM wParam, LPARAM) {
    openDroppedFiles(window, reinterpret_cast<HDROP>(wParam));
    return 0;
}

// ---- the message table ------------------------------------------------------------------------
// Each row's handler takes what its message carries, unpacked for the step that does the work,
// and gives the message's answer; one that lets the system's handling run as well ends in
// DefWindowProcW, as a message the table does not name does.
using MainHandler = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

constexpr MessageRow<MainHandler> kMainMessages[] = {
    {WM_CREATE, wm_create},
    {WM_DESTROY, onDestroy},
    {WM_SIZE, wm_size},
    {WM_ACTIVATE, onActivate},
    {WM_PAINT, onPaint},
    {WM_CLOSE, onClose},
    {WM_GETMINMAXINFO, onGetMinMaxInfo},
    {WM_WINDOWPOSCHANGED, onWindowPosChanged},
    {WM_COPYDATA, onCopyData},
    {WM_NOTIFY, wm_notify},
    {WM_MOUSEACTIVATE, onMouseActivate},
    {WM_HELP, onHelp},
    {WM_KEYDOWN, onKeyDown},
    {WM_KEYUP, onKeyUp},
    {WM_CHAR, onChar},
    {WM_SYSKEYUP, onSysKeyUp},
    {WM_COMMAND, onCommand},
    {WM_SYSCOMMAND, onSysCommand},
    {WM_TIMER, onTimer},
    {WM_MENUSELECT, onMenuSelect},
    {WM_ENTERMENULOOP, onEnterMenuLoop},
    {WM_EXITMENULOOP, onExitMenuLoop},
    {WM_MOUSEMOVE, onMouseMove},
    {WM_LBUTTONDOWN, onLButtonDown},
    {WM_LBUTTONUP, onLButtonUp},
    {WM_RBUTTONUP, onRButtonUp},
    {WM_PARENTNOTIFY, wm_parentnotify},
    {WM_EXITSIZEMOVE, onExitSizeMove},
    {WM_DROPFILES, onDropFiles},
    {WM_APP, wm_app},
};
static_assert(eachMessageOnce(kMainMessages), "a message has two rows in kMainMessages");
} // namespace

ATOM registerMainClass(HINSTANCE instance) {
    WNDCLASSEXW c{};
    c.cbSize = sizeof c;
    c.style = 0;
    c.lpfnWndProc = MainWndProc;
    c.hInstance = instance;
    c.hIcon = LoadIconW(instance, L"Q9ICON");
    c.hCursor = arrowCursor();
    c.hbrBackground = (HBRUSH)GetStockObject(GRAY_BRUSH);
    c.lpszMenuName = L"Menu";
    c.lpszClassName = L"Q9";
    return RegisterClassExW(&c);
}

int isCursorOnTitleBar(HWND window) {
    TITLEBARINFO info{};
    info.cbSize = sizeof info;
    if (!GetTitleBarInfo(window, &info)) return 0;
    POINT p;
    GetCursorPos(&p);
    return PtInRect(&info.rcTitleBar, p) ? 1 : 0;
}

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (windowMessageFromOutside(window, message)) return 0;
    if (const auto *row = findMessage(kMainMessages, message)) return row->handle(window, message, wParam, lParam);
    return DefWindowProcW(window, message, wParam, lParam);
}
