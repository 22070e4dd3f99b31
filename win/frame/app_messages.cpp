// app_messages.cpp: the table of pointers handed out to the program's own WM_APP messages, the
// checks of a window's start and end messages, and the marks of the program's own closes.
#include "win/frame/app_messages.h"

#include <algorithm>
#include <vector>

#include "frame/diag.h"
#include "model/childtable.h"
#include "win/frame/window_order.h"

namespace {
// Messages are sent one inside another at most a few deep.
struct Entry {
    LPARAM id;
    HandOutKind kind;
    const void *pointer;
};
Entry g_entries[8];
LPARAM g_lastId = 0;
} // namespace

HandedOut::HandedOut(const void *pointer, HandOutKind kind) : id_(0) {
    for (Entry &e : g_entries)
        if (!e.id) {
            // Ids only rise, so one taken back is never met again.
            if (++g_lastId <= 0) g_lastId = 1;
            e = Entry{g_lastId, kind, pointer};
            id_ = g_lastId;
            return;
        }
}

HandedOut::~HandedOut() {
    for (Entry &e : g_entries)
        if (id_ && e.id == id_) e = Entry{0, HandOutKind{}, nullptr};
}

const void *takeHandedOut(LPARAM id, HandOutKind kind) {
    if (!id) return nullptr;
    for (Entry &e : g_entries)
        if (e.id == id && e.kind == kind) {
            const void *pointer = e.pointer;
            e = Entry{0, HandOutKind{}, nullptr};
            return pointer;
        }
    return nullptr;
}

bool sentByProgram(LPARAM id, HandOutKind kind, const void *expected, const char *subcommand) {
    const void *pointer = takeHandedOut(id, kind);
    if (pointer && pointer == expected) return true;
    blirt("WARNING", 1, "WM_APP", "%s not sent by the program: ignored", subcommand);
    return false;
}

namespace {
bool firstStart(HWND window, const char *message) {
    // The window's own mark: it goes with the window.
    static const wchar_t kStarted[] = L"Q9Started";
    if (!GetPropW(window, kStarted)) {
        SetPropW(window, kStarted, (HANDLE)1);
        return true;
    }
    blirt("WARNING", 1, message, "a second start of the window: ignored");
    return false;
}

// The program's own mark on the windows it ends: those inside one of its DestroyWindow calls,
// each with its children and owned windows, which go with it; and dialogs it ended, which the
// dialog manager destroys once their loop returns. In the program's memory only: no other
// process can set it, as it can a window's visibility or properties.
std::vector<HWND> g_destroying;
std::vector<HWND> g_endedDialogs;

BOOL CALLBACK addWindow(HWND window, LPARAM list) {
    reinterpret_cast<std::vector<HWND> *>(list)->push_back(window);
    return TRUE;
}

bool ownedBy(HWND window, HWND owner) {
    for (HWND o = GetWindow(window, GW_OWNER); o; o = GetWindow(o, GW_OWNER))
        if (o == owner) return true;
    return false;
}

// The window, its children and the thread's windows it owns, theirs with them.
void markTree(HWND window, std::vector<HWND> *marks) {
    marks->push_back(window);
    EnumChildWindows(window, addWindow, reinterpret_cast<LPARAM>(marks));
    std::vector<HWND> top;
    EnumThreadWindows(GetCurrentThreadId(), addWindow, reinterpret_cast<LPARAM>(&top));
    for (HWND t : top)
        if (t != window && ownedBy(t, window)) {
            marks->push_back(t);
            EnumChildWindows(t, addWindow, reinterpret_cast<LPARAM>(marks));
        }
}

bool marked(const std::vector<HWND> &marks, HWND window) {
    return std::find(marks.begin(), marks.end(), window) != marks.end();
}

const char *endName(UINT message) { return message == WM_DESTROY ? "WM_DESTROY" : "WM_NCDESTROY"; }
} // namespace

BOOL destroyOwnWindow(HWND window) {
    const std::size_t before = g_destroying.size();
    markTree(window, &g_destroying);
    const BOOL destroyed = DestroyWindow(window);
    g_destroying.resize(before);
    return destroyed;
}

BOOL endOwnDialog(HWND dialog, INT_PTR result) {
    // Those gone meanwhile first, so no handle stays marked for a window made later.
    g_endedDialogs.erase(std::remove_if(g_endedDialogs.begin(), g_endedDialogs.end(), [](HWND d) { return !IsWindow(d); }),
                         g_endedDialogs.end());
    if (!marked(g_endedDialogs, dialog)) g_endedDialogs.push_back(dialog);
    return EndDialog(dialog, result);
}

