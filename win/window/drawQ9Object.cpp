// drawQ9Object.cpp: the drawing context of a diagram window and the drawing of one area object
// (shape, number, label, value box) on both of its device contexts, and the table through which
// the model draws.
#include "win/window/drawQ9Object.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "frame/diag.h"
#include "frame/options.h"
#include "frame/session.h"
#include "frame/strlist.h"
#include "win/gdi_raii.h"
#include "list/los.h"
#include "model/diagram.h"
#include "model/draw_iface.h"
#include "model/env.h"
#include "model/object_utility.h"
#include "model/objects.h"
#include "win/frame/win_utility.h"
#include "model/window_iface.h"
#include "win/wtext.h"

namespace {
// The model's draw table enters at drawObjectIfVisible, which drops hidden and off-screen objects.
// drawObjectSaveDC then guards the text state, drawQ9Object picks colours and selects pen and
// brush, and drawObjectByType draws the shape and ends in drawObjectNumber, which adds count,
// label and value box. Each step draws on the window's context and the back buffer alike, and a
// null context is skipped. initEnv has to run before any of this, because the pens, brushes and
// contexts come from the Env it fills.
void initEnvView(Env *env, HWND window, const session_window &record);

void drawQ9Object(Q9Obj *object, Env *env, Q9Gdi pen);
void drawObjectSaveDC(Q9Obj *object, Env *env, Q9Gdi pen);

void drawObjectNumber(Q9Obj *object, Env *env, Q9Gdi pen);
void drawObjectIfVisible(Q9Obj *object, Env *env, Q9Gdi pen);

void drawObjectByType(Q9Obj *object, Env *env, Q9Gdi pen);
void createEnvDCs(Env *env, HWND window);

void clearEnvTables(Env *env);
} // namespace

using namespace drawdetail;

// While non-zero, no pen counts as the erasing pen, labels are black, objects get no background
// brush of their own and no value boxes appear. It is shared by all windows, so it has to be reset
// once the picture is done.
int printingDiagramPicture = 0;

