// tab_property.cpp: page 0 of the tabbed property window, " Egenskaper ": the designation, the
// summary, the status flags of the kind, the document references and the buttons that open the
// description, notes and log in editors. Every field and box is shown disabled; the references
// can be chosen and opened, the texts opened as the diagram's development mode allows.
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "dialogs/dialog_text.h"
#include "win/frame/app_messages.h"
#include "dialogs/editmanager.h"
#include "dialogs/tab_pages.h"
#include "dialogs/tabbed_dialog.h"
#include "win/dialogs/dialogs_iface.h"
#include "model/childtable.h"
#include "frame/diag.h"
#include "frame/strlist.h"
#include "frame/terms.h"
#include "host.h"
#include "list/alloc.h"
#include "list/los.h"
#include "model/env.h"
#include "model/object_utility.h"
#include "model/objects.h"
#include "model/properties.h"
#include "win/window/open_diagram.h"
#include "win/frame/openReference.h"
#include "win/dialogs/tab_pages.h"
#include "win/frame/win_utility.h"
#include "win/wtext.h"

namespace {
// Runs the page with designation, summary, status boxes, document references and three text
// buttons. onInit leaves the record and a deep copy of its reference list in window properties,
// and the later handlers get their state from these and from the working copy of the tabbed
// window. onCommand sends the buttons to openReference and openText, and the reference list's
// notifications to a popup that shows the rest of a reference. The "EditType" property of the
// tabbed window gathers one bit for each text editor opened here. fieldsOf reads the controls back
// for both storing and change testing.
const char kFile[] = "tab_property.cpp";
enum { REFERENCE_PATH_MAX = 1024, LEFT_RIGHT = 260, KIND_X = 275 };

struct KindControl {
    int id;
    const char *caption;
    bool radio;
};
// Supplies only the caption and the button style. Which boxes a kind of object has, and in what
// order they stand, comes from propertyBoxes, so the order of these rows does not matter.
const KindControl kKindControls[] = {
    {PROP_OUT_OF_FUNCTION, "Ur funktion", false}, {PROP_AUTOMATIC, "Automatisk", false},
    {PROP_ENVIRONMENT, "Omvärldsobjekt", false},   {PROP_SHOW_ALWAYS, "Visa alltid", false},
    {PROP_RUNNING, "Pågående", false},             {PROP_PERFORMED, "Utförd", false},
    {PROP_DOC_DONE, "Dokumentation klar", false},  {PROP_CRITICAL, "Verksamhetskritisk", false},
    {PROP_PLANNING, "Planering", true},            {PROP_PROJECT, "Projekt", true},
    {PROP_PRODUCTION, "Produktion", true},         {PROP_PRESENTATION, "Presentation", false},
    {PROP_NOT_EXISTING, "Existerar ej", false},    {PROP_SIMPLE, "Enkelt", false},
};

// Returns a pointer into the static table, or NULL for an id without a row.
const KindControl *kindControl(int id) {
    for (const KindControl &k : kKindControls)
        if (k.id == id) return &k;
    return nullptr;
}

// The record is borrowed: the page takes the property off when it is destroyed but does not free
// the record.
role_record *infoOf(HWND page) { return static_cast<role_record *>(GetPropW(page, L"info")); }
// This list is the page's own deep copy. References found through it are valid until onDestroy
// frees it.
Q9List *referencesOf(HWND page) { return static_cast<Q9List *>(GetPropW(page, L"docRefCopy")); }
HWND windowOf(HWND page) { return tabbedWindowOfPage(page); }

// The line of the text buttons and the line counts below them, at the page's foot.
int countsY(HWND page) {
    RECT c{};
    GetClientRect(page, &c);
    // The counts line starts 18 pixels above the bottom edge, and the text buttons are placed from
    // it in turn.
    return c.bottom - 18;
}

// The height a page taller than the layout's gives the summary; what lies below it moves down.
int extraHeight(HWND page) {
    // 445 is the counts line of a page 463 high. A page 500 high has it at 482 and gives 37 extra
    // pixels; a lower page gives 0, so nothing is moved up.
    const int extra = countsY(page) - 445;
    return extra > 0 ? extra : 0;
}

// The diagram object of a diagram window that passes the check, NULL otherwise.
Q9Obj *checkedDiagramObject(HWND diagram, const char *caller);

// The order matches the captions in onInit, which pairs the two by index.
const int kTextButtons[3] = {ID_TEXT_DESCRIPTION, ID_TEXT_NOTES, ID_TEXT_LOG};
const int kTextBits[3] = {TEXT_BUTTON_DESCRIPTION, TEXT_BUTTON_NOTES, TEXT_BUTTON_LOG};

void makeKindControls(HWND page, const Q9Obj *copy, int width) {
    // The ids end with a 0. A list that starts with the 0 means a kind without boxes, which is not
    // expected here.
    const int *ids = propertyBoxes(copy->id);
    if (!*ids) {
        panic(kFile, __LINE__);
        return;
    }
    // A page 500 wide gives 500 - 275 - 8 = 217; a narrow one keeps 120.
    const int w = width - KIND_X - 8 > 120 ? width - KIND_X - 8 : 120;
    int y = 12;
    for (const int *id = ids; *id; ++id) {
        const KindControl *k = kindControl(*id);
        // An id without a table row is passed over before y moves on, so it leaves no gap.
        if (!k) continue;
        const DWORD style = (k->radio ? BS_RADIOBUTTON : BS_CHECKBOX) | WS_DISABLED | WS_TABSTOP;
        HWND box = makeDialogControl(page, L"BUTTON", translate(k->caption), style, 0, KIND_X, y, w, 20, k->id);
        SendMessageW(box, BM_SETCHECK, propertyBoxChecked(copy, k->id) ? BST_CHECKED : BST_UNCHECKED, 0);
        // The last of the three mode buttons is followed by eight more pixels, which sets the
        // radio buttons apart from the boxes below.
        y += *id == PROP_PRODUCTION ? 30 : 22;
    }
    // Only this kind has a version field. The fixed 176 belongs with the label that onPaint draws
    // at 156.
    if (copy->id == BORDER_Q9) {
        char version[40];
        makeShowEdit(page, versionText(version, sizeof version, copy), ES_AUTOHSCROLL, KIND_X, 176, 80, 22, ID_VERSION, 0);
    }
}

void fillReferences(HWND page, HWND combo) {
    const Q9List *refs = referencesOf(page);
    for (uint32_t i = 0; refs && i < refs->count; ++i) {
        const Q9List *ref = static_cast<const Q9List *>(refs->elements[i]);
        const char *caption = ref && ref->count ? static_cast<const char *>(ref->elements[0]) : nullptr;
        // A reference without a caption gets no item: the item keeps the reference's own place.
        if (!caption || !*caption) continue;
        const LRESULT at = SendMessageW(combo, CB_ADDSTRING, 0, (LPARAM)toWide(caption).c_str());
        // The item data holds the index in the reference list, because skipped references make the
        // two differ. With captions "A", none and "B" the items 0 and 1 carry 0 and 2.
        if (at >= 0) SendMessageW(combo, CB_SETITEMDATA, (WPARAM)at, (LPARAM)i);
    }
    // Choosing the first item lets the open button work before the user has picked anything.
    if (SendMessageW(combo, CB_GETCOUNT, 0, 0) > 0) SendMessageW(combo, CB_SETCURSEL, 0, 0);
}

// Goes from the chosen item through its item data to the reference in the page's list. NULL stands
// for no combo, no choice, no list or an index outside the list, and the callers test for it.
const Q9List *selectedReference(HWND page) {
    HWND combo = GetDlgItem(page, ID_REFERENCES);
    const LRESULT sel = combo ? SendMessageW(combo, CB_GETCURSEL, 0, 0) : CB_ERR;
    const Q9List *refs = referencesOf(page);
    if (sel == CB_ERR || !refs) return nullptr;
    const LRESULT at = SendMessageW(combo, CB_GETITEMDATA, (WPARAM)sel, 0);
    // The sign is tested first because CB_ERR is -1 and would turn into a huge number in the
    // unsigned comparison.
    if (at < 0 || (uint32_t)at >= refs->count) return nullptr;
    return static_cast<const Q9List *>(refs->elements[at]);
}

void openReference(HWND page) {
    HWND combo = GetDlgItem(page, ID_REFERENCES);
    if (controlText(combo).empty()) return;
    const Q9List *ref = selectedReference(page);
    // In a reference, element 0 is the caption, element 1 the path and those from 2 on the lines
    // of the popup. One with a caption alone therefore opens nothing.
    const char *path = ref && ref->count > 1 ? static_cast<const char *>(ref->elements[1]) : nullptr;
    if (!path || !*path) return;
    // The reference road says what it thinks of a path too long for it.
    if (std::strlen(path) > REFERENCE_PATH_MAX)
        OpenReference(path);
    else
        openDocumentPath(path);
}

void showPopup(HWND page) {
    HWND tab = GetParent(page);
    POINT at{125, 0};
    RECT r{};
    GetClientRect(tab, &r);
    // The popup goes 125 pixels right of and 140 below the tab control's corner, and is then
    // turned into screen coordinates, as a WS_POPUP window needs.
    at.y = r.top + 140;
    ClientToScreen(tab, &at);
    // The window is disabled so that it takes no mouse or keyboard input from the dropped list. It
    // starts empty, and fillPopup writes its text. Its owner is the tabbed window and not the
    // page, so it does not go away with the page by itself.
    HWND popup = CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOPARENTNOTIFY, L"EDIT", L"",
                                 WS_POPUP | WS_BORDER | ES_MULTILINE | WS_DISABLED | WS_VISIBLE, at.x, at.y, 300, 110,
                                 windowOf(page), (HMENU)nullptr, (HINSTANCE)GetWindowLongPtrW(page, GWLP_HINSTANCE), nullptr);
    if (!popup) return;
    SendMessageW(popup, WM_SETFONT, (WPARAM)getAppFont(APP_FONT_CONTROLS), FALSE);
    SetPropW(page, L"popup", popup);
}

