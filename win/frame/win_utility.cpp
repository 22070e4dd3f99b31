// win_utility.cpp: fonts, text measuring, text boxes, the clipboard keys of edit controls, the
// button and Shift flags and the cursors.
#include "win/frame/win_utility.h"

#include <algorithm>
#include <vector>

#include <cstdio>

#include "win/frame/app_messages.h"
#include "dialogs/dialog_text.h"
#include "dialogs/tabbed_dialog.h"
#include "frame/diag.h"
#include "model/childtable.h"
#include "frame/strlist.h"
#include "frame/terms.h"
#include "frame/utility.h"
#include "model/env.h"
#include "model/object_utility.h"
#include "win/wtext.h"
#include "win/frame/drawboard.h"
#include "win/frame/mainwnd.h"
#include "win/frame/toolbar.h"
#include "win/frame/window_order.h"

namespace {
// Collects the services the windows share: fonts, text drawing, edit-control keys, cursors and
// button flags, window titles and window placing. Fonts and cursors live in the variables here and
// must be made before their getters are of use. Placing rests on two steps: mainFreeArea finds the
// room between toolbar and status bar, and fitIntoWorkArea keeps the result on a monitor. The
// message hook and the edit subclass work on messages as they pass, before the windows' own
// procedures see them.
HFONT g_fonts[5];
// Shared by all subclassed edits: the answer of the last forwarded message, given again when an
// edit has no former procedure left.
LRESULT g_lastResult = 0;
int g_leftButtonDown = 0;
int g_shiftDown = 0;
HCURSOR g_arrow, g_sizeAll, g_cross;
} // namespace

// Only 1 sets the flag; any other value, even 2, clears it.
void setLButtonDownFlag(int value) { g_leftButtonDown = value == 1; }
int isLButtonDown() { return g_leftButtonDown; }
void setShiftDownFlag(int value) { g_shiftDown = value == 1; }
int isShiftDown() { return g_shiftDown; }

// Must run before the cursor getters, which answer NULL until then. These are shared system
// cursors and need no destroying.
void loadCursors() {
    g_arrow = LoadCursorW(nullptr, IDC_ARROW);
    g_sizeAll = LoadCursorW(nullptr, IDC_SIZEALL);
    g_cross = LoadCursorW(nullptr, IDC_CROSS);
}

HCURSOR arrowCursor() { return g_arrow; }
HCURSOR crossCursor() { return g_cross; }

HFONT createFonts(int number, HDC dc) {
    struct FontChoice {
        int points, weight;
        BOOL italic;
        BYTE family;
        const wchar_t *face;
    };
    static const FontChoice fontChoices[5] = {{0, 0, FALSE, 0, nullptr},
                                  {100, FW_HEAVY, FALSE, FF_ROMAN, nullptr},
                                  {10, FW_NORMAL, FALSE, FF_MODERN, L"Arial"},
                                  {12, FW_NORMAL, FALSE, FF_MODERN, nullptr},
                                  {48, FW_HEAVY, TRUE, FF_ROMAN, nullptr}};
    int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    // For a number out of range no font is made: the answer is the device's vertical dots per inch
    // cast to a handle, which must not be selected or deleted.
    if (number < APP_FONT_HEAVY || number > APP_FONT_TITLE) return (HFONT)(INT_PTR)dpi;
    const FontChoice &s = fontChoices[number];
    // Making a font again ends the old handle, so a control that was given it needs the new one.
    if (g_fonts[number]) DeleteObject(g_fonts[number]);
    // A negative height means the height of the characters, not of the cell. 12 points at 96 dots
    // per inch give -16.
    g_fonts[number] = CreateFontW(-MulDiv(s.points, dpi, 72), 0, 0, 0, s.weight, s.italic, FALSE, FALSE,
                                  DEFAULT_CHARSET, OUT_OUTLINE_PRECIS, CLIP_EMBEDDED, DEFAULT_QUALITY,
                                  s.family | DEFAULT_PITCH, s.face ? s.face : L"");
    return g_fonts[number];
}

HFONT getAppFont(int number) {
    // Here an out-of-range number comes back itself, cast to a handle. A valid number whose font
    // has not been made gives NULL.
    if (number < APP_FONT_HEAVY || number > APP_FONT_TITLE) return (HFONT)(INT_PTR)number;
    return g_fonts[number];
}

void deleteFonts() {
    for (HFONT &f : g_fonts)
        if (f) {
            DeleteObject(f);
            // Clearing the slot keeps a later createFonts or deleteFonts from deleting the same
            // handle twice.
            f = nullptr;
        }
}

