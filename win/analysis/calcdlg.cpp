// calcdlg.cpp: the calculation window "Kalkyl": a tab control with the intro, Max, Min,
// Summera and Ekonomi pages (each made from the template "CALCMAXMIN"), OK and Avbryt; OK runs
// the calculus of the page on the window's diagram (analysis/calculi.h) with the window hidden.
#include "win/analysis/calcdlg.h"
#include "win/frame/app_messages.h"

#include <commctrl.h>

#include <cstdio>
#include <string>

#include "analysis/analysis_iface.h"
#include "analysis/calculi.h"
#include "win/frame/context_help.h"
#include "model/childtable.h"
#include "frame/diag.h"
#include "frame/terms.h"
#include "frame/utility.h"
#include "win/frame/lasterror.h"
#include "list/list.h"
#include "win/frame/mainwnd.h"
#include "win/frame/menu.h"
#include "model/env.h"
#include "win/resource.h"
#include "win/frame/tabjump.h"
#include "win/frame/toolbar.h"
#include "win/analysis/toolwindow.h"
#include "win/window/window_hooks.h"
#include "win/frame/win_utility.h"
#include "win/frame/wm_command.h"
#include "win/wtext.h"

namespace {

// Opens one calculation window at a time, swaps its page when the tab changes and starts the
// chosen calculus on OK. The state lives in g, while child handles are kept as window properties.
// openCalcDialogWindow creates the window, onCreate builds the tab and buttons, and showPage
// replaces the current page with a new one. onOk hides the window, runs the calculus and closes
// it, and onDestroy clears the state. installCalcDialog connects all this to the rest of the
// program and must run before the window can be opened through the openers.
const wchar_t kClass[] = L"CalcualtionDialogClass";
const wchar_t kTemplate[] = L"CALCMAXMIN";
const wchar_t kJumpList[] = L"tabJumpList";
const char kBesideList[] = "Q9 kan ej utföra kalkyler samtidigt som en lista eller rapport visas";
// The values are also the tab indexes: onCreate inserts the tabs in this order, and the selected
// index goes straight to showPage. PAGES is the count used when wrapping round.
enum { PAGE_INTRO = 0, PAGE_MAX = 1, PAGE_MIN = 2, PAGE_SUM = 3, PAGE_ECONOMY = 4, PAGES = 5 };

// Adds the page to the common tool window state. -1 means that no page has been built, and
// onDestroy sets it back to that.
struct CalcState : ToolWindowState {
    int page = -1;
} g;

// These three read handles kept as window properties and give null before the property is set or
// after it is removed.
HWND tabOf(HWND window) { return (HWND)GetPropW(window, L"tabwnd"); }
HWND pageOf(HWND window) { return (HWND)GetPropW(window, L"dlg"); }
HWND button(HWND window, int id) { return (HWND)GetPropW(window, id == IDOK ? L"btnok" : L"btncancel"); }

void setFont(HWND control) {
    if (control && g.font) SendMessageW(control, WM_SETFONT, (WPARAM)g.font, TRUE);
}

// ---- tab jumps ---------------------------------------------------------------------------------
Q9List *jumpListOf(HWND control) {
    // Climbs from the control towards the top. An edit or radio button finds the list on its page,
    // while OK and Avbryt are children of the window and find it there, which is why buildPage
    // stores it in both places.
    for (HWND w = control; w; w = GetParent(w))
        if (Q9List *list = static_cast<Q9List *>(GetPropW(w, kJumpList))) return list;
    return nullptr;
}

// The next (previous) tab page, wrapping round; the tab's focus item selects it.
void calcSwitchTabPage(HWND window, bool back) {
    HWND tab = tabOf(window);
    if (!tab) return;
    int current = (int)SendMessageW(tab, TCM_GETCURSEL, 0, 0);
    // Adding PAGES before the second remainder keeps the result from being negative. Back from
    // page 0 gives -1, then 4; forward from page 4 gives 5, then 0.
    int next = ((current + (back ? -1 : 1)) % PAGES + PAGES) % PAGES;
    SendMessageW(tab, TCM_SETCURFOCUS, (WPARAM)next, 0);
    // If the focus message did not move the selection, it is set directly. TCM_SETCURSEL sends no
    // notification, so TCN_SELCHANGE is made by hand to let calculationsFunc show the page.
    if ((int)SendMessageW(tab, TCM_GETCURSEL, 0, 0) != next) {
        SendMessageW(tab, TCM_SETCURSEL, (WPARAM)next, 0);
        NMHDR n{tab, 0, (UINT)TCN_SELCHANGE};
        SendMessageW(window, WM_NOTIFY, 0, (LPARAM)&n);
    }
}

LRESULT CALLBACK calcTabJumpProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    Q9List *list = jumpListOf(control);
    const int index = tabJumpIndexOf(list, control);
    WNDPROC former = tabJumpFormerProc(list, index);
    if (message == WM_KEYDOWN && wParam == VK_TAB) {
        if (GetKeyState(VK_CONTROL) < 0) {
            // Ctrl+Tab goes forward and Ctrl+Shift+Tab back. The switch destroys the page, and
            // with it perhaps this very control and the list, so nothing of them may be used
            // afterwards.
            calcSwitchTabPage(g.window, GetKeyState(VK_SHIFT) < 0);
        } else if (HWND next = tabJumpNext(list, index)) {
            SetFocus(next);
        }
        return 0;
    }
    // The key press is followed by a WM_CHAR for the same Tab, which must not reach the edit as
    // input.
    if (message == WM_CHAR && wParam == VK_TAB) return 0;
    // DLGC_WANTTAB asks for Tab to be delivered to the control instead of being used for dialog
    // navigation. The former procedure's own flags are kept.
    if (message == WM_GETDLGCODE) return (former ? CallWindowProcW(former, control, message, wParam, lParam) : 0) | DLGC_WANTTAB;
    return former ? CallWindowProcW(former, control, message, wParam, lParam)
                  : DefWindowProcW(control, message, wParam, lParam);
}