namespace {
const char *const kFile = "drawQ9Object";

// ---- the table's context entries ----
void selectObjectEntry(Q9Dc dc, Q9Gdi object) {
    if (dc && object) SelectObject(hdc(dc), reinterpret_cast<HGDIOBJ>(object));
}
Q9DcState getDcStateEntry(Q9Dc dc) {
    // Mode 0 is no valid GDI background mode, so setDcStateEntry can tell this empty state from a
    // real one and leaves the mode alone.
    if (!dc) return Q9DcState{0, 0, 0};
    return Q9DcState{GetBkColor(hdc(dc)), GetTextColor(hdc(dc)), GetBkMode(hdc(dc))};
}
void setDcStateEntry(Q9Dc dc, const Q9DcState &s) {
    if (!dc) return;
    SetBkColor(hdc(dc), s.background);
    SetTextColor(hdc(dc), s.text);
    if (s.mode) SetBkMode(hdc(dc), s.mode);
}
Q9Gdi ellipticRegion(const Q9Rect &r) {
    // The caller owns the region and gives it back through deleteRegion.
    return reinterpret_cast<Q9Gdi>(
        CreateEllipticRgn(gdiCoord(r.left), gdiCoord(r.top), gdiCoord(r.right), gdiCoord(r.bottom)));
}
Q9Gdi polygonRegion(const Q9Point *points, int count) {
    // Fewer than three points enclose nothing, and 64 is the size of the array below, so a larger
    // count would write past its end. The caller gets a null region, which pointInRegionEntry
    // answers with 0.
    if (!points || count < 3 || count > 64) return nullptr;
    POINT p[64];
    for (int i = 0; i < count; ++i) p[i] = POINT{gdiCoord(points[i].x), gdiCoord(points[i].y)};
    return reinterpret_cast<Q9Gdi>(CreatePolygonRgn(p, count, WINDING));
}
int pointInRegionEntry(Q9Gdi region, int32_t x, int32_t y) {
    return region && PtInRegion(reinterpret_cast<HRGN>(region), x, y) ? 1 : 0;
}
void deleteRegion(Q9Gdi region) {
    if (region) DeleteObject(reinterpret_cast<HGDIOBJ>(region));
}
void windowRectEntry(Q9Window window, Q9Rect *rect) {
    RECT r{0, 0, 0, 0};
    if (window && GetWindowRect(reinterpret_cast<HWND>(window), &r))
        *rect = Q9Rect{r.left, r.top, r.right, r.bottom};
    else
        *rect = Q9Rect{0, 0, 0, 0};
}
int isMinimisedEntry(Q9Window window) { return window && IsIconic(reinterpret_cast<HWND>(window)) ? 1 : 0; }
void restoreEntry(Env *env, Q9List *areas) { restoreHoverAreas(env, areas); }

int documentReferenceCount(const Q9Obj *o) {
    // The cast is there only because the lookup takes a non-const pointer; nothing is changed
    // here.
    role_record *r = get_object_properties(const_cast<Q9Obj *>(o));
    return (r && r->documentReferences) ? (int)r->documentReferences->count : 0;
}

// Labels are drawn on a transparent background. Smoothed glyph edges drawn again in the
// background colour would leave a trace, so the erasing pass paints the text cells opaque in
// the background colour instead (the caller restores the background colour). Returns the old mode.
int textBackground(HDC dc, bool erasing) {
    if (!erasing) return SetBkMode(dc, TRANSPARENT);
    SetBkColor(dc, Q9_BACKGROUND);
    return SetBkMode(dc, OPAQUE);
}

// Selects into a context; a failure sounds the short high beep.
HGDIOBJ selectOrBeep(HDC dc, HGDIOBJ object) {
    // A null context is normal here (BufferOnly hides the window's), so it returns without a beep,
    // while a null object or a refused selection does beep.
    if (!dc) return nullptr;
    HGDIOBJ old = object ? SelectObject(dc, object) : nullptr;
    if (!old || old == HGDI_ERROR) {
        awBeep(1200, 30, kFile, __LINE__);
        return nullptr;
    }
    return old;
}

// A selection whose failures, on the way in and back, sound the short high beep; drawing goes
// on with whatever the context holds.
class BeepingSelection {
public:
    // old_ stays null when the selection failed, and the destructor then has nothing to put back.
    BeepingSelection(HDC dc, HGDIOBJ object) : dc_(dc), old_(selectOrBeep(dc, object)) {}
    ~BeepingSelection() {
        if (old_) selectOrBeep(dc_, old_);
    }
    // A copy would put the old object back a second time, at the wrong moment.
    BeepingSelection(const BeepingSelection &) = delete;
    BeepingSelection &operator=(const BeepingSelection &) = delete;

private:
    HDC dc_;
    HGDIOBJ old_;
};

// The object's rectangle inset for its label.
bool labelBox(const Q9Obj *o, RECT *box) {
    // The sums are made in 64 bits and saturated, so coordinates near the 32-bit limits don't
    // wrap. A process at (100, 50, 200, 100) with insets 6 and 15 gives the box (106, 65, 194,
    // 85).
    auto inset = [&](const Q9Rect &r, int dx, int dy) {
        *box = RECT{(LONG)saturate32((int64_t)r.left + dx), (LONG)saturate32((int64_t)r.top + dy),
                    (LONG)saturate32((int64_t)r.right - dx), (LONG)saturate32((int64_t)r.bottom - dy)};
    };
    switch (o->id) {
    case PROCESS_Q9: inset(static_cast<const Process *>(o)->wRect, 6, 15); return true;
    case EVENT_Q9: inset(static_cast<const Event *>(o)->wRect, 6, 5); return true;
    case RESOURCE_Q9: inset(static_cast<const Resource *>(o)->wRect, 6, 5); return true;
    case REFERENCE_Q9: inset(static_cast<const Reference *>(o)->wRect, 6, 5); return true;
    case STORE_Q9: {
        // A store has no rectangle, so the box is put together from its pentagon: left from point
        // 0, top from point 4, right from point 2 and bottom from point 1.
        const Q9Point *p = static_cast<const Store *>(o)->wPentagon;
        *box = RECT{(LONG)saturate32((int64_t)p[0].x + 18), (LONG)saturate32((int64_t)p[4].y + 10),
                    (LONG)saturate32((int64_t)p[2].x - 18), (LONG)saturate32((int64_t)p[1].y - 5)};
        return true;
    }
    // Terminals end up here. drawObjectNumber doesn't ask for their label, since draw_object_label
    // panics when there is no box.
    default: return false;
    }
}
} // namespace

