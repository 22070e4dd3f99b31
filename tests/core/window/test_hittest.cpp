// Hit testing: every kind at a point, the order of the kinds, the topmost object of a kind,
// hidden layers, rectangle edges, lines (flat and vertical links, a flow over a signal), the
// kinds never hit, index lookups by kind and the current-object check.
#include <algorithm>
#include <map>
#include <vector>

#include "test_model_fixture.h"
#include "window/hittest.h"
#include "window/hittest_kinds.h"

namespace {
// Regions for the tests: ellipses by their box, polygons by their points, tested exactly.
struct FakeRegion {
    bool ellipse;
    Q9Rect box;
    std::vector<Q9Point> points;
};
std::map<uintptr_t, FakeRegion> g_regions;
uintptr_t g_nextRegion = 0x7000;

Q9Gdi makeEllipse(const Q9Rect &r) {
    ++DrawRecorder::current->regionsMade;
    g_regions[++g_nextRegion] = FakeRegion{true, r, {}};
    return reinterpret_cast<Q9Gdi>(g_nextRegion);
}
Q9Gdi makePolygon(const Q9Point *p, int n) {
    ++DrawRecorder::current->regionsMade;
    g_regions[++g_nextRegion] = FakeRegion{false, {}, std::vector<Q9Point>(p, p + n)};
    return reinterpret_cast<Q9Gdi>(g_nextRegion);
}
void dropRegion(Q9Gdi g) {
    ++DrawRecorder::current->regionsDeleted;
    g_regions.erase(reinterpret_cast<uintptr_t>(g));
}
int inFakeRegion(Q9Gdi g, int32_t x, int32_t y) {
    auto it = g_regions.find(reinterpret_cast<uintptr_t>(g));
    if (it == g_regions.end()) return 0;
    const FakeRegion &r = it->second;
    if (r.ellipse) {
        const double cx = (r.box.left + r.box.right) / 2.0, cy = (r.box.top + r.box.bottom) / 2.0;
        const double a = (r.box.right - r.box.left) / 2.0, b = (r.box.bottom - r.box.top) / 2.0;
        if (a <= 0 || b <= 0) return 0;
        const double dx = (x - cx) / a, dy = (y - cy) / b;
        return dx * dx + dy * dy < 1.0;
    }
    bool inside = false;
    const size_t n = r.points.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const Q9Point &p = r.points[i], &q = r.points[j];
        if ((p.y > y) != (q.y > y) && x < (double)(q.x - p.x) * (y - p.y) / (double)(q.y - p.y) + p.x) inside = !inside;
    }
    return inside;
}

class HitTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        Q9ModelDraw t = modelDraw();
        t.createEllipticRegion = makeEllipse;
        t.createPolygonRegion = makePolygon;
        t.deleteRegion = dropRegion;
        t.pointInRegion = inFakeRegion;
        setModelDraw(t);
    }
    Q9Gdi pen() { return env->pens[PEN_BLACK]; }
    Event *event(int32_t l, int32_t t, int32_t r, int32_t b) { return add(newEvent(window, env, nullptr, l, t, r, b, pen())); }
    Pipe *flow(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        return add(newPipe(window, env, nullptr, x1, y1, x2, y2, pen()));
    }
    // A free link has no layers of its own until it is connected: give it the first.
    Link *link(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        Link *l = add(newLink(window, env, nullptr, x1, y1, x2, y2));
        l->props.layers = 1;
        return l;
    }
    // Testing each table's entries one by one in the kinds' order under the first layer: the
    // lookups by kind and over all kinds agree with it. Counts the points where something is hit.
    void expectLookupAgreesEntryByEntry(int32_t x, int32_t y, int &hits) {
        const int order[9] = {EVENT_Q9, PROCESS_Q9, REFERENCE_Q9, RESOURCE_Q9, STORE_Q9,
                              TERMINAL_Q9, LINK_Q9, PIPE_Q9, SIGNAL_Q9};
        Q9Obj *want = nullptr;
        for (int kind : order) {
            EnvKindTable t = envKindTable(env, kind);
            const int i = indexOfObjectAtPoint(x, y, t.table, *t.count, 0x1);
            ASSERT_EQ(getIndexofObject(kind, x, y, env), i) << kind << " at " << x << "," << y;
            if (!want && i >= 0) want = t.table[i];
        }
        ASSERT_EQ(objectAtPoint(x, y, env), want) << x << "," << y;
        hits += want != nullptr;
    }
};
} // namespace

