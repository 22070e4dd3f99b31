// child_window.cpp: scroll bars, zoom buttons, zoom to fit, the basket column of minimised
// diagram windows and the main window's caption.
#include "win/window/child_window.h"

#include <cstdio>
#include <utility>

#include "model/childtable.h"
#include "frame/diag.h"
#include "frame/options.h"
#include "frame/terms.h"
#include "frame/utility.h"
#include "win/frame/mainwnd.h"
#include "win/frame/menu.h"
#include "model/coords.h"
#include "model/diagram.h"
#include "model/env.h"
#include "model/object_utility.h"
#include "win/resource.h"
#include "win/frame/toolbar.h"
#include "win/window/drawQ9Object.h"
#include "win/wtext.h"

namespace {
// Keeps a diagram window's scroll bars, zoom buttons and view in step with its Env, and lines up
// minimised diagram windows near the main window's right edge. Zoom to fit measures the objects,
// searches for a zoom, works out a view centre and redraws the Env with them; scroll bars and
// buttons are then set from the Env, so the redraw has to come first. Scroll bar values pass a
// validity check and are converted to model units before a bar is touched. The basket rectangle is
// shared state: computeBasketRect fills g_basket, and the basket redraw and the getters read what
// it left there.
void setBasketRect(const RECT &rect);
RECT g_basket{0, 0, 0, 0};

void logInvalid(const char *what) { blirt("window", 1, "zoomDiagramFixer", "%s", what); }

// Whether the bar already holds the page, maximum and position and shows them enabled, as
// setting them again would leave it: it scrolls, so it is neither hidden nor disabled by them.
bool barHolds(HWND window, int bar, const SCROLLINFO &si, UINT page, int maximum, int position) {
    if (si.nPage != page || si.nMax != maximum || si.nPos != position) return false;
    // A bar scrolls only while its minimum lies below maximum - (page - 1). With minimum 0,
    // maximum 1200 and page 200 the limit is 1001, so it scrolls; a page of 0 or 1 takes nothing
    // off. The 64-bit sums keep a large page from wrapping round.
    if ((int64_t)si.nMin >= (int64_t)si.nMax - (si.nPage > 1 ? (int64_t)si.nPage - 1 : 0)) return false;
    SCROLLBARINFO info{};
    info.cbSize = sizeof info;
    if (!GetScrollBarInfo(window, bar == SB_VERT ? OBJID_VSCROLL : OBJID_HSCROLL, &info)) return false;
    // rgstate[0] describes the bar as a whole. A hidden, disabled or offscreen bar does not count
    // as holding its values, so setBar sets it again.
    return (info.rgstate[0] & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_UNAVAILABLE | STATE_SYSTEM_OFFSCREEN)) == 0;
}

// One bar: page, maximum (extent + page) and position, disabled rather than hidden. A bar that
// already holds them is left as it is: setting it again only paints the same pixels, which
// under Wine costs a millisecond or two a bar.
void setBar(HWND window, int bar, int32_t page, int32_t extent, int32_t position) {
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    const bool known = GetScrollInfo(window, bar, &si) != 0;
    const UINT newPage = page > 0 ? (UINT)page : 0;
    // Windows stops the thumb at nMax - (nPage - 1), so the page is added to let the position
    // reach the end of the extent: extent 1000 and page 200 give maximum 1200 and positions up to
    // 1001.
    const int newMax = saturate32((int64_t)extent + (page > 0 ? page : 0));
    if (known && barHolds(window, bar, si, newPage, newMax, position)) return;
    // nMin is not assigned here, so the range keeps the minimum GetScrollInfo read into si.
    si.fMask = SIF_PAGE | SIF_RANGE | SIF_POS | SIF_DISABLENOSCROLL;
    si.nPage = newPage;
    si.nMax = newMax;
    si.nPos = position;
    SetScrollInfo(window, bar, &si, TRUE);
}

// The first check that fails logs its reason, and the comma expression then yields 0. Px and Py
// may lie on either edge, so both 0 and the diagram's maximum are accepted.
int zoomParametersValid(HWND hChild, int32_t dia_maxX, int32_t dia_maxY, int32_t width, int32_t length,
                        int32_t height, int32_t Px, int32_t Py) {
    if (!IsWindow(hChild)) return logInvalid("hChild is not a window"), 0;
    if (!(0 < dia_maxX)) return logInvalid("dia_maxX <= 0"), 0;
    if (!(0 < dia_maxY)) return logInvalid("dia_maxY <= 0"), 0;
    if (width == 0) return logInvalid("width == 0"), 0;
    if (length == 0) return logInvalid("length == 0"), 0;
    if (height < HELICOPTER_MIN_HEIGHT || height > HELICOPTER_MAX_HEIGHT) return logInvalid("height out of range"), 0;
    if (Px < 0 || Px > dia_maxX) return logInvalid("Px out of range"), 0;
    if (Py < 0 || Py > dia_maxY) return logInvalid("Py out of range"), 0;
    return 1;
}
} // namespace