// ---- shared helpers ---------------------------------------------------------------------------
namespace drawdetail {
int gdiCoord(int64_t v) { return (int)(v < -GDI_SPAN ? -GDI_SPAN : (v > GDI_SPAN ? GDI_SPAN : v)); }
// The print colours give the background pen's slot the normal pen: a printed picture erases
// nothing.
bool isErasePen(const Env *env, Q9Gdi pen) {
    // The pen is compared by handle, not by colour: another pen of the same yellow doesn't make a
    // pass an erasing one.
    return env && !printingDiagramPicture && pen == env->pens[PEN_BACKGROUND];
}
bool buttonOrShift() { return windowServices().leftButtonDown() || windowServices().shiftDown(); }

BOOL line(HDC dc, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
    // Held to the span by clipping, not clamping, so a slanted line keeps its slope.
    double ax = (double)x1, ay = (double)y1, bx = (double)x2, by = (double)y2;
    // t0 and t1 bound the visible part of the line as fractions of its length. Each call of clip
    // tests one edge of the span and moves t0 up or t1 down. With span L, a line from (0, 0) to
    // (4L, 2L) gets t1 = 0.25 from the right edge and ends at (L, L/2), whereas clamping would end
    // it at (L, L).
    double t0 = 0, t1 = 1;
    const double dx = bx - ax, dy = by - ay, lim = GDI_SPAN;
    auto clip = [&](double p, double q) {
        // The line runs parallel to this edge, so it is wholly inside or wholly outside, and
        // dividing by p is avoided.
        if (p == 0) return q >= 0;
        double r = q / p;
        if (p < 0) {
            if (r > t1) return false;
            if (r > t0) t0 = r;
        } else {
            if (r < t0) return false;
            if (r < t1) t1 = r;
        }
        return true;
    };
    // A line wholly outside the span counts as success, because there was nothing to draw.
    if (!clip(-dx, ax + lim) || !clip(dx, lim - ax) || !clip(-dy, ay + lim) || !clip(dy, lim - ay)) return TRUE;
    int sx = gdiCoord((int64_t)(ax + t0 * dx)), sy = gdiCoord((int64_t)(ay + t0 * dy));
    int ex = gdiCoord((int64_t)(ax + t1 * dx)), ey = gdiCoord((int64_t)(ay + t1 * dy));
    return MoveToEx(dc, sx, sy, nullptr) && LineTo(dc, ex, ey);
}
BOOL rectangle(HDC dc, int64_t l, int64_t t, int64_t r, int64_t b) {
    return Rectangle(dc, gdiCoord(l), gdiCoord(t), gdiCoord(r), gdiCoord(b));
}
BOOL ellipse(HDC dc, int64_t l, int64_t t, int64_t r, int64_t b) {
    return Ellipse(dc, gdiCoord(l), gdiCoord(t), gdiCoord(r), gdiCoord(b));
}
COLORREF penColour(HPEN pen) {
    LOGPEN lp{};
    // A pen whose description isn't a plain LOGPEN, such as one from ExtCreatePen, fails the size
    // test and is reported as black, as is a null pen.
    if (pen && GetObjectW(pen, sizeof lp, &lp) == sizeof lp) return lp.lopnColor;
    return RGB(0, 0, 0);
}
void Extent::add(int64_t x, int64_t y) {
    // The first point sets all four edges. Without the flag an extent would always include the
    // origin.
    if (!any) {
        left = right = x;
        top = bottom = y;
        any = true;
        return;
    }
    left = x < left ? x : left;
    right = x > right ? x : right;
    top = y < top ? y : top;
    bottom = y > bottom ? y : bottom;
}
bool outsideContexts(HDC w, HDC b, const Extent &e) {
    constexpr int64_t kSlack = 8; // wide pens and the dot above a resource
    // When in doubt the answer is false, and the object is drawn: here for an empty extent, below
    // for a clip box that can't be read, and at the end when no context had anything visible to
    // compare with.
    if (!e.any) return false;
    bool seen = false;
    for (HDC dc : {w, b}) {
        if (!dc) continue;
        RECT c{};
        const int kind = GetClipBox(dc, &c);
        if (kind == ERROR) return false;
        // An empty clip region can show nothing, so it neither keeps the object nor counts as
        // evidence against it.
        if (kind == NULLREGION) continue;
        seen = true;
        // One overlapping context is enough to draw. With a clip box starting at x = 0, an object
        // whose right edge is at -7 still counts as visible (-7 + 8 > 0), and one at -8 doesn't.
        if (e.left - kSlack < c.right && e.right + kSlack > c.left && e.top - kSlack < c.bottom &&
            e.bottom + kSlack > c.top)
            return false;
    }
    return seen;
}
RECT clientRect(const Env *env) {
    RECT r{0, 0, 0, 0};
    // Without an Env, a window or an answer from the system, the rectangle is empty.
    if (!env || !env->hwnd || !GetClientRect(reinterpret_cast<HWND>(env->hwnd), &r)) r = RECT{0, 0, 0, 0};
    return r;
}
} // namespace drawdetail

// ---- lines and outlines of the editing operations ---------------------------------------------
namespace {
void drawLineEntry(Q9Dc dc, Q9Gdi pen, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    HDC h = reinterpret_cast<HDC>(dc);
    if (!h) return;
    HGDIOBJ old = SelectObject(h, reinterpret_cast<HGDIOBJ>(pen));
    MoveToEx(h, x1, y1, nullptr);
    LineTo(h, x2, y2);
    // The old pen goes back at once, so the caller may delete its own pen afterwards; GDI doesn't
    // delete a pen that is still selected.
    if (old && old != HGDI_ERROR) SelectObject(h, old);
}
void drawRectEntry(Q9Dc dc, Q9Gdi pen, Q9Gdi brush, const Q9Rect &r) {
    HDC h = reinterpret_cast<HDC>(dc);
    if (!h) return;
    HGDIOBJ oldPen = SelectObject(h, reinterpret_cast<HGDIOBJ>(pen));
    HGDIOBJ oldBrush = SelectObject(h, reinterpret_cast<HGDIOBJ>(brush));
    // GDI leaves out the right and bottom edges: (0, 0, 10, 10) covers the pixels 0 to 9.
    Rectangle(h, r.left, r.top, r.right, r.bottom);
    if (oldBrush && oldBrush != HGDI_ERROR) SelectObject(h, oldBrush);
    if (oldPen && oldPen != HGDI_ERROR) SelectObject(h, oldPen);
}
} // namespace

