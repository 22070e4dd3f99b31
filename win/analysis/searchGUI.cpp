// searchGUI.cpp: the list window: class, controls, layout, window procedure and the view the
// bookkeeping (analysis/searchgui.h) shows its pages through. The window runs no command itself:
// its controls put lines into the client's queue or set its input-ready flag.
#include "win/analysis/searchGUI.h"
#include "win/frame/app_messages.h"

#include <commctrl.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/analysis_iface.h"
#include "analysis/macro.h"
#include "analysis/searchgui.h"
#include "analysis/searchgui_commands.h"
#include "win/frame/context_help.h"
#include "frame/diag.h"
#include "frame/options.h"
#include "frame/terms.h"
#include "frame/utility.h"
#include "win/frame/helper.h"
#include "list/alloc.h"
#include "win/frame/listview_ops.h"
#include "win/analysis/macro_console.h"
#include "win/frame/drawboard.h"
#include "win/frame/frame_hooks.h"
#include "win/frame/mainwnd.h"
#include "win/frame/menu.h"
#include "win/frame/menu_window_hndlr.h"
#include "win/window/open_diagram.h"
#include "win/resource.h"
#include "win/analysis/searchGUI_sortmarks.h"
#include "win/analysis/searchprint.h"
#include "win/analysis/search_tabjump.h"
#include "win/frame/tabjump.h"
#include "win/frame/win_utility.h"
#include "model/childtable.h"
#include "win/wtext.h"

namespace {
// The tool items greyed while a list window lives, enabled again after it.
void updateToolMenus();
// The client's reader: waits in the nested loop; the command field's text when the user gave
// a command.
int readListCommand(char *buffer, int size, HWND window);
int writeListOutput(const char *text, HWND window);

// The name both registers the window class and serves takeListWindowKey and
// isListFieldClipboardKey, which recognise a list window by comparing class names. Their buffers
// of 16 characters hold this name whole; a longer one must not be chosen without enlarging them,
// or the cut name would no longer compare equal.
const wchar_t *const kClass = L"SearchGUI";
// The window property under which a subclassed edit field keeps the procedure it had before.
const wchar_t *const kFormerEditProc = L"searchEditProc";
const int kColumnChosen = 101; // the private notification of combo 100

// greyToolMenus and updateToolMenus both walk this table, so an item added here is greyed and
// enabled again together.
const UINT kToolItems[] = {ID_SADTTOOLS_TEXTSEARCH, ID_SADTTOOLS_SEARCH,   ID_SADTTOOLS_SUM,
                           ID_SADTTOOLS_JOBLIST,    ID_SADTTOOLS_CALC,     ID_SADTTOOLS_GENERCHECK,
                           ID_SADTTOOLS_GENERINV,   ID_SADTTOOLS_ITEMLIST, ID_SADTTOOLS_PRODLIST,
                           ID_SADTTOOLS_CONTACTLIST, ID_SADTTOOLS_REFLIST, ID_SADTTOOLS_ATTRIBUTE};

// Stays false when registration fails, so the next attempt to open a window tries again.
bool g_registered = false;
HFONT g_font = nullptr;
// Where the last list window stood, taken in onDestroy and used by the next onCreate. It means
// nothing until g_placed is true.
WINDOWPLACEMENT g_placement{};
bool g_placed = false;
// The -debug console of the living list window, or null. vConsole fills it, the move, size and
// show handlers and writeListOutput read it, and onDestroy clears it.
HWND g_console = nullptr;
// While set, the list view's redraw flag stays off: vRefill does not turn it on again and
// setListColours does not invalidate. vFreeze sets and clears it.
bool g_frozen = false;

HWND control(HWND window, int id) { return GetDlgItem(window, id); }
HWND listViewOf(HWND window) { return control(window, SEARCH_LIST_VIEW); }
// The test for null matters: FindWindowExW with a null parent searches the desktop's children and
// could return a field of some other window.
HWND editOf(HWND combo) { return combo ? FindWindowExW(combo, nullptr, L"Edit", nullptr) : nullptr; }
HWND windowOf(const ctrls *c) { return (HWND)c->window; }

// The limit is applied twice, to the wide characters read and again to the bytes after the
// conversion, so the result has at most max bytes whatever the conversion does to the length. A
// window without text, or a null one, gives an empty string.
std::string textOf(HWND w, int max) {
    std::wstring text((std::size_t)max + 1, L'\0');
    int n = GetWindowTextW(w, &text[0], max + 1);
    text.resize(n > 0 ? (std::size_t)n : 0);
    std::string s = fromWide(text.c_str());
    if ((int)s.size() > max) s.resize((std::size_t)max);
    return s;
}

// ---- controls -----------------------------------------------------------------------------------
struct ControlRow {
    int id;
    const wchar_t *cls;
    // The term handed to translate when the control is made; null for a control without a caption.
    const char *caption;
    DWORD style;
    DWORD exStyle;
};

const DWORD kCombo = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | CBS_DROPDOWN | CBS_AUTOHSCROLL | CBS_HASSTRINGS |
                     WS_VSCROLL;
const DWORD kButton = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP | BS_PUSHBUTTON;

const ControlRow kControls[] = {
    {SEARCH_VIEW_COMBO, L"COMBOBOX", nullptr, kCombo | WS_HSCROLL | WS_TABSTOP, 0},
    {SEARCH_COLUMN_COMBO, L"COMBOBOX", nullptr, kCombo | CBS_SORT, 0},
    {SEARCH_APPLY_BUTTON, L"BUTTON", "Verkställ", kButton, 0},
    {SEARCH_LIST_VIEW, WC_LISTVIEWW, nullptr,
     WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS,
     WS_EX_CLIENTEDGE},
    {SEARCH_ROW_LABEL, L"STATIC", "Antal rader: ", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, WS_EX_TRANSPARENT},
    {SEARCH_SHOW_ALL_BOX, L"BUTTON", "Visa alla kolumner",
     WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP | BS_AUTOCHECKBOX | BS_LEFTTEXT, 0},
    {SEARCH_COMMAND_COMBO, L"COMBOBOX", nullptr, kCombo | WS_TABSTOP, 0},
    {SEARCH_RESULT_COMBO, L"COMBOBOX", nullptr, kCombo, 0},
    {SEARCH_RUN_BUTTON, L"BUTTON", "Utför", kButton, 0},
    {SEARCH_PRINT_BUTTON, L"BUTTON", "Skriv ut", kButton, 0},
    {SEARCH_QUIT_BUTTON, L"BUTTON", "Avsluta", kButton, 0},
};

// The TAB order: the controls of the table that take part, the combos by their edit fields.
const int kTabOrder[] = {SEARCH_VIEW_COMBO, SEARCH_APPLY_BUTTON, SEARCH_LIST_VIEW,   SEARCH_SHOW_ALL_BOX,
                         SEARCH_COMMAND_COMBO, SEARCH_RUN_BUTTON, SEARCH_PRINT_BUTTON, SEARCH_QUIT_BUTTON};

// Up and Down leave a typed text alone; the other keys go on.
bool keepsTypedText(HWND edit, UINT message, WPARAM key) {
    // The modify flag is set once the user has edited the field. Until then the arrows reach the
    // combo and step through its list; afterwards they are swallowed, since the combo would
    // replace the typed text with a list item.
    return message == WM_KEYDOWN && (key == VK_UP || key == VK_DOWN) && SendMessageW(edit, EM_GETMODIFY, 0, 0);
}

// CallWindowProcW is needed instead of a direct call, because the value SetWindowLongPtrW returned
// may be a handle and not a plain function address. Without the property the message goes to
// DefWindowProcW.
LRESULT formerEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC former = (WNDPROC)GetPropW(edit, kFormerEditProc);
    return former ? CallWindowProcW(former, edit, message, wParam, lParam) : DefWindowProcW(edit, message, wParam, lParam);
}