void fillPopup(HWND page) {
    HWND popup = static_cast<HWND>(GetPropW(page, L"popup"));
    // The list can ask for colours or report a new choice when no popup is up; there is nothing to
    // fill then.
    if (!popup) return;
    std::string text;
    if (const Q9List *ref = selectedReference(page))
        for (uint32_t i = 2; i < ref->count; ++i)
            if (const char *line = static_cast<const char *>(ref->elements[i])) text += std::string(line) + "\r\n";
    // Without a chosen reference the text is empty, which clears what an earlier choice left.
    const std::wstring shown = toWide(text.c_str());
    wchar_t now[4096] = L"";
    GetWindowTextW(popup, now, 4096);
    // This runs each time the list box asks for its colours, so the text is set only when it
    // differs; setting it every time would redraw the popup over and over.
    if (shown != now) SetWindowTextW(popup, shown.c_str());
}

void closePopup(HWND page) {
    // The property is removed before the window is destroyed, so a message arriving meanwhile
    // finds no popup to fill.
    if (HWND popup = static_cast<HWND>(RemovePropW(page, L"popup"))) destroyOwnWindow(popup);
    InvalidateRect(page, nullptr, TRUE);
}

// Brings the three buttons in line with the diagram's mode, the line counts and the editors
// already open. It finds the buttons by id, so onInit calls it after making them.
void applyTextButtons(HWND page) {
    HWND d = windowOf(page);
    Q9Obj *copy = tabbedCopy(d);
    role_record *r = infoOf(page);
    if (!copy || !r) return;
    Q9Obj *border = checkedDiagramObject(copyDiagramWindow(d), "DialogFuncProperty");
    const TextButtons b = textButtonStates(border, shownLineCount(r->freeText), shownLineCount(r->notes),
                                           (int)(INT_PTR)GetPropW(d, L"EditType"));
    EnableWindow(GetDlgItem(page, ID_TEXT_DESCRIPTION), b.description);
    EnableWindow(GetDlgItem(page, ID_TEXT_NOTES), b.notes);
    EnableWindow(GetDlgItem(page, ID_TEXT_LOG), b.log);
}

