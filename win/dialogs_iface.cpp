// dialogs_iface.cpp: the least object dialogs, and the read-only text window.
#include "dialogs_iface.h"

#include <string>

#include "context_help.h"
#include "frame/strlist.h"
#include "win_utility.h"
#include "wtext.h"

namespace {
// Shows lines of text in a top-level window filled by one multi-line edit control.
// registerEditClass has to run before editorCreate, which needs both the registered class and the
// instance kept in g_instance. Afterwards editWndProc keeps the edit control sized and focused,
// and editTextProc sees the control's messages first when EDITOR_ESC_CLOSES was given. The calls
// for object dialogs and object editors do nothing and return 0 or NULL.
const wchar_t kEditClass[] = L"EditClass";
HINSTANCE g_instance = nullptr;

LRESULT CALLBACK editTextProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    WNDPROC previous = reinterpret_cast<WNDPROC>(GetPropW(w, L"escProc"));
    if (m == WM_KEYDOWN && wp == VK_ESCAPE) {
        // Posted, not sent, so this procedure has returned before DefWindowProcW destroys the
        // window and the edit control with it.
        PostMessageW(GetParent(w), WM_CLOSE, 0, 0);
        return 0;
    }
    // The old procedure was read above, so the control's last message still reaches it after the
    // property is gone.
    if (m == WM_NCDESTROY) RemovePropW(w, L"escProc");
    return previous ? CallWindowProcW(previous, w, m, wp, lp) : DefWindowProcW(w, m, wp, lp);
}

LRESULT CALLBACK editWndProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    switch (m) {
    case WM_SIZE: {
        HWND edit = GetDlgItem(w, EDITOR_TEXT_ID);
        // The first WM_SIZE can come while editorCreate is still inside CreateWindowExW, before
        // there is an edit control.
        if (edit) MoveWindow(edit, 0, 0, LOWORD(lp), HIWORD(lp), TRUE);
        return 0;
    }
    case WM_SETFOCUS:
        SetFocus(GetDlgItem(w, EDITOR_TEXT_ID));
        return 0;
    case WM_HELP:
        // The help text window answers F1 about itself, whatever lies behind it.
        if (lp) edit_q9Helper(reinterpret_cast<HELPINFO *>(lp), w);
        return TRUE;
    case WM_DESTROY:
        // The main window frees what the window kept (its "text" property) on this notice.
        if (HWND owner = GetWindow(w, GW_OWNER)) SendMessageW(owner, WM_PARENTNOTIFY, WM_DESTROY, (LPARAM)w);
        return 0;
    }
    return DefWindowProcW(w, m, wp, lp);
}
} // namespace

void initDialogMemory() {}
void freeDialogMemory() {}
int hide_object_dialogs(HWND) { return 0; }
int show_object_dialogs(HWND) { return 0; }
int hide_edit_windows(HWND) { return 0; }
int show_edit_windows(HWND) { return 0; }
void close_object_edit_windows(HWND) {}

void registerEditClass(HWND, HINSTANCE instance) {
    // Kept before the early return, so editorCreate has the instance even when the class already
    // exists.
    g_instance = instance;
    WNDCLASSW c{};
    if (GetClassInfoW(instance, kEditClass, &c)) return;
    c.lpfnWndProc = editWndProc;
    c.hInstance = instance;
    c.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    c.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    c.lpszClassName = kEditClass;
    RegisterClassW(&c);
}

HWND editorCreate(const strlist *lines, int options, const char *title, int x, int y, int width, int height) {
    std::string text;
    // A null list gives an empty text. Each line ends in exactly one CR LF, as the edit control
    // needs: "a\n" and "a" both become "a\r\n".
    for (int32_t i = 0; lines && i < lines->count; ++i) {
        std::string line = lines->items[i];
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        text += line;
        text += "\r\n";
    }
    HWND main = FindWindowW(L"Q9", nullptr);
    HWND w = CreateWindowExW(0, kEditClass, toWide(title).c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y, width,
                             height, main, nullptr, g_instance, nullptr);
    if (!w) return nullptr;
    RECT r;
    GetClientRect(w, &r);
    DWORD style = WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL;
    if (options & EDITOR_INFORMATION) style |= ES_READONLY;
    HWND edit = CreateWindowExW(0, L"EDIT", toWide(text.c_str()).c_str(), style, 0, 0, r.right, r.bottom, w,
                                (HMENU)(INT_PTR)EDITOR_TEXT_ID, g_instance, nullptr);
    SendMessageW(edit, WM_SETFONT, (WPARAM)getAppFont(2), TRUE);
    // The control's former procedure is stored as a property, where editTextProc finds it; until
    // it is set, messages fall to DefWindowProcW.
    if (options & EDITOR_ESC_CLOSES)
        SetPropW(edit, L"escProc", (HANDLE)SetWindowLongPtrW(edit, GWLP_WNDPROC, (LONG_PTR)editTextProc));
    SetFocus(edit);
    return w;
}

HWND edit_text_window(HWND, Q9Obj *, int, int) { return nullptr; }
