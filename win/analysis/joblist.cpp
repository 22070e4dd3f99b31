// joblist.cpp: the job list (pale yellow, the done column first, "Centrera" and "Rensa") and
// the sum window (the sum row kept last), both made as search windows and then given their
// own procedures, which pass what they do not handle to searchWndProc.
#include "win/analysis/joblist.h"

#include <commctrl.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/analysis_iface.h"
#include "analysis/joblist.h"
#include "analysis/macro.h"
#include "analysis/reports.h"
#include "analysis/searchgui.h"
#include "win/frame/app_messages.h"
#include "win/frame/message_table.h"
#include "win/window/child_window.h"
#include "model/childtable.h"
#include "frame/diag.h"
#include "frame/filesearch.h"
#include "frame/terms.h"
#include "frame/utility.h"
#include "fsm/fsm_iface.h"
#include "items/article_tree.h"
#include "list/los.h"
#include "win/frame/listview_ops.h"
#include "model/attribute.h"
#include "win/window/child.h"
#include "win/frame/win_utility.h"
#include "win/frame/wm_command.h"
#include "win/analysis/macro_console.h"
#include "win/frame/mainwnd.h"
#include "model/diagram.h"
#include "model/env.h"
#include "model/object_utility.h"
#include "model/objects.h"
#include "win/analysis/searchGUI.h"
#include "win/frame/settings.h"
#include "win/analysis/search_tabjump.h"
#include "win/frame/tabjump.h"
#include "win/frame/toolbar.h"
#include "win/wtext.h"
#include "win/frame/window_order.h"

