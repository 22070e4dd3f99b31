// tab_person.cpp: pages 2, 3 and 4 of the tabbed property window, " Ägare ", " Ansvarig " and
// " Service " ("Författare" for the diagram): one contact of the working copy's role record, its
// ten fields as they stand, the person's picture and the time of the last change; all closed.
#include <windows.h>

#include <commctrl.h>

#include <string>

#include "dialogs/tab_pages.h"
#include "win/frame/app_messages.h"
#include "dialogs/tabbed_dialog.h"
#include "frame/diag.h"
#include "frame/terms.h"
#include "win/gdi_raii.h"
#include "model/properties.h"
#include "win/dialogs/tab_pages.h"
#include "win/frame/win_utility.h"
#include "win/wtext.h"

namespace {
// Serves three dialog pages with one implementation: the exported procedures differ only in the
// page index they pass to personProc. onInit keeps that index in the "personPage" property, fills
// ten fields from the contact list the index selects, and leaves the loaded picture in the
// "picture" property for onPaint to draw and onDestroy to delete. Storing and change testing read
// the fields through Texts and take the index as a parameter, not from the property.
const char kFile[] = "tab_person.cpp";

// One row per contact field. The row number is also the index given to contactFieldId,
// contactFieldLabel and contactFieldValue, so rows cannot be reordered on their own. The label is
// painted at its point and the edit starts three pixels above it.
struct Place {
    int labelX, labelY, fieldX, width; // width 0: to the page's right margin
    bool scrolls;
};
// By position: NAMN, ANSTÄLLNINGSNR, AVDELNING, ADRESS, POSTNR, POSTORT, TELEFONNR, MOBILNR, FAXNR, EPOST.
const Place kPlaces[ROLE_CONTACT_FIELDS] = {
    {20, 15, 95, 0, true},    {20, 55, 95, 80, false},  {270, 55, 345, 0, false}, {20, 95, 95, 0, true},
    {20, 135, 95, 100, false}, {20, 175, 95, 250, true}, {20, 215, 95, 250, true}, {20, 255, 95, 250, true},
    {20, 295, 95, 250, true},  {20, 335, 95, 0, true},
};

// The property holds a plain integer cast to a handle, not a real handle; a page without the
// property reads as 0.
int indexOf(HWND page) { return (int)(INT_PTR)GetPropW(page, L"personPage"); }

BOOL onInit(HWND page, role_record *record, int index) {
    SetPropW(page, L"personPage", (HANDLE)(INT_PTR)index);
    const SIZE size = beginPage(page, record, index);
    const HANDLE mark = suspendTitleMark(page);
    const Q9List *list = personList(record, index);
    if (!list || !list->count || !list->elements[0]) panic(kFile, __LINE__);
    HWND focus = nullptr;
    for (int i = 0; i < ROLE_CONTACT_FIELDS; ++i) {
        const Place &p = kPlaces[i];
        const int right = size.cx - 20;
        // Width 0 reaches to 20 pixels from the right edge, but is at least 60: on a page 500
        // wide, a field at 95 gets 480 - 95 = 385.
        const int w = p.width ? p.width : (right - p.fieldX > 60 ? right - p.fieldX : 60);
        const char *value = contactFieldValue(list, i);
        // The value as it stands: a term of the language table is a name like any other here.
        HWND field = makeShowEdit(page, value, p.scrolls ? ES_AUTOHSCROLL : 0, p.fieldX, p.labelY - 3, w, 22,
                                  contactFieldId(i), contactFieldLimit(i));
        // The first empty field gets the focus. When all ten hold text, the mail button is passed
        // on instead; it is disabled, the case for which focusPageControl is declared to turn to
        // the window's OK.
        if (!focus && !*value) focus = field;
    }
    HWND mail = makeDialogControl(page, L"BUTTON", translate("Skicka ebrev"), BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED, 0,
                                353, 280, size.cx - 358 > 100 ? 100 : (size.cx - 358 > 40 ? size.cx - 358 : 40), 25,
                                ID_MAIL);
    const int32_t *stamp = personStamp(record, index);
    makeChangedText(page, stamp ? *stamp : 0, 205, 128, size.cx - 215 > 60 ? size.cx - 215 : 60, 40);
    int ids[ROLE_CONTACT_FIELDS + 1];
    for (int i = 0; i < ROLE_CONTACT_FIELDS; ++i) ids[i] = contactFieldId(i);
    ids[ROLE_CONTACT_FIELDS] = ID_MAIL;
    createObjectDialogTabJumpList(page, ids, ROLE_CONTACT_FIELDS + 1);
    focusPageControl(page, focus ? focus : mail);
    const char *path = personPicture(record, index);
    // From here the page owns the bitmap. An empty path or a failed load sets no property, and
    // onPaint then draws the edge without a picture.
    if (HBITMAP picture = *path ? loadPicture(path) : nullptr) SetPropW(page, L"picture", picture);
    SetPropW(page, L"info", record);
    resumeTitleMark(page, mark);
    return FALSE;
}

void onPaint(HWND page) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(page, &ps);
    HBITMAP picture = static_cast<HBITMAP>(GetPropW(page, L"picture"));
    BITMAP b{};
    // The size comes from the bitmap itself. If it cannot be read, the picture counts as missing
    // and its place is worked out from 0 by 0.
    const bool has = picture && GetObjectW(picture, sizeof b, &b);
    const PicturePlace p = personPicturePlace(has ? b.bmWidth : 0, has ? b.bmHeight : 0, has);
    if (has) {
        MemoryDc memory(dc);
        if (!memory && indexOf(page) == TAB_PAGE_OWNER)
            messageBoxF(nullptr, 0, "memdc", "CreateCompatibleDC gick fel: %d", (int)GetLastError());
        // Declared after the memory DC, so it is destroyed first, while that DC still exists.
        Selection chosen(memory.get(), picture);
        if (memory) BitBlt(dc, p.x, p.y, p.width, p.height, memory.get(), 0, 0, SRCCOPY);
    }
    RECT edge{p.edge.left, p.edge.top, p.edge.right, p.edge.bottom};
    DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT);
    Selection font(dc, getAppFont(APP_FONT_CONTROLS));
    if (!font.ok() && indexOf(page) == TAB_PAGE_OWNER)
        messageBoxF(nullptr, 0, "tabFont", "SelectObject tabFont gick fel: %d", (int)GetLastError());
    const int mode = SetBkMode(dc, TRANSPARENT);
    for (int i = 0; i < ROLE_CONTACT_FIELDS; ++i) {
        // The labels stand as they are, not translated.
        const std::wstring label = toWide(contactFieldLabel(i));
        TextOutW(dc, kPlaces[i].labelX, kPlaces[i].labelY, label.c_str(), (int)label.size());
    }
    SetBkMode(dc, mode);
    // Restored by hand because the destructor would run after EndPaint, when the DC is no longer
    // valid.
    font.restore();
    EndPaint(page, &ps);
}

