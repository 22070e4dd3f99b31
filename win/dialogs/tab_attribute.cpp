// tab_attribute.cpp: page 1 of the tabbed property window, " Attribut ": the working copy's
// attribute rows in the attribute panel, to look through; the panel's fields stay closed.
#include <windows.h>

#include <commctrl.h>

#include <cstdio>

#include "win/model/attribute_panel.h"
#include "win/frame/app_messages.h"
#include "dialogs/tab_pages.h"
#include "dialogs/tabbed_dialog.h"
#include "frame/diag.h"
#include "frame/terms.h"
#include "list/los.h"
#include "model/attribute.h"
#include "model/object_utility.h"
#include "model/properties.h"
#include "win/dialogs/tab_pages.h"

namespace {
const char kFile[] = "tab_attribute.cpp";

HWND windowOf(HWND page) { return tabbedWindowOfPage(page); }
Q9List *rowsOf(HWND page) { return static_cast<Q9List *>(GetPropW(windowOf(page), L"data_lolos")); }

BOOL onInit(HWND page, role_record *record) {
    const SIZE size = beginPage(page, record, TAB_PAGE_ATTRIBUTE);
    HWND d = windowOf(page);
    Q9Obj *copy = tabbedCopy(d);
    Q9List *attributes = getQ9ObjAttr(copy);
    HINSTANCE instance = (HINSTANCE)GetWindowLongPtrW(page, GWLP_HINSTANCE);
    if (copy && !objectAttributeSlot(copy)) panic(kFile, __LINE__);
    // Room for the rows is made sure of before they are made (the allocator's limit ends the
    // program); without it the page stays empty.
    if (copy && attributes && !attributeRowsFitBudget(attributes)) {
        messageBoxF((Q9Window)d, 0, translate("Q9: minnesbrist"), "%s",
                    translate("Minnesbrist, stäng ett eller flera fönster och försök igen"));
        attributes = nullptr;
    }
    if (copy && attributes) {
        setAttributeOwner(copy);
        setAttributeInstance(instance);
        Q9List *rows = attributesToLolos(attributes, createlist(6));
        SetPropW(d, L"data_lolos", rows);
        char title[400];
        std::snprintf(title, sizeof title, "%s %s", translate("Attributlista för: "), get_object_label(copy));
        createAttributePanel(page, instance, title, rows, 1, 0);
        closeAttributePanel(page);
        fitAttributePanel(page, size.cx, size.cy);
    }
    const int ids[] = {ATTR_PANEL_LIST,  ATTR_PANEL_NAME,  ATTR_PANEL_VALUE,  ATTR_PANEL_SORT, ATTR_PANEL_FORMULA,
                       ATTR_PANEL_COMMENT, ATTR_PANEL_APPLY, ATTR_PANEL_CLEAR, ATTR_PANEL_DELETE, IDOK,
                       IDCANCEL,          ATTR_PANEL_UP,    ATTR_PANEL_DOWN};
    createObjectDialogTabJumpList(page, ids, (int)(sizeof ids / sizeof ids[0]));
    // The name field takes the focus when it may; closed to editing, the list takes it.
    HWND focus = GetDlgItem(page, ATTR_PANEL_NAME);
    if (!focus || !IsWindowEnabled(focus) || (GetWindowLongW(focus, GWL_STYLE) & ES_READONLY))
        focus = GetDlgItem(page, ATTR_PANEL_LIST);
    if (focus) {
        SetFocus(focus);
        SetPropW(page, L"focusControl", focus);
    }
    return FALSE;
}

void onNotify(HWND page, const NMHDR *n, LPARAM lParam) {
    Q9List *rows = rowsOf(page);
    if (!rows || n->idFrom != ATTR_PANEL_LIST) return;
    switch (n->code) {
    case LVN_KEYDOWN: {
        const WORD key = reinterpret_cast<const NMLVKEYDOWN *>(lParam)->wVKey;
        if (key == VK_UP) attributeSelectPrevious(page, n->hwndFrom, rows);
        if (key == VK_DOWN) attributeSelectNext(page, n->hwndFrom, rows);
        break;
    }
    case NM_SETFOCUS: refreshAttributeSelection(page); break;
    case NM_CLICK: attributeSelectClicked(page, rows); break;
    default: break;
    }
}

void onDestroy(HWND page) {
    if (Q9List *rows = static_cast<Q9List *>(RemovePropW(windowOf(page), L"data_lolos")))
        lolos_free(rows);
    else if (GetDlgItem(page, ATTR_PANEL_LIST))
        panic(kFile, __LINE__);
    destroyObjectDialogTabJumpList(page);
    forgetAttributePanel(page);
    RemovePropW(page, L"focusControl");
}
} // namespace

void storeAttributeControls(HWND page, role_record *record) {
    HWND d = tabbedWindowOfPage(page);
    Q9Obj *copy = tabbedCopy(d);
    // A page without the panel (no list, or no room for the rows) has nothing to store.
    if (!copy || !getQ9ObjAttr(copy) || !rowsOf(page)) return;
    storeAttributePage(copy, tabbedSource(d), record, rowsOf(page));
}

int attributeControlsChanged(HWND page, const role_record *record) {
    HWND d = tabbedWindowOfPage(page);
    Q9Obj *copy = tabbedCopy(d);
    if (!copy || !getQ9ObjAttr(copy) || !rowsOf(page)) return record && record->changed;
    return attributePageChanged(copy, tabbedSource(d), record, rowsOf(page));
}

INT_PTR CALLBACK DialogFuncAttribute(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    if (dialogMessageFromOutside(page, message)) return TRUE;
    switch (message) {
    case WM_INITDIALOG: return onInit(page, reinterpret_cast<role_record *>(lParam));
    case WM_NOTIFY: onNotify(page, reinterpret_cast<const NMHDR *>(lParam), lParam); return TRUE;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(page, &ps);
        if (GetDlgItem(page, ATTR_PANEL_LIST)) attributeColumnTitles(page, dc, 0);
        EndPaint(page, &ps);
        return TRUE;
    }
    case WM_PARENTNOTIFY:
        if (LOWORD(wParam) == WM_DESTROY && HIWORD(wParam) == 0) awBeep(1200, 30, kFile, __LINE__);
        return FALSE;
    case WM_COMMAND: return TRUE; // the panel's own buttons are closed; an apply sent here is not taken
    case WM_DESTROY: onDestroy(page); return FALSE;
    default: return FALSE;
    }
}