// ---- the table ------------------------------------------------------------------------------
void installWin32ModelDraw() {
    // The table starts zeroed, so an entry that isn't assigned below is null when the model
    // receives it.
    Q9ModelDraw t{};
    t.drawPipe = drawPipeWin;
    t.drawSignal = drawSignalWin;
    t.drawLink = drawLinkWin;
    t.drawAreaObject = drawObjectIfVisible;
    t.drawBorder = drawBorderWin;
    t.drawMargin = drawMarginWin;
    t.drawTextNote = drawTextNoteWin;
    t.drawLine = drawLineEntry;
    t.drawRect = drawRectEntry;
    t.selectObject = selectObjectEntry;
    t.getDcState = getDcStateEntry;
    t.setDcState = setDcStateEntry;
    t.createEllipticRegion = ellipticRegion;
    t.createPolygonRegion = polygonRegion;
    t.deleteRegion = deleteRegion;
    t.pointInRegion = pointInRegionEntry;
    t.freeScreenArea = freeScreenArea;
    t.cloneScreenArea = cloneScreenArea;
    t.restoreHoverAreas = restoreEntry;
    t.windowRect = windowRectEntry;
    t.isMinimised = isMinimisedEntry;
    setModelDraw(t);
}

// ---- the drawing context --------------------------------------------------------------------
void initEnv(Env *env, HWND window, HINSTANCE instance, int textTemplates, session_window record) {
    if (!env) return;
    // The defaults come first, because the steps below write their own values over them. A second
    // initEnv on the same Env would overwrite live handles, so deleteEnvPensAndBrushes and
    // releaseEnvDCs have to run before it.
    initEnvDefaults(env, reinterpret_cast<Q9Window>(window), reinterpret_cast<Q9Instance>(instance), textTemplates,
                    optionValue(OPTV_DEBUG));
    env->font = reinterpret_cast<Q9Gdi>(getAppFont(APP_FONT_CONTROLS));
    createEnvDCs(env, window);
    initEnvView(env, window, record);
    clearEnvTables(env);
    createEnvPens(env);
    createEnvBrushes(env);
}

namespace {
void createEnvDCs(Env *env, HWND window) {
    // Without a window both contexts are null and drawing does nothing. A new compatible context
    // holds a bitmap of one pixel, so the buffer shows nothing useful until a real bitmap is
    // selected into it.
    HDC w = window ? GetDC(window) : nullptr;
    env->windowDC = reinterpret_cast<Q9Dc>(w);
    env->bufferDC = reinterpret_cast<Q9Dc>(w ? CreateCompatibleDC(w) : nullptr);
}

void initEnvView(Env *env, HWND window, const session_window &record) {
    env->bandStartX = env->bandStartY = 0;
    env->prevCursorX = env->prevCursorY = 0;
    env->releaseX = env->releaseY = 0;
    env->cursorX = env->cursorY = 0;
    // A zoom outside the range (a damaged session file) would break every conversion.
    env->height = record.zoom < ZOOM_MIN ? ZOOM_MIN : (record.zoom > ZOOM_MAX ? ZOOM_MAX : record.zoom);
    env->screenWidth = GetSystemMetrics(SM_CXSCREEN);
    env->screenHeight = GetSystemMetrics(SM_CYSCREEN);
    // Despite the names, length is the horizontal size and width the vertical one; the centre
    // calculation below relies on that.
    env->length = env->screenWidth;
    env->width = env->screenHeight;
    // The diagram reaches four screens each way: a screen of 1920 by 1080 gives 7680 by 4320.
    env->dia_maxX = saturate32(4 * (int64_t)env->screenWidth);
    env->dia_maxY = saturate32(4 * (int64_t)env->screenHeight);
    RECT r{0, 0, 0, 0};
    if (window) GetWindowRect(window, &r);
    // This is the middle of the window in screen coordinates, added in 64 bits so that the sum
    // can't overflow: (100, 50, 900, 650) gives (500, 350).
    env->cursorHomeX = saturate32(((int64_t)r.left + r.right) / 2);
    env->cursorHomeY = saturate32(((int64_t)r.top + r.bottom) / 2);
    env->Px = record.centreX;
    env->Py = record.centreY;
    // A centre of (0, 0) in the record stands for no stored centre, and one is worked out from the
    // window's normal position.
    if (env->Px == 0 && env->Py == 0) {
        WINDOWPLACEMENT p{};
        // GetWindowPlacement needs the length filled in beforehand.
        p.length = sizeof p;
        // A window whose normal position begins in the right or lower half of the screen keeps the
        // centre (0, 0).
        if (window && GetWindowPlacement(window, &p) && p.rcNormalPosition.left < env->length / 2 &&
            p.rcNormalPosition.top < env->width / 2) {
            // On a 1920 by 1080 screen, a window normally at (200, 100) gets Px = 960 - 200 - 15 =
            // 745 and Py = 540 - 100 - 15 = 425.
            env->Px = saturate32((int64_t)env->length / 2 - p.rcNormalPosition.left - 15);
            env->Py = saturate32((int64_t)env->width / 2 - p.rcNormalPosition.top - 15);
        }
    }
}

void clearEnvTables(Env *env) {
    // Only the pointers are cleared and no object is freed, so this belongs to a new Env and not
    // to one that still holds objects.
    std::memset(env->objTab, 0, sizeof env->objTab);
    std::memset(env->markTab, 0, sizeof env->markTab);
    for (int kind : {PIPE_Q9, PROCESS_Q9, EVENT_Q9, SIGNAL_Q9, STORE_Q9, TERMINAL_Q9, RESOURCE_Q9, LINK_Q9,
                     REFERENCE_Q9, TEXTNOTE_Q9}) {
        EnvKindTable t = envKindTable(env, kind);
        // The table is reached through a pointer, so its size has to be spelled out; sizeof
        // t.table would not give it.
        std::memset(t.table, 0, sizeof(Q9Obj *) * ENV_TABLE_SIZE);
    }
}
} // namespace

