// edit.cpp: the text editor window "EditClass": one text in a read-only multi-line edit control,
// optionally with "OK", "Avbryt" and "Skriv ut"; it tells its owner with a close code whether
// the text is to be stored back when it goes. Information texts tell nobody.
#include "win/dialogs/dialogs_iface.h"
#include "win/frame/app_messages.h"

#include <string>
#include <vector>

#include "win/frame/context_help.h"
#include "dialogs/dialog_text.h"
#include "dialogs/editmanager.h"
#include "frame/diag.h"
#include "frame/strlist.h"
#include "frame/terms.h"
#include "list/alloc.h"
#include "win/frame/frame_hooks.h"
#include "win/frame/mainwnd.h"
#include "win/frame/win_utility.h"
#include "win/wtext.h"

namespace {
int editorSaveText(HWND editor);
// The close code EDITOR_CLOSE_STORE or EDITOR_CLOSE_DISCARD; EDITOR_CLOSE_CANCELLED when the
// editor stays.
int editorAskSave(HWND editor);
int editorPrint(HWND editor);

const wchar_t kClass[] = L"EditClass";
// Owner and instance for the next editor only; an open editor keeps its own owner in the property
// "parentWnd", so a later registerEditClass does not redirect it.
HWND g_owner = nullptr;
HINSTANCE g_instance = nullptr;

// An editor's state lives in these window properties. A name set anywhere in the editor must stand
// here too, because onDestroy clears them by this list and Windows wants properties removed before
// the window is gone.
const wchar_t *const kProperties[] = {L"text",      L"textArea",  L"close",    L"cancel",     L"print",
                                      L"hasControls", L"hasPrint", L"info_text", L"closeOnEsc", L"parentWnd",
                                      L"EEC",       L"kbdFocus",  L"kbdFocusSetSel"};

HANDLE prop(HWND w, const wchar_t *name) { return GetPropW(w, name); }
int flag(HWND w, const wchar_t *name) { return prop(w, name) ? 1 : 0; }
HWND control(HWND w, const wchar_t *name) { return static_cast<HWND>(prop(w, name)); }
strlist *textOf(HWND w) { return static_cast<strlist *>(prop(w, L"text")); }
// Adds the bits of code to those already there; a missing property counts as 0. onDestroy sends
// the sum to the owner, so a code has to be set before goAway.
void orCloseCode(HWND w, int code) { SetPropW(w, L"EEC", (HANDLE)(INT_PTR)((INT_PTR)prop(w, L"EEC") | code)); }

// The text of the edit control, whole.
std::string controlText(HWND edit) {
    // The length excludes the terminating zero, hence n + 1 elements; an empty control skips the
    // read and gives an empty string.
    const int n = GetWindowTextLengthW(edit);
    std::vector<wchar_t> buffer((std::size_t)n + 1, 0);
    if (n > 0) GetWindowTextW(edit, buffer.data(), n + 1);
    return fromWide(buffer.data());
}

void layout(HWND w) {
    RECT c{};
    GetClientRect(w, &c);
    HWND edit = control(w, L"textArea");
    // A WM_SIZE that comes before editorCreate has set the properties ends here too: the flag
    // reads 0, the edit control null, and nothing is moved.
    if (!flag(w, L"hasControls")) {
        if (edit) MoveWindow(edit, 0, 0, c.right, c.bottom, TRUE);
        return;
    }
    const bool print = flag(w, L"hasPrint");
    // The buttons share the bottom 25 pixels. A client area of 300 by 200 gives three buttons of
    // 100 with printing or two of 150 without, at top 175; below a height of 25 top is 0 and the
    // edit control has no height left.
    const int width = c.right / (print ? 3 : 2), top = c.bottom - 25 > 0 ? c.bottom - 25 : 0;
    int x = 0;
    MoveWindow(control(w, L"close"), x, top, width, 25, TRUE);
    x += width;
    // The print button is made with the other buttons whatever the options say; only "hasPrint"
    // decides whether it is shown and gets a share of the width.
    if (HWND p = control(w, L"print")) {
        ShowWindow(p, print ? SW_SHOW : SW_HIDE);
        if (print) {
            MoveWindow(p, x, top, width, 25, TRUE);
            x += width;
        }
    }
    MoveWindow(control(w, L"cancel"), x, top, width, 25, TRUE);
    if (edit) MoveWindow(edit, 0, 0, c.right, top, TRUE);
}

// The lines, each cut at its line feed and to what a line may show, in one go.
void fill(HWND edit, const strlist *text) {
    // Hidden while the text is exchanged, so that the steps in between are not drawn.
    ShowWindow(edit, SW_HIDE);
    int32_t lines = 0;
    char *joined = joinControlLines(text, EDITOR_LINE_MAX, &lines);
    SetWindowTextW(edit, toWide(joined).c_str());
    wfree(joined);
    // Filling is not a change: editorTextChanged reads this flag, and a set one would bring up the
    // question about saving.
    SendMessageW(edit, EM_SETMODIFY, FALSE, 0);
    SendMessageW(edit, EM_SETSEL, 0, 0);
    SendMessageW(edit, EM_SCROLLCARET, 0, 0);
    ShowWindow(edit, SW_SHOW);
}

HWND makeButton(HWND w, const char *text, int id) {
    // The size of 10 by 10 lasts only until layout runs.
    HWND b = CreateWindowExW(0, L"BUTTON", toWide(translate(text)).c_str(),
                             WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | BS_PUSHBUTTON, 0, 0, 10, 10, w,
                             (HMENU)(INT_PTR)id, g_instance, nullptr);
    if (b) SendMessageW(b, WM_SETFONT, (WPARAM)getAppFont(APP_FONT_CONTROLS), TRUE);
    return b;
}

void goAway(HWND w) {
    // Read before the destruction, since onDestroy removes the property; without it the window's
    // own owner is the one activated.
    HWND owner = control(w, L"parentWnd");
    destroyActivatingOwner(w, owner ? owner : GetWindow(w, GW_OWNER));
}

LRESULT CALLBACK editFieldProc(HWND edit, UINT m, WPARAM wp, LPARAM lp) {
    HWND editor = GetParent(edit);
    // Both flags are needed, so Esc does not close an editor whose text could be stored back. The
    // edit control goes with its parent, hence the return without passing the message on.
    if (m == WM_KEYUP && wp == VK_ESCAPE && flag(editor, L"info_text") && flag(editor, L"closeOnEsc")) {
        goAway(editor);
        return 0;
    }
    return editSubclassProc(edit, m, wp, lp);
}

void onActivate(HWND w, WPARAM wp) {
    wchar_t name[16] = L"";
    if (LOWORD(wp) == WA_INACTIVE) {
        // On losing activation the focused child is remembered, for an edit control with its
        // selection, and given back on the next activation. Focus outside the editor leaves the
        // earlier memory as it is.
        HWND focus = GetFocus();
        if (!focus || !IsChild(w, focus)) return;
        SetPropW(w, L"kbdFocus", focus);
        GetClassNameW(focus, name, 16);
        if (!lstrcmpiW(name, L"Edit")) {
            DWORD start = 0, end = 0;
            SendMessageW(focus, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
            // Both ends share one value, the start in the low word and the end in the high word: a
            // selection from 5 to 12 becomes 0x000C0005.
            SetPropW(w, L"kbdFocusSetSel", (HANDLE)(INT_PTR)MAKELONG(start, end));
        }
        return;
    }
    // Taken out while read, so a memory serves once; the control may have been destroyed since,
    // hence IsWindow.
    HWND focus = static_cast<HWND>(RemovePropW(w, L"kbdFocus"));
    if (!focus || !IsWindow(focus)) return;
    SetFocus(focus);
    GetClassNameW(focus, name, 16);
    // Removed whatever the class of the control, so no old selection stays behind. A missing one
    // reads as 0 and puts the caret at the start.
    const DWORD selection = (DWORD)(INT_PTR)RemovePropW(w, L"kbdFocusSetSel");
    if (!lstrcmpiW(name, L"Edit")) SendMessageW(focus, EM_SETSEL, LOWORD(selection), HIWORD(selection));
}

void onDestroy(HWND w) {
    HWND owner = static_cast<HWND>(RemovePropW(w, L"parentWnd"));
    if (!flag(w, L"info_text")) {
        if (owner) {
            const int code = (int)(INT_PTR)prop(w, L"EEC");
            // The owner gets the close code in the high word of wParam. The notice goes out while
            // "text" and the other properties are still set, so they can be read from the window
            // during the call.
            SendMessageW(owner, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, code), (LPARAM)w);
            SetFocus(owner);
        }
    } else if (HWND main = getMainWindow()) {
        // The main window frees the lines of an information text it is told of.
        SendMessageW(main, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, 0), (LPARAM)w);
    }
    // Only an information text is freed here, and only if its property is still there after the
    // notice above; other lines remain with whoever passed them to editorCreate.
    if (flag(w, L"info_text"))
        if (strlist *text = static_cast<strlist *>(RemovePropW(w, L"text"))) strlist_free(text);
    for (const wchar_t *name : kProperties) RemovePropW(w, name);
}