// The log's editor starts a new entry: a line break and the time at the end of its text.
void startLogEntry(HWND editor) {
    HWND text = GetDlgItem(editor, EDITOR_ID_TEXT);
    if (!text) return;
    const int end = GetWindowTextLengthW(text);
    // Equal start and end make an empty selection after the last character, so the EM_REPLACESEL
    // below inserts there and overwrites nothing.
    SendMessageW(text, EM_SETSEL, (WPARAM)end, (LPARAM)end);
    Q9LocalTime now{};
    host().localTime(&now);
    char stamp[64];
    logEntryStamp(stamp, sizeof stamp, now);
    SendMessageW(text, EM_REPLACESEL, FALSE, (LPARAM)(L"\r\n" + toWide(stamp)).c_str());
    // The inserted time is not the user's text: the modified flag is cleared here and the change
    // mark is taken off the title below.
    SendMessageW(text, EM_SETMODIFY, FALSE, 0);
    SetPropW(editor, L"noUpdatedCaption", (HANDLE)1);
    wchar_t title[1024] = L"";
    GetWindowTextW(editor, title, 1024);
    std::wstring t = title;
    // Only one trailing star goes: "abc*" becomes "abc". The test for empty comes first because
    // back() may not be called on an empty string.
    if (!t.empty() && t.back() == L'*') {
        t.pop_back();
        SetWindowTextW(editor, t.c_str());
    }
}

