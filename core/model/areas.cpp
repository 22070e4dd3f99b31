// areas.cpp: the connection areas of processes, stores and resources.
#include "model/areas.h"

#include "model/model_common.h"

using namespace model_detail;

namespace {
// Given a window point, an object and a mode, finds which connection area of the object the point
// lies in, and draws the areas as it tests them. hit_connection_area checks the mode, picks the
// fill and passes an Outliner to the function for the object's kind. In AREA_MODE_START an area is
// drawn only when hit, and the result is itself a mode constant. In the other modes the candidate
// areas are outlined first, then the one under the point is painted over in colour and its area
// code returned. 0 means no area.
const char *const kFile = "areas";

// Right and bottom edges are outside, so a point on an edge shared by two adjoining rectangles
// belongs to one of them only, and an empty or inverted rectangle contains nothing.
bool ptIn(const Q9Rect &r, int32_t x, int32_t y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

struct Outliner {
    Env *env;
    Q9Gdi brush; // the object's fill
    // Every rectangle goes to the window and the buffer alike, so the two keep the same picture.
    void draw(Q9Rect r, int pen, Q9Gdi b) const {
        modelDraw().drawRect(env->windowDC, env->pens[pen], b, r);
        modelDraw().drawRect(env->bufferDC, env->pens[pen], b, r);
    }
    // dl and dr shift the left and right edges of the drawn rectangle only; callers test the point
    // against the unshifted one.
    void outline(Q9Rect r, int dl = 0, int dr = 0) const {
        r.left = addSaturated(r.left, dl);
        r.right = addSaturated(r.right, dr);
        draw(r, PEN_PALE_GREY, brush);
    }
    // A hit in the target modes, inset by 2 pixels, in the area's own colour.
    void hit(Q9Rect r, int pen, int brushSlot) const {
        // With edges 100 and 128 the coloured part runs from 102 to 126, which leaves the grey
        // outline visible around it.
        r.left = addSaturated(r.left, 2);
        r.top = addSaturated(r.top, 2);
        r.right = addSaturated(r.right, -2);
        r.bottom = addSaturated(r.bottom, -2);
        draw(r, pen, env->brushes[brushSlot]);
    }
};

// A new mode must be added here as well as to the switches per object, or hit_connection_area
// rejects it before reaching them.
bool knownMode(int mode) {
    switch (mode) {
    case AREA_MODE_START: case AREA_MODE_EVENT_SIGNAL: case AREA_MODE_PROCESS_FLOW: case AREA_MODE_PROCESS_SIGNAL:
    case AREA_MODE_RESOURCE_LINK: case AREA_MODE_STORE_FLOW: case AREA_MODE_TERMINAL: case AREA_MODE_REFERENCE:
        return true;
    default: return false;
    }
}

int processAreas(const Outliner &o, Process *p, int32_t x, int32_t y, int mode) {
    const Q9Rect *a = p->areas; // a[0] is area 1
    auto top3 = [&]() {
        o.outline(a[0], 0, 1);
        o.outline(a[1]);
        o.outline(a[2], -1, 0);
    };
    // The area code is the first signal code plus the index, so the three codes must be
    // consecutive and in the order of a[0] to a[2]; a hit in a[2] gives AREA_PROCESS_START_SIGNAL
    // + 2.
    auto testTop = [&]() -> int {
        static const int pens[3][2] = {{PEN_GREEN, BRUSH_GREEN}, {PEN_ORANGE, BRUSH_ORANGE}, {PEN_VERMILION, BRUSH_VERMILION}};
        for (int i = 0; i < 3; ++i)
            if (ptIn(a[i], x, y)) {
                o.hit(a[i], pens[i][0], pens[i][1]);
                return AREA_PROCESS_START_SIGNAL + i;
            }
        return 0;
    };
    auto test4 = [&]() -> int {
        if (!ptIn(a[3], x, y)) return 0;
        o.hit(a[3], PEN_VIOLET, BRUSH_VIOLET);
        return AREA_PROCESS_FLOW;
    };
    switch (mode) {
    case AREA_MODE_START:
        // Tested before a[5], so where the two overlap the signal wins over the flow.
        if (ptIn(a[6], x, y)) {
            o.outline(a[6], -1, 0);
            return AREA_MODE_PROCESS_SIGNAL;
        }
        if (ptIn(a[5], x, y)) {
            o.outline(a[5], -1, 0);
            return AREA_MODE_PROCESS_FLOW;
        }
        return 0;
    case AREA_MODE_EVENT_SIGNAL:
    case AREA_MODE_PROCESS_SIGNAL:
        top3();
        return testTop();
    case AREA_MODE_PROCESS_FLOW:
    case AREA_MODE_STORE_FLOW:
        o.outline(a[3], 1, 0);
        return test4();
    case AREA_MODE_RESOURCE_LINK:
        o.outline(a[4], 1, 0);
        if (!ptIn(a[4], x, y)) return 0;
        o.hit(a[4], PEN_GREEN, BRUSH_GREEN);
        return AREA_PROCESS_LINK;
    case AREA_MODE_TERMINAL:
    case AREA_MODE_REFERENCE: {
        // All four outlines come before either test, because an outline is filled and would cover
        // a highlight already drawn beneath it.
        o.outline(a[3], 1, 0);
        top3();
        int r = test4();
        return r ? r : testTop();
    }
    default: return 0;
    }
}

int storeAreas(const Outliner &o, const Env *env, Store *s, int32_t x, int32_t y, int mode) {
    const Q9View v = currentViewOf(env);
    // The box is worked out in model units around the centre and then converted: for cx 200 it
    // spans 150 to 250, with strips of 28 units at 150 to 178 and 222 to 250.
    const int32_t top = mToWY(v, addSaturated(s->cy, -15)), bottom = mToWY(v, addSaturated(s->cy, 15));
    const int32_t left = mToWX(v, addSaturated(s->cx, -50)), right = mToWX(v, addSaturated(s->cx, 50));
    const Q9Rect leftStrip{left, top, addSaturated(left, distToWX(v, 28)), bottom};
    // The distance is widened before the minus sign, so the negation is done in 64 bits and cannot
    // overflow.
    const Q9Rect rightStrip{addSaturated(right, -(int64_t)distToWX(v, 28)), top, right, bottom};
    switch (mode) {
    case AREA_MODE_START:
        if (!ptIn(rightStrip, x, y)) return 0;
        o.outline(rightStrip, -1, 0);
        return AREA_MODE_STORE_FLOW;
    case AREA_MODE_PROCESS_FLOW: case AREA_MODE_STORE_FLOW: case AREA_MODE_TERMINAL: case AREA_MODE_REFERENCE:
        o.outline(leftStrip, 1, 0);
        if (!ptIn(leftStrip, x, y)) return 0;
        o.hit(leftStrip, PEN_VIOLET, BRUSH_VIOLET);
        return AREA_STORE;
    default: return 0;
    }
}

int resourceAreas(const Outliner &o, const Env *env, Resource *r, int32_t x, int32_t y, int mode) {
    const Q9View v = currentViewOf(env);
    const Q9Rect &w = r->wRect;
    const int32_t two = distToWX(v, 2), twoY = distToWY(v, 2);
    // A link can start anywhere in the rectangle except a margin of 2 units, 16 at the bottom.
    const Q9Rect inner{addSaturated(w.left, two), addSaturated(w.top, twoY), addSaturated(w.right, -(int64_t)two),
                       addSaturated(w.bottom, -(int64_t)distToWY(v, 16))};
    // As a target only the left part counts, from 2 to 28 units off the left edge.
    const Q9Rect leftPart{addSaturated(w.left, two), addSaturated(w.top, twoY), addSaturated(w.left, distToWX(v, 28)), addSaturated(w.bottom, -(int64_t)twoY)};
    switch (mode) {
    case AREA_MODE_START:
        if (!ptIn(inner, x, y)) return 0;
        o.outline(inner, 1, 0);
        return AREA_MODE_RESOURCE_LINK;
    case AREA_MODE_PROCESS_FLOW: case AREA_MODE_TERMINAL: case AREA_MODE_REFERENCE:
        o.outline(leftPart, 1, 0);
        if (!ptIn(leftPart, x, y)) return 0;
        o.hit(leftPart, PEN_VIOLET, BRUSH_VIOLET);
        return AREA_RESOURCE;
    default: return 0;
    }
}
} // namespace

int hit_connection_area(Env *env, int32_t x, int32_t y, Q9Obj *object, int mode) {
    if (!env || !object) return 0;
    if (!knownMode(mode)) {
        messageBoxF(env->hwnd, 0, "", "%s", "");
        return 0;
    }
    // The fill the outlines are drawn with; put back by the drawer itself after each rectangle.
    Q9Gdi fill = env->brushes[BRUSH_BACKGROUND];
    // A process with a state brush keeps that fill under its outlines; without one the background
    // brush stays.
    if (object->id == PROCESS_Q9) {
        Q9Gdi state = process_state_brush(env, object);
        if (state) fill = state;
    }
    const Outliner o{env, fill};
    switch (object->id) {
    case PROCESS_Q9:
        // Above a height of 200 a process offers no areas and nothing is drawn; at exactly 200 it
        // still does.
        if (env->height > 200) return 0;
        return processAreas(o, static_cast<Process *>(object), x, y, mode);
    // Events, terminals and references have no partial areas: the point is not looked at and
    // nothing is drawn, the mode alone decides.
    case EVENT_Q9: return mode == AREA_MODE_START || mode == AREA_MODE_TERMINAL ? AREA_MODE_EVENT_SIGNAL : 0;
    case TERMINAL_Q9: return mode == AREA_MODE_START ? AREA_MODE_TERMINAL : 0;
    case REFERENCE_Q9: return mode == AREA_MODE_START ? AREA_MODE_REFERENCE : 0;
    case STORE_Q9: return storeAreas(o, env, static_cast<Store *>(object), x, y, mode);
    case RESOURCE_Q9: return resourceAreas(o, env, static_cast<Resource *>(object), x, y, mode);
    default: panic(kFile, __LINE__); return 0;
    }
}
