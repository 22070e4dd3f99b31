// editmanager.cpp: the edit manager's windows: editors opened over copies of object texts, the
// openers of the property windows with their limit, lock and registry entry, and the walks that
// close, hide and show what a window (or the program) has open.
#include "win/dialogs/dialogs_iface.h"

#include "model/dialog_iface.h"
#include "dialogs/dialog_text.h"
#include "model/childtable.h"
#include "frame/diag.h"
#include "frame/terms.h"
#include "frame/utility.h"
#include "fsm/fsm_window.h"
#include "model/env.h"
#include "model/object_utility.h"
#include "win/dialogs/object_dialog.h"
#include "win/frame/win_utility.h"
#include "win/window/window_hooks.h"
#include "win/wtext.h"
#include "win/frame/app_messages.h"

namespace {
void open_simple_object_dialog(Q9Obj *object, HWND parent, HINSTANCE instance);

HINSTANCE instanceOf(HWND window) {
    return window ? (HINSTANCE)GetWindowLongPtrW(window, GWLP_HINSTANCE) : GetModuleHandleW(nullptr);
}

Q9Window makeEditorWindow(void *, Q9Window owner, strlist *copy, int type, const char *title) {
    registerEditClass((HWND)owner, instanceOf((HWND)owner));
    HWND editor = editorCreate(copy, EDITOR_BUTTONS | EDITOR_PRINT, title, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT);
    if (!editor) return nullptr;
    // The system's place (from the screen's corner, over the menu and toolbar) moved onto the board.
    fitWindowOntoBoard(editor);
    if (!SetPropW(editor, L"EditHandle", copy) || !SetPropW(editor, L"TextType", (HANDLE)(INT_PTR)type)) {
        // Without them its owner could not finish it: it goes before it is listed.
        RemovePropW(editor, L"parentWnd");
        destroyOwnWindow(editor);
        return nullptr;
    }
    return (Q9Window)editor;
}

void sendClose(Q9Window window) { SendMessageW((HWND)window, WM_SYSCOMMAND, SC_CLOSE, 0); }
// Shown again unactivated: the main window's restore gives the activation back itself.
void showWindow(Q9Window window, int on) { ShowWindow((HWND)window, on ? SW_SHOWNA : SW_HIDE); }

bool limitReached(HWND parent) {
    if (!objectDialogsFull()) return false;
    messageBoxF((Q9Window)parent, Q9_MB_ICONEXCLAMATION, translate("Q9: begränsning"),
                translate("Du kan max ha %d objektsdialoger öppna samtidigt"), OBJECT_DIALOGS_MAX);
    return true;
}

// Property windows of the diagram that the registry does not list: the direct event dialog.
struct Unlisted {
    HWND diagram;
    HWND found;
};
BOOL CALLBACK findUnlisted(HWND w, LPARAM p) {
    Unlisted *u = reinterpret_cast<Unlisted *>(p);
    wchar_t name[16] = L"";
    GetClassNameW(w, name, 16);
    if (GetWindow(w, GW_OWNER) == u->diagram && !lstrcmpW(name, L"#32770") && GetPropW(w, L"source") &&
        !objectDialogOwner((Q9Window)w)) {
        u->found = w;
        return FALSE;
    }
    return TRUE;
}

void openTabbedService(Q9Obj *o, Q9Window owner, Q9Instance instance) {
    open_tabbed_object_dialog(o, (HWND)owner, (HINSTANCE)instance);
}
void openSimpleService(Q9Obj *o, Q9Window owner, Q9Instance instance) {
    open_simple_object_dialog(o, (HWND)owner, (HINSTANCE)instance);
}
void noteService(Q9Instance instance, Q9Window window, int font, int index) {
    noteHandler((HINSTANCE)instance, (HWND)window, getAppFont(font), index);
}
void registerDirect(Q9Window window, Q9Instance instance) { registerObjectDialogClass((HWND)window, (HINSTANCE)instance); }
void openDirect(Q9Obj *o, int options) { openSimpleObjectDialogWindow(o, options); }
} // namespace

