// bench_reports: the rows of every report kind and the walks on the diagram at the reader's
// limits (254 objects, 40 attributes each, material lines on the resources and checklist lines
// on the processes), each beside a plain copy of the same texts into std::string in the same
// run, with the blocks the diagram holds and the peak the report reaches with the window's copy
// of its rows. A kind whose rows would not fit beside the diagram is refused (0 rows).
#include <cstdio>
#include <string>
#include <vector>

#include "analysis/ancestors.h"
#include "fsm/layer_hooks.h"
#include "analysis/reports.h"
#include "analysis/reports_rows.h"
#include "bench_diagram.h"
#include "bench_timing.h"
#include "model/childtable.h"
#include "frame/strlist.h"
#include "host.h"
#include "list/alloc.h"
#include "list/compactrows.h"
#include "list/los.h"
#include "model/attribute.h"
#include "model/object_utility.h"
#include "model/properties.h"

namespace {
constexpr int kRounds = 7, kRuns = 3;
constexpr int kAttributes = 40;

int quietBox(Q9Window, unsigned, const char *, const char *) { return Q9_IDOK; }

void fill(Env *env) {
    for (int i = 0; i < env->nextObj; ++i) {
        Q9Obj *o = env->objTab[i];
        for (int a = getQ9ObjAttr(o) ? (int)getQ9ObjAttr(o)->count : kAttributes; a < kAttributes; ++a)
            addObjAttr(o, ("A" + std::to_string(a)).c_str(), std::to_string(a * 7).c_str(), ATTR_VALUE_ROW, nullptr);
        if (o->id == RESOURCE_Q9) {
            strlist *lines = static_cast<Resource *>(o)->props.freeText;
            for (const char *l : {"$m: ANTAL=2", "$m: INKÖPSVÄRDE=1000", "$m: ÅRLIG_AVSKRIVNING=20", "$m: INKÖPSÅR=2003",
                                  "$m: INGÅENDE_RESTVÄRDE=", "$m: ÅRETS_AVSKRIVNING="})
                strlist_append(lines, l);
        }
        if (o->id == PROCESS_Q9) {
            strlist_append(static_cast<Process *>(o)->props.freeText, "$c: Kontroll=gjord");
            if (insertMarked(o, env)) set_marked_object(o, 1);
        }
    }
}

// A plain copy of every text of the rows into strings: the baseline.
void plainCopy(const Q9List *rows, std::vector<std::string> &out) {
    out.clear();
    for (uint32_t i = 0; i < rows->count; ++i) {
        const Q9List *row = static_cast<const Q9List *>(rows->elements[i]);
        for (uint32_t k = 0; k < row->count; ++k) out.emplace_back(static_cast<const char *>(row->elements[k]));
    }
}

struct Kind {
    const char *name;
    int kind;
};
} // namespace

int main() {
    installCoreLayerHooks(); // the model reaches the higher core layers through its tables
    Q9Host h = defaultHost();
    h.messageBox = quietBox;
    setHost(h);
    Q9Window window = reinterpret_cast<Q9Window>(static_cast<uintptr_t>(0x1000));
    Env *env = bench::newDiagramWindow(window);
    int objects = bench::buildDiagram254(env, window);
    fill(env);
    setMaterialColumnNames();
    const int diagramBlocks = wallocCount();
    std::printf("%d objects with %d attributes each; the diagram holds %d of %d blocks\n", objects, kAttributes,
                diagramBlocks, (int)WMALLOC_LIMIT);
    const Kind kinds[] = {{"objects (1)", REPORT_KIND_OBJECTS},        {"material (2)", REPORT_KIND_MATERIAL},
                          {"contacts (4)", REPORT_KIND_CONTACTS},      {"documents (5)", REPORT_KIND_DOCREFS},
                          {"pictures (6)", REPORT_KIND_PICTURES},      {"attributes (7)", REPORT_KIND_ATTRIBUTES},
                          {"predecessors (40199)", REPORT_KIND_PREDECESSORS}, {"successors (40201)", REPORT_KIND_SUCCESSORS}};
    std::vector<std::string> copy;
    std::printf("%-26s %8s %12s\n", "report", "rows", "peak blocks");
    std::vector<std::pair<const char *, bench::Timing>> timings;
    for (const Kind &k : kinds) {
        // The walks start from the marked processes; the other kinds take every object.
        const int marked = env->nextMarked;
        bool walks = k.kind == REPORT_KIND_PREDECESSORS || k.kind == REPORT_KIND_SUCCESSORS;
        if (!walks) env->nextMarked = 0;
        // The rows once, held with the window's copy of them (one block a row): the peak.
        Q9List *held = createlist(64);
        PrepareLOLONS(env, held, k.kind);
        Q9List *windowCopy = createlist(held->count ? held->count : 1);
        for (uint32_t i = 0; i < held->count && wallocCount() < WMALLOC_LIMIT - 1024; ++i)
            appendlist(windowCopy, compactRowCopy(static_cast<const Q9List *>(held->elements[i])));
        const int peak = wallocCount(), rows = (int)held->count;
        freeCompactRows(windowCopy);
        std::printf("%-26s %8d %12d%s\n", k.name, rows, peak,
                    !rows && k.kind != REPORT_KIND_DOCREFS ? "  refused: would not fit" : "");
        bench::Timing t = bench::timeAgainst(
            kRounds, kRuns,
            [&](int) {
                Q9List *set = createlist(64);
                PrepareLOLONS(env, set, k.kind);
                freeCompactRows(set);
            },
            [&](int) { plainCopy(held, copy); });
        timings.emplace_back(k.name, t);
        freeCompactRows(held);
        env->nextMarked = marked;
    }
    bench::printHeader();
    for (const auto &t : timings)
        bench::printRow(t.first, t.second, "every text of the same rows copied into std::string");
    // The walk alone, beside copying the visited objects' names.
    std::vector<Q9Obj *> visited;
    beginAncestorWalk(env);
    for (int i = 0; i < env->nextMarked; ++i) visitObject(env->markTab[i], walkLetter(i));
    for (int i = 0; i < visitedCount(); ++i) visited.push_back(visitedAt(i));
    endAncestorWalk();
    bench::Timing walk = bench::timeAgainst(
        kRounds, kRuns,
        [&](int) {
            beginAncestorWalk(env);
            for (int i = 0; i < env->nextMarked; ++i) visitObject(env->markTab[i], walkLetter(i));
            endAncestorWalk();
        },
        [&](int) {
            copy.clear();
            for (Q9Obj *o : visited) copy.emplace_back(o->name);
        });
    char what[64];
    std::snprintf(what, sizeof what, "predecessor walk (%d visited)", (int)visited.size());
    bench::printRow(what, walk, "the visited objects' names copied into std::string");
    destroyAllObjects(env);
    removeChild(window);
    return wallocCount() == 0 ? 0 : 1;
}
