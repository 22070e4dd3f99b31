// resource.cpp: resources: out-links, the one delivery flow, the corner option and the
// consistency check.
#include <cmath>
#include <cstdlib>

#include "model/model_common.h"
#include "model/model_inner.h"
#include "frame/options.h"
#include "list/los.h"

using namespace model_detail;

namespace {
// Creates and checks a rectangular object that holds a list of out-links and at most one delivery
// flow. The corner size is shared by all resources: newResource reads the option again each time,
// so a size given to setResourceCornerSize lasts only until a resource is created while the option
// has a value. The inserts keep the counts within bounds, and resourceIndoor tests them afterwards
// together with position, pointers and back references.
int32_t g_cornerSize = 0;

// "corner=value" in the word list of the option "resource" sets the corner size.
void readCornerOption() {
    const char *entry = lons_find("corner", getResourceList());
    const char *value = entry ? ns_value(entry) : nullptr;
    // Without the entry or its value the current size stays in force.
    if (!value) return;
    // Text that does not start with a number reads as 0. The limits are applied before the
    // narrowing to 32 bits: -5 becomes 0 and 20000 becomes 10000.
    long v = std::strtol(value, nullptr, 10);
    if (v < 0) v = 0;
    if (v > 10000) v = 10000;
    g_cornerSize = (int32_t)v;
}
} // namespace

int32_t resourceCornerSize() { return g_cornerSize; }
void setResourceCornerSize(int32_t size) { g_cornerSize = size; }

// Computes cx * (1 - sqrt(3) / 2), the distance from the side of a circle of radius cx to its
// outline at half a radius from the centre line. For cx = 100 it is 13.39, cut to 13. Working in
// double keeps 3 * c * c from overflowing.
int32_t resourceLineInset(int32_t cx) {
    if (cx <= 0) return 0;
    double c = cx;
    return (int32_t)((2 * c - std::sqrt(3 * c * c)) / 2);
}

Resource *newResource(Q9Window window, Env *env, const char *name, int32_t left, int32_t top, int32_t right,
                      int32_t bottom, Q9Gdi pen) {
    readCornerOption();
    Resource *r = allocRecord<Resource>(window, "en resurs");
    if (!r) return nullptr;
    r->id = RESOURCE_Q9;
    r->window = window;
    r->pen = pen;
    r->colour = Q9_BACKGROUND;
    r->mRect = Q9Rect{left, top, right, bottom};
    r->wRect = rectToWindow(constructionView(env), r->mRect);
    initRoleObject(r, &r->props, &r->attributes, &r->flags, name, env);
    r->savedAreas = createlist(RESOURCE_SAVED_AREAS);
    if (env && env->border) {
        const int32_t *st = static_cast<const Border *>(env->border)->props.status;
        // A new resource starts as not existing in a planning or project diagram, but the
        // production status overrides both. Without a border the status is left as initRoleObject
        // set it.
        if (!st[BORDER_PRODUCTION] && (st[BORDER_PLANNING] || st[BORDER_PROJECT]))
            r->props.status[RESOURCE_NOT_EXISTING] = 1;
    }
    return r;
}

template <> Resource *cloneKind(const Resource *r) { return cloneOwned(r); }
template <> void assignKind(Resource *d, const Resource *s) { assignOwned(d, s); }
template <> void freeKind(Resource *r) { freeOwned(r); }

template <> void recalcKind(Resource *r, const Q9Rect &windowRect, Env *env) { recalcWindowRect(r, windowRect, env); }

int insertLinkToResource(Resource *r, Link *l) {
    // Refuses a full list and also a negative count, which would index before the array. The
    // caller gets the unchanged count back.
    if (r->outLinkCount < 0 || r->outLinkCount > Q9_CONN_MAX - 1) {
        beepPattern(2);
        return r->outLinkCount;
    }
    return appendBounded(r->outLinks, &r->outLinkCount, l);
}

int insertInDeliveryPipeinResource(Resource *r, Pipe *f) {
    // Either a count or a pointer marks the slot as taken, so a flow already stored is not
    // overwritten even if the count says 0.
    if (r->deliveryCount != 0 || r->deliveryFlow) {
        beepPattern(2);
        return r->deliveryCount;
    }
    r->deliveryFlow = f;
    r->deliveryCount = 1;
    return 1;
}

int resourceIndoor(char *b, std::size_t n, const Resource *r) {
    if (!r) return indoorFail(b, n, 1, "NULL-argument till indoor i presource");
    if (r->id != RESOURCE_Q9) return indoorFail(b, n, 2, "Resursen identifierades ej som en resurs");
    // The limits differ: six out-links, but a single delivery flow to match the one slot.
    const IndoorCount counts[] = {
        {r->outLinkCount, 6, 3, "Negativt antal utlänkar från resursen", "För många utlänkar från resursen"},
        {r->deliveryCount, 1, 5, "Negativt antal leveransflöden till resursen", "För många leveransflöden till resursen"},
    };
    if (int code = indoorCountsFail(b, n, counts)) return code;
    if (r->mRect.left < 0 || r->mRect.top < 0) return indoorFail(b, n, 7, "Resursen ligger utanför diagramytan");
    if (!r->window) return indoorFail(b, n, 8, "Resursen saknar föräldrafönster");
    if (!r->attributes) return indoorFail(b, n, 9, "Resursens attributlista saknas");
    if (objectBackReferenceFails(r)) return indoorFail(b, n, 10, "Inkonsisten i resursens förbindelser");
    if (b && n) b[0] = 0;
    return 0;
}
