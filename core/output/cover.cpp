// cover.cpp: the cover picture's part of the drawing, its scale and colours.
#include "output/cover.h"

#include <cstdint>

#include "model/object_utility.h"
#include "model/q9obj.h"

namespace {
// Limits v to the range lo to hi; works in 64 bits so that callers can add and subtract 32-bit
// coordinates first.
int64_t held(int64_t v, int64_t lo, int64_t hi) { return v < lo ? lo : v > hi ? hi : v; }
} // namespace

int coverBounds(const Env *env, Q9Rect *bounds) {
    *bounds = Q9Rect{-1, -1, -1, -1};
    if (!env) return 0;
    const int32_t n = envObjectCount(env);
    bool found = false;
    int64_t left = 0, top = 0, right = 0, bottom = 0;
    // The first two entries of objTab are not looked at.
    for (int32_t i = 2; i < n; ++i) {
        const Q9Obj *o = env->objTab[i];
        if (!o || o->id == SECOND_STORE_Q9 || o->id == TEXTNOTE_Q9 || o->id == MARGIN_Q9 || o->id == BORDER_Q9) continue;
        if (o->id < PIPE_Q9 || o->id > TEXTNOTE_Q9) continue;
        Q9Rect r;
        get_object_bounds(&r, o);
        // The corners may come in either order, so they are sorted before they are compared.
        const int64_t l = r.left < r.right ? r.left : r.right, rr = r.left < r.right ? r.right : r.left;
        const int64_t t = r.top < r.bottom ? r.top : r.bottom, b = r.top < r.bottom ? r.bottom : r.top;
        // The first object sets the box outright; growing it from the zeros above would pull the
        // origin in.
        if (!found) {
            left = l, top = t, right = rr, bottom = b;
            found = true;
        } else {
            left = l < left ? l : left;
            top = t < top ? t : top;
            right = rr > right ? rr : right;
            bottom = b > bottom ? b : bottom;
        }
    }
    if (!found) return 0;
    if (left >= 16) left -= COVER_MARGIN;
    if (top > 15) top -= COVER_MARGIN;
    right += COVER_MARGIN;
    bottom += COVER_MARGIN;
    // A negative extent counts as 0, which leaves an empty box and the result 0.
    const int64_t maxX = env->dia_maxX > 0 ? env->dia_maxX : 0, maxY = env->dia_maxY > 0 ? env->dia_maxY : 0;
    left = held(left, 0, maxX);
    right = held(right, 0, maxX);
    top = held(top, 0, maxY);
    bottom = held(bottom, 0, maxY);
    // On every refusal *bounds keeps the -1 values set at the start.
    if (right <= left || bottom <= top) return 0;
    *bounds = Q9Rect{(int32_t)left, (int32_t)top, (int32_t)right, (int32_t)bottom};
    return 1;
}

int coverLayout(const Q9Rect &bounds, const Q9Rect &target, CoverLayout *layout) {
    const int64_t bw = (int64_t)bounds.right - bounds.left, bh = (int64_t)bounds.bottom - bounds.top;
    const int64_t tw = (int64_t)target.right - target.left, th = (int64_t)target.bottom - target.top;
    if (bw <= 0 || bh <= 0 || tw <= 0 || th <= 0 || !layout) return 0;
    float across = (float)tw / (float)bw, down = (float)th / (float)bh;
    // The smaller ratio lets the picture fit both ways: 400 by 200 into 200 by 50 gives 0.5 and
    // 0.25, so 0.25 is taken before the cap.
    float scale = across < down ? across : down;
    if (scale > COVER_MAX_SCALE) scale = COVER_MAX_SCALE;
    const int64_t width = held((int64_t)((float)bw * scale), 0, tw), height = held((int64_t)((float)bh * scale), 0, th);
    // A picture under one pixel either way is refused, and *layout is not written.
    if (!(scale > 0) || width < 1 || height < 1) return 0;
    layout->scale = scale;
    layout->width = (int)width;
    layout->height = (int)height;
    // Centred across only when enlarged; otherwise it starts at the left edge.
    layout->offsetX = scale <= 1 ? 0 : (int)((tw - width) / 2);
    return 1;
}

int coverPenSource(int slot) {
    switch (slot) {
    case PEN_PALE_GREY:
    case PEN_DOT_BLACK: return slot;
    case PEN_DOT_RED:
    // The dotted colours borrow the dotted black pen and so stay dotted; slots not named here
    // become plain black.
    case PEN_DOT_BLUE: return PEN_DOT_BLACK;
    default: return PEN_BLACK;
    }
}

int coverBrushKept(int slot) { return slot == BRUSH_PALE_GREY; }