// Opens the editor for one of the three texts and records that it is open. The button and the
// "EditType" bits are changed only at the end, so an editor that fails to open leaves the button
// usable.
void openText(HWND page, int bit) {
    HWND d = windowOf(page);
    Q9Obj *copy = tabbedCopy(d);
    if (!copy) {
        panic(kFile, __LINE__);
        return;
    }
    const int editType = (int)(INT_PTR)GetPropW(d, L"EditType");
    // The bit is set once an editor of this kind has been opened from here, and a second one is
    // not started.
    if (editType & bit) return;
    const int type = bit == TEXT_BUTTON_DESCRIPTION ? TEXT_DESCRIPTION : bit == TEXT_BUTTON_NOTES ? TEXT_NOTES : TEXT_LOG;
    const char *label = bit == TEXT_BUTTON_DESCRIPTION ? "beskrivning för" : bit == TEXT_BUTTON_NOTES ? "anteckningar för" : "logg för";
    if (!edit_text_window(d, copy, EDIT_OPEN_TOO, type)) return;
    HWND editor = (HWND)find_object_edit_window(copy);
    if (!editor) return;
    setObjectWindowTitle(copyDiagramWindow(d), editor, label, copy);
    Q9Obj *border = checkedDiagramObject(copyDiagramWindow(d), "DialogFuncProperty");
    // The log stays writable in every mode and gets a new entry, while the other two texts become
    // read-only when the diagram is in production.
    if (bit == TEXT_BUTTON_LOG)
        startLogEntry(editor);
    else if (diagramModeWord(border, MODE_PRODUCTION))
        SendDlgItemMessageW(editor, EDITOR_ID_TEXT, EM_SETREADONLY, TRUE, 0);
    const int id = bit == TEXT_BUTTON_DESCRIPTION ? ID_TEXT_DESCRIPTION : bit == TEXT_BUTTON_NOTES ? ID_TEXT_NOTES : ID_TEXT_LOG;
    EnableWindow(GetDlgItem(page, id), FALSE);
    // The window collects the bits of its editors: 1 already set and 4 opened gives 5. The editor
    // itself carries just its own bit.
    SetPropW(d, L"EditType", (HANDLE)(INT_PTR)(editType | bit));
    SetPropW(editor, L"EditType", (HANDLE)(INT_PTR)bit);
}

