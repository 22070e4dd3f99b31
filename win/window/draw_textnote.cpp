// draw_textnote.cpp: text notes: a font of the note's own, the dotted frame, and the text only
// at the closest zoom.
#include <initializer_list>

#include "win/window/drawQ9Object.h"
#include "win/gdi_raii.h"
#include "model/env.h"
#include "model/objects.h"
#include "win/wtext.h"

using namespace drawdetail;

namespace {
// A point size from a file that asks for a font taller than any screen is refused.
constexpr int NOTE_FONT_PIXELS_MAX = 4096;

// The frame, and at zoom 100 the text, on one context.
int drawTextNoteOn(int32_t zoom, Env *env, HDC dc, HPEN pen, TextNote *n) {
    if (!dc || !n || !env) return 0;
    const bool erasing = pen == hpen(env->pens[PEN_BACKGROUND]);
    const COLORREF oldText = SetTextColor(dc, erasing ? Q9_BACKGROUND : RGB(0, 0, 0));
    // Without a frame the frame is drawn in the background colour.
    Selection sel(dc, n->frame ? pen : hpen(env->pens[PEN_BACKGROUND]));
    const Q9Rect &r = n->wRect;
    BOOL drawn = rectangle(dc, (int64_t)r.left - 10, (int64_t)r.top - 10, (int64_t)r.right + 10, (int64_t)r.bottom + 10);
    if (zoom == 100) {
        char text[1024];
        textNoteText(n, text, sizeof text);
        const std::wstring wide = toWide(text);
        RECT box{gdiCoord(r.left), gdiCoord(r.top), gdiCoord(r.right), gdiCoord(r.bottom)};
        DrawTextW(dc, wide.c_str(), (int)wide.size(), &box,
                  DT_WORDBREAK | DT_EXPANDTABS | DT_END_ELLIPSIS | DT_WORD_ELLIPSIS);
    }
    SetTextColor(dc, oldText);
    return drawn ? 1 : 0;
}
} // namespace

int drawTextNoteWin(TextNote *n, Env *env, Q9Gdi pen, Q9Dc dc1, Q9Dc dc2) {
    HDC a = hdc(dc1), b = hdc(dc2);
    // A full redraw draws into the back buffer alone: the window context is then missing.
    const HDC measure = a ? a : b;
    if (!n || !env || !measure) return 0;
    const int pixels = MulDiv(n->fontSize, GetDeviceCaps(measure, LOGPIXELSY), 72);
    if (pixels < -NOTE_FONT_PIXELS_MAX || pixels > NOTE_FONT_PIXELS_MAX) return 0;
    // Nothing of it can show (frame 10 pixels out, text inside): no font is made for it.
    Extent e;
    e.add((int64_t)n->wRect.left - 10, (int64_t)n->wRect.top - 10);
    e.add((int64_t)n->wRect.right + 10, (int64_t)n->wRect.bottom + 10);
    if (outsideContexts(a, b, e)) return 1;
    const std::wstring face = toWide(n->face);
    GdiFont font(CreateFontW(-pixels, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face.c_str()));
    if (!font) return 0;
    Selection fa(a, font.get());
    Selection fb(b, font.get());
    int result = 0;
    if ((!a || fa.ok()) && (!b || fb.ok())) {
        HPEN use = hpen(isErasePen(env, pen) ? pen : env->pens[PEN_DOT_BLACK]);
        result = 1;
        for (HDC dc : {a, b})
            if (dc) result = drawTextNoteOn(env->height, env, dc, use, n) && result;
    }
    fa.restore();
    fb.restore();
    return result;
}
