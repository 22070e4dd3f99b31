// draw_process.cpp: the process box with its documentation-done stroke and automatic mark.
#include "win/window/drawQ9Object.h"
#include "win/gdi_raii.h"
#include "model/coords.h"
#include "model/env.h"
#include "model/objects.h"

using namespace drawdetail;

// Fills the box first, because the fill would cover the marks, then adds the stroke across the
// upper right corner and the hatched mark at the lower left. The stroke is sized straight from the
// zoom, the mark through the model-to-window view. Only the mark is left out for the erase pen and
// from zoom 225 up.
void drawProcessShape(Process *p, Env *env, Q9Gdi pen, HDC w, HDC b) {
    const Q9Rect &r = p->wRect;
    onBoth(w, b, [&](HDC dc) { return rectangle(dc, r.left, r.top, r.right, r.bottom) != 0; });
    const int64_t zoom = env->height > 0 ? env->height : 100;
    if (env->showGraphics && p->props.status[PROCESS_DOC_DONE]) {
        const int64_t d = 2000 / zoom; // 20 model units in pixels
        onBoth(w, b, [&](HDC dc) { return line(dc, (int64_t)r.right - d, r.top, r.right, (int64_t)r.top + d) != 0; });
    }
    if (isErasePen(env, pen) || env->height >= 225 || !p->props.status[PROCESS_AUTOMATIC]) return;
    const Q9View v = currentViewOf(env);
    // Measured from an edge at 3 units, the mark is 44 units wide, or 25 when there are document
    // references.
    const int64_t widthUnits = (p->props.documentReferences && p->props.documentReferences->count) ? 28 : 47;
    const int64_t left = mToWX(v, saturate32((int64_t)p->mRect.left + 3));
    const int64_t right = mToWX(v, saturate32((int64_t)p->mRect.left + widthUnits));
    const int64_t top = mToWY(v, saturate32((int64_t)p->mRect.bottom - 18));
    const int64_t bottom = mToWY(v, saturate32((int64_t)p->mRect.bottom - 3));
    // Outlives the selections inside the lambda, so it is no longer selected when it is deleted.
    GdiBrush hatch(CreateHatchBrush(HS_DIAGCROSS, RGB(128, 128, 128)));
    onBoth(w, b, [&](HDC dc) {
        Selection penSel(dc, hpen(env->pens[PEN_GREY]));
        Selection brushSel(dc, hatch.get());
        return rectangle(dc, left, top, right, bottom) != 0;
    });
}
