// attribute_panel.cpp: the attribute panel, its operations and the modal attribute window.
#include "win/model/attribute_panel.h"

#include <commctrl.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "win/frame/context_help.h"
#include "win/frame/message_table.h"
#include "dialogs/tabbed_dialog.h"
#include "frame/diag.h"
#include "frame/terms.h"
#include "frame/utility.h"
#include "host.h"
#include "list/alloc.h"
#include "list/los.h"
#include "win/frame/listview_ops.h"
#include "model/attribute.h"
#include "formula/formula.h"
#include "model/object_utility.h"
#include "model/properties.h"
#include "win/frame/win_utility.h"
#include "win/wtext.h"
#include "win/frame/app_messages.h"

namespace {
// Shows an object's attributes as numbered lines in a list, with edit fields below for the line in
// hand, either inside a host dialog or in a modal window of its own. Line i of the list stands for
// rows[i], and each change has to keep the two in step. Choosing a line fills the fields from its
// cells; applyAttribute checks the fields and writes them to both row and line. Before another
// line is shown, attributeRowChanged tells whether an edit is waiting and the user is asked. The
// modal window's messages go through a table to handlers sharing one AttributeWindowData.
int attributeNameEntered(HWND window);

// The object whose window owns applyAttribute's message boxes; set through setAttributeOwner.
Q9Obj *g_owner = nullptr;
HINSTANCE g_instance = nullptr;
// The modal window's caption and the text put before the ID in its heading. Both are read while
// the window is created, so setAttributeCaptions has to come first.
char g_caption[261] = "";
char g_nameLabel[261] = "";
// The row a waiting edit belongs to, or -1. applyPending sets it, and targetLine resets it to -1
// when it uses it.
int g_pendingRow = -1;

const wchar_t *const kShortProp = L"AttributePanelShort";
// A host that only shows the rows: its fields and "Ta bort" stay closed whatever row is shown.
const wchar_t *const kClosedProp = L"AttributePanelClosed";
const wchar_t *const kDataProp = L"AttributeListViewData";
// How far a panel fitted into a smaller window moved its right column and its lower part.
const wchar_t *const kShiftX = L"AttributePanelShiftX";
const wchar_t *const kShiftY = L"AttributePanelShiftY";
// Not allowed in a name or in either side of a formula. checkFormulaPart uses the same set to
// recognise the operator between the two sides.
const char *const kForbidden = "+-/*%=";
// The order is that of the list's columns 1 to 5, since loops pair kFields[j] with column j + 1.
// The first two are the ones a short panel has.
const int kFields[5] = {ATTR_PANEL_NAME, ATTR_PANEL_VALUE, ATTR_PANEL_SORT, ATTR_PANEL_FORMULA, ATTR_PANEL_COMMENT};

Q9Window q9(HWND w) { return reinterpret_cast<Q9Window>(w); }
HWND listOf(HWND window) { return GetDlgItem(window, ATTR_PANEL_LIST); }
// The property's presence is the flag; its value only has to be other than null.
int isShort(HWND window) { return GetPropW(window, kShortProp) != nullptr; }
bool isClosed(HWND window) { return GetPropW(window, kClosedProp) != nullptr; }

// A field's whole text: each field, the name too, holds what the record holds (a name cut
// short would name no row: an edit nobody made).
std::string field(HWND window, int id) {
    HWND edit = GetDlgItem(window, id);
    // One place more than the length, for the terminator GetWindowTextW writes; the resize then
    // drops it. A field the short panel never made reads as "".
    std::wstring text((std::size_t)GetWindowTextLengthW(edit) + 1, L'\0');
    text.resize((std::size_t)GetWindowTextW(edit, &text[0], (int)text.size()));
    return fromWide(text.c_str());
}

// Leaves the field unmodified, so applyAttribute's EM_GETMODIFY test sees only what the user typed
// afterwards.
void setField(HWND window, int id, const char *text) {
    SetDlgItemTextW(window, id, toWide(text ? text : "").c_str());
    SendDlgItemMessageW(window, id, EM_SETMODIFY, FALSE, 0);
}

int lineCount(HWND list) { return listViewItemCount(list); }
int selectedLine(HWND list) { return (int)SendMessageW(list, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED); }
int focusedLine(HWND list) { return (int)SendMessageW(list, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_FOCUSED); }

// Line -1 stands for all lines, which selectLine uses to clear the old selection.
void setLineState(HWND list, int line, UINT state, UINT mask) {
    LVITEMW item{};
    item.stateMask = mask;
    item.state = state;
    SendMessageW(list, LVM_SETITEMSTATE, line, (LPARAM)&item);
}

// A negative line leaves nothing selected and nothing focused.
void selectLine(HWND list, int line) {
    setLineState(list, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    if (line < 0) return;
    setLineState(list, line, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    SendMessageW(list, LVM_ENSUREVISIBLE, line, FALSE);
}

int insertLine(HWND list, int at, const Q9List *row) {
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = at;
    std::wstring first = toWide(row && row->count ? static_cast<const char *>(row->elements[0]) : "");
    item.pszText = const_cast<wchar_t *>(first.c_str());
    int line = (int)SendMessageW(list, LVM_INSERTITEMW, 0, (LPARAM)&item);
    for (uint32_t j = 1; row && line >= 0 && j < row->count; ++j)
        setListViewCellText(list, line, (int)j, static_cast<const char *>(row->elements[j]));
    return line;
}

// The host's title gets the modified mark.
void markTitleModified(HWND window) {
    if (HWND host = GetAncestor(window, GA_ROOT)) setTitleModifiedMark(host, 1, 1);
}

// The object dialog's "information" record takes the change.
void markInformationChanged(HWND owner) {
    if (role_record *record = owner ? static_cast<role_record *>(GetPropW(owner, L"information")) : nullptr)
        info_setChanged(record, 1);
}

// The first row holding a text equal to the name, -1 when none.
int findRowWithText(const Q9List *rows, const char *text) {
    for (uint32_t i = 0; rows && i < rows->count; ++i)
        if (los_find(text, static_cast<const Q9List *>(rows->elements[i]))) return (int)i;
    return -1;
}

// The delete button closes because no row is shown any more; showAttributeRow opens it again.
void emptyFields(HWND window) {
    for (int id : kFields) setField(window, id, "");
    if (!isClosed(window)) EnableWindow(GetDlgItem(window, ATTR_PANEL_VALUE), TRUE);
    EnableWindow(GetDlgItem(window, ATTR_PANEL_DELETE), FALSE);
}

// The question of a pending edit; returns the answer.
int askMoveEdit(HWND window, unsigned buttons) {
    return messageBoxF(q9(window), buttons | Q9_MB_ICONINFORMATION, translate("Information"),
                       translate("Attributet %s är under uppdatering.\nVill du flytta upp ändringarna?"),
                       field(window, ATTR_PANEL_NAME).c_str());
}

void applyPending(HWND window, Q9List *rows, int current) {
    // The row is found by the name in the fields, because the selection may already have moved to
    // another line. applyAttribute empties the fields and clears the line's state, so the search
    // comes before it and the selection after it.
    g_pendingRow = findRowWithText(rows, field(window, ATTR_PANEL_NAME).c_str());
    applyAttribute(window, rows);
    selectLine(listOf(window), current);
}

void moveSelection(HWND window, HWND list, Q9List *rows, int step) {
    int current = focusedLine(list);
    if (current < 0) current = 0;
    int target = current + step;
    if (target < 0 || target >= lineCount(list)) return;
    if (attributeRowChanged(window, rows) && askMoveEdit(window, Q9_MB_YESNO) == Q9_IDYES)
        applyPending(window, rows, current);
    showAttributeRow(window, target);
}

// Reports the first forbidden character; found is written only when the answer is true.
bool forbiddenIn(const std::string &text, char *found) {
    std::size_t at = text.find_first_of(kForbidden);
    if (at == std::string::npos) return false;
    *found = text[at];
    return true;
}

} // namespace

void setAttributeOwner(Q9Obj *object) { g_owner = object; }
void setAttributeInstance(HINSTANCE instance) { g_instance = instance; }
void setAttributeCaptions(const char *caption, const char *nameLabel) {
    copyBounded(g_caption, sizeof g_caption, caption ? caption : "");
    copyBounded(g_nameLabel, sizeof g_nameLabel, nameLabel ? nameLabel : "");
}

void createAttributePanel(HWND window, HINSTANCE instance, const char *title, Q9List *rows, int subclass,
                          int shortMode) {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&icc);
    // The property is set or removed on each call, so a window used again does not keep the mode
    // of its last panel.
    if (shortMode)
        SetPropW(window, kShortProp, (HANDLE)1);
    else
        RemovePropW(window, kShortProp);
    makeDialogControl(window, L"STATIC", translate(title ? title : ""), 0, 0, 15, 15, 300, 25, ATTR_PANEL_TITLE);
    HWND up = makeDialogControl(window, L"BUTTON", "", BS_PUSHBUTTON | BS_BITMAP, 0, 419, 31, 22, 22, ATTR_PANEL_UP);
    HWND down =
        makeDialogControl(window, L"BUTTON", "", BS_PUSHBUTTON | BS_BITMAP, 0, 443, 31, 22, 22, ATTR_PANEL_DOWN);
    if (HBITMAP b = LoadBitmapW(instance, L"IDB_SWAPUP")) SendMessageW(up, BM_SETIMAGE, IMAGE_BITMAP, (LPARAM)b);
    if (HBITMAP b = LoadBitmapW(instance, L"IDB_SWAPDOWN")) SendMessageW(down, BM_SETIMAGE, IMAGE_BITMAP, (LPARAM)b);
    HWND list = makeDialogControl(window, WC_LISTVIEWW, "",
                                  LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_TABSTOP | WS_BORDER,
                                  WS_EX_CLIENTEDGE, 15, 55, 450, 200, ATTR_PANEL_LIST);
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    const char *titles[6] = {"Radnummer", "Kolumn", "Värde", "Sort", "Formel", "Kommentar"};
    // The titles are string literals, so the list is freed with los_free and not with
    // los_freeDeep, which is for rows that own their texts.
    if (Q9List *names = los_create(6)) {
        // The short panel stops after number, name and value.
        for (int j = 0; j < (shortMode ? 3 : 6); ++j) los_append(names, const_cast<char *>(titles[j]));
        insertColumns(list, names);
        los_free(names);
    }
    fillRows(list, rows);
    autoSizeColumnsPlain(list);

    const DWORD edit = ES_AUTOHSCROLL | WS_TABSTOP | WS_DISABLED;
    makeDialogControl(window, L"EDIT", "", edit | WS_BORDER, 0, 15, 285, 150, 20, ATTR_PANEL_NAME);
    makeDialogControl(window, L"EDIT", "", edit | WS_BORDER, 0, 15, 335, 335, 20, ATTR_PANEL_VALUE);
    if (!shortMode) {
        makeDialogControl(window, L"EDIT", "", edit | WS_BORDER, 0, 365, 335, 100, 20, ATTR_PANEL_SORT);
        makeDialogControl(window, L"EDIT", "", edit | WS_BORDER, 0, 15, 385, 335, 20, ATTR_PANEL_FORMULA);
        makeDialogControl(window, L"EDIT", "", edit | WS_BORDER, 0, 15, 435, 335, 20, ATTR_PANEL_COMMENT);
    }
    const DWORD button = BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED;
    makeDialogControl(window, L"BUTTON", translate("Verkställ"), button, 0, 365, 364, 100, 25, ATTR_PANEL_APPLY);
    makeDialogControl(window, L"BUTTON", translate("Rensa"), button, 0, 365, 404, 100, 25, ATTR_PANEL_CLEAR);
    makeDialogControl(window, L"BUTTON", translate("Ta bort"), button, 0, 365, 434, 100, 25, ATTR_PANEL_DELETE);
    if (subclass)
        for (int id : kFields)
            if (HWND f = GetDlgItem(window, id)) subclassEdit(f);
}

// A smaller page shifts and narrows the panel; a taller one gives the list the height.
void fitAttributePanel(HWND window, int width, int height) {
    // The panel is laid out for 475 by 465. A page of 425 by 415 gives -50 both ways: the list
    // shrinks from 450 by 200 to 400 by 150. A wider page gives dx 0, as the panel is never
    // widened. The moves are relative to where the controls stand, so call this once, after
    // createAttributePanel.
    const int dx = width < 475 ? width - 475 : 0, dy = height - 465;
    if (!dx && !dy) return;
    // Kept for attributeColumnTitles, which paints the field labels and has to move them by the
    // same amounts.
    SetPropW(window, kShiftX, (HANDLE)(INT_PTR)dx);
    SetPropW(window, kShiftY, (HANDLE)(INT_PTR)dy);
    for (HWND c = GetWindow(window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        const int id = GetDlgCtrlID(c);
        RECT r{};
        GetWindowRect(c, &r);
        // GetWindowRect answers in screen coordinates, while MoveWindow wants the parent's.
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT *>(&r), 2);
        int x = r.left, y = r.top, w = r.right - r.left, h = r.bottom - r.top;
        if (id == ATTR_PANEL_LIST) {
            w += dx;
            // The list keeps at least 60 pixels: with dy -160 its 200 would become 40, and 60 is
            // used.
            h = h + dy > 60 ? h + dy : 60;
        } else if (id == ATTR_PANEL_UP || id == ATTR_PANEL_DOWN) {
            x += dx;
        } else if (id != ATTR_PANEL_TITLE) {
            // Controls right of 300 move with the right edge; those to the left are narrowed when
            // they would reach into that column. With dx -50 the value field at 15, 335 wide, is
            // cut to 290 and ends at 305, ten pixels before the sort field at 315.
            if (x > 300) x += dx;
            else if (x + w > 355 + dx) w = 355 + dx - x;
            y += dy;
        }
        MoveWindow(c, x, y, w, h, FALSE);
    }
}

// A closed panel is a display: its fields are read-only rather than disabled, so their text is
// drawn black and can be copied.
void closeAttributePanel(HWND window) {
    SetPropW(window, kClosedProp, (HANDLE)1);
    for (int id : kFields)
        if (HWND f = GetDlgItem(window, id)) {
            SendMessageW(f, EM_SETREADONLY, TRUE, 0);
            EnableWindow(f, TRUE);
        }
}

// Properties have to be taken off a window before it is gone; onDestroy calls this for the modal
// window, and another host has to call it itself.
void forgetAttributePanel(HWND window) {
    for (const wchar_t *name : {kShortProp, kClosedProp, kShiftX, kShiftY}) RemovePropW(window, name);
}

void showAttributeRow(HWND window, int index) {
    HWND list = listOf(window);
    for (int j = 0; j < 5; ++j)
        setField(window, kFields[j], index >= 0 ? listViewCellText(list, index, j + 1).c_str() : "");
    EnableWindow(GetDlgItem(window, ATTR_PANEL_DELETE), index != -1 && !isClosed(window));
}

// An empty name means nothing is waiting, and a name found in no row means a new or renamed
// attribute. Otherwise the fields are compared with the list's cells, not with the rows: a formula
// line shows "***" in its value cell while its row holds an empty value, and it must not count as
// edited.
int attributeRowChanged(HWND window, Q9List *rows) {
    std::string name = field(window, ATTR_PANEL_NAME);
    if (name.empty()) return 0;
    int row = findRowWithText(rows, name.c_str());
    if (row < 0) return 1;
    HWND list = listOf(window);
    int fields = isShort(window) ? 2 : 5;
    // The fields hold the whole texts: an edit anywhere in a long one is pending.
    for (int j = 0; j < fields; ++j)
        if (field(window, kFields[j]) != listViewCellText(list, row, j + 1)) return 1;
    return 0;
}

void attributeSelectNext(HWND window, HWND listView, Q9List *rows) { moveSelection(window, listView, rows, 1); }
void attributeSelectPrevious(HWND window, HWND listView, Q9List *rows) { moveSelection(window, listView, rows, -1); }

void attributeSelectClicked(HWND window, Q9List *rows) {
    HWND list = listOf(window);
    // The list has already moved its selection to the clicked line, while the fields still hold
    // the previous one. -1, no line selected, empties the fields if no edit is waiting.
    int target = selectedLine(list);
    if (!attributeRowChanged(window, rows)) {
        showAttributeRow(window, target);
        return;
    }
    switch (askMoveEdit(window, Q9_MB_YESNOCANCEL)) {
    case Q9_IDYES:
        applyPending(window, rows, target);
        selectLine(list, target);
        showAttributeRow(window, target);
        break;
    case Q9_IDNO: showAttributeRow(window, target); break;
    default: {
        // Back to the line of the attribute in hand, in the object the dialog edits.
        HWND dialog = GetParent(GetParent(window));
        Q9Obj *copy = dialog ? static_cast<Q9Obj *>(GetPropW(dialog, L"copy")) : nullptr;
        int line = copy ? findObjAttrIndex(field(window, ATTR_PANEL_NAME).c_str(), copy) : -1;
        selectLine(list, line);
        break;
    }
    }
}

// Gives the list a selected line when it gets the focus. A line already selected is left alone,
// since showing it again would overwrite text typed in the fields.
void refreshAttributeSelection(HWND window) {
    HWND list = listOf(window);
    if (lineCount(list) == 0) return;
    int line = focusedLine(list);
    if (line < 0) line = 0;
    if (!(SendMessageW(list, LVM_GETITEMSTATE, line, LVIS_SELECTED) & LVIS_SELECTED)) {
        selectLine(list, line);
        showAttributeRow(window, line);
    }
}

// Answers 1 for a usable formula, otherwise 0 with the reason in message. Blanks separate the
// parts: "$a + $b" has three and passes because the second begins with an operator. Three parts
// without one pass only after a leading '#' or '@', as do two parts or more than three, so "$a +
// $b + $c" is refused.
int checkFormulaPart(const char *formula, char *message, std::size_t size) {
    if (message && size) message[0] = 0;
    auto say = [&](const char *format) {
        // The formula is passed to each format; one without %s simply ignores it.
        if (message && size) std::snprintf(message, size, translate(format), formula);
        return 0;
    };
    if (!formula) return 0;
    char first = formula[0];
    bool function = first == '#' || first == '@';
    if (!isBinaryFormula(formula) && first != '$' && !function)
        return say("Strängen \"%s\" kan varken tolkas som ett uttryck eller som en användning av en funktion");
    int tokens = 0;
    const char *second = nullptr;
    for (const char *p = formula; *p;) {
        while (*p == ' ') ++p;
        if (!*p) break;
        // The second part is where the operator should stand; only its first character is looked
        // at later.
        if (++tokens == 2) second = p;
        while (*p && *p != ' ') ++p;
    }
    if (tokens == 1) {
        // A lone reference such as "$a" gives 0 with an empty message, so checkFormulaField shows
        // no box for it.
        if (first == '$') return 0;
        return say("En referens ska inledas med ett dollar-tecken '$'");
    }
    if (tokens == 3) {
        if ((second && std::strchr(kForbidden, *second)) || function) return 1;
        return say("Strängen \"%s\" kan varken tolkas som en beräkning eller som en användning av en funktion");
    }
    if (function) return 1;
    return say("Felaktig användning av funktion");
}

namespace {
// What is wrong with an attribute's name, into message; message stays "" for a good name.
void checkAttributeName(const std::string &name, char *message, std::size_t size) {
    char bad = 0;
    // The first fault found is the one told: "$a+b" is refused for its '+', not for the dollar
    // sign. An empty name passes.
    if (forbiddenIn(name, &bad)) {
        std::snprintf(message, size,
                      "Attributet [%s] innehåller (minst) ett otillåtet tecken [%c].\nÄndra och försök igen.\n",
                      name.c_str(), bad);
    } else if (!name.empty() && name[0] == '$') {
        copyBounded(message, size, "Ett attribut får inte börja med ett dollartecken ($).");
    } else if (!name.empty() && name.back() == ' ') {
        copyBounded(message, size,
                    name.size() == 1 ? "Ett attribut får inte endast innehålla ett blanktecken."
                                     : "Ett attribut får inte sluta med ett blanktecken.");
    }
}

// The line the fields go to: a new last line unless a line has the focus; a row taken into the
// fields keeps its own line.
int targetLine(HWND list, bool *append) {
    int selected = selectedLine(list);
    *append = selected < 0 || !(SendMessageW(list, LVM_GETITEMSTATE, selected, LVIS_FOCUSED) & LVIS_FOCUSED);
    if (*append) return lineCount(list);
    // The selected line may be the one just clicked, while the edit belongs to the row
    // applyPending found. The number is used once, so the next apply follows the selection again.
    if (g_pendingRow >= 0) {
        const int target = g_pendingRow;
        g_pendingRow = -1;
        return target;
    }
    return selected;
}

// A formula's check: a good one shows "***" in the value's cell, with each side's forbidden
// characters into message (and errorField); a bad one is told in its own box and shows nothing.
void checkFormulaField(const std::string &formula, std::string *shown, char *message, std::size_t size,
                       int *errorField) {
    char bad = 0;
    char warning[1024];
    int checked = checkFormulaPart(formula.c_str(), warning, sizeof warning);
    if (checked) {
        // The sides are the text before the first blank and after the last: "$a + $b" gives "$a"
        // and "$b". The operator lies between them and so escapes the test for forbidden
        // characters.
        std::size_t firstBlank = formula.find(' '), lastBlank = formula.rfind(' ');
        std::string left = formula.substr(0, firstBlank);
        std::string right = lastBlank == std::string::npos ? formula : formula.substr(lastBlank + 1);
        if (forbiddenIn(left, &bad)) {
            std::snprintf(message, size,
                          "Vänstra delen [%s] av uttrycket [%s] innehåller (minst) ett otillåtet tecken [%c].\nÄndra "
                          "och försök igen.\n",
                          left.c_str(), formula.c_str(), bad);
            *errorField = ATTR_PANEL_FORMULA;
        } else if (forbiddenIn(right, &bad)) {
            std::snprintf(message, size,
                          "Högra delen [%s] av uttrycket [%s] innehåller (minst) ett otillåtet tecken [%c].\nÄndra "
                          "och försök igen.\n",
                          right.c_str(), formula.c_str(), bad);
            *errorField = ATTR_PANEL_FORMULA;
        }
        *shown = "***";
    } else {
        // A formula refused here leaves the caller's message empty, so applyAttribute goes on and
        // stores the row, with nothing shown as its value.
        if (warning[0]) {
            host().beep(1200, 200);
            messageBoxF(nullptr, Q9_MB_OK, translate("Felaktig formel"), "%s", warning);
        }
        *shown = "";
    }
}

// The new row in the object's rows: in the target's place, or last; without rows it is dropped.
void storeRow(Q9List *rows, int target, Q9List *row) {
    // The row is handed over in every case: it takes the place of the freed one, goes last, or is
    // freed. The caller must not free it.
    if (rows && (uint32_t)target < rows->count) {
        lolos_freeSlot(rows, (uint32_t)target);
        rows->elements[target] = row;
    } else if (rows) {
        appendlist(rows, row);
    } else {
        los_freeDeep(row);
    }
}
} // namespace

// Answers 1 when the fields were stored and emptied, 0 when something was refused; then the rows
// and the list are unchanged and the fields keep their text.
int applyAttribute(HWND window, Q9List *rows) {
    HWND list = listOf(window);
    int shortMode = isShort(window);
    std::string name = field(window, ATTR_PANEL_NAME);
    char message[1024] = "";
    int errorField = ATTR_PANEL_NAME;
    checkAttributeName(name, message, sizeof message);

    bool append;
    int target = targetLine(list, &append);
    std::string value = field(window, ATTR_PANEL_VALUE);
    std::string shown = value;
    std::string sort = shortMode ? "" : field(window, ATTR_PANEL_SORT);
    std::string formula = shortMode ? "" : field(window, ATTR_PANEL_FORMULA);
    // A name already refused skips the formula check, so its message is not overwritten.
    if (!message[0] && target != 0 && !formula.empty()) {
        checkFormulaField(formula, &shown, message, sizeof message, &errorField);
        // The row stores an empty value for a formula; what the user sees in the cell is kept
        // apart in shown.
        value = "";
    } else if (target == 0) {
        formula.clear(); // "ID" has no formula
    }
    // Has to come before emptyFields, which clears the modified flags. It also runs when the input
    // is about to be refused.
    for (int id : kFields)
        if (SendDlgItemMessageW(window, id, EM_GETMODIFY, 0, 0)) {
            markTitleModified(window);
            break;
        }
    if (message[0]) {
        messageBoxF(get_object_window(g_owner), Q9_MB_OK, translate("Information"), "%s", message);
        // The focus goes to the field the message is about: the name, unless checkFormulaField has
        // named the formula.
        SetFocus(GetDlgItem(window, errorField));
        return 0;
    }

    std::string comment = shortMode ? "" : field(window, ATTR_PANEL_COMMENT);
    char number[16];
    // A new line is numbered one past the count, so the fifth gets "5"; an existing line keeps the
    // number in its own cell.
    if (append || target >= lineCount(list))
        std::snprintf(number, sizeof number, "%d", lineCount(list) + 1);
    else
        copyBounded(number, sizeof number, listViewCellText(list, target, 0).c_str());
    Q9List *row = los_create(6);
    const std::string texts[6] = {number, name, value, sort, formula, comment};
    for (int j = 0; j < (shortMode ? 3 : 6); ++j) los_appendCopy(row, texts[j].c_str());
    storeRow(rows, target, row);
    if (target >= lineCount(list)) {
        // The row was appended just before, so with rows and lines in step it stands at the target
        // index. Without rows the line goes in empty and gets its cells below.
        Q9List *line = rows && (uint32_t)target < rows->count ? static_cast<Q9List *>(rows->elements[target]) : nullptr;
        target = insertLine(list, lineCount(list), line);
    }
    // Differs from the stored texts only in the value, where a formula line shows its mark.
    const std::string cells[6] = {number, name, shown, sort, formula, comment};
    for (int j = 0; j < (shortMode ? 3 : 6); ++j) setListViewCellText(list, target, j, cells[j].c_str());
    emptyFields(window);
    // With neither state left on the line, the next apply adds a new attribute instead of
    // overwriting this one.
    setLineState(list, target, 0, LVIS_SELECTED | LVIS_FOCUSED);
    return 1;
}

int clearAttributeFields(HWND window) {
    // Asked before the fields are emptied; the answer tells the caller whether a name was lost.
    int had = attributeNameEntered(window);
    emptyFields(window);
    SetFocus(GetDlgItem(window, ATTR_PANEL_NAME));
    HWND list = listOf(window);
    int selected = selectedLine(list);
    // Once no line is selected, an apply adds a new last line.
    if (selected >= 0) setLineState(list, selected, 0, LVIS_SELECTED);
    return had;
}

int deleteAttribute(HWND window, Q9List *rows) {
    HWND list = listOf(window);
    int selected = selectedLine(list);
    int deleted = 0;
    if (selected == 0 || selected < 0) {
        // Also with no line selected: there is nothing to delete (the message names no row).
        const char *name = "";
        if (selected == 0 && rows && rows->count && rows->elements[0]) {
            const Q9List *row = static_cast<const Q9List *>(rows->elements[0]);
            if (row->count > 1 && row->elements[1]) name = static_cast<const char *>(row->elements[1]);
        }
        messageBoxF(q9(window), Q9_MB_OK, translate("Information"), "%s %s",
                    translate("Det går inte att ta bort attributet "), translate(name));
    } else {
        SendMessageW(list, LVM_DELETEITEM, selected, 0);
        if (rows && (uint32_t)selected < rows->count) {
            lolos_freeSlot(rows, (uint32_t)selected);
            // The gap has to be closed before the renumbering, which pairs line i with rows[i].
            compactlist(rows);
        }
        for (int i = selected; i < lineCount(list); ++i) {
            char number[16];
            std::snprintf(number, sizeof number, "%d", i + 1);
            setListViewCellText(list, i, 0, number);
            if (rows && (uint32_t)i < rows->count && rows->elements[i]) {
                Q9List *row = static_cast<Q9List *>(rows->elements[i]);
                // The text that los_replaceCopy takes out of the row comes back to the caller and
                // is freed here.
                if (row->count) wfree(los_replaceCopy(row, number, 0));
            }
        }
        // The line that moved up into the place, or the new last one when the last was deleted.
        int now = selected < lineCount(list) ? selected : lineCount(list) - 1;
        selectLine(list, now);
        emptyFields(window);
        showAttributeRow(window, now);
        deleted = 1;
    }
    SetFocus(GetDlgItem(window, ATTR_PANEL_DELETE));
    return deleted;
}

namespace {
int attributeNameEntered(HWND window) { return !field(window, ATTR_PANEL_NAME).empty(); }
} // namespace

// The labels are painted, not controls. Each stands 20 pixels above its field in
// createAttributePanel, so a field moved there needs its label moved here.
void attributeColumnTitles(HWND window, HDC dc, int shortMode) {
    struct Label {
        int x, y;
        const char *text;
        bool full;
    } labels[] = {{15, 265, "Kolumn", false}, {15, 315, "Värde", false}, {365, 315, "Sort", true},
                  {15, 365, "Formel", true},  {15, 415, "Kommentar", true}};
    HGDIOBJ old = SelectObject(dc, getAppFont(APP_FONT_CONTROLS));
    int mode = SetBkMode(dc, TRANSPARENT);
    // A panel that was never fitted has no such properties, and both read as 0.
    const int dx = (int)(INT_PTR)GetPropW(window, kShiftX), dy = (int)(INT_PTR)GetPropW(window, kShiftY);
    for (const Label &l : labels) {
        if (l.full && shortMode) continue;
        std::wstring t = toWide(translate(l.text));
        TextOutW(dc, l.x + (l.x > 300 ? dx : 0), l.y + dy, t.c_str(), (int)t.size());
    }
    // The device context belongs to the caller and gets its mode and font back.
    SetBkMode(dc, mode);
    SelectObject(dc, old);
}

namespace {
// Each handler gives its message's answer; a message the table does not name answers FALSE.
using AttributeHandler = INT_PTR (*)(HWND window, AttributeWindowData *data, WPARAM wParam, LPARAM lParam);

INT_PTR onInitDialog(HWND window, AttributeWindowData *, WPARAM, LPARAM lParam) {
    // The data comes with this message and is kept as a property for the messages that follow. The
    // data argument is still null here, since the window procedure looked before the property was
    // set.
    AttributeWindowData *data = reinterpret_cast<AttributeWindowData *>(lParam);
    SetPropW(window, kDataProp, data);
    SetWindowTextW(window, toWide(translate(g_caption)).c_str());
    const char *id = "";
    // The ID is the value of the first row, its third text; with fewer texts the heading has only
    // the label.
    if (data && data->rows && data->rows->count) {
        const Q9List *row = static_cast<const Q9List *>(data->rows->elements[0]);
        if (row && row->count > 2 && row->elements[2]) id = static_cast<const char *>(row->elements[2]);
    }
    char title[600];
    std::snprintf(title, sizeof title, "%s  %s", g_nameLabel, id);
    createAttributePanel(window, g_instance, title, data ? data->rows : nullptr, 0, data ? data->shortMode : 0);
    makeDialogControl(window, L"BUTTON", translate("OK"), BS_PUSHBUTTON | WS_TABSTOP, 0, 250, 485, 100, 25,
                      ATTR_PANEL_OK);
    makeDialogControl(window, L"BUTTON", translate("Avbryt"), BS_PUSHBUTTON | WS_TABSTOP, 0, 365, 485, 100, 25,
                      ATTR_PANEL_CANCEL);
    // The focus is set here, so the answer has to be FALSE; with TRUE the dialog manager would set
    // it itself.
    SetFocus(GetDlgItem(window, ATTR_PANEL_NAME));
    fitDialogToControls(window);
    return FALSE;
}

INT_PTR onPaint(HWND window, AttributeWindowData *data, WPARAM, LPARAM) {
    PAINTSTRUCT ps;
    // BeginPaint and EndPaint run even without data, as the area would otherwise stay invalid and
    // WM_PAINT keep coming.
    HDC dc = BeginPaint(window, &ps);
    attributeColumnTitles(window, dc, data ? data->shortMode : 0);
    EndPaint(window, &ps);
    return TRUE;
}

INT_PTR onNotify(HWND window, AttributeWindowData *data, WPARAM, LPARAM lParam) {
    const NMHDR *n = reinterpret_cast<const NMHDR *>(lParam);
    if (!data || n->idFrom != ATTR_PANEL_LIST) return FALSE;
    if (n->code == NM_CLICK) attributeSelectClicked(window, data->rows);
    if (n->code == NM_SETFOCUS) refreshAttributeSelection(window);
    if (n->code == LVN_KEYDOWN) {
        // For this code the same pointer leads to a longer structure that begins with the NMHDR
        // already read.
        WORD key = reinterpret_cast<const NMLVKEYDOWN *>(lParam)->wVKey;
        if (key == VK_UP) attributeSelectPrevious(window, n->hwndFrom, data->rows);
        if (key == VK_DOWN) attributeSelectNext(window, n->hwndFrom, data->rows);
    }
    return FALSE;
}

// "Verkställ": the fields into the list; the owner is told only when the rows changed.
INT_PTR onApply(HWND window, AttributeWindowData *data, HWND owner) {
    if (!data) return TRUE;
    // applyAttribute replaces the row in place, so the comparison needs a full copy taken
    // beforehand.
    Q9List *before = lolos_deepCopy(data->rows);
    if (!applyAttribute(window, data->rows)) {
        SetFocus(GetDlgItem(window, ATTR_PANEL_VALUE));
    } else if (!lolos_equal(before, data->rows)) {
        markInformationChanged(owner);
        markTitleModified(window);
    }
    SetFocus(GetDlgItem(window, ATTR_PANEL_NAME));
    lolos_free(before);
    return TRUE;
}

// OK: the list's cells back into the rows, after asking about a name not yet moved up.
INT_PTR onOk(HWND window, AttributeWindowData *data, HWND owner) {
    if (!data) {
        endOwnDialog(window, 0);
        return TRUE;
    }
    HWND list = listOf(window);
    int columns = data->shortMode ? 3 : 6;
    // Stops at the shorter of list and rows. A row with fewer texts than the list has columns is
    // extended.
    for (int i = 0; data->rows && i < lineCount(list) && (uint32_t)i < data->rows->count; ++i) {
        Q9List *row = static_cast<Q9List *>(data->rows->elements[i]);
        for (int j = 0; row && j < columns; ++j) {
            std::string text = listViewCellText(list, i, j);
            if ((uint32_t)j < row->count)
                wfree(los_replaceCopy(row, text.c_str(), (uint32_t)j));
            else
                los_appendCopy(row, text.c_str());
        }
    }
    std::string name = field(window, ATTR_PANEL_NAME);
    const char *last = "";
    if (data->rows && data->rows->count) {
        const Q9List *row = static_cast<const Q9List *>(data->rows->elements[data->rows->count - 1]);
        if (row && row->count > 1 && row->elements[1]) last = static_cast<const char *>(row->elements[1]);
    }
    // A name equal to the last row's counts as already moved up, and nothing is asked.
    if (!name.empty() && (name != last || !data->rows || !data->rows->count)) {
        // SendMessageW returns only when onApply has finished, so the new row is in place before
        // the dialog ends.
        if (messageBoxF(q9(window), Q9_MB_YESNO, translate("Information"), "%s %s %s", translate("Attributet"),
                        name.c_str(), translate("är inte uppflyttat i listan. Vill du göra det?")) == Q9_IDYES)
            SendMessageW(window, WM_COMMAND, ATTR_PANEL_APPLY, 0);
        if (owner && IsWindow(owner)) markTitleModified(owner);
    }
    // The dialog's result is the pointer to the rows; cancelling and closing give 0.
    endOwnDialog(window, (INT_PTR)data->rows);
    return TRUE;
}

INT_PTR onDelete(HWND window, AttributeWindowData *data, HWND owner) {
    if (data && deleteAttribute(window, data->rows)) {
        markInformationChanged(owner);
        markTitleModified(window);
    }
    return TRUE;
}

INT_PTR onCommand(HWND window, AttributeWindowData *data, WPARAM wParam, LPARAM) {
    HWND owner = GetWindow(window, GW_OWNER);
    switch (LOWORD(wParam)) {
    case ATTR_PANEL_APPLY: return onApply(window, data, owner);
    case ATTR_PANEL_OK: return onOk(window, data, owner);
    case ATTR_PANEL_CANCEL:
    // Nothing is rolled back: what was applied or deleted is already in data->rows.
    case IDCANCEL: endOwnDialog(window, 0); return TRUE; // Esc, as Avbryt
    case ATTR_PANEL_DELETE: return onDelete(window, data, owner);
    case ATTR_PANEL_CLEAR: clearAttributeFields(window); return TRUE;
    default: return FALSE;
    }
}

INT_PTR onClose(HWND window, AttributeWindowData *, WPARAM, LPARAM) {
    endOwnDialog(window, 0);
    return TRUE;
}

INT_PTR onHelp(HWND window, AttributeWindowData *, WPARAM, LPARAM lParam) {
    attributedlg_q9Helper(reinterpret_cast<HELPINFO *>(lParam), window);
    return TRUE;
}

INT_PTR onDestroy(HWND window, AttributeWindowData *, WPARAM, LPARAM) {
    // Only the property goes; the data belongs to whoever opened the window.
    RemovePropW(window, kDataProp);
    forgetAttributePanel(window);
    return FALSE;
}

constexpr MessageRow<AttributeHandler> kAttributeMessages[] = {
    {WM_INITDIALOG, onInitDialog},
    {WM_PAINT, onPaint},
    {WM_NOTIFY, onNotify},
    {WM_COMMAND, onCommand},
    {WM_CLOSE, onClose},
    {WM_HELP, onHelp},
    {WM_DESTROY, onDestroy},
};
static_assert(eachMessageOnce(kAttributeMessages), "a message has two rows in kAttributeMessages");
} // namespace

INT_PTR CALLBACK AttributeListViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (dialogMessageFromOutside(window, message)) return TRUE;
    // Null before WM_INITDIALOG has stored the data and again after WM_DESTROY, so a handler using
    // it has to test it.
    AttributeWindowData *data = static_cast<AttributeWindowData *>(GetPropW(window, kDataProp));
    if (const auto *row = findMessage(kAttributeMessages, message)) return row->handle(window, data, wParam, lParam);
    return FALSE;
}