TEST_F(HitTest, EveryKindIsFoundInsideAndNotOutside) {
    Q9Obj *e = event(100, 100, 200, 160);
    Q9Obj *p = process("P", 300, 100, 400, 160);
    Q9Obj *ref = add(newReference(window, env, nullptr, 500, 100, 600, 160, pen()));
    Q9Obj *res = add(newResource(window, env, nullptr, 700, 100, 800, 160, pen()));
    Q9Obj *st = add(newStore(window, env, nullptr, 150, 400, pen()));
    Q9Obj *te = add(newTerminal(window, env, nullptr, 300, 400, 340, 440, pen()));
    Q9Obj *l = link(600, 700, 600, 600);
    struct Case {
        Q9Obj *object;
        int32_t x, y;
        Q9Obj *(*byKind)(int32_t, int32_t, Env *);
        int (*index)(int32_t, int32_t, Env *);
    } cases[] = {
        {e, 150, 130, eventAtPoint, getEventIndexAt},
        {p, 350, 130, processAtPoint, getProcessIndexAt},
        {ref, 550, 130, referenceAtPoint, getReferenceIndexAt},
        {res, 750, 130, resourceAtPoint, getResourceIndexAt},
        {st, 150, 390, storeAtPoint, getStoreIndexAt},
        {te, 320, 420, terminalAtPoint, getTerminalIndexAt},
        {l, 601, 650, linkAtPoint, getLinkIndexAt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(objectAtPoint(c.x, c.y, env), c.object) << c.object->name;
        EXPECT_EQ(c.byKind(c.x, c.y, env), c.object) << c.object->name;
        EXPECT_EQ(objectOfKindAtPoint(c.object->id, c.x, c.y, env), c.object) << c.object->name;
        EXPECT_EQ(c.index(c.x, c.y, env), 0) << c.object->name;
        EXPECT_EQ(getIndexofObject(c.object->id, c.x, c.y, env), 0) << c.object->name;
        EXPECT_TRUE(objectContainsPoint(c.x, c.y, c.object)) << c.object->name;
    }
    // Corners of the elliptic shapes lie outside them, though inside their rectangles.
    EXPECT_EQ(objectAtPoint(101, 101, env), nullptr);
    EXPECT_EQ(objectAtPoint(501, 101, env), nullptr);
    EXPECT_EQ(objectAtPoint(301, 401, env), nullptr);
    // A process and a resource fill their rectangles.
    EXPECT_EQ(objectAtPoint(301, 101, env), p);
    EXPECT_EQ(objectAtPoint(701, 101, env), res);
    EXPECT_EQ(objectAtPoint(1000, 1000, env), nullptr);
    EXPECT_EQ(getEventIndexAt(1000, 1000, env), -1);
    env->cursorX = 350;
    env->cursorY = 130;
    EXPECT_EQ(getIndexofObjectAtCursor(PROCESS_Q9, env), 0);
    EXPECT_EQ(getIndexofObjectAtCursor(EVENT_Q9, env), -1);
    EXPECT_EQ(panicCount(), 0);
}

TEST_F(HitTest, RectangleEdgesRightAndBottomAreOutside) {
    Q9Obj *p = process("P", 100, 100, 200, 150);
    struct Case {
        int32_t x, y;
        bool hit;
    } cases[] = {{100, 100, true}, {199, 149, true}, {200, 120, false}, {150, 150, false}, {99, 120, false}, {150, 99, false}};
    for (const Case &c : cases) EXPECT_EQ(processAtPoint(c.x, c.y, env) == p, c.hit) << c.x << "," << c.y;
}

TEST_F(HitTest, TheLaterOfOverlappingObjectsWinsWithinAKind) {
    process("under", 100, 100, 300, 300);
    Q9Obj *over = process("over", 200, 200, 400, 400);
    EXPECT_EQ(objectAtPoint(250, 250, env), over);
    EXPECT_EQ(getProcessIndexAt(250, 250, env), 1);
    EXPECT_EQ(getProcessIndexAt(150, 150, env), 0);
}

TEST_F(HitTest, AnEventIsFoundBeforeAProcessInsertedLater) {
    Q9Obj *e = event(100, 100, 200, 200);
    Q9Obj *p = process("P", 50, 50, 250, 250);
    EXPECT_EQ(objectAtPoint(150, 150, env), e);
    EXPECT_EQ(processAtPoint(150, 150, env), p);
    EXPECT_EQ(objectAtPoint(60, 60, env), p) << "outside the event's ellipse";
}

TEST_F(HitTest, HiddenLayersAreSkipped) {
    Q9Obj *p = process("P", 100, 100, 200, 200);
    Q9Obj *e = event(400, 100, 500, 200);
    set_object_layer_bits(border, 0x1);
    set_object_layer_bits(p, 0x2);
    set_object_layer_bits(e, 0x6);
    EXPECT_EQ(objectAtPoint(150, 150, env), nullptr);
    EXPECT_EQ(getIndexofObject(PROCESS_Q9, 150, 150, env), -1);
    EXPECT_EQ(objectAtPoint(450, 150, env), nullptr);
    // Another mask is honoured as given.
    EXPECT_EQ(objectAtPointEx(150, 150, env, 0x2), p);
    EXPECT_EQ(getIndexofObjectEx(EVENT_Q9, 450, 150, env, 0x4), 0);
    // The layer shown again: found again.
    set_object_layer_bits(border, 0x3);
    EXPECT_EQ(objectAtPoint(150, 150, env), p);
    EXPECT_EQ(objectAtPoint(450, 150, env), e);
    // An object of a hidden layer under a visible one of its kind: the visible one wins,
    // though the hidden one lies on top.
    Q9Obj *top = process("top", 120, 120, 180, 180);
    set_object_layer_bits(top, 0x8);
    EXPECT_EQ(objectAtPoint(150, 150, env), p);
}

TEST_F(HitTest, LinksFlatVerticalAndSloped) {
    Link *flat = link(100, 300, 400, 300);
    Link *vertical = link(600, 500, 600, 300);
    Link *sloped = link(800, 500, 1000, 300);
    struct Case {
        Link *link;
        int32_t x, y;
        bool hit;
    } cases[] = {
        {flat, 250, 300, true},     {flat, 98, 300, true},     {flat, 250, 302, false},
        {flat, 403, 300, false},    {vertical, 600, 400, true}, {vertical, 602, 400, true},
        {vertical, 603, 400, false}, {vertical, 600, 501, false}, {sloped, 900, 400, true},
        {sloped, 910, 400, false},
    };
    for (const Case &c : cases) EXPECT_EQ(linkAtPoint(c.x, c.y, env) == c.link, c.hit) << c.link->name << " " << c.x << "," << c.y;
}

TEST_F(HitTest, AFlowIsFoundBeforeASignalAndKeepsItsSegment) {
    Pipe *f = flow(100, 100, 500, 400);
    Process *a = process("A", 100, 100, 200, 150);
    Signal *s = add(newSignal(window, env, nullptr, a, nullptr, 200, 130, 700, 600, SIGNAL_NONE));
    // A point where segment 2 of the flow crosses the middle segment of the signal.
    const int32_t x = f->wK[1].x, y = s->middle.wy1;
    ASSERT_TRUE(pipeHitSegment(x, y, f)) << "the fixture must cross";
    ASSERT_TRUE(signalHitSegment(x, y, s)) << "the fixture must cross";
    EXPECT_EQ(objectAtPoint(x, y, env), f);
    EXPECT_EQ(signalAtPoint(x, y, env), s);
    EXPECT_EQ(s->hitSegment, signalHitSegment(x, y, s));
    EXPECT_EQ(f->hitSegment, pipeHitSegment(x, y, f));
    // A miss leaves the last hit segment in place.
    const int kept = f->hitSegment;
    EXPECT_EQ(lineContainsPoint(2000, 2000, f), 0);
    EXPECT_EQ(f->hitSegment, kept);
}

TEST_F(HitTest, TheDiagramMarginAndNotesAreNeverHit) {
    TextNote *n = add(newTextNote(window, env, "n", "", 100, 100, 300, 300, 100, 100, 300, 300, "Arial", 10, 1));
    EXPECT_EQ(objectAtPoint(150, 150, env), nullptr);
    for (Q9Obj *o : {static_cast<Q9Obj *>(n), static_cast<Q9Obj *>(border), static_cast<Q9Obj *>(margin)})
        EXPECT_EQ(objectContainsPoint(150, 150, o), 0);
    for (int kind : {BORDER_Q9, MARGIN_Q9, TEXTNOTE_Q9}) EXPECT_EQ(getIndexofObject(kind, 150, 150, env), -1);
    EXPECT_EQ(panicCount(), 0);
}

TEST_F(HitTest, KindsWithoutATablePanic) {
    for (int kind : {0, 6, 14, -1}) {
        resetPanicCounter();
        EXPECT_EQ(getIndexofObject(kind, 1, 1, env), -1) << kind;
        EXPECT_EQ(panicCount(), 1) << kind;
    }
    resetPanicCounter();
    EXPECT_EQ(indexOfObjectAtPoint(1, 1, env->rectTab, 0, 0xFFFFFFFFu), -1);
    EXPECT_EQ(objectInArrayAt(1, 1, nullptr, 3, 0xFFFFFFFFu), nullptr);
    EXPECT_EQ(objectAtPoint(1, 1, nullptr), nullptr);
    EXPECT_EQ(panicCount(), 0);
}

TEST_F(HitTest, CurrentObjectCheck) {
    Q9Obj *p = process("P", 100, 100, 200, 200);
    Q9Obj *e = event(300, 100, 400, 200);
    struct Case {
        const char *what;
        Q9Obj *current, *rect, *event;
        bool sound;
    } cases[] = {
        {"nothing current", border, nullptr, nullptr, true},
        {"the process", p, p, nullptr, true},
        {"pointer of another object", e, p, nullptr, false},
        {"two pointers", p, p, e, false},
        {"no pointer, not the diagram", p, nullptr, nullptr, false},
    };
    for (const Case &c : cases) {
        resetPanicCounter();
        env->current_object = c.current;
        env->current_rect = c.rect;
        env->current_event = c.event;
        EXPECT_EQ(logcnd_indoor_current(env), c.sound ? 1 : 0) << c.what;
        EXPECT_EQ(panicCount(), c.sound ? 0 : 1) << c.what;
    }
    env->current_object = border;
    env->current_rect = env->current_event = nullptr;
}

// A diagram of every kind, overlapping, some objects on a hidden layer and an event drawn
// backward: at every point of a grid the lookup by kind agrees with testing each table's
// entries one by one in the kinds' order.
TEST_F(HitTest, TheLookupAgreesWithTestingEveryEntryInOrder) {
    set_object_layer_bits(border, 0x1);
    uint32_t seed = 7;
    auto next = [&](int32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (int32_t)((seed >> 16) % (uint32_t)n);
    };
    std::vector<Q9Obj *> made;
    for (int i = 0; i < 12; ++i) {
        const int32_t x = next(500), y = next(400), w = 20 + next(120), h = 20 + next(80);
        made.push_back(i == 0 ? event(x + w, y + h, x, y) : event(x, y, x + w, y + h));
        made.push_back(process(nullptr, x + 7, y + 3, x + 7 + w, y + 3 + h));
        made.push_back(add(newReference(window, env, nullptr, y, x, y + w, x + h, pen())));
        made.push_back(add(newResource(window, env, nullptr, x + 30, y + 30, x + 30 + h, y + 30 + w, pen())));
        made.push_back(add(newStore(window, env, nullptr, x + 50, y + 10, pen())));
        made.push_back(add(newTerminal(window, env, nullptr, x + 11, y + 40, x + 11 + h, y + 40 + h, pen())));
        made.push_back(link(x, y + h, x + w, y));
        made.push_back(flow(x, y, x + w + 60, y + h + 40));
        made.push_back(add(newSignal(window, env, nullptr, nullptr, nullptr, x + 20, y, x + 80, y + h + 50, SIGNAL_NONE)));
    }
    for (size_t i = 0; i < made.size(); i += 5) set_object_layer_bits(made[i], 0x2);
    const int panicsMaking = panicCount();
    int hits = 0;
    for (int32_t y = -5; y < 620; y += 3)
        for (int32_t x = -5; x < 760; x += 3) ASSERT_NO_FATAL_FAILURE(expectLookupAgreesEntryByEntry(x, y, hits));
    EXPECT_GT(hits, 1000) << "the fixture must be hit";
    EXPECT_EQ(panicCount(), panicsMaking);
}

// The box tests compare each field against bounds formed once for the point. At every edge of
// a box and at both ends of the 32-bit range (where a bound held at the end must still pass
// every field) they agree with the same tests widened to 64 bits, for corners in either order.
TEST_F(HitTest, TheBoxTestsAgreeWithTheirWidenedFormsAtEdgesAndRangeEnds) {
    const int32_t edges[] = {INT32_MIN, INT32_MIN + 1, INT32_MIN + 2, INT32_MIN + 3, INT32_MIN + 4, -4, -3, -2, -1, 0,
                             1, 2, 3, 4, 100, INT32_MAX - 4, INT32_MAX - 3, INT32_MAX - 2, INT32_MAX - 1, INT32_MAX};
    const int kEdges = sizeof edges / sizeof edges[0];
    uint32_t seed = 11;
    auto pick = [&] {
        seed = seed * 1103515245u + 12345u;
        return edges[(seed >> 16) % kEdges];
    };
    // Widened forms: each side of a box as written against 64-bit coordinates.
    auto corners = [](int64_t ax, int64_t ay, int64_t bx, int64_t by, int64_t x, int64_t y) {
        return x >= std::min(ax, bx) - 1 && x <= std::max(ax, bx) + 1 && y >= std::min(ay, by) - 1 &&
               y <= std::max(ay, by) + 1;
    };
    auto within = [](int64_t lo, int64_t v, int64_t hi) { return lo <= v && v < hi; };
    Pipe *f = flow(10, 10, 90, 60);
    Signal *s = add(newSignal(window, env, nullptr, nullptr, nullptr, 20, 10, 80, 90, SIGNAL_NONE));
    Link *l = link(10, 60, 90, 10);
    for (int round = 0; round < 200000; ++round) {
        const int32_t x = pick(), y = pick();
        const HitPoint p = hitPoint(x, y);
        const Q9Rect r{pick(), pick(), pick(), pick()};
        ASSERT_EQ(regionBoxHoldsPoint(r, p), corners(r.left, r.top, r.right, r.bottom, x, y))
            << r.left << " " << r.top << " " << r.right << " " << r.bottom << " at " << x << "," << y;
        Q9Point q[5];
        int64_t lo[2] = {INT64_MAX, INT64_MAX}, hi[2] = {INT64_MIN, INT64_MIN};
        for (Q9Point &c : q) {
            c = Q9Point{pick(), pick()};
            lo[0] = std::min<int64_t>(lo[0], c.x), hi[0] = std::max<int64_t>(hi[0], c.x);
            lo[1] = std::min<int64_t>(lo[1], c.y), hi[1] = std::max<int64_t>(hi[1], c.y);
        }
        ASSERT_EQ(pentagonBoxHoldsPoint(q, p), corners(lo[0], lo[1], hi[0], hi[1], x, y)) << x << "," << y;
        for (Q9Point &k : f->wK) k = Q9Point{pick(), pick()};
        const Q9Point *k = f->wK;
        const int64_t X = x, Y = y, t = 3;
        const int segment = within(k[0].x, X, k[1].x + t) && within(k[0].y - t, Y, k[1].y + t)         ? 1
                            : within(k[1].x - t, X, k[2].x + t) && within(k[1].y - t, Y, k[2].y + t) ? 2
                            : within(k[2].x - t, X, k[3].x) && within(k[2].y - t, Y, k[3].y + t)     ? 3
                                                                                                     : 0;
        ASSERT_EQ(pipeHitSegment(p, f), segment) << x << "," << y;
        for (SignalSegment *g : {&s->first, &s->middle, &s->last}) {
            g->wx1 = pick(), g->wy1 = pick(), g->wx2 = pick(), g->wy2 = pick();
        }
        const SignalSegment &a = s->first, &b = s->middle, &c = s->last;
        const int part = within(a.wx1 - t, X, a.wx2 + t) && within(a.wy1, Y, a.wy2)             ? SIGNAL_SEG_FIRST
                         : within(b.wx1 - t, X, b.wx2 + t) && within(b.wy1 - t, Y, b.wy2 + t) ? SIGNAL_SEG_MIDDLE
                         : within(c.wx1 - t, X, c.wx2 + t) && within(c.wy1, Y, c.wy2)         ? SIGNAL_SEG_LAST
                                                                                              : 0;
        ASSERT_EQ(signalHitSegment(p, s), part) << x << "," << y;
        l->wx1 = pick(), l->wy1 = pick(), l->wx2 = pick(), l->wy2 = pick();
        const bool band = X >= std::min<int64_t>(l->wx1, l->wx2) - t && X <= std::max<int64_t>(l->wx1, l->wx2) + t &&
                          Y >= l->wy2 && Y <= l->wy1;
        ASSERT_EQ(linkBoxMayHoldPoint(p, l), band) << x << "," << y;
    }
}

// Records lying on the edges of the window range and beyond its origin: the lookup finds the
// same object as testing each entry in order, on the right and bottom edges (outside) and one
// pixel within them, at negative and at the largest coordinates.
TEST_F(HitTest, RecordsAtTheEndsOfTheRangeAreFoundAsEntryByEntry) {
    set_object_layer_bits(border, 0x1);
    Process *low = process("low", 0, 0, 10, 10);
    Process *high = process("high", 0, 0, 10, 10);
    Event *e = event(0, 0, 10, 10);
    Pipe *f = flow(10, 10, 90, 60);
    set_object_layer_bits(f, 0x1);
    low->wRect = Q9Rect{INT32_MIN, INT32_MIN, -5, -5};
    high->wRect = Q9Rect{INT32_MAX - 5, INT32_MAX - 5, INT32_MAX, INT32_MAX};
    e->wRect = Q9Rect{-20, INT32_MAX - 20, -10, INT32_MAX};
    f->wK[0] = Q9Point{INT32_MIN, INT32_MAX - 2};
    f->wK[1] = Q9Point{INT32_MIN + 2, INT32_MAX - 2};
    f->wK[2] = Q9Point{INT32_MIN + 2, INT32_MAX};
    f->wK[3] = Q9Point{INT32_MIN + 4, INT32_MAX};
    const int32_t xs[] = {INT32_MIN, INT32_MIN + 1, INT32_MIN + 3, INT32_MIN + 5, -21, -20, -11, -10, -6, -5, -4, 0,
                          INT32_MAX - 6, INT32_MAX - 5, INT32_MAX - 1, INT32_MAX};
    int hits = 0;
    for (int32_t y : xs)
        for (int32_t x : xs) ASSERT_NO_FATAL_FAILURE(expectLookupAgreesEntryByEntry(x, y, hits));
    // The edges themselves: the right and bottom edge lie outside, the pixel within them inside.
    EXPECT_EQ(processAtPoint(-6, -6, env), low);
    EXPECT_EQ(processAtPoint(-5, -6, env), nullptr);
    EXPECT_EQ(processAtPoint(INT32_MIN, INT32_MIN, env), low);
    EXPECT_EQ(processAtPoint(INT32_MAX - 1, INT32_MAX - 1, env), high);
    EXPECT_EQ(processAtPoint(INT32_MAX, INT32_MAX - 1, env), nullptr);
    EXPECT_EQ(pipeAtPoint(INT32_MIN, INT32_MAX, env), f);
    EXPECT_GT(hits, 3);
}
