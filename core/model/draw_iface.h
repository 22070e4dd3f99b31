// draw_iface.h: what the diagram model needs of the window side to draw, without GDI. The Win32
// front end fills the table with its per-kind drawers and GDI calls; the tests fill it with a
// recorder. Entries left NULL keep the defaults, which draw nothing, hand out placeholder
// regions and report a window at (0, 0) that is not minimised.
#pragma once
#include <cstdint>

#include "list/list.h"
#include "q9types.h"

struct Env;
struct Q9Obj;
struct Pipe;
struct Signal;
struct Link;
struct Border;
struct Margin;
struct TextNote;

struct Q9DcState {
    Q9Color background;
    Q9Color text;
    int mode; // background mode
};
// Background modes, with the Win32 values.
enum { Q9_BK_TRANSPARENT = 1, Q9_BK_OPAQUE = 2 };

struct Q9ModelDraw {
    // ---- per-kind drawers: each draws on both contexts ----
    void (*drawPipe)(Pipe *flow, Env *env, Q9Gdi pen, Q9Dc dc1, Q9Dc dc2);
    void (*drawSignal)(Signal *signal, Env *env, Q9Gdi pen, Q9Dc dc1, Q9Dc dc2);
    void (*drawLink)(Link *link, Env *env, Q9Gdi pen, Q9Dc dc1, Q9Dc dc2);
    // The area-object drawer (drawObjectIfVisible): shape, label, number and value box.
    void (*drawAreaObject)(Q9Obj *object, Env *env, Q9Gdi pen);
    void (*drawBorder)(Border *border, Env *env, Q9Gdi pen, Q9Dc dc1, Q9Dc dc2);
    // Paints the strips given as bits (1 top, 2 bottom, 4 left, 8 right, see marginStrips).
    void (*drawMargin)(Margin *margin, Env *env, int strips, Q9Dc dc1, Q9Dc dc2);
    int (*drawTextNote)(TextNote *note, Env *env, Q9Gdi pen, Q9Dc dc1, Q9Dc dc2);
    // A straight line with the pen on one context (the connection line being drawn).
    void (*drawLine)(Q9Dc dc, Q9Gdi pen, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    // A rectangle drawn with the pen and filled with the brush on one context (outlines of
    // connection areas).
    void (*drawRect)(Q9Dc dc, Q9Gdi pen, Q9Gdi brush, const Q9Rect &rect);

    // ---- context state ----
    void (*selectObject)(Q9Dc dc, Q9Gdi object);
    Q9DcState (*getDcState)(Q9Dc dc);
    void (*setDcState)(Q9Dc dc, const Q9DcState &state);

    // ---- regions of events, terminals, references (ellipse) and stores (polygon) ----
    Q9Gdi (*createEllipticRegion)(const Q9Rect &rect);
    Q9Gdi (*createPolygonRegion)(const Q9Point *points, int count);
    void (*deleteRegion)(Q9Gdi region);
    // 1 when the point (window coordinates) lies in the region.
    int (*pointInRegion)(Q9Gdi region, int32_t x, int32_t y);

    // ---- saved screen areas (records of the hover emphasis) ----
    void (*freeScreenArea)(void *area);
    void *(*cloneScreenArea)(const void *area);
    // Puts every area of the list back on both contexts and empties the list.
    void (*restoreHoverAreas)(Env *env, Q9List *areas);

    // ---- the window ----
    // The window's rectangle in screen coordinates (the origin of the conversions).
    void (*windowRect)(Q9Window window, Q9Rect *rect);
    int (*isMinimised)(Q9Window window);
};

const Q9ModelDraw &modelDraw();
// Installs a table; NULL entries keep the entry in force. Returns the previous table.
Q9ModelDraw setModelDraw(const Q9ModelDraw &table);
Q9ModelDraw defaultModelDraw();

// The window's screen rectangle through the table.
Q9Rect windowScreenRect(Q9Window window);