Q9Obj *edit_text_window(HWND owner, void *objectOrCopy, int operation, int textType) {
    return editTextWindow((Q9Window)owner, objectOrCopy, operation, textType, makeEditorWindow, nullptr);
}

void close_object_edit_windows(HWND owner) { closeEditWindowsOf((Q9Window)owner, sendClose); }

namespace {
int hide_edit_windows(HWND owner) { return eachEditWindow((Q9Window)owner, showWindow, 0); }
int show_edit_windows(HWND owner) { return eachEditWindow((Q9Window)owner, showWindow, 1); }
int close_object_dialogs(HWND owner) { return closeObjectDialogsOf((Q9Window)owner, sendClose); }
int hide_object_dialogs(HWND owner) { return eachObjectDialog((Q9Window)owner, showWindow, 0); }
int show_object_dialogs(HWND owner) { return eachObjectDialog((Q9Window)owner, showWindow, 1); }
} // namespace

void open_tabbed_object_dialog(Q9Obj *o, HWND parent, HINSTANCE instance) {
    if (!o || limitReached(parent)) return;
    HWND diagram = (HWND)get_object_window(o);
    Env *env = diagram ? GetChildEnv((Q9Window)diagram) : nullptr;
    if (!env) return;
    raiseOpenObjectDialogs();
    fsmSemaphore(&env->closed, FSM_LOCK);
    registerObjectDialog(parent, instance);
    HWND dialog = openTabbedObjectDialogWindow(o);
    // A formula's box may have let the diagram close: its lock went with its Env.
    const bool open = diagramStillOpen((Q9Window)diagram, env);
    if (!dialog || !IsWindow(dialog) || !open) {
        if (open) fsmSemaphore(&env->closed, FSM_UNLOCK);
        lowerOpenObjectDialogs();
        return;
    }
    register_object_dialog((Q9Window)diagram, (Q9Window)dialog);
}

namespace {
void open_simple_object_dialog(Q9Obj *o, HWND parent, HINSTANCE instance) {
    if (!o || limitReached(parent)) return;
    raiseOpenObjectDialogs();
    registerObjectDialogClass(parent, instance);
    HWND dialog = openSimpleObjectDialogWindow(o, 0);
    if (!dialog) {
        lowerOpenObjectDialogs();
        return;
    }
    register_object_dialog((Q9Window)parent, (Q9Window)dialog);
}

// Everything a diagram window has open: its editors, then its dialogs, the direct event dialog
// that is never registered included. How many windows were closed.
int closeDiagramDialogs(HWND diagram) {
    const int editors = editWindowCount();
    close_object_edit_windows(diagram);
    int closed = editors - editWindowCount();
    closed += close_object_dialogs(diagram);
    setClosingAllObjectDialogs(1);
    // Each close takes one away; a refused one would be found again, so the walk is bounded.
    for (int i = 0; i < OBJECT_DIALOGS_MAX; ++i) {
        Unlisted u{diagram, nullptr};
        EnumThreadWindows(GetCurrentThreadId(), findUnlisted, reinterpret_cast<LPARAM>(&u));
        if (!u.found) break;
        sendClose((Q9Window)u.found);
        if (IsWindow(u.found)) destroyOwnWindow(u.found);
        ++closed;
    }
    setClosingAllObjectDialogs(0);
    return closed;
}
} // namespace

void installEditManager() {
    setFrameDialogs(FrameDialogs{hide_edit_windows, show_edit_windows, hide_object_dialogs, show_object_dialogs,
                                 editorCreate, registerEditClass});
    Q9DialogServices t = dialogServices();
    t.openTabbed = openTabbedService;
    t.openSimple = openSimpleService;
    t.noteHandler = noteService;
    setDialogServices(t);
    Q9FsmWindow w = fsmWindow();
    w.registerObjectDialogClass = registerDirect;
    w.openSimpleObjectDialogWindow = openDirect;
    setFsmWindow(w);
    DiagramWindowHooks d{};
    d.closeDiagramDialogs = closeDiagramDialogs;
    d.editTextWindow = edit_text_window;
    setDiagramWindowHooks(d);
}