// ---- pages -------------------------------------------------------------------------------------
HWND makeControl(HWND page, const wchar_t *cls, const char *text, DWORD style, DWORD exStyle, int x, int y, int w, int h,
                 int id) {
    // For a child window the menu argument carries the control id, which GetDlgItem and WM_COMMAND
    // use later.
    HWND c = CreateWindowExW(exStyle, cls, toWide(text).c_str(), WS_CHILD | WS_VISIBLE | style, x, y, w, h, page,
                             (HMENU)(INT_PTR)id, g.instance, nullptr);
    setFont(c);
    return c;
}

void enter(Q9List *list, HWND control) {
    if (control) tabJumpAdd(list, calcTabJumpProc, control);
}

// Fills the page during WM_INITDIALOG, while CreateDialogParamW is still running. The "dlg"
// property is not set yet, so the page handle is passed in rather than looked up with pageOf.
void buildPage(HWND page, int number) {
    Q9List *list = createTabJumpList();
    if (!list) return;
    // The page owns the list and destroyPage frees it from there. The window holds the same
    // pointer merely for its buttons to find.
    SetPropW(page, kJumpList, list);
    SetPropW(g.window, kJumpList, list);
    HWND focus = button(g.window, IDCANCEL);
    if (number >= PAGE_MAX && number <= PAGE_SUM) {
        HWND edit = makeControl(page, L"EDIT", "", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, 10, 50, 300, 25, CALC_ASPECT_EDIT);
        // The limit matches the buffer in aspectOf, which has room for CALC_ASPECT_MAX characters
        // and the terminator.
        SendMessageW(edit, EM_LIMITTEXT, CALC_ASPECT_MAX, 0);
        subclassEdit(edit);
        SetPropW(page, L"edit_calcType", edit);
        enter(list, edit);
        focus = edit;
    } else if (number == PAGE_ECONOMY) {
        const struct {
            int id, y;
            const char *text, *property;
        } radios[] = {{CALC_RADIO_COST, 30, "Kostnad", "edit_costCost"},
                      {CALC_RADIO_REVENUE, 65, "Intäkt", "edit_costIncome"},
                      {CALC_RADIO_PROFIT, 100, "Vinst", "edit_costProfit"}};
        for (const auto &r : radios) {
            // WS_GROUP on the first button alone makes the three one group, so checking one clears
            // the others.
            HWND b = makeControl(page, L"BUTTON", translate(r.text),
                                 BS_AUTORADIOBUTTON | WS_TABSTOP | (r.id == CALC_RADIO_COST ? WS_GROUP : 0), 0, 65, r.y, 125,
                                 25, r.id);
            // A property added here must also be named in destroyPage, which removes them by name.
            SetPropW(page, toWide(r.property).c_str(), b);
            enter(list, b);
        }
        focus = GetDlgItem(page, CALC_RADIO_COST);
    }
    // OK and Avbryt belong to the window and outlive the page. They are entered anew in each
    // page's list, so the former page must have given them back first.
    enter(list, button(g.window, IDOK));
    enter(list, button(g.window, IDCANCEL));
    g.page = number;
    SetFocus(focus);
}