BOOL onInit(HWND page, role_record *record) {
    SetPropW(page, L"info", record);
    const SIZE size = beginPage(page, record, TAB_PAGE_PROPERTY);
    const HANDLE mark = suspendTitleMark(page);
    HWND d = windowOf(page);
    Q9Obj *copy = tabbedCopy(d);
    // The page works on its own copy of the references, which does not change or vanish with the
    // record's list. onDestroy frees it.
    if (record) SetPropW(page, L"docRefCopy", lolos_deepCopy(record->documentReferences));

    makeShowEdit(page, record ? record->shortDesignation : "", ES_AUTOHSCROLL, 110, 12, LEFT_RIGHT - 110, 22,
                 ID_DESIGNATION, ROLE_SHORT_SIZE - 1);
    char *summary = record ? joinControlLines(record->shortText, 0, nullptr) : nullptr;
    // The summary grows by this amount, and the reference controls and the changed text move down
    // by it. onPaint calls extraHeight again for its label, so both must use the same function.
    const int dy = extraHeight(page);
    HWND sum = makeShowEdit(page, summary ? summary : "", ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | WS_VSCROLL, 10,
                            75, LEFT_RIGHT - 10, 165 + dy, ID_SUMMARY, 0);
    // The joined text belongs to this function and is released once the edit has been made from
    // it.
    wfree(summary);
    SendMessageW(sum, EM_SETSEL, 0, 0);
    if (copy)
        makeKindControls(page, copy, size.cx);
    else
        messageBoxF(nullptr, 0, "Error", "No property gotten %s", "GetProp( hdwnd, \"copy\" )");

    HWND combo = makeDialogControl(page, WC_COMBOBOXW, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0, 110, 252 + dy,
                                 LEFT_RIGHT - 110, 200, ID_REFERENCES);
    // With the extended interface the down arrow drops the list instead of stepping through the
    // items.
    SendMessageW(combo, CB_SETEXTENDEDUI, TRUE, 0);
    fillReferences(page, combo);
    // Held between 60 and 150: a page 400 wide gives 400 - 275 - 8 = 117.
    const int refW = size.cx - KIND_X - 8 > 150 ? 150 : (size.cx - KIND_X - 8 > 60 ? size.cx - KIND_X - 8 : 60);
    HWND open = makeDialogControl(page, L"BUTTON", translate("Öppna referens"), BS_PUSHBUTTON | WS_TABSTOP, 0, KIND_X, 205 + dy,
                                refW, 24, ID_OPEN_REFERENCE);
    // Counts the items and not the references, since a list whose references all lack captions
    // offers nothing to open.
    EnableWindow(open, SendMessageW(combo, CB_GETCOUNT, 0, 0) > 0);
    makeDialogControl(page, L"BUTTON", translate("Lägg till referens"), BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED, 0, KIND_X,
                    233 + dy, refW, 24, ID_ADD_REFERENCE);
    makeDialogControl(page, L"BUTTON", translate("Ändra referens"), BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED, 0, KIND_X, 261 + dy,
                    refW, 24, ID_CHANGE_REFERENCE);
    makeDialogControl(page, L"BUTTON", translate("Ta bort referens"), BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED, 0, KIND_X,
                    289 + dy, refW, 24, ID_DELETE_REFERENCE);
    const int buttonsY = countsY(page) - 32;
    const char *captions[3] = {"Beskrivning", "Anteckningar", "Logg"};
    for (int i = 0; i < 3; ++i)
        makeDialogControl(page, L"BUTTON", translate(captions[i]), BS_PUSHBUTTON | WS_TABSTOP, 0, 110 + 95 * i, buttonsY,
                        90, 25, kTextButtons[i]);
    // enableTextButton finds the buttons through these three names and takes a missing one to mean
    // that this page is not shown.
    SetPropW(page, L"btn_text", GetDlgItem(page, ID_TEXT_DESCRIPTION));
    SetPropW(page, L"btn_text_note", GetDlgItem(page, ID_TEXT_NOTES));
    SetPropW(page, L"btn_text_log", GetDlgItem(page, ID_TEXT_LOG));
    applyTextButtons(page);
    makeChangedText(page, record ? record->lastChange : 0, 10, 282 + dy, LEFT_RIGHT, buttonsY - 286 - dy > 20 ? 36 : 20);

    int ids[32], n = 0;
    ids[n++] = ID_DESIGNATION;
    ids[n++] = ID_SUMMARY;
    for (const int *id = copy ? propertyBoxes(copy->id) : nullptr; id && *id && n < 24; ++id) ids[n++] = *id;
    if (copy && copy->id == BORDER_Q9) ids[n++] = ID_VERSION;
    for (int id : {ID_REFERENCES, ID_OPEN_REFERENCE, ID_ADD_REFERENCE, ID_CHANGE_REFERENCE, ID_DELETE_REFERENCE,
                   ID_TEXT_DESCRIPTION, ID_TEXT_NOTES, ID_TEXT_LOG})
        ids[n++] = id;
    createObjectDialogTabJumpList(page, ids, n);
    resumeTitleMark(page, mark);
    // A focused empty list shows nothing but its selection bar: without references the
    // designation takes the focus.
    HWND focus = SendMessageW(combo, CB_GETCOUNT, 0, 0) > 0 ? combo : GetDlgItem(page, ID_DESIGNATION);
    SetFocus(focus);
    SetPropW(page, L"focusControl", focus);
    // FALSE tells the dialog manager that the focus is already set; TRUE would let it choose a
    // control itself.
    return FALSE;
}