int textBlockExtent(HDC dc, RECT *rect, const strlist *lines) {
    int widest = 0, heights = 0, n = lines ? lines->count : 0;
    for (int i = 0; i < n; ++i) {
        std::wstring w = toWide(lines->items[i]);
        SIZE size{};
        GetTextExtentPoint32W(dc, w.c_str(), (int)w.size(), &size);
        widest = std::max(widest, (int)size.cx);
        heights += size.cy;
    }
    *rect = RECT{0, 0, widest + 4, heights + 4};
    // The mean line height, rounded up so that evenly spaced lines do not fall short: heights 13,
    // 13 and 14 give (40 + 2) / 3 = 14. Without lines it is 0 and the rectangle is 4 by 4.
    return n ? (heights + n - 1) / n : 0;
}

void drawTextBox(HDC dc, const RECT *rect, const strlist *lines, int lineHeight, COLORREF frame, COLORREF fill,
                 int margin, COLORREF text) {
    HPEN pen = CreatePen(PS_SOLID, 1, frame);
    HBRUSH brush = CreateSolidBrush(fill);
    HGDIOBJ oldPen = SelectObject(dc, pen), oldBrush = SelectObject(dc, brush);
    COLORREF oldText = SetTextColor(dc, text);
    // Transparent, so the text does not paint the background colour over the fill.
    int oldMode = SetBkMode(dc, TRANSPARENT);
    Rectangle(dc, rect->left, rect->top, rect->right, rect->bottom);
    for (int i = 0; lines && i < lines->count; ++i) {
        std::wstring w = toWide(lines->items[i]);
        // No clipping is asked for: a line wider than the box runs over its frame, so the
        // rectangle has to be measured beforehand.
        ExtTextOutW(dc, rect->left + margin, rect->top + margin + i * lineHeight, 0, nullptr, w.c_str(), (UINT)w.size(),
                    nullptr);
    }
    // The old objects go back first, since a pen or brush must not be deleted while it is selected
    // into a device context.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    SetTextColor(dc, oldText);
    SetBkMode(dc, oldMode);
    DeleteObject(pen);
    DeleteObject(brush);
}

LRESULT CALLBACK editSubclassProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    WNDPROC previous = reinterpret_cast<WNDPROC>(GetPropW(w, L"originalProc"));
    // Without the property the message cannot be forwarded. The internal error is shown only when
    // the handle is no longer a window.
    if (!previous) {
        if (!IsWindow(w)) modalMessageBox(nullptr, toWide(translate("Intern fel i editorn.")).c_str(), toWide(translate("Q9 editor")).c_str(), MB_ICONHAND);
        return g_lastResult;
    }
    if (endFromOutside(w, m)) return 0;
    if (m == WM_DESTROY) {
        // The former procedure was read above, so this message still reaches it after the property
        // is gone. Later messages take the early return.
        RemovePropW(w, L"originalProc");
        return g_lastResult = CallWindowProcW(previous, w, m, wp, lp);
    }
    if (m == WM_KEYUP && (GetKeyState(VK_CONTROL) & 0x8000)) {
        DWORD start = 0, end = 0;
        SendMessageW(w, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
        // Both ends are equal when nothing is marked, and then neither copy nor cut is sent.
        bool selection = start < end;
        if ((wp == 'C' || wp == VK_INSERT) && selection) SendMessageW(w, WM_COPY, 0, 0);
        else if ((wp == 'X' || wp == VK_DELETE) && selection) SendMessageW(w, WM_CUT, 0, 0);
        else if (wp == 'A') SendMessageW(w, EM_SETSEL, 0, -1);
        else if (wp == 'V' && IsClipboardFormatAvailable(CF_TEXT)) SendMessageW(w, WM_PASTE, 0, 0);
    }
    return g_lastResult = CallWindowProcW(previous, w, m, wp, lp);
}

