// item_manager.cpp: the item manager dialog over the rows of the item-handler list.
#include "win/items/item_manager.h"

#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "win/frame/context_help.h"
#include "win/frame/filenamedialog.h"
#include "frame/diag.h"
#include "frame/terms.h"
#include "host.h"
#include "items/handlers.h"
#include "list/alloc.h"
#include "list/los.h"
#include "win/frame/listview_ops.h"
#include "model/properties.h"
#include "win/frame/win_utility.h"
#include "win/wtext.h"
#include "win/frame/app_messages.h"
#include "win/frame/message_table.h"
#include "win/frame/window_order.h"

namespace {
// Lets the user edit the handler rows in a list view and writes them into the caller's Q9List only
// on OK. onManagerInitDialog builds the controls, copies the rows into the list view and hangs the
// Q9List on the window as a property. Until OK the list view is the working copy: the buttons and
// keys move text between its lines and the edit fields and leave the Q9List alone. readRowsBack
// then takes the property off and rebuilds the rows, while cancelManager only drops it.
// itemManagerDlgProc reaches the handlers through kManagerMessages.
void addItemHandlerRow(HWND listView, const char *type, const char *path, const char *stateText);

// Window property that holds the caller's Q9List while the dialog is open. Both ways out, OK and
// cancel, remove it before the dialog ends.
const wchar_t *const kListProp = L"list";

HWND listOf(HWND window) { return GetDlgItem(window, ITEM_MANAGER_LIST); }

// Reads one cell, at most size characters. The buffer has one more for the terminating zero, which
// cchTextMax counts too; a longer text is cut, and a failed read gives an empty string because the
// buffer starts zeroed.
std::string cell(HWND list, int line, int column, int size) {
    std::wstring text((std::size_t)size + 1, L'\0');
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = &text[0];
    item.cchTextMax = size + 1;
    SendMessageW(list, LVM_GETITEMTEXTW, line, (LPARAM)&item);
    return fromWide(text.c_str());
}

// Takes at most 1023 characters of a field; an empty or absent control gives an empty string.
std::string field(HWND window, int id) {
    wchar_t text[1024] = L"";
    GetDlgItemTextW(window, id, text, 1024);
    return fromWide(text);
}

int lineCount(HWND list) { return listViewItemCount(list); }
// Starting at -1 searches from the first line. The list is LVS_SINGLESEL, so the hit is the
// selected line, or -1 when there is none.
int selectedLine(HWND list) { return (int)SendMessageW(list, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED); }

// A library is looked for where it will be loaded from: inside the program folder (a bare name
// there), never the current folder.
bool readable(const std::string &path) {
    char full[ITEM_PATH_SIZE];
    // An empty path and one the resolver refuses both count as not readable, so addRow and
    // updateRow mark such a row ITEM_STATE_MISSING. Opening the file proves only that it can be
    // read, not that it loads as a library.
    if (path.empty() || !resolveItemLibraryPath(path.c_str(), full, sizeof full)) return false;
    FILE *f = host().openFile(full, "rb");
    if (f) std::fclose(f);
    return f != nullptr;
}

// With neither button checked this is false, so a new readable row whose state was not chosen
// becomes ITEM_STATE_OFF.
bool activeChosen(HWND window) {
    return IsDlgButtonChecked(window, ITEM_MANAGER_ACTIVE) == BST_CHECKED &&
           IsDlgButtonChecked(window, ITEM_MANAGER_OFF) != BST_CHECKED;
}

void clearFields(HWND window) {
    for (int id : {ITEM_MANAGER_ACTIVE, ITEM_MANAGER_OFF}) {
        CheckDlgButton(window, id, BST_UNCHECKED);
        // showRow may have disabled the radio buttons for a missing or bad library; they must work
        // again for the next entry.
        EnableWindow(GetDlgItem(window, id), TRUE);
    }
    SetDlgItemTextW(window, ITEM_MANAGER_TYPE, L"");
    SetDlgItemTextW(window, ITEM_MANAGER_PATH, L"");
}

void showRow(HWND window, int line) {
    HWND list = listOf(window);
    // Both marks go first, since a missing or bad row sets neither below and would otherwise keep
    // those of the row shown before.
    CheckDlgButton(window, ITEM_MANAGER_ACTIVE, BST_UNCHECKED);
    CheckDlgButton(window, ITEM_MANAGER_OFF, BST_UNCHECKED);
    SetDlgItemTextW(window, ITEM_MANAGER_TYPE, toWide(cell(list, line, 0, 1023).c_str()).c_str());
    SetDlgItemTextW(window, ITEM_MANAGER_PATH, toWide(cell(list, line, 1, 1023).c_str()).c_str());
    int state = itemHandlerStateFromText(cell(list, line, 2, 63).c_str());
    // A library that is missing or bad can't be switched on or off, so its radio buttons are
    // disabled. updateRow gives the row a new state once its path can be read.
    bool usable = state != ITEM_STATE_MISSING && state != ITEM_STATE_BAD;
    EnableWindow(GetDlgItem(window, ITEM_MANAGER_ACTIVE), usable);
    EnableWindow(GetDlgItem(window, ITEM_MANAGER_OFF), usable);
    if (state == ITEM_STATE_ACTIVE) CheckDlgButton(window, ITEM_MANAGER_ACTIVE, BST_CHECKED);
    if (state == ITEM_STATE_OFF) CheckDlgButton(window, ITEM_MANAGER_OFF, BST_CHECKED);
}

bool makeControls(HWND window) {
    RECT r;
    GetClientRect(window, &r);
    // Widths and x positions follow from the client area. With W = 700 the list runs from 20 to
    // 385 and the group box from 405 to 680, which leaves 20 on the right.
    const int W = r.right, H = r.bottom;
    const DWORD edit = ES_AUTOHSCROLL | WS_TABSTOP;
    const DWORD push = BS_PUSHBUTTON | WS_TABSTOP;
    HWND list = makeDialogControl(window, WC_LISTVIEWW, "", LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_TABSTOP,
                                  WS_EX_CLIENTEDGE, 20, 20, W - 335, H - 40, ITEM_MANAGER_LIST);
    // Without the list view nothing else can work, so this ends at once; the smaller controls
    // below only clear ok.
    if (!list) return false;
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    Q9List *titles = los_create(3);
    if (!titles) return false;
    for (const char *t : {"Typ", "Källa", "Status"}) los_append(titles, const_cast<char *>(translate(t)));
    const int inserted = insertColumns(list, titles);
    los_free(titles);
    if (!inserted) return false;
    // The header is a window of its own inside the list view, so it is given the controls font
    // separately.
    if (HWND header = (HWND)SendMessageW(list, LVM_GETHEADER, 0, 0))
        SendMessageW(header, WM_SETFONT, (WPARAM)getAppFont(APP_FONT_CONTROLS), FALSE);
    // The &= form has no short circuit: after one control fails the rest are still created, and
    // the result tells only that at least one is absent.
    bool ok = true;
    ok &=
        makeDialogControl(window, L"BUTTON", "", BS_GROUPBOX, 0, W - 295, 20, 275, 190, ITEM_MANAGER_GROUP) != nullptr;
    ok &= makeDialogControl(window, L"STATIC", translate("Typ"), 0, 0, W - 275, 55, 35, 25, ITEM_MANAGER_TYPE_LABEL) !=
          nullptr;
    ok &= makeDialogControl(window, L"EDIT", "", edit, WS_EX_CLIENTEDGE, W - 230, 50, 155, 25, ITEM_MANAGER_TYPE) !=
          nullptr;
    ok &= makeDialogControl(window, L"STATIC", translate("Källa"), 0, 0, W - 275, 90, 35, 25,
                            ITEM_MANAGER_PATH_LABEL) != nullptr;
    ok &= makeDialogControl(window, L"EDIT", "", edit, WS_EX_CLIENTEDGE, W - 230, 85, 155, 25, ITEM_MANAGER_PATH) !=
          nullptr;
    ok &= makeDialogControl(window, L"BUTTON", " ... ", push, 0, W - 65, 85, 25, 25, ITEM_MANAGER_BROWSE) != nullptr;
    ok &= makeDialogControl(window, L"BUTTON", translate("Aktiv"), BS_AUTORADIOBUTTON, 0, W - 230, 130, 68, 25,
                            ITEM_MANAGER_ACTIVE) != nullptr;
    ok &= makeDialogControl(window, L"BUTTON", translate("Urkopplad"), BS_AUTORADIOBUTTON, 0, W - 162, 130, 85, 25,
                            ITEM_MANAGER_OFF) != nullptr;
    ok &= makeDialogControl(window, L"BUTTON", translate("Lägg till"), push, 0, W - 280, 165, 75, 25,
                            ITEM_MANAGER_ADD) != nullptr;
    ok &= makeDialogControl(window, L"BUTTON", translate("Uppdatera"), push, 0, W - 195, 165, 75, 25,
                            ITEM_MANAGER_UPDATE) != nullptr;
    ok &= makeDialogControl(window, L"BUTTON", translate("Ta bort"), push, 0, W - 111, 165, 75, 25,
                            ITEM_MANAGER_DELETE) != nullptr;
    ok &= makeDialogControl(window, L"BUTTON", translate("OK"), BS_DEFPUSHBUTTON | WS_TABSTOP, 0, W - 180, H - 45, 75,
                            25, ITEM_MANAGER_OK) != nullptr;
    ok &= makeDialogControl(window, L"BUTTON", translate("Avbryt"), push, 0, W - 95, H - 45, 75, 25,
                            ITEM_MANAGER_CANCEL) != nullptr;
    return ok;
}

void sizeColumns(HWND list) { autoSizeColumnsPlain(list); }

void failureBox(HWND window, unsigned icon) {
    messageBoxF(reinterpret_cast<Q9Window>(window), Q9_MB_OK | icon, translate("Systemfel"), "%s",
                translate("Kunde inte uppdatera listan över artikelhanterare"));
}

// The list view's rows back into the caller's rows; the rows, or 0 after a box.
INT_PTR readRowsBack(HWND window) {
    // Taking the property off here hands the pointer over for good; the dialog ends right after,
    // whether the rows are rebuilt or not.
    Q9List *rows = static_cast<Q9List *>(RemovePropW(window, kListProp));
    HWND list = listOf(window);
    if (!rows || !list) {
        failureBox(window, 0);
        return 0;
    }
    uint32_t n = (uint32_t)lineCount(list);
    // Room is made before any old row is freed, so a failure here leaves the caller's rows as they
    // were. With capacity 4 and 6 lines, 7 places are needed and 3 more are asked for.
    if (rows->capacity < n + 1) growlist(rows, n + 1 - rows->capacity);
    // Capacity is checked again because growlist has no result that is looked at; this test is
    // what detects that it could not grow.
    if (rows->capacity < n + 1) {
        failureBox(window, Q9_MB_ICONEXCLAMATION);
        return 0;
    }
    // The old rows are released first and the count set to 0, so that appendlist fills the list
    // from its start in list-view order.
    for (uint32_t i = 0; i < rows->count; ++i) lolos_freeSlot(rows, i);
    rows->count = 0;
    for (uint32_t i = 0; i < n; ++i) {
        Q9List *row = los_create(3);
        if (!row) break;
        // The list view holds the state as a translated label, while the rows hold it as a decimal
        // number; this turns it back. A label that gives a negative state leaves the number empty,
        // which onManagerInitDialog shows as a blank cell again.
        int state = itemHandlerStateFromText(cell(list, (int)i, 2, 63).c_str());
        char number[16] = "";
        if (state >= 0) std::snprintf(number, sizeof number, "%d", state);
        los_appendCopy(row, cell(list, (int)i, 0, ITEM_TYPE_SIZE - 1).c_str());
        los_appendCopy(row, cell(list, (int)i, 1, ITEM_PATH_SIZE - 1).c_str());
        los_appendCopy(row, number);
        appendlist(rows, row);
    }
    return (INT_PTR)rows;
}

void addRow(HWND window) {
    HWND list = listOf(window);
    std::string type = field(window, ITEM_MANAGER_TYPE), path = field(window, ITEM_MANAGER_PATH);
    // A row needs a type; without one the button does nothing and the fields stay as they are.
    if (type.empty()) return;
    // Types must differ from one another; the comparison is exact, so a difference in case makes
    // another type. On a match nothing is added and the fields stay filled for correction.
    for (int i = 0; i < lineCount(list); ++i)
        if (cell(list, i, 0, 1023) == type) {
            SetFocus(GetDlgItem(window, ITEM_MANAGER_TYPE));
            messageBoxF(reinterpret_cast<Q9Window>(window), Q9_MB_OK | Q9_MB_ICONEXCLAMATION,
                        translate("Artikelhanteraren"), "%s", translate("Angiven artikeltyp finns redan."));
            return;
        }
    // An unreadable library wins over the radio buttons: the row is added all the same, but as
    // missing.
    int state = !readable(path) ? ITEM_STATE_MISSING : activeChosen(window) ? ITEM_STATE_ACTIVE : ITEM_STATE_OFF;
    addItemHandlerRow(list, type.c_str(), path.c_str(), itemHandlerStateText(state));
    clearFields(window);
}

void updateRow(HWND window) {
    HWND list = listOf(window);
    int line = selectedLine(list);
    if (line < 0) return;
    std::string type = field(window, ITEM_MANAGER_TYPE), path = field(window, ITEM_MANAGER_PATH);
    // An empty type field keeps the type the row has, whereas the path is written even when empty
    // and then makes the row missing.
    if (!type.empty()) setListViewCellText(list, line, 0, type.c_str());
    setListViewCellText(list, line, 1, path.c_str());
    // The fields are cleared only when the library can be read; otherwise the entered path stays
    // in view.
    if (readable(path)) {
        setListViewCellText(list, line, 2, itemHandlerStateText(activeChosen(window) ? ITEM_STATE_ACTIVE : ITEM_STATE_OFF));
        clearFields(window);
    } else {
        setListViewCellText(list, line, 2, itemHandlerStateText(ITEM_STATE_MISSING));
    }
}

void browse(HWND window) {
    char file[261] = "";
    // The filter is pairs of zero-terminated strings ended by an empty one; the literal's own
    // terminator supplies that last zero.
    static const char filter[] = "DLL (*.dll)\0*.dll\0";
    if (openFileDialog(window, file, sizeof file, filter, "Öppna", "dll", nullptr))
        SetDlgItemTextW(window, ITEM_MANAGER_PATH, toWide(file).c_str());
}

void onNotify(HWND window, const NMHDR *n) {
    if (n->idFrom != ITEM_MANAGER_LIST) return;
    HWND list = n->hwndFrom;
    int line = selectedLine(list);
    // A click on a line loads it into the fields; a click that leaves nothing selected empties
    // them.
    if (n->code == NM_CLICK) {
        if (line >= 0)
            showRow(window, line);
        else
            clearFields(window);
    } else if (n->code == LVN_KEYDOWN) {
        WORD key = reinterpret_cast<const NMLVKEYDOWN *>(n)->wVKey;
        if (key == VK_RIGHT && line >= 0) {
            showRow(window, line);
            SetFocus(GetDlgItem(window, ITEM_MANAGER_TYPE));
        } else if (key == VK_DOWN && line >= 0 && line + 1 < lineCount(list)) {
            showRow(window, line + 1);
        } else if (key == VK_UP && line > 0) {
            showRow(window, line - 1);
        }
    }
}

// Appends at the end: the insert message sets column 0 only, so path and state follow as cell
// texts at the index it returned. A failed insert writes nothing.
void addItemHandlerRow(HWND listView, const char *type, const char *path, const char *stateText) {
    std::wstring t = toWide(type ? type : "");
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = lineCount(listView);
    item.pszText = const_cast<wchar_t *>(t.c_str());
    int line = (int)SendMessageW(listView, LVM_INSERTITEMW, 0, (LPARAM)&item);
    if (line < 0) return;
    setListViewCellText(listView, line, 1, path);
    setListViewCellText(listView, line, 2, stateText);
}

using ManagerHandler = INT_PTR (*)(HWND window, WPARAM wParam, LPARAM lParam);

// The rows handed in (name, library, state) fill the list; the dialog keeps them to read back.
INT_PTR onManagerInitDialog(HWND window, WPARAM, LPARAM lParam) {
    // The list-view class must be registered before makeControls creates a window of it.
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&icc);
    Q9List *rows = reinterpret_cast<Q9List *>(lParam);
    if (makeControls(window)) {
        HWND list = listOf(window);
        for (uint32_t i = 0; rows && i < rows->count; ++i) {
            const Q9List *row = static_cast<const Q9List *>(rows->elements[i]);
            // A null row, a short row or a null element reads as an empty text, so incomplete rows
            // still show.
            auto text = [&](uint32_t j) {
                return row && j < row->count && row->elements[j] ? static_cast<const char *>(row->elements[j]) : "";
            };
            // Stored as a number, shown as a label; an empty state stays blank instead of being
            // read by atoi as 0.
            const char *state = text(2)[0] ? itemHandlerStateText(std::atoi(text(2))) : "";
            addItemHandlerRow(list, text(0), text(1), state);
        }
        sizeColumns(list);
    }
    SetWindowTextW(window, toWide(translate("In- och urkoppling av artikelhanterare")).c_str());
    SetPropW(window, kListProp, rows);
    SetFocus(GetDlgItem(window, ITEM_MANAGER_OK));
    fitDialogToControls(window);
    // FALSE tells the dialog manager to keep the focus set above rather than move it to the first
    // control.
    return FALSE;
}