void onPaint(HWND page) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(page, &ps);
    paintText(dc, 10, 15, translate("Beteckning"));
    paintText(dc, 10, 55, translate("Sammanfattning"));
    paintText(dc, 10, 255 + extraHeight(page), translate("Referenser"));
    Q9Obj *copy = tabbedCopy(windowOf(page));
    if (copy && copy->id == BORDER_Q9) paintText(dc, KIND_X, 156, translate("Versionsnummer"));
    if (role_record *r = infoOf(page)) {
        const strlist *texts[3] = {r->freeText, r->notes, r->log};
        const int xs[3] = {126, 216, 316};
        const int y = countsY(page);
        for (int i = 0; i < 3; ++i)
            if (const int32_t n = shownLineCount(texts[i])) {
                char line[64];
                // The translated text serves as the format string, so each translation must keep
                // exactly one %d.
                std::snprintf(line, sizeof line, translate("Rader: %d"), (int)n);
                paintText(dc, xs[i], y, line);
            }
    }
    EndPaint(page, &ps);
}

void onDestroy(HWND page) {
    destroyObjectDialogTabJumpList(page);
    // The popup may still be up if the page goes while the list is dropped. As the tabbed window
    // owns it, it has to be destroyed here.
    if (HWND popup = static_cast<HWND>(RemovePropW(page, L"popup"))) destroyOwnWindow(popup);
    if (Q9List *refs = static_cast<Q9List *>(RemovePropW(page, L"docRefCopy"))) lolos_free(refs);
    Q9Obj *copy = tabbedCopy(windowOf(page));
    // WM_DESTROY reaches the page before its child windows are destroyed, so the version field can
    // still be asked. The id test is also what makes the cast to Border valid.
    if (copy && copy->id == BORDER_Q9 && editModified(GetDlgItem(page, ID_VERSION)))
        static_cast<Border *>(copy)->versionChanged = 1;
    for (const wchar_t *name : {L"info", L"btn_text", L"btn_text_note", L"btn_text_log", L"focusControl"})
        RemovePropW(page, name);
}

