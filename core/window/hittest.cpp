// hittest.cpp: hit testing of a diagram's objects at a window point. The rectangles, regions
// and line points tested are kept in window coordinates by the objects' recalculation, so a
// scan converts nothing.
#include "window/hittest.h"
#include "window/hittest_kinds.h"

#include "frame/diag.h"
#include "frame/terms.h"
#include "model/draw_iface.h"
#include "model/env.h"
#include "model/object_utility.h"
#include "model/objects.h"

namespace {
const char *const kFile = "hittest";

bool inRect(const Q9Rect &r, int32_t x, int32_t y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}
// The region is asked only where its box may hold the point: most objects lie elsewhere, and
// asking a region is a call into the drawing system.
bool inRegion(const Q9Obj *o, Q9Gdi region, int32_t x, int32_t y) {
    return region && regionMayHoldPoint(o, x, y) && modelDraw().pointInRegion(region, x, y);
}

// The order in which the kinds are tried: area objects before lines, events before processes.
const int kHitOrder[9] = {EVENT_Q9, PROCESS_Q9, REFERENCE_Q9, RESOURCE_Q9, STORE_Q9,
                          TERMINAL_Q9, LINK_Q9, PIPE_Q9, SIGNAL_Q9};

// Whether the object is visible under the mask and contains the point. An area object is
// tested for the point first: most are missed there, and the layer mask further into the
// record is read only for a hit. A line keeps the segment its test hits, so a line on a hidden
// layer is never tested.
bool visibleAt(Q9Obj *o, int32_t x, int32_t y, uint32_t layers) {
    switch (o->id) {
    case PROCESS_Q9:
    case RESOURCE_Q9:
    case EVENT_Q9:
    case STORE_Q9:
    case TERMINAL_Q9:
    case REFERENCE_Q9: return objectContainsPoint(x, y, o) && (get_object_layers(o) & layers);
    default: return (get_object_layers(o) & layers) && objectContainsPoint(x, y, o);
    }
}

// Whether the object surely does not hold the point, decided from its own geometry alone so a
// scan passes most objects without reading their layers or asking a region. A line's own test
// keeps nothing, so it is asked here; the hit segment is stored only for a visible line.
bool surelyMissed(const Q9Obj *o, int32_t x, int32_t y) {
    switch (o->id) {
    case PROCESS_Q9: return !inRect(static_cast<const Process *>(o)->wRect, x, y);
    case RESOURCE_Q9: return !inRect(static_cast<const Resource *>(o)->wRect, x, y);
    case EVENT_Q9:
    case STORE_Q9:
    case TERMINAL_Q9:
    case REFERENCE_Q9: return !regionMayHoldPoint(o, x, y);
    case PIPE_Q9: return !pipeHitSegment(x, y, static_cast<const Pipe *>(o));
    case SIGNAL_Q9: return !signalHitSegment(x, y, static_cast<const Signal *>(o));
    case LINK_Q9: return !hitLink(x, y, static_cast<const Link *>(o));
    default: return false;
    }
}

int clampedCount(int32_t count) { return count < 0 ? 0 : count > ENV_TABLE_SIZE ? ENV_TABLE_SIZE : count; }

// A kind's own table scanned with its own geometry test, read straight from each record: the
// test is chosen once for the table, not per object. A record of another kind in it is tested
// as any table's entry is.
template <typename T, typename Missed>
int scanKind(int kind, int32_t x, int32_t y, Q9Obj *const *table, int n, uint32_t layers, Missed missed) {
    int found = -1;
    for (int i = 0; i < n; ++i) {
        Q9Obj *o = table[i];
        if (!o) continue;
        const bool out = o->id == kind ? missed(static_cast<const T *>(o)) : surelyMissed(o, x, y);
        if (!out && visibleAt(o, x, y, layers)) found = i;
    }
    return found;
}

int indexOfKind(int kind, int32_t x, int32_t y, Env *env, uint32_t layers) {
    if (!env) return -1;
    EnvKindTable t = envKindTable(env, kind);
    if (!t.table || !t.count) return -1;
    const int n = clampedCount(*t.count);
    Q9Obj *const *table = t.table;
    // The bounds are formed once for the table; each record is then compared field by field.
    const HitPoint p = hitPoint(x, y);
    switch (kind) {
    case PROCESS_Q9:
        return scanKind<Process>(kind, x, y, table, n, layers, [p](const Process *o) { return !inRect(o->wRect, p.x, p.y); });
    case RESOURCE_Q9:
        return scanKind<Resource>(kind, x, y, table, n, layers, [p](const Resource *o) { return !inRect(o->wRect, p.x, p.y); });
    case EVENT_Q9:
        return scanKind<Event>(kind, x, y, table, n, layers, [p](const Event *o) { return !regionBoxHoldsPoint(o->wRect, p); });
    case TERMINAL_Q9:
        return scanKind<Terminal>(kind, x, y, table, n, layers,
                                  [p](const Terminal *o) { return !regionBoxHoldsPoint(o->wRect, p); });
    case REFERENCE_Q9:
        return scanKind<Reference>(kind, x, y, table, n, layers,
                                   [p](const Reference *o) { return !regionBoxHoldsPoint(o->wRect, p); });
    case STORE_Q9:
        return scanKind<Store>(kind, x, y, table, n, layers, [p](const Store *o) { return !pentagonBoxHoldsPoint(o->wPentagon, p); });
    case PIPE_Q9:
        return scanKind<Pipe>(kind, x, y, table, n, layers, [p](const Pipe *o) { return !pipeHitSegment(p, o); });
    case SIGNAL_Q9:
        return scanKind<Signal>(kind, x, y, table, n, layers, [p](const Signal *o) { return !signalHitSegment(p, o); });
    case LINK_Q9:
        return scanKind<Link>(kind, x, y, table, n, layers,
                              [p](const Link *o) { return !linkBoxMayHoldPoint(p, o) || !hitLink(p.x, p.y, o); });
    default: return indexOfObjectAtPoint(x, y, table, n, layers);
    }
}

Q9Obj *objectOfKind(int kind, int32_t x, int32_t y, Env *env, uint32_t layers) {
    int i = indexOfKind(kind, x, y, env, layers);
    return i < 0 ? nullptr : envKindTable(env, kind).table[i];
}

uint32_t visible(const Env *env) { return envVisibleLayers(env); }
} // namespace

