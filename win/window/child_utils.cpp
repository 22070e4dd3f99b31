// child_utils.cpp: centring the view on an object or a point, and bringing the mouse cursor
// along.
#include "win/window/child_window.h"

#include <cstdio>
#include <cstring>

#include "frame/diag.h"
#include "frame/terms.h"
#include "frame/utility.h"
#include "model/coords.h"
#include "model/diagram.h"
#include "model/env.h"
#include "model/object_utility.h"
#include "model/objects.h"
#include "model/properties.h"

namespace {
// Brings an object or a model point to the middle of the window and, if asked, the mouse cursor
// with it. centerInDiagram chooses the point, centerOnPoint turns it into a new Px and Py and
// redraws, and only then is the cursor placed, because its window position depends on the new
// view. The point (-1, -1) means that there is none, which works because valid coordinates start
// at 0. Sums are made in 64 bits before they are narrowed.
int32_t half(int64_t a, int64_t b) { return (int32_t)((a + b) / 2); }

// Takes 64-bit values so that a shifted centre can be checked before it is narrowed. Both limits
// belong to the extent.
bool inExtent(const Env *env, int64_t x, int64_t y) {
    return x >= 0 && x <= env->dia_maxX && y >= 0 && y <= env->dia_maxY;
}
} // namespace

Q9Point objectCenterPoint(const Q9Obj *o) {
    if (!o) return Q9Point{-1, -1};
    switch (o->id) {
    case PIPE_Q9: {
        const Pipe *p = static_cast<const Pipe *>(o);
        // A pipe is centred on its third node, not on the middle of its bounds.
        return Q9Point{p->mK[2].x, p->mK[2].y};
    }
    case LINK_Q9: {
        const Link *l = static_cast<const Link *>(o);
        return Q9Point{half(l->mx1, l->mx2), half(l->my1, l->my2)};
    }
    case SIGNAL_Q9: {
        const Signal *s = static_cast<const Signal *>(o);
        // A signal's point is the first end of its last segment.
        return Q9Point{s->last.mx1, s->last.my1};
    }
    case STORE_Q9: {
        const Store *s = static_cast<const Store *>(o);
        return Q9Point{s->cx, s->cy};
    }
    case PROCESS_Q9:
    case BORDER_Q9:
    case EVENT_Q9:
    case TERMINAL_Q9:
    case RESOURCE_Q9:
    case REFERENCE_Q9:
    case TEXTNOTE_Q9: {
        Q9Rect r{-1, -1, -1, -1};
        if (o->id == BORDER_Q9)
            r = static_cast<const Border *>(o)->mRect;
        else
            get_object_bounds(&r, o);
        return Q9Point{half(r.left, r.right), half(r.top, r.bottom)};
    }
    default: Q9_PANIC(); return Q9Point{-1, -1};
    }
}

Q9Point cursorModelPoint(const Env *env) {
    const Q9View v = currentViewOf(env);
    // The stored cursor is in client coordinates and is converted with the current view; beyond
    // the diagram's extent it yields no point.
    const int32_t x = wToMX(v, env->cursorX), y = wToMY(v, env->cursorY);
    if (!inExtent(env, x, y)) return Q9Point{-1, -1};
    return Q9Point{x, y};
}

namespace {
// Measures how far Px and Py lie from the model point in the middle of the client area. If Px is
// 500 and the middle shows 480, the offset is 20, and centring on 700 needs Px 720.
Q9Point viewOffset(const Env *env) {
    RECT c{};
    GetClientRect((HWND)env->hwnd, &c);
    const Q9View v = currentViewOf(env);
    return Q9Point{(int32_t)((int64_t)env->Px - wToMX(v, c.right / 2)), (int32_t)((int64_t)env->Py - wToMY(v, c.bottom / 2))};
}

void setViewCentre(Env *env, int32_t x, int32_t y) {
    // The new centre is stored before fixScrollBars, which is given only the Env.
    env->Px = x;
    env->Py = y;
    fixScrollBars(env);
    redrawEnv(env->windowDC, env->bufferDC, env, env->height, x, y);
}
} // namespace

