// draw_pipe.cpp: flows: the route, the pixel arrow head, the marked segment, and the label box
// placed near the segment under the cursor where it covers no other flow.
#include <cstdio>

#include "win/window/drawQ9Object.h"
#include "frame/geometry.h"
#include "frame/strlist.h"
#include "win/gdi_raii.h"
#include "model/env.h"
#include "model/object_utility.h"
#include "model/objects.h"
#include "win/frame/win_utility.h"

using namespace drawdetail;

namespace {
// The route K1, K2, (K2.x, K3.y), K4.
BOOL route(HDC dc, const Pipe *f) {
    const Q9Point *k = f->wK;
    return line(dc, k[0].x, k[0].y, k[1].x, k[1].y) && line(dc, k[1].x, k[1].y, k[1].x, k[2].y) &&
           line(dc, k[1].x, k[2].y, k[3].x, k[3].y);
}

// A search area for the label box in window pixels; fromRight makes scan begin each row at the
// right edge and step left.
struct Region {
    int64_t left, top, right, bottom;
    bool fromRight;
};

// On false *r keeps its old value, so the caller must set it beforehand.
bool endRect(const Q9Obj *o, Q9Rect *r) {
    if (!o) return false;
    const Q9Rect *p = get_object_rect(const_cast<Q9Obj *>(o));
    if (!p) return false;
    *r = *p;
    return true;
}

bool crossesOtherFlow(const Pipe *flow, const Env *env, int64_t x1, int64_t y, int64_t x2) {
    // Held to 0..ENV_TABLE_SIZE so that a bad count cannot run the loop past the table.
    const int32_t n = env->nextPipe < 0 ? 0 : (env->nextPipe > ENV_TABLE_SIZE ? ENV_TABLE_SIZE : env->nextPipe);
    for (int32_t i = 0; i < n; ++i) {
        const Q9Obj *o = env->pipeTab[i];
        // The id check is what makes the cast to Pipe below valid.
        if (!o || o == flow || o->id != PIPE_Q9) continue;
        if (segment_crosses_flow_route(saturate32(x1), saturate32(y), saturate32(x2), saturate32(y),
                                       static_cast<const Pipe *>(o)->wK))
            return true;
    }
    return false;
}

// Clips the region to the client area, then tries upper left corners in rows 10 pixels apart, top
// down, and takes the first whose top edge crosses no other flow. With left 100, right 300 and w
// 50 a row tries x = 101, 111 up to 241, or from the right 249 down to 109. An inverted or too
// small region gives false.
bool scan(const Region &region, const Pipe *flow, const Env *env, int64_t w, int64_t h, const RECT &client,
          POINT *place) {
    const int64_t left = region.left > client.left ? region.left : client.left;
    const int64_t top = region.top > client.top ? region.top : client.top;
    const int64_t right = region.right < client.right ? region.right : client.right;
    const int64_t bottom = region.bottom < client.bottom ? region.bottom : client.bottom;
    // Strictly inside: one pixel clear of every edge.
    for (int64_t y = top + 1; y + h < bottom; y += 10) {
        for (int64_t i = 0;; ++i) {
            const int64_t x = region.fromRight ? right - 1 - w - 10 * i : left + 1 + 10 * i;
            if (x <= left || x + w >= right) break;
            if (crossesOtherFlow(flow, env, x, y, x + w)) continue;
            *place = POINT{(LONG)x, (LONG)y};
            return true;
        }
    }
    return false;
}

// The flow's arrow head left of the tip, for zoom h, in the colour.
void drawArrowHead(HDC dc, int32_t h, int32_t x, int32_t y, COLORREF colour) {
    Q9Point pixels[12];
    const int n = pipeArrowHeadPixels(h, gdiCoord(x), gdiCoord(y), pixels);
    for (int i = 0; i < n; ++i) SetPixel(dc, pixels[i].x, pixels[i].y, colour);
}

// The marked segment with the thread pen; segment 3 with its arrow head below zoom 255.
void drawPipeSegment(Pipe *f, Env *env, HPEN thread, HDC w, HDC b, int erasing) {
    const Q9Point *k = f->wK;
    const int s = f->markedSegment;
    onBoth(w, b, [&](HDC dc) {
        Selection pen(dc, thread);
        switch (s) {
        case PIPE_SEG_FIRST: return line(dc, k[0].x, k[0].y, k[1].x, k[1].y) != 0;
        case PIPE_SEG_MIDDLE: return line(dc, k[1].x, k[1].y, k[1].x, k[2].y) != 0;
        case PIPE_SEG_LAST: return line(dc, k[2].x, k[2].y, k[3].x, k[3].y) != 0;
        default: return false;
        }
    });
    // The thread line runs to the tip, so the head is painted again after it.
    if (s == PIPE_SEG_LAST && env->height < 255) {
        const COLORREF c = erasing ? Q9_BACKGROUND : RGB(0, 0, 255);
        onBoth(w, b, [&](HDC dc) {
            drawArrowHead(dc, env->height, k[3].x, k[3].y, c);
            return true;
        });
    }
}
} // namespace

