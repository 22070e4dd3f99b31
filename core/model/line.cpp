// line.cpp: the connection line.
#include "model/line.h"

#include "model/childtable.h"
#include "frame/diag.h"
#include "frame/terms.h"
#include "list/alloc.h"
#include "model/draw_iface.h"
#include "model/env.h"
#include "model/model_inner.h"
#include "model/objects.h"

// The end point is held 4 pixels inside the border's window rectangle; the start is not.
static void draw_line(Env *env, int32_t x1, int32_t y1, int32_t x2, int32_t y2, Q9Gdi pen);

namespace {
// create_line sets these three together, and a non-null g_ownerEnv is what refuses a second line.
// A path that frees the line must therefore clear it too, or no further line could be made.
Env *g_ownerEnv = nullptr;
Q9Window g_ownerWindow = nullptr;
Line *g_line = nullptr; // the one line, while it exists
} // namespace

Env *line_owner() { return g_ownerEnv; }

Line *create_line(Env *env, int32_t x1, int32_t y1, int32_t x2, int32_t y2, Q9Gdi pen, Q9Gdi pen2, Q9Gdi pen3,
                  Q9Gdi erasePen) {
    if (g_ownerEnv) {
        messageBoxF(nullptr, Q9_MB_ICONEXCLAMATION, translate("Q9: restriktion"), "%s",
                    translate("Du kan bara dra en förbindelselinje åt gången.\n\n"
                              "Avsluta dragning av förbindelselinje i föregående diagram."));
        return nullptr;
    }
    if (!env) return nullptr;
    Line *l = static_cast<Line *>(wcalloc(1, sizeof(Line)));
    if (!l) {
        messageBoxF(env->hwnd, Q9_MB_ICONHAND, translate("Q9 - resursbrist"), "%s\n%s",
                    translate("Det finns inte tillräckligt med minne för att påbörja linjedragningen."),
                    translate("Stäng ett eller flera andra program och försök igen."));
        return nullptr;
    }
    // Wanted and drawn points start out equal, so a hide_line before the first show_line works on
    // the same points. Nothing is drawn here.
    l->x1 = l->dx1 = x1;
    l->y1 = l->dy1 = y1;
    l->x2 = l->dx2 = x2;
    l->y2 = l->dy2 = y2;
    l->env = env;
    l->pen = pen;
    l->pen2 = pen2;
    l->pen3 = pen3;
    l->erasePen = erasePen;
    l->source = env->current_object;
    g_ownerEnv = env;
    // Kept so that end_line can compare it with the current child window.
    g_ownerWindow = env->hwnd;
    g_line = l;
    return l;
}

void release_line_of(Env *env) {
    // Only a diagram that made the line owns it: any other Env (even one never initiated) is
    // left untouched.
    if (!env || env != g_ownerEnv) return;
    // Must come before the free and before g_line is cleared: it is the comparison with g_line
    // that tells whether savedLine would be left pointing at freed memory.
    if (env->savedLine == g_line) env->savedLine = nullptr;
    wfree(g_line);
    g_line = nullptr;
    g_ownerEnv = nullptr;
    g_ownerWindow = nullptr;
}

Line *end_line(Line *line) {
    if (!line) return nullptr;
    // Both must hold: the line belongs to the owner and the owner's window is current. Otherwise
    // the line stays allocated and owned, and is handed back so that the caller keeps its pointer.
    if (line->env == g_ownerEnv && getCurrentChild() == g_ownerWindow) {
        if (line == g_line) g_line = nullptr;
        wfree(line);
        g_ownerEnv = nullptr;
        g_ownerWindow = nullptr;
        return nullptr;
    }
    messageBoxF(nullptr, Q9_MB_ICONEXCLAMATION, translate("Q9: restriktion"), "%s",
                translate("Omöjlig dragning av förbindelselinje."));
    return line;
}

void set_line_tip(Line *line, int tip, int32_t x, int32_t y) {
    if (!line) return;
    // Only the wanted points change. The drawn ones must stay, because hide_line needs them to
    // erase what is on screen.
    if (tip == 0) {
        line->x1 = x;
        line->y1 = y;
    } else if (tip == 1) {
        line->x2 = x;
        line->y2 = y;
    } else {
        plainMessageBox(nullptr, 0, "Line", "Error: No tip is specifyed");
    }
}

void show_line(Line *line) {
    if (!line) return;
    draw_line(line->env, line->x1, line->y1, line->x2, line->y2, line->pen);
    line->dx1 = line->x1;
    line->dy1 = line->y1;
    line->dx2 = line->x2;
    line->dy2 = line->y2;
}

void hide_line(Line *line) {
    if (!line) return;
    draw_line(line->env, line->dx1, line->dy1, line->dx2, line->dy2, line->erasePen);
}

// The order matters: hide_line erases at the drawn points, which show_line then overwrites. The
// other way round, the new line would be erased and the old one left standing.
void move_line(Line *line) {
    hide_line(line);
    show_line(line);
}

static void draw_line(Env *env, int32_t x1, int32_t y1, int32_t x2, int32_t y2, Q9Gdi pen) {
    if (!env) return;
    if (env->border && env->border->id == BORDER_Q9) {
        // The clamp applies to this drawing only and is not stored, so dx2 and dy2 may lie outside
        // the border. Erasing passes through the same clamp and meets the same pixels while wRect
        // is unchanged. With left 100 and right 500, an x2 of 520 is drawn at 496.
        const Q9Rect &b = static_cast<const Border *>(env->border)->wRect;
        // Formed in 64 bits: a border at the edge of the range must not wrap.
        x2 = clampTo(x2, addSaturated(b.left, 4), addSaturated(b.right, -4));
        y2 = clampTo(y2, addSaturated(b.top, 4), addSaturated(b.bottom, -4));
    }
    modelDraw().drawLine(env->windowDC, pen, x1, y1, x2, y2);
    modelDraw().drawLine(env->bufferDC, pen, x1, y1, x2, y2);
}
