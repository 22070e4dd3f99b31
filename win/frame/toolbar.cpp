// toolbar.cpp: the toolbar.
#include "win/frame/toolbar.h"

#include <commctrl.h>

#include "frame/statusline.h"
#include "win/resource.h"
#include "win/frame/win_utility.h"
#include "win/frame/app_messages.h"
#include "win/frame/window_order.h"

namespace {
// Builds the main window's toolbar and switches its buttons. toolbarCtl is the entry: TOOLBAR_FILL
// copies kRows into g_buttons, and TOOLBAR_CREATE makes the window from that array, so the fill
// must come first, as must the setters of the instance and the parent. Creation also subclasses
// the toolbar and puts a combo box and a trace button on it. The enabling operations then work on
// the window kept in g_toolbar.
enum { TOOLBAR_ENTRIES = 17 };
HINSTANCE g_instance;
HWND g_parent;
HWND g_toolbar;
TBBUTTON g_buttons[TOOLBAR_ENTRIES];

// One entry of the bar; a separator uses only the style.
struct Row {
    int bitmap;
    int command;
    BYTE state;
    BYTE style;
};
// The rows stand in display order. Separators take no picture, so the bitmap numbers run on across
// them: 3, separator, 4. The mark button is the one button that starts disabled, its state being
// 0.
const Row kRows[TOOLBAR_ENTRIES] = {
    {0, ID_SADTFILE_NEW, TBSTATE_ENABLED, BTNS_BUTTON},
    {1, ID_SADTFILE_OPEN, TBSTATE_ENABLED, BTNS_BUTTON},
    {2, ID_SADTFILE_SAVE, TBSTATE_ENABLED, BTNS_BUTTON},
    {3, ID_SADTFILE_SAVEALL, TBSTATE_ENABLED, BTNS_BUTTON},
    {0, 0, 0, BTNS_SEP},
    {4, ID_SADTEDIT_CUT, TBSTATE_ENABLED, BTNS_BUTTON},
    {5, ID_SADTEDIT_COPY, TBSTATE_ENABLED, BTNS_BUTTON},
    {6, ID_SADTEDIT_PASTE, TBSTATE_ENABLED, BTNS_BUTTON},
    {0, 0, 0, BTNS_SEP},
    {7, ID_SADTEDIT_UNDO, TBSTATE_ENABLED, BTNS_BUTTON},
    {8, ID_SADTEDIT_REDO, TBSTATE_ENABLED, BTNS_BUTTON},
    {9, ID_SADTHELP_ABOUT, TBSTATE_ENABLED, BTNS_BUTTON},
    {0, 0, 0, BTNS_SEP},
    {10, ID_SADTVIEW_ZOOMOUT, TBSTATE_ENABLED, BTNS_BUTTON},
    {11, ID_SADTVIEW_ZOOMIN, TBSTATE_ENABLED, BTNS_BUTTON},
    {12, ID_SADTEDIT_MARK, 0, BTNS_CHECK},
    {13, ID_SADTTOOLS_SNAP, TBSTATE_ENABLED, BTNS_BUTTON},
};

void enableButton(UINT id, bool on) { SendMessageW(g_toolbar, TB_ENABLEBUTTON, id, MAKELONG(on ? TRUE : FALSE, 0)); }

// The status line shows a button's help while the pointer is over the toolbar: when it leaves,
// the state path comes back. Neither the tip's pop nor the board's own moves (which need the
// main window's focus) bring it back when a diagram window is the active one.
LRESULT CALLBACK toolbarProc(HWND toolbar, UINT message, WPARAM wParam, LPARAM lParam) {
    const WNDPROC former = reinterpret_cast<WNDPROC>(GetPropW(toolbar, L"q9ToolbarProc"));
    // Without the stored procedure there is nothing to forward to, so the system's default
    // answers.
    if (!former) return DefWindowProcW(toolbar, message, wParam, lParam);
    if (endFromOutside(toolbar, message)) return 0;
    if (message == WM_MOUSEMOVE) {
        // Windows sends WM_MOUSELEAVE only once for each request, so every move asks anew.
        TRACKMOUSEEVENT leave{sizeof leave, TME_LEAVE, toolbar, 0};
        TrackMouseEvent(&leave);
    }
    // The former procedure runs first, so the toolbar has dealt with the pointer's leaving before
    // the state path is sent again.
    const LRESULT result = CallWindowProcW(former, toolbar, message, wParam, lParam);
    if (message == WM_MOUSELEAVE) trace_sm_and_send();
    // This is the last message a window gets. The former procedure has already seen it, so the
    // subclassing can be taken off.
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(toolbar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(former));
        RemovePropW(toolbar, L"q9ToolbarProc");
    }
    return result;
}