namespace {
// Builds two list windows, a job list and a sum window, by letting createSearchGUI make a search
// window and then swapping its window procedure for jobWndProc or sumWndProc. Both procedures go
// through handleListMessage, which looks the message up in a table and hands it to a handler or to
// searchWndProc. Callers come in through runJob or runSum, and runList then makes the window, runs
// its start commands and finally the deferred list command. The handlers share the record that
// searchRecord gives for the window, and the diagram from getSearchGuiDiagram.
// installJobSumWindows has to run first, since the function tables it fills are the way in from
// other code.
LRESULT CALLBACK sumWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
HWND openSumWindow(HWND diagram, HINSTANCE instance, const Q9List *rows, const char *titlePrefix);

LRESULT CALLBACK jobWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
HWND createJobGUI(HWND diagram, HINSTANCE instance, const Q9List *rows, const char *titlePrefix);

// Finds the row's object by its TYP and NAMN and centres the diagram on it; NULL (after its
// box) without one.
Q9Obj *ObjectCenter(Env *env, const Q9List *row);
// "Tryck F1 på menyvalet ..." with the item's and its menu's names from the main menu.
const char *menuHelpHintFor(HWND owner, UINT command);

const COLORREF kJobColour = RGB(255, 255, 166);
// The window property that ties a job list to its diagram's Env. createJobGUI sets it and
// onJobDestroy removes it; the sum window does not carry it, so envOf is of use to the job list
// alone.
const wchar_t *const kEnvProp = L"Env";

HWND control(HWND window, int id) { return GetDlgItem(window, id); }
HWND listViewOf(HWND window) { return control(window, SEARCH_LIST_VIEW); }
HWND windowOf(const ctrls *c) { return (HWND)c->window; }

// The search starts before the first item (-1), so with several items selected the topmost is
// returned, and with none the result is -1.
int selectedItem(HWND listView) { return (int)SendMessageW(listView, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED); }

// The row of the current page the list view's item shows: Delete takes items from the view
// only, so an item's place says nothing of its row.
Q9List *rowAt(HWND window, ctrls *c, int item) {
    Q9List *page = currentPage(c);
    int row = rowOfItem(listViewOf(window), item);
    // Sum rows count after the ordinary ones, so a place at or past rowsWithoutSums gives null
    // just as a missing row does. Callers must test for it.
    if (row < 0 || row >= rowsWithoutSums(page)) return nullptr;
    return static_cast<Q9List *>(page->elements[row]);
}

// Null when the property is missing or was set from a diagram without an Env, so callers check
// before use.
Env *envOf(HWND window) { return static_cast<Env *>(GetPropW(window, kEnvProp)); }

// ---- the job list's actions ------------------------------------------------------------------------
// Every done column of the item shows the mark; the row holds it.
void markItem(HWND window, ctrls *c, int item, int done) {
    HWND listView = listViewOf(window);
    int n = columnCount(listView);
    const char *column = doneColumn();
    for (int j = 0; j < n; ++j)
        if (headerText(listView, j) == column) setListViewCellText(listView, item, j, done ? translate("JA") : "  ");
    // The cells above are only what the view shows. Without this the row would keep its old mark
    // and disagree with the list; an item without a row gets the cells alone.
    if (Q9List *row = rowAt(window, c, item)) setRowDone(row, done);
}

// Item -1 means every item: the old selection is cleared first, because selectedItem returns the
// topmost selected item and would otherwise keep finding an earlier row.
void selectItem(HWND listView, int item) {
    ListView_SetItemState(listView, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    ListView_SetItemState(listView, item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ListView_EnsureVisible(listView, item, FALSE);
}

void spaceToggle(HWND window, ctrls *c) {
    HWND listView = listViewOf(window);
    int item = selectedItem(listView);
    if (item < 0) return;
    int column = columnOfName(listView, doneColumn());
    // The state is read from the cell, and anything but the translated "JA" counts as not done, as
    // does a list without the done column. The first press therefore always marks.
    bool done = column >= 0 && listViewCellText(listView, item, column) == translate("JA");
    markItem(window, c, item, done ? 0 : 1);
    int count = listViewItemCount(listView);
    // Moves on so that repeated presses tick row after row, upwards with Shift held. With 5 items,
    // item 4 gives 5 and item 0 with Shift gives -1; both fall outside the range below and the
    // selection stays.
    int next = GetKeyState(VK_SHIFT) < 0 ? item - 1 : item + 1;
    if (next >= 0 && next < count) selectItem(listView, next);
}

void deleteItem(HWND window, ctrls *c) {
    HWND listView = listViewOf(window);
    int item = selectedItem(listView);
    if (item < 0) return;
    SendMessageW(listView, LVM_DELETEITEM, (WPARAM)item, 0);
    // Read after the deletion, so the label shows what is left in the view. The row itself is
    // still in the page.
    setRowCountLabel(c, listViewItemCount(listView));
}

void itemClicked(HWND window, ctrls *c) {
    HWND listView = listViewOf(window);
    int item = selectedItem(listView);
    Q9List *row = rowAt(window, c, item);
    if (!row) return;
    // Marked before the diagram and the object are looked for, so the row counts as done even when
    // no dialog can be opened for it.
    markItem(window, c, item, 1);
    Env *env = envOf(window);
    HWND diagram = (HWND)getSearchGuiDiagram();
    if (!env || !diagram || !isChildWindow((Q9Window)diagram)) return;
    // A minimized diagram is left as it is: the object is just looked up, without centring and
    // without ObjectCenter's own message boxes.
    Q9Obj *object = IsIconic(diagram) ? findRowObject(env, row) : ObjectCenter(env, row);
    if (!object) return;
    // The dialogs belong to the job list: their end comes back to it and goes on to the diagram.
    open_object_dialog(object, (Q9Window)window, env->instance);
}

void centerProc(HWND window, ctrls *c) {
    int item = selectedItem(listViewOf(window));
    Q9List *row = rowAt(window, c, item);
    if (!row) return;
    HWND diagram = (HWND)getSearchGuiDiagram();
    // Unlike itemClicked, this brings a minimized diagram back first, since centring is the whole
    // purpose here. The row is not marked as done.
    if (diagram && IsIconic(diagram)) ShowWindow(diagram, SW_RESTORE);
    Env *env = envOf(window);
    if (!env) {
        messageBoxF((Q9Window)window, Q9_MB_OK, translate("Q9 jobblista - Systemfel"), "%s", translate("Kan inte centrera\n"));
        return;
    }
    ObjectCenter(env, row);
}

// The done column shown first at once, whatever order the header has.
void doneColumnFirst(HWND listView) {
    int n = columnCount(listView), done = columnOfName(listView, doneColumn());
    if (n <= 1 || done < 0) return;
    std::vector<int> order((std::size_t)n);
    if (!SendMessageW(listView, LVM_GETCOLUMNORDERARRAY, (WPARAM)n, (LPARAM)order.data())) return;
    // The order array holds column numbers by place from left to right. With order 0, 1, 2 and the
    // done column as 2, the result is 2, 0, 1: the others keep their order among themselves, and
    // the cells' column numbers do not change.
    std::vector<int> first{done};
    for (int c : order)
        if (c != done) first.push_back(c);
    SendMessageW(listView, LVM_SETCOLUMNORDERARRAY, (WPARAM)n, (LPARAM)first.data());
    InvalidateRect(listView, nullptr, TRUE);
}

// Clearing goes the way of a typed command: the line is put in the command combo, replacing what
// stood there, and a click on the run button is sent. SendMessageW returns when the command has
// been handled.
void clearDone(HWND window) {
    char line[SEARCH_LINE_SIZE];
    SetWindowTextW(control(window, SEARCH_COMMAND_COMBO), toWide(clearDoneLine(line, sizeof line)).c_str());
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(SEARCH_RUN_BUTTON, BN_CLICKED), (LPARAM)control(window, SEARCH_RUN_BUTTON));
}

void layoutJobButtons(HWND window) {
    RECT r;
    if (!GetClientRect(window, &r)) return;
    // The buttons are 25 high, so 35 up from the bottom leaves a margin of 10 below them. Across,
    // each is 100 wide with 10 between: 130 to 230, 240 to 340 and 350 to 450.
    int y = r.bottom - 35;
    MoveWindow(control(window, JOB_CENTER_BUTTON), 130, y, 100, 25, TRUE);
    MoveWindow(control(window, JOB_CLEAR_BUTTON), 240, y, 100, 25, TRUE);
    // The print button is the search window's own and is just moved into the row, so this must
    // come after that window has placed its controls.
    MoveWindow(control(window, SEARCH_PRINT_BUTTON), 350, y, 100, 25, TRUE);
}

void createJobButtons(HWND window, HINSTANCE instance) {
    Q9List *tabs = tabJumpListOf(window);
    // The new buttons follow the run button in the tab order: with that at place 3, "Centrera"
    // goes in at 4 and "Rensa" at 5. If it is not in the list, at stays -1 and the buttons are
    // made but left out of the tab order.
    int at = tabs ? tabJumpIndexOf(tabs, control(window, SEARCH_RUN_BUTTON)) : -1;
    struct {
        int id;
        const char *caption;
        const wchar_t *prop;
    } buttons[] = {{JOB_CENTER_BUTTON, "Centrera", L"center"}, {JOB_CLEAR_BUTTON, "Rensa", L"clear"}};
    for (const auto &b : buttons) {
        HWND button = CreateWindowExW(0, L"BUTTON", toWide(translate(b.caption)).c_str(),
                                      WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP | BS_PUSHBUTTON, 0, 0, 100,
                                      25, window, (HMENU)(INT_PTR)b.id, instance, nullptr);
        SendMessageW(button, WM_SETFONT, (WPARAM)getAppFont(APP_FONT_CONTROLS), FALSE);
        SetPropW(window, b.prop, button);
        if (tabs && at >= 0) tabJumpInsert(tabs, searchTabJumpProc, button, (uint32_t)++at);
    }
}

LRESULT headerDragEnd(HWND window, const NMHEADERW *header) {
    HWND listView = listViewOf(window);
    int column = columnOfName(listView, doneColumn());
    // The header item may come without data; -1 then matches no place, and only the test on the
    // dragged column itself can refuse the move.
    int newOrder = header->pitem ? header->pitem->iOrder : -1;
    // Two moves would take the done column from its place: dragging it away, or dropping another
    // column at place 0. TRUE as the answer to HDN_ENDDRAG stops the header from carrying out the
    // move. A list without the done column can be rearranged freely.
    if (column >= 0 && (header->iItem == column || newOrder == 0)) {
        messageBoxF((Q9Window)window, Q9_MB_ICONEXCLAMATION, translate("Q9 - information"), "%s \"%s\" %s.",
                    translate("Första kolumnen"), translate("Åtgärdad"), translate("får ej flyttas från första platsen"));
        return TRUE;
    }
    return CallWindowProcW(searchWndProc, window, WM_NOTIFY, 0, (LPARAM)header);
}

// ---- the openers --------------------------------------------------------------------------------------
// The window make opens for the rows, then its start commands through run; a window that did not
// come leaves the list windows free again.
void runList(HWND (*make)(HWND, HINSTANCE, const Q9List *, const char *), void (*run)(Q9Window, int, const strlist *),
             HWND diagram, HINSTANCE instance, Q9List *rows, strlist *commands, const char *titlePrefix) {
    HWND list = make(diagram, instance, rows, titlePrefix);
    if (!list) {
        setSearchGuiOpen(0);
        return;
    }
    run((Q9Window)list, 0, commands);
    runDeferredListCommand();
}
void runJob(HWND diagram, HINSTANCE instance, Q9List *rows, strlist *commands, const char *titlePrefix) {
    runList(createJobGUI, runJobWindow, diagram, instance, rows, commands, titlePrefix);
}

void openJobListWith(Q9Window diagram, Q9Instance instance, Q9List *rows, strlist *commands, const char *titlePrefix) {
    runJob((HWND)diagram, (HINSTANCE)instance, rows, commands, titlePrefix);
}
// The null command list goes through runList to runJobWindow unchanged, so that function has to
// accept it; jobListFor relies on the same.
void openJobListPlain(Q9Window diagram, Q9Instance instance, Q9List *rows, const char *titlePrefix) {
    runJob((HWND)diagram, (HINSTANCE)instance, rows, nullptr, titlePrefix);
}
void jobListFor(Q9Window diagram, Q9Instance instance, Q9List *rows) {
    runJob((HWND)diagram, (HINSTANCE)instance, rows, nullptr, "Jobblista för");
}

void runSum(HWND diagram, HINSTANCE instance, Q9List *rows, strlist *commands, const char *titlePrefix) {
    runList(openSumWindow, runSumCommands, diagram, instance, rows, commands, titlePrefix);
}
void openSumWith(Q9Window diagram, Q9Instance instance, Q9List *rows, strlist *commands, const char *titlePrefix) {
    runSum((HWND)diagram, (HINSTANCE)instance, rows, commands, titlePrefix);
}
void sumsIn(Q9Window diagram, Q9Instance instance, Q9List *rows) {
    runSum((HWND)diagram, (HINSTANCE)instance, rows, nullptr, "Summor i");
}

// ---- the views --------------------------------------------------------------------------------------
int vWait(Q9Window list, int ms) {
    // Waits while still handling messages, so the program stays responsive. The result is 1 when
    // the time ran out and 0 when the list window, its record or the diagram went, or the program
    // is quitting. A caller that gets 0 must not go on using the list. With ms 0 the queue is
    // emptied once.
    DWORD end = GetTickCount() + (DWORD)ms;
    for (;;) {
        MSG m;
        // A message that ended the window leaves the rest of the queue to the loop that runs
        // once the window's opener has finished.
        while (IsWindow((HWND)list) && PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (m.message == WM_QUIT) {
                // PeekMessageW has already taken WM_QUIT off the queue, so the outer message loop
                // would not see it; the exit code is handed on here instead.
                quitProgram((int)m.wParam);
                return 0;
            }
            if (!TranslateAcceleratorW(getMainWindow(), getAccelerators(), &m)) {
                TranslateMessage(&m);
                DispatchMessageW(&m);
            }
        }
        // The messages just dispatched may have closed either window, so both are checked again on
        // each turn before the wait goes on.
        if (!IsWindow((HWND)list) || !searchRecord(list)) return 0;
        Q9Window diagram = getSearchGuiDiagram();
        if (!diagram || !isChildWindow(diagram)) return 0;
        DWORD now = GetTickCount();
        // The signed difference keeps working when the tick count wraps round to 0. With end at 5
        // and now at 0xFFFFFFF0, the difference is 21 and the wait goes on; with now at 8 it is -3
        // and the wait is over.
        if ((int)(end - now) <= 0) return 1;
        // Sleeps until input arrives or the rest of the time has passed; either way the loop looks
        // at everything afresh.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, end - now, QS_ALLINPUT);
    }
}

void vTraceToolbar() {
    HWND toolbar = getToolbar();
    HWND combo = toolbar ? (HWND)GetPropW(toolbar, L"artlist") : nullptr;
    HWND button = toolbar ? (HWND)GetPropW(toolbar, L"tracebtn") : nullptr;
    // The button's check mark tells whether the trace is already on. If so, the text in the combo
    // is emptied and nothing is toggled, so a second call does not undo the first.
    if (button && SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED) {
        if (combo) SetWindowTextW(combo, L"");
        return;
    }
    toggleArticleTrace();
    if (button) SendMessageW(button, BM_SETCHECK, BST_CHECKED, 0);
}

void vRedraw(Env *env) {
    if (env && env->hwnd) childFullRedraw((HWND)env->hwnd, env);
}

const char *vSetting(int which) {
    const char *value = getSetting(which == HELP_SETTING_PROGRAM ? "helpprogram" : "helppage");
    // Only the help page has a fallback, built from the program's folder; a missing help program
    // comes back as an empty string, not null.
    if (which == HELP_SETTING_PAGE && (!value || !*value)) {
        // Static because the pointer is returned to the caller. A folder of at most 519 characters
        // plus the 36 of the fixed part fits in the 600.
        static char page[600];
        char folder[520];
        std::snprintf(page, sizeof page, "%s\\help\\Q9GuiDialogSearchCommands.html",
                      getProgramDir(folder, sizeof folder) ? folder : "");
        return page;
    }
    return value ? value : "";
}

void vDeleteLast(ctrls *c, int n) {
    HWND listView = listViewOf(windowOf(c));
    for (int i = 0; i < n; ++i) {
        // Counted anew on each turn, since every deletion shortens the list: with 10 items and n
        // 2, items 9 and 8 go. An n larger than the list just empties it.
        int count = listViewItemCount(listView);
        if (count <= 0) return;
        SendMessageW(listView, LVM_DELETEITEM, (WPARAM)(count - 1), 0);
    }
}

// A sum row goes in as the row of its place in the page.
void vAppend(ctrls *c, const Q9List *row) {
    const Q9List *page = currentPage(c);
    // The row is found by its address, not its contents, so it must already be in the page when
    // this is called. Otherwise fillRow gets -1 as its place.
    int index = -1;
    for (uint32_t i = 0; i < page->count; ++i)
        if (page->elements[i] == row) index = (int)i;
    fillRow(listViewOf(windowOf(c)), row, index);
}

// The place of the sum window's list before a header click: the sort the click pushes refills
// the list from the top, and the user expects to stay where he was.
struct ClickScroll {
    HWND listView = nullptr;
    // In a report view the scroll position counts rows, while LVM_SCROLL takes pixels; the row
    // height is kept to convert between them.
    int position = 0, rowHeight = 0;
};
ClickScroll g_clickScroll;

void keepScrollOfClick(HWND listView) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_POS;
    RECT row{};
    // LVM_GETITEMRECT reads from left which part of the item is wanted before it overwrites the
    // rectangle with the answer.
    row.left = LVIR_BOUNDS;
    if (!GetScrollInfo(listView, SB_VERT, &info) || !SendMessageW(listView, LVM_GETITEMRECT, 0, (LPARAM)&row)) {
        // An empty list has no item 0 to measure. The place of an earlier click is dropped too, so
        // that it cannot be applied to this one.
        g_clickScroll = ClickScroll{};
        return;
    }
    g_clickScroll = ClickScroll{listView, info.nPos, row.bottom - row.top};
}

// After the line the click pushed: scrolled back down by the rows the refill went up.
void restoreScrollOfClick(HWND listView) {
    ClickScroll kept = g_clickScroll;
    if (kept.listView != listView) return;
    // Cleared before use, so one click scrolls the list at most once and later refills leave it
    // where it is.
    g_clickScroll = ClickScroll{};
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_POS;
    if (!GetScrollInfo(listView, SB_VERT, &info) || info.nPos >= kept.position) return;
    // With a kept position of 40, a present one of 0 and rows 17 pixels high, the list scrolls 680
    // pixels down. A list already at or below the kept place returned above.
    SendMessageW(listView, LVM_SCROLL, 0, (LPARAM)((kept.position - info.nPos) * kept.rowHeight));
}

void vLabel(ctrls *c) {
    HWND listView = listViewOf(windowOf(c));
    // The sole use of the place kept in onSumNotify: it is restored when the label is set, after
    // the refill.
    restoreScrollOfClick(listView);
    int last = listViewItemCount(listView) - 1;
    // Asking carriesSumRows first keeps an ordinary last row that happens to hold "---" from being
    // renamed. The change is made in the view's cell, not in the row.
    if (last >= 0 && carriesSumRows(currentPage(c)) && listViewCellText(listView, last, 0) == "---")
        setListViewCellText(listView, last, 0, translate("Summa"));
}

const char *vHint(Q9Window owner, unsigned command) { return menuHelpHintFor((HWND)owner, command); }

std::string menuText(HMENU menu, UINT item, UINT flag) {
    wchar_t text[256] = L"";
    GetMenuStringW(menu, item, text, 256, flag);
    std::wstring out;
    for (const wchar_t *p = text; *p; ++p) {
        // The shortcut text after the tab and the mnemonic marks are left out: "&Öppna\tCtrl+O"
        // becomes "Öppna". An item that is not found leaves the buffer empty and gives an empty
        // string.
        if (*p == L'\t') break;
        if (*p != L'&') out += *p;
    }
    return fromWide(out.c_str());
}

// ---- the job list --------------------------------------------------------------------------------------
HWND createJobGUI(HWND diagram, HINSTANCE instance, const Q9List *rows, const char *titlePrefix) {
    // Asked before anything is set, so a refusal leaves the list colour and the record entry
    // untouched.
    if (refuseSecondListWindow()) return nullptr;
    setListBkColour(kJobColour);
    // The done mark goes on the window's own copy of the rows.
    setNextRecordEntry(doneEntry());
    HWND window = createSearchGUI(diagram, instance, rows, titlePrefix);
    // Taken back whether or not a window came. The sum window is made by the same createSearchGUI
    // and sets no entry of its own, so it would otherwise get the done column as well.
    setNextRecordEntry(nullptr);
    if (!window) return nullptr;
    ctrls *c = searchRecord((Q9Window)window);
    if (!c) return window;
    putDoneColumnFirst(c);
    // The columns were moved in the record; the refill is what brings the view into line with it.
    refillCurrent(c, 0);
    createJobButtons(window, instance);
    layoutJobButtons(window);
    // Swapped when the buttons exist. Until then messages go straight to searchWndProc, which is
    // why layoutJobButtons is called by hand above.
    SetWindowLongPtrW(window, GWLP_WNDPROC, (LONG_PTR)jobWndProc);
    SetPropW(window, kEnvProp, GetChildEnv((Q9Window)diagram));
    setSearchGuiOpen(1);
    return window;
}

// The job list and the sum window are list windows with more: what they do not take goes on to
// the list window's procedure.
using JobHandler = LRESULT (*)(HWND window, ctrls *c, UINT message, WPARAM wParam, LPARAM lParam);

LRESULT passOn(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return CallWindowProcW(searchWndProc, window, message, wParam, lParam);
}

// The record is looked up for each message and may be null while the window is being made or taken
// down, so handlers that need it test it themselves. Messages that windowMessageFromOutside picks
// out are answered with 0 before any handler sees them.
template <std::size_t N>
LRESULT handleListMessage(const MessageRow<JobHandler> (&rows)[N], HWND window, UINT message, WPARAM wParam,
                          LPARAM lParam) {
    if (windowMessageFromOutside(window, message)) return 0;
    ctrls *c = searchRecord((Q9Window)window);
    if (const auto *row = findMessage(rows, message)) return row->handle(window, c, message, wParam, lParam);
    return passOn(window, message, wParam, lParam);
}

LRESULT onJobDestroy(HWND window, ctrls *, UINT message, WPARAM wParam, LPARAM lParam) {
    // Properties must be removed before their window is gone. This drops just the handles: the
    // buttons go with their parent, and the Env is still the diagram's.
    RemovePropW(window, L"clear");
    RemovePropW(window, L"center");
    RemovePropW(window, kEnvProp);
    return passOn(window, message, wParam, lParam);
}

LRESULT onJobResized(HWND window, ctrls *, UINT message, WPARAM wParam, LPARAM lParam) {
    // The list window handles the new size first; if the buttons were placed before that, its own
    // layout could move the print button away again.
    LRESULT r = passOn(window, message, wParam, lParam);
    layoutJobButtons(window);
    return r;
}

// Space ticks a row done, Delete takes it out, activating it shows the object, and a column
// header dragged elsewhere keeps the done column first.
LRESULT onJobNotify(HWND window, ctrls *c, UINT message, WPARAM wParam, LPARAM lParam) {
    const NMHDR *n = reinterpret_cast<const NMHDR *>(lParam);
    HWND listView = listViewOf(window);
    if (c && n->hwndFrom == listView && n->code == LVN_KEYDOWN) {
        WORD key = reinterpret_cast<const NMLVKEYDOWN *>(lParam)->wVKey;
        if (key == VK_SPACE) spaceToggle(window, c);
        if (key == VK_DELETE) deleteItem(window, c);
        // Every key press in the list ends here, not just the two handled, so searchWndProc gets
        // no LVN_KEYDOWN while the window has a record.
        return 0;
    }
    if (c && n->hwndFrom == listView && n->code == LVN_ITEMACTIVATE) {
        itemClicked(window, c);
        return passOn(window, message, wParam, lParam);
    }
    // The header's notifications name the header as sender, not the list view, so its handle has
    // to be asked for.
    if (c && n->hwndFrom == (HWND)SendMessageW(listView, LVM_GETHEADER, 0, 0) && n->code == HDN_ENDDRAG)
        return headerDragEnd(window, reinterpret_cast<const NMHEADERW *>(lParam));
    return passOn(window, message, wParam, lParam);
}

LRESULT onJobCommand(HWND window, ctrls *c, UINT message, WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    // BN_CLICKED is 0, which is also the high word of a menu command, so a menu choice with the
    // same id would count as a click too.
    const bool clicked = HIWORD(wParam) == BN_CLICKED;
    if (clicked && id == JOB_CENTER_BUTTON) {
        if (c) centerProc(window, c);
        return 0;
    }
    if (clicked && id == JOB_CLEAR_BUTTON) {
        clearDone(window);
        return 0;
    }
    if (clicked && id == SEARCH_APPLY_BUTTON) {
        // Read before the message goes on, as handling it may change the combo. With no view
        // named, the done column is put first again afterwards; with one, the order is left as the
        // list window set it.
        bool empty = GetWindowTextLengthW(control(window, SEARCH_VIEW_COMBO)) == 0;
        LRESULT r = passOn(window, message, wParam, lParam);
        if (empty) doneColumnFirst(listViewOf(window));
        return r;
    }
    return passOn(window, message, wParam, lParam);
}

LRESULT onJobParentNotify(HWND window, ctrls *, UINT message, WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == WM_DESTROY) {
        // A property dialog opened from the job list went: the diagram cleans up after it.
        HWND diagram = (HWND)getSearchGuiDiagram();
        if (diagram && IsWindow(diagram)) SendMessageW(diagram, message, wParam, lParam);
        SetForegroundWindow(window);
        return 0;
    }
    return passOn(window, message, wParam, lParam);
}

