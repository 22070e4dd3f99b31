// psignal.cpp: signals: the route of three segments, its lengths and hit test, the geometry
// and consistency checks, and the arrow heads.
#include "model/connections.h"
#include "model/line_checks.h"
#include "model/model_common.h"

using namespace model_detail;

namespace {
// Builds, measures, checks and draws a connection made of three joined straight segments, each
// kept in model coordinates and in window coordinates. newSignal lays out the model route from the
// kind of the source, and windowRoute derives the window route from it; recalcKind repeats only
// that second step for a new window rectangle. checkSignalGeometry tests the model route and is
// handed to lineEndsHold by indoor_signal, which signalIndoor in turn hands to lineIndoor. The
// route rules in newSignal and checkSignalGeometry must agree, or newly made signals would fail
// their own check.
const char *const kFile = "psignal";

// Sets the model end points only; the window coordinates are not valid for the new position until
// windowRoute has run.
void seg(SignalSegment &s, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    s.mx1 = x1;
    s.my1 = y1;
    s.mx2 = x2;
    s.my2 = y2;
}

void windowSegment(SignalSegment &s, const Q9View &v) {
    s.wx1 = mToWX(v, s.mx1);
    s.wy1 = mToWY(v, s.my1);
    s.wx2 = mToWX(v, s.mx2);
    s.wy2 = mToWY(v, s.my2);
}

void windowRoute(Signal *s, const Q9View &v) {
    windowSegment(s->first, v);
    windowSegment(s->middle, v);
    windowSegment(s->last, v);
}

// A vertical segment descending at least 15 from (x, y); point: also start y = end y.
bool vertical(const SignalSegment &s) { return s.mx1 == s.mx2; }
// Widened to 64 bits because my2 - 15 could overflow near the lower end of the range. From y = 100
// the segment must reach at least 115.
bool descends(const SignalSegment &s) { return (int64_t)s.my1 <= (int64_t)s.my2 - 15; }
} // namespace

Signal *newSignal(Q9Window window, Env *env, const char *name, Q9Obj *source, Q9Obj *target, int32_t x1,
                  int32_t y1, int32_t x2, int32_t y2, int signalKind) {
    Signal *s = allocRecord<Signal>(window, "en signal");
    if (!s) return nullptr;
    s->id = SIGNAL_Q9;
    s->window = window;
    s->source = source;
    s->target = target;
    s->hitSegment = -1;
    s->signalKind = signalKind;
    s->sourceKind = source ? source->id : 0;
    // The level of the middle segment, summed in 64 bits so that two large coordinates cannot
    // overflow. With y1 = 100 and y2 = 160 it is 130, which leaves 30 for each vertical segment.
    const int32_t ym = (int32_t)(((int64_t)y1 + y2) / 2);
    switch (s->sourceKind) {
    case PROCESS_Q9:
        // A signal from a process leaves sideways, so its first segment is a single point and the
        // middle one starts at the process itself.
        seg(s->first, x1, y1, x1, y1);
        seg(s->middle, x1, y1, x2, y1);
        seg(s->last, x2, y1, x2, y2);
        break;
    case EVENT_Q9:
    case TERMINAL_Q9:
    case REFERENCE_Q9:
        seg(s->first, x1, y1, x1, ym);
        seg(s->middle, x1, ym, x2, ym);
        seg(s->last, x2, ym, x2, y2);
        break;
    default:
        // A null source also ends here, with sourceKind 0. If panic returns, the route is one
        // straight line followed by two segments of no length.
        panic(kFile, __LINE__);
        seg(s->first, x1, y1, x2, y2);
        seg(s->middle, x2, y2, x2, y2);
        seg(s->last, x2, y2, x2, y2);
        break;
    }
    // Copied before windowRoute, so the saved segments carry the model route but not the window
    // coordinates computed next.
    s->saved[0] = s->first;
    s->saved[1] = s->middle;
    s->saved[2] = s->last;
    windowRoute(s, constructionView(env));
    initTextObject(s, &s->props, &s->attributes, &s->flags, name, env);
    s->savedAreas = createlist(SIGNAL_SAVED_AREAS);
    return s;
}

template <> Signal *cloneKind(const Signal *s) { return cloneOwned(s); }
template <> void assignKind(Signal *d, const Signal *s) { assignOwned(d, s); }
template <> void freeKind(Signal *s) { freeOwned(s); }

template <> void recalcKind(Signal *s, const Q9Rect &windowRect, Env *env) {
    if (!s || !env) return;
    windowRoute(s, viewOf(env, windowRect));
}

