// bench_model: building, auditing and recomputing a diagram of 254 objects, the most the object
// table holds. Drawing goes to the model's do-nothing table here; win_bench_draw measures it
// with GDI.
#include <cstdio>

#include "bench_diagram.h"
#include "list/alloc.h"
#include "model/draw_iface.h"
#include "headless_tables.h"

namespace {
constexpr int kRuns = 200;

Env *newBenchEnv(Q9Window window) {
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
    return env;
}
} // namespace

int main() {
    installHeadlessTables(); // no windows: the stand-ins of the tests
    Q9Window window = reinterpret_cast<Q9Window>(static_cast<uintptr_t>(0x1000));
    const int blocksBefore = wallocCount();

    double build = 0, destroy = 0;
    int objects = 0;
    for (int run = 0; run < kRuns; ++run) {
        Env *env = newBenchEnv(window);
        auto start = bench::Clock::now();
        objects = bench::buildDiagram254(env, window);
        build += bench::msSince(start);
        start = bench::Clock::now();
        destroyAllObjects(env);
        destroy += bench::msSince(start);
        delete env;
    }

    Env *env = newBenchEnv(window);
    bench::buildDiagram254(env, window);
    int audited = 1;
    auto start = bench::Clock::now();
    for (int run = 0; run < kRuns; ++run) audited = auditDiagramAll(env) && audited;
    const double audit = bench::msSince(start);
    start = bench::Clock::now();
    for (int run = 0; run < kRuns; ++run) {
        env->height = run % 2 ? 1400 : 100;
        recalc(env);
    }
    const double recompute = bench::msSince(start);
    const int tableFull = env->nextObj;
    destroyAllObjects(env);
    delete env;

    std::printf("diagram: %d objects built, object table %d of %d, audit %s\n", objects, tableFull,
                (int)ENV_TABLE_SIZE, audited ? "passed" : "FAILED");
    bench::report("build 254 objects (constructors, tables)", build, kRuns);
    bench::report("destroy 254 objects", destroy, kRuns);
    bench::report("audit (auditDiagramAll)", audit, kRuns);
    bench::report("recompute window coordinates (recalc)", recompute, kRuns);
    if (wallocCount() != blocksBefore) std::printf("LEAK: %d blocks\n", wallocCount() - blocksBefore);
    return audited && objects == 254 ? 0 : 1;
}
