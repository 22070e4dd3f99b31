// bench_input: mouse moves through the state machine with hit testing over a diagram of 254
// objects: each move is a TRNSFRD event that tests the current object and, on leaving it,
// finds the next one. Regions are exact ellipses here, tested as GDI tests them (bench_draw
// times the hit test with GDI's own regions under Wine). The floor is a bare loop testing the
// same point against the 254 objects' window rectangles.
#include <cstdio>
#include "bench_diagram.h"
#include "frame/options.h"
#include "fsm/fsm.h"
#include "fsm/fsm_window.h"
#include "list/alloc.h"
#include "model/draw_iface.h"
#include "model/object_utility.h"
#include "window/hittest.h"
#include "headless_tables.h"

namespace {
constexpr int kMoves = 20000;

Q9Gdi ellipse(const Q9Rect &r) {
    Q9Rect *copy = static_cast<Q9Rect *>(wmalloc2(sizeof(Q9Rect)));
    *copy = r;
    return reinterpret_cast<Q9Gdi>(copy);
}
Q9Gdi polygon(const Q9Point *p, int n) {
    Q9Rect r{p[0].x, p[0].y, p[0].x, p[0].y};
    for (int i = 1; i < n; ++i) {
        if (p[i].x < r.left) r.left = p[i].x;
        if (p[i].x > r.right) r.right = p[i].x;
        if (p[i].y < r.top) r.top = p[i].y;
        if (p[i].y > r.bottom) r.bottom = p[i].y;
    }
    return ellipse(r);
}
void dropRegion(Q9Gdi g) { wfree(g); }
// As GDI does, a point outside the region's extents is refused before its shape is tested.
int inEllipse(Q9Gdi g, int32_t x, int32_t y) {
    const Q9Rect &r = *reinterpret_cast<const Q9Rect *>(g);
    if (x < r.left || x >= r.right || y < r.top || y >= r.bottom) return 0;
    const double a = (r.right - r.left) / 2.0, b = (r.bottom - r.top) / 2.0;
    if (a <= 0 || b <= 0) return 0;
    const double dx = (x - (r.left + a)) / a, dy = (y - (r.top + b)) / b;
    return dx * dx + dy * dy < 1.0;
}
int over(Env *) { return 1; }

// The rectangle kept in the object's own record (a line's from its end points).
Q9Rect recordRect(const Q9Obj *o) {
    switch (o->id) {
    case PROCESS_Q9: return static_cast<const Process *>(o)->wRect;
    case EVENT_Q9: return static_cast<const Event *>(o)->wRect;
    case RESOURCE_Q9: return static_cast<const Resource *>(o)->wRect;
    case TERMINAL_Q9: return static_cast<const Terminal *>(o)->wRect;
    case REFERENCE_Q9: return static_cast<const Reference *>(o)->wRect;
    case TEXTNOTE_Q9: return static_cast<const TextNote *>(o)->wRect;
    case STORE_Q9: {
        const Q9Point *p = static_cast<const Store *>(o)->wPentagon;
        return Q9Rect{p[0].x, p[4].y, p[2].x, p[1].y};
    }
    case PIPE_Q9: {
        const Pipe *f = static_cast<const Pipe *>(o);
        return Q9Rect{f->wK[0].x, f->wK[0].y, f->wK[3].x, f->wK[3].y};
    }
    case SIGNAL_Q9: {
        const Signal *g = static_cast<const Signal *>(o);
        return Q9Rect{g->first.wx1, g->first.wy1, g->last.wx2, g->last.wy2};
    }
    case LINK_Q9: {
        const Link *l = static_cast<const Link *>(o);
        return Q9Rect{l->wx1, l->wy1, l->wx2, l->wy2};
    }
    default: return Q9Rect{0, 0, 0, 0};
    }
}

void clearInside(Q9Obj *o) {
    switch (o->id) {
    case PROCESS_Q9: static_cast<Process *>(o)->inside = 0; break;
    case EVENT_Q9: static_cast<Event *>(o)->inside = 0; break;
    case RESOURCE_Q9: static_cast<Resource *>(o)->inside = 0; break;
    case TERMINAL_Q9: static_cast<Terminal *>(o)->inside = 0; break;
    case REFERENCE_Q9: static_cast<Reference *>(o)->inside = 0; break;
    case STORE_Q9: static_cast<Store *>(o)->inside = 0; break;
    case PIPE_Q9: static_cast<Pipe *>(o)->inside = 0; break;
    case SIGNAL_Q9: static_cast<Signal *>(o)->inside = 0; break;
    case LINK_Q9: static_cast<Link *>(o)->inside = 0; break;
    default: break;
    }
}

} // namespace

int main() {
    installHeadlessTables(); // no windows: the stand-ins of the tests
    Q9ModelDraw t = modelDraw();
    t.createEllipticRegion = ellipse;
    t.createPolygonRegion = polygon;
    t.deleteRegion = dropRegion;
    t.pointInRegion = inEllipse;
    setModelDraw(t);
    Q9FsmWindow w = fsmWindow();
    w.objectAtPoint = objectAtPoint;
    w.objectOfKindAtPoint = objectOfKindAtPoint;
    w.cursorOverWindow = over;
    w.pointInRegion = inEllipse;
    setFsmWindow(w);
    gOptions.debug.current = 0;
    fsm_init();

    Q9Window window = reinterpret_cast<Q9Window>(static_cast<uintptr_t>(0x1000));
    Env *env = bench::newShownEnv(window);
    const int objects = bench::buildDiagram254(env, window);

    const std::vector<Q9Rect> rects = bench::windowRects(env);
    volatile int sink = 0;
    auto bare = [&](int i) {
        sink = bench::lastRectAt(rects, bench::pathX(i), bench::pathY(i));
    };
    // What a move over empty ground asked of the records before the inside flags were counted,
    // bare: one pass testing each object's own rectangle, one clearing each object's inside flag.
    auto records = [&](int i) {
        const int32_t x = bench::pathX(i), y = bench::pathY(i);
        int found = -1;
        for (int k = 2; k < env->nextObj; ++k) {
            const Q9Rect r = recordRect(env->objTab[k]);
            if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) found = k;
        }
        for (int k = 2; k < env->nextObj; ++k) clearInside(env->objTab[k]);
        sink = found;
    };
    const int rounds = 15;
    int hits = 0;
    const bench::Timing lookups = bench::timeAgainst(
        rounds, kMoves, [&](int i) { hits += objectAtPoint(bench::pathX(i), bench::pathY(i), env) ? 1 : 0; }, bare);
    const bench::Timing passes = bench::timeAgainst(rounds, kMoves, records, bare);
    const bench::Timing moves = bench::timeAgainst(
        rounds, kMoves,
        [&](int i) {
            env->cursorX = bench::pathX(i);
            env->cursorY = bench::pathY(i);
            fsm(TRNSFRD_FSM, env);
        },
        bare);

    std::printf("diagram of %d objects (%zu rectangles), %d moves a round, %d rounds, %d hits\n\n", objects,
                rects.size(), kMoves, rounds, hits / rounds);
    bench::printHeader();
    const char *floor = "a bare loop testing the point against the objects' rectangles";
    bench::printRow("objectAtPoint", lookups, floor);
    bench::printRow("mouse move: fsm(TRNSFRD) with hit testing", moves, floor, 2.0);
    bench::printRow("the former two bare passes over the records", passes, floor);
    std::printf("%-48s %12.0f\n", "mouse moves per second through fsm", moves.work > 0 ? 1e6 / moves.work : 0.0);
    destroyAllObjects(env);
    delete env;
    return 0;
}