void createEnvPens(Env *env) {
    struct PenStyle {
        int style, width;
        COLORREF colour;
    };
    // The position in this list is the pen's index in env->pens, so entries can't be reordered
    // without changing the PEN_ constants too. A missing entry would compile and become a thin
    // black solid pen. The dotted pens are one wide because CreatePen draws dots only at that
    // width.
    static const PenStyle pens[ENV_PENS] = {
        {PS_SOLID, 1, RGB(235, 235, 156)}, {PS_SOLID, 1, RGB(255, 0, 0)},     {PS_SOLID, 1, RGB(0, 0, 255)},
        {PS_SOLID, 1, RGB(0, 0, 0)},       {PS_SOLID, 1, RGB(192, 192, 192)}, {PS_SOLID, 1, RGB(128, 128, 128)},
        {PS_SOLID, 1, RGB(255, 255, 255)}, {PS_SOLID, 1, RGB(0, 255, 255)},   {PS_SOLID, 1, RGB(131, 200, 103)},
        {PS_SOLID, 1, RGB(254, 169, 11)},  {PS_SOLID, 1, RGB(233, 68, 49)},   {PS_SOLID, 1, RGB(114, 114, 230)},
        {PS_SOLID, 3, RGB(0, 255, 255)},   {PS_SOLID, 3, RGB(235, 235, 156)}, {PS_DOT, 1, RGB(0, 0, 0)},
        {PS_DOT, 1, RGB(255, 0, 0)},       {PS_DOT, 1, RGB(0, 0, 255)},       {PS_DOT, 1, RGB(128, 128, 128)},
    };
    // A pen the system refuses is stored as null. Earlier handles are overwritten, not deleted.
    for (int i = 0; i < ENV_PENS; ++i)
        env->pens[i] = reinterpret_cast<Q9Gdi>(CreatePen(pens[i].style, pens[i].width, pens[i].colour));
}

void createEnvBrushes(Env *env) {
    // The position is the index in env->brushes, which process_state_slot also yields for a
    // process's state. The yellow (235, 235, 156) is the class background in diagram_class.cpp as
    // well, so a new background colour has to be set in both places.
    static const COLORREF brushes[ENV_BRUSHES] = {
        RGB(235, 235, 156), RGB(192, 192, 192), RGB(247, 219, 244), RGB(245, 245, 207),
        RGB(249, 177, 153), RGB(196, 231, 160), RGB(181, 221, 220), RGB(131, 200, 103),
        RGB(254, 169, 11),  RGB(233, 68, 49),   RGB(114, 114, 230)};
    for (int i = 0; i < ENV_BRUSHES; ++i) env->brushes[i] = reinterpret_cast<Q9Gdi>(CreateSolidBrush(brushes[i]));
}

void deleteEnvPensAndBrushes(Env *env) {
    if (!env) return;
    for (Q9Gdi &p : env->pens) {
        // The object must not be selected in a context any more, or GDI refuses to delete it.
        // Setting the slot to null makes a second call do nothing.
        if (p) DeleteObject(reinterpret_cast<HGDIOBJ>(p));
        p = nullptr;
    }
    for (Q9Gdi &b : env->brushes) {
        if (b) DeleteObject(reinterpret_cast<HGDIOBJ>(b));
        b = nullptr;
    }
}

