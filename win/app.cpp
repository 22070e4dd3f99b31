// app.cpp: the life of the process: options, the program-wide tables in a fixed order, the main
// window and its message loop, and the tables freed again in a fixed order.
#include "win/app.h"
#include "win/dialogs/object_dialog.h"

#include <commctrl.h>

#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "analysis/analysis_iface.h"
#include "win/frame/app_messages.h"
#include "win/dialogs/dialogs_iface.h"
#include "win/window/diagram_class.h"
#include "win/window/diagram_iface.h"
#include "win/frame/drawboard.h"
#include "frame/board.h"
#include "model/childtable.h"
#include "frame/diag.h"
#include "frame/options.h"
#include "frame/sm_stack.h"
#include "frame/statusline.h"
#include "frame/terms.h"
#include "fsm/fsm_iface.h"
#include "items/article_tree.h"
#include "items/items.h"
#include "win/items/items_iface.h"
#include "win/frame/win_utility.h"
#include "list/list.h"
#include "model/env.h"
#include "win/frame/mainwnd.h"
#include "win/frame/mainwnd_startup.h"
#include "win/output/output_iface.h"
#include "win/output/print_report.h"
#include "win/resource.h"
#include "frame/session.h"
#include "frame/tips.h"
#include "win/frame/toolbar.h"
#include "win/frame/window_order.h"
#include "win/wtext.h"

namespace {
// The program-wide tables in their fixed orders.
void initApplication();
void exitApplication();

// The message box when diagram windows are still registered at exit.
void auditChildrenAtExit();
// The main window and its loop; the WM_QUIT message's wParam.
int WinMain_Q9(HINSTANCE instance, HINSTANCE previous, const char *files, int show);

// The diagnostics and the model reach the window table and the status bar through these.
Q9Window currentDiagram() { return getCurrentChild(); }
// Answers the address of the field inside the Env, so the pointer must not be kept longer than the
// Env lives. A window outside the table, or one without an Env, gives null.
int32_t *diagramLock(Q9Window window) {
    if (!window || !isChildWindow(window)) return nullptr;
    Env *env = GetChildEnv(window);
    return env ? &env->closed : nullptr;
}

void workArea(Q9Rect *area) {
    // The 1024 by 768 area stands when the system call fails.
    RECT r{0, 0, 1024, 768};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0);
    *area = Q9Rect{r.left, r.top, r.right, r.bottom};
}

void placeMainWindow(Q9Window window, const SessionPlacement *p) {
    WINDOWPLACEMENT wp{};
    // SetWindowPlacement refuses a structure whose length is not filled in.
    wp.length = sizeof wp;
    wp.flags = p->flags;
    wp.showCmd = p->show;
    wp.ptMinPosition = POINT{p->minPosition.x, p->minPosition.y};
    wp.ptMaxPosition = POINT{p->maxPosition.x, p->maxPosition.y};
    wp.rcNormalPosition = RECT{p->normal.left, p->normal.top, p->normal.right, p->normal.bottom};
    // The session's place may lie off a screen that has since grown smaller.
    fitPlacementIntoWorkArea(&wp);
    SetWindowPlacement((HWND)window, &wp);
    // Comes after the placement, so that the computation meets the main window at its new place.
    computeBasketRect((HWND)window);
}