void destroyPage(HWND page) {
    if (!page) return;
    if (Q9List *list = static_cast<Q9List *>(RemovePropW(page, kJumpList))) {
        // The procedures are restored before the list is freed, since calcTabJumpProc finds the
        // former ones through it. OK and Avbryt would otherwise keep using a list that is gone.
        restoreSubclassProcs(list);
        listfree(list);
    }
    // This is the same pointer as the list just freed, so the window must let go of it too.
    if (g.window) RemovePropW(g.window, kJumpList);
    for (const wchar_t *p : {L"edit_calcType", L"edit_costCost", L"edit_costIncome", L"edit_costProfit"}) RemovePropW(page, p);
    destroyOwnWindow(page);
}

void paintSteps(HWND page) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(page, &ps);
    HGDIOBJ old = g.font ? SelectObject(dc, g.font) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    const struct {
        int y;
        const char *text;
    } steps[] = {{50, "1.     Välj funktionsflik"}, {90, "2.     Fyll i anropsargumenten"}, {130, "3.     Tryck OK för att starta kalkylen."}};
    // Leaves out the steps whose place is taken by controls. The edit covers y 50 to 75, so Max,
    // Min and Summera begin with step 2 at 90. The radio buttons reach down to 125, so Ekonomi
    // shows step 3 alone, at 130.
    int first = g.page == PAGE_INTRO ? 0 : g.page == PAGE_ECONOMY ? 2 : 1;
    for (int i = first; i < 3; ++i) {
        std::wstring t = toWide(translate(steps[i].text));
        TextOutW(dc, 40, steps[i].y, t.c_str(), (int)t.size());
    }
    // The former font goes back into the device context before EndPaint releases it.
    if (old) SelectObject(dc, old);
    EndPaint(page, &ps);
}

INT_PTR CALLBACK pageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    if (dialogMessageFromOutside(page, message)) return TRUE;
    switch (message) {
    // FALSE tells the dialog manager not to set the focus itself, as buildPage has already chosen
    // it.
    case WM_INITDIALOG: buildPage(page, (int)lParam); return FALSE;
    case WM_PAINT: paintSteps(page); return TRUE;
    case WM_COMMAND: {
        int id = LOWORD(wParam), code = HIWORD(wParam);
        // For EN_CHANGE, lParam is the edit's handle, so an emptied edit does not count as input.
        // Once enabled, OK stays so when the page changes, and onOk therefore checks the aspect
        // and the choice itself.
        bool input = (id == CALC_ASPECT_EDIT && code == EN_CHANGE && GetWindowTextLengthW((HWND)lParam) > 0) ||
                     ((id == CALC_RADIO_COST || id == CALC_RADIO_REVENUE || id == CALC_RADIO_PROFIT) && code == BN_CLICKED);
        if (input) EnableWindow(button(g.window, IDOK), TRUE);
        return FALSE;
    }
    default: return FALSE;
    }
}