bool destroyedByProgram(HWND window) {
    if (!window) return false;
    if (marked(g_destroying, window)) return true;
    // An ended dialog goes with its controls, the dialog last.
    for (HWND w = window; w; w = (GetWindowLongW(w, GWL_STYLE) & WS_CHILD) ? GetParent(w) : nullptr)
        if (marked(g_endedDialogs, w)) return true;
    return false;
}

bool endFromOutside(HWND window, UINT message) {
    if (message != WM_DESTROY && message != WM_NCDESTROY) return false;
    if (!destroyedByProgram(window)) {
        blirt("WARNING", 1, endName(message), "%s", "the program is not destroying the window: ignored");
        return true;
    }
    // Its last message: the handle may come again for another window.
    if (message == WM_NCDESTROY) {
        auto at = std::find(g_endedDialogs.begin(), g_endedDialogs.end(), window);
        if (at != g_endedDialogs.end()) g_endedDialogs.erase(at);
    }
    return false;
}

namespace {
std::vector<HWND> g_ownCloses;
} // namespace

void closeOwnWindow(HWND w, bool post) {
    // A mark whose window went before its close came would let a later window of that handle
    // take a close from outside as the program's own.
    g_ownCloses.erase(std::remove_if(g_ownCloses.begin(), g_ownCloses.end(), [](HWND o) { return !IsWindow(o); }),
                      g_ownCloses.end());
    g_ownCloses.push_back(w);
    if (post) {
        if (!PostMessageW(w, WM_CLOSE, 0, 0)) ownClose(w);
        return;
    }
    SendMessageW(w, WM_CLOSE, 0, 0);
    ownClose(w);
}

bool ownClose(HWND w) {
    const auto at = std::find(g_ownCloses.begin(), g_ownCloses.end(), w);
    if (at == g_ownCloses.end()) return false;
    g_ownCloses.erase(at);
    return true;
}

namespace {
const char *messageKind(UINT message) {
    switch (message) {
    case WM_COMMAND: return "WM_COMMAND";
    case WM_SYSCOMMAND: return "WM_SYSCOMMAND";
    case WM_APP: return "WM_APP";
    default: return "input";
    }
}

bool isInput(UINT m) {
    return (m >= WM_KEYFIRST && m <= WM_KEYLAST) || (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) ||
           (m >= WM_NCMOUSEMOVE && m <= WM_NCXBUTTONDBLCLK);
}

bool held(HWND window, UINT message) { return commandHeld(window, message) || inputHeld(window, message); }

bool sentWhileHeld(HWND window, UINT message) {
    if (!held(window, message) || !InSendMessage()) return false;
    blirt("WARNING", 1, messageKind(message), "%s", "sent from outside while nothing may start: ignored");
    return true;
}
} // namespace

bool commandHeld(HWND window, UINT message) {
    if (message != WM_COMMAND && message != WM_SYSCOMMAND && message != WM_APP) return false;
    if (!window || workMayStart()) return false;
    return !withNewestModal(window);
}

bool inputHeld(HWND window, UINT message) {
    if (!isInput(message) || !window || workMayStart()) return false;
    HWND root = GetAncestor(window, GA_ROOT);
    return heldByModal(window) || diagramBeingRead((Q9Window)(root ? root : window));
}

bool dropHeldMessage(MSG *m) {
    if (!m || !m->hwnd || !held(m->hwnd, m->message)) return false;
    blirt("WARNING", 1, messageKind(m->message), "%s", "taken while nothing may start: ignored");
    m->message = WM_NULL;
    return true;
}

bool windowMessageFromOutside(HWND window, UINT message) {
    if (message == WM_CREATE) return !firstStart(window, "WM_CREATE");
    if (sentWhileHeld(window, message)) return true;
    return endFromOutside(window, message);
}

bool dialogMessageFromOutside(HWND dialog, UINT message) {
    if (message == WM_INITDIALOG) return !firstStart(dialog, "WM_INITDIALOG");
    if (sentWhileHeld(dialog, message)) return true;
    return endFromOutside(dialog, message);
}

bool notifiedGoneByProgram(LPARAM window) {
    if (destroyedByProgram(reinterpret_cast<HWND>(window))) return true;
    blirt("WARNING", 1, "WM_PARENTNOTIFY", "names a window that is not being destroyed: ignored");
    return false;
}

namespace {
bool g_quitAsked = false;
} // namespace

void quitProgram(int code) {
    g_quitAsked = true;
    PostQuitMessage(code);
}

bool dropForeignQuit(MSG *m) {
    if (!m || m->message != WM_QUIT || g_quitAsked) return false;
    blirt("WARNING", 1, "WM_QUIT", "not asked for by the program: ignored");
    m->message = WM_NULL;
    return true;
}