void zoomDiagramFixer(HWND hChild, int32_t dia_maxX, int32_t dia_maxY, int32_t width, int32_t length, int32_t height,
                      int32_t Px, int32_t Py) {
    if (!zoomParametersValid(hChild, dia_maxX, dia_maxY, width, length, height, Px, Py)) {
        // Refused parameters leave both bars as they were; the box appears only with the debug
        // option on.
        if (optionValue(OPTV_DEBUG))
            messageBoxF(nullptr, Q9_MB_ICONEXCLAMATION, "Q9: Indoor-test", "%s", "zoomDiagramFixer()");
        return;
    }
    RECT wr{}, cr{};
    GetWindowRect(hChild, &wr);
    GetClientRect(hChild, &cr);
    // Both conversions use the same centre and origin, so their difference is the client height in
    // model units, which is the page. Half of width goes with the vertical axis and half of length
    // with the horizontal one, here and in fitCentre.
    const int32_t top0 = windowToModel(0, Py, height, width / 2, wr.top);
    const int32_t pageY = saturate32((int64_t)windowToModel(cr.bottom, Py, height, width / 2, wr.top) - top0);
    setBar(hChild, SB_VERT, pageY, dia_maxY, Py);
    const int32_t left0 = windowToModel(0, Px, height, length / 2, wr.left);
    const int32_t pageX = saturate32((int64_t)windowToModel(cr.right, Px, height, length / 2, wr.left) - left0);
    setBar(hChild, SB_HORZ, pageX, dia_maxX, Px);
}

void fixScrollBars(Env *env) {
    if (!env) return;
    zoomDiagramFixer((HWND)env->hwnd, env->dia_maxX, env->dia_maxY, env->width, env->length, env->height, env->Px,
                     env->Py);
}

// Moves the thumbs alone; page and range stay as fixScrollBars last set them.
void setScrollPositions(HWND window, int32_t x, int32_t y) {
    SetScrollPos(window, SB_HORZ, x, TRUE);
    SetScrollPos(window, SB_VERT, y, TRUE);
}

// The zoom is a viewing height, so a smaller number is closer. At 100 zooming in is greyed and
// zooming out enabled, at 1400 the reverse, and between them both are enabled.
void setZoomButtons(HWND mainWindow, int32_t zoom) {
    int in, out;
    if (zoom == HELICOPTER_MIN_HEIGHT) {
        in = 0, out = 1;
    } else if (zoom > HELICOPTER_MIN_HEIGHT && zoom < HELICOPTER_MAX_HEIGHT) {
        in = 1, out = 1;
    } else if (zoom == HELICOPTER_MAX_HEIGHT) {
        in = 1, out = 0;
    } else {
        // A zoom outside the range, such as the 0 zoomToFit passes when it has no Env, leaves menu
        // and toolbar as they are.
        return;
    }
    menu_handler(in ? MENU_ENABLE : MENU_GREY, mainWindow, nullptr, MENU_VIEW, ID_SADTVIEW_ZOOMIN);
    menu_handler(out ? MENU_ENABLE : MENU_GREY, mainWindow, nullptr, MENU_VIEW, ID_SADTVIEW_ZOOMOUT);
    toolbarCtl(in ? TOOLBAR_ENABLE : TOOLBAR_DISABLE, ID_SADTVIEW_ZOOMIN);
    toolbarCtl(out ? TOOLBAR_ENABLE : TOOLBAR_DISABLE, ID_SADTVIEW_ZOOMOUT);
}

int zoomToFitActive() {
    HWND window = (HWND)getCurrentChild();
    // A missing, minimised or hidden window returns 0 quietly, where zoomToFit itself would show
    // its message box.
    if (!window || IsIconic(window) || !IsWindowVisible(window)) return 0;
    return zoomToFit(window);
}