// Both size messages have the same handler because a procedure that answers WM_WINDOWPOSCHANGED
// itself gets no WM_SIZE from the system. The buttons may be placed twice, which does no harm.
constexpr MessageRow<JobHandler> kJobMessages[] = {
    {WM_DESTROY, onJobDestroy},
    {WM_SIZE, onJobResized},
    {WM_WINDOWPOSCHANGED, onJobResized},
    {WM_NOTIFY, onJobNotify},
    {WM_COMMAND, onJobCommand},
    {WM_PARENTNOTIFY, onJobParentNotify},
};
static_assert(eachMessageOnce(kJobMessages), "a message has two rows in kJobMessages");

LRESULT CALLBACK jobWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return handleListMessage(kJobMessages, window, message, wParam, lParam);
}

Q9Obj *ObjectCenter(Env *env, const Q9List *row) {
    HWND list = (HWND)getSearchGuiWindow();
    // The row's columns are found by their translated headings, so they must have been written in
    // the language now in use.
    const char *typ = lons_find(translate("TYP"), row), *namn = lons_find(translate("NAMN"), row);
    if (!typ || !namn) {
        modalMessageBox(list, toWide(translate("Behöver TYP och NAMN för att kunna lokalisera objekt")).c_str(),
                    toWide(translate("Q9: jobblista")).c_str(), MB_ICONEXCLAMATION);
        return nullptr;
    }
    Q9Obj *object = findRowObject(env, row);
    if (!object) {
        modalMessageBox(list, toWide(translate("Kunde inte lokalisera objekt")).c_str(),
                    toWide(translate("Q9: jobblista")).c_str(), MB_ICONEXCLAMATION);
        return nullptr;
    }
    fsm(TRNSFRD_FSM, env);
    // The border object is shown by centring on the middle of the diagram: with a size of 2000 by
    // 1400, that is the point 1000, 700.
    if (object->id == BORDER_Q9)
        centerOnPoint(env, env->dia_maxX / 2, env->dia_maxY / 2);
    else
        center_on_object_ex(env, object, GetKeyState(VK_CONTROL) >= 0);
    fsm(TRNSFRD_FSM, env);
    return object;
}

