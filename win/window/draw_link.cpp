// draw_link.cpp: links: one straight line and, below zoom 130, the value box.
#include "win/window/drawQ9Object.h"
#include "win/gdi_raii.h"
#include "model/env.h"
#include "model/object_utility.h"
#include "model/objects.h"

using namespace drawdetail;

// When the link is erased or left, or a button or Shift is held, the saved hover pixels go back
// first, so that they cannot overwrite the new line. The line follows, in the thread pen if
// marked, and the values come last. Text colours change only after the early return and are reset
// at the end.
void drawLinkWin(Link *l, Env *env, Q9Gdi given, Q9Dc dc1, Q9Dc dc2) {
    if (!l || !env) return;
    HDC w = hdc(dc1), b = hdc(dc2);
    const bool erasing = isErasePen(env, given);
    const bool button = buttonOrShift();
    if (erasing || button || !l->inside) restoreHoverAreas(env, l->savedAreas);
    // Below zoom 130 a mark alone is enough, even while erasing, and a link with values is not
    // skipped as invisible.
    const bool values = env->height < 130 && ((l->inside && !erasing && !button) || l->marked);
    if (!values) {
        // Left out when its line cannot show.
        Extent e;
        e.add(l->wx1, l->wy1);
        e.add(l->wx2, l->wy2);
        if (outsideContexts(w, b, e)) return;
    }
    const COLORREF text = (l->inside && !button) ? RGB(0, 0, 0) : Q9_BACKGROUND;
    const COLORREF oldW = w ? SetTextColor(w, text) : 0, oldB = b ? SetTextColor(b, text) : 0;
    Q9Gdi pen = given, thread = given;
    select_pen_and_pen_thread(&pen, &thread, l, env, given);
    HPEN use = hpen(l->marked ? thread : pen);
    onBoth(w, b, [&](HDC dc) {
        Selection sel(dc, use);
        return line(dc, l->wx1, l->wy1, l->wx2, l->wy2) != 0;
    });
    if (values) show_object_values(l, env);
    if (w) SetTextColor(w, oldW);
    if (b) SetTextColor(b, oldB);
}