namespace {
HHOOK g_fetchHook = nullptr;

bool isEditField(HWND w) {
    // Eight characters are enough: a longer class name is cut to seven and cannot equal "Edit".
    wchar_t cls[8] = L"";
    return w && GetClassNameW(w, cls, 8) && lstrcmpiW(cls, L"Edit") == 0;
}

// The main window's accelerator Ctrl+A ("Markera allt") would otherwise take the key from
// every field.
void selectAllOnCtrlA(MSG *m) {
    // Alt must be up, because AltGr arrives as Ctrl and Alt together and may be typing a
    // character.
    if (m->message == WM_KEYDOWN && m->wParam == 'A' && GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0 &&
        isEditField(m->hwnd)) {
        SendMessageW(m->hwnd, EM_SETSEL, 0, -1);
        // The emptied message gives the accelerator table nothing to match when the loop goes on
        // with it.
        m->message = WM_NULL;
    }
}

// Taken where each message is fetched, in every loop of the thread. One hook for both: under
// Wine each hook in the chain costs a server call a message.
LRESULT CALLBACK fetchHook(int code, WPARAM removing, LPARAM lParam) {
    MSG *m = reinterpret_cast<MSG *>(lParam);
    // The order matters. The quit test also runs for messages that are only peeked at, while the
    // rest waits for PM_REMOVE; otherwise a message peeked at and then fetched would be handled
    // twice. A message that was dropped does not reach the select-all step.
    if (code == HC_ACTION && m && !dropForeignQuit(m) && removing == PM_REMOVE && !dropHeldMessage(m))
        selectAllOnCtrlA(m);
    return CallNextHookEx(g_fetchHook, code, removing, lParam);
}
} // namespace

void installMessageFetchHook() {
    // Set once, for the thread of the first call; repeated calls do nothing.
    if (!g_fetchHook) g_fetchHook = SetWindowsHookExW(WH_GETMESSAGE, fetchHook, nullptr, GetCurrentThreadId());
}

void subclassEdit(HWND edit) {
    // The property comes first, since editSubclassProc reads it from the first message on. Call
    // this once for each edit: a second call would store editSubclassProc as its own former
    // procedure, and forwarding would never end.
    SetPropW(edit, L"originalProc", (HANDLE)GetWindowLongPtrW(edit, GWLP_WNDPROC));
    SetWindowLongPtrW(edit, GWLP_WNDPROC, (LONG_PTR)editSubclassProc);
}

void destroyActivatingOwner(HWND window, HWND owner) {
    while (owner && (GetWindowLongW(owner, GWL_STYLE) & WS_CHILD)) owner = GetParent(owner);
    // Decided before the window is destroyed, since its style and its active state cannot be asked
    // for afterwards. A child window never hands the activation on.
    const bool hand = owner && IsWindow(owner) && IsWindowVisible(owner) && !(GetWindowLongW(window, GWL_STYLE) & WS_CHILD) &&
                      (GetActiveWindow() == window || GetForegroundWindow() == window);
    destroyOwnWindow(window);
    // Only when the system has left no foreground window; one that has come forward meanwhile
    // keeps its place.
    if (hand && !GetForegroundWindow()) SetForegroundWindow(owner);
}

int getWindowsPlatform() {
    OSVERSIONINFOW v{};
    // GetVersionExW refuses the structure unless its size is set.
    v.dwOSVersionInfoSize = sizeof v;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    if (!GetVersionExW(&v)) return 0;
#pragma GCC diagnostic pop
    // Each family is told apart by the version number: 4.10 gives 3, 5.1 gives 6 and 6.1 gives 7.
    // Whatever matches no case gives 0, and so does a failed query.
    switch (v.dwPlatformId) {
    case VER_PLATFORM_WIN32s: return 1;
    case VER_PLATFORM_WIN32_WINDOWS:
        return v.dwMinorVersion == 0 ? 2 : v.dwMinorVersion == 10 ? 3 : v.dwMinorVersion == 90 ? 4 : 0;
    case VER_PLATFORM_WIN32_NT:
        return v.dwMajorVersion < 5 ? 5 : v.dwMajorVersion == 5 ? 6 : v.dwMajorVersion == 6 ? 7 : 0;
    default: return 0;
    }
}

void setTitleModifiedMark(HWND window, int on, int keepFull) {
    if (!window) return;
    // The title is read back, marked and written again, so anything beyond 1,023 characters is
    // lost.
    wchar_t title[1024] = L"";
    GetWindowTextW(window, title, 1024);
    char out[1100];
    modifiedMarkTitle(fromWide(title).c_str(), on, keepFull, out, sizeof out);
    SetWindowTextW(window, toWide(out).c_str());
}

void setTitleModified(HWND window, int on) { setTitleModifiedMark(window, on, 0); }

