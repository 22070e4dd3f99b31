// pipe.cpp: flows: the route of three axis-parallel segments, its arithmetic and hit test, the
// geometry and consistency checks, and the family of the kind.
#include "model/connections.h"
#include "model/line_checks.h"
#include "model/model_common.h"
#include "model/model_hooks.h"

using namespace model_detail;

namespace {
// Builds, copies, measures, checks and draws flows whose route is four corner points: across,
// down, across. The corners in mK are model coordinates and the master copy; wK is derived from
// them for one view and has to be recomputed by recalcKind when the view or the route changes.
// newPipeBetween finds both ends from the connected objects and hands them to newPipe. Copying
// goes through cloneKind and assignKind, which share one rule for the counted reference in
// articles: the clone takes one, and the assignment moves it.
const char *const kFile = "pipe";

// The middle segment stands halfway between the ends: (10, 5) to (110, 45) gives corners (10, 5),
// (60, 5), (60, 45), (110, 45). The sum is taken in 64 bits since two large x values would
// overflow 32. The route is also copied to saved.
void setRoute(Pipe *p, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    int32_t xm = (int32_t)(((int64_t)x1 + x2) / 2);
    p->mK[0] = {x1, y1};
    p->mK[1] = {xm, y1};
    p->mK[2] = {xm, y2};
    p->mK[3] = {x2, y2};
    for (int i = 0; i < 4; ++i) p->saved[i] = p->mK[i];
}

void windowRoute(Pipe *p, const Q9View &v) {
    for (int i = 0; i < 4; ++i) p->wK[i] = {mToWX(v, p->mK[i].x), mToWY(v, p->mK[i].y)};
}

// Where a flow leaves (K1) or enters (K4) an object, in model coordinates. 0 for other kinds.
int endPoint(Q9Obj *o, bool asSource, const Q9View &v, Q9Point *p) {
    // The end is placed from the number of flows already attached, before the new one is counted,
    // so successive flows fan out downwards. A process with two out flows puts the third at top +
    // 8 * 2 + 30 = top + 46. For an unlisted kind *p is left unset.
    switch (o->id) {
    case PROCESS_Q9: {
        Process *r = static_cast<Process *>(o);
        int64_t n = asSource ? r->outFlowCount : r->inFlowCount;
        *p = {asSource ? r->mRect.right : r->mRect.left, (int32_t)(r->mRect.top + 8 * n + 30)};
        return 1;
    }
    case STORE_Q9: {
        // The spacing is added in model units on the source side and in window units on the
        // target side, as the stores always have been.
        Store *s = static_cast<Store *>(o);
        // The store's ends come from its window pentagon, so wPentagon must already match the view
        // v, or the conversion back to model units gives a wrong point.
        int32_t l = s->wPentagon[0].x, r = s->wPentagon[2].x, t = s->wPentagon[0].y;
        if (asSource)
            *p = {wToMX(v, r + 1), (int32_t)((int64_t)wToMY(v, t) + 4 * s->outFlowCount + 10)};
        else
            *p = {wToMX(v, l), wToMY(v, (int32_t)((int64_t)t + 4 * s->inFlowCount + 10))};
        return 1;
    }
    case TERMINAL_Q9:
    case REFERENCE_Q9: {
        const Q9Rect &m = o->id == TERMINAL_Q9 ? static_cast<Terminal *>(o)->mRect : static_cast<Reference *>(o)->mRect;
        *p = {asSource ? m.right : m.left, (int32_t)(((int64_t)m.top + m.bottom) / 2)};
        return 1;
    }
    case RESOURCE_Q9: {
        const Q9Rect &m = static_cast<Resource *>(o)->mRect;
        if (asSource)
            *p = {m.right, (int32_t)(((int64_t)m.top + m.bottom) / 2)};
        else
            *p = {m.left, (int32_t)((int64_t)m.top + 20)};
        return 1;
    }
    default: return 0;
    }
}
} // namespace