void createStatusBar(HWND window, HINSTANCE instance) {
    // The size is left at zero because a status bar takes its width and place from its parent.
    HWND bar = CreateWindowExW(0, STATUSCLASSNAMEW, L"", WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0, 0, 0, window,
                               (HMENU)(INT_PTR)ID_STATUSBAR, instance, nullptr);
    if (!bar) {
        // Fetched before the first message box, since the calls behind a box can overwrite the
        // thread's last error.
        DWORD code = GetLastError();
        modalMessageBox(nullptr, L"Status Bar not created!\nHave you included COMCTL32.LIB?", L"", MB_OK);
        if (code == ERROR_CANNOT_FIND_WND_CLASS) modalMessageBox(nullptr, L"Cannot find window class.", L"", MB_OK);
        if (code) {
            wchar_t text[64];
            std::swprintf(text, sizeof text / sizeof *text, L"Default: error code is %d", (int)code);
            modalMessageBox(nullptr, text, L"", MB_OK);
        }
        return;
    }
    setStatusBar(bar);
    fitStatusParts(window);
    // With the debug option the parts with index 0 to 5 are labelled "Part 1" to "Part 6", which
    // shows where the borders lie.
    if (optionValue(OPTV_DEBUG))
        for (int i = 0; i < 6; ++i) {
            wchar_t text[16];
            std::swprintf(text, sizeof text / sizeof *text, L"Part %d", i + 1);
            SendMessageW(bar, SB_SETTEXTW, i, (LPARAM)text);
        }
}

// The order matters at the end: the exit postprocessor runs before the postprocessors are freed,
// and the audit, which translates its text, runs before exitApplication frees the language table.
// These steps also run when the main window could not be made.
int realMain(HINSTANCE instance, HINSTANCE previous, const char *files, int show) {
    initApplication();
    int result = WinMain_Q9(instance, previous, files, show);
    runPostprocessor("exit", "q9.log commandHistory.txt viewHistory.txt");
    freePostprocessors();
    auditChildrenAtExit();
    exitApplication();
    return result;
}

// The result of realMain is dropped here, so the wParam of WM_QUIT does not become the exit code
// of the process.
void runOrForward(HINSTANCE instance, HINSTANCE previous, const char *files, int show) {
    realMain(instance, previous, files, show);
}

} // namespace

void installFrameHooks() {
    FrameHooks hooks{};
    hooks.currentDiagram = currentDiagram;
    hooks.diagramLock = diagramLock;
    hooks.fsmTraceOn = fsmTraceSwitch;
    setFrameHooks(hooks);
    setSessionHooks(SessionHooks{workArea, placeMainWindow});
}

namespace {
// Keep the order: the name of the items file and the handler lists are in place before
// loadItemHandlers runs.
void initApplication() {
    readPostprocessorFile();
    loadLanguage();
    loadTips();
    initStandardItemHandler();
    createProductTable();
    initDialogMemory();
    createTracedArticleList();
    loadCursors();
    setItemsFile("Q9Items.txt");
    createItemHandlerLists();
    loadItemHandlers();
    loadWordSearch();
}

// Not the reverse of initApplication: the tips and the language table go first, the item handlers
// last. Code that shows translated text belongs before this call.
void exitApplication() {
    freeTips();
    freeLanguageTable();
    freeItemTable();
    freeProductTable();
    freeDialogMemory();
    freeTracedArticleList();
    exitItemHandlers();
}

void auditChildrenAtExit() {
    if (getNumberOfChildren() != 0)
        messageBoxF(nullptr, 0, "audit - GetNumberOfChildren", translate("Antal barn är %d"), getNumberOfChildren());
}

// Builds the main window with its toolbar, menus and status bar, hidden (steps 1 to 8).
HWND createMainWindow(HINSTANCE instance) {
    watchWindowStacking();
    setMainTitle("");
    // Both window classes are registered before any window is made; CreateWindowExW below finds
    // "Q9" by its name.
    registerMainClass(instance);
    MyChildRegisterClass(instance);
    setInstance(instance);

    RECT work{0, 0, 1024, 768};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // Without WS_VISIBLE the window stays hidden while it gets its toolbar and status bar;
    // WinMain_Q9 shows it.
    HWND window = CreateWindowExW(WS_EX_ACCEPTFILES, L"Q9", toWide(getMainTitle()).c_str(), WS_OVERLAPPEDWINDOW, 0,
                                  0, work.right, work.bottom, nullptr, nullptr, instance, nullptr);
    setMainWindow(window);
    if (!window) return nullptr;
    setTipWindow((Q9Window)window);
    setToolbarInstance(instance);
    setToolbarParent(window);
    UpdateWindow(window);
    setAccelerators(LoadAcceleratorsW(instance, L"Menu"));
    // Registers the common controls' toolbar and status bar classes, which must exist before such
    // bars are created.
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_BAR_CLASSES};
    InitCommonControlsEx(&icc);
    toolbarCtl(TOOLBAR_FILL, 0);
    toolbarCtl(TOOLBAR_CREATE, 0);
    toolbarCtl(TOOLBAR_RESET, 0);
    patchStartupMenu(window);
    createStatusBar(window, instance);
    return window;
}