void setObjectWindowTitle(HWND diagramWindow, HWND window, const char *label, const Q9Obj *object) {
    if (!window || !object) return;
    // The Env is asked for only when the diagram window is in the child table. Otherwise the title
    // is made with an empty file name.
    Env *env = diagramWindow && isChildWindow((Q9Window)diagramWindow) ? GetChildEnv((Q9Window)diagramWindow) : nullptr;
    char title[800];
    objectWindowTitleText(title, sizeof title, env ? env->Filename : "", label, object);
    SetWindowTextW(window, toWide(title).c_str());
}

void setObjectWindowTitle2(HWND window, const char *label, const Q9Obj *object) {
    // Without an object there is no window to ask for, and the call returns with the title
    // unchanged.
    setObjectWindowTitle(object ? (HWND)get_object_window(object) : nullptr, window, label, object);
}

HWND makeDialogControl(HWND parent, const wchar_t *cls, const char *text, DWORD style, DWORD exStyle, int x, int y,
                       int w, int h, int id) {
    HWND c = CreateWindowExW(exStyle, cls, toWide(text ? text : "").c_str(), WS_CHILD | WS_VISIBLE | style, x, y, w, h,
                             parent, (HMENU)(INT_PTR)id, (HINSTANCE)GetWindowLongPtrW(parent, GWLP_HINSTANCE), nullptr);
    // The control does not own the font, which must outlive it. No redraw is asked for.
    if (c) SendMessageW(c, WM_SETFONT, (WPARAM)getAppFont(APP_FONT_CONTROLS), FALSE);
    return c;
}

namespace {
// ---- placing the program's own windows ------------------------------------------------------
// The work area of the monitor that holds the point, in screen coordinates.
RECT workAreaAt(POINT p) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (GetMonitorInfoW(MonitorFromPoint(p, MONITOR_DEFAULTTONEAREST), &info)) return info.rcWork;
    // The fallback when the monitor gives no answer: the primary screen's work area, or the whole
    // screen if that query fails too.
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    return area;
}
} // namespace

// The answer is in screen coordinates. With no usable main window, or a minimised one, it is the
// work area at the screen's origin.
RECT mainFreeArea() {
    HWND main = getMainWindow();
    RECT client{};
    if (!main || !IsWindow(main) || IsIconic(main) || !GetClientRect(main, &client)) return workAreaAt(POINT{0, 0});
    // Two points, so both corners of the rectangle are converted from client to screen
    // coordinates.
    MapWindowPoints(main, nullptr, reinterpret_cast<POINT *>(&client), 2);
    RECT tool{}, status{};
    // A hidden bar takes no room. With a client area from 100 to 900, a toolbar ending at 130 and
    // a status bar starting at 880, the free part runs from 130 to 880.
    if (HWND t = getToolbar(); t && IsWindowVisible(t) && GetWindowRect(t, &tool) && tool.bottom > client.top)
        client.top = tool.bottom;
    if (HWND s = getStatusBar(); s && IsWindowVisible(s) && GetWindowRect(s, &status) && status.top < client.bottom)
        client.bottom = status.top;
    // The main window can be too small to leave room between its bars, and an empty area would be
    // useless for placing.
    if (client.bottom <= client.top || client.right <= client.left) return workAreaAt(POINT{client.left, client.top});
    return client;
}

namespace {
// The rectangle moved back into, and at most as large as, the work area it mostly lies on.
RECT fitIntoWorkArea(RECT r) {
    const RECT area = workAreaAt(POINT{r.left + (r.right - r.left) / 2, r.top + (r.bottom - r.top) / 2});
    const Q9Rect fitted = fitWindowInto(Q9Rect{r.left, r.top, r.right, r.bottom},
                                        Q9Rect{area.left, area.top, area.right, area.bottom});
    return RECT{fitted.left, fitted.top, fitted.right, fitted.bottom};
}
} // namespace

RECT fitIntoFreeArea(RECT r) {
    const RECT free = mainFreeArea();
    const Q9Rect fitted =
        fitWindowInto(Q9Rect{r.left, r.top, r.right, r.bottom}, Q9Rect{free.left, free.top, free.right, free.bottom});
    // The main window may hang partly off the screen, so a rectangle inside its free area still
    // has to be brought onto a monitor.
    return fitIntoWorkArea(RECT{fitted.left, fitted.top, fitted.right, fitted.bottom});
}

