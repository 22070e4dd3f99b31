// bench_reports: the rows of every report kind and the walks on the diagram at the reader's
// limits (254 objects, 40 attributes each, material lines on the resources and checklist lines
// on the processes), each beside a plain copy of the same texts into std::string in the same
// run, with the blocks the diagram holds and the peak the report reaches with the window's copy
// of its rows. A kind whose rows would not fit beside the diagram is refused (0 rows).
#include <cstdio>
#include <string>
#include <vector>

#include "analysis/ancestors.h"
#include "analysis/reports.h"
#include "bench_diagram.h"
#include "frame/childtable.h"
#include "frame/strlist.h"
#include "host.h"
#include "list/alloc.h"
#include "list/compactrows.h"
#include "list/los.h"
#include "model/attribute.h"
#include "model/object_utility.h"
#include "model/properties.h"

namespace {
constexpr int kRuns = 5;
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
double plainCopy(const Q9List *rows, std::vector<std::string> &out) {
    auto start = bench::Clock::now();
    out.clear();
    for (uint32_t i = 0; i < rows->count; ++i) {
        const Q9List *row = static_cast<const Q9List *>(rows->elements[i]);
        for (uint32_t k = 0; k < row->count; ++k) out.emplace_back(static_cast<const char *>(row->elements[k]));
    }
    return bench::msSince(start);
}

struct Kind {
    const char *name;
    int kind;
};
} // namespace

int main() {
    Q9Host h = defaultHost();
    h.messageBox = quietBox;
    setHost(h);
    Q9Window window = reinterpret_cast<Q9Window>(static_cast<uintptr_t>(0x1000));
    Env *env = addChild(window);
    initEnvDefaults(env, window, nullptr, 1, 0);
    env->dia_maxX = 8000;
    env->dia_maxY = 6000;
    bench::addFrameObjects(env, window);
    env->closed = 0;
    int objects = bench::buildDiagram254(env, window);
    fill(env);
    setMaterialColumnNames();
    const int diagramBlocks = wallocCount();
    std::printf("%d objects with %d attributes each; the diagram holds %d of %d blocks\n", objects, kAttributes,
                diagramBlocks, (int)WMALLOC_LIMIT);
    std::printf("%-26s %8s %10s %10s %8s %12s\n", "kind", "rows", "build ms", "plain ms", "ratio", "peak blocks");
    const Kind kinds[] = {{"objects (1)", REPORT_KIND_OBJECTS},        {"material (2)", REPORT_KIND_MATERIAL},
                          {"contacts (4)", REPORT_KIND_CONTACTS},      {"documents (5)", REPORT_KIND_DOCREFS},
                          {"pictures (6)", REPORT_KIND_PICTURES},      {"attributes (7)", REPORT_KIND_ATTRIBUTES},
                          {"predecessors (40199)", REPORT_KIND_PREDECESSORS}, {"successors (40201)", REPORT_KIND_SUCCESSORS}};
    std::vector<std::string> copy;
    for (const Kind &k : kinds) {
        double build = 0, plain = 0;
        int rows = 0, peak = 0;
        // The walks start from the marked processes; the other kinds take every object.
        const int marked = env->nextMarked;
        bool walks = k.kind == REPORT_KIND_PREDECESSORS || k.kind == REPORT_KIND_SUCCESSORS;
        if (!walks) env->nextMarked = 0;
        for (int run = 0; run < kRuns; ++run) {
            Q9List *set = createlist(64);
            auto start = bench::Clock::now();
            PrepareLOLONS(env, set, k.kind);
            build += bench::msSince(start);
            plain += plainCopy(set, copy);
            rows = (int)set->count;
            // The window keeps a copy of its own (one block a row) while the report's set lives.
            Q9List *windowCopy = createlist(set->count ? set->count : 1);
            if (reportRowsFit(0) == 0)
                for (uint32_t i = 0; i < set->count && wallocCount() < WMALLOC_LIMIT - 1024; ++i)
                    appendlist(windowCopy, compactRowCopy(static_cast<const Q9List *>(set->elements[i])));
            if (wallocCount() > peak) peak = wallocCount();
            freeCompactRows(windowCopy);
            freeCompactRows(set);
        }
        env->nextMarked = marked;
        std::printf("%-26s %8d %10.3f %10.3f %8.2f %12d%s\n", k.name, rows, build / kRuns, plain / kRuns,
                    plain > 0 ? build / plain : 0.0, peak, !rows && k.kind != REPORT_KIND_DOCREFS ? "  refused: would not fit" : "");
    }
    // The walk alone, beside copying the visited objects' names.
    double walk = 0, plain = 0;
    int visited = 0;
    for (int run = 0; run < kRuns; ++run) {
        auto start = bench::Clock::now();
        beginAncestorWalk(env);
        for (int i = 0; i < env->nextMarked; ++i) visitObject(env->markTab[i], walkLetter(i));
        visited = visitedCount();
        walk += bench::msSince(start);
        start = bench::Clock::now();
        copy.clear();
        for (int i = 0; i < visited; ++i) copy.emplace_back(visitedAt(i)->name);
        plain += bench::msSince(start);
        endAncestorWalk();
    }
    std::printf("%-26s %8d %10.3f %10.3f %8.2f\n", "predecessor walk", visited, walk / kRuns, plain / kRuns,
                plain > 0 ? walk / plain : 0.0);
    destroyAllObjects(env);
    removeChild(window);
    return wallocCount() == 0 ? 0 : 1;
}