void releaseEnvDCs(Env *env) {
    if (!env) return;
    // The buffer was created and is deleted; the window's context came from GetDC and is released
    // instead, which needs env->hwnd to be still set.
    if (env->bufferDC) DeleteDC(hdc(env->bufferDC));
    if (env->windowDC) ReleaseDC(reinterpret_cast<HWND>(env->hwnd), hdc(env->windowDC));
    env->bufferDC = nullptr;
    env->windowDC = nullptr;
}

// While this lives, the drawing functions see no window context and draw on the buffer alone.
// Nesting works, because an inner one saves and restores the null. releaseEnvDCs must not run
// meanwhile, as it would miss the hidden context.
BufferOnly::BufferOnly(Env *env) : env_(env), window_(env ? env->windowDC : nullptr) {
    if (env_) env_->windowDC = nullptr;
}
BufferOnly::~BufferOnly() {
    if (env_) env_->windowDC = window_;
}

// ---- one area object ------------------------------------------------------------------------
// An area object whose every pixel (shape, pen, number, label, the resource's dot) falls outside
// what both contexts can show draws nothing: it is left out before any GDI work. Its value box,
// which reaches beyond it, is still shown as drawing would; one holding saved areas is drawn.
static bool outsideBothContexts(Q9Obj *o, const Env *env) {
    Extent e;
    if (o->id == STORE_Q9) {
        for (int i = 0; i < 5; ++i) e.add(static_cast<const Store *>(o)->wPentagon[i].x, static_cast<const Store *>(o)->wPentagon[i].y);
    } else if (o->id == PROCESS_Q9 || o->id == EVENT_Q9 || o->id == TERMINAL_Q9 || o->id == RESOURCE_Q9 ||
               o->id == REFERENCE_Q9) {
        const Q9Rect *w = get_object_rect(o);
        e.add(w->left, w->top);
        e.add(w->right, w->bottom);
    } else {
        // Other kinds are never left out, so they go on to the panic in drawObjectByType instead
        // of vanishing silently.
        return false;
    }
    Q9List *areas = get_object_saved_areas(o);
    if (areas && areas->count) return false;
    return outsideContexts(hdc(env->windowDC), hdc(env->bufferDC), e);
}