void showPage(HWND window, int number) {
    // The old page goes first: both pages use the same OK and Avbryt and the same list property on
    // the window.
    destroyPage(pageOf(window));
    RemovePropW(window, L"dlg");
    HWND tab = tabOf(window);
    HWND page = CreateDialogParamW(g.instance, kTemplate, tab, pageProc, (LPARAM)number);
    if (!page) return;
    RECT r;
    GetClientRect(tab, &r);
    // Shrinks the tab's client area to the part below the tabs. The page is a child of the tab
    // control, so the rectangle can be used as it is.
    SendMessageW(tab, TCM_ADJUSTRECT, FALSE, (LPARAM)&r);
    SetWindowPos(page, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_SHOWWINDOW);
    SetPropW(window, L"dlg", page);
    // The focus was given while the page was still hidden.
    if (number >= PAGE_MAX && number <= PAGE_SUM) SetFocus(GetDlgItem(page, CALC_ASPECT_EDIT));
    else if (number == PAGE_ECONOMY) SetFocus(GetDlgItem(page, CALC_RADIO_COST));
    else SetFocus(button(window, IDCANCEL));
}

// ---- the window --------------------------------------------------------------------------------
void onCreate(HWND window) {
    // Set at once, because buildPage reaches the buttons through g.window before the creation of
    // the window has returned.
    g.window = window;
    RECT client;
    GetClientRect(window, &client);
    int border = GetSystemMetrics(SM_CXSIZEFRAME);
    int width = 2 * (190 - border), height = client.bottom - 30 - 45;
    HWND tab = CreateWindowExW(0, WC_TABCONTROLW, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP, 10, 30, width,
                               height, window, nullptr, g.instance, nullptr);
    // The buttons end flush with the tab's right edge. With a frame of 4 the width is 2 * 186 =
    // 372, so x is 10 + 372 - 250 - 10 = 122. Avbryt then starts at 257 and ends at 382, which is
    // also 10 + 372.
    int y = 30 + height + 10, x = 10 + width - 2 * 125 - 10;
    HWND ok = CreateWindowExW(0, L"BUTTON", toWide(translate("OK")).c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                              x, y, 125, 25, window, (HMENU)(INT_PTR)IDOK, g.instance, nullptr);
    HWND cancel = CreateWindowExW(0, L"BUTTON", toWide(translate("Avbryt")).c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                                  x + 135, y, 125, 25, window, (HMENU)(INT_PTR)IDCANCEL, g.instance, nullptr);
    // OK waits for the first input, which pageProc notices.
    EnableWindow(ok, FALSE);
    SetPropW(window, L"tabwnd", tab);
    SetPropW(window, L"btnok", ok);
    SetPropW(window, L"btncancel", cancel);
    const char *labels[PAGES] = {"", "Max", "Min", "Summera", "Ekonomi"};
    for (int i = 0; i < PAGES; ++i) {
        // The intro tab has an empty label, which is kept away from translate.
        std::wstring text = toWide(*labels[i] ? translate(labels[i]) : "");
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<wchar_t *>(text.c_str());
        SendMessageW(tab, TCM_INSERTITEMW, (WPARAM)i, (LPARAM)&item);
    }
    // The fonts come before the first page, since the height of the tabs depends on the font and
    // showPage measures the area below them.
    for (HWND c : {tab, ok, cancel}) setFont(c);
    showPage(window, PAGE_INTRO);
}

void closeWindow(HWND window) { destroyOwnWindow(window); }

// Reads the aspect of the page; "" when the edit is not there.
std::string aspectOf(HWND window) {
    HWND edit = GetDlgItem(pageOf(window), CALC_ASPECT_EDIT);
    wchar_t text[CALC_ASPECT_MAX + 1] = L"";
    if (edit) GetWindowTextW(edit, text, CALC_ASPECT_MAX + 1);
    return fromWide(text);
}

