// drawboard.cpp: painting the drawing board, the symbol under the cursor, and the status bar.
#include "win/frame/drawboard.h"

#include <commctrl.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "win/frame/frame_hooks.h"
#include "frame/board.h"
#include "frame/diag.h"
#include "frame/sm_stack.h"
#include "frame/statusline.h"
#include "frame/terms.h"
#include "frame/utility.h"
#include "model/childtable.h"
#include "model/object_utility.h"
#include "model/q9obj.h"
#include "win/frame/win_utility.h"
#include "win/wtext.h"
#include "win/frame/app_messages.h"

namespace {
// Paints the main window's board and feeds its status bar. installStatusBarWriter puts writePart
// and markStatusPart behind the core's hooks, so that texts and marks set there reach the bar kept
// in g_statusBar; until setStatusBar has given one, both do nothing. A StatusPaintHold raises
// g_paintHolds, which writePart turns into g_writingHeld for statusBarProc to act on.
// paintDrawingBoard draws symbols from the boardSymbols table, and showSymbolUnderCursor finds its
// row in the same table from the cursor's position, keeping the kind last named in
// g_rememberedKind.
HWND g_statusBar;
int g_rememberedKind;
int g_paintHolds;     // while above 0, a text written is stored but not painted at once
bool g_writingHeld;   // inside such a write: the bar's own forced repaint waits

// The bar paints each changed text at once (under Wine a millisecond a text). While texts are
// held, that repaint is left undone: the part stays invalid and the bar paints it, with every
// text written meanwhile, when messages are next read. The text itself is stored at once.
LRESULT CALLBACK statusBarProc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam) {
    const WNDPROC former = reinterpret_cast<WNDPROC>(GetPropW(bar, L"q9StatusBarProc"));
    if (!former) return DefWindowProcW(bar, message, wParam, lParam);
    // Returning without BeginPaint leaves the area invalid, so Windows sends WM_PAINT again once
    // messages are read. A paint with a device context in wParam is let through.
    if (message == WM_PAINT && !wParam && g_writingHeld) return 0;
    if (endFromOutside(bar, message)) return 0;
    if (message == WM_NCDESTROY) {
        // The former procedure goes back before the bar is gone; the local copy read above still
        // carries this last message to it.
        SetWindowLongPtrW(bar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(former));
        RemovePropW(bar, L"q9StatusBarProc");
    }
    return CallWindowProcW(former, bar, message, wParam, lParam);
}

void writePart(int part, const char *text) {
    if (!g_statusBar) return;
    // Set just around the send, so a paint from the message loop or from paintStatusBarNow is not
    // held back, even while a StatusPaintHold lives.
    g_writingHeld = g_paintHolds > 0;
    SendMessageW(g_statusBar, SB_SETTEXTW, (WPARAM)part, (LPARAM)toWide(text).c_str());
    g_writingHeld = false;
}
void postQuit() { quitProgram(0); }
void yieldSlice() { Sleep(0); }

void textAt(HDC dc, int x, int y, const char *text) {
    std::wstring w = toWide(text);
    TextOutW(dc, x, y, w.c_str(), (int)w.size());
}
} // namespace

HWND getStatusBar() { return g_statusBar; }
void setStatusBar(HWND bar) {
    g_statusBar = bar;
    // The property also marks a bar already taken over. A second pass would store statusBarProc as
    // its own former procedure, and the first message would then call itself without end.
    if (bar && !GetPropW(bar, L"q9StatusBarProc")) {
        const LONG_PTR former = GetWindowLongPtrW(bar, GWLP_WNDPROC);
        // Stored before the procedure is exchanged: without the property statusBarProc falls back
        // to DefWindowProcW and the bar would lose its own behaviour.
        SetPropW(bar, L"q9StatusBarProc", reinterpret_cast<HANDLE>(former));
        SetWindowLongPtrW(bar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(statusBarProc));
    }
}