Q9Rect objectsBoundingBox(HWND window, int32_t mx, int32_t my) {
    Env *env = window ? GetChildEnv((Q9Window)window) : nullptr;
    if (!env) {
        return Q9Rect{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    }
    // The box starts inside out, so the first object's bounds replace its sides. If no object has
    // bounds, right and bottom are still -1 after the loop.
    Q9Rect box{env->dia_maxX, env->dia_maxY, -1, -1};
    // The count is held to 0..ENV_TABLE_SIZE so that the loop cannot leave objTab. With no more
    // than the two leading entries the whole diagram is the box.
    const int32_t n = env->nextObj < 0 ? 0 : (env->nextObj > ENV_TABLE_SIZE ? ENV_TABLE_SIZE : env->nextObj);
    if (n <= 2) {
        box = Q9Rect{0, 0, env->dia_maxX, env->dia_maxY};
    } else {
        for (int32_t i = 2; i < n; ++i) {
            const Q9Obj *o = env->objTab[i];
            if (!o) continue;
            Q9Rect r{-1, -1, -1, -1};
            get_object_bounds(&r, o);
            // One side at -1 is enough to leave the object out; otherwise the -1 would pull the
            // box to the diagram's edge.
            if (r.left == -1 || r.top == -1 || r.right == -1 || r.bottom == -1) continue;
            // A connection's two ends may run either way.
            if (r.left > r.right) std::swap(r.left, r.right);
            if (r.top > r.bottom) std::swap(r.top, r.bottom);
            if (r.left < box.left) box.left = r.left;
            if (r.top < box.top) box.top = r.top;
            if (r.right > box.right) box.right = r.right;
            if (r.bottom > box.bottom) box.bottom = r.bottom;
        }
    }
    // This must come before the margins: with 50 added, a right side of -1 would become 49 and
    // pass zoomToFit's test for a missing box.
    if (box.right < 0 || box.bottom < 0) return box; // no object had bounds: the caller fails
    // With margin 50 a left side of 30 becomes 0, not -20, and in a diagram 1000 wide a right side
    // of 980 becomes 1000.
    box.left = box.left - mx < 0 ? 0 : box.left - mx;
    box.top = box.top - my < 0 ? 0 : box.top - my;
    box.right = (int64_t)box.right + mx > env->dia_maxX ? env->dia_maxX : box.right + mx;
    box.bottom = (int64_t)box.bottom + my > env->dia_maxY ? env->dia_maxY : box.bottom + my;
    return box;
}

int32_t fitZoom(const RECT &client, const Q9Rect &box, int32_t start) {
    // A start at or above the maximum is returned before the client rectangle is looked at, so -1
    // is possible only for a lower start.
    if (start >= HELICOPTER_MAX_HEIGHT) return start;
    const int32_t cw = client.right - client.left, ch = client.bottom - client.top;
    if (cw <= 0 || ch <= 0) return -1;
    if (start < HELICOPTER_MIN_HEIGHT) start = HELICOPTER_MIN_HEIGHT;
    const int32_t bw = saturate32((int64_t)box.right - box.left), bh = saturate32((int64_t)box.bottom - box.top);
    // Tries each height in turn until both sides are strictly smaller than the client area. The
    // maximum is not tested, so a box too large for every tried height also gets 1400.
    for (int32_t zoom = start; zoom < HELICOPTER_MAX_HEIGHT; ++zoom)
        if (modelToWindow(bw, 0, zoom, 0, 0) < cw && modelToWindow(bh, 0, zoom, 0, 0) < ch) return zoom;
    return HELICOPTER_MAX_HEIGHT;
}

namespace {
// The view centre that puts the box's middle in the middle and its top at the top; 0 when the
// window cannot say.
int fitCentre(HWND window, const Q9Rect &box, int32_t zoom, int32_t *Px, int32_t *Py) {
    if (!IsWindow(window)) return 0;
    Env *env = GetChildEnv((Q9Window)window);
    RECT cr{}, wr{};
    if (!env || !GetClientRect(window, &cr) || !GetWindowRect(window, &wr)) return 0;
    // Turns the client rectangle's two corners into screen coordinates, which the sums below need
    // because they compare them with half the length and the window's top.
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT *>(&cr), 2);
    const int32_t halfX = env->length / 2, halfY = env->width / 2;
    const int64_t mid = ((int64_t)box.left + box.right) / 2;
    // When the client's middle equals halfX, the two conversions for Px are the same call and
    // cancel, leaving mid: length 1920 and a client area from 460 to 1460 both give 960. Otherwise
    // their difference shifts the centre. In the same way a window top equal to halfY makes Py the
    // box's top.
    const int32_t clientMid = saturate32(((int64_t)cr.left + cr.right) / 2);
    *Px = saturate32(mid + windowToModel(saturate32((int64_t)halfX - clientMid), 0, zoom, halfX, cr.left) -
                    windowToModel(0, 0, zoom, halfX, cr.left));
    *Py = saturate32((int64_t)box.top - windowToModel(0, 0, zoom, halfY, wr.top) +
                    windowToModel(saturate32((int64_t)halfY - wr.top), 0, zoom, halfY, wr.top));
    return 1;
}
} // namespace

