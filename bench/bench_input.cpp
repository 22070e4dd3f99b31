// bench_input: mouse moves through the state machine with hit testing over a diagram of 254
// objects: each move is a TRNSFRD event that tests the current object and, on leaving it,
// finds the next one. Regions are exact ellipses here, as GDI would test them.
#include <cstdio>

#include "bench_diagram.h"
#include "frame/options.h"
#include "fsm/fsm.h"
#include "fsm/fsm_window.h"
#include "list/alloc.h"
#include "model/draw_iface.h"
#include "window/hittest.h"
#include "headless_tables.h"

namespace {
constexpr int kMoves = 200000;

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
int inEllipse(Q9Gdi g, int32_t x, int32_t y) {
    const Q9Rect &r = *reinterpret_cast<const Q9Rect *>(g);
    const double a = (r.right - r.left) / 2.0, b = (r.bottom - r.top) / 2.0;
    if (a <= 0 || b <= 0) return 0;
    const double dx = (x - (r.left + a)) / a, dy = (y - (r.top + b)) / b;
    return dx * dx + dy * dy < 1.0;
}
int over(Env *) { return 1; }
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
    Env *env = new Env();
    initEnvDefaults(env, window, nullptr, 1, 0);
    env->length = 1024;
    env->width = 768;
    env->height = 100;
    env->Px = 512;
    env->Py = 384;
    env->dia_maxX = 8000;
    env->dia_maxY = 6000;
    bench::addFrameObjects(env, window);
    env->closed = 0;
    const int objects = bench::buildDiagram254(env, window);

    // A path along the diagonal chain, through processes, flows, events and empty ground.
    int hits = 0;
    auto start = bench::Clock::now();
    for (int i = 0; i < kMoves; ++i) {
        const int step = i % 4000;
        if (objectAtPoint(step * 3 / 2, step * 9 / 10 + 120, env)) ++hits;
    }
    const double lookups = bench::msSince(start);
    start = bench::Clock::now();
    for (int i = 0; i < kMoves; ++i) {
        const int step = i % 4000;
        env->cursorX = step * 3 / 2;
        env->cursorY = step * 9 / 10 + 120;
        fsm(TRNSFRD_FSM, env);
    }
    const double moves = bench::msSince(start);

    std::printf("diagram of %d objects, %d moves, %d hits\n", objects, kMoves, hits);
    bench::report("objectAtPoint", lookups, kMoves);
    bench::report("fsm(TRNSFRD) with hit testing", moves, kMoves);
    std::printf("%-52s %10.0f\n", "mouse moves per second through fsm", moves > 0 ? kMoves / (moves / 1000.0) : 0.0);
    destroyAllObjects(env);
    delete env;
    return 0;
}
