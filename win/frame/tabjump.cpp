// tabjump.cpp: the shared operations of the tab-jump lists.
#include "win/frame/tabjump.h"

namespace {
// Keeps the controls of a window in a flat list of pairs, the control at an even index and its
// former window procedure right after it. Adding a control subclasses it and records the pair; the
// lookups let a tab-jump procedure find its former procedure and the next control; destroying the
// list undoes the subclassing before the memory goes. Both halves of a pair must be entered and
// moved together, or controls and procedures would be mistaken for each other.
enum { TAB_JUMP_CAPACITY = 32 };

const wchar_t kProperty[] = L"tabJumpList";

void *asElement(WNDPROC p) { return reinterpret_cast<void *>(p); }
WNDPROC asProc(void *p) { return reinterpret_cast<WNDPROC>(p); }

// Subclasses the control; the former procedure, NULL when there was none to keep.
WNDPROC subclass(HWND control, WNDPROC procedure) {
    if (!control || !IsWindow(control)) return nullptr;
    SetLastError(0);
    return reinterpret_cast<WNDPROC>(SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure)));
}

bool usable(HWND control) { return control && IsWindow(control) && IsWindowEnabled(control); }
} // namespace

Q9List *createTabJumpList() { return createlist(TAB_JUMP_CAPACITY); }

int tabJumpAdd(Q9List *list, WNDPROC procedure, HWND control) {
    if (!list) return 0;
    return tabJumpInsert(list, procedure, control, list->count);
}

int tabJumpInsert(Q9List *list, WNDPROC procedure, HWND control, uint32_t index) {
    if (!list || !control || !procedure) return 0;
    // An odd index would split a pair, so 3 becomes 2.
    index &= ~1u;
    if (index > list->count) index = list->count;
    // Room for the pair first, so a list that cannot grow leaves the control as it was.
    if (list->count + 2 > list->capacity && !growlist(list, 0)) return 0;
    // Tested again, as growing must have made room for two entries, not just one.
    if (list->count + 2 > list->capacity) return 0;
    WNDPROC former = subclass(control, procedure);
    if (!former) return 0;
    if (index == list->count) {
        appendlist(list, control);
        appendlist(list, asElement(former));
    } else {
        // Two slots opened at the same index move the later entries by two, which keeps controls
        // on even places.
        insertSlotlist(list, index);
        insertSlotlist(list, index);
        list->elements[index] = control;
        list->elements[index + 1] = asElement(former);
    }
    return 1;
}

int tabJumpIndexOf(const Q9List *list, HWND control) {
    int found = -1;
    for (uint32_t i = 0; list && control && i + 1 < list->count; i += 2)
        if (list->elements[i] == control) found = (int)i;
    return found;
}

WNDPROC tabJumpFormerProc(const Q9List *list, int index) {
    // An odd index is refused: the element after it would be a control, not a procedure.
    if (!list || index < 0 || (index & 1) || (uint32_t)index + 1 >= list->count) return nullptr;
    return asProc(list->elements[index + 1]);
}

HWND tabJumpNextFrom(const Q9List *list, int index, int backwards) {
    if (!list) return nullptr;
    const int64_t length = (int64_t)(list->count & ~1u);
    const int64_t pairs = length / 2;
    if (pairs < 2) return nullptr;
    const int64_t step = backwards ? -2 : 2;
    // Visits each other pair once and leaves out the starting one. With 3 pairs and index 0, going
    // backwards gives -2, which the wrap turns into 4, then -4, which becomes 2. The index must be
    // that of a pair.
    for (int64_t k = 1; k < pairs; ++k) {
        int64_t j = ((int64_t)index + k * step) % length;
        if (j < 0) j += length;
        HWND control = static_cast<HWND>(list->elements[j]);
        if (usable(control)) return control;
    }
    return nullptr;
}

HWND tabJumpNext(const Q9List *list, int index) { return tabJumpNextFrom(list, index, GetKeyState(VK_SHIFT) < 0); }

void restoreSubclassProcs(Q9List *list) {
    if (!list) return;
    // When a control was appended twice, its later pair holds the first subclass procedure and its
    // earlier pair the original. Going backwards therefore ends with the original.
    for (int64_t i = (int64_t)(list->count & ~1u) - 2; i >= 0; i -= 2) {
        HWND control = static_cast<HWND>(list->elements[i]);
        WNDPROC former = asProc(list->elements[i + 1]);
        if (control && former && IsWindow(control))
            SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(former));
    }
}

Q9List *tabJumpListOf(HWND window) { return window ? static_cast<Q9List *>(GetPropW(window, kProperty)) : nullptr; }

int destroyTabJumpList(HWND window) {
    Q9List *list = window ? static_cast<Q9List *>(RemovePropW(window, kProperty)) : nullptr;
    HWND grandparent = window ? GetParent(GetParent(window)) : nullptr;
    // The grandparent may hold a list of its own, so its property goes only when it is this very
    // list.
    if (grandparent && list && GetPropW(grandparent, kProperty) == list) RemovePropW(grandparent, kProperty);
    if (!list) return 0;
    restoreSubclassProcs(list);
    listfree(list);
    return 1;
}