void fitStatusParts(HWND window) {
    if (!g_statusBar) return;
    RECT r;
    GetClientRect(window, &r);
    int32_t edges[6];
    statusPartWidths(r.right, edges);
    // SB_SETPARTS reads an array of int holding the right edge of each part, hence the copy from
    // int32_t.
    int parts[6];
    for (int i = 0; i < 6; ++i) parts[i] = edges[i];
    SendMessageW(g_statusBar, SB_SETPARTS, 6, (LPARAM)parts);
}

void paintStatusBarNow() {
    if (g_statusBar) UpdateWindow(g_statusBar);
}

// A count, not a flag, so holds may nest: with two alive, the end of the inner one leaves 1 and
// texts are still held. Ending a hold paints nothing itself.
StatusPaintHold::StatusPaintHold() { ++g_paintHolds; }
StatusPaintHold::~StatusPaintHold() { --g_paintHolds; }

namespace {
// The red mark in the sixth part (on = 1), or the bar's default background.
void markStatusPart(int, int on) {
    if (!g_statusBar) return;
    if (on == 1) {
        RECT r;
        // Parts count from 0, so 5 is the sixth. The rectangle is then drawn in by 1 at left and
        // top and 2 at right and bottom: 500 to 520 across becomes 501 to 518.
        SendMessageW(g_statusBar, SB_GETRECT, 5, (LPARAM)&r);
        r.left += 1;
        r.top += 1;
        r.right -= 2;
        r.bottom -= 2;
        HDC dc = GetDC(g_statusBar);
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        FillRect(dc, &r, red);
        DeleteObject(red);
        ReleaseDC(g_statusBar, dc);
    } else {
        SendMessageW(g_statusBar, SB_SETBKCOLOR, 0, (LPARAM)CLR_DEFAULT);
    }
}
} // namespace

void installStatusBarWriter() {
    StatusLineHooks hooks{writePart, postQuit, yieldSlice};
    setStatusLineHooks(hooks);
    // The table in force is read, changed in one entry and put back, so the hooks others have
    // installed stay.
    FrameHooks current = frameHooks();
    current.markStatusPart = markStatusPart;
    setFrameHooks(current);
}

void showLayerSetInStatus(unsigned layers, int part) {
    char text[128];
    layerSetText(layers, text, sizeof text);
    setStatusPartText(part, text);
}

namespace {
void drawSymbol(HDC dc, int row) {
    const BoardSymbol &s = boardSymbols()[row];
    int l = s.left, t = s.top, r = s.right, b = s.bottom;
    switch (s.kind) {
    case PIPE_Q9: {
        Rectangle(dc, l, t, r, b);
        POINT p[4] = {{l + 5, t + 20}, {l + 20, t + 20}, {l + 20, t + 25}, {l + 35, t + 25}};
        Polyline(dc, p, 4);
        break;
    }
    case PROCESS_Q9: case RESOURCE_Q9: Rectangle(dc, l, t, r, b); break;
    case EVENT_Q9: case REFERENCE_Q9: Ellipse(dc, l, t, r, b); break;
    case SECOND_STORE_Q9: case STORE_Q9: {
        // A box with a pointed top: the sides end 15 below the peak, which stands midway between
        // left and right. Polygon closes the figure from the fifth point to the first.
        POINT p[5] = {{l, t + 15}, {l, b}, {r, b}, {r, t + 15}, {(l + r) / 2, t}};
        Polygon(dc, p, 5);
        break;
    }
    case SIGNAL_Q9: {
        Rectangle(dc, l, t, r, b);
        POINT p[4] = {{l + 20, t + 5}, {l + 20, t + 20}, {l + 25, t + 20}, {l + 25, t + 35}};
        Polyline(dc, p, 4);
        break;
    }
    case TERMINAL_Q9:
        Ellipse(dc, l, t, r, b);
        Ellipse(dc, l + 4, t + 4, r - 4, b - 4);
        break;
    default: return;
    }
    // Moves the start 11 left of the centre for each whole pair of characters: 8 characters give
    // 44, and 7 give 33 because the division drops the odd one.
    if (s.label) textAt(dc, s.centre - 11 * ((int)std::strlen(s.label) / 2), t - 20, s.label);
}

// Whether a minimised diagram window lies in the basket: empty, the basket's edge would stand on
// the board like the outline of a window that is not there.
bool basketHoldsAWindow() {
    int i = 0;
    for (Q9Window w = firstChild(&i); w; w = nextChild(&i))
        if (IsIconic((HWND)w) && IsWindowVisible((HWND)w)) return true;
    return false;
}
} // namespace

