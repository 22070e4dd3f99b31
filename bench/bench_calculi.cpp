// bench_calculi: the max calculus over diagrams of 254 objects, beside the floor of that work: a
// plain longest-path pass over the same flow graph in topological order (each process's largest
// accumulated value over its in-flows and the flow that gives it). Two shapes: an upstream tree
// (each process fed by two before it) with the root marked, and a two-wide lattice whose
// marked last process is reached along every one of 2^n routes. The attributes are generated
// by a first run; the figure is a run that finds them in place and computes the rows.
#include <cstdio>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "analysis/calculi.h"
#include "analysis/calculi_passes.h"
#include "analysis/reports.h"
#include "analysis/reports_rows.h"
#include "bench_diagram.h"
#include "model/childtable.h"
#include "frame/diag.h"
#include "headless_tables.h"
#include "list/alloc.h"
#include "list/los.h"
#include "model/attribute.h"
#include "model/diagram.h"
#include "model/env.h"
#include "model/object_utility.h"
#include "model/objects.h"

namespace {

Q9Window const kWindow = reinterpret_cast<Q9Window>(static_cast<uintptr_t>(0x1000));
Q9Window current() { return kWindow; }
int32_t *lock(Q9Window w) {
    Env *e = isChildWindow(w) ? GetChildEnv(w) : nullptr;
    return e ? &e->closed : nullptr;
}
void closed(Q9Window, Q9Instance, Q9List *, strlist *, const char *) {}
const char *hint(Q9Window, unsigned) { return ""; }
void redraw(Env *) {}

Env *newDiagram() {
    Env *env = bench::newDiagramWindow(kWindow, 20000, 20000);
    env->active = env->lastActive = 1;
    return env;
}

bool put(Env *env, Q9Obj *o) {
    if (o && insertObject(o, env)) {
        insertKindTable(env, o);
        return true;
    }
    if (o) free_object(o, ARTICLES_RELEASED);
    return false;
}

Process *process(Env *env, int i) {
    Process *p = newProcess(kWindow, env, nullptr, 200 * (i % 60), 200 * (i / 60) + 100, 200 * (i % 60) + 100,
                            200 * (i / 60) + 160, env->pens[PEN_BLACK]);
    return put(env, p) ? p : nullptr;
}

bool flow(Env *env, Process *from, Process *to) {
    if (!from || !to || from->outFlowCount >= Q9_CONN_MAX || to->inFlowCount >= Q9_CONN_MAX) return false;
    Pipe *f = newPipeBetween(kWindow, env, nullptr, from, to, env->pens[PEN_BLACK]);
    if (!put(env, f)) return false;
    insertOutFlowToProcess(from, f);
    insertInFlowToProcess(to, f);
    return true;
}

// 85 processes, process i fed by 2i+1 and 2i+2: 84 flows, 169 objects... filled up to 254 with
// the tree going on as far as it can.
Process *upstreamTree(Env *env) {
    Process *nodes[254] = {};
    int count = 0;
    nodes[count++] = process(env, 0);
    for (int parent = 0; env->nextObj + 2 <= ENV_TABLE_SIZE && parent < count; ++parent)
        for (int k = 0; k < 2 && env->nextObj + 2 <= ENV_TABLE_SIZE; ++k) {
            Process *child = process(env, count);
            if (!child) break;
            nodes[count++] = child;
            flow(env, child, nodes[parent]);
        }
    return nodes[0];
}

// Two processes per level, each feeding both of the next level: 2^levels routes to the end.
Process *lattice(Env *env) {
    Process *left = process(env, 0), *right = process(env, 1);
    int i = 2;
    while (env->nextObj + 6 + 3 <= ENV_TABLE_SIZE) {
        Process *l = process(env, i++), *r = process(env, i++);
        flow(env, left, l);
        flow(env, left, r);
        flow(env, right, l);
        flow(env, right, r);
        left = l;
        right = r;
    }
    Process *end = process(env, i);
    flow(env, left, end);
    flow(env, right, end);
    return end;
}

// The floor: the longest path to every process and store, in topological order (Kahn), with
// the in-flow that gives it: what the calculus works out, without its attributes and rows.
long long longestPaths(Env *env) {
    std::unordered_map<const Q9Obj *, int> index;
    std::vector<const Pipe *> flows;
    for (int i = 0; i < env->nextObj; ++i) {
        const Q9Obj *o = env->objTab[i];
        if (o && (o->id == PROCESS_Q9 || o->id == STORE_Q9)) index.emplace(o, (int)index.size());
    }
    for (int i = 0; i < env->nextObj; ++i) {
        const Q9Obj *o = env->objTab[i];
        if (o && o->id == PIPE_Q9) flows.push_back(static_cast<const Pipe *>(o));
    }
    const int n = (int)index.size();
    std::vector<std::vector<std::pair<int, int>>> out(n); // (target, flow)
    std::vector<int> in(n, 0), order;
    std::vector<long long> acc(n, 0);
    std::vector<int> via(n, -1);
    for (int k = 0; k < (int)flows.size(); ++k) {
        auto s = index.find(flows[k]->source), t = index.find(flows[k]->target);
        if (s == index.end() || t == index.end()) continue;
        out[s->second].push_back({t->second, k});
        ++in[t->second];
    }
    for (int v = 0; v < n; ++v)
        if (!in[v]) order.push_back(v);
    for (size_t q = 0; q < order.size(); ++q) {
        const int v = order[q];
        for (auto [t, k] : out[v]) {
            if (via[t] < 0 || acc[v] + 1 > acc[t]) acc[t] = acc[v] + 1, via[t] = k;
            if (--in[t] == 0) order.push_back(t);
        }
    }
    long long sum = 0;
    for (int v = 0; v < n; ++v) sum += acc[v] + via[v];
    return sum;
}

int runMax(Env *env) {
    Q9List *rows = createlist(256);
    minmaxCalculus(env, CALC_MINMAX, "t", "MAX", rows);
    int n = (int)rows->count;
    lolons_free(rows);
    return n;
}

void measure(const char *what, Process *(*build)(Env *)) {
    Env *env = newDiagram();
    Process *end = build(env);
    set_marked_object(end, 1);
    insertMarked(end, env);
    runMax(env); // the attributes generated
    int rows = 0;
    long long sum = 0;
    bench::Timing t = bench::timeAgainst(
        5, 3, [&](int) { rows = runMax(env); }, [&](int) { sum += longestPaths(env); });
    char line[96];
    std::snprintf(line, sizeof line, "max calculus, %s (%d objects)", what, env->nextObj - 2);
    bench::printRow(line, t, "a plain longest-path pass over the same graph in topological order", 5.0);
    std::printf("    %d rows, %lld\n", rows, sum);
    destroyAllObjects(env);
    removeChild(kWindow);
}

// Decision 3's diagram: every object of the lattice with 40 attributes. The blocks held before,
// after the attributes are generated, and during the report's rows, against the allocator's limit.
void blocksAtTheLimits() {
    Env *env = newDiagram();
    Process *end = lattice(env);
    for (int i = 0; i < env->nextObj; ++i) {
        Q9Obj *o = env->objTab[i];
        Q9List *list = getQ9ObjAttr(o);
        for (int a = 0; list && list->count < 40; ++a) {
            char name[16], value[16];
            std::snprintf(name, sizeof name, "A%d", a);
            std::snprintf(value, sizeof value, "%d", a);
            addObjAttr(o, name, value, ATTR_VALUE_ROW, "");
        }
    }
    set_marked_object(end, 1);
    insertMarked(end, env);
    const int before = wallocCount();
    Q9List *rows = createlist(256);
    minmaxCalculus(env, CALC_MINMAX, "t", "MAX", rows);
    const int withRows = wallocCount();
    const int count = (int)rows->count;
    lolons_free(rows);
    std::printf("254 objects with 40 attributes: %d blocks before, %d with the generated attributes and %d rows, "
                "%d after; limit %d (%.0f%% at the most)\n",
                before, withRows, count, wallocCount(), (int)WMALLOC_LIMIT, 100.0 * withRows / WMALLOC_LIMIT);
    destroyAllObjects(env);
    removeChild(kWindow);
}

} // namespace

int main() {
    installHeadlessTables();
    FrameHooks hooks = defaultFrameHooks();
    hooks.currentDiagram = current;
    hooks.diagramLock = lock;
    setFrameHooks(hooks);
    ReportWindows windows = reportWindows();
    windows.openListWindowWithCommands = closed;
    windows.menuHelpHint = hint;
    windows.redrawDiagram = redraw;
    setReportWindows(windows);
    bench::printHeader();
    measure("upstream tree", upstreamTree);
    measure("two-wide lattice", lattice);
    blocksAtTheLimits();
    return wallocCount() == 0 ? 0 : 1;
}
