// link.cpp: links: a straight line from a resource or terminal up to what it supports; its hit
// test and consistency check.
#include "model/line_checks.h"
#include "model/model_common.h"

using namespace model_detail;

namespace {
const char *const kFile = "link";

// The window points are derived from the model points, so this must run again whenever the view
// changes, as recalcKind does.
void windowPoints(Link *l, const Q9View &v) {
    l->wx1 = mToWX(v, l->mx1);
    l->wy1 = mToWY(v, l->my1);
    l->wx2 = mToWX(v, l->mx2);
    l->wy2 = mToWY(v, l->my2);
}

// Compares addresses, not contents. The cap keeps a count that is too large from reading past the
// array, and a negative count simply finds nothing.
bool listed(Q9Obj *const *list, int32_t count, const Q9Obj *l) {
    if (count > Q9_CONN_MAX) count = Q9_CONN_MAX;
    for (int32_t i = 0; i < count; ++i)
        if (list[i] == l) return true;
    return false;
}
} // namespace

Link *newLink(Q9Window window, Env *env, const char *name, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    Link *l = allocRecord<Link>(window, "en länk");
    if (!l) return nullptr;
    l->id = LINK_Q9;
    l->window = window;
    l->mx1 = x1;
    l->my1 = y1;
    l->mx2 = x2;
    l->my2 = y2;
    windowPoints(l, constructionView(env));
    l->flags = initialFlags();
    text_record_init(&l->props);
    // The name must be settled before the next two steps, which copy l->name into the designation
    // and the "ID" row. With a null name it is generated from l->id, so the id has to be set by
    // now as well.
    nameObject(l, name, env);
    copyBounded(l->props.designation, sizeof l->props.designation, l->name);
    l->attributes = newIdAttributes(l->name);
    l->savedAreas = createlist(LINK_SAVED_AREAS);
    return l;
}

// The kind of the first object decides the direction: a process becomes the target, a terminal or
// resource the source. Process first and resource second thus gives the resource as source. With
// another kind first, both ends stay null. The link is not entered in the lists of its ends here,
// and linkIndoor answers 6 or 8 until they hold it.
Link *newLinkBetween(Q9Window window, Env *env, const char *name, Q9Obj *first, Q9Obj *second, int32_t x1,
                     int32_t y1, int32_t x2, int32_t y2) {
    Link *l = newLink(window, env, name, x1, y1, x2, y2);
    if (!l || !first) return l;
    if (first->id == PROCESS_Q9) {
        l->target = first;
        l->source = second;
    } else if (first->id == TERMINAL_Q9 || first->id == RESOURCE_Q9) {
        l->source = first;
        l->target = second;
    }
    if (l->source) l->props.layers = get_object_layers(l->source);
    return l;
}

// The source and target pointers are copied as they are, so a clone names the same ends as its
// original without being entered in their lists.
template <> Link *cloneKind(const Link *l) { return cloneOwned(l); }
template <> void assignKind(Link *d, const Link *s) { assignOwned(d, s); }
template <> void freeKind(Link *l) { freeOwned(l); }

template <> void recalcKind(Link *l, const Q9Rect &windowRect, Env *env) {
    if (!l || !env) return;
    windowPoints(l, viewOf(env, windowRect));
}

int32_t linkMinSegmentLength(int code) {
    if (code == LINK_SEGMENT) return Q9_MIN_SEGMENT;
    panic(kFile, __LINE__);
    return 20;
}

