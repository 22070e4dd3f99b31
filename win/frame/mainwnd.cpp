// mainwnd.cpp: the main window procedure and its handlers.
#include "win/frame/mainwnd.h"

#include <commctrl.h>
#include <shellapi.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "analysis/analysis_iface.h"
#include "win/frame/app_messages.h"
#include "win/frame/drawboard.h"
#include "win/frame/frame_hooks.h"
#include "frame/board.h"
#include "frame/childtable.h"
#include "frame/diag.h"
#include "frame/menustatus.h"
#include "frame/options.h"
#include "frame/sm_stack.h"
#include "frame/statusline.h"
#include "frame/strlist.h"
#include "frame/terms.h"
#include "frame/utility.h"
#include "fsm/fsm_iface.h"
#include "win/frame/helper.h"
#include "list/alloc.h"
#include "win/frame/menu.h"
#include "win/frame/menu_window_hndlr.h"
#include "model/diagram.h"
#include "model/env.h"
#include "model/object_utility.h"
#include "win/frame/openReference.h"
#include "output/printsetup.h"
#include "output/report.h"
#include "output/reportprint.h"
#include "win/resource.h"
#include "frame/defaulthandler.h"
#include "frame/groups.h"
#include "frame/session.h"
#include "win/frame/context_help.h"
#include "win/frame/groups_iface.h"
#include "win/frame/settings.h"
#include "frame/tips.h"
#include "win/frame/toolbar.h"
#include "win/frame/win_utility.h"
#include "win/frame/host_win.h"
#include "window/window_iface.h"
#include "win/frame/wm_command.h"
#include "win/wtext.h"

namespace {
HINSTANCE g_instance;
HWND g_mainWindow;
HACCEL g_accelerators;
char g_mainTitle[MAIN_TITLE_MAX + 1];
char g_sessionPath[SESSION_PATH_MAX + 1];
int g_startingUp;

HMENU g_rightMenu;       // "RMenu"
HMENU g_rightSubMenu;    // its first popup
int g_menuLoopEnded;
int g_menuSelections = -1;
int g_boardPopup;
int g_closeDepth;

const char *kFile = "mainwnd";

void focusCurrentChild() {
    if (HWND child = (HWND)getCurrentChild()) SetFocus(child);
}

void setStatusParts() {
    HWND bar = getStatusBar();
    if (!bar) return;
    RECT r;
    GetClientRect(g_mainWindow, &r);
    int32_t edges[6];
    statusPartWidths(r.right, edges);
    int parts[6];
    for (int i = 0; i < 6; ++i) parts[i] = edges[i];
    SendMessageW(bar, SB_SETPARTS, 6, (LPARAM)parts);
}

void placeBasket(HWND window) {
    frameDiagramWindows().computeBasketRect(window);
    frameDiagramWindows().arrangeBasketWindows(window, nullptr);
    InvalidateRect(window, nullptr, TRUE);
}

// ---- right-button menu ------------------------------------------------------------------------
void showRightButtonMenu(HWND window) {
    HMENU popup = (HMENU)GetPropW(window, L"hRightButtonSubMenu");
    if (!popup) return;
    EnableMenuItem(popup, 2, MF_BYPOSITION | MF_ENABLED);
    EnableMenuItem(popup, ID_SADTFILE_NEW, MF_BYCOMMAND | MF_GRAYED);
    POINT p;
    GetCursorPos(&p);
    TrackPopupMenu(popup, TPM_RIGHTBUTTON, p.x, p.y, 0, window, nullptr);
}

// A click on a toolbar button (not in its article list, which takes typing) works on the active
// diagram and leaves it the active window with the focus, so the pointer over it goes on
// emphasising and naming objects.
bool toolbarClickLeavesDiagramActive(HWND window) {
    HWND toolbar = getToolbar();
    HWND child = (HWND)getCurrentChild();
    if (!toolbar || !child || GetActiveWindow() != child || IsIconic(child) || !IsWindowVisible(child)) return false;
    const DWORD at = GetMessagePos();
    const POINT p{(short)LOWORD(at), (short)HIWORD(at)};
    HWND hit = WindowFromPoint(p);
    if (hit != toolbar && !(hit && GetParent(hit) == toolbar && hit == (HWND)GetPropW(toolbar, L"tracebtn"))) return false;
    return GetAncestor(toolbar, GA_ROOT) == window;
}

// ---- tooltips ---------------------------------------------------------------------------------
void wm_notify(HWND, LPARAM lParam) {
    NMHDR *header = reinterpret_cast<NMHDR *>(lParam);
    if (header->code == TTN_POP) {
        trace_sm_and_send();
        return;
    }
    if (header->code != TTN_GETDISPINFOW) return;
    NMTTDISPINFOW *info = reinterpret_cast<NMTTDISPINFOW *>(lParam);
    static wchar_t text[256];
    static std::string shown;
    if (const char *term = toolbarTooltipTerm((UINT)info->hdr.idFrom)) {
        std::wstring w = toWide(translate(term));
        lstrcpynW(text, w.c_str(), 256);
        info->lpszText = text;
        shown = translate(term);
    } else {
        shown = info->lpszText && !IS_INTRESOURCE(info->lpszText) ? fromWide(info->lpszText) : std::string();
    }
    sm_push("-!-");
    sm_push(translate("Verktygslisten"));
    sm_push("-!-");
    sm_push(shown.c_str());
    trace_sm_and_send();
    for (int i = 0; i < 4; ++i) sm_pop_top();
}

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
        } greyed[] = {{0, 40060}, {0, 40020}, {0, 40040}, {0, 40110}, {0, 40120}, {1, 40181}, {2, 40330},
                      {2, 40340}, {2, 40320}, {3, 45100}, {3, 45094}, {3, 45093}, {3, 45092}, {3, 45096},
                      {3, 45095}, {3, 40131}, {3, 45097}, {3, 45098}, {3, 40142}, {3, 40143}, {3, 40153},
                      {3, 40158}, {3, 40159}, {3, 40202}, {3, 40161}, {3, 40162}, {3, 40176}, {3, 40180},
                      {4, 40157}};
        for (const auto &g : greyed) menu_handler(MENU_GREY, window, nullptr, g.position, g.id);
        static const UINT buttons[] = {40020, 40110, 40330, 40340, 40280, 40131};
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