int centerOnPoint(Env *env, int32_t x, int32_t y) {
    if (!env || !inExtent(env, x, y)) return 0;
    const Q9Point off = viewOffset(env);
    const int64_t nx = (int64_t)x + off.x, ny = (int64_t)y + off.y;
    // The shifted centre must lie in the extent too: with dia_maxX 1000, x 990 and an offset of 20
    // give 1010, and the view stays where it was.
    if (!inExtent(env, nx, ny)) return 0;
    setViewCentre(env, (int32_t)nx, (int32_t)ny);
    return 1;
}

namespace {
int moveCursorTo(Env *env, int32_t x, int32_t y) {
    HWND window = (HWND)env->hwnd;
    const Q9View v = currentViewOf(env);
    POINT p{mToWX(v, x), mToWY(v, y)};
    RECT c{};
    GetClientRect(window, &c);
    if (p.x >= c.left && p.x <= c.right && p.y >= c.top && p.y <= c.bottom) {
        // The Env keeps client coordinates, so they are stored before ClientToScreen overwrites
        // the point.
        env->cursorX = p.x;
        env->cursorY = p.y;
        ClientToScreen(window, &p);
        return SetCursorPos(p.x, p.y) ? 1 : 0;
    }
    messageBoxF((Q9Window)window, Q9_MB_ICONINFORMATION, translate("Q9 - problem vid markörförflyttning"), "%s.\n\n%s.",
                translate("Kan inte flytta markören till angiven centerpunkt"),
                translate("Gör diagramfönstret större och/eller flytta fönstret mot mitten av skärmen och försök igen"));
    return 0;
}

int moveCursorToObject(Env *env, int32_t x, int32_t y, const Q9Obj *o, int presentation) {
    if (o && presentation) {
        // The distance is in model units and is added before the conversion, so it scales with the
        // zoom: a process centred at y 200 puts the cursor at 235.
        int32_t below = 0;
        switch (o->id) {
        case PROCESS_Q9: below = 35; break;
        case EVENT_Q9:
        case RESOURCE_Q9:
        case REFERENCE_Q9: below = 15; break;
        case STORE_Q9: below = 10; break;
        case TERMINAL_Q9: below = 5; break;
        case PIPE_Q9:
        case BORDER_Q9:
        case SIGNAL_Q9:
        case LINK_Q9: break;
        default: Q9_PANIC(); break;
        }
        // The sum is capped at INT32_MAX so that the narrowing cannot wrap.
        y = (int32_t)((int64_t)y + below > INT32_MAX ? INT32_MAX : (int64_t)y + below);
    }
    return moveCursorTo(env, x, y);
}

void cannotCenterMessage(HWND window, const Q9Obj *o) {
    char first[300];
    if (!o || o->id == BORDER_Q9) {
        std::snprintf(first, sizeof first, "%s", translate("Kan inte centrera angiven punkt"));
    } else {
        char label[257];
        std::snprintf(label, sizeof label, "%s", get_object_label(o));
        std::snprintf(first, sizeof first, "%s %s \"%s\"", translate("Kan inte centrera"), object_kind_name(o, KIND_NOUN_DEFINITE), label);
    }
    // The composed text is passed as an argument, so a percent sign in a label is harmless.
    messageBoxF((Q9Window)window, Q9_MB_ICONINFORMATION, translate("Q9 - problem vid centrering"), "%s.\n\n%s.", first,
                translate("Gör diagramfönstret större och/eller flytta fönstret\nmot mitten av skärmen och försök igen"));
}
} // namespace

int centerInDiagram(Env *env, Q9Obj *o, int moveCursor) {
    if (!env || !o) return 0;
    const bool isBorder = o->id == BORDER_Q9;
    // For the border the point under the cursor is centred, as the border's own middle would say
    // nothing about where the user points.
    const Q9Point p = isBorder ? cursorModelPoint(env) : objectCenterPoint(o);
    if (p.x == -1 || p.y == -1) {
        // A cursor outside the diagram is passed over silently; an object without a point is
        // reported.
        if (!isBorder) cannotCenterMessage((HWND)env->hwnd, o);
        return 0;
    }
    if (!centerOnPoint(env, p.x, p.y)) {
        cannotCenterMessage((HWND)env->hwnd, o);
        return 0;
    }
    if (!moveCursor) return 1;
    const Border *b = static_cast<const Border *>(env->border);
    const int presentation = b ? b->props.status[BORDER_PRESENTATION] : 0;
    // A 0 from here means that the cursor could not be moved; the view has already been centred
    // and stays so.
    return moveCursorToObject(env, p.x, p.y, o, presentation) ? 1 : 0;
}
