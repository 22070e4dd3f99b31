// draw_resource.cpp: the resource box, with elliptic corners when a corner size is set, the
// attachment circle on its top edge and the does-not-exist line.
#include "win/window/drawQ9Object.h"
#include "model/coords.h"
#include "model/env.h"
#include "model/objects.h"

using namespace drawdetail;

// Draws the box first, since its fill would cover the later marks, then the circle below zoom 255
// and the line near the bottom when graphics are shown and the status is set. A corner size of
// zero turns off both the rounding and the inset of the line. The caller's pen and brush serve all
// three parts.
void drawResourceShape(Resource *res, Env *env, HDC w, HDC b) {
    const Q9Rect &r = res->wRect;
    const Q9View v = currentViewOf(env);
    const int32_t corner = resourceCornerSize();
    const int32_t cx = corner ? distToWX(v, corner) : 0, cy = corner ? distToWY(v, corner) : 0;
    onBoth(w, b, [&](HDC dc) {
        if (corner)
            return RoundRect(dc, gdiCoord(r.left), gdiCoord(r.top), gdiCoord(r.right), gdiCoord(r.bottom), gdiCoord(cx),
                             gdiCoord(cy)) != 0;
        return rectangle(dc, r.left, r.top, r.right, r.bottom) != 0;
    });
    if (env->height < 255) {
        const int64_t mx = ((int64_t)r.left + r.right) / 2;
        onBoth(w, b, [&](HDC dc) { return ellipse(dc, mx - 3, (int64_t)r.top - 3, mx + 3, (int64_t)r.top + 3) != 0; });
    }
    if (env->showGraphics && res->props.status[RESOURCE_NOT_EXISTING]) {
        const int64_t zoom = env->height > 0 ? env->height : 100;
        // Lies 5 model units above the bottom edge, which is 10 pixels at zoom 50.
        const int64_t y = (int64_t)r.bottom - 500 / zoom;
        const int64_t e = corner ? resourceLineInset(cx) : 0;
        onBoth(w, b, [&](HDC dc) { return line(dc, (int64_t)r.left + e, y, (int64_t)r.right - e, y) != 0; });
    }
}