int hitLink(int32_t x, int32_t y, const Link *l) {
    if (!l) return 0;
    // Half the width of the band round the line. The work is done in 64 bits so that adding it to
    // points near the 32-bit limits cannot overflow.
    const int64_t d = 3, X = x, Y = y;
    const int64_t x1 = l->wx1, y1 = l->wy1, x2 = l->wx2, y2 = l->wy2;
    const int64_t lo = x1 < x2 ? x1 : x2, hi = x1 < x2 ? x2 : x1;
    if (!linkBoxMayHoldPoint(x, y, l)) return 0;
    // A flat link has no slope to interpolate: the point lies on its row (step 1), and the band
    // is open at its ends as it is at its sides.
    if (y1 == y2) return (lo - d < X && X < hi + d) ? LINK_SEGMENT : 0;
    const int64_t s = x1 < x2 ? 1 : -1; // the upper signs when x1 < x2
    // Window points may lie anywhere in 32 bits: the product needs more than 64.
    auto at = [&](int64_t xa, int64_t ya, int64_t xb, int64_t yb) -> int64_t {
#if defined(__SIZEOF_INT128__)
        // Multiplying before dividing keeps the slope's fraction. The divisor is never zero, since
        // flat links have already returned.
        return xa + (int64_t)((__int128)(Y - ya) * (xb - xa) / (yb - ya));
#else
        return xa + (int64_t)((long double)(Y - ya) * (xb - xa) / (yb - ya));
#endif
    };
    // The two edges are the link shifted by d both ways, and s picks the diagonal from the link's
    // lean. For a link rising from (0,100) to (100,0), at Y 50, left is -3 + 47 = 44 and right is
    // 3 + 53 = 56, so X from 45 to 55 hits. The edges themselves are outside.
    const int64_t left = at(x1 - d, y1 - s * d, x2 - d, y2 - s * d);
    const int64_t right = at(x1 + d, y1 + s * d, x2 + d, y2 + s * d);
    return (left < X && X < right) ? LINK_SEGMENT : 0;
}

int hitLinkInLayers(int32_t x, int32_t y, const Link *l, const Env *env) {
    return lineHitInLayers(x, y, l, env, hitLink);
}

void drawLink(Link *l, Env *env, Q9Gdi pen, Q9Dc dc1, Q9Dc dc2) {
    if (!l || !env || !layersVisible(l->props.layers, env)) return;
    modelDraw().drawLink(l, env, pen, dc1, dc2);
}

// Returns the code of the first rule that fails, so later faults stay unreported until earlier
// ones are gone. Some codes serve two tests: 4 covers both start and end, 6 and 8 both kinds of
// object.
int linkIndoor(char *b, std::size_t n, const Link *l) {
    if (!l) return indoorFail(b, n, 1, "NULL-argument till indoor i link");
    if (l->id != LINK_Q9) return indoorFail(b, n, 2, "Länken identifierades ej som en länk");
    if (!l->attributes) return indoorFail(b, n, 3, "Länkens attributlista saknas");
    if (l->mx1 < 0 || l->my1 < 0) return indoorFail(b, n, 4, "Länkens start ligger utanför diagramytan");
    if (l->mx2 < 0 || l->my2 < 0) return indoorFail(b, n, 4, "Länkens slut ligger utanför diagramytan");
    if (!l->window) return indoorFail(b, n, 5, "Länken saknar föräldrafönster");
    const Q9Obj *s = l->source;
    // Each cast is reached only after the id has been tested, because the record's layout depends
    // on the kind.
    if (s && s->id == TERMINAL_Q9 && static_cast<const Terminal *>(s)->outLink != l)
        return indoorFail(b, n, 6, "Länken är okänd för startobjektet");
    if (s && s->id == RESOURCE_Q9 &&
        !listed(static_cast<const Resource *>(s)->outLinks, static_cast<const Resource *>(s)->outLinkCount, l))
        return indoorFail(b, n, 6, "Länken är okänd för startobjektet");
    // A null source skips the two tests above and ends here with 7, as does a source of a wrong
    // kind, such as a process.
    if (!s || (s->id != TERMINAL_Q9 && s->id != RESOURCE_Q9))
        return indoorFail(b, n, 7, "Länkens startobjekt är ej godkänt");
    const Q9Obj *t = l->target;
    if (t && t->id == PROCESS_Q9 &&
        !listed(static_cast<const Process *>(t)->links, static_cast<const Process *>(t)->linkCount, l))
        return indoorFail(b, n, 8, "Länken är okänd för slutobjektet");
    if (t && t->id == TERMINAL_Q9 && static_cast<const Terminal *>(t)->inLink != l)
        return indoorFail(b, n, 8, "Länken är okänd för slutobjektet");
    if (!t || (t->id != PROCESS_Q9 && t->id != TERMINAL_Q9))
        return indoorFail(b, n, 9, "Länkens slutobjekt är ej godkänt");
    // Clears the buffer so that a message from an earlier check is not taken for this one's.
    if (b && n) b[0] = 0;
    return 0;
}