void onDestroy(HWND page) {
    destroyObjectDialogTabJumpList(page);
    // RemovePropW returns the handle it takes off, so the bitmap leaves the page and is deleted in
    // one step.
    if (HBITMAP picture = static_cast<HBITMAP>(RemovePropW(page, L"picture"))) DeleteObject(picture);
    for (const wchar_t *name : {L"info", L"personPage", L"focusControl"}) RemovePropW(page, name);
}

INT_PTR personProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam, int index) {
    if (dialogMessageFromOutside(page, message)) return TRUE;
    switch (message) {
    case WM_INITDIALOG: return onInit(page, reinterpret_cast<role_record *>(lParam), index);
    case WM_PAINT: onPaint(page); return TRUE;
    case WM_COMMAND:
        if (HIWORD(wParam) == EN_CHANGE) markObjectDialogChanged(page, 0);
        return TRUE;
    case WM_DESTROY: onDestroy(page); return FALSE;
    default: return FALSE;
    }
}

// The ten fields' texts, whole.
struct Texts {
    std::string text[ROLE_CONTACT_FIELDS];
    // Points into the strings above. Both callers keep the Texts as a local until the model call
    // returns; a copy would point at the strings of the first object.
    const char *pointer[ROLE_CONTACT_FIELDS];
    explicit Texts(HWND page) {
        for (int i = 0; i < ROLE_CONTACT_FIELDS; ++i) {
            text[i] = controlText(GetDlgItem(page, contactFieldId(i)));
            pointer[i] = text[i].c_str();
        }
    }
};
} // namespace

void storePersonControls(HWND page, role_record *record, int index) {
    if (!page || !record) return;
    const Texts t(page);
    storePersonPage(record, index, t.pointer, stampNow());
}

int personControlsChanged(HWND page, const role_record *record, int index) {
    // A missing page or record answers 0, the same as an unchanged page.
    if (!page || !record) return 0;
    const Texts t(page);
    return personPageChanged(record, index, t.pointer);
}

INT_PTR CALLBACK DialogFuncOwner(HWND page, UINT m, WPARAM w, LPARAM l) { return personProc(page, m, w, l, TAB_PAGE_OWNER); }
INT_PTR CALLBACK DialogFuncResponsible(HWND page, UINT m, WPARAM w, LPARAM l) {
    return personProc(page, m, w, l, TAB_PAGE_RESPONSIBLE);
}
INT_PTR CALLBACK DialogFuncService(HWND page, UINT m, WPARAM w, LPARAM l) { return personProc(page, m, w, l, TAB_PAGE_SERVICE); }