int WinMain_Q9(HINSTANCE instance, HINSTANCE, const char *files, int show) {
    HWND window = createMainWindow(instance);
    if (!window) return 0;
    installMessageFetchHook();
    findSessionFile();
    // The depth before the push; it is handed to exit_outdoor_check_sm after the matching pop at
    // the end.
    int depth = sm_depth();
    sm_push_tagged("WinMain_Q9", __LINE__, translate("Ritbordet"));
    {
        // The message carries an id and not the handle itself. SendMessageW returns only when the
        // message has been handled, so the HandedOut outlives its use; a posted message would
        // arrive after the block had ended.
        HandedOut handed(window, HANDOUT_RMENU);
        SendMessageW(window, WM_APP, APP_RMENU, handed.id());
    }
    ShowWindow(window, show);
    {
        // Sent after ShowWindow, so the start-up files are handled with the window already shown
        // according to show.
        HandedOut handed(files, HANDOUT_STARTUP_FILES);
        SendMessageW(window, WM_APP, APP_STARTUP, handed.id());
    }
    showOptionMessages();
    showPostprocessorMessages();
    reportTipInstallation((Q9Window)window);
    reportLanguageFileError((Q9Window)window);
    if (!optionValue(OPTV_NOTOD) && tipCount() > 0) {
        HandedOut handed(window, HANDOUT_TIPS);
        SendMessageW(window, WM_APP, APP_TIPS, handed.id());
    }
    // Once start-up's boxes are done: the first thing the message loop takes.
    if (const UINT command = takeStartupCommand()) PostMessageW(window, WM_COMMAND, command, 0);
    // Without a callback the timer arrives as WM_TIMER through the loop below, about once a
    // second.
    SetTimer(window, MAIN_TIMER_ID, 1000, nullptr);
    MSG msg{};
    // GetMessageW answers 0 for WM_QUIT and -1 for an error; testing for more than 0 ends the loop
    // on both.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        // A translated key has already been sent to the main window as a command, so it must not
        // be dispatched as well. The table is fetched anew for each message, so a later
        // setAccelerators can take effect.
        if (!TranslateAcceleratorW(window, getAccelerators(), &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    sm_pop_top();
    exit_outdoor_check_sm(depth, "app", __LINE__);
    return (int)msg.wParam;
}
} // namespace

int WinMain_entry(HINSTANCE instance, HINSTANCE previous, const char *commandLine, int show) {
    setClaTracking(0);
    // A writable copy for the option parser, its terminating zero included: a command line of 4
    // characters gives 5 elements. The copy lives until this function returns, so files may point
    // into it during the whole run.
    std::vector<char> line(commandLine, commandLine + std::strlen(commandLine) + 1);
    const char *files = initOptionHandler(line.data());
    fsmTraceFromOptions(); // from the first moment on, not only once a diagram opens
    // The debug option can be read only now that the command line has been parsed; until here
    // tracking is off.
    setClaTracking(optionValue(OPTV_DEBUG));
    // Null means that the program is not to run; an empty string is not null and does start it.
    // The options are freed either way, and only after the run, which reads them.
    if (files) runOrForward(instance, previous, files, show);
    setClaTracking(0);
    freeOptions();
    return 0;
}