namespace {
void drawObjectIfVisible(Q9Obj *o, Env *env, Q9Gdi pen) {
    if (!o || !env) return;
    // An object is drawn when it shares at least one layer with those the window shows.
    if ((get_object_layers(o) & envVisibleLayers(env)) == 0) return;
    // The saved areas go back before the object is erased, so they don't land on top of the
    // cleared place. It also has to precede the visibility test, which looks at the same list.
    if (isErasePen(env, pen)) restoreHoverAreas(env, get_object_saved_areas(o));
    if (!outsideBothContexts(o, env)) {
        drawObjectSaveDC(o, env, pen);
        return;
    }
    // These are the conditions under which drawObjectNumber shows values: the same three kinds, a
    // zoom below 130 and no erasing. The two have to be changed together.
    if ((o->id == PROCESS_Q9 || o->id == STORE_Q9 || o->id == RESOURCE_Q9) && env->height < 130 &&
        !isErasePen(env, pen)) {
        TextStateSaver window(hdc(env->windowDC));
        TextStateSaver buffer(hdc(env->bufferDC));
        show_object_values(o, env);
    }
}

void drawObjectSaveDC(Q9Obj *o, Env *env, Q9Gdi pen) {
    // Declared window first so the back buffer is put back first.
    TextStateSaver window(hdc(env->windowDC));
    TextStateSaver buffer(hdc(env->bufferDC));
    drawQ9Object(o, env, pen);
}

// A negative slot means that the process has no state and thus no state brush.
int processHasNoState(const Q9Obj *o) { return process_state_slot(o) < 0 ? 1 : 0; }

// The cover page's picture is in the print colours whatever the objects' state: the copy's
// white brushes, and labels in black.
int usesOwnBackground(const Q9Obj *o, int erasing) {
    // On 0 the brush chosen by select_pen_and_bgbrush stays, so that marking, the cursor and a
    // process's state remain visible. Only a plain object is filled with its own colour.
    if (printingDiagramPicture || erasing || get_marked_object(o) || get_cursor_inside(o)) return 0;
    if (o->id == PROCESS_Q9 && !processHasNoState(o)) return 0;
    return 1;
}

COLORREF processStateColour(const Q9Obj *o, const Env *env) {
    int slot = process_state_slot(o);
    if (slot < 0 || !env || !env->brushes[slot]) return get_object_bgcolor(o);
    LOGBRUSH lb{};
    // The colour is read back from the brush itself, so the text colour follows the brush table
    // without a second list of state colours.
    if (GetObjectW(hbrush(env->brushes[slot]), sizeof lb, &lb) != sizeof lb) return get_object_bgcolor(o);
    return lb.lbColor;
}

COLORREF chooseTextColour(int erasing, int emphasised, COLORREF fill) {
    if (erasing) return Q9_BACKGROUND;
    // A label that isn't emphasised is drawn in the fill colour and so blends into the shape. It
    // turns black when the object is marked, under the cursor, set to show always, or printed.
    if (!emphasised) return fill;
    return RGB(0, 0, 0);
}

COLORREF objectTextColour(const Q9Obj *o, const Env *env, int erasing) {
    const int emphasised = printingDiagramPicture || get_marked_object(o) || get_cursor_inside(o) || get_show_always(o);
    const COLORREF fill = o->id == PROCESS_Q9 ? processStateColour(o, env) : get_object_bgcolor(o);
    return chooseTextColour(erasing, emphasised, fill);
}

void drawQ9Object(Q9Obj *o, Env *env, Q9Gdi given) {
    Q9Gdi pen = given, brush = env->brushes[BRUSH_BACKGROUND];
    // This may replace the pen, so the erasing test below looks at the result and not at the pen
    // that was passed in.
    select_pen_and_bgbrush(&pen, &brush, o, env, given);
    const int erasing = isErasePen(env, pen) ? 1 : 0;
    HDC w = hdc(env->windowDC), b = hdc(env->bufferDC);
    const COLORREF text = objectTextColour(o, env, erasing);
    if (w) SetTextColor(w, text);
    if (b) SetTextColor(b, text);
    GdiBrush own;
    if (usesOwnBackground(o, erasing)) {
        // If the brush can't be made, a beep sounds and the object is filled with the brush chosen
        // above.
        own.reset(CreateSolidBrush(get_object_bgcolor(o)));
        if (own)
            brush = reinterpret_cast<Q9Gdi>(own.get());
        else
            awBeep(1200, 30, kFile, __LINE__);
    }
    {
        // Pens into both contexts, then brushes; they go back in the reverse order.
        BeepingSelection penW(w, hpen(pen)), penB(b, hpen(pen));
        BeepingSelection brushW(w, hbrush(brush)), brushB(b, hbrush(brush));
        drawObjectByType(o, env, pen);
    }
    // `own` is deleted after it was selected out of both contexts.
}

void drawObjectByType(Q9Obj *o, Env *env, Q9Gdi pen) {
    HDC w = hdc(env->windowDC), b = hdc(env->bufferDC);
    switch (o->id) {
    case PROCESS_Q9: drawProcessShape(static_cast<Process *>(o), env, pen, w, b); break;
    case EVENT_Q9: drawEventShape(static_cast<Event *>(o), env, w, b); break;
    case STORE_Q9: drawStoreShape(static_cast<Store *>(o), env, w, b); break;
    case TERMINAL_Q9: drawTerminalShape(static_cast<Terminal *>(o), env, w, b); break;
    case RESOURCE_Q9: drawResourceShape(static_cast<Resource *>(o), env, w, b); break;
    case REFERENCE_Q9: drawReferenceShape(static_cast<Reference *>(o), env, w, b); break;
    // The return also skips the number and label, which have no layout for an unknown kind.
    default: panic(kFile, __LINE__); return;
    }
    drawObjectNumber(o, env, pen);
}

void drawObjectNumber(Q9Obj *o, Env *env, Q9Gdi pen) {
    // From a zoom of 130 upwards only the shape is drawn, without count, label or values.
    if (env->height >= 130) return;
    HDC w = hdc(env->windowDC), b = hdc(env->bufferDC);
    bool numbered = false, labelled = true, values = false;
    switch (o->id) {
    case PROCESS_Q9:
    case STORE_Q9:
    case RESOURCE_Q9: numbered = values = true; break;
    case EVENT_Q9:
    case REFERENCE_Q9: break;
    case TERMINAL_Q9: labelled = false; break;
    default: panic(kFile, __LINE__); return;
    }
    const int count = numbered ? documentReferenceCount(o) : 0;
    if (count != 0) {
        int64_t right, bottom;
        // A store's lower right corner is point 2 of its pentagon; the other numbered kinds have a
        // rectangle.
        if (o->id == STORE_Q9) {
            const Q9Point &corner = static_cast<Store *>(o)->wPentagon[2];
            right = corner.x;
            bottom = corner.y;
        } else {
            const Q9Rect *r = get_object_rect(o);
            right = r->right;
            bottom = r->bottom;
        }
        char text[24];
        std::snprintf(text, sizeof text, "[%d]", count);
        const std::wstring wide = toWide(text);
        // The text starts further left for two digits. With the corner at (200, 100), a count of 7
        // is written at (180, 82) and a count of 12 at (175, 82).
        const int x = gdiCoord(right - (count < 10 ? 20 : 25)), y = gdiCoord(bottom - 18);
        const bool erasing = isErasePen(env, pen);
        onBoth(w, b, [&](HDC dc) {
            int mode = textBackground(dc, erasing);
            BOOL ok = TextOutW(dc, x, y, wide.c_str(), (int)wide.size());
            SetBkMode(dc, mode);
            return ok != 0;
        });
    }
    if (labelled) draw_object_label(o, env, pen, w, b);
    // An erasing pass leaves the values out, or it would put up a new box for the object being
    // removed.
    if (values && !isErasePen(env, pen)) show_object_values(o, env);
}
} // namespace