// Lays four regions around the route and scans them one by one until a place is free; *place is
// written only on success.
int findFlowLabelPlace(const Pipe *f, const Env *env, int32_t width, int32_t height, POINT *place) {
    if (!f || !env || !place) return 0;
    const Q9Point *k = f->wK;
    const int64_t W = width;
    Q9Rect S{0, 0, 0, 0}, T{0, 0, 0, 0};
    const bool haveS = endRect(f->source, &S), haveT = endRect(f->target, &T);
    // With K1 (100,200), K2 (180,200) and width 60 this spans 110..250 by 170..230, so the first
    // corner tried is (111,171) when the client area holds it all.
    const Region r1{(int64_t)k[0].x + 10, (int64_t)k[0].y - 30, (int64_t)k[1].x + W + 10, (int64_t)k[0].y + 30, false};
    const Region r2{(int64_t)k[2].x - 20, (int64_t)k[2].y - 20, (int64_t)k[3].x - 10, (int64_t)k[2].y + 30, false};
    const Region r3{(int64_t)k[2].x - 20, (int64_t)k[0].y, (int64_t)k[1].x + W + 10, (int64_t)T.top + 10, false};
    // With K3.x 300 and width 60 this spans x 230..310; scanned from the right, a row tries only
    // 249 and 239, which keeps the box close to K3.x.
    const Region r4{(int64_t)k[2].x - W - 10, (int64_t)S.bottom + 20, (int64_t)k[2].x + 10, (int64_t)T.top + 20, true};
    const Region *order[4];
    // The regions along the hit segment itself come last; a value that is no segment gives 0 at
    // once.
    switch (f->hitSegment) {
    case PIPE_SEG_FIRST: order[0] = &r3, order[1] = &r4, order[2] = &r2, order[3] = &r1; break;
    case PIPE_SEG_MIDDLE: order[0] = &r1, order[1] = &r2, order[2] = &r3, order[3] = &r4; break;
    case PIPE_SEG_LAST: order[0] = &r3, order[1] = &r4, order[2] = &r1, order[3] = &r2; break;
    default: return 0;
    }
    const RECT client = clientRect(env);
    for (const Region *r : order) {
        // The regions bounded by an end object need that end.
        if ((r == &r3 && !haveT) || (r == &r4 && (!haveS || !haveT))) continue;
        if (scan(*r, f, env, width, height, client, place)) return 1;
    }
    return 0;
}