LRESULT onCommand(HWND w, WPARAM wp) {
    const int id = LOWORD(wp);
    if (id == EDITOR_ID_OK) {
        // "OK" stores without asking. The close code says store even when the control is
        // unmodified, because the lines themselves may have been changed.
        if (editorTextChanged(w)) editorSaveText(w);
        orCloseCode(w, EDITOR_CLOSE_STORE);
        goAway(w);
    } else if (id == EDITOR_ID_CANCEL) {
        // The question sets the close code itself; only the answer "cancel" keeps the window.
        if (editorAskSave(w) != EDITOR_CLOSE_CANCELLED) goAway(w);
    } else if (id == EDITOR_ID_PRINT) {
        editorPrint(w);
    }
    return 0;
}

// An editor inside a dialog leaves F1 to the dialog; a window of its own, the help text window
// "Hjälptext" among them, answers with the editor's topic rather than its owner's.
LRESULT onHelp(HWND w, WPARAM wp, LPARAM lp) {
    // A child with buttons answers for itself, a child without them or with an information text
    // passes F1 on.
    const bool own = flag(w, L"hasControls") && !flag(w, L"info_text");
    if (!own && (GetWindowLongW(w, GWL_STYLE) & WS_CHILD)) {
        if (HWND parent = GetParent(w)) return SendMessageW(parent, WM_HELP, wp, lp);
        return TRUE;
    }
    if (lp) edit_q9Helper(reinterpret_cast<HELPINFO *>(lp), w);
    return TRUE;
}