// Shared by the cancel button, Esc and the close box. The caller's rows were not changed, so there
// is nothing to undo.
INT_PTR cancelManager(HWND window) {
    RemovePropW(window, kListProp);
    endOwnDialog(window, 0);
    return TRUE;
}

INT_PTR onManagerCommand(HWND window, WPARAM wParam, LPARAM) {
    switch (LOWORD(wParam)) {
    case ITEM_MANAGER_BROWSE: browse(window); return TRUE;
    case ITEM_MANAGER_ADD: addRow(window); return TRUE;
    case ITEM_MANAGER_UPDATE: updateRow(window); return TRUE;
    case ITEM_MANAGER_DELETE: {
        HWND list = listOf(window);
        int line = selectedLine(list);
        if (line >= 0) SendMessageW(list, LVM_DELETEITEM, line, 0);
        clearFields(window);
        return TRUE;
    }
    // The result is the rows pointer, or 0 after a failure, so the dialog closes in both cases and
    // openItemManagerDialog tells them apart.
    case ITEM_MANAGER_OK: endOwnDialog(window, readRowsBack(window)); return TRUE;
    case ITEM_MANAGER_CANCEL:
    // The dialog manager sends IDCANCEL for Esc.
    case IDCANCEL: return cancelManager(window);
    default: return FALSE;
    }
}

