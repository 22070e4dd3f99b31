// reference.cpp: references: five connection lists and the consistency check.
#include "model/model_common.h"
#include "model/model_inner.h"

using namespace model_detail;

// Creates, copies, recalculates and checks an elliptical area object that keeps its flows, signals
// and links in separate counted lists. The life cycle is left to the shared ellipse helpers, which
// also look after the region that is destroyed with the record. The insert functions change a list
// and its count together, and referenceIndoor later tests those counts, the position, the required
// pointers and the back references. A failed allocation gives null, and nothing is then
// initialised.
Reference *newReference(Q9Window window, Env *env, const char *name, int32_t left, int32_t top, int32_t right,
                        int32_t bottom, Q9Gdi pen) {
    Reference *r = allocRecord<Reference>(window, "en Reference");
    if (r) initEllipseArea(r, REFERENCE_Q9, window, env, name, Q9Rect{left, top, right, bottom}, pen);
    return r;
}

template <> Reference *cloneKind(const Reference *r) { return cloneWithEllipse(r); }
template <> void assignKind(Reference *d, const Reference *s) { assignWithEllipse(d, s); }
// A clone has a region of its own, which goes with it.
template <> void freeKind(Reference *r) { destroyWithRegion(r); }

template <> void recalcKind(Reference *r, const Q9Rect &windowRect, Env *env) { recalcEllipseArea(r, windowRect, env); }

// The count is passed by address so that the list and its count change in one place; storing into
// the array directly would leave them out of step.
int insertInFlowToReference(Reference *r, Pipe *f) { return appendBounded(r->inFlows, &r->inFlowCount, f); }
int insertOutFlowToReference(Reference *r, Pipe *f) { return appendBounded(r->outFlows, &r->outFlowCount, f); }
int insertInSignalToReference(Reference *r, Signal *s) { return appendBounded(r->inSignals, &r->inSignalCount, s); }
int insertOutSignalToReference(Reference *r, Signal *s) {
    return appendBounded(r->outSignals, &r->outSignalCount, s);
}

// Returns the code of the first failed test, with its text for the buffer, or 0 when all tests
// pass. The null test must stay first because the others read the record.
int referenceIndoor(char *b, std::size_t n, const Reference *r) {
    if (!r) return indoorFail(b, n, 1, "NULL-argument till indoor i reference");
    if (r->id != REFERENCE_Q9) return indoorFail(b, n, 2, "Referensen identifierades ej som en referens");
    const IndoorCount counts[] = {
        {r->inFlowCount, 6, 3, "Negativt antal inflöden till referensen", "För många inflöden till referensen"},
        {r->outFlowCount, 6, 5, "Negativt antal utflöden från referensen", "För många utflöden från referensen"},
        {r->inSignalCount, 6, 7, "Negativt antal insignaler till referensen", "För många insignaler till referensen"},
        {r->outSignalCount, 6, 9, "Negativt antal utsignaler från referensen", "För många utsignaler från referensen"},
        {r->inLinkCount, 6, 11, "Negativt antal inlänkar till referensen", "För många inlänkar till referensen"},
    };
    // The base codes in the table lie two apart because each row has two messages, one for a
    // negative count and one for too many.
    if (int code = indoorCountsFail(b, n, counts)) return code;
    if (r->mRect.left < 0 || r->mRect.top < 0) return indoorFail(b, n, 13, "Referensen ligger utanför diagramytan");
    if (!r->window) return indoorFail(b, n, 14, "Referensen saknar föräldrafönster");
    if (!r->attributes) return indoorFail(b, n, 15, "Referensens attributlista saknas");
    if (objectBackReferenceFails(r)) return indoorFail(b, n, 16, "Inkoncistens i referensens förbindelser");
    // Success empties the text, so an old message does not linger; a null or zero-sized buffer is
    // left alone.
    if (b && n) b[0] = 0;
    return 0;
}
