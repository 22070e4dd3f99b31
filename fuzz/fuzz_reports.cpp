// Fuzzing the reports: the input is a diagram file (its check bypassed) after a first byte that
// chooses the answer to every box and eight bytes whose bits mark objects of the table. Every
// row kind, the walks, the depreciation of the material rows, the checklist and the sums of
// the rows' columns are built; no input may crash, overrun, end the process or keep a block.
#include "fuzz_diagram.h"
#include "reader/integrity.h"
#include "analysis/ancestors.h"
#include "analysis/joblist.h"
#include "analysis/reports.h"
#include "analysis/reports_rows.h"
#include "list/compactrows.h"
#include "list/los.h"
#include "model/object_utility.h"

using namespace fuzzdiagram;

namespace {
void sums(const Q9List *rows) {
    // Every column name of the first row summed over the set, as the sum window does.
    if (!rows->count) return;
    const Q9List *first = static_cast<const Q9List *>(rows->elements[0]);
    for (uint32_t k = 0; k < first->count && k < 8; ++k) {
        char name[SEARCH_HEADER_MAX + 1];
        if (!ns_name(name, sizeof name, static_cast<const char *>(first->elements[k]))) continue;
        char out[SEARCH_HEADER_MAX + 400];
        sumColumn(rows, rows->count, name, out, sizeof out);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 9 || size > kMaxInput) return 0;
    static bool once = (installHost("fuzz_reports"), true);
    (void)once;
    const uint8_t *marks = data + 1;
    takeInput(data, size, 9);
    const int before = wallocCount();

    Env *env = newDiagram();
    readDiagramFile(kWindow, env, g_path);
    for (int i = 0; i < env->nextObj && i < 64; ++i)
        if (marks[i / 8] & (1u << (i % 8)))
            if (insertMarked(env->objTab[i], env)) set_marked_object(env->objTab[i], 1);
    static const int kinds[] = {REPORT_KIND_OBJECTS,  REPORT_KIND_MATERIAL,   REPORT_KIND_CONTACTS,
                                REPORT_KIND_DOCREFS,  REPORT_KIND_PICTURES,   REPORT_KIND_ATTRIBUTES,
                                REPORT_KIND_PREDECESSORS, REPORT_KIND_SUCCESSORS};
    for (int kind : kinds) {
        Q9List *rows = createlist(16);
        PrepareLOLONS(env, rows, kind);
        sums(rows);
        freeCompactRows(rows);
    }
    checklistReport(env);
    freeDiagram(env, before);
    return 0;
}
