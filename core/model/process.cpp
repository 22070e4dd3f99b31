// process.cpp: processes: the connection lists and their limits, the seven connection areas,
// narrowing and widening, and the consistency check.
#include "model/model_common.h"
#include "model/model_inner.h"

using namespace model_detail;

// Creates processes, lays out their seven connection areas, attaches flows, signals and links, and
// checks the result. mRect is in model coordinates; wRect and the areas are derived from it, in
// that order, for a given view. narrowProcess and widenProcess change model coordinates alone, of
// the process and of its connections, so the window side has to be recalculated afterwards. The
// connection arrays hold pointers with a separate count each, and that count bounds every walk
// through them.
Process *newProcess(Q9Window window, Env *env, const char *name, int32_t left, int32_t top, int32_t right,
                    int32_t bottom, Q9Gdi pen) {
    Process *p = allocRecord<Process>(window, "en process");
    if (!p) return nullptr;
    p->id = PROCESS_Q9;
    p->window = window;
    p->pen = pen;
    p->colour = Q9_BACKGROUND;
    p->mRect = Q9Rect{left, top, right, bottom};
    Q9View v = constructionView(env);
    p->wRect = rectToWindow(v, p->mRect);
    initRoleObject(p, &p->props, &p->attributes, &p->flags, name, env);
    p->savedAreas = createlist(PROCESS_SAVED_AREAS);
    // The layout reads wRect and the automatic status in props, so both have to be set up first.
    layoutProcessAreas(p, v);
    return p;
}

template <> Process *cloneKind(const Process *p) { return cloneOwned(p); }
template <> void assignKind(Process *d, const Process *s) { assignOwned(d, s); }
template <> void freeKind(Process *p) { freeOwned(p); }

template <> void recalcKind(Process *p, const Q9Rect &windowRect, Env *env) {
    if (!p || !env) return;
    Q9View v = viewOf(env, windowRect);
    p->wRect = rectToWindow(v, p->mRect);
    layoutProcessAreas(p, v);
}

// endPoint in pipe.cpp places a flow by these counts. A flow made by newPipeBetween should
// therefore be inserted before the next one is made, or both get the same height on the process.
int insertInFlowToProcess(Process *p, Pipe *f) { return appendBounded(p->inFlows, &p->inFlowCount, f); }
int insertOutFlowToProcess(Process *p, Pipe *f) { return appendBounded(p->outFlows, &p->outFlowCount, f); }
int insertInSignalToProcess(Process *p, Signal *s) { return appendBounded(p->inSignals, &p->inSignalCount, s); }
int insertOutSignalToProcess(Process *p, Signal *s) { return appendBounded(p->outSignals, &p->outSignalCount, s); }

int insertLinkToProcess(Process *p, Link *l) {
    // A full list, or a count already out of range, gives the beep pattern and returns the count
    // unchanged, so a caller can tell a refusal by the count not rising.
    if (p->linkCount < 0 || p->linkCount > Q9_CONN_MAX - 1) {
        beepPattern(2);
        return p->linkCount;
    }
    return appendBounded(p->links, &p->linkCount, l);
}

int isProcessAutomatic(const Process *p) { return p && p->props.status[PROCESS_AUTOMATIC] ? 1 : 0; }

void layoutProcessAreas(Process *p, const Q9View &v) {
    const int32_t L = p->wRect.left, T = p->wRect.top, R = p->wRect.right, B = p->wRect.bottom;
    // In model units from the left edge, the three top areas span 8-36, 36-64 and 64-92. An
    // automatic process halves both numbers, giving 4-18, 18-32 and 32-46, so that they fit a
    // narrowed box.
    int32_t a = 28, o = 8;
    if (isProcessAutomatic(p)) {
        a /= 2;
        o /= 2;
    }
    // Only the offsets are scaled; the edges they are added to are already window coordinates.
    auto X = [&](int32_t d) { return distToWX(v, d); };
    auto Y = [&](int32_t d) { return distToWY(v, d); };
    p->areas[0] = {L + X(o), T + Y(2), L + X(o + a), T + Y(16)};
    p->areas[1] = {L + X(o + a), T + Y(2), L + X(o + 2 * a), T + Y(16)};
    p->areas[2] = {L + X(o + 2 * a), T + Y(2), L + X(o + 3 * a), T + Y(16)};
    // The side and bottom areas keep their offsets for automatic processes too. They overlap: area
    // 4 covers the lowest 14 units of areas 3 and 5, and area 6 reaches 2 units into area 5, so
    // the order in which areas are tested decides who gets a shared point.
    p->areas[3] = {L + X(2), T + Y(16), L + X(2 + 28), B - Y(2)};
    p->areas[4] = {L + X(2), B - Y(16), R - X(2), B - Y(2)};
    p->areas[5] = {R - X(28), T + Y(16), R - X(2), B - Y(2)};
    p->areas[6] = {R - X(28), T + Y(2), R - X(2), T + Y(2 + 16)};
}