// Gives the control id of the checked button, which onOk passes on to erpNow, or 0 when none is
// checked.
int checkedRadio(HWND window) {
    HWND page = pageOf(window);
    for (int id : {CALC_RADIO_COST, CALC_RADIO_REVENUE, CALC_RADIO_PROFIT})
        if (IsDlgButtonChecked(page, id) == BST_CHECKED) return id;
    return 0;
}

void onOk(HWND window) {
    if (refusedBesideList(kBesideList)) return;
    // Comes after the list check, so a refusal leaves the window on the screen with its input.
    ShowWindow(window, SW_HIDE);
    // Copies are taken because the run may see the window destroyed, and onDestroy then sets both
    // fields in g to null.
    Env *env = g.env;
    HWND diagram = g.diagram;
    // The run is the window's diagram's, whichever diagram is current; one that has gone while
    // the window stood is said so, never replaced by another.
    if (!isChildWindow((Q9Window)diagram) || GetChildEnv((Q9Window)diagram) != env) {
        calcDiagramGoneBox();
        if (IsWindow(window)) closeWindow(window);
        return;
    }
    switch (g.page) {
    case PAGE_INTRO: break;
    case PAGE_MAX:
    case PAGE_MIN:
    case PAGE_SUM: {
        // The text is copied out before the run, so it lasts even if the edit is destroyed
        // meanwhile.
        std::string aspect = aspectOf(window);
        // A refused name skips the calculus, but the window is still closed at the end.
        if (!checkAspectName(aspect.c_str(), (Q9Window)diagram)) break;
        if (g.page == PAGE_MAX) calculationsNow(env, CALC_MAX, aspect.c_str(), "MAX");
        else if (g.page == PAGE_MIN) calculationsNow(env, CALC_MIN, aspect.c_str(), "MIN");
        else sumNow(env, aspect.c_str(), "SUM");
        break;
    }
    case PAGE_ECONOMY: {
        int id = checkedRadio(window);
        if (!id) {
            messageBoxF((Q9Window)diagram, Q9_MB_ICONEXCLAMATION, translate("Q9: kalkyl"), "%s",
                        translate("Du måste välja en av alternativen."));
            break;
        }
        erpNow(env, id);
        break;
    }
    default:
        messageBoxF(nullptr, Q9_MB_OK, "FEL", "%s", "Felaktigt val av kalkyl-funktion.\n");
        Q9_PANIC();
        break;
    }
    // closeCalcDialogOf may have destroyed the window during the run, so it is closed here only if
    // it still exists.
    if (IsWindow(window)) closeWindow(window);
}

void onDestroy(HWND window) {
    // WM_DESTROY reaches the parent before its children are destroyed, so the page and buttons
    // still exist. This must also come before g.window is cleared, as destroyPage uses it.
    destroyPage(pageOf(window));
    for (const wchar_t *p : {L"tabwnd", L"btnok", L"btncancel", L"dlg", kJumpList}) RemovePropW(window, p);
    g.env = nullptr;
    g.diagram = nullptr;
    g.window = nullptr;
    g.page = -1;
    setCalcDialogOpen(0);
    // Undoes the greying done in openCalcDialogWindow, unless the search window is open.
    if (!isSearchGuiOpen()) menu_handler(MENU_ENABLE, getMainWindow(), nullptr, MENU_TOOLS, ID_SADTTOOLS_CALC);
}