LRESULT CALLBACK EditWndProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (windowMessageFromOutside(w, m)) return 0;
    switch (m) {
    case WM_CREATE: return 0;
    case WM_SIZE: layout(w); return 0;
    case WM_GETMINMAXINFO: maximiseOnBoard(w, reinterpret_cast<MINMAXINFO *>(lp)); return 0;
    case WM_COMMAND: return onCommand(w, wp);
    case WM_SYSCOMMAND:
        // The system uses the low four bits of the command itself, so they are masked off: 0xF063
        // becomes 0xF060, SC_CLOSE. The question belongs here because DefWindowProcW turns the
        // command into WM_CLOSE, which closes without asking.
        if ((wp & 0xFFF0) == SC_CLOSE && editorAskSave(w) == EDITOR_CLOSE_CANCELLED) return 1;
        return DefWindowProcW(w, m, wp, lp);
    case WM_CLOSE: goAway(w); return 0;
    // Not passed on: DefWindowProcW would set the focus to the window itself and undo what
    // onActivate restored.
    case WM_ACTIVATE: onActivate(w, wp); return 0;
    case WM_HELP: return onHelp(w, wp, lp);
    case WM_DESTROY: onDestroy(w); return 0;
    default: return DefWindowProcW(w, m, wp, lp);
    }
}
} // namespace

void registerEditClass(HWND owner, HINSTANCE instance) {
    g_owner = owner;
    g_instance = instance;
    WNDCLASSW c{};
    // The owner and instance above are renewed on each call; only the registration is skipped once
    // the class exists.
    if (GetClassInfoW(instance, kClass, &c)) return;
    c.style = CS_HREDRAW | CS_VREDRAW;
    c.lpfnWndProc = EditWndProc;
    c.hInstance = instance;
    c.hIcon = LoadIconW(instance, L"Q9ICON");
    c.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    c.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    c.lpszClassName = kClass;
    RegisterClassW(&c);
}

HWND editorCreate(strlist *text, int options, const char *title, int x, int y, int width, int height) {
    const bool child = options & EDITOR_CHILD, controls = options & EDITOR_BUTTONS;
    const char *shown = translate(title && *title ? title : "Editor");
    const DWORD style = child ? WS_CHILD : WS_OVERLAPPEDWINDOW;
    // WS_EX_NOPARENTNOTIFY keeps the system from sending its own WM_PARENTNOTIFY for a child
    // editor, so the owner hears of the end only through onDestroy, with the close code. The
    // window is made hidden and shown when complete.
    HWND w = CreateWindowExW(WS_EX_NOPARENTNOTIFY | WS_EX_CLIENTEDGE, kClass, toWide(shown).c_str(), style, x, y,
                             width, height, g_owner, nullptr, g_instance, nullptr);
    if (!w) return nullptr;
    HWND ok = nullptr, cancel = nullptr, print = nullptr;
    if (controls) {
        ok = makeButton(w, "OK", EDITOR_ID_OK);
        cancel = makeButton(w, "Avbryt", EDITOR_ID_CANCEL);
        print = makeButton(w, "Skriv ut", EDITOR_ID_PRINT);
    }
    HWND edit = CreateWindowExW(0, L"EDIT", L"",
                                WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE |
                                    ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_NOHIDESEL | ES_WANTRETURN,
                                0, 0, 10, 10, w, (HMENU)(INT_PTR)EDITOR_ID_TEXT, g_instance, nullptr);
    // A missing print button is tolerated, a missing "OK" or "Avbryt" is not. No property is set
    // yet, so onDestroy finds no owner to tell and frees nothing: the lines stay with the caller.
    if (!edit || (controls && (!ok || !cancel))) {
        destroyOwnWindow(w);
        return nullptr;
    }
    SendMessageW(edit, EM_SETMARGINS, EC_LEFTMARGIN, MAKELONG(3, 0));
    SendMessageW(edit, WM_SETFONT, (WPARAM)getAppFont(APP_FONT_CONTROLS), TRUE);
    bool all = true;
    // SetPropW stands first in the condition, so the remaining properties are still set after one
    // has failed.
    auto set = [&](const wchar_t *name, HANDLE value) { all = SetPropW(w, name, value) && all; };
    set(L"text", text);
    set(L"textArea", edit);
    if (controls) {
        set(L"close", ok);
        set(L"cancel", cancel);
        if (print) set(L"print", print);
        set(L"hasControls", (HANDLE)1);
    }
    if (options & EDITOR_PRINT) set(L"hasPrint", (HANDLE)1);
    if (options & EDITOR_INFORMATION) set(L"info_text", (HANDLE)1);
    if (options & EDITOR_ESC_CLOSES) set(L"closeOnEsc", (HANDLE)1);
    // Without an owner the property is absent, and onDestroy then sends no close code.
    if (g_owner) set(L"parentWnd", g_owner);
    subclassEdit(edit);
    // Must follow subclassEdit: editFieldProc becomes the outermost procedure and passes what it
    // does not take to editSubclassProc.
    SetWindowLongPtrW(edit, GWLP_WNDPROC, (LONG_PTR)editFieldProc);
    // Needs the properties set above, from which it finds the controls.
    layout(w);
    if (text) fill(edit, text);
    SendMessageW(edit, EM_SETREADONLY, TRUE, 0);
    if (all) {
        ShowWindow(w, SW_SHOW);
        SetFocus(edit);
    }
    return w;
}

