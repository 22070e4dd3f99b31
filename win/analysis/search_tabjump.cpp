// search_tabjump.cpp: the list windows' tab-jump procedure.
#include "win/analysis/search_tabjump.h"

#include "win/frame/tabjump.h"

namespace {
// The list of the control's parent, else of its grandparent (the edit field of a combo).
Q9List *listFor(HWND control) {
    HWND parent = GetParent(control);
    Q9List *list = tabJumpListOf(parent);
    return list ? list : parent ? tabJumpListOf(GetParent(parent)) : nullptr;
}
} // namespace

Q9List *createSearchTabJumpList(HWND window) {
    Q9List *list = createTabJumpList();
    if (list && !SetPropW(window, L"tabJumpList", list)) {
        listfree(list);
        return nullptr;
    }
    return list;
}

int destroySearchTabJumpList(HWND window) { return destroyTabJumpList(window); }

LRESULT CALLBACK searchTabJumpProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    Q9List *list = listFor(control);
    int index = tabJumpIndexOf(list, control);
    if (message == WM_CHAR && wParam == VK_TAB && index >= 0) {
        if (HWND next = tabJumpNext(list, index)) SetFocus(next);
        return 0;
    }
    WNDPROC former = tabJumpFormerProc(list, index);
    return former ? CallWindowProcW(former, control, message, wParam, lParam)
                  : DefWindowProcW(control, message, wParam, lParam);
}