int zoomToFit(HWND window) {
    Env *env = window && IsWindow(window) ? GetChildEnv((Q9Window)window) : nullptr;
    RECT client{};
    int result = 0, ok = 0;
    if (env && GetClientRect(window, &client)) {
        const Q9Rect box = objectsBoundingBox(window, 50, 50);
        if (box.left != -1 && box.top != -1 && box.right != -1 && box.bottom != -1) {
            const int32_t zoom = fitZoom(client, box, HELICOPTER_MIN_HEIGHT);
            int32_t px = 0, py = 0;
            if (zoom != -1 && fitCentre(window, box, zoom, &px, &py)) {
                // This window, not whichever is current: the caller may fit one that is not.
                // Into the back buffer alone: the paint asked for below copies it over the window.
                {
                    BufferOnly only(env);
                    redrawEnv(nullptr, env->bufferDC, env, zoom, px, py);
                }
                // Reads the view from env, so it has to follow the redraw that was given the new
                // zoom and centre.
                fixScrollBars(env);
                InvalidateRect(window, nullptr, FALSE);
                // A fit that ends at height 100 also returns 0, but with ok set, so no failure
                // message appears.
                result = env->height > HELICOPTER_MIN_HEIGHT ? 1 : 0;
                ok = 1;
            }
        }
    }
    setZoomButtons(getMainWindow(), env ? env->height : 0);
    if (!ok) {
        messageBoxF(nullptr, 0, translate("Q9: information"), "%s",
                    translate("Kunde inte sätta zoomläge och centerpunkt i detaljdiagrammet "));
        return 0;
    }
    return result;
}

void setWindowCaption(HWND window, const char *path, int full) {
    if (!window) return;
    char text[MAIN_TITLE_MAX + 1];
    // Without a path the caption is the main title and a space. Text beyond MAIN_TITLE_MAX bytes
    // is cut off by snprintf.
    const char *shown = path ? (full ? path : fileNamePart(path)) : "";
    std::snprintf(text, sizeof text, "%s %s", getMainTitle(), shown);
    SetWindowTextW(window, toWide(text).c_str());
}

void computeBasketRect(HWND mainWindow) {
    RECT r{};
    if (!mainWindow || !GetWindowRect(mainWindow, &r)) return;
    const int bw = GetSystemMetrics(SM_CXSIZEFRAME), bh = GetSystemMetrics(SM_CYSIZEFRAME);
    const int w = r.right - r.left;
    // The rectangle is relative to the main window's own corner, not the screen. A window 1000
    // wide with 4 pixel frames gives left 817, top 129, right 987 and bottom 454.
    setBasketRect(RECT{w - 2 * bw - 175, bh + 125, w - 2 * bw - 5, bh + 450});
}

namespace {
void setBasketRect(const RECT &rect) { g_basket = rect; }
} // namespace
RECT basketRect() { return g_basket; }

void redrawBasket(HWND mainWindow) {
    if (!mainWindow) return;
    RECT edge = g_basket;
    // With the edge drawn a pixel to the right.
    InflateRect(&edge, 2, 2);
    InvalidateRect(mainWindow, &edge, TRUE);
}

void arrangeBasketWindows(HWND mainWindow, HWND excepted) {
    RECT r{};
    if (!mainWindow || !GetWindowRect(mainWindow, &r)) return;
    const int bw = GetSystemMetrics(SM_CXSIZEFRAME), bh = GetSystemMetrics(SM_CYSIZEFRAME);
    int n = 0;
    for (int i = 0; i < getNumberOfChildren(); ++i) {
        HWND w = (HWND)childByIndex(i);
        // The excepted window takes no place: n counts only the windows given a position, so the
        // column has no gap for it.
        if (!w || w == excepted) continue;
        WINDOWPLACEMENT p{};
        p.length = sizeof p;
        if (!GetWindowPlacement(w, &p)) continue;
        // Without this flag SetWindowPlacement ignores ptMinPosition. The show state and the
        // normal position go back as they were read.
        p.flags = WPF_SETMINPOSITION;
        p.ptMinPosition.x = r.right - 2 * bw - 165;
        // These positions start from the screen rectangle, unlike g_basket. The column begins 10
        // pixels inside the basket's left edge and 55 below its top, and the windows follow 40
        // pixels apart: 180, 220, 260 below the frame.
        p.ptMinPosition.y = r.top + bh + 180 + 40 * n;
        SetWindowPlacement(w, &p);
        ++n;
    }
}

void getBasketRect(RECT *rect) {
    if (rect) *rect = g_basket;
}