// ---- containment ------------------------------------------------------------------------------

int lineContainsPoint(int32_t x, int32_t y, Q9Obj *o) {
    if (!o) return 0;
    switch (o->id) {
    case PIPE_Q9: {
        Pipe *f = static_cast<Pipe *>(o);
        int segment = pipeHitSegment(x, y, f);
        if (segment) f->hitSegment = segment;
        return segment;
    }
    case SIGNAL_Q9: {
        Signal *s = static_cast<Signal *>(o);
        int segment = signalHitSegment(x, y, s);
        if (segment) s->hitSegment = segment;
        return segment;
    }
    case LINK_Q9: return hitLink(x, y, static_cast<Link *>(o));
    default: panic(kFile, __LINE__); return 0;
    }
}

int objectContainsPoint(int32_t x, int32_t y, Q9Obj *o) {
    if (!o) return 0;
    switch (o->id) {
    case PIPE_Q9:
    case SIGNAL_Q9:
    case LINK_Q9: return lineContainsPoint(x, y, o) ? 1 : 0;
    case PROCESS_Q9: return inRect(static_cast<Process *>(o)->wRect, x, y) ? 1 : 0;
    case RESOURCE_Q9: return inRect(static_cast<Resource *>(o)->wRect, x, y) ? 1 : 0;
    case EVENT_Q9: return inRegion(o, static_cast<Event *>(o)->region, x, y) ? 1 : 0;
    case STORE_Q9: return inRegion(o, static_cast<Store *>(o)->region, x, y) ? 1 : 0;
    case TERMINAL_Q9: return inRegion(o, static_cast<Terminal *>(o)->region, x, y) ? 1 : 0;
    case REFERENCE_Q9: return inRegion(o, static_cast<Reference *>(o)->region, x, y) ? 1 : 0;
    case BORDER_Q9:
    case MARGIN_Q9:
    case TEXTNOTE_Q9: return 0;
    default: panic(kFile, __LINE__); return 0;
    }
}

// ---- tables -----------------------------------------------------------------------------------

int indexOfObjectAtPoint(int32_t x, int32_t y, Q9Obj *const *table, int32_t count, uint32_t layers) {
    if (!table || count < 1) return -1;
    int found = -1;
    const int n = clampedCount(count);
    for (int i = 0; i < n; ++i) {
        Q9Obj *o = table[i];
        if (o && !surelyMissed(o, x, y) && visibleAt(o, x, y, layers)) found = i;
    }
    return found;
}

Q9Obj *objectInArrayAt(int32_t x, int32_t y, Q9Obj *const *table, int32_t count, uint32_t layers) {
    int i = indexOfObjectAtPoint(x, y, table, count, layers);
    return i < 0 ? nullptr : table[i];
}

Q9Obj *objectAtPointEx(int32_t x, int32_t y, Env *env, uint32_t layers) {
    if (!env) return nullptr;
    for (int kind : kHitOrder)
        if (Q9Obj *o = objectOfKind(kind, x, y, env, layers)) return o;
    return nullptr;
}

