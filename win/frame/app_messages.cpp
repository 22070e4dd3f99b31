// app_messages.cpp: the table of pointers handed out to the program's own WM_APP messages, and
// the checks of a window's start and end messages.
#include "win/frame/app_messages.h"

#include "frame/diag.h"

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

bool destroyedByProgram(HWND window, UINT message) {
    // Whether the sender is another thread says nothing here: the program's own destruction
    // may run inside a message another process sent (a closing command).
    if (!IsWindowVisible(window)) return true;
    blirt("WARNING", 1, message == WM_DESTROY ? "WM_DESTROY" : "WM_NCDESTROY", "to a window that shows: ignored");
    return false;
}
} // namespace

bool windowMessageFromOutside(HWND window, UINT message) {
    if (message == WM_CREATE) return !firstStart(window, "WM_CREATE");
    return (message == WM_DESTROY || message == WM_NCDESTROY) && !destroyedByProgram(window, message);
}

bool dialogMessageFromOutside(HWND dialog, UINT message) {
    if (message == WM_INITDIALOG) return !firstStart(dialog, "WM_INITDIALOG");
    return (message == WM_DESTROY || message == WM_NCDESTROY) && !destroyedByProgram(dialog, message);
}

bool notifiedGoneByProgram(LPARAM window) {
    HWND gone = reinterpret_cast<HWND>(window);
    if (gone && IsWindow(gone) && !IsWindowVisible(gone)) return true;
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
