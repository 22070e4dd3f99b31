// space_enough.cpp: the attach points of connections and the three space tests made before a
// connection is created (model coordinates).
#include "model/connections.h"
#include "model/model_common.h"
#include "model/model_inner.h"
#include "model/object_fields.h"

using namespace model_detail;

namespace {
// Works out where a new connection would meet an object and whether there is room for it. Each
// connectPoint function chooses by kind, and the tests pair them: B with A for horizontal
// connections, C with D for vertical ones, E with F for delivery flows. Several points move with
// the number of connections already held, so a test must be made before the new connection is
// inserted to give the place it will use.
const char *const kFile = "space_enough";
// The answer for a null object, and for a kind without the wanted point if panic returns.
const Q9Point kNone{-1, -1};

int32_t mid(int32_t a, int32_t b) { return (int32_t)(((int64_t)a + b) / 2); }
} // namespace

Q9Point connectPointA(const Q9Obj *o) {
    if (!o) return kNone;
    // A store has a centre instead of a rectangle, so it is handled before modelRect is used.
    if (o->id == STORE_Q9) {
        const Store *s = static_cast<const Store *>(o);
        // Each inflow moves the point down by 4. With cy = 100 the first three flows meet the
        // store at 95, 99 and 103.
        return Q9Point{addSaturated(s->cx, -50), addSaturated(s->cy, 4 * (int64_t)s->inFlowCount - 5)};
    }
    const Q9Rect *m = modelRect(o);
    switch (o->id) {
    case PROCESS_Q9:
        // Starts 30 below the top and steps by 8 for each inflow: with top = 200 and two flows it
        // is 246.
        return Q9Point{m->left, addSaturated(m->top, 8 * (int64_t)static_cast<const Process *>(o)->inFlowCount + 30)};
    case TERMINAL_Q9:
    case RESOURCE_Q9:
    case REFERENCE_Q9: return Q9Point{m->left, mid(m->top, m->bottom)};
    default: panic(kFile, __LINE__); return kNone;
    }
}

Q9Point connectPointB(const Q9Obj *o) {
    if (!o) return kNone;
    if (o->id == STORE_Q9) {
        const Store *s = static_cast<const Store *>(o);
        return Q9Point{addSaturated(s->cx, 50), addSaturated(s->cy, 4 * (int64_t)s->outFlowCount - 5)};
    }
    const Q9Rect *m = modelRect(o);
    switch (o->id) {
    case PROCESS_Q9:
        return Q9Point{addSaturated(m->right, -1),
                       addSaturated(m->top, 8 * (int64_t)static_cast<const Process *>(o)->outFlowCount + 30)};
    case TERMINAL_Q9:
    case REFERENCE_Q9: return Q9Point{addSaturated(m->right, -1), mid(m->top, m->bottom)};
    default: panic(kFile, __LINE__); return kNone;
    }
}

Q9Point connectPointC(const Q9Obj *o) {
    if (!o) return kNone;
    const Q9Rect *m = modelRect(o);
    switch (o->id) {
    case PROCESS_Q9:
        // Signals leave 5 apart, the first one 5 below the top; with two already present the next
        // is at top + 15.
        return Q9Point{m->right, addSaturated(m->top, 5 * ((int64_t)static_cast<const Process *>(o)->outSignalCount + 1))};
    case EVENT_Q9:
    case TERMINAL_Q9:
    case REFERENCE_Q9: return Q9Point{mid(m->left, m->right), addSaturated(m->bottom, 1)};
    default: panic(kFile, __LINE__); return kNone;
    }
}

Q9Point connectPointD(const Q9Obj *o) {
    if (!o) return kNone;
    const Q9Rect *m = modelRect(o);
    switch (o->id) {
    case PROCESS_Q9: {
        const Process *p = static_cast<const Process *>(o);
        static const int32_t offsets[2][3] = {{11, 39, 68}, {5, 19, 33}};
        const int area = p->connectionArea;
        // The area is used as an index after subtracting 1, so it must be 1 to 3. Area 2 gives 39
        // from the left edge, or 19 for an automatic process.
        if (area < 1 || area > 3) {
            panic(kFile, __LINE__);
            return Q9Point{m->left, m->top};
        }
        return Q9Point{addSaturated(m->left, offsets[isProcessAutomatic(p) ? 1 : 0][area - 1]), m->top};
    }
    case TERMINAL_Q9:
    case REFERENCE_Q9: return Q9Point{mid(m->left, m->right), m->top};
    default: panic(kFile, __LINE__); return kNone;
    }
}

Q9Point connectPointE(const Q9Obj *o) {
    // Unlike the other point functions, this one panics for null too.
    if (!o || o->id != RESOURCE_Q9) {
        panic(kFile, __LINE__);
        return kNone;
    }
    const Q9Rect *m = modelRect(o);
    return Q9Point{mid(m->left, m->right), m->top};
}

Q9Point connectPointF(const Q9Obj *o) {
    if (!o) return kNone;
    if (o->id == TERMINAL_Q9) {
        const Q9Rect *m = modelRect(o);
        return Q9Point{addSaturated(m->right, -1), mid(m->top, m->bottom)};
    }
    if (o->id != PROCESS_Q9) panic(kFile, __LINE__);
    // Another kind is taken as a process; only kinds with a model rectangle have one to read.
    const Q9Rect *m = modelRect(o);
    if (!m) return kNone;
    return Q9Point{mid(m->left, m->right), m->bottom};
}

int horizontalSpaceEnough(const Q9Obj *source, const Q9Obj *target) {
    const Q9Point s = connectPointB(source), t = connectPointA(target);
    // The horizontal gap must exceed 30 while the drop may be exactly 15. From (100, 50) a target
    // point at (131, 65) passes and one at (130, 65) does not.
    return ((int64_t)t.x - s.x > 15 + 15 && (int64_t)t.y - s.y >= 15) ? 1 : 0;
}

int verticalSpaceEnough(const Q9Obj *source, const Q9Obj *target) {
    const Q9Point s = connectPointC(source), t = connectPointD(target);
    // A process source has no first vertical segment, so 15 is enough; other sources need 15 for
    // each of two, 30 in all. This matches the routes laid out by newSignal.
    const int64_t f = (source && source->id == PROCESS_Q9) ? 0 : 15;
    return ((int64_t)t.x - s.x >= 15 && (int64_t)t.y - s.y >= 15 + f) ? 1 : 0;
}

int spaceEnoughForFlow(const Q9Obj *source, const Q9Obj *target) {
    const Q9Point s = connectPointE(source), t = connectPointF(target);
    // Only the height counts: the resource's top must lie at least 15 below the bottom or side
    // point of the target.
    return ((int64_t)s.y - t.y >= 15) ? 1 : 0;
}