INT_PTR onManagerHelp(HWND window, WPARAM, LPARAM lParam) {
    itemManager_dlg_q9Helper(reinterpret_cast<HELPINFO *>(lParam), window);
    return TRUE;
}

INT_PTR onManagerNotify(HWND window, WPARAM, LPARAM lParam) {
    onNotify(window, reinterpret_cast<const NMHDR *>(lParam));
    return FALSE;
}

INT_PTR onManagerClose(HWND window, WPARAM, LPARAM) { return cancelManager(window); }

// A new message needs a row here and a handler of the ManagerHandler form; the assertion below
// stops the build if a message is listed twice.
constexpr MessageRow<ManagerHandler> kManagerMessages[] = {
    {WM_INITDIALOG, onManagerInitDialog},
    {WM_HELP, onManagerHelp},
    {WM_NOTIFY, onManagerNotify},
    {WM_COMMAND, onManagerCommand},
    {WM_CLOSE, onManagerClose},
};
static_assert(eachMessageOnce(kManagerMessages), "a message has two rows in kManagerMessages");
} // namespace

INT_PTR CALLBACK itemManagerDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (dialogMessageFromOutside(window, message)) return TRUE;
    if (const auto *row = findMessage(kManagerMessages, message)) return row->handle(window, wParam, lParam);
    return FALSE;
}

int openItemManagerDialog(Q9List *rows) {
    const INT_PTR result = runModal([&] {
        return DialogBoxParamW(GetModuleHandleW(nullptr), L"IDD_ITEM_MANAGER", GetActiveWindow(), itemManagerDlgProc,
                               (LPARAM)rows);
    });
    // DialogBoxParamW gives -1 when the dialog could not be created, so testing for non-zero would
    // report that as success.
    return result > 0 ? 1 : 0;
}
