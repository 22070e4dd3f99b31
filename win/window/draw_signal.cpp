// draw_signal.cpp: signals: three segments, the hollow pixel arrow head into the target and the
// label box near the source.
#include <initializer_list>

#include "win/window/drawQ9Object.h"
#include "frame/strlist.h"
#include "win/gdi_raii.h"
#include "model/coords.h"
#include "model/env.h"
#include "model/object_utility.h"
#include "model/objects.h"
#include "win/frame/win_utility.h"

using namespace drawdetail;

// Draws a signal on up to two device contexts: three segments, then the arrow head over them, then
// the label box. The removed flag steers the flow: when erasing, with a button or shift held, or
// with s->inside zero, the saved hover areas are restored first and the label is left out.
void drawSignalWin(Signal *s, Env *env, Q9Gdi given, Q9Dc dc1, Q9Dc dc2) {
    if (!s || !env) return;
    HDC w = hdc(dc1), b = hdc(dc2);
    const bool erasing = isErasePen(env, given);
    const bool removed = erasing || buttonOrShift() || !s->inside;
    if (removed) restoreHoverAreas(env, s->savedAreas);
    Q9Gdi pen = given, thread = given;
    select_pen_and_pen_thread(&pen, &thread, s, env, given);
    // Left out whole when no part of it can show: the segments and the arrow head's pixels.
    Q9Point pixels[32];
    bool hollow[32];
    // From height 255 up n stays 0, so the unfilled pixel arrays are never read.
    const int n = env->height < 255
                      ? signalArrowHeadPixels(env->height, gdiCoord(s->last.wx2), gdiCoord(s->last.wy2), pixels, hollow)
                      : 0;
    // The extent leaves out the label box, so this early return is confined to the case that draws
    // no label.
    if (removed) {
        Extent e;
        for (const SignalSegment *g : {&s->first, &s->middle, &s->last}) {
            e.add(g->wx1, g->wy1);
            e.add(g->wx2, g->wy2);
        }
        for (int i = 0; i < n; ++i) e.add(pixels[i].x, pixels[i].y);
        if (outsideContexts(w, b, e)) return;
    }
    struct Part {
        const SignalSegment *segment;
        int code;
    } parts[3] = {{&s->first, SIGNAL_SEG_FIRST}, {&s->middle, SIGNAL_SEG_MIDDLE}, {&s->last, SIGNAL_SEG_LAST}};
    HPEN lastPen = hpen(pen);
    for (const Part &p : parts) {
        HPEN use = hpen(s->markedSegment == p.code ? thread : pen);
        // The last segment comes last in parts, so the head takes that segment's colour, marked or
        // not.
        lastPen = use;
        const SignalSegment &g = *p.segment;
        onBoth(w, b, [&](HDC dc) {
            Selection sel(dc, use);
            return line(dc, g.wx1, g.wy1, g.wx2, g.wy2) != 0;
        });
    }
    if (env->height < 255) {
        const COLORREF colour = penColour(lastPen);
        onBoth(w, b, [&](HDC dc) {
            // Hollow pixels are painted in the background colour over the segment already drawn,
            // so the head must follow the lines.
            for (int i = 0; i < n; ++i) SetPixel(dc, pixels[i].x, pixels[i].y, hollow[i] ? Q9_BACKGROUND : colour);
            return true;
        });
    }
    if (removed) return;

    strlist *lines = nullptr;
    HDC measure = w ? w : b;
    if (measure && strlist_create(&lines, 1) && lines && strlist_append(lines, s->props.designation)) {
        RECT extent{0, 0, 0, 0};
        const int lineHeight = textBlockExtent(measure, &extent, lines);
        const bool fromProcess = s->source && s->source->id == PROCESS_Q9;
        // Offsets are in model units: from (100, 50) the label goes to (120, 50) for a process
        // source, otherwise to (90, 70). The 8 taken off y below is in window units, the same at
        // every zoom.
        const int32_t mx = saturate32((int64_t)s->first.mx1 + (fromProcess ? 20 : -10));
        const int32_t my = saturate32((int64_t)s->first.my1 + (fromProcess ? 0 : 20));
        const Q9View v = currentViewOf(env);
        const int64_t x = mToWX(v, mx), y = (int64_t)mToWY(v, my) - 8;
        const RECT box{(LONG)saturate32(x), (LONG)saturate32(y), (LONG)saturate32(x + extent.right),
                       (LONG)saturate32(y + extent.bottom)};
        markHoverArea(env, s->savedAreas, box, lines, lineHeight, RGB(228, 228, 228));
    }
    strlist_free(lines);
}