void fitWindowOntoBoard(HWND window) {
    RECT now{};
    if (!window || !GetWindowRect(window, &now)) return;
    const RECT r = fitIntoFreeArea(now);
    // A window that already fits is not touched. One that does not keeps its place in the stacking
    // order and is not activated.
    if (!EqualRect(&r, &now))
        SetWindowPos(window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void fitPlacementIntoWorkArea(WINDOWPLACEMENT *placement) {
    if (!placement) return;
    RECT r = placement->rcNormalPosition;
    // Workspace coordinates count from the work area's corner.
    const RECT area = workAreaAt(POINT{r.left + (r.right - r.left) / 2, r.top + (r.bottom - r.top) / 2});
    // With a work area starting at y = 40, a stored top of 10 is 50 on the screen. The fit works
    // on 50, and the opposite shift below restores workspace coordinates.
    OffsetRect(&r, area.left, area.top);
    r = fitIntoWorkArea(r);
    OffsetRect(&r, -area.left, -area.top);
    placement->rcNormalPosition = r;
}

namespace {
bool ownedByMainWindow(HWND window) {
    HWND main = getMainWindow();
    if (!main || window == main) return false;
    // Follows the whole chain of owners, so a dialog owned by another dialog of the main window
    // counts too. The main window itself does not.
    for (HWND w = GetWindow(window, GW_OWNER); w; w = GetWindow(w, GW_OWNER))
        if (w == main) return true;
    return false;
}
} // namespace

void maximiseOnBoard(HWND window, MINMAXINFO *info) {
    HWND main = getMainWindow();
    // When this returns early, the system's own values for maximising stay in place.
    if (!info || !ownedByMainWindow(window) || IsIconic(main) || !IsWindowVisible(main)) return;
    const RECT free = mainFreeArea();
    info->ptMaxPosition = POINT{free.left, free.top};
    info->ptMaxSize = POINT{free.right - free.left, free.bottom - free.top};
    // Raised but never lowered: a tracking limit below the maximised size would cut the window,
    // while a larger limit is kept.
    info->ptMaxTrackSize.x = std::max(info->ptMaxTrackSize.x, info->ptMaxSize.x);
    info->ptMaxTrackSize.y = std::max(info->ptMaxTrackSize.y, info->ptMaxSize.y);
}

void refitMaximisedOnBoard() {
    HWND main = getMainWindow();
    if (!main || IsIconic(main)) return;
    // Covers the top-level windows of this thread. TRUE goes on to the next one, so a window that
    // is skipped does not end the walk.
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND w, LPARAM) -> BOOL {
            if (!IsZoomed(w) || !IsWindowVisible(w) || !ownedByMainWindow(w)) return TRUE;
            const RECT free = mainFreeArea();
            RECT now{};
            GetWindowRect(w, &now);
            if (!EqualRect(&now, &free))
                SetWindowPos(w, nullptr, free.left, free.top, free.right - free.left, free.bottom - free.top,
                             SWP_NOZORDER | SWP_NOACTIVATE);
            return TRUE;
        },
        0);
}

RECT centredInFreeArea(LONG width, LONG height) {
    const RECT free = mainFreeArea();
    // A free width of 1000 from 0 puts a window of 400 at 300. One wider than the area gets a
    // start to the left of it, which the final fit corrects.
    const LONG left = free.left + (free.right - free.left - width) / 2;
    const LONG top = free.top + (free.bottom - free.top - height) / 2;
    return fitIntoWorkArea(RECT{left, top, left + width, top + height});
}

// Places number 0 to 7 step down and right by a caption and a frame. In a free area of 1000 by 800
// with a step of 30, the default size is 788 by 588, and place 7 runs from 211 to 999 across,
// still inside.
RECT cascadedRect(int index, int width, int height) {
    enum { PLACES = 8 };
    const RECT free = mainFreeArea();
    const int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYSIZEFRAME);
    const LONG freeW = free.right - free.left, freeH = free.bottom - free.top;
    // The last place of the cascade still lies wholly in the free area.
    const LONG fitW = std::max<LONG>(freeW - (PLACES - 1) * step - 2, freeW / 2);
    const LONG fitH = std::max<LONG>(freeH - (PLACES - 1) * step - 2, freeH / 2);
    // A size of 0 or less asks for the default, which is at least half the free area.
    if (width <= 0) width = (int)fitW;
    if (height <= 0) height = (int)fitH;
    // Index 9 starts over at place 1, and a negative index takes place 0.
    const int place = index < 0 ? 0 : index % PLACES;
    LONG left = free.left + 1 + place * step, top = free.top + 1 + place * step;
    // A window too large for its place moves back towards the corner, then is cut to the area.
    if (left + width > free.right) left = std::max<LONG>(free.left, free.right - width);
    if (top + height > free.bottom) top = std::max<LONG>(free.top, free.bottom - height);
    return fitIntoWorkArea(RECT{left, top, left + width, top + height});
}