int editorTextChanged(HWND editor) {
    HWND edit = control(editor, L"textArea");
    return edit && SendMessageW(edit, EM_GETMODIFY, 0, 0) ? 1 : 0;
}

namespace {
int editorSaveText(HWND editor) {
    strlist *text = textOf(editor);
    HWND edit = control(editor, L"textArea");
    // Reads the control back into the same strlist the editor was given, so the owner finds the
    // new text in its own lines.
    if (text && edit) readControlLines(text, controlText(edit).c_str());
    return 1;
}

int editorAskSave(HWND editor) {
    HWND edit = control(editor, L"textArea");
    const strlist *text = textOf(editor);
    int result;
    // No question when the control is missing, for an information text, or when nothing changed.
    // Either sign of change is enough: the control's flag, or the changed mark of the lines.
    if (!edit || (!editorTextChanged(editor) && !(text && text->changed)) || flag(editor, L"info_text")) {
        result = EDITOR_CLOSE_DISCARD;
    } else {
        wchar_t title[128] = L"";
        GetWindowTextW(editor, title, 128);
        const int answer = messageBoxF((Q9Window)editor, Q9_MB_YESNOCANCEL | Q9_MB_ICONEXCLAMATION,
                                       fromWide(title).c_str(), "%s", translate("Texten har ändrats, vill du spara?"));
        // Returns before orCloseCode, so an abandoned close leaves no bit behind to mix with the
        // code of a later one.
        if (answer == Q9_IDCANCEL) return EDITOR_CLOSE_CANCELLED;
        if (answer == Q9_IDYES) {
            editorSaveText(editor);
            result = EDITOR_CLOSE_STORE;
        } else {
            result = EDITOR_CLOSE_DISCARD;
        }
    }
    orCloseCode(editor, result);
    return result;
}

int editorPrint(HWND editor) {
    const strlist *text = textOf(editor);
    HWND edit = control(editor, L"textArea");
    int result;
    if (!text || !edit) {
        result = EDITOR_PRINT_NO_TEXT_WINDOW;
    } else if (text->count == 0 && GetWindowTextLengthW(edit) == 0) {
        result = EDITOR_PRINT_EMPTY;
    } else {
        wchar_t title[1024] = L"";
        GetWindowTextW(editor, title, 1024);
        const std::string name = title[0] ? fromWide(title) : std::string(translate("Utskrift från Q9"));
        // printLines answers with one of the same result codes as the tests above, so one box
        // below serves them all.
        result = frameOutput().printLines(text, name.c_str());
    }
    // Only a missing printer gets the error box; the other results, success among them, share the
    // second one.
    if (result == EDITOR_PRINT_NO_PRINTER)
        messageBoxF(nullptr, Q9_MB_ICONHAND, translate("Q9 - fel vid utskrift"), "%s",
                    translate(editorPrintMessage(result)));
    else
        messageBoxF((Q9Window)editor, Q9_MB_OK, translate("Q9: utskrift"), "%s", translate(editorPrintMessage(result)));
    return result == EDITOR_PRINT_DONE ? 1 : 0;
}
} // namespace