Pipe *newPipe(Q9Window window, Env *env, const char *name, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
              Q9Gdi pen) {
    Pipe *p = allocRecord<Pipe>(window, "ett flöde");
    if (!p) return nullptr;
    p->id = PIPE_Q9;
    p->window = window;
    p->pen = pen;
    p->hitSegment = -1;
    p->traceState = -1;
    p->flags = initialFlags();
    // This clears the whole role record, so layers and both designations are set after it. The
    // name must likewise be set by nameObject before it is copied into the designations and
    // attributes.
    role_record_init(&p->props);
    p->props.layers = envVisibleLayers(env);
    setRoute(p, x1, y1, x2, y2);
    windowRoute(p, constructionView(env));
    nameObject(p, name, env);
    copyBounded(p->props.designation, sizeof p->props.designation, p->name);
    copyBounded(p->props.shortDesignation, sizeof p->props.shortDesignation, p->name);
    p->attributes = newIdAttributes(p->name);
    p->savedAreas = createlist(PIPE_SAVED_AREAS);
    return p;
}

Pipe *newPipeBetween(Q9Window window, Env *env, const char *name, Q9Obj *source, Q9Obj *target, Q9Gdi pen) {
    if (!source || !target) {
        panic(kFile, __LINE__);
        return nullptr;
    }
    Q9View v = constructionView(env);
    Q9Point k1, k4;
    // Both ends must resolve before anything is allocated, so a refused kind leaves nothing to
    // free. The counts of source and target are read here but not raised.
    if (!endPoint(source, true, v, &k1) || !endPoint(target, false, v, &k4)) {
        panic(kFile, __LINE__);
        return nullptr;
    }
    Pipe *p = newPipe(window, env, name, k1.x, k1.y, k4.x, k4.y, pen);
    if (!p) return nullptr;
    p->source = source;
    p->target = target;
    return p;
}

template <> Pipe *cloneKind(const Pipe *flow) {
    if (!flow) return nullptr;
    // The record copy leaves the clone pointing at the original's lists, so each owned list is
    // then replaced by its own copy. source and target stay shared, as the flow does not own them.
    // articles is shared too, but counted, hence the extra reference.
    Pipe *c = copyRecord(flow);
    copy_properties_lists(&c->props, &flow->props);
    c->attributes = cloneAttributeList(flow->attributes);
    c->savedAreas = cloneSavedAreas(flow->savedAreas);
    if (c->articles) modelHooks().retainProduct(c->articles);
    return c;
}

template <> void assignKind(Pipe *d, const Pipe *s) {
    if (!d || !s || d == s) return;
    // The old reference is saved before the record copy overwrites it. With the same product in
    // both, a count of 1 becomes 2 at the clone and returns to 1 here. The clone must afterwards
    // go through freeKind, not destroyPipe, which would release the reference the destination now
    // holds.
    product_record *old = d->articles;
    role_record_free(&d->props);
    freeAttributeList(d->attributes);
    freeSavedAreas(d->savedAreas);
    *d = *s;
    copy_properties_lists(&d->props, &s->props);
    d->attributes = cloneAttributeList(s->attributes);
    d->savedAreas = cloneSavedAreas(s->savedAreas);
    // The destination takes over the reference the clone held; its own old one goes.
    if (old) modelHooks().releaseProduct(old);
}

// Leaves the articles reference alone, which suits a clone whose reference has moved to another
// flow. destroyPipe is the variant for a flow that still holds its own.
template <> void freeKind(Pipe *flow) {
    if (!flow) return;
    role_record_free(&flow->props);
    freeAttributeList(flow->attributes);
    freeSavedAreas(flow->savedAreas);
    wfree(flow);
}

void destroyPipe(Pipe *flow) {
    if (!flow) return;
    if (flow->articles) modelHooks().releaseProduct(flow->articles);
    freeKind(flow);
}