INT_PTR onCommand(HWND page, WPARAM wParam) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    switch (id) {
    case ID_OPEN_REFERENCE: openReference(page); return TRUE;
    case ID_TEXT_DESCRIPTION: openText(page, TEXT_BUTTON_DESCRIPTION); return TRUE;
    case ID_TEXT_NOTES: openText(page, TEXT_BUTTON_NOTES); return TRUE;
    case ID_TEXT_LOG: openText(page, TEXT_BUTTON_LOG); return TRUE;
    case ID_REFERENCES:
        // Dropping the list creates the popup, a new choice refills it and closing the list
        // destroys it, so the popup lives only as long as the list is down.
        if (code == CBN_DROPDOWN) showPopup(page);
        if (code == CBN_CLOSEUP) closePopup(page);
        if (code == CBN_SELCHANGE) fillPopup(page);
        return TRUE;
    case ID_DESIGNATION:
    case ID_SUMMARY:
    case ID_VERSION:
        if (code == EN_CHANGE) markObjectDialogChanged(page, 0);
        return TRUE;
    default: return FALSE;
    }
}

// ---- the page's interfaces -------------------------------------------------------------------
// A diagram window with an Env; else the silent log learns why, and a panic.
int ChildAndEnvCheck(HWND window, const char *caller) {
    // The tests run from the simplest on and stop at the first that fails, because each needs the
    // ones before it: the class name is asked only of a real window, and the Env only of a window
    // with the right class.
    const char *why = nullptr;
    wchar_t name[64] = L"";
    if (!window)
        why = "child is NULL\n";
    else if (!IsWindow(window))
        why = "child is not a valid window\n";
    else if (!GetClassNameW(window, name, 64))
        why = "GetClassName( child, ... ) failed\n";
    else if (lstrcmpW(name, L"DiagramWindow") != 0)
        why = "child is of wrong windowclass\n";
    else if (!isChildWindow((Q9Window)window) || !GetChildEnv((Q9Window)window))
        why = "GetChildEnv( child ) returned NULL\n";
    if (!why) return 1;
    blirt("dialogs", 1, "ChildAndEnvCheck", "ChildAndEnvCheck() called from %s%s", caller ? caller : "", why);
    panic(kFile, __LINE__);
    return 0;
}

Q9Obj *checkedDiagramObject(HWND diagram, const char *caller) {
    if (!ChildAndEnvCheck(diagram, caller)) return nullptr;
    Env *env = GetChildEnv((Q9Window)diagram);
    return env ? env->border : nullptr;
}
} // namespace

// Can turn a button on but not off: an answer other than 1 from textButtonUsable leaves the button
// as it is.
void enableTextButton(HWND page, int kind, HWND diagram, int32_t descriptionLines, int32_t noteLines) {
    if (!page) return;
    const wchar_t *name = kind == TEXT_BUTTON_DESCRIPTION ? L"btn_text"
                          : kind == TEXT_BUTTON_NOTES     ? L"btn_text_note"
                          : kind == TEXT_BUTTON_LOG       ? L"btn_text_log"
                                                          : nullptr;
    if (!name) {
        panic(kFile, __LINE__);
        return;
    }
    HWND button = static_cast<HWND>(GetPropW(page, name));
    if (!button) return; // another page is shown
    Q9Obj *border = checkedDiagramObject(diagram, "enableTextButton");
    if (textButtonUsable(border, kind, descriptionLines, noteLines) == 1) EnableWindow(button, TRUE);
}

