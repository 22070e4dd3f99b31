// tabjump.cpp: tab-jump lists and the list windows' tab-jump procedure.
#include "tabjump.h"

// Keeps a flat list as a window property: an even slot holds a control, the slot after it the
// procedure to chain to. Adding or inserting a pair swaps the control's procedure, after which
// searchTabJumpProc finds the list through the control's parents, turns a typed tab into a focus
// move and passes other messages on. The list has to be created before its controls are added, and
// its destruction gives the procedures back before the pairs are freed.
const wchar_t *const kProperty = L"tabJumpList";

namespace {
HWND controlAt(const Q9List *list, uint32_t i) { return static_cast<HWND>(list->elements[i]); }

bool subclass(HWND control, WNDPROC procedure, WNDPROC *former) {
    if (!control || !procedure) return false;
    *former = (WNDPROC)SetWindowLongPtrW(control, GWLP_WNDPROC, (LONG_PTR)procedure);
    return *former != nullptr;
}

// The list of the control's parent, else of its grandparent (the edit field of a combo).
Q9List *listFor(HWND control) {
    HWND parent = GetParent(control);
    Q9List *list = parent ? static_cast<Q9List *>(GetPropW(parent, kProperty)) : nullptr;
    if (!list && parent) {
        HWND grand = GetParent(parent);
        list = grand ? static_cast<Q9List *>(GetPropW(grand, kProperty)) : nullptr;
    }
    return list;
}
} // namespace

int tabJumpAdd(Q9List *list, WNDPROC procedure, HWND control) {
    return list ? tabJumpInsert(list, procedure, control, list->count) : 0;
}

int tabJumpInsert(Q9List *list, WNDPROC procedure, HWND control, uint32_t index) {
    if (!list || !control) return 0;
    WNDPROC former = nullptr;
    if (!subclass(control, procedure, &former)) return 0;
    // Clearing the low bit keeps a new pair from splitting an old one: index 5 becomes 4.
    index &= ~1u;
    if (index >= list->count) {
        if (appendlist(list, control) && appendlist(list, (void *)former)) return 1;
    } else {
        uint32_t before = list->count;
        insertSlotlist(list, index);
        insertSlotlist(list, index);
        if (list->count == before + 2) {
            list->elements[index] = control;
            list->elements[index + 1] = (void *)former;
            return 1;
        }
        // With only one of the two slots made, the insertion is undone until the count is what it
        // was, so that controls and procedures do not change places in the later pairs.
        while (list->count > before) {
            list->elements[index] = nullptr;
            compactlist(list);
        }
    }
    // The list did not take the pair, so the control gets its own procedure back; otherwise it
    // would run one that cannot find where to chain to.
    SetWindowLongPtrW(control, GWLP_WNDPROC, (LONG_PTR)former);
    return 0;
}

HWND tabJumpNext(const Q9List *list, int index) {
    if (!list || list->count < 4) return nullptr;
    int length = (int)(list->count & ~1u), pairs = length / 2;
    int step = GetKeyState(VK_SHIFT) < 0 ? -2 : 2;
    for (int k = 1; k < pairs; ++k) {
        // With Shift the sum can be negative, and % keeps the sign. With 6 entries, index 0 and
        // step -2, the remainder is -2, and adding 6 gives 4, the last pair. As k stops before
        // pairs, the starting control is never returned.
        int at = ((index + k * step) % length + length) % length;
        HWND c = controlAt(list, (uint32_t)at);
        if (c && IsWindow(c) && IsWindowEnabled(c)) return c;
    }
    return nullptr;
}

void restoreSubclassProcs(Q9List *list) {
    for (uint32_t i = 0; list && i + 1 < list->count; i += 2) {
        HWND c = controlAt(list, i);
        if (c && IsWindow(c) && list->elements[i + 1]) SetWindowLongPtrW(c, GWLP_WNDPROC, (LONG_PTR)list->elements[i + 1]);
    }
}

int tabJumpIndex(const Q9List *list, HWND control) {
    int found = -1;
    for (uint32_t i = 0; list && i + 1 < list->count; i += 2)
        if (controlAt(list, i) == control) found = (int)i;
    return found;
}

WNDPROC tabJumpFormerProc(const Q9List *list, HWND control) {
    int i = tabJumpIndex(list, control);
    return i < 0 ? nullptr : (WNDPROC)list->elements[i + 1];
}

Q9List *createSearchTabJumpList(HWND window) {
    Q9List *list = createlist(32);
    if (list && !SetPropW(window, kProperty, list)) {
        listfree(list);
        return nullptr;
    }
    return list;
}

int destroySearchTabJumpList(HWND window) {
    Q9List *list = static_cast<Q9List *>(RemovePropW(window, kProperty));
    if (HWND grand = GetParent(window) ? GetParent(GetParent(window)) : nullptr) RemovePropW(grand, kProperty);
    if (!list) return 0;
    restoreSubclassProcs(list);
    listfree(list);
    return 1;
}

LRESULT CALLBACK searchTabJumpProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    Q9List *list = listFor(control);
    int index = tabJumpIndex(list, control);
    WNDPROC former = index >= 0 ? (WNDPROC)list->elements[index + 1] : nullptr;
    // The tab is swallowed even when no other control can take the focus.
    if (message == WM_CHAR && wParam == VK_TAB && index >= 0) {
        if (HWND next = tabJumpNext(list, index)) SetFocus(next);
        return 0;
    }
    return former ? CallWindowProcW(former, control, message, wParam, lParam)
                  : DefWindowProcW(control, message, wParam, lParam);
}