int32_t signalMinSegmentLength(int code) {
    if (code == SIGNAL_SEG_FIRST || code == SIGNAL_SEG_MIDDLE || code == SIGNAL_SEG_LAST) return Q9_MIN_SEGMENT;
    panic(kFile, __LINE__);
    return 20;
}

// The length is signed: the outer segments are measured downwards and the middle one to the right.
// A last segment from y = 130 to y = 100 gives -30.
int32_t signalSegmentLength(int code, const Signal *s) {
    switch (code) {
    case SIGNAL_SEG_FIRST: return (int32_t)((int64_t)s->first.my2 - s->first.my1);
    case SIGNAL_SEG_MIDDLE: return (int32_t)((int64_t)s->middle.mx2 - s->middle.mx1);
    case SIGNAL_SEG_LAST: return (int32_t)((int64_t)s->last.my2 - s->last.my1);
    default: panic(kFile, __LINE__); return 0;
    }
}

int checkSignalGeometry(const Signal *s) {
    if (!s) return 0;
    // Two null ends do not count as the same object. This case beeps twice, a bad route once.
    if (s->source && s->target && s->source == s->target) {
        beep440(kFile, __LINE__);
        beep440(kFile, __LINE__);
        return 0;
    }
    bool ok = vertical(s->first);
    // Matches the two layouts of newSignal: a point for a process, a real descent for the other
    // sources.
    if (ok) ok = s->sourceKind == PROCESS_Q9 ? s->first.my1 == s->first.my2 : descends(s->first);
    // The middle segment must start exactly where the first ends, stay level and run at least 15
    // to the right; a route to the left fails.
    if (ok)
        ok = s->middle.mx1 == s->first.mx2 && s->middle.my1 == s->first.my2 &&
             (int64_t)s->middle.mx1 <= (int64_t)s->middle.mx2 - 15 && s->middle.my1 == s->middle.my2;
    if (ok)
        ok = s->last.mx1 == s->middle.mx2 && s->last.my1 == s->middle.my2 && vertical(s->last) && descends(s->last);
    if (!ok) {
        beep440(kFile, __LINE__);
        return 0;
    }
    return 1;
}

int indoor_signal(const Signal *s) {
    return lineEndsHold(s, checkSignalGeometry, CONN_IN_SIGNAL, CONN_OUT_SIGNAL, kFile, __LINE__);
}

int signalIndoor(char *buffer, std::size_t size, const Signal *s) { return lineIndoor(buffer, size, s, indoor_signal); }

int hitSignalInLayers(int32_t x, int32_t y, const Signal *s, const Env *env) {
    return lineHitInLayers(x, y, s, env, signalHitSegment);
}

void drawSignal(Signal *s, Env *env, Q9Gdi pen, Q9Dc dc1, Q9Dc dc2) {
    // The switch for all signals comes before the layers, so turning signals off hides them
    // whatever layers they belong to.
    if (!s || !env || !env->showSignals) return;
    if (!layersVisible(s->props.layers, env)) return;
    modelDraw().drawSignal(s, env, pen, dc1, dc2);
}

// Fills out and hollow in parallel and returns how many entries are valid. The largest head, for h
// below 120, takes 2 + 7 * 3 + 7 = 30 points, so adding rows soon exceeds the 32 places. The rows
// lie above (x, y), since dy is subtracted.
int signalArrowHeadPixels(int32_t h, int32_t x, int32_t y, Q9Point out[32], bool hollow[32]) {
    int n = 0;
    auto put = [&](int dx, int dy, bool centre) {
        out[n] = {x + dx, y - dy};
        hollow[n] = centre;
        ++n;
    };
    // Rows above the tip: {distance, half width}; the centre of a row with 3 pixels is hollow.
    auto row = [&](int dy, int w) {
        put(-w, dy, false);
        put(0, dy, true);
        put(w, dy, false);
    };
    // The head shrinks in steps as h grows: 30 points below 120, 16 below 170, 2 below 255, then
    // none.
    if (h >= 255) return 0;
    if (h < 120) {
        put(-1, 2, false);
        put(1, 2, false);
        row(3, 1);
        row(4, 1);
        row(5, 2);
        row(6, 2);
        row(7, 2);
        row(8, 3);
        row(9, 3);
        for (int dx = -3; dx <= 3; ++dx) put(dx, 10, false);
    } else if (h < 170) {
        put(0, 1, false);
        put(0, 2, false);
        row(3, 1);
        row(4, 1);
        row(5, 1);
        for (int dx = -2; dx <= 2; ++dx) put(dx, 6, false);
    } else {
        put(-1, 3, false);
        put(1, 3, false);
    }
    return n;
}