namespace {

// Moves the right edge by dx and the connections that hang on it (model coordinates).
void reshape(Process *p, int32_t dx, bool narrow) {
    const int64_t L = p->mRect.left;
    const int32_t R = (int32_t)((int64_t)p->mRect.right + dx);
    p->mRect.right = R;
    // Counts are clamped to the array size, so a damaged count cannot carry the loop outside the
    // array. Empty slots are skipped.
    for (int32_t i = 0; i < clampTo(p->inSignalCount, 0, Q9_CONN_MAX); ++i) {
        Signal *s = static_cast<Signal *>(p->inSignals[i]);
        if (!s) continue;
        int64_t x = s->last.mx2;
        // The distance from the left edge is halved or doubled. With the left edge at 100, a
        // signal at 140 moves to 120 when narrowed, and widening takes it back to 140.
        int32_t nx = (int32_t)(narrow ? (x + L) / 2 : 2 * x - L);
        // The end of the middle line and both ends of the last one share this x; setting them
        // together keeps the signal joined and its last line vertical.
        s->middle.mx2 = s->last.mx1 = s->last.mx2 = nx;
    }
    for (int32_t i = 0; i < clampTo(p->outSignalCount, 0, Q9_CONN_MAX); ++i) {
        Signal *s = static_cast<Signal *>(p->outSignals[i]);
        if (!s) continue;
        s->first.mx1 = s->first.mx2 = s->middle.mx1 = R;
    }
    for (int32_t i = 0; i < clampTo(p->outFlowCount, 0, Q9_CONN_MAX); ++i) {
        Pipe *f = static_cast<Pipe *>(p->outFlows[i]);
        // Only the first corner follows the edge. The second stays, so narrowing lengthens the
        // first segment by 50 and widening shortens it by 50.
        if (f) f->mK[0].x = R;
    }
    for (int32_t i = 0; i < clampTo(p->linkCount, 0, Q9_CONN_MAX); ++i) {
        Link *l = static_cast<Link *>(p->links[i]);
        // Links meet the process at its horizontal middle: edges at 100 and 150 give 125.
        if (l) l->mx2 = (int32_t)((L + R) / 2);
    }
}
} // namespace

// Halving the signal distances matches the fixed step of 50 when the box is 100 wide: 100 to 200
// becomes 100 to 150.
void narrowProcess(Process *p) {
    if (p) reshape(p, -50, true);
}
void widenProcess(Process *p) {
    if (p) reshape(p, 50, false);
}

int processIndoor(char *b, std::size_t n, const Process *p) {
    if (!p) return indoorFail(b, n, 1, "NULL-argument till indoor i rect");
    if (p->id != PROCESS_Q9) return indoorFail(b, n, 2, "Processen identifierades ej som en process");
    const IndoorCount counts[] = {
        {p->inFlowCount, 6, 3, "Negativt antal inflöden till processen", "För många inflöden till processen"},
        {p->outFlowCount, 6, 5, "Negativt antal utflöden från processen", "För många utflöden från processen"},
        {p->inSignalCount, 6, 7, "Negativt antal insignaler till processen", "För många insignaler till processen"},
    };
    // The first failure ends the check, so its code and text describe the earliest fault in this
    // order. The in signal count is proved in range before its sum is compared.
    if (int code = indoorCountsFail(b, n, counts)) return code;
    // Each in signal must be counted as exactly one of start, general or stop: 1 + 1 + 1 for three
    // signals. The sum is 64-bit so damaged counts cannot wrap into a match.
    if ((int64_t)p->inSignalCount != (int64_t)p->startSignals + p->generalSignals + p->stopSignals)
        return indoorFail(b, n, 26, "Inkoncistens i antalet insignaler");
    const IndoorCount moreCounts[] = {
        {p->outSignalCount, 6, 9, "Negativt antal utsignaler från processen", "För många utsignaler från processen"},
        {p->linkCount, 6, 11, "Negativt antal länkar till processen", "För många länkar till processen"},
        {p->deliveryCount, 1, 13, "Negativt antal leveransflöden från processen", "För många leveransflöden från processen"},
    };
    if (int code = indoorCountsFail(b, n, moreCounts)) return code;
    if (!p->attributes) return indoorFail(b, n, 15, "Processens attributlista saknas");
    if (p->deliveryCount == 1 && !p->deliveryFlow) return indoorFail(b, n, 16, "Leveransflödet från processen saknas");
    if (p->mRect.left < 0 || p->mRect.top < 0) return indoorFail(b, n, 17, "Processen ligger utanför diagramytan");
    if (!p->window) return indoorFail(b, n, 18, "Processen saknar föräldrafönster");
    // A missing or empty list is accepted; the count is tested before the first element is read.
    if (p->savedAreas && p->savedAreas->count > 0 && !p->savedAreas->elements[0])
        return indoorFail(b, n, 28, "Första elementet i listofrsr är NULL");
    if (objectBackReferenceFails(p)) return indoorFail(b, n, 27, "Inkonsisten i processens förbindelser");
    // Success leaves an empty string, so no older message remains in the buffer.
    if (b && n) b[0] = 0;
    return 0;
}
