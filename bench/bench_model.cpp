// bench_model: building, auditing and recomputing a diagram of 254 objects, the most the object
// table holds. Drawing goes to the model's do-nothing table here; win_bench_draw measures it
// with GDI. Each row is measured against a plain loop doing the unavoidable part on the same
// objects.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench_diagram.h"
#include "list/alloc.h"
#include "model/coords.h"
#include "model/draw_iface.h"
#include "model/object_utility.h"
#include "headless_tables.h"

namespace {
constexpr int kRuns = 200;

// The size of each kind's record, to allocate plain records of the same sizes.
size_t recordSize(int kind) {
    // Takes the id stored in an object. Kinds not listed count as a bare Q9Obj.
    switch (kind) {
    case PIPE_Q9: return sizeof(Pipe);
    case PROCESS_Q9: return sizeof(Process);
    case EVENT_Q9: return sizeof(Event);
    case SIGNAL_Q9: return sizeof(Signal);
    case STORE_Q9: return sizeof(Store);
    case TERMINAL_Q9: return sizeof(Terminal);
    case RESOURCE_Q9: return sizeof(Resource);
    case LINK_Q9: return sizeof(Link);
    case REFERENCE_Q9: return sizeof(Reference);
    case TEXTNOTE_Q9: return sizeof(TextNote);
    default: return sizeof(Q9Obj);
    }
}

volatile long g_sink = 0;
} // namespace

int main() {
    installHeadlessTables(); // no windows: the stand-ins of the tests
    // A made-up handle that is merely not null; no window stands behind it.
    Q9Window window = reinterpret_cast<Q9Window>(static_cast<uintptr_t>(0x1000));
    // Taken after the tables are installed and before the first diagram, so the comparison at the
    // end covers only what the diagrams allocate.
    const int blocksBefore = wallocCount();

    // The kinds and model rectangles of the diagram, for the plain loops.
    Env *env = bench::newShownEnv(window);
    const int objects = bench::buildDiagram254(env, window);
    std::vector<int> kinds;
    std::vector<Q9Rect> modelRects;
    // Starts at 2 to leave out the margin and the diagram object, so the lists hold just the 254
    // objects built.
    for (int i = 2; i < env->nextObj; ++i) {
        Q9Rect r;
        get_object_bounds(&r, env->objTab[i]);
        kinds.push_back(env->objTab[i]->id);
        modelRects.push_back(r);
    }

    // Building and destroying, round after round, beside zeroed records of the same sizes
    // allocated and freed.
    const int rounds = 9, runs = 20;
    std::vector<double> build, destroy, allocate, release;
    // Both sides are measured in each round, so a slow spell of the machine tends to hit both and
    // disturbs their ratio less.
    for (int round = 0; round < rounds; ++round) {
        double b = 0, d = 0;
        for (int run = 0; run < runs; ++run) {
            // Creating and deleting the Env stay outside the clock; only the objects' own work is
            // counted.
            Env *e = bench::newShownEnv(window);
            double start = bench::roundClockMs();
            bench::buildDiagram254(e, window);
            b += bench::roundClockMs() - start;
            start = bench::roundClockMs();
            destroyAllObjects(e);
            d += bench::roundClockMs() - start;
            delete e;
        }
        // Turns the milliseconds of 20 runs into microseconds for one: 5 ms in all gives 250.
        build.push_back(b * 1000 / runs);
        destroy.push_back(d * 1000 / runs);
        double a = 0, f = 0;
        for (int run = 0; run < runs; ++run) {
            std::vector<void *> records;
            double start = bench::roundClockMs();
            for (int kind : kinds) records.push_back(std::calloc(1, recordSize(kind)));
            a += bench::roundClockMs() - start;
            start = bench::roundClockMs();
            for (void *r : records) std::free(r);
            f += bench::roundClockMs() - start;
        }
        allocate.push_back(a * 1000 / runs);
        release.push_back(f * 1000 / runs);
    }

    int audited = 1;
    // The audit stands first in the condition so that it still runs, and is timed, after an
    // earlier run has failed. One failure keeps audited at 0.
    const bench::Timing audit = bench::timeAgainst(
        rounds, runs, [&](int) { audited = auditDiagramAll(env) && audited; },
        [&](int) {
            long n = 0;
            // The sum has no meaning of its own; it forces each entry to be read.
            for (int i = 0; i < env->nextObj; ++i) n += env->objTab[i]->id;
            for (int kind : {EVENT_Q9, LINK_Q9, PIPE_Q9, PROCESS_Q9, REFERENCE_Q9, RESOURCE_Q9, SIGNAL_Q9, STORE_Q9,
                             TERMINAL_Q9}) {
                EnvKindTable t = envKindTable(env, kind);
                for (int i = 0; i < *t.count; ++i) n += t.table[i]->id;
            }
            g_sink = n;
        });
    const bench::Timing recompute = bench::timeAgainst(
        rounds, runs,
        [&](int run) {
            // Even runs use 100 and odd runs 1400, so within a round each recalc meets a height
            // other than the one before it.
            env->height = run % 2 ? 1400 : 100;
            recalc(env);
        },
        [&](int run) {
            const int32_t height = run % 2 ? 1400 : 100;
            long n = 0;
            // Left and right go with Px and half the length, top and bottom with Py and half the
            // width. For 254 rectangles that makes 1,016 conversions a run.
            for (const Q9Rect &r : modelRects)
                n += modelToWindow(r.left, env->Px, height, env->length / 2, 0) +
                     modelToWindow(r.top, env->Py, height, env->width / 2, 0) +
                     modelToWindow(r.right, env->Px, height, env->length / 2, 0) +
                     modelToWindow(r.bottom, env->Py, height, env->width / 2, 0);
            g_sink = n;
        });
    // Read now, because env is gone by the time it is printed.
    const int tableFull = env->nextObj;
    destroyAllObjects(env);
    delete env;

    std::printf("diagram: %d objects built, object table %d of %d, audit %s\n\n", objects, tableFull,
                (int)ENV_TABLE_SIZE, audited ? "passed" : "FAILED");
    bench::printHeader();
    bench::printRow("build 254 objects (constructors, tables)", bench::Timing{bench::median(build), bench::median(allocate)},
                    "calloc of 254 records of the same kinds' sizes");
    bench::printRow("destroy 254 objects", bench::Timing{bench::median(destroy), bench::median(release)},
                    "free of those 254 records");
    bench::printRow("audit (auditDiagramAll)", audit, "a plain loop reading every entry of objTab and the kind tables once");
    bench::printRow("recompute window coordinates (recalc)", recompute,
                    "modelToWindow of every object's model rectangle, corner by corner");
    if (wallocCount() != blocksBefore) std::printf("LEAK: %d blocks\n", wallocCount() - blocksBefore);
    // The exit code depends on the audit and on the number of objects built. Blocks left over are
    // reported in the line above and do not change it.
    return audited && objects == 254 ? 0 : 1;
}

