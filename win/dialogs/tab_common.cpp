// tab_common.cpp: what every page of the tabbed property window uses: its place over the tab
// control, its controls in the dialog font, the texts it reads back, and its tab-jump list with
// the window's own tab-jump procedure (Ctrl+TAB switches the page).
#include <windows.h>

#include <commctrl.h>

#include <vector>

#include "dialogs/tabbed_dialog.h"
#include "frame/terms.h"
#include "model/properties.h"
#include "win/dialogs/tab_pages.h"
#include "win/frame/tabjump.h"
#include "win/frame/win_utility.h"
#include "win/wtext.h"
#include "win/frame/app_messages.h"

namespace {

// The tab control of a page's control: the "tabwnd" of its parent, grandparent or great-grandparent.
HWND findTabControl(HWND control) {
    HWND w = control;
    for (int i = 0; i < 3 && w; ++i) {
        w = GetParent(w);
        if (HWND tab = w ? static_cast<HWND>(GetPropW(w, L"tabwnd")) : nullptr) return tab;
    }
    return nullptr;
}

// Ctrl+TAB: the next tab (the previous with Shift), wrapping; selecting it switches the page.
void objectDialogSwitchTab(HWND control) {
    HWND tab = findTabControl(control);
    if (!tab) return;
    const int count = (int)SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0);
    if (count <= 0) return;
    const int current = (int)SendMessageW(tab, TCM_GETCURFOCUS, 0, 0);
    int next = GetKeyState(VK_SHIFT) < 0 ? current - 1 : current + 1;
    if (next >= count) next = 0;
    if (next < 0) next = count - 1;
    SendMessageW(tab, TCM_SETCURFOCUS, (WPARAM)next, 0);
}

LRESULT CALLBACK objectDialogTabJumpProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    const Q9List *list = tabJumpListOf(GetParent(control));
    const int index = tabJumpIndexOf(list, control);
    WNDPROC former = tabJumpFormerProc(list, index);
    if (!former) return DefWindowProcW(control, message, wParam, lParam);
    if (endFromOutside(control, message)) return 0;
    if (message == WM_KEYDOWN && wParam == VK_TAB && GetKeyState(VK_CONTROL) < 0) {
        // The page goes with the switch, this control and the list with it: nothing after.
        objectDialogSwitchTab(control);
        return 0;
    }
    if (message == WM_CHAR && wParam == '\t') {
        if (HWND next = tabJumpNext(list, index)) SetFocus(next);
        return 0;
    }
    return CallWindowProcW(former, control, message, wParam, lParam);
}

} // namespace

SIZE beginPage(HWND page, role_record *record, int index) {
    if (record) record->reserved1 = index;
    SendMessageW(page, WM_SETFONT, (WPARAM)getAppFont(APP_FONT_CONTROLS), FALSE);
    HWND tab = GetParent(page);
    RECT r{};
    GetClientRect(tab, &r);
    SendMessageW(tab, TCM_ADJUSTRECT, FALSE, (LPARAM)&r);
    const int w = r.right - r.left - 5 > 0 ? r.right - r.left - 5 : 0;
    const int h = r.bottom - r.top - 5 > 0 ? r.bottom - r.top - 5 : 0;
    MoveWindow(page, r.left, r.top, w, h, TRUE);
    return SIZE{w, h};
}

// Read-only rather than disabled: a disabled edit draws its text grey on grey, and the pages
// are there to be read (and copied from).
HWND makeShowEdit(HWND page, const char *text, DWORD style, int x, int y, int w, int h, int id, int limit) {
    HWND e = makeDialogControl(page, L"EDIT", "", style | WS_BORDER | WS_TABSTOP | ES_READONLY, 0, x, y, w, h, id);
    if (!e) return nullptr;
    // The limit is for typing; the value itself is shown whole.
    if (limit > 0) SendMessageW(e, EM_SETLIMITTEXT, (WPARAM)limit, 0);
    SetWindowTextW(e, toWide(text ? text : "").c_str());
    SendMessageW(e, EM_SETMODIFY, FALSE, 0);
    subclassEdit(e);
    return e;
}

std::string controlText(HWND control) {
    if (!control) return std::string();
    const int n = GetWindowTextLengthW(control);
    std::vector<wchar_t> buffer((std::size_t)n + 1, 0);
    if (n > 0) GetWindowTextW(control, buffer.data(), n + 1);
    return fromWide(buffer.data());
}

int editModified(HWND edit) { return edit && SendMessageW(edit, EM_GETMODIFY, 0, 0) ? 1 : 0; }
int isChecked(HWND box) { return box && SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0; }

Q9List *createObjectDialogTabJumpList(HWND page, const int *ids, int count) {
    Q9List *list = createTabJumpList();
    if (!list) return nullptr;
    HWND d = tabbedWindowOfPage(page);
    auto button = [&](int id) { return d ? static_cast<HWND>(GetPropW(d, id == IDOK ? L"btnok" : L"btncancel")) : nullptr; };
    bool buttons = false;
    for (int i = 0; i < count; ++i) {
        // IDOK and IDCANCEL stand for the window's own OK and Avbryt.
        const bool own = ids[i] == IDOK || ids[i] == IDCANCEL;
        buttons = buttons || own;
        if (HWND c = own ? button(ids[i]) : GetDlgItem(page, ids[i])) tabJumpAdd(list, objectDialogTabJumpProc, c);
    }
    if (!buttons)
        for (int id : {IDOK, IDCANCEL})
            if (HWND b = button(id)) tabJumpAdd(list, objectDialogTabJumpProc, b);
    SetPropW(page, L"tabJumpList", list);
    if (d) SetPropW(d, L"tabJumpList", list);
    return list;
}

void destroyObjectDialogTabJumpList(HWND page) { destroyTabJumpList(page); }

void focusPageControl(HWND page, HWND focus) {
    if (!focus || !IsWindowEnabled(focus)) focus = static_cast<HWND>(GetPropW(tabbedWindowOfPage(page), L"btnok"));
    if (focus) {
        SetFocus(focus);
        SetPropW(page, L"focusControl", focus);
    }
}

void paintText(HDC dc, int x, int y, const char *text) {
    const std::wstring w = toWide(text ? text : "");
    HGDIOBJ old = SelectObject(dc, getAppFont(APP_FONT_CONTROLS));
    const int mode = SetBkMode(dc, TRANSPARENT);
    TabbedTextOutW(dc, x, y, w.c_str(), (int)w.size(), 0, nullptr, x);
    SetBkMode(dc, mode);
    SelectObject(dc, old);
}

HWND makeChangedText(HWND page, int64_t stamp, int x, int y, int w, int h) {
    char text[256];
    changedText(text, sizeof text, stamp);
    return makeDialogControl(page, L"STATIC", text, WS_DISABLED, 0, x, y, w, h, ID_CHANGED_TEXT);
}
