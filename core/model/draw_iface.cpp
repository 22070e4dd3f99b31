// draw_iface.cpp: the drawing table in force and its defaults.
#include "model/draw_iface.h"

#include <cstdint>

#include "frame/diag.h"
#include "frame/utility.h"
#include "hook_table.h"
#include "list/alloc.h"

namespace {
// Entries never installed are impossible states: each panics, then draws nothing and
// answers as an empty window would.
void noPipe(Pipe *, Env *, Q9Gdi, Q9Dc, Q9Dc) { Q9_PANIC(); }
void noSignal(Signal *, Env *, Q9Gdi, Q9Dc, Q9Dc) { Q9_PANIC(); }
void noLink(Link *, Env *, Q9Gdi, Q9Dc, Q9Dc) { Q9_PANIC(); }
void noArea(Q9Obj *, Env *, Q9Gdi) { Q9_PANIC(); }
void noBorder(Border *, Env *, Q9Gdi, Q9Dc, Q9Dc) { Q9_PANIC(); }
void noMargin(Margin *, Env *, int, Q9Dc, Q9Dc) { Q9_PANIC(); }
int noNote(TextNote *, Env *, Q9Gdi, Q9Dc, Q9Dc) {
    Q9_PANIC();
    return 0;
}
void noLine(Q9Dc, Q9Gdi, int32_t, int32_t, int32_t, int32_t) { Q9_PANIC(); }
void noRect(Q9Dc, Q9Gdi, Q9Gdi, const Q9Rect &) { Q9_PANIC(); }
void noSelect(Q9Dc, Q9Gdi) { Q9_PANIC(); }
Q9DcState noState(Q9Dc) {
    Q9_PANIC();
    return Q9DcState{0, 0, 0};
}
void noSetState(Q9Dc, const Q9DcState &) { Q9_PANIC(); }
// A region is then only a token that tells "made".
Q9Gdi placeholderRegion() { return reinterpret_cast<Q9Gdi>(static_cast<uintptr_t>(1)); }
// Answers non-null so that a caller testing for a made region goes on. The token is no real handle
// and must only go back into this table's region calls.
Q9Gdi placeEllipse(const Q9Rect &) {
    Q9_PANIC();
    return placeholderRegion();
}
Q9Gdi placePolygon(const Q9Point *, int) {
    Q9_PANIC();
    return placeholderRegion();
}
void noDeleteRegion(Q9Gdi) { Q9_PANIC(); }
int notInRegion(Q9Gdi, int32_t, int32_t) {
    Q9_PANIC();
    return 0;
}
void noFreeArea(void *) { Q9_PANIC(); }
void *noCloneArea(const void *) {
    Q9_PANIC();
    return nullptr;
}
// Only the count drops to 0: a caller expects an empty list after a restore, though nothing is
// painted here.
void noRestore(Env *, Q9List *areas) {
    Q9_PANIC();
    if (areas) areas->count = 0;
}
void originRect(Q9Window, Q9Rect *rect) {
    Q9_PANIC();
    *rect = Q9Rect{0, 0, 0, 0};
}
int notMinimised(Q9Window) {
    Q9_PANIC();
    return 0;
}

Q9ModelDraw g_draw = defaultModelDraw();
} // namespace

// The initialiser is positional and must follow the field order of Q9ModelDraw. A field added at
// the end without its default here would become NULL and fail when called.
Q9ModelDraw defaultModelDraw() {
    return Q9ModelDraw{noPipe, noSignal, noLink, noArea, noBorder, noMargin, noNote, noLine, noRect,
                       noSelect, noState, noSetState, placeEllipse, placePolygon, noDeleteRegion,
                       notInRegion, noFreeArea, noCloneArea, noRestore, originRect, notMinimised};
}

const Q9ModelDraw &modelDraw() { return g_draw; }

Q9ModelDraw setModelDraw(const Q9ModelDraw &t) { return takeHookEntries(g_draw, t, g_draw); }

// Releases each area through the table before the list, since the areas are reached only through
// its elements. The caller's pointer is dangling afterwards.
void freeSavedAreas(Q9List *areas) {
    if (!areas) return;
    for (uint32_t i = 0; i < areas->count; ++i)
        if (areas->elements[i]) g_draw.freeScreenArea(areas->elements[i]);
    listfree(areas);
}

// Makes a deep copy that the caller releases with freeSavedAreas. NULL entries and areas that
// could not be cloned are left out, so indexes may shift: of three areas with the second NULL, the
// third lands at index 1. Under the default table no area clones and the copy is empty.
Q9List *cloneSavedAreas(const Q9List *areas) {
    if (!areas) return nullptr;
    Q9List *copy = createlist(areas->capacity);
    if (!copy) return nullptr;
    for (uint32_t i = 0; i < areas->count; ++i) {
        void *area = areas->elements[i] ? g_draw.cloneScreenArea(areas->elements[i]) : nullptr;
        if (area) appendlist(copy, area);
    }
    return copy;
}

// The rectangle starts as zeros, so an entry that writes nothing still gives a defined result.
Q9Rect windowScreenRect(Q9Window window) {
    Q9Rect r{0, 0, 0, 0};
    g_draw.windowRect(window, &r);
    return r;
}
