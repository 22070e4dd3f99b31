// terminal.cpp: terminals: one slot per sort of connection, and the consistency check.
#include "model/model_common.h"
#include "model/model_inner.h"

using namespace model_detail;

// Creates, copies, recalculates and checks an elliptical area object with room for one connection
// of each sort and direction. The shared ellipse helpers handle the life cycle, including the
// region that is destroyed with the record. All the insert functions go through fillSlot, which
// sets a pointer and its count together, and terminalIndoor later tests the counts, position,
// required pointers and back references. If allocation fails the result is null.
Terminal *newTerminal(Q9Window window, Env *env, const char *name, int32_t left, int32_t top, int32_t right,
                      int32_t bottom, Q9Gdi pen) {
    Terminal *t = allocRecord<Terminal>(window, "en terminal");
    if (t) initEllipseArea(t, TERMINAL_Q9, window, env, name, Q9Rect{left, top, right, bottom}, pen);
    return t;
}

template <> Terminal *cloneKind(const Terminal *t) { return cloneWithEllipse(t); }
template <> void assignKind(Terminal *d, const Terminal *s) { assignWithEllipse(d, s); }
// A clone has a region of its own, which goes with it.
template <> void freeKind(Terminal *t) { destroyWithRegion(t); }

template <> void recalcKind(Terminal *t, const Q9Rect &windowRect, Env *env) { recalcEllipseArea(t, windowRect, env); }

namespace {
// A slot takes one connection; a taken (or damaged) slot keeps its count.
int fillSlot(Q9Obj **slot, int32_t *count, Q9Obj *connection, bool beepOnRefusal) {
    // Tests for anything but 0, so a negative count also refuses and remains for terminalIndoor to
    // report. A refused second connection returns 1, just as the first accepted one did, so the
    // result alone does not tell them apart.
    if (*count != 0) {
        if (beepOnRefusal) beepPattern(2);
        return *count;
    }
    *slot = connection;
    *count = 1;
    return 1;
}
} // namespace

// Flows and signals are refused silently; the caller gets no beep from here.
int insertInFlowToTerminal(Terminal *t, Pipe *f) { return fillSlot(&t->inFlow, &t->inFlowCount, f, false); }
int insertOutFlowToTerminal(Terminal *t, Pipe *f) { return fillSlot(&t->outFlow, &t->outFlowCount, f, false); }
int insertInSignalToTerminal(Terminal *t, Signal *s) { return fillSlot(&t->inSignal, &t->inSignalCount, s, false); }
int insertOutSignalToTerminal(Terminal *t, Signal *s) { return fillSlot(&t->outSignal, &t->outSignalCount, s, false); }
// Links do beep when the slot is taken, unlike flows and signals.
int insertInLinkToTerminal(Terminal *t, Link *l) { return fillSlot(&t->inLink, &t->inLinkCount, l, true); }
int insertOutLinkToTerminal(Terminal *t, Link *l) { return fillSlot(&t->outLink, &t->outLinkCount, l, true); }

// Returns the code of the first failed test, or 0 with an empty text. The null test comes first
// because the rest read the record.
int terminalIndoor(char *b, std::size_t n, const Terminal *t) {
    if (!t) return indoorFail(b, n, 1, "NULL-argument till indoor i terminal");
    if (t->id != TERMINAL_Q9) return indoorFail(b, n, 2, "Terminalen identifierades ej som en terminal");
    const IndoorCount counts[] = {
        {t->inFlowCount, 1, 3, "Negativt antal inflöden till terminalen", "För många inflöden till terminalen"},
        {t->outFlowCount, 1, 5, "Negativt antal utflöden från terminalen", "För många utflöden från terminalen"},
        {t->inSignalCount, 1, 7, "Negativt antal insignaler till terminalen", "För många insignaler till terminalen"},
        {t->outSignalCount, 1, 9, "Negativt antal utsignaler från terminalen", "För många utsignaler från terminalen"},
        {t->inLinkCount, 1, 11, "Negativt antal länkar till terminalen", "För många länkar till terminalen"},
        {t->outLinkCount, 1, 17, "Negativt antal länkar från terminalen", "För många länkar från terminalen"},
    };
    // All counts are tested before the position, so a wrong number of out-links is reported as 17
    // or above even when a fault with code 13 to 16 is also present.
    if (int code = indoorCountsFail(b, n, counts)) return code;
    // Only the left and top edges are tested, and 0 is allowed.
    if (t->mRect.left < 0 || t->mRect.top < 0) return indoorFail(b, n, 13, "Terminalen ligger utanför diagramytan");
    if (!t->window) return indoorFail(b, n, 14, "Terminalen saknar föräldrafönster");
    if (!t->attributes) return indoorFail(b, n, 15, "Terminalens attributlista saknas");
    if (objectBackReferenceFails(t)) return indoorFail(b, n, 16, "Inkonsisten i terminalens förbindelser");
    if (b && n) b[0] = 0;
    return 0;
}