// Draws in layers, each over the one before: route, arrow head, dotted line of an alternate flow,
// marked segment, then label box and values. When the flow is erased or left, or a button or Shift
// is held, saved hover pixels go back before everything else, since restoring them later would
// wipe the new route, and the work ends before the label.
void drawPipeWin(Pipe *f, Env *env, Q9Gdi given, Q9Dc dc1, Q9Dc dc2) {
    if (!f || !env) return;
    HDC w = hdc(dc1), b = hdc(dc2);
    const bool erasing = isErasePen(env, given);
    const bool removed = erasing || buttonOrShift() || !f->inside;
    if (removed) restoreHoverAreas(env, f->savedAreas);
    if (removed) {
        // Left out whole when no part of it can show: the route and the arrow head's pixels.
        Extent e;
        for (int i = 0; i < 4; ++i) e.add(f->wK[i].x, f->wK[i].y);
        // The corner between the middle and last legs lies on the route but is not one of the four
        // points.
        e.add(f->wK[1].x, f->wK[2].y);
        Q9Point pixels[12];
        const int n = env->height < 800 ? pipeArrowHeadPixels(env->height, gdiCoord(f->wK[3].x), gdiCoord(f->wK[3].y), pixels) : 0;
        for (int i = 0; i < n; ++i) e.add(pixels[i].x, pixels[i].y);
        if (outsideContexts(w, b, e)) return;
    }
    Q9Gdi pen = given, thread = given;
    select_pen_and_pen_thread(&pen, &thread, f, env, given);
    onBoth(w, b, [&](HDC dc) {
        Selection s(dc, hpen(pen));
        return route(dc, f) != 0;
    });
    const Q9Point &tip = f->wK[3];
    if (env->height < 800 && !f->alternate) {
        // A printed picture always shows black heads.
        COLORREF c = RGB(0, 0, 0);
        // Erasing is tested before inside, so a flow under the cursor still loses its head when
        // erased.
        if (!printingDiagramPicture && erasing)
            c = Q9_BACKGROUND;
        else if (!printingDiagramPicture && f->inside)
            c = RGB(0, 255, 255);
        onBoth(w, b, [&](HDC dc) {
            drawArrowHead(dc, env->height, tip.x, tip.y, c);
            return true;
        });
    }
    // Left out when erasing, as it would put black dots back on the cleared route.
    if (f->alternate && !erasing) {
        onBoth(w, b, [&](HDC dc) {
            Selection s(dc, hpen(env->pens[PEN_DOT_BLACK]));
            return route(dc, f) != 0;
        });
    }
    if (f->markedSegment >= PIPE_SEG_FIRST && f->markedSegment <= PIPE_SEG_LAST)
        drawPipeSegment(f, env, hpen(thread), w, b, erasing);
    if (removed) return;

    // The label box: the short designation, with the number of documents of an advanced flow.
    char text[ROLE_SHORT_SIZE + 32];
    std::snprintf(text, sizeof text, "%s", f->props.shortDesignation);
    const uint32_t documents = f->props.documentReferences ? f->props.documentReferences->count : 0;
    if (f->avancerat && documents && env->height < 130) {
        char number[24];
        // The largest count, 4294967295, makes 15 characters, so 24 bytes are enough.
        std::snprintf(number, sizeof number, "   [%u]", documents);
        std::snprintf(text, sizeof text, "%s%s", f->props.shortDesignation, number);
    }
    strlist *lines = nullptr;
    // The window's context may be absent, as under BufferOnly; the back buffer then measures.
    HDC measure = w ? w : b;
    if (measure && strlist_create(&lines, 1) && lines && strlist_append(lines, text)) {
        RECT extent{0, 0, 0, 0};
        const int lineHeight = textBlockExtent(measure, &extent, lines);
        const RECT client = clientRect(env);
        if (extent.right < client.right - client.left && extent.bottom < client.bottom - client.top) {
            POINT at;
            // With no free place the box goes 10 pixels right of and above K2, without a test for
            // other flows: K2 (180,200) gives (190,190).
            if (!findFlowLabelPlace(f, env, extent.right, extent.bottom, &at))
                at = POINT{(LONG)saturate32((int64_t)f->wK[1].x + 10), (LONG)saturate32((int64_t)f->wK[1].y - 10)};
            const RECT box{at.x, at.y, (LONG)saturate32((int64_t)at.x + extent.right),
                           (LONG)saturate32((int64_t)at.y + extent.bottom)};
            // Repeated draws under the cursor can stack several areas in savedAreas; the next draw
            // with removed set puts them all back.
            markHoverArea(env, f->savedAreas, box, lines, lineHeight, RGB(228, 228, 228));
        }
    }
    strlist_free(lines);
    if (env->showValues & 1) show_object_values(f, env);
}