// What a subclassed edit field does not take itself: the former procedure's, which it lets go
// of as the field goes.
LRESULT passOnEdit(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    if (endFromOutside(edit, message)) return 0;
    // The last message a window gets. The former procedure runs first because formerEditProc finds
    // it through the property, which may be removed only after that.
    if (message == WM_NCDESTROY) {
        LRESULT r = formerEditProc(edit, message, wParam, lParam);
        RemovePropW(edit, kFormerEditProc);
        return r;
    }
    return formerEditProc(edit, message, wParam, lParam);
}

HWND rootOf(HWND w) { return GetAncestor(w, GA_ROOT); }

// Shared by the run button and by Enter in the command field. It does nothing while the window has
// no record or no client, which is the case until newSearchRecord has succeeded.
void runButton(HWND window) {
    ctrls *c = searchRecord((Q9Window)window);
    macro_client *client = searchClient((Q9Window)window);
    if (!c || !client) return;
    runClicked(c, client, textOf(control(window, SEARCH_COMMAND_COMBO), SEARCH_TEXT_MAX).c_str());
}

// The command field's procedure. Enter acts as the run button; the edit's parent is the combo, so
// the list window is found through the root. What is not taken here goes to the former procedure
// through passOnEdit.
LRESULT CALLBACK commandEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN && wParam == VK_RETURN) {
        runButton(rootOf(edit));
        return 0;
    }
    // TranslateMessage still makes a character of the Enter key handled above. Passed on, it would
    // make the single-line field beep.
    if (message == WM_CHAR && (wParam == '\r' || wParam == '\n')) return 0;
    if (keepsTypedText(edit, message, wParam)) return 0;
    // The Alt test keeps AltGr combinations out, since AltGr is reported as Ctrl and Alt together
    // and may produce ordinary characters. The clipboard work is sent to the field as a message of
    // its own.
    if (message == WM_KEYDOWN && GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0) {
        UINT clipboard = wParam == 'C' ? WM_COPY : wParam == 'V' ? WM_PASTE : wParam == 'X' ? WM_CUT : 0;
        if (clipboard) {
            SendMessageW(edit, clipboard, 0, 0);
            return 0;
        }
    }
    // Ctrl with a letter gives the letter's code less 64: C is 67 and gives 3, V is 86 and gives
    // 22, X is 88 and gives 24. Let through, they would make the field copy, paste or cut a second
    // time.
    if (message == WM_CHAR && (wParam == 3 || wParam == 22 || wParam == 24)) return 0; // done on the key
    return passOnEdit(edit, message, wParam, lParam);
}

LRESULT CALLBACK historyComboEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    if (keepsTypedText(edit, message, wParam)) return 0;
    return passOnEdit(edit, message, wParam, lParam);
}

// Must run once per field. A second call with the same procedure would store that procedure as its
// own former one, and passing a message on would then recurse without end. A combo without an edit
// field is left as it is.
void subclassEditOf(HWND combo, WNDPROC procedure) {
    HWND edit = editOf(combo);
    if (!edit) return;
    WNDPROC former = (WNDPROC)SetWindowLongPtrW(edit, GWLP_WNDPROC, (LONG_PTR)procedure);
    SetPropW(edit, kFormerEditProc, (HANDLE)former);
}