int firstFreeCascadePlace() {
    // Must equal the count in cascadedRect: with a larger one the loop below would test places
    // twice, with a smaller one it would miss some.
    enum { PLACES = 8 };
    const RECT area = workAreaAt(POINT{0, 0});
    std::vector<POINT> corners;
    const DWORD thread = GetCurrentThreadId();
    HWND main = getMainWindow();
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
        // Only visible top-level windows of this thread hold a place, and the main window does not
        // count.
        if (w == main || GetWindowThreadProcessId(w, nullptr) != thread || !IsWindowVisible(w)) continue;
        WINDOWPLACEMENT p{};
        p.length = sizeof p;
        RECT r{};
        // A minimised or maximised window comes back to its normal place, which it still holds.
        if (IsIconic(w) || IsZoomed(w)) {
            if (!GetWindowPlacement(w, &p)) continue;
            r = p.rcNormalPosition;
            // The normal position is in workspace coordinates, while the corners compared below
            // are in screen coordinates.
            OffsetRect(&r, area.left, area.top);
        } else if (!GetWindowRect(w, &r)) {
            continue;
        }
        corners.push_back(POINT{r.left, r.top});
    }
    for (int place = 0; place < PLACES; ++place) {
        const RECT at = cascadedRect(place, 0, 0);
        bool taken = false;
        // Only an exactly equal corner takes a place, whatever the window's size. Moving a window
        // by one pixel frees its place again.
        for (const POINT &c : corners) taken = taken || (c.x == at.left && c.y == at.top);
        if (!taken) return place;
    }
    // All places are taken: cascadedRect wraps the number of children, so 11 lands on place 3.
    return getNumberOfChildren();
}

void fitDialogToControls(HWND dialog) {
    RECT client{};
    if (!dialog || !GetClientRect(dialog, &client)) return;
    LONG right = 0, bottom = 0;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        // The style bit is tested because IsWindowVisible would also answer no for each control
        // while the dialog itself is still hidden.
        if (!(GetWindowLongW(c, GWL_STYLE) & WS_VISIBLE)) continue;
        RECT r{};
        GetWindowRect(c, &r);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT *>(&r), 2);
        right = std::max(right, r.right);
        bottom = std::max(bottom, r.bottom);
    }
    // The client area grows but never shrinks: 300 stays 300 unless the rightmost control plus the
    // margin reaches further.
    const LONG width = std::max<LONG>(client.right, right + DIALOG_MARGIN);
    const LONG height = std::max<LONG>(client.bottom, bottom + DIALOG_MARGIN);
    // Turns the client size into the outer size with frame, caption and menu. Only the width and
    // height are used, as the position comes from the centring.
    RECT outer{0, 0, width, height};
    AdjustWindowRectEx(&outer, (DWORD)GetWindowLongW(dialog, GWL_STYLE), GetMenu(dialog) != nullptr,
                       (DWORD)GetWindowLongW(dialog, GWL_EXSTYLE));
    // The templates stand at the owner's corner, over the main window's menu.
    const RECT placed = centredInFreeArea(outer.right - outer.left, outer.bottom - outer.top);
    SetWindowPos(dialog, nullptr, placed.left, placed.top, placed.right - placed.left, placed.bottom - placed.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void showWindowLimit(const char *notOpened) {
    char title[128];
    // The title is put together first and then translated as a whole, so the term table has to
    // know the finished text.
    std::snprintf(title, sizeof title, "Information - Q9Forge %s", "Vantage");
    messageBoxF(nullptr, Q9_MB_ICONINFORMATION, translate(title), "%s%s %d %s\n%s", notOpened ? notOpened : "",
                translate("Det går inte att ha mer än"), (int)MAX_CHILDREN, translate("diagramfönster öppna samtidigt."),
                translate("Stäng ett fönster och försök igen."));
}

int getTextWidth(HDC dc, const char *text, int length) {
    // The length counts characters of the narrow text, which must hold that many. Converting first
    // makes the width that of the text as drawn, even where several bytes make one character.
    std::wstring w = toWide(std::string(text, (size_t)length).c_str());
    SIZE size{};
    GetTextExtentPoint32W(dc, w.c_str(), (int)w.size(), &size);
    return size.cx;
}
