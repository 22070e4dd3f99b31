// store.cpp: stores: the pentagon around a centre, its polygon region, the flow lists and the
// consistency check.
#include "model/model_common.h"
#include "model/model_inner.h"

using namespace model_detail;

namespace {
// Creates, copies and checks an object described by a centre, from which the window pentagon and a
// polygon region are derived. The order is fixed: pentagon fills wPentagon, then polygonRegion
// builds the region from those points. Each record owns its region, so copying, assigning and
// recalculating all build a new one. The insert functions maintain the two flow lists that
// storeIndoor later checks.
const char *const kFile = "store";

void pentagon(Store *s, const Q9View &v) {
    const int64_t x = s->cx, y = s->cy;
    // The corners run from the upper left, down, across, up and to the peak. A centre of (100,
    // 100) gives (50, 85), (50, 115), (150, 115), (150, 85) and (100, 70).
    const int64_t px[5] = {x - 50, x - 50, x + 50, x + 50, x};
    const int64_t py[5] = {y - 15, y + 15, y + 15, y - 15, y - 30};
    for (int i = 0; i < 5; ++i) {
        // Centres near the ends of the range clamp rather than wrap.
        s->wPentagon[i] = {mToWX(v, saturate32(px[i])), mToWY(v, saturate32(py[i]))};
    }
}

Q9Gdi polygonRegion(const Store *s) { return modelDraw().createPolygonRegion(s->wPentagon, 5); }
} // namespace

Store *newStore(Q9Window window, Env *env, const char *name, int32_t cx, int32_t cy, Q9Gdi pen) {
    Store *s = allocRecord<Store>(window, "ett lager");
    if (!s) return nullptr;
    s->id = STORE_Q9;
    s->window = window;
    s->pen = pen;
    s->colour = Q9_BACKGROUND;
    s->cx = cx;
    s->cy = cy;
    pentagon(s, constructionView(env));
    s->region = polygonRegion(s);
    if (!s->region) {
        messageBoxF(window, 0, "Error", "No polygon-region created in store, in %s at %d\n", kFile, __LINE__);
        // At this point the text objects and the list of saved areas have not been set up, so
        // releasing the record is enough.
        wfree(s);
        return nullptr;
    }
    initRoleObject(s, &s->props, &s->attributes, &s->flags, name, env);
    s->savedAreas = createlist(STORE_SAVED_AREAS);
    return s;
}

template <> Store *cloneKind(const Store *s) {
    Store *c = cloneOwned(s);
    // Built from the clone's own points; with a shared handle, freeing one store would delete the
    // region of the other.
    if (c) c->region = polygonRegion(c);
    return c;
}

template <> void assignKind(Store *d, const Store *s) {
    // Assigning a store to itself must stop here, since its region would otherwise be deleted and
    // its owned data replaced from itself.
    if (!d || !s || d == s) return;
    // Kept aside before assignOwned works on the record, so the old region can still be deleted
    // afterwards.
    Q9Gdi old = d->region;
    assignOwned(d, s);
    if (old) modelDraw().deleteRegion(old);
    d->region = polygonRegion(d);
}

// A clone has a region of its own, which goes with it.
template <> void freeKind(Store *s) { destroyWithRegion(s); }

template <> void recalcKind(Store *s, const Q9Rect &windowRect, Env *env) {
    if (!s || !env) return;
    pentagon(s, viewOf(env, windowRect));
    // The old region belongs to the former window position and is deleted before its handle is
    // overwritten, or it would leak.
    if (s->region) modelDraw().deleteRegion(s->region);
    s->region = polygonRegion(s);
}

int insertInFlowToStore(Store *s, Pipe *f) { return appendBounded(s->inFlows, &s->inFlowCount, f); }
int insertOutFlowToStore(Store *s, Pipe *f) { return appendBounded(s->outFlows, &s->outFlowCount, f); }

// The box around a store in model coordinates, reaching 5 below the pentagon's base. For a centre
// of (100, 100) it is 50, 70, 150, 120.
Q9Rect storeBox(int32_t cx, int32_t cy) {
    return Q9Rect{addSaturated(cx, -50), addSaturated(cy, -30), addSaturated(cx, 50), addSaturated(cy, 20)};
}

int storeIndoor(char *b, std::size_t n, const Store *s) {
    if (!s) return indoorFail(b, n, 1, "NULL-argument till indoor i store");
    if (s->id != STORE_Q9) return indoorFail(b, n, 2, "Lagret identifierades ej som ett lager");
    const IndoorCount counts[] = {
        {s->inFlowCount, 6, 3, "Negativt antal inflöden till lagret", "För många inflöden till lagret"},
        {s->outFlowCount, 6, 5, "Negativt antal utflöden från lagret", "För många utflöden från lagret"},
    };
    if (int code = indoorCountsFail(b, n, counts)) return code;
    // The centre is tested here, as there is no model rectangle; 0 is still inside.
    if (s->cx < 0 || s->cy < 0) return indoorFail(b, n, 7, "Lagret ligger utanför diagramytan");
    if (!s->window) return indoorFail(b, n, 8, "Lagret saknar föräldrafönster");
    if (!s->attributes) return indoorFail(b, n, 9, "Lagrets attributlista saknas");
    if (objectBackReferenceFails(s)) return indoorFail(b, n, 10, "Inkonsisten i lagrets förbindelser");
    if (b && n) b[0] = 0;
    return 0;
}