Q9Obj *objectAtPoint(int32_t x, int32_t y, Env *env) { return env ? objectAtPointEx(x, y, env, visible(env)) : nullptr; }

Q9Obj *objectOfKindAtPoint(int kind, int32_t x, int32_t y, Env *env) {
    return env ? objectOfKind(kind, x, y, env, visible(env)) : nullptr;
}

Q9Obj *eventAtPoint(int32_t x, int32_t y, Env *env) { return objectOfKindAtPoint(EVENT_Q9, x, y, env); }
Q9Obj *processAtPoint(int32_t x, int32_t y, Env *env) { return objectOfKindAtPoint(PROCESS_Q9, x, y, env); }
Q9Obj *referenceAtPoint(int32_t x, int32_t y, Env *env) { return objectOfKindAtPoint(REFERENCE_Q9, x, y, env); }
Q9Obj *resourceAtPoint(int32_t x, int32_t y, Env *env) { return objectOfKindAtPoint(RESOURCE_Q9, x, y, env); }
Q9Obj *storeAtPoint(int32_t x, int32_t y, Env *env) { return objectOfKindAtPoint(STORE_Q9, x, y, env); }
Q9Obj *terminalAtPoint(int32_t x, int32_t y, Env *env) { return objectOfKindAtPoint(TERMINAL_Q9, x, y, env); }
Q9Obj *linkAtPoint(int32_t x, int32_t y, Env *env) { return objectOfKindAtPoint(LINK_Q9, x, y, env); }
Q9Obj *pipeAtPoint(int32_t x, int32_t y, Env *env) { return objectOfKindAtPoint(PIPE_Q9, x, y, env); }
Q9Obj *signalAtPoint(int32_t x, int32_t y, Env *env) { return objectOfKindAtPoint(SIGNAL_Q9, x, y, env); }

int getIndexofObjectEx(int kind, int32_t x, int32_t y, Env *env, uint32_t layers) {
    if (isAreaOrConnectionKind(kind)) return indexOfKind(kind, x, y, env, layers);
    switch (kind) {
    case BORDER_Q9:
    case MARGIN_Q9:
    case TEXTNOTE_Q9: return -1;
    default:
        if (kind > TEXTNOTE_Q9) blirt("hittest", 1, kFile, "%s %d", translate("Okänd ojbektstyp"), kind);
        panic(kFile, __LINE__);
        return -1;
    }
}

int getIndexofObject(int kind, int32_t x, int32_t y, Env *env) {
    return env ? getIndexofObjectEx(kind, x, y, env, visible(env)) : -1;
}

int getIndexofObjectAtCursor(int kind, Env *env) {
    return env ? getIndexofObject(kind, env->cursorX, env->cursorY, env) : -1;
}

int getEventIndexAt(int32_t x, int32_t y, Env *env) { return getIndexofObject(EVENT_Q9, x, y, env); }
int getProcessIndexAt(int32_t x, int32_t y, Env *env) { return getIndexofObject(PROCESS_Q9, x, y, env); }
int getReferenceIndexAt(int32_t x, int32_t y, Env *env) { return getIndexofObject(REFERENCE_Q9, x, y, env); }
int getResourceIndexAt(int32_t x, int32_t y, Env *env) { return getIndexofObject(RESOURCE_Q9, x, y, env); }
int getStoreIndexAt(int32_t x, int32_t y, Env *env) { return getIndexofObject(STORE_Q9, x, y, env); }
int getTerminalIndexAt(int32_t x, int32_t y, Env *env) { return getIndexofObject(TERMINAL_Q9, x, y, env); }
int getLinkIndexAt(int32_t x, int32_t y, Env *env) { return getIndexofObject(LINK_Q9, x, y, env); }
int getPipeIndexAt(int32_t x, int32_t y, Env *env) { return getIndexofObject(PIPE_Q9, x, y, env); }
int getSignalIndexAt(int32_t x, int32_t y, Env *env) { return getIndexofObject(SIGNAL_Q9, x, y, env); }

// ---- the current-object check -------------------------------------------------------------------

int logcnd_indoor_current(Env *env) {
    if (!env) return 1;
    Q9Obj *const pointers[9] = {env->current_event,     env->current_link,   env->current_pipe,
                                env->current_resource,  env->current_rect,   env->current_reference,
                                env->current_signal,    env->current_store,  env->current_terminal};
    int set = 0;
    Q9Obj *one = nullptr;
    for (Q9Obj *p : pointers)
        if (p) {
            ++set;
            one = p;
        }
    bool sound = (set == 1 && one == env->current_object) || (set == 0 && env->current_object == env->border);
    if (sound) return 1;
    blirt("INDOOR", 1, kFile, "Indoor failure in logcnd_indoor_current()");
    panic(kFile, __LINE__);
    return 0;
}