int paintDrawingBoard(HWND window, WPARAM, LPARAM) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    HBRUSH fill = CreateSolidBrush(RGB(247, 219, 244));
    HGDIOBJ oldBrush = SelectObject(dc, fill);
    SetBkMode(dc, TRANSPARENT);
    const char *name = translate("Q9Lens");
    HGDIOBJ oldFont = SelectObject(dc, getAppFont(APP_FONT_TITLE));
    SetTextColor(dc, RGB(180, 201, 192));
    // The start moves right with the length of the name: six characters give 300 + 30 * 3 = 390.
    textAt(dc, 300 + 30 * ((int)std::strlen(name) / 2), 300, name);
    SetTextColor(dc, RGB(0, 0, 0));
    // The font returned here is the title font, so it is dropped; oldFont already holds the one to
    // restore.
    SelectObject(dc, getAppFont(APP_FONT_BOARD));
    static const int rows[] = {PROCESS_Q9,  RESOURCE_Q9,  EVENT_Q9, STORE_Q9,
                               TERMINAL_Q9, REFERENCE_Q9, PIPE_Q9,  SIGNAL_Q9};
    for (int row : rows) drawSymbol(dc, row);
    if (basketHoldsAWindow()) {
        RECT basket = frameDiagramWindows().basketRect();
        // The left side is drawn flat by itself, then the rectangle moves one pixel right for the
        // other three sides.
        DrawEdge(dc, &basket, EDGE_BUMP, BF_LEFT | BF_FLAT);
        OffsetRect(&basket, 1, 0);
        DrawEdge(dc, &basket, EDGE_BUMP, BF_TOP | BF_RIGHT | BF_BOTTOM);
    }
    SelectObject(dc, oldFont);
    // The brush must be out of the context before DeleteObject, which fails on an object still
    // selected.
    SelectObject(dc, oldBrush);
    DeleteObject(fill);
    EndPaint(window, &ps);
    return 1;
}

namespace {
int symbolRowUnderCursor(HWND window) {
    POINT p;
    GetCursorPos(&p);
    if (!ScreenToClient(window, &p)) awBeep(1440, 500, fileNamePart(__FILE__), __LINE__);
    return symbolRowAt(p.x, p.y);
}

int symbolKindUnderCursor(HWND window) {
    int row = symbolRowUnderCursor(window);
    // Row 0 means no symbol, so a symbol placed in that row of the table could not be found here.
    return row ? boardSymbols()[row].kind : 0;
}
} // namespace

void showSymbolUnderCursor(HWND window, int reset) {
    if (!window) {
        if (g_rememberedKind) {
            clearStatusText();
            trace_sm_and_send();
        }
    } else if (GetFocus() == window) {
        int k = symbolKindUnderCursor(window);
        // Writes just when the kind changes, so moving the mouse within one symbol does not send
        // the same text again.
        if (k && k != g_rememberedKind) {
            char sentence[256], text[512];
            std::snprintf(sentence, sizeof sentence, "Detta är %s", object_kind_indefinite(k));
            sm_push("-!-");
            std::snprintf(text, sizeof text, "%s, --- %s", translate(sentence), translate("för mer information tryck F1"));
            sm_push(text);
            trace_sm_and_send();
            // Two pops for the two pushes, after the text is sent, so that repeated calls do not
            // pile up entries.
            sm_pop_top();
            sm_pop_top();
            g_rememberedKind = k;
        } else if (!k && g_rememberedKind) {
            g_rememberedKind = 0;
            clearStatusText();
            trace_sm_and_send();
        }
    }
    // Forgetting the kind makes the next call name the symbol again even if the cursor has not
    // left it. With a NULL window this is the one place that forgets it.
    if (reset == 1) g_rememberedKind = 0;
}