// The caller owns the returned list. ImageList_Add copies the pixels, so the bitmap can be deleted
// at once; the count of images follows from the bitmap's width in steps of 15. Null when the
// bitmap cannot be loaded, and the header then simply has no marks.
HIMAGELIST sortImages(HINSTANCE instance) {
    HBITMAP bitmap = (HBITMAP)LoadImageW(instance, L"IDB_SORTORDER", IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
    if (!bitmap) return nullptr;
    HIMAGELIST images = ImageList_Create(15, 12, ILC_COLOR24, 6, 0);
    if (images) ImageList_Add(images, bitmap, nullptr);
    DeleteObject(bitmap);
    return images;
}

// Both colours are set because the list view paints the background behind an item's text
// separately from the rest of the list.
void setListColours(HWND listView, Q9Color colour) {
    SendMessageW(listView, LVM_SETBKCOLOR, 0, (LPARAM)colour);
    SendMessageW(listView, LVM_SETTEXTBKCOLOR, 0, (LPARAM)colour);
    // A frozen list is not painted, not even its background.
    if (!g_frozen) InvalidateRect(listView, nullptr, TRUE);
}

// Needs g_font set and the tab jump list made by onCreate. The size of 10 by 10 is temporary:
// layoutSearchGUI gives the real places afterwards. On the first failure it returns false and
// leaves the controls already made to go with the window, which the caller destroys.
bool createControls(HWND window, HINSTANCE instance) {
    for (const ControlRow &r : kControls) {
        std::wstring caption = r.caption ? toWide(translate(r.caption)) : std::wstring();
        HWND c = CreateWindowExW(r.exStyle, r.cls, caption.c_str(), r.style, 0, 0, 10, 10, window,
                                 (HMENU)(INT_PTR)r.id, instance, nullptr);
        if (!c) return false;
        if (r.id != SEARCH_LIST_VIEW) SendMessageW(c, WM_SETFONT, (WPARAM)g_font, FALSE);
        // Sent to each control without distinction, but only the check box has a check state to
        // take it, so the option makes the box for all columns start ticked.
        if (optionValue(OPTV_VAK)) SendMessageW(c, BM_SETCHECK, BST_CHECKED, 0);
    }
    // With the extended interface the Down key opens the drop-down list and F4 does not.
    for (int id : {SEARCH_VIEW_COMBO, SEARCH_COLUMN_COMBO, SEARCH_COMMAND_COMBO, SEARCH_RESULT_COMBO})
        SendMessageW(control(window, id), CB_SETEXTENDEDUI, TRUE, 0);
    // The same limit that textOf is given when these two fields are read back, so what the user
    // can type is not cut on reading.
    SendMessageW(control(window, SEARCH_VIEW_COMBO), CB_LIMITTEXT, SEARCH_TEXT_MAX, 0);
    SendMessageW(control(window, SEARCH_COLUMN_COMBO), CB_LIMITTEXT, SEARCH_TEXT_MAX, 0);
    HWND listView = listViewOf(window);
    SendMessageW(listView, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                 LVS_EX_GRIDLINES | LVS_EX_HEADERDRAGDROP | LVS_EX_FULLROWSELECT);
    // The sort marks belong to the header alone: as the list's small images every row would
    // draw the first one in its first cell.
    if (HIMAGELIST images = sortImages(instance)) {
        if (HWND header = (HWND)SendMessageW(listView, LVM_GETHEADER, 0, 0))
            SendMessageW(header, HDM_SETIMAGELIST, 0, (LPARAM)images);
        else
            ImageList_Destroy(images);
    }
    setListColours(listView, listBkColour());
    subclassEditOf(control(window, SEARCH_COMMAND_COMBO), commandEditProc);
    subclassEditOf(control(window, SEARCH_VIEW_COMBO), historyComboEditProc);
    Q9List *tabs = tabJumpListOf(window);
    for (int id : kTabOrder) {
        HWND c = control(window, id);
        // In a combo of the CBS_DROPDOWN kind the keyboard focus sits in the edit field, so that
        // is the window which receives the TAB key.
        if (id == SEARCH_VIEW_COMBO || id == SEARCH_COMMAND_COMBO) c = editOf(c);
        tabJumpAdd(tabs, searchTabJumpProc, c);
    }
    return true;
}

// ---- the Window menu ----------------------------------------------------------------------------
void addWindowMenuEntry(HWND window, const char *title) {
    // The menu entry takes over this copy, and removeWindowMenuEntry frees it with wfree. The
    // caller's buffer, a local one in createSearchGUI, may therefore go.
    char *copy = wstrdup(title ? title : "");
    HWND main = getMainWindow();
    // The id is the first id plus the number of entries before this one is added: with three
    // entries present the new one gets WINDOW_MENU_FIRST_ID + 3.
    add_window_menu_entry(nullptr, window, WINDOW_MENU_FIRST_ID + (uint32_t)count_window_menu_entries(), copy);
    rebuildWindowMenu(main);
}

// The local entry starts zeroed, so when no entry for this window was taken out the comparison
// below fails, and there is neither text to free nor a menu to rebuild.
void removeWindowMenuEntry(HWND window) {
    window_menu_entry removed{};
    remove_window_menu_hwnd(&removed, window, 0);
    if (removed.window != window) return;
    wfree(removed.text);
    rebuildWindowMenu(getMainWindow());
}

// ---- the view -----------------------------------------------------------------------------------
void vRefill(ctrls *c, const Q9List *columns, const Q9List *rows, const Q9List *marks) {
    HWND listView = listViewOf(windowOf(c));
    // Taken before the list is cleared, because clearing loses the position, and put back at the
    // very end, when the new rows and column widths exist to scroll over.
    ScrollState h = getScrollState(listView, 1), v = getScrollState(listView, 0);
    SendMessageW(listView, WM_SETREDRAW, FALSE, 0);
    clearListView(listView);
    insertImageColumns(listView, columns);
    setColumnSortTypes(listView, c->sortTypes);
    // fillRowsByColumnName fills this, and the sizing and the sort marks then work from it, so the
    // rows have to be inserted before either of them.
    ColumnTexts texts;
    fillRowsByColumnName(listView, rows, &texts);
    autoSizeColumns(listView, c->sortTypes, &texts);
    if (marks) showSortMarks(listView, marks, c->sortTypes, &texts);
    // On a frozen list the redraw flag stays off here; vFreeze turns it on and repaints when the
    // freeze ends.
    if (!g_frozen) {
        SendMessageW(listView, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(listView, nullptr, TRUE);
    }
    setScrollState(listView, h, v);
}

void vTitle(ctrls *c, const char *title) { SetWindowTextW(windowOf(c), toWide(title).c_str()); }
void vLabel(ctrls *c, const char *text) { SetDlgItemTextW(windowOf(c), SEARCH_ROW_LABEL, toWide(text).c_str()); }
void vEmpty(ctrls *c, int empty) {
    setListColours(listViewOf(windowOf(c)), empty ? SEARCH_EMPTY_PAGE_COLOUR : listBkColour());
}

// CB_INSERTSTRING puts the text at the given index even in a combo with CBS_SORT, while
// CB_ADDSTRING respects the sorting. For the column combo the index is therefore ignored.
void vInsert(ctrls *c, int combo, int index, const char *text) {
    std::wstring w = toWide(text);
    HWND box = control(windowOf(c), combo);
    // The column combo sorts itself.
    if (combo == SEARCH_COLUMN_COMBO)
        SendMessageW(box, CB_ADDSTRING, 0, (LPARAM)w.c_str());
    else
        SendMessageW(box, CB_INSERTSTRING, (WPARAM)index, (LPARAM)w.c_str());
}
void vDelete(ctrls *c, int combo, int index) {
    SendMessageW(control(windowOf(c), combo), CB_DELETESTRING, (WPARAM)index, 0);
}
void vSetText(ctrls *c, int combo, const char *text) {
    SetWindowTextW(control(windowOf(c), combo), toWide(text).c_str());
}
// Widens the drop-down list to its longest item plus 4 pixels: a widest item of 120 gives 124. The
// text is measured with the combo's own font selected, since a fresh device context holds the
// system font. An empty combo asks for 4, which has no effect because the list is at least as wide
// as the combo.
void vFit(ctrls *c, int combo) {
    HWND box = control(windowOf(c), combo);
    HDC dc = GetDC(box);
    HGDIOBJ old = SelectObject(dc, (HGDIOBJ)SendMessageW(box, WM_GETFONT, 0, 0));
    int widest = 0, n = (int)SendMessageW(box, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < n; ++i) {
        int length = (int)SendMessageW(box, CB_GETLBTEXTLEN, (WPARAM)i, 0);
        if (length <= 0) continue;
        // CB_GETLBTEXTLEN does not count the terminator that CB_GETLBTEXT writes, hence one
        // character more. The measuring below uses the length without it.
        std::wstring text((std::size_t)length + 1, L'\0');
        SendMessageW(box, CB_GETLBTEXT, (WPARAM)i, (LPARAM)&text[0]);
        SIZE size{};
        GetTextExtentPoint32W(dc, text.c_str(), length, &size);
        if (size.cx > widest) widest = size.cx;
    }
    SelectObject(dc, old);
    ReleaseDC(box, dc);
    SendMessageW(box, CB_SETDROPPEDWIDTH, (WPARAM)(widest + 4), 0);
}
// The flag clears the selection, not the text: a start of -1 in CB_SETEDITSEL removes the
// highlight that a combo puts on its text, so the next key typed does not replace the whole line.
void vFocus(ctrls *c, int clear) {
    HWND combo = control(windowOf(c), SEARCH_COMMAND_COMBO);
    HWND edit = editOf(combo);
    SetFocus(edit ? edit : combo);
    if (clear) SendMessageW(combo, CB_SETEDITSEL, 0, MAKELPARAM((WORD)-1, 0));
}
int vShowAll(ctrls *c) { return IsDlgButtonChecked(windowOf(c), SEARCH_SHOW_ALL_BOX) == BST_CHECKED; }
void vSetShowAll(ctrls *c, int on) { CheckDlgButton(windowOf(c), SEARCH_SHOW_ALL_BOX, on ? BST_CHECKED : BST_UNCHECKED); }
// The flag is recorded as well as sent to the control, because vRefill and setListColours run
// during a freeze and must know not to paint. What changed meanwhile is drawn by the repaint at
// the end.
void vFreeze(ctrls *c, int frozen) {
    HWND listView = listViewOf(windowOf(c));
    g_frozen = frozen != 0;
    SendMessageW(listView, WM_SETREDRAW, frozen ? FALSE : TRUE, 0);
    if (!frozen) InvalidateRect(listView, nullptr, TRUE);
}

// The column's format with another alignment, its image kept.
void alignAt(HWND listView, int column, int right) {
    // The mask limits both the reading and the writing to the format, so width, text and order are
    // untouched.
    LVCOLUMNW col{};
    col.mask = LVCF_FMT;
    if (!SendMessageW(listView, LVM_GETCOLUMNW, (WPARAM)column, (LPARAM)&col)) return;
    // The justification bits are cleared before the new value is put in; or-ing alone would mix
    // them. A centred column has 2 there: cleared it gives 0, and with LVCFMT_RIGHT it becomes 1.
    col.fmt = (col.fmt & ~LVCFMT_JUSTIFYMASK) | (right ? LVCFMT_RIGHT : LVCFMT_LEFT);
    SendMessageW(listView, LVM_SETCOLUMNW, (WPARAM)column, (LPARAM)&col);
}

// The record knows columns by name and the control by index, so the headers are searched. Columns
// sharing the name are aligned alike; an unknown name changes nothing.
void vAlign(ctrls *c, const char *name, int right) {
    HWND listView = listViewOf(windowOf(c));
    int n = columnCount(listView);
    for (int j = 0; j < n; ++j)
        if (headerText(listView, j) == name) alignAt(listView, j, right);
    InvalidateRect(listView, nullptr, TRUE);
}
// The selection mark is an item index, and rowOfItem turns it into a row number, since the two
// differ once items have been taken out of the view.
int vSelection(ctrls *c) {
    HWND listView = listViewOf(windowOf(c));
    return rowOfItem(listView, (int)SendMessageW(listView, LVM_GETSELECTIONMARK, 0, 0));
}
void vHelp(ctrls *c) { openHelpFile(windowOf(c), 0, "help", "Q9GuiDialogSearchCommands#Index", "html", HELP_HTML); }
int vExists(Q9Window list) { return list && IsWindow((HWND)list); }
void vDestroy(Q9Window list) { destroyOwnWindow((HWND)list); }
void vForward(Q9Window window) {
    if (!window || !IsWindow((HWND)window)) return;
    BringWindowToTop((HWND)window);
    SetForegroundWindow((HWND)window);
}
int vRead(char *buffer, int size, Q9Window list) { return readListCommand(buffer, size, (HWND)list); }
int vWrite(const char *text, Q9Window list) { return writeListOutput(text, (HWND)list); }
// Hands over the address of g_console, so the new console is known at once to the code that moves,
// hides and writes to it. Without -debug the handle stays null.
void vConsole(Q9Window list, macro_client *client) { openMacroOutConsole((HWND)list, client, &g_console); }

// ---- the openers --------------------------------------------------------------------------------
UINT g_deferredList = 0;

// Opens the window and then runs its command loop until that ends. A list asked for during the
// ending is posted last, so it opens from the main loop and not inside this call.
void openAndRun(Q9Window diagram, Q9Instance instance, Q9List *rows, strlist *commands, const char *titlePrefix) {
    if (refuseSecondListWindow()) return;
    // Has to come before the window is made, because createControls colours the list view from
    // listBkColour.
    setListBkColour(q9Rgb(255, 255, 255));
    HWND list = createSearchGUI((HWND)diagram, (HINSTANCE)instance, rows, titlePrefix);
    if (!list) {
        // A refusal because of another list window has already returned at the top, so the flag
        // cleared here is not that of a window still open.
        setSearchGuiOpen(0);
        return;
    }
    setSearchGuiOpen(1);
    runListWindow((Q9Window)list, 0, commands);
    runDeferredListCommand();
}

void openSearch(Q9Window diagram, Q9Instance instance, Q9List *rows, const char *titlePrefix) {
    openAndRun(diagram, instance, rows, nullptr, titlePrefix);
}

// ---- the window procedure's handlers ------------------------------------------------------------
void onCreate(HWND window) {
    // This runs inside CreateWindowExW, before any control or record exists. The list must be
    // there when createControls adds the fields to it.
    createSearchTabJumpList(window);
    if (!g_placed) return;
    // Minimised is 2 and maximised is 3, which share the bit tested below, while normal is 1 and
    // lacks it. A copy is changed, so the remembered placement stays as it was taken.
    WINDOWPLACEMENT p = g_placement;
    // The next window opens where the last one was, never minimised or maximised, and whole on
    // the screen.
    if (p.showCmd & 2) p.showCmd = SW_SHOWNORMAL;
    p.length = sizeof p;
    fitPlacementIntoWorkArea(&p);
    SetWindowPlacement(window, &p);
}

// At WM_DESTROY the child windows still exist, so the list view and its header can still be asked
// for the image list. It runs also when createSearchGUI gives up half way, so it has to cope with
// a window lacking controls or a record.
void onDestroy(HWND window) {
    // GetWindowPlacement fails unless the length is filled in first.
    g_placement.length = sizeof g_placement;
    if (GetWindowPlacement(window, &g_placement)) g_placed = true;
    searchWindowGone((Q9Window)window);
    // The system sends this notice for child windows only. A list window is an owned top-level
    // window, so its owner is told here.
    if (HWND owner = GetWindow(window, GW_OWNER))
        SendMessageW(owner, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, 0), (LPARAM)window);
    updateToolMenus();
    removeWindowMenuEntry(window);
    destroySearchTabJumpList(window);
    RemovePropW(window, L"kbdFocus");
    RemovePropW(window, L"kbdFocusSetSel");
    // A header does not free its image list as a list view frees its own.
    if (HWND header = (HWND)SendMessageW(listViewOf(window), LVM_GETHEADER, 0, 0))
        if (HIMAGELIST images = (HIMAGELIST)SendMessageW(header, HDM_SETIMAGELIST, 0, 0)) ImageList_Destroy(images);
    // The console is owned by the list window and is destroyed with it, so just the handle is
    // dropped. The freeze flag is cleared too, or the next window's list would not be painted.
    g_console = nullptr;
    g_frozen = false;
}

// Remembers the focused control when the window loses activation and gives it the focus back
// later. The message is not passed to DefWindowProcW, which would put the focus on the window
// itself instead of the control.
void onActivate(HWND window, WPARAM wParam) {
    if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (!focus || !IsChild(window, focus)) return;
        SetPropW(window, L"kbdFocus", focus);
        wchar_t cls[16] = L"";
        GetClassNameW(focus, cls, 16);
        if (lstrcmpiW(cls, L"Edit") == 0) {
            DWORD start = 0, end = 0;
            SendMessageW(focus, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
            // Start and end are packed as two 16-bit halves: a selection from 2 to 5 becomes
            // 0x00050002. A caret at the very start packs to 0, which the restoring code treats
            // like no kept selection.
            SetPropW(window, L"kbdFocusSetSel", (HANDLE)(UINT_PTR)MAKELONG(start, end));
        }
        return;
    }
    // RemovePropW returns the value and forgets it in one step. The control may have been
    // destroyed in the meantime, hence the IsWindow test.
    HWND focus = (HWND)RemovePropW(window, L"kbdFocus");
    if (!focus || !IsWindow(focus)) return;
    SetFocus(focus);
    UINT_PTR selection = (UINT_PTR)RemovePropW(window, L"kbdFocusSetSel");
    if (selection) SendMessageW(focus, EM_SETSEL, LOWORD(selection), HIWORD(selection));
}

void onMinimised(HWND window) {
    HWND main = getMainWindow();
    HWND bar = getStatusBar();
    if (!main) return;
    RECT client{}, bar_r{}, w{};
    GetClientRect(main, &client);
    POINT origin{client.left, client.bottom};
    ClientToScreen(main, &origin);
    int barHeight = bar && GetWindowRect(bar, &bar_r) ? bar_r.bottom - bar_r.top : 0;
    GetWindowRect(window, &w);
    SetWindowPos(window, nullptr, origin.x, origin.y - barHeight - (w.bottom - w.top), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The selected item's own text is read from the list; only without a selection is the field's text
// used. An item that is empty or cannot be read gives an empty string.
std::string comboSelectionText(HWND combo) {
    int selected = (int)SendMessageW(combo, CB_GETCURSEL, 0, 0);
    if (selected == CB_ERR) return textOf(combo, SEARCH_TEXT_MAX);
    int length = (int)SendMessageW(combo, CB_GETLBTEXTLEN, (WPARAM)selected, 0);
    if (length <= 0) return std::string();
    std::wstring text((std::size_t)length + 1, L'\0');
    SendMessageW(combo, CB_GETLBTEXT, (WPARAM)selected, (LPARAM)&text[0]);
    return fromWide(text.c_str());
}

// The view field is rewritten only when addChosenColumn reports success. The column combo is
// emptied either way, so the same column can be chosen again straight away.
void columnChosen(HWND window, ctrls *c) {
    HWND view = control(window, SEARCH_VIEW_COMBO), columns = control(window, SEARCH_COLUMN_COMBO);
    char out[SEARCH_LINE_SIZE];
    if (addChosenColumn(c, textOf(view, SEARCH_TEXT_MAX).c_str(), comboSelectionText(columns).c_str(), out, sizeof out))
        SetWindowTextW(view, toWide(out).c_str());
    SendMessageW(columns, CB_SETCURSEL, (WPARAM)-1, 0);
    SetWindowTextW(columns, L"");
}

// Controls can send notices while the window is still being built, before a record and client
// exist, so the branches that use them test for null first.
void onCommand(HWND window, WPARAM wParam, LPARAM) {
    ctrls *c = searchRecord((Q9Window)window);
    macro_client *client = searchClient((Q9Window)window);
    int id = LOWORD(wParam), code = HIWORD(wParam);
    HWND view = control(window, SEARCH_VIEW_COMBO), command = control(window, SEARCH_COMMAND_COMBO);
    switch (id) {
    case SEARCH_VIEW_COMBO:
        // Closing the list leaves the combo's whole text selected; a start of -1 removes that
        // selection.
        if (code == CBN_CLOSEUP) SendMessageW(view, CB_SETEDITSEL, 0, MAKELPARAM((WORD)-1, 0));
        if (code == kColumnChosen && c) columnChosen(window, c);
        break;
    case SEARCH_COLUMN_COMBO:
        // The view combo lies over the column combo and would cover the open field, so it is
        // hidden until the list closes. The result and command combos below work as the same kind
        // of pair.
        if (code == CBN_DROPDOWN) ShowWindow(view, SW_HIDE);
        if (code == CBN_CLOSEUP) {
            ShowWindow(view, SW_SHOW);
            SetFocus(view);
        }
        // Posted and not handled here, because columnChosen resets the column combo, which must
        // first finish its own handling of the choice. The message comes back as a notice of the
        // view combo with the code kColumnChosen.
        if (code == CBN_SELENDOK) PostMessageW(window, WM_COMMAND, MAKEWPARAM(SEARCH_VIEW_COMBO, kColumnChosen), (LPARAM)view);
        break;
    case SEARCH_APPLY_BUTTON:
        if (code == BN_CLICKED && client) applyViewClicked(c, client, textOf(view, SEARCH_TEXT_MAX).c_str());
        break;
    case SEARCH_RESULT_COMBO:
        if (code == CBN_DROPDOWN && c) {
            // The list shows the newest page first while pages are numbered from the oldest. With
            // 5 pages, page 4 is item 5 - 1 - 4 = 0 and page 0 is item 4.
            SendMessageW((HWND)GetDlgItem(window, SEARCH_RESULT_COMBO), CB_SETCURSEL,
                         (WPARAM)(pageCount(c) - 1 - c->current), 0);
            ShowWindow(command, SW_HIDE);
        }
        if (code == CBN_CLOSEUP) {
            int item = (int)SendMessageW(control(window, SEARCH_RESULT_COMBO), CB_GETCURSEL, 0, 0);
            if (c && item != CB_ERR) resultHistoryChoice(c, item);
            ShowWindow(command, SW_SHOW);
            SetFocus(editOf(command) ? editOf(command) : command);
        }
        break;
    case SEARCH_RUN_BUTTON:
        if (code == BN_CLICKED) runButton(window);
        break;
    case SEARCH_PRINT_BUTTON:
        if (code == BN_CLICKED && c) printSearchResult(c);
        break;
    case SEARCH_QUIT_BUTTON:
        if (code == BN_CLICKED) destroyOwnWindow(window);
        break;
    case SEARCH_SHOW_ALL_BOX:
        if (code == BN_CLICKED && client)
            showAllClicked(client, IsDlgButtonChecked(window, SEARCH_SHOW_ALL_BOX) == BST_CHECKED);
        break;
    default: break;
    }
}

// A row (de)selected in the list: the emphasis of its object follows.
void itemChanged(HWND window, ctrls *c, macro_client *client, const NMLISTVIEW *change) {
    // An item index of -1 means the change concerns the whole list, so there is no single row to
    // follow.
    if (!(change->uChanged & LVIF_STATE) || change->iItem < 0) return;
    HWND diagram = (HWND)getSearchGuiDiagram();
    if (!diagram || IsIconic(diagram)) return;
    // Only a change of the selected bit counts. A state notice also comes when merely the focus
    // mark moves, and then the two values are equal and nothing is done.
    bool was = change->uOldState & LVIS_SELECTED, is = change->uNewState & LVIS_SELECTED;
    // The emphasis is of the row the item shows (items can be gone from the view).
    int row = rowOfItem(listViewOf(window), change->iItem);
    if (row < 0) return;
    if (was && !is) unhiliteRow(c, row);
    if (is && !was && client) rowSelected(client, row);
}

// The column at a position of the header's order.
int columnAtOrder(HWND listView, int order) {
    int n = columnCount(listView);
    if (order < 0 || order >= n) return -1;
    // The array is indexed by position and holds column numbers. With {2, 0, 1} the column at
    // position 0 is 2; orderOfColumn searches the same array the other way and finds column 2 at
    // position 0.
    std::vector<int> orders((std::size_t)n);
    if (!SendMessageW(listView, LVM_GETCOLUMNORDERARRAY, (WPARAM)n, (LPARAM)orders.data())) return -1;
    return orders[(std::size_t)order];
}

int orderOfColumn(HWND listView, int column) {
    int n = columnCount(listView);
    std::vector<int> orders((std::size_t)n);
    if (n <= 0 || !SendMessageW(listView, LVM_GETCOLUMNORDERARRAY, (WPARAM)n, (LPARAM)orders.data())) return -1;
    for (int i = 0; i < n; ++i)
        if (orders[(std::size_t)i] == column) return i;
    return -1;
}

// The notice comes before the header moves anything, so the order read here is still the old one
// and the target is the column now standing at the drop position. Returning FALSE lets the header
// carry out the move and TRUE cancels it, which keeps the control and the record in step when the
// record refuses.
LRESULT headerDragged(HWND window, ctrls *c, const NMHEADERW *header) {
    HWND listView = listViewOf(window);
    int newOrder = header->pitem ? header->pitem->iOrder : -1;
    int oldOrder = orderOfColumn(listView, header->iItem);
    int target = columnAtOrder(listView, newOrder);
    if (oldOrder >= 0 && target >= 0 &&
        columnDragged(c, headerText(listView, header->iItem).c_str(), headerText(listView, target).c_str(), oldOrder,
                      newOrder))
        return FALSE;
    messageBoxF((Q9Window)window, Q9_MB_ICONEXCLAMATION, translate("Q9 - internt fel"), "%s.\n\n%s.",
                translate("Kunde inte flytta kolumnen"), translate("Starta om rapporten och försök igen"));
    return TRUE;
}

// The width is taken from the notice when its mask says it holds one, and asked from the list view
// otherwise. It is stored under the column's name, not its index.
void headerTracked(HWND window, ctrls *c, const NMHEADERW *header) {
    HWND listView = listViewOf(window);
    int width = header->pitem && (header->pitem->mask & HDI_WIDTH)
                    ? header->pitem->cxy
                    : (int)SendMessageW(listView, LVM_GETCOLUMNWIDTH, (WPARAM)header->iItem, 0);
    storeColumnWidth(c, headerText(listView, header->iItem).c_str(), width);
}

// Notices that come before the record exists are ignored. The header is a child of the list view,
// which forwards its notices here, so the sender has to be compared with both windows.
LRESULT onNotify(HWND window, LPARAM lParam) {
    const NMHDR *n = reinterpret_cast<const NMHDR *>(lParam);
    ctrls *c = searchRecord((Q9Window)window);
    macro_client *client = searchClient((Q9Window)window);
    if (!c) return 0;
    HWND listView = listViewOf(window);
    if (n->hwndFrom == listView) {
        if (n->code == LVN_COLUMNCLICK) {
            const NMLISTVIEW *click = reinterpret_cast<const NMLISTVIEW *>(lParam);
            // The two key states are read at the moment of the click. On keyboard layouts with
            // AltGr that key reports Ctrl as well, so both flags can be set by one key.
            sortColumn(c, client, headerText(listView, click->iSubItem).c_str(), GetKeyState(VK_CONTROL) < 0,
                       GetKeyState(VK_RMENU) < 0);
        } else if (n->code == LVN_ITEMCHANGED) {
            itemChanged(window, c, client, reinterpret_cast<const NMLISTVIEW *>(lParam));
        }
        return 0;
    }
    if (n->hwndFrom == (HWND)SendMessageW(listView, LVM_GETHEADER, 0, 0)) {
        const NMHEADERW *header = reinterpret_cast<const NMHEADERW *>(lParam);
        if (n->code == HDN_ENDDRAG) return headerDragged(window, c, header);
        // The header may send either form. headerTracked reads just the mask and the width, which
        // lie in the same place in both structures.
        if (n->code == HDN_ENDTRACKW || n->code == HDN_ENDTRACKA) headerTracked(window, c, header);
    }
    return 0;
}

// A list asked for while the loop of one just closed is still ending (its window gone, its
// engine not yet closed) is kept: opened then, it would run inside that loop and take over its
// engine and marks. True when the command id was kept; the loop runners post it once they end.
bool deferWhileAListEnds(unsigned id) {
    if (!macroEngineLive() || isSearchGuiOpen()) return false;
    // There is room for one command: a later request made before the loop has ended replaces the
    // earlier one.
    g_deferredList = id;
    return true;
}
} // namespace

// Does nothing while an engine is still live, so a runner that ends inside another leaves the
// command to the outer one. The id is cleared before posting so that it is carried out once, and
// posting lets the callers return before the next list opens.
void runDeferredListCommand() {
    if (macroEngineLive() || !g_deferredList) return;
    const UINT id = g_deferredList;
    g_deferredList = 0;
    PostMessageW(getMainWindow(), WM_COMMAND, id, 0);
}

namespace {
// ---- the window ---------------------------------------------------------------------------------
void setListFont(HFONT font) { g_font = font; }

void greyToolMenus() {
    for (UINT id : kToolItems) menu_handler(MENU_GREY, getMainWindow(), nullptr, MENU_TOOLS, id);
}

void updateToolMenus() {
    // The text search and the calculation window keep their items grey while they are open.
    for (UINT id : kToolItems) {
        if (id == ID_SADTTOOLS_TEXTSEARCH && isTextSearchOpen()) continue;
        if (id == ID_SADTTOOLS_CALC && isCalcDialogOpen()) continue;
        menu_handler(MENU_ENABLE, getMainWindow(), nullptr, MENU_TOOLS, id);
    }
}

// The two combos of a pair start at the same point, but the lower one is 18 pixels wider, which
// leaves its arrow showing: at a width of 600 the view combo ends at 462 and the column combo at
// 480. The 300 given as a combo's height is that of its open list. A call during creation, before
// the controls exist, moves nothing.
void layoutSearchGUI(HWND window) {
    RECT r;
    if (!GetClientRect(window, &r)) return;
    const int W = r.right, H = r.bottom;
    struct {
        int id, x, y, w, h;
    } places[] = {
        {SEARCH_VIEW_COMBO, 10, 10, W - 148, 300},     {SEARCH_COLUMN_COMBO, 10, 10, W - 130, 300},
        {SEARCH_APPLY_BUTTON, W - 110, 10, 100, 25},   {SEARCH_LIST_VIEW, 10, 45, W - 20, H - 150},
        {SEARCH_ROW_LABEL, 10, H - 95, 150, 25},       {SEARCH_SHOW_ALL_BOX, W - 140, H - 95, 130, 18},
        {SEARCH_COMMAND_COMBO, 10, H - 70, W - 38, 300}, {SEARCH_RESULT_COMBO, 10, H - 70, W - 20, 300},
        {SEARCH_RUN_BUTTON, 10, H - 35, 100, 25},      {SEARCH_PRINT_BUTTON, 120, H - 35, 100, 25},
        {SEARCH_QUIT_BUTTON, W - 110, H - 35, 100, 25},
    };
    for (const auto &p : places) MoveWindow(control(window, p.id), p.x, p.y, p.w, p.h, TRUE);
    // Resizing a combo makes it select its text again, so the selection is removed after the
    // moves.
    SendMessageW(control(window, SEARCH_VIEW_COMBO), CB_SETEDITSEL, 0, MAKELPARAM((WORD)-1, 0));
}
} // namespace

// Builds the window in a fixed order: the class, the window, the controls, the record, the first
// page, the menu entry, the layout. It returns null on a refusal or failure and has then destroyed
// what it made. No command runs yet: the caller must start runListWindow.
HWND createSearchGUI(HWND diagram, HINSTANCE instance, const Q9List *rows, const char *titlePrefix) {
    if (refuseSecondListWindow()) return nullptr;
    if (refuseEmptyRows((Q9Window)diagram, rows)) return nullptr;
    if (!g_registered) {
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_LISTVIEW_CLASSES};
        InitCommonControlsEx(&icc);
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.style = CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = searchWndProc;
        wc.hInstance = instance;
        wc.hIcon = LoadIconW(instance, L"Q9ICON");
        wc.hCursor = arrowCursor();
        wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
        wc.lpszClassName = kClass;
        g_registered = RegisterClassExW(&wc) != 0;
        if (!g_registered) {
            plainMessageBox(nullptr, Q9_MB_ICONHAND, translate("Q9 rapport - Systemfel"), "%s",
                            translate("Kunde inte skapa sökfönster."));
            return nullptr;
        }
    }
    // createControls sends this font to the controls, so it must be set before they are made.
    setListFont(getAppFont(APP_FONT_CONTROLS));
    // The first place of the cascade no window holds.
    const RECT place = cascadedRect(firstFreeCascadePlace(), 0, 0);
    // The main window is the owner, so the list stays above it and is destroyed with it. The
    // cascade place counts just for the first window: once a placement is remembered, onCreate
    // moves the window there during this call.
    HWND window = CreateWindowExW(0, kClass, toWide(translate("Sök i")).c_str(),
                                  WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, place.left, place.top,
                                  place.right - place.left, place.bottom - place.top, getMainWindow(), nullptr,
                                  instance, nullptr);
    if (!window) return nullptr;
    setSearchGuiWindows((Q9Window)diagram, (Q9Window)window);
    // onDestroy enables these again, also when the failure branch below destroys the window, so
    // that branch needs no step of its own.
    greyToolMenus();
    ctrls *c = nullptr;
    // The starting value makes a failure to create the controls be reported as lack of memory too.
    int filled = SEARCH_NO_MEMORY;
    if (createControls(window, instance)) {
        std::string title = textOf(diagram, 1023);
        filled = newSearchRecord((Q9Window)window, (Q9Window)diagram, rows, titlePrefix, title.c_str(), &c);
    }
    if (filled != SEARCH_FILLED) {
        if (filled == SEARCH_NO_MEMORY) reportNoReportMemory((Q9Window)diagram);
        destroyOwnWindow(window);
        return nullptr;
    }
    showFirstPage(c);
    char title[SEARCH_LINE_SIZE];
    addWindowMenuEntry(window, buildSearchTitle(c, title, sizeof title, ""));
    layoutSearchGUI(window);
    setSearchGuiOpen(1);
    return window;
}

namespace {
// The console of -debug goes and comes with the list window when its owner closes or opens.
void onShowWindow(LPARAM status) {
    // The status is nonzero when the owner causes the change, for example by being minimised.
    // SW_SHOWNA brings the console back without taking the activation from the list window.
    if (optionValue(OPTV_DEBUG) && g_console && IsWindow(g_console)) {
        if (status == SW_PARENTCLOSING) ShowWindow(g_console, SW_HIDE);
        if (status == SW_PARENTOPENING) ShowWindow(g_console, SW_SHOWNA);
    }
}

void onGetMinMaxInfo(HWND window, MINMAXINFO *info) {
    // The size is that of the whole window with its frame. The layout takes 150 from the client
    // height, so a much lower window would leave the list view no height at all.
    info->ptMinTrackSize = POINT{580, 230};
    maximiseOnBoard(window, info);
}

// The default handling comes first because onMinimised measures the window, which must already
// have its minimised size. The low four bits of the command belong to the system and are masked
// off: 0xF023 becomes 0xF020, SC_MINIMIZE.
LRESULT onSysCommand(HWND window, WPARAM command, LPARAM lParam) {
    LRESULT r = DefWindowProcW(window, WM_SYSCOMMAND, command, lParam);
    if ((command & 0xFFF0) == SC_MINIMIZE) onMinimised(window);
    return r;
}

// Serves the row label and also the check box, which sends this message as well. The brush belongs
// to the system and must not be deleted.
LRESULT onCtlColorStatic(HDC dc) {
    SetBkMode(dc, TRANSPARENT);
    return (LRESULT)GetSysColorBrush(COLOR_BTNFACE);
}
} // namespace

// Cases that return have dealt with the message completely; those that break also want the default
// handling. The size and move cases take the console along.
LRESULT CALLBACK searchWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (windowMessageFromOutside(window, message)) return 0;
    switch (message) {
    case WM_CREATE: onCreate(window); return 0;
    case WM_DESTROY: onDestroy(window); return 0;
    case WM_CLOSE: destroyOwnWindow(window); return 0;
    case WM_SIZE:
        layoutSearchGUI(window);
        placeOutConsole(window, g_console);
        return 0;
    case WM_MOVING:
    case WM_MOVE: placeOutConsole(window, g_console); break;
    case WM_ACTIVATE: onActivate(window, wParam); return 0;
    case WM_SHOWWINDOW: onShowWindow(lParam); break;
    case WM_GETMINMAXINFO: onGetMinMaxInfo(window, reinterpret_cast<MINMAXINFO *>(lParam)); return 0;
    case WM_HELP: search_q9Helper(reinterpret_cast<HELPINFO *>(lParam), window); return TRUE;
    case WM_SYSCOMMAND: return onSysCommand(window, wParam, lParam);
    case WM_COMMAND: onCommand(window, wParam, lParam); return 0;
    case WM_NOTIFY: return onNotify(window, lParam);
    case WM_CTLCOLORSTATIC: return onCtlColorStatic((HDC)wParam);
    default: break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

namespace {
// ---- the command loop's callbacks -----------------------------------------------------------------
// The combo's text (at most size - 1 characters); the combo emptied.
char *takeInputText(char *buffer, int size, HWND combo) {
    if (!buffer || size <= 0) return buffer;
    std::string text = textOf(combo, size - 1);
    std::snprintf(buffer, (std::size_t)size, "%s", text.c_str());
    SetWindowTextW(combo, L"");
    return buffer;
}

// The running flag is set first, because waitForMacroInput gives up at once when it is clear. A
// result of 0 means no line was read, and the buffer is then empty.
int readListCommand(char *buffer, int size, HWND window) {
    if (!buffer || size <= 0 || !window) return 0;
    macro_client *client = searchClient((Q9Window)window);
    if (!searchRecord((Q9Window)window) || !client) return 0;
    client->running = 1;
    int end = waitForMacroInput(window, client);
    buffer[0] = 0;
    // The wait may have ended because the window is gone or the program is quitting, so neither
    // the window nor the client is touched on this way out.
    if (end != MACRO_WAIT_INPUT) return 0;
    // The text is taken before the pump, which may dispatch messages that change the field or
    // close the window.
    takeInputText(buffer, size, control(window, SEARCH_COMMAND_COMBO));
    pumpMessages(window);
    client->inputReady = 0;
    return 1;
}

// The console's own result is dropped, so a run without -debug, and thus without a console, still
// counts as a successful write.
int writeListOutput(const char *text, HWND window) {
    if (!text || !window) return 1;
    writeOutConsole(g_console, text);
    return 0;
}
} // namespace

// The pump offers messages here before the accelerators. The root is the top window and does not
// pass on to its owner, so Esc in the output console has the console as root and is left alone. A
// result of 1 means the key is used up and must not be dispatched.
int takeListWindowKey(const MSG &m) {
    if (m.message != WM_KEYDOWN || m.wParam != VK_ESCAPE || !m.hwnd) return 0;
    HWND root = rootOf(m.hwnd);
    wchar_t cls[16] = L"";
    GetClassNameW(root, cls, 16);
    if (lstrcmpW(cls, kClass) != 0) return 0;
    // An open drop-down list closes on Esc as it always does.
    for (int id : {SEARCH_VIEW_COMBO, SEARCH_COLUMN_COMBO, SEARCH_COMMAND_COMBO, SEARCH_RESULT_COMBO})
        if (SendMessageW(control(root, id), CB_GETDROPPEDSTATE, 0, 0)) return 0;
    macro_client *client = searchClient((Q9Window)root);
    if (!client) return 0;
    macroEscape(client);
    return 1;
}

// A true answer keeps the pump from trying the accelerators, so the key reaches the field's own
// procedure. With the focus in the list view the class is not Edit and the key remains the main
// window's command.
int isListFieldClipboardKey(const MSG &m) {
    if (m.message != WM_KEYDOWN || (m.wParam != 'C' && m.wParam != 'V' && m.wParam != 'X')) return 0;
    if (GetKeyState(VK_CONTROL) >= 0 || GetKeyState(VK_MENU) < 0) return 0;
    wchar_t cls[16] = L"";
    GetClassNameW(m.hwnd, cls, 16);
    if (lstrcmpiW(cls, L"Edit") != 0) return 0;
    wchar_t root[16] = L"";
    GetClassNameW(rootOf(m.hwnd), root, 16);
    return lstrcmpW(root, kClass) == 0;
}

void installListWindows() {
    setFrameListWindows(FrameListWindows{deferWhileAListEnds});
    // The functions are given by position, so their order must follow the members of SearchView;
    // two of the same type exchanged would compile without complaint.
    setSearchView(SearchView{vRefill,  vTitle,      vLabel,     vEmpty,   vInsert,   vDelete, vSetText,
                             vFit,     vFocus,      vShowAll,   vSetShowAll, vFreeze, vAlign,  vSelection,
                             vHelp,    vExists,     vDestroy,   vForward, vRead,     vWrite,  vConsole});
    // The present openers are read, two are replaced and the whole is written back, so those
    // installed elsewhere survive.
    ListWindowOpeners openers = listWindowOpeners();
    openers.openSearchTool = openSearch;
    openers.openReportWindow = openAndRun;
    setListWindowOpeners(openers);
}