namespace {
// The caller supplies at least three strings, and the returned fields point into them, so they
// must outlive the result. The references are the page's own list, not a further copy.
PropertyFields fieldsOf(HWND page, const Q9Obj *copy, std::string *texts) {
    PropertyFields f;
    texts[0] = controlText(GetDlgItem(page, ID_DESIGNATION));
    texts[1] = controlText(GetDlgItem(page, ID_SUMMARY));
    f.designation = texts[0].c_str();
    f.summaryModified = editModified(GetDlgItem(page, ID_SUMMARY));
    f.summary = texts[1].c_str();
    f.references = referencesOf(page);
    for (const int *id = copy ? propertyBoxes(copy->id) : nullptr; id && *id; ++id) {
        HWND box = GetDlgItem(page, *id);
        const int bit = propertyBoxBit(*id);
        // A box that does not exist or has no bit is left out of both masks, so it is not taken
        // for an unchecked one.
        if (!box || bit < 0) continue;
        f.present |= 1u << bit;
        if (isChecked(box)) f.checked |= 1u << bit;
    }
    // Kinds without a version field have no such control, and the version members then keep the
    // values they were created with.
    if (HWND version = GetDlgItem(page, ID_VERSION)) {
        texts[2] = controlText(version);
        f.version = texts[2].c_str();
        f.versionModified = editModified(version);
    }
    return f;
}
} // namespace

void storePropertyControls(HWND page, role_record *record) {
    Q9Obj *copy = tabbedCopy(tabbedWindowOfPage(page));
    // Both are needed: the boxes are chosen by the kind of the copy, and the store function is
    // given the copy as well as the record.
    if (!copy || !record) return;
    std::string texts[3];
    const PropertyFields f = fieldsOf(page, copy, texts);
    storePropertyPage(copy, record, f, stampNow());
}

int propertyControlsChanged(HWND page, const role_record *record) {
    Q9Obj *copy = tabbedCopy(tabbedWindowOfPage(page));
    if (!copy || !record) return 0;
    // Declared here and not in fieldsOf, so that the strings still exist while propertyPageChanged
    // compares them.
    std::string texts[3];
    return propertyPageChanged(copy, record, fieldsOf(page, copy, texts));
}

int versionFieldModified(HWND page) { return page ? editModified(GetDlgItem(page, ID_VERSION)) : 0; }

INT_PTR CALLBACK DialogFuncProperty(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    if (dialogMessageFromOutside(page, message)) return TRUE;
    switch (message) {
    case WM_INITDIALOG: return onInit(page, reinterpret_cast<role_record *>(lParam));
    case WM_PAINT: onPaint(page); return TRUE;
    case WM_COMMAND: return onCommand(page, wParam);
    // The request for the list box's colours serves as the signal that the list is being drawn,
    // and the popup is refreshed then. FALSE leaves the default colours in place.
    case WM_CTLCOLORLISTBOX: fillPopup(page); return FALSE;
    case WM_KEYDOWN:
        if (wParam == VK_RETURN && GetFocus() == page) {
            awBeep(1200, 40, kFile, __LINE__);
            return TRUE;
        }
        return FALSE;
    case WM_DESTROY: onDestroy(page); return FALSE;
    default: return FALSE;
    }
}

int isDiagramInPPP(HWND diagram, int mode) {
    // The range test relies on the mode constants being consecutive from MODE_PLANNING to
    // MODE_PRODUCTION.
    if (mode < MODE_PLANNING || mode > MODE_PRODUCTION) {
        panic(kFile, __LINE__);
        return 0;
    }
    Q9Obj *border = checkedDiagramObject(diagram, "isDiagramInPPP");
    // 0 also stands for a window that fails the diagram check, so it does not prove that the
    // diagram is in another mode.
    return border ? diagramModeWord(border, mode) : 0;
}