template <> void recalcKind(Pipe *flow, const Q9Rect &windowRect, Env *env) {
    if (!flow || !env) return;
    windowRoute(flow, viewOf(env, windowRect));
}

// Lengths are signed: the outer segments are measured along x and the middle one along y, so a
// segment running left or up comes out negative.
int32_t pipeSegmentLength(int segment, const Pipe *f) {
    switch (segment) {
    case PIPE_SEG_FIRST: return (int32_t)((int64_t)f->mK[1].x - f->mK[0].x);
    case PIPE_SEG_MIDDLE: return (int32_t)((int64_t)f->mK[2].y - f->mK[1].y);
    case PIPE_SEG_LAST: return (int32_t)((int64_t)f->mK[3].x - f->mK[2].x);
    default: panic(kFile, __LINE__); return 0;
    }
}

int32_t pipeMinSegmentLength(int segment) {
    if (segment >= PIPE_SEG_FIRST && segment <= PIPE_SEG_LAST) return Q9_MIN_SEGMENT;
    panic(kFile, __LINE__);
    return 20;
}

int checkPipeGeometry(const Pipe *f) {
    if (!f) return 0;
    // A flow from an object back to itself is refused with two beeps, a bad route with one. Flows
    // with a free end skip this test.
    if (f->source && f->target && f->source == f->target) {
        beep440(kFile, __LINE__);
        beep440(kFile, __LINE__);
        return 0;
    }
    // The route must run right, down and right, with at least 15 units in each segment. With the
    // corner halfway, ends at x 0 and 30 pass (15 and 15), while 0 and 29 fail because the corner
    // lands at 14.
    const Q9Point *k = f->mK;
    // 64 bits: a route read from a file may sit at the ends of the 32-bit range.
    bool ok = (int64_t)k[0].x <= (int64_t)k[1].x - 15 && k[0].y == k[1].y && k[1].x == k[2].x &&
              (int64_t)k[1].y <= (int64_t)k[2].y - 15 && (int64_t)k[2].x <= (int64_t)k[3].x - 15 &&
              k[2].y == k[3].y;
    if (!ok) {
        beep440(kFile, __LINE__);
        return 0;
    }
    return 1;
}

int indoor_pipe(const Pipe *f) {
    return lineEndsHold(f, checkPipeGeometry, CONN_IN_FLOW, CONN_OUT_FLOW, kFile, __LINE__);
}

int pipeIndoor(char *buffer, std::size_t size, const Pipe *flow) { return lineIndoor(buffer, size, flow, indoor_pipe); }

int hitFlowInLayers(int32_t x, int32_t y, const Pipe *f, const Env *env) {
    return lineHitInLayers(x, y, f, env, pipeHitSegment);
}

void drawPipe(Pipe *flow, Env *env, Q9Gdi pen, Q9Dc dc1, Q9Dc dc2) {
    // Two switches can hide a flow: the global one for flows and the layers of its role record.
    // The drawing hook is reached when both let it through.
    if (!flow || !env || !env->showFlows) return;
    if (!layersVisible(flow->props.layers, env)) return;
    modelDraw().drawPipe(flow, env, pen, dc1, dc2);
}

int pipeArrowHeadPixels(int32_t h, int32_t x, int32_t y, Q9Point out[12]) {
    int n = 0;
    // A higher h gives a smaller head: none from 255, 2 points for 170 to 254, 6 for 120 to 169,
    // and 12 below 120, which exactly fills out.
    if (h >= 255) return 0;
    out[n++] = {x - 3, y - 1};
    out[n++] = {x - 3, y + 1};
    if (h < 170)
        for (int dy = -2; dy <= 2; ++dy)
            if (dy) out[n++] = {x - 4, y + dy};
    if (h < 120)
        for (int dy = -3; dy <= 3; ++dy)
            if (dy) out[n++] = {x - 5, y + dy};
    return n;
}