// ---- the sum window -----------------------------------------------------------------------------------
HWND openSumWindow(HWND diagram, HINSTANCE instance, const Q9List *rows, const char *titlePrefix) {
    if (refuseSecondListWindow()) return nullptr;
    // Set here although it is plain white, because a job list opened earlier may have left its
    // yellow behind.
    setListBkColour(RGB(255, 255, 255));
    HWND window = createSearchGUI(diagram, instance, rows, titlePrefix);
    if (!window) return nullptr;
    setSearchGuiOpen(1);
    // The record is made ready for sums while searchWndProc is still the window's procedure, so
    // onSumNotify does not see the notifications this causes.
    openSumRecord(searchRecord((Q9Window)window));
    SetWindowLongPtrW(window, GWLP_WNDPROC, (LONG_PTR)sumWndProc);
    return window;
}

LRESULT onSumDestroy(HWND window, ctrls *c, UINT message, WPARAM wParam, LPARAM lParam) {
    // The sum rows go before their pages do.
    freeAllSumRows(c);
    return passOn(window, message, wParam, lParam);
}

// The two sum rows stay unselectable, and a header click keeps the scroll place.
LRESULT onSumNotify(HWND window, ctrls *c, UINT message, WPARAM wParam, LPARAM lParam) {
    const NMHDR *n = reinterpret_cast<const NMHDR *>(lParam);
    HWND listView = listViewOf(window);
    if (c && n->hwndFrom == listView && n->code == LVN_ITEMCHANGED) {
        const NMLISTVIEW *change = reinterpret_cast<const NMLISTVIEW *>(lParam);
        int shown = listViewItemCount(listView);
        // With 12 items shown, 10 and 11 are the sum rows. Their changes stop here, so the list
        // window does not act on them as on an ordinary row.
        if (carriesSumRows(currentPage(c)) && change->iItem >= shown - 2) return 0;
    }
    // Must come before the message is passed on: that is what starts the sort, and after the
    // refill the old place can no longer be read.
    if (c && n->hwndFrom == listView && n->code == LVN_COLUMNCLICK) keepScrollOfClick(listView);
    return passOn(window, message, wParam, lParam);
}