void create() {
    g_toolbar = CreateToolbarEx(g_parent, WS_CHILD | WS_VISIBLE | WS_BORDER | TBSTYLE_TOOLTIPS | TBSTYLE_WRAPABLE,
                                ID_TOOLBAR, TOOLBAR_ENTRIES, g_instance, IDB_TOOLBAR, g_buttons, TOOLBAR_ENTRIES, 16,
                                16, 16, 16, sizeof(TBBUTTON));
    if (!g_toolbar) return;
    // The tips show whichever window is active: most of the time a diagram window is, not the
    // main window that holds the toolbar.
    if (HWND tips = (HWND)SendMessageW(g_toolbar, TB_GETTOOLTIPS, 0, 0))
        SetWindowLongW(tips, GWL_STYLE, GetWindowLongW(tips, GWL_STYLE) | TTS_ALWAYSTIP);
    // The property must stand before the procedure is exchanged, as toolbarProc looks up the
    // former one there for each message.
    SetPropW(g_toolbar, L"q9ToolbarProc", reinterpret_cast<HANDLE>(GetWindowLongPtrW(g_toolbar, GWLP_WNDPROC)));
    SetWindowLongPtrW(g_toolbar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(toolbarProc));
    // For a drop-down combo box the height of 310 takes in the opened list, not just the closed
    // field.
    HWND combo = CreateWindowExW(0, L"COMBOBOX", L"",
                                 WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_SORT | CBS_HASSTRINGS |
                                     CBS_DISABLENOSCROLL,
                                 357, 2, 200, 310, g_toolbar, (HMENU)(INT_PTR)ID_ARTLIST, g_instance, nullptr);
    SendMessageW(combo, WM_SETFONT, (WPARAM)getAppFont(APP_FONT_CONTROLS), TRUE);
    SendMessageW(combo, CB_SETEXTENDEDUI, 1, 0);
    HWND trace = CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX | BS_BITMAP | BS_PUSHLIKE,
                                 567, 2, 22, 22, g_toolbar, (HMENU)(INT_PTR)ID_SADTTOOLS_TRACE, g_instance, nullptr);
    HANDLE bitmap = LoadImageW(g_instance, L"IDB_TRACE", IMAGE_BITMAP, 0, 0, 0x1060);
    SendMessageW(trace, BM_SETIMAGE, IMAGE_BITMAP, (LPARAM)bitmap);
    // The two controls are found again through these properties of the toolbar. They are its
    // children and are destroyed with it.
    SetPropW(g_toolbar, L"artlist", combo);
    SetPropW(g_toolbar, L"tracebtn", trace);
}

// The combo box and the trace button keep their state; only toolbar buttons are switched.
void reset() {
    static const UINT on[] = {ID_SADTFILE_NEW, ID_SADTFILE_OPEN, ID_SADTHELP_ABOUT};
    static const UINT off[] = {ID_SADTFILE_SAVE, ID_SADTFILE_SAVEALL, ID_SADTEDIT_UNDO, ID_SADTEDIT_REDO,
                               ID_SADTEDIT_CUT, ID_SADTEDIT_COPY, ID_SADTEDIT_PASTE, ID_SADTVIEW_ZOOMIN,
                               ID_SADTVIEW_ZOOMOUT, ID_SADTEDIT_MARK, ID_SADTTOOLS_SNAP};
    for (UINT id : on) enableButton(id, true);
    for (UINT id : off) enableButton(id, false);
}
} // namespace

// The id counts only for enabling and disabling; the other operations ignore it.
void toolbarCtl(int operation, UINT id) {
    switch (operation) {
    case TOOLBAR_CREATE: create(); break;
    case TOOLBAR_RESET: reset(); break;
    case TOOLBAR_FILL:
        for (int i = 0; i < TOOLBAR_ENTRIES; ++i) {
            // Clears the members kRows does not set. Filling changes the array alone, not a
            // toolbar that already exists.
            g_buttons[i] = TBBUTTON{};
            g_buttons[i].iBitmap = kRows[i].bitmap;
            g_buttons[i].idCommand = kRows[i].command;
            g_buttons[i].fsState = kRows[i].state;
            g_buttons[i].fsStyle = kRows[i].style;
        }
        break;
    case TOOLBAR_ENABLE: enableButton(id, true); break;
    case TOOLBAR_DISABLE: enableButton(id, false); break;
    default: modalMessageBox(g_toolbar, L"Programfel", L"Error", MB_OK); break;
    }
}

HWND getToolbar() { return g_toolbar; }
void setToolbarInstance(HINSTANCE instance) { g_instance = instance; }
void setToolbarParent(HWND window) { g_parent = window; }