LRESULT CALLBACK calculationsFunc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (windowMessageFromOutside(window, message)) return 0;
    switch (message) {
    case WM_CREATE: onCreate(window); return 0;
    case WM_NOTIFY: {
        const NMHDR *n = reinterpret_cast<const NMHDR *>(lParam);
        // Takes both the tab control's own notification and the one made in calcSwitchTabPage. The
        // selection is read from the control, not from the message.
        if (n && n->hwndFrom == tabOf(window) && n->code == (UINT)TCN_SELCHANGE)
            showPage(window, (int)SendMessageW(n->hwndFrom, TCM_GETCURSEL, 0, 0));
        return 0;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK && HIWORD(wParam) == BN_CLICKED) onOk(window);
        else if (LOWORD(wParam) == IDCANCEL && HIWORD(wParam) == BN_CLICKED) closeWindow(window);
        return 0;
    case WM_HELP: calcdlgHelp(reinterpret_cast<HELPINFO *>(lParam), window); return TRUE;
    case WM_CLOSE: closeWindow(window); return 0;
    case WM_DESTROY: onDestroy(window); return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

void openCalcDialogWindow(Env *env) {
    if (!env) return;
    if (!toolWindowMayOpen(g, kBesideList, "Q9 kan max ha en kalkyl igång samtidigt")) return;
    if (!g.registered) {
        // The tab control class must be available before onCreate makes one. g.registered keeps
        // this to the time before the window class is registered.
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_TAB_CLASSES};
        InitCommonControlsEx(&icc);
    }
    if (!beginToolWindow(g, env, kClass, calculationsFunc)) return;
    char title[600];
    // A translation must keep both %s in this order: the file name, then the text about marked
    // objects. A title longer than the buffer is cut.
    std::snprintf(title, sizeof title, translate("Kalkyldialog för %s%s"), fileNamePart(env->Filename),
                  markedObjectsText(env).c_str());
    if (!createToolWindow(g, kClass, title, 400, 380, setCalcDialogOpen)) return;
    // Reached only when the window was created, so a failed opening leaves the menu item as it
    // was.
    menu_handler(MENU_GREY, getMainWindow(), nullptr, MENU_TOOLS, ID_SADTTOOLS_CALC);
}

// ---- what the calculi need of the windows ------------------------------------------------------
int mainAlive() { return IsWindow(getMainWindow()) ? 1 : 0; }
void focusDiagram(Q9Window diagram) {
    // The diagram window may have been closed by the time the focus is to go back to it.
    if (IsWindow((HWND)diagram)) SetFocus((HWND)diagram);
}
void showArticleText(const char *text, int trace) {
    HWND toolbar = getToolbar();
    HWND combo = toolbar ? (HWND)GetPropW(toolbar, L"artlist") : nullptr;
    // The call is a toggle, so the state is asked first; otherwise a trace already on would be
    // turned off.
    if (trace && !isArticleTrace()) toggleArticleTrace();
    if (combo) {
        // The text goes in at the top of the list and is then selected there. Each call adds an
        // entry, also when the same text is there already.
        SendMessageW(combo, CB_INSERTSTRING, 0, (LPARAM)toWide(text).c_str());
        SendMessageW(combo, CB_SETCURSEL, 0, 0);
    }
    if (HWND b = trace && toolbar ? (HWND)GetPropW(toolbar, L"tracebtn") : nullptr) SendMessageW(b, BM_SETCHECK, BST_CHECKED, 0);
}
// Gives 0 to n - 1, so 0 to 5 for n = 6, and 0 when n is zero or negative. The unsigned arithmetic
// may wrap but keeps the remainder from being negative.
int randomBelow(int n) { return n > 0 ? (int)((GetTickCount() * 2654435761u + (unsigned)rand()) % (unsigned)n) : 0; }

// The window goes with the diagram window it belongs to (even while its run is on).
void closeCalcDialogOf(HWND diagram) {
    // Does nothing when no window is open or it belongs to another diagram. Destroying it runs
    // onDestroy, which clears g.
    if (g.window && g.diagram == diagram) destroyOwnWindow(g.window);
}
} // namespace

void installCalcDialog() {
    // The present openers are read, one is changed and the set is put back, so the openers of
    // other tool windows are kept.
    ToolWindowOpeners openers = toolWindowOpeners();
    openers.openCalcDialog = openCalcDialogWindow;
    setToolWindowOpeners(openers);
    setCalcHooks(CalcHooks{mainAlive, focusDiagram, showArticleText, randomBelow});
    DiagramWindowHooks closing{};
    closing.closeCalcDialogOf = closeCalcDialogOf;
    setDiagramWindowHooks(closing);
}