// A page chosen in the result list shows with its sum rows.
LRESULT onSumCommand(HWND window, ctrls *c, UINT message, WPARAM wParam, LPARAM lParam) {
    if (c && LOWORD(wParam) == SEARCH_RESULT_COMBO && HIWORD(wParam) == CBN_CLOSEUP) {
        int before = c->current;
        LRESULT r = passOn(window, message, wParam, lParam);
        // The record is fetched again because handling the command may have closed the window.
        // Choosing the page already shown does not add its sum rows a second time.
        if ((c = searchRecord((Q9Window)window)) && c->current != before) showSumPage(c);
        return r;
    }
    return passOn(window, message, wParam, lParam);
}

constexpr MessageRow<JobHandler> kSumMessages[] = {
    {WM_DESTROY, onSumDestroy},
    {WM_NOTIFY, onSumNotify},
    {WM_COMMAND, onSumCommand},
};
static_assert(eachMessageOnce(kSumMessages), "a message has two rows in kSumMessages");

LRESULT CALLBACK sumWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return handleListMessage(kSumMessages, window, message, wParam, lParam);
}

const char *menuHelpHintFor(HWND, UINT command) {
    HWND main = getMainWindow();
    HMENU bar = main ? GetMenu(main) : nullptr;
    std::string item, menu;
    int n = bar ? GetMenuItemCount(bar) : 0;
    for (int i = 0; i < n && item.empty(); ++i) {
        HMENU sub = GetSubMenu(bar, i);
        // A search by command also goes down into submenus, so menu becomes the name on the main
        // bar even for a deeply nested item. With no buffer the call just returns the text's
        // length. The first match ends the loop, and without one both names stay empty.
        if (sub && GetMenuStringW(sub, command, nullptr, 0, MF_BYCOMMAND) > 0) {
            item = menuText(sub, command, MF_BYCOMMAND);
            menu = menuText(bar, (UINT)i, MF_BYPOSITION);
        }
    }
    return menuHelpHintText(item.c_str(), menu.c_str());
}
} // namespace

void installJobSumWindows() {
    // Starts from the openers already installed and replaces two of them, so the others stay in
    // force.
    ListWindowOpeners openers = listWindowOpeners();
    openers.openJobListFor = jobListFor;
    openers.openSumsIn = sumsIn;
    setListWindowOpeners(openers);
    setReportWindows(ReportWindows{openJobListWith, openJobListPlain, openSumWith, vHint, vRedraw});
    // Both this table and the one above are filled by position, so the functions must stand in the
    // order of the struct's fields.
    setJobSumView(JobSumView{ObjectCenter, vWait, vTraceToolbar, vRedraw, vSetting, vDeleteLast, vAppend, vLabel});
}