void wm_parentnotify(HWND window, WPARAM wParam, LPARAM lParam) {
    if (!getCurrentChild()) SetFocus(window);
    if (LOWORD(wParam) != WM_DESTROY || !notifiedGoneByProgram(lParam)) return;
    HWND destroyed = (HWND)lParam;
    wchar_t name[256] = {0};
    GetClassNameW(destroyed, name, 256);
    int index = window_class_index_of(fromWide(name).c_str());
    switch (index) {
    case 2:
        if (strlist *text = (strlist *)GetPropW(destroyed, L"text")) {
            RemovePropW(destroyed, L"text");
            strlist_free(text);
        }
        break;
    case 4: diagramWindowDestroyed(window, destroyed); break;
    case 0: case 1: Q9_PANIC(); break;
    case 3: case 5: case 6: case 7: case 8: break;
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

void wm_size(HWND, WPARAM kind) {
    int show;
    if (kind == SIZE_MINIMIZED) show = SW_HIDE;
    else if (kind == SIZE_RESTORED || kind == SIZE_MAXIMIZED) show = SW_SHOW;
    else return;
    if (show == SW_HIDE) {
        frameDialogs().hideObjectDialogs(nullptr);
        frameDialogs().hideEditWindows(nullptr);
    } else {
        frameDialogs().showObjectDialogs(nullptr);
        frameDialogs().showEditWindows(nullptr);
    }
    int i = 0;
    for (Q9Window w = firstChild(&i); w; w = nextChild(&i)) ShowWindow((HWND)w, show);
    EnumThreadWindows(GetCurrentThreadId(), showToolDialog, show);
}

// ---- timer, mouse, drops ----------------------------------------------------------------------
void onTimer(HWND window, WPARAM id) {
    if (id != MAIN_TIMER_ID) return;
    HWND child = (HWND)getCurrentChild();
    if (!child || IsIconic(child)) return;
    if (Env *env = GetChildEnv((Q9Window)child)) recolourEvents(env);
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

void onDropFiles(HWND window, HDROP drop) {
    UINT n = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < n; ++i) {
        wchar_t wname[MAX_PATH + 1] = {0};
        DragQueryFileW(drop, i, wname, MAX_PATH + 1);
        std::string name = fromWide(wname);
        if (name.size() > 260) name.resize(260);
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
void onKeyUp(HWND window, WPARAM key) {
    switch (key) {
    case VK_ESCAPE:
        if (g_menuLoopEnded) {
            g_menuLoopEnded = 0;
            focusCurrentChild();
        }
        break;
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
}

void onChar(HWND window, WPARAM c) {
    if (c == 'c' || c == 'C') {
        menu_handler(MENU_ENABLE, window, nullptr, MENU_EDIT, ID_SADTEDIT_UNDO);
        toolbarCtl(TOOLBAR_ENABLE, ID_SADTEDIT_UNDO);
    } else if (optionValue(OPTV_DEBUG) && c == 'S') {
        setStepwise(1);
    } else if (optionValue(OPTV_DEBUG) && c == 's') {
        setStepwise(0);
    }
}

// ---- the start-up subcommand -------------------------------------------------------------------
int countFiles(const wchar_t *pattern, std::wstring *first) {
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileW(pattern, &data);
    if (h == INVALID_HANDLE_VALUE) return 0;
    int n = 0;
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            if (n == 0 && first) *first = data.cFileName;
            ++n;
        }
    } while (FindNextFileW(h, &data));
    FindClose(h);
    return n;
}

void openOne(HWND window, const std::string &path) {
    char copy[263];
    std::snprintf(copy, sizeof copy, "%s", path.c_str());
    if (frameDiagramWindows().openDiagramPath(window, copy, 0, 1)) frameDiagramWindows().zoomToFitActive();
}
} // namespace

// ---- process-wide values ----------------------------------------------------------------------
HWND getMainWindow() { return g_mainWindow; }
HINSTANCE getInstance() { return g_instance; }
HACCEL getAccelerators() { return g_accelerators; }
void setInstance(HINSTANCE instance) { g_instance = instance; }
void setMainWindow(HWND window) { g_mainWindow = window; }
void setAccelerators(HACCEL table) { g_accelerators = table; }
const char *getMainTitle() { return g_mainTitle; }
void setMainTitle(const char *edition) {
    std::snprintf(g_mainTitle, sizeof g_mainTitle, "%s %s", "Q9Lens", edition ? edition : "");
}
const char *getSessionFile() { return g_sessionPath; }
void findSessionFile() { sessionFilePath(g_sessionPath, sizeof g_sessionPath); }
int startingUp() { return g_startingUp; }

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

ATOM MyChildRegisterClass(HINSTANCE instance) {
    WNDCLASSEXW c{};
    c.cbSize = sizeof c;
    c.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_OWNDC;
    c.lpfnWndProc = frameDiagramWindows().windowProcedure;
    c.hInstance = instance;
    c.hIcon = LoadIconW(instance, L"Q9ICON");
    c.hbrBackground = CreateSolidBrush(RGB(235, 235, 156));
    c.lpszClassName = L"DiagramWindow";
    ATOM atom = RegisterClassExW(&c);
    if (!atom) blirt("frame", 1, "MyChildRegisterClass", "RegisterClassEx failed");
    return atom;
}

int isCursorOnTitleBar(HWND window) {
    TITLEBARINFO info{};
    info.cbSize = sizeof info;
    if (!GetTitleBarInfo(window, &info)) return 0;
    POINT p;
    GetCursorPos(&p);
    return PtInRect(&info.rcTitleBar, p) ? 1 : 0;
}

void patchStartupMenu(HWND window) {
    HMENU bar = GetMenu(window);
    HMENU file = GetSubMenu(bar, MENU_FILE), tools = GetSubMenu(bar, MENU_TOOLS), help = GetSubMenu(bar, MENU_HELP);
    auto giveId = [](HMENU menu, int position, UINT id) {
        MENUITEMINFOW mi{};
        mi.cbSize = sizeof mi;
        mi.fMask = MIIM_ID;
        mi.wID = id;
        SetMenuItemInfoW(menu, (UINT)position, TRUE, &mi);
    };
    giveId(file, 15, ID_RECENT_FOLDERS);
    EnableMenuItem(file, 15, MF_BYPOSITION | MF_ENABLED);
    giveId(tools, 20, ID_SADTTOOLS_PICTURELIST);
    giveId(tools, 22, ID_SADTTOOLS_ANCESTORLIST);
    giveId(help, 5, ID_SADTHELP_HELPME);
    giveId(file, 17, ID_SADTFILE_OPTIONS);
    EnableMenuItem(file, 17, MF_BYPOSITION | MF_ENABLED);
    if (HMENU options = GetSubMenu(file, 17)) EnableMenuItem(options, ID_SADTFILE_ITEMMANAGER, MF_BYCOMMAND | MF_ENABLED);
    menu_handler(MENU_ENABLE, window, nullptr, MENU_FILE, ID_SADTFILE_NEWWORKSPACE);
    menu_handler(MENU_ENABLE, window, nullptr, MENU_FILE, ID_SADTFILE_OPENWORKSPACE);
    static const struct {
        int position;
        UINT id;
    } greyed[] = {{MENU_FILE, ID_SADTFILE_NEW},         {MENU_FILE, ID_SADTFILE_NEWWORKSPACE},
                  {MENU_FILE, ID_SADTFILE_SAVE},        {MENU_FILE, ID_SADTFILE_SAVEAS},
                  {MENU_TOOLS, ID_SADTTOOLS_EXPORTTOHTML}, {MENU_TOOLS, ID_SADTTOOLS_EXPORTTODB},
                  {MENU_TOOLS, ID_SADTTOOLS_EXPORTTOXML},  {MENU_FILE, ID_SADTFILE_SAVEALL},
                  {MENU_FILE, ID_SADTFILE_PRINT},       {MENU_WINDOW, ID_SADTWINDOWS_NEWWINDOW}};
    for (const auto &g : greyed) menu_handler(MENU_GREY, window, nullptr, g.position, g.id);
    toolbarCtl(TOOLBAR_DISABLE, ID_SADTFILE_NEW);
    toolbarCtl(TOOLBAR_DISABLE, ID_SADTFILE_SAVE);
    toolbarCtl(TOOLBAR_DISABLE, ID_SADTFILE_SAVEALL);
}

// ---- state path -------------------------------------------------------------------------------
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

void menuSelectStatus(HWND window, UINT message, int item, int flags, LPARAM menu) {
    switch (message) {
    case WM_ENTERMENULOOP: {
        resetStatePathToBoard(window);
        sm_push("-!-");
        if (menu) {
            sm_push(translate("popup-meny för ritbordet"));
            g_boardPopup = 1;
        } else {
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
        break;
    }
    case WM_MENUSELECT: {
        if (flags & MF_SEPARATOR) break;
        bool title = item >= 0 && item <= 5 && ((HMENU)menu == GetMenu(window) || (flags & MF_SYSMENU));
        if (title) {
            const char *term = (flags & MF_SYSMENU) && item == 0 ? "Systemmeny" : menuTopTerm(item);
            if (g_menuSelections != 0) {
                sm_pop_top();
                sm_pop_top();
                clearStatusText();
            }
            g_menuSelections++;
            sm_push("-!-");
            sm_push(translate(term ? term : ""));
            trace_sm_and_send();
            break;
        }
        g_menuSelections++;
        MenuItemQuery q{};
        q.isPopup = (flags & MF_POPUP) != 0;
        static wchar_t text[25000];
        text[0] = 0;
        std::string popupText, entry;
        if (q.isPopup) {
            GetMenuStringW((HMENU)menu, (UINT)item, text, 25000, MF_BYPOSITION);
            popupText = fromWide(text);
        }
        q.popupText = popupText.c_str();
        q.recentFolderCount = recentPathCount();
        q.recentFolder = getRecentPath;
        q.windowEntryCount = count_window_menu_entries();
        if (!q.isPopup && q.windowEntryCount) {
            GetMenuStringW((HMENU)menu, (UINT)item, text, 25000, MF_BYCOMMAND);
            entry = fromWide(text);
        }
        q.windowEntryText = entry.c_str();
        menuItemStatusText((unsigned)item, q);
        break;
    }
    case WM_EXITMENULOOP:
        g_menuLoopEnded = 1;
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
        break;
    default: Q9_PANIC(); break;
    }
}

// ---- WM_APP -----------------------------------------------------------------------------------
void subcommand_x_raise_session(HWND window, SessionPlacement *placement) {
    int depth = sm_depth();
    sm_push("-!-");
    sm_pushf("subcommand_x_raise_session", __LINE__, translate("läser %s"), fileNamePart(g_sessionPath));
    trace_sm_and_send();
    int errors = read_session_file(g_sessionPath, placement, (Q9Window)window);
    if (errors && optionValue(OPTV_DEBUG))
        messageBoxF(nullptr, Q9_MB_ICONEXCLAMATION, translate("Fel vid inläsning av sessionsfilen"),
                    translate("Vid inläsning av sessionsfilen %s\nuppkom %d fel. Läs i Q9-loggen"), g_sessionPath, errors);
    sm_pop_top();
    sm_pop_top();
    clearStatusText();
    trace_sm_and_send();
    exit_outdoor_check_sm(depth, kFile, __LINE__);
}

int startWithoutFiles(HWND window) {
    int recent = recentPathCount();
    if (recent >= 2) return 1;
    std::string folder;
    if (recent == 1) {
        folder = getRecentPath(0);
        if (!SetCurrentDirectoryW(toWide(folder.c_str()).c_str())) return 1;
    }
    auto command = [&](UINT id) {
        if (recent == 1) PostMessageW(window, WM_COMMAND, id, 0);
        else SendMessageW(window, WM_COMMAND, id, 0);
    };
    std::wstring first;
    int groups = countFiles(L"*.pws", &first);
    if (groups == 1) {
        std::string name = fromWide(first.c_str());
        if (openWorkspaceList(window, name.c_str()) && groupEntryCount() == 1) openOne(window, groupEntryPath(0));
        return 1;
    }
    if (groups >= 2) {
        command(ID_SADTFILE_OPENWORKSPACE);
        return 1;
    }
    int diagrams = countFiles(L"*.q9", &first);
    if (diagrams == 1) {
        std::string name = fromWide(first.c_str());
        openOne(window, recent == 1 ? folder + "\\" + name : name);
    } else if (diagrams >= 2) {
        command(ID_SADTFILE_OPEN);
    } else if (recent == 1) {
        if (messageBoxF((Q9Window)window, Q9_MB_YESNO, translate("Q9: användarstöd"), "%s",
                        translate("Vill du veta mer om hur man kommer igång?")) == Q9_IDYES)
            showGeneralHelp(window);
    } else {
        SendMessageW(window, WM_COMMAND, ID_SADTFILE_NEW, 0);
    }
    return 1;
}

void subcommand_x_no_param(HWND window, WPARAM, const char *, int groupOpened) {
    int depth = sm_depth();
    int records = 0;
    session_window record;
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, "%s", translate("diagram "));
    for (int more = firstSessionWindow(2, &record); more; more = nextSessionWindow(&record)) {
        ++records;
        int i = 0;
        for (Q9Window w = firstChild(&i); w; w = nextChild(&i))
            if (Env *env = GetChildEnv(w)) env->active = 0;
        if (sm_contains(prefix)) {
            sm_pop_until("subcommand_x_no_param", __LINE__, prefix);
            sm_pop_top();
        }
        // A missing file gets the opener's own message; the rest still open.
        openDiagramRecord(window, &record, 0, 1);
    }
    if (records == 0 && !groupOpened) startWithoutFiles(window);
    exit_outdoor_check_sm(depth + (getNumberOfChildren() > 0 ? 2 : 0), kFile, __LINE__);
}

// The session's active window comes to the front: the first record marked active whose path
// an open diagram window shows.
static void raiseSessionActiveWindow() {
    session_window record;
    for (int more = firstSessionWindow(1, &record); more; more = nextSessionWindow(&record)) {
        if (record.active != 1) continue;
        int i = 0;
        for (Q9Window w = firstChild(&i); w; w = nextChild(&i)) {
            Env *env = GetChildEnv(w);
            if (env && std::strcmp(env->Filename, record.path) == 0) {
                SetForegroundWindow((HWND)w);
                return;
            }
        }
    }
}

static int collectSessionRecords(session_window *out, int max) {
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

void openCommandLineFiles(HWND window, const char *files) {
    int depth = sm_depth();
    char copy[1024];
    std::snprintf(copy, sizeof copy, "%s", files);
    char *names[8] = {nullptr};
    int n = splitArgumentsUnquoted(copy, names, 8);
    for (int i = 0; i < n; ++i) {
        char name[263];
        std::snprintf(name, sizeof name, "%s", names[i]);
        std::size_t len = std::strlen(name);
        if (len >= 2 && name[0] == '"' && name[len - 1] == '"') {
            std::memmove(name, name + 1, len - 2);
            name[len - 2] = 0;
        }
        diagramFileName(name, sizeof name);
        if (frameDiagramWindows().openDiagramPath(window, name, 0, 1)) frameDiagramWindows().zoomToFitActive();
        sm_pop_top();
        sm_pop_top();
        wfree(names[i]);
    }
    exit_outdoor_check_sm(depth, kFile, __LINE__);
}

void subcommand_x(HWND window, WPARAM wParam, const char *files) {
    setStepwise(0);
    sm_push("-!-");
    sm_push(translate("Initierar arbetsarean"));
    sm_push("-!-");
    sm_push(translate("laddar inställningar"));
    SessionPlacement placement{};
    placement.flags = 0;
    placement.show = SW_SHOWNORMAL;
    placement.minPosition = Q9Point{-1, -1};
    placement.maxPosition = Q9Point{-1, -1};
    RECT r;
    GetWindowRect(window, &r);
    placement.normal = Q9Rect{r.left, r.top, r.right, r.bottom};
    subcommand_x_raise_session(window, &placement);
    dedupeSessionPaths();
    for (int n = 0; n < recentPathCount(); ++n)
        menu_handler(MENU_ADD_RECENT, window, getRecentPath(n), MENU_FILE, FIRST_RECENT_FOLDER_ID + numberedItemCount(MENU_FILE));
    int groupOpened = 0;
    if (const char *group = getSessionWorkspace(); *group) {
        if (openWorkspaceList(window, group)) {
            frameDiagramWindows().setWindowCaption(window, group, 0);
            groupOpened = 1;
        }
        clearStatusText();
        trace_sm_and_send();
    }
    if (files && *files)
        openCommandLineFiles(window, files);
    else
        subcommand_x_no_param(window, wParam, files, groupOpened);
    resetStatePathToBoard(window);
    clearStatusText();
    trace_sm_and_send();
    raiseSessionActiveWindow();
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, "%s", translate("diagram "));
    if (!sm_contains(prefix)) {
        if (HWND child = (HWND)getCurrentChild()) {
            Env *env = GetChildEnv((Q9Window)child);
            if (env) sm_push_diagram("subcommand_x", __LINE__, env->Filename);
            else Q9_PANIC();
        }
    }
}

// One report with the block's header and footer items and margins; the former ones after it.
void printFromSettings(const int *block) {
    HWND child = (HWND)getCurrentChild();
    if (!child) return;
    const int alternate = block[SETTING_ALTERNATE];
    int header = alternate, footer = alternate;
    for (int i = 0; i < 4; ++i) {
        header += block[SETTING_HEADER_FIRST + i];
        footer += block[SETTING_FOOTER_FIRST + i];
    }
    const int previousHeader = set_print_header_flags(header);
    const int previousFooter = set_print_footer_flags(footer);
    int previousMargins[4];
    set_print_margins(block, previousMargins);
    print_diagram_report((Q9Window)child, REPORT_OWN_PAGES);
    set_print_header_flags(previousHeader);
    set_print_footer_flags(previousFooter);
    set_print_margins(previousMargins, nullptr);
}

LRESULT wm_app(HWND window, WPARAM subcommand, LPARAM lParam) {
    switch (subcommand) {
    case APP_STARTUP: {
        // Start-up runs once, from WinMain_Q9: a start-up message from anywhere else is ignored.
        const char *files = static_cast<const char *>(takeHandedOut(lParam, HANDOUT_STARTUP_FILES));
        if (!files) {
            blirt("WARNING", 1, "WM_APP", "APP_STARTUP not sent by the program: ignored");
            break;
        }
        g_startingUp = 1;
        {
            const StatusPaintHold hold; // start-up writes a dozen texts: the bar shows the last
            subcommand_x(window, 1, files);
        }
        g_startingUp = 0;
        frameDiagramWindows().arrangeBasketWindows(window, nullptr);
        InvalidateRect(window, nullptr, TRUE);
        break;
    }
    case APP_TIPS:
        if (!sentByProgram(lParam, HANDOUT_TIPS, window, "APP_TIPS")) break;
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
        if (!sentByProgram(lParam, HANDOUT_RMENU, window, "APP_RMENU")) break;
        g_rightMenu = LoadMenuW(g_instance, L"RMenu");
        g_rightSubMenu = GetSubMenu(g_rightMenu, 0);
        SetPropW(window, L"hRightButtonSubMenu", g_rightSubMenu);
        {
            MENUITEMINFOW mi{};
            mi.cbSize = sizeof mi;
            mi.fMask = MIIM_ID;
            mi.wID = ID_RMENU_TEXTMALLAR;
            SetMenuItemInfoW(g_rightSubMenu, 2, TRUE, &mi);
        }
        break;
    default:
        // Any process may post WM_APP: a subcommand the program never sends is dropped unseen.
        blirt("WARNING", 1, "WM_APP", "unknown subcommand %lu", (unsigned long)subcommand);
        break;
    }
    return 0;
}

// ---- closing ----------------------------------------------------------------------------------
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

LRESULT l_wm_close(HWND window, WPARAM wParam, LPARAM lParam) {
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
    if (!write_session_file(g_sessionPath, &placement, records, count))
        messageBoxF((Q9Window)window, Q9_MB_ICONEXCLAMATION, translate("Q9: Information"),
                    translate("Kunde inte spara sessionsfilen %s"), g_sessionPath);
    while (getNumberOfChildren() > 0) {
        HWND child = (HWND)childByIndex(0);
        closeAllChildrenFirst(child);
        DestroyWindow(child);
        // A window that would not go is taken out so the loop ends.
        if (getNumberOfChildren() > 0 && (HWND)childByIndex(0) == child) removeChild((Q9Window)child);
    }
    LRESULT r = DefWindowProcW(window, WM_CLOSE, wParam, lParam);
    g_closeDepth--;
    return r;
}

LRESULT wm_close(HWND window, WPARAM wParam, LPARAM lParam) {
    if (openMessageBoxes() > 0) {
        // Owned by the box the user must answer first, so that answering it gives that box the
        // front again with the windows under it, not the main window.
        HWND box = newestOpenBox();
        const bool overBox = box && IsWindow(box);
        messageBoxF((Q9Window)(overBox ? box : window), Q9_MB_ICONINFORMATION, translate("Information"), "%s",
                    translate("Det går inte att stänga programmet när ett meddelande ligger på skärmen"));
        if (overBox && IsWindow(box)) {
            SetForegroundWindow(box);
            keepOwnedWindowsAbove();
        }
        return 0;
    }
    return l_wm_close(window, wParam, lParam);
}

// ---- the procedure ----------------------------------------------------------------------------
LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return WndProc(window, message, wParam, lParam);
}

LRESULT WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (windowMessageFromOutside(window, message)) return 0;
    switch (message) {
    case WM_CREATE: {
        layoutDrawingBoardDefault(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
        HDC dc = GetDC(window);
        for (int i = 1; i <= 4; ++i) createFonts(i, dc);
        ReleaseDC(window, dc);
        return 0;
    }
    case WM_DESTROY:
        frameOutput().reportUnfreedMemory(window);
        RemovePropW(window, L"hRightButtonSubMenu");
        if (g_rightMenu) {
            DestroyMenu(g_rightMenu);
            g_rightMenu = g_rightSubMenu = nullptr;
        }
        deleteFonts();
        quitProgram(0);
        return 0;
    case WM_SIZE: wm_size(window, wParam); return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) showSymbolUnderCursor(nullptr, 1);
        break;
    case WM_PAINT: paintDrawingBoard(window, wParam, lParam); return 0;
    case WM_CLOSE: wm_close(window, wParam, lParam); return 0;
    case WM_GETMINMAXINFO: {
        MINMAXINFO *info = reinterpret_cast<MINMAXINFO *>(lParam);
        info->ptMinTrackSize.x = 780;
        info->ptMinTrackSize.y = 550;
        return 0;
    }
    case WM_WINDOWPOSCHANGED:
        if (HWND tb = getToolbar()) SendMessageW(tb, WM_SIZE, wParam, lParam);
        if (HWND bar = getStatusBar()) SendMessageW(bar, WM_SIZE, wParam, lParam);
        setStatusParts();
        windowStackMoved(message, lParam);
        break;
    case WM_COPYDATA: return frameOutput().copyData(window, wParam, lParam);
    case WM_NOTIFY: wm_notify(window, lParam); return 0;
    case WM_MOUSEACTIVATE:
        if (toolbarClickLeavesDiagramActive(window)) return MA_NOACTIVATE;
        break;
    case WM_HELP: main_window_wm_help(window, reinterpret_cast<HELPINFO *>(lParam)); return 0;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE && isCursorOnTitleBar(window))
            frameDiagramWindows().setWindowCaption(window, getGroupPath(), 1);
        return 0;
    case WM_KEYUP: onKeyUp(window, wParam); return 0;
    case WM_CHAR: onChar(window, wParam); return 0;
    case WM_SYSKEYDOWN: break;
    case WM_SYSKEYUP:
        if (g_menuLoopEnded) {
            g_menuLoopEnded = 0;
            focusCurrentChild();
        }
        break;
    case WM_COMMAND: wm_command(window, wParam, lParam); return 0;
    case WM_SYSCOMMAND:
        switch (wParam & 0xFFF0) {
        case SC_MAXIMIZE:
        case SC_RESTORE:
            DefWindowProcW(window, message, wParam, lParam);
            placeBasket(window);
            return 0;
        case SC_KEYMENU: SetFocus(window); break;
        default: break;
        }
        break;
    case WM_TIMER: onTimer(window, wParam); return 0;
    case WM_MENUSELECT:
        menuSelectStatus(window, WM_MENUSELECT, LOWORD(wParam), HIWORD(wParam), lParam);
        return 0;
    case WM_ENTERMENULOOP:
        menuSelectStatus(window, WM_ENTERMENULOOP, -2, -2, wParam);
        windowStackMoved(message, lParam);
        return 0;
    case WM_EXITMENULOOP:
        menuSelectStatus(window, WM_EXITMENULOOP, -3, -3, 0);
        windowStackMoved(message, lParam);
        return 0;
    case WM_MOUSEMOVE:
        showSymbolUnderCursor(window, 0);
        missedRelease();
        return 0;
    case WM_LBUTTONDOWN: return 0;
    case WM_LBUTTONUP: {
        resetStatePathToBoard(window);
        HWND child = (HWND)getCurrentChild();
        if (child && GetFocus() == child)
            if (Env *env = GetChildEnv((Q9Window)child)) sm_push_diagram("WndProc", __LINE__, env->Filename);
        return 0;
    }
    case WM_RBUTTONUP: showRightButtonMenu(window); return 0;
    case WM_PARENTNOTIFY: wm_parentnotify(window, wParam, lParam); return 0;
    case WM_EXITSIZEMOVE: placeBasket(window); return 0;
    case WM_DROPFILES: onDropFiles(window, (HDROP)wParam); return 0;
    case WM_APP: wm_app(window, wParam, lParam); return 0;
    default: break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
