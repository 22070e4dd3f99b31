// macro_console.cpp: the output console of the command language, the pump and the reader's
// nested wait.
#include "win/analysis/macro_console.h"

#include "analysis/macro.h"
#include "frame/diag.h"
#include "frame/options.h"
#include "frame/terms.h"
#include "win/frame/mainwnd.h"
#include "win/analysis/searchGUI.h"
#include "win/wtext.h"
#include "win/frame/app_messages.h"

namespace {

// A stream of messages that never dries up (a window posting itself) must not keep the engine
// from its next line.
constexpr int kPumpMax = 1000;

void dispatchOne(MSG &m) {
    HWND main = getMainWindow();
    HACCEL table = getAccelerators();
    if (takeListWindowKey(m)) return;
    // Ctrl+C, V and X of a list window's field are the field's, not the main window's commands.
    if (main && table && !isListFieldClipboardKey(m) && TranslateAcceleratorW(main, table, &m)) return;
    TranslateMessage(&m);
    DispatchMessageW(&m);
}

// The program is ending: the owner goes and the main loop must see the quit too.
void quitSeen(HWND window, WPARAM code) {
    if (window && IsWindow(window)) destroyOwnWindow(window);
    quitProgram((int)code);
}

// true when the quit message came. The pump is the window's: once a message has ended the
// window, what is still queued (a command given right after the close) waits for the loop that
// runs once the window's opener has finished, which is then ready for it.
bool pumpPending(HWND window) {
    MSG m;
    for (int i = 0; i < kPumpMax && IsWindow(window) && HIWORD(GetQueueStatus(QS_ALLINPUT)); ++i) {
        // PeekMessage rather than GetMessage: a queue that held only sent messages would
        // leave GetMessage waiting.
        if (!PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) break;
        if (m.message == WM_QUIT) {
            quitSeen(window, m.wParam);
            return true;
        }
        dispatchOne(m);
    }
    return false;
}

// An "EDIT" window with a sunken edge, overlapped, multi-line, at 20, 60, 550 by 350, owned by
// the owner.
HWND createOutConsole(HWND owner) {
    return CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"",
                           WS_VISIBLE | WS_OVERLAPPEDWINDOW | WS_VSCROLL | ES_MULTILINE | ES_WANTRETURN, 20, 60, 550,
                           350, owner, nullptr, GetModuleHandleW(nullptr), nullptr);
}
} // namespace

void placeOutConsole(HWND owner, HWND console) {
    RECT r;
    if (!owner || !console || !GetWindowRect(owner, &r)) return;
    SetWindowPos(console, nullptr, r.right, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void openMacroOutConsole(HWND owner, macro_client *client, HWND *console) {
    if (!optionValue(OPTV_DEBUG) || !client) return;
    if (!console) {
        plainMessageBox((Q9Window)owner, Q9_MB_OK, translate("Initieringsfel för macro"), "%s", translate("Kunde inte starta 'macro-outconsole'"));
        return;
    }
    *console = createOutConsole(owner);
    client->trace = 1;
    if (!*console) return;
    placeOutConsole(owner, *console);
    HWND combo = GetDlgItem(owner, LIST_COMMAND_COMBO);
    HWND edit = combo ? FindWindowExW(combo, nullptr, L"Edit", nullptr) : nullptr;
    if (edit || combo) SetFocus(edit ? edit : combo);
}

int writeOutConsole(HWND console, const char *text) {
    if (!console || !text || !IsWindow(console)) return 1;
    SendMessageW(console, EM_REPLACESEL, FALSE, (LPARAM)toWide(text).c_str());
    SendMessageW(console, WM_CHAR, VK_RETURN, 0);
    return 0;
}

void pumpMessages(HWND window) { pumpPending(window); }

int waitForMacroInput(HWND owner, macro_client *c) {
    if (!c) return MACRO_WAIT_STOPPED;
    // Lines already queued (a window's start commands first of all) run before anything still
    // in the message queue: a line typed, clicked, posted or sent meanwhile waits its turn. A
    // macro's own lines come from its frames, not from here, so a running macro still pumps.
    if (IsWindow(owner) && c->running && c->queue && c->queue->count) return MACRO_WAIT_WORK;
    if (pumpPending(owner)) return MACRO_WAIT_QUIT;
    for (;;) {
        if (!IsWindow(owner)) return MACRO_WAIT_GONE;
        if (!c->running) return MACRO_WAIT_STOPPED;
        if (c->inputReady) return MACRO_WAIT_INPUT;
        if (c->workPending) return MACRO_WAIT_WORK;
        MSG m;
        BOOL got = GetMessageW(&m, nullptr, 0, 0);
        if (got == 0) {
            quitSeen(owner, m.wParam);
            return MACRO_WAIT_QUIT;
        }
        if (got < 0) return MACRO_WAIT_STOPPED;
        dispatchOne(m);
    }
}