// ---- labels and value boxes -----------------------------------------------------------------
void draw_object_label(Q9Obj *o, Env *env, Q9Gdi pen, HDC windowDc, HDC bufferDc) {
    if (!o) return;
    RECT box;
    if (!labelBox(o, &box)) {
        panic("object_utility", __LINE__);
        return;
    }
    const std::wstring text = toWide(get_object_label(o));
    // Either context will do for measuring, so labels also work when BufferOnly hides the
    // window's.
    HDC measure = windowDc ? windowDc : bufferDc;
    if (!measure) return;
    const LONG width = box.right - box.left, height = box.bottom - box.top;
    // This is the last resort: one line cut off with an ellipsis. Text that fits on one line is
    // centred instead, and text that fits when wrapped is set from the top left. In a box of 88 by
    // 20, text of 60 by 16 is centred, while text of 150 by 16 needs two lines, 32 high, and is
    // cut off.
    UINT format = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX;
    RECT one{0, 0, 0, 0};
    DrawTextW(measure, text.c_str(), (int)text.size(), &one, DT_CALCRECT | DT_SINGLELINE);
    if (one.right - one.left <= width && one.bottom - one.top <= height) {
        format = DT_SINGLELINE | DT_CENTER | DT_VCENTER;
    } else if (width > 0) {
        RECT wrapped{0, 0, width, 0};
        DrawTextW(measure, text.c_str(), (int)text.size(), &wrapped, DT_CALCRECT | DT_WORDBREAK);
        // The width is tested again because DrawText widens the rectangle when a single word is
        // longer than the line.
        if (wrapped.right - wrapped.left <= width && wrapped.bottom - wrapped.top <= height)
            format = DT_WORDBREAK | DT_LEFT | DT_TOP;
    }
    const bool erasing = isErasePen(env, pen);
    onBoth(windowDc, bufferDc, [&](HDC dc) {
        int mode = textBackground(dc, erasing);
        // Each context gets a fresh rectangle, since DrawText may change the one it is given.
        RECT r{gdiCoord(box.left), gdiCoord(box.top), gdiCoord(box.right), gdiCoord(box.bottom)};
        int drawn = DrawTextW(dc, text.c_str(), (int)text.size(), &r, format);
        SetBkMode(dc, mode);
        return drawn != 0;
    });
}

void show_object_values(Q9Obj *o, Env *env) {
    if (!o || !env || printingDiagramPicture) return;
    Q9List *areas = get_object_saved_areas(o);
    // An old box is taken down when the cursor has left the object, or while the left button or
    // Shift is held. This comes before the tests below, so a box also disappears after values were
    // switched off.
    if ((buttonOrShift() || !get_cursor_inside(o)) && areas && areas->count) restoreHoverAreas(env, areas);
    if (!(env->showValues & 1)) return;
    // Values are shown only for an object that is set to show always, marked or under the cursor.
    if (!get_show_always(o) && !get_marked_object(o) && !get_cursor_inside(o)) return;
    Q9Point anchor;
    if (!object_value_anchor(o, &anchor)) return;
    Q9List *texts = los_create(VALUE_BOX_LINES);
    if (!texts) return;
    strlist *lines = nullptr;
    if (object_value_lines(o, env, texts) > 0 && strlist_create(&lines, VALUE_BOX_LINES) && lines) {
        for (uint32_t i = 0; i < texts->count; ++i)
            if (texts->elements[i]) strlist_append(lines, static_cast<const char *>(texts->elements[i]));
        HDC measure = env->windowDC ? hdc(env->windowDC) : hdc(env->bufferDC);
        RECT extent{0, 0, 0, 0};
        const int lineHeight = measure ? textBlockExtent(measure, &extent, lines) : 0;
        // The box grows right and down from the anchor: an anchor at (300, 200) and a text block
        // of 120 by 48 give (300, 200, 420, 248).
        const RECT box{(LONG)anchor.x, (LONG)anchor.y, (LONG)saturate32((int64_t)anchor.x + extent.right),
                       (LONG)saturate32((int64_t)anchor.y + extent.bottom)};
        if (measure) markHoverArea(env, areas, box, lines, lineHeight, RGB(252, 248, 220));
    }
    // This is also reached when the object had no value lines, with lines still null. Every return
    // above comes before either list exists, so nothing is left behind.
    strlist_free(lines);
    los_freeDeep(texts);
}
