// Fuzzing the reports: the input is a diagram file (its check bypassed) after a first byte that
// chooses the answer to every box and eight bytes whose bits mark objects of the table. Every
// row kind, the walks, the depreciation of the material rows, the checklist and the sums of
// the rows' columns are built; no input may crash, overrun, end the process or keep a block.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frame/childtable.h"
#include "frame/diag.h"
#include "frame/options.h"
#include "host.h"
#include "items/items.h"
#include "list/alloc.h"
#include "model/diagram.h"
#include "model/env.h"
#include "model/objects.h"
#include "reader/integrity.h"
#include "reader/reader.h"
#include "analysis/ancestors.h"
#include "analysis/joblist.h"
#include "analysis/reports.h"
#include "list/compactrows.h"
#include "list/los.h"
#include "model/object_utility.h"

namespace {
constexpr size_t kMaxInput = 64 * 1024;
const char *const kPath = "fuzz.q9";

const uint8_t *g_data = nullptr;
size_t g_size = 0;
int g_answer = Q9_IDYES;

FILE *openInput(const char *path, const char *) {
    if (std::strcmp(path, kPath) != 0) return nullptr;
    // fmemopen refuses a size of 0; an empty file is a file with nothing in it.
    static const char nothing[1] = {0};
    return g_size ? fmemopen(const_cast<uint8_t *>(g_data), g_size, "rb") : fmemopen((void *)nothing, 1, "r");
}
int answer(Q9Window, unsigned, const char *, const char *) { return g_answer; }
void noBeep(unsigned, unsigned) {}
[[noreturn]] void exitCalled(int code) {
    std::fprintf(stderr, "fuzz_reports: the process was ended (%d)\n", code);
    std::abort();
}

void installHost() {
    Q9Host h = defaultHost();
    h.openFile = openInput;
    h.messageBox = answer;
    h.beep = noBeep;
    h.exitProcess = exitCalled;
    setHost(h);
    gOptions.debug.current = 0;
}

// The diagram window's record, registered in the table of open windows as the program does.
Q9Window const kWindow = reinterpret_cast<Q9Window>(uintptr_t(0x4711));

Env *newDiagram() {
    Env *env = addChild(kWindow);
    if (!env) std::abort();
    initEnvDefaults(env, kWindow, nullptr, 1, 0);
    for (int i = 0; i < ENV_PENS; ++i) env->pens[i] = reinterpret_cast<Q9Gdi>(uintptr_t(0x100 + i));
    env->length = 1024;
    env->width = 768;
    env->height = 100;
    env->Px = 512;
    env->Py = 384;
    env->screenWidth = 1024;
    env->screenHeight = 768;
    Margin *margin = newMargin(kWindow, env, nullptr, 0, 0, 0, 0, env->pens[PEN_BLACK]);
    Border *border = newBorder(kWindow, env, nullptr, 0, 0, 2000, 1500, env->pens[PEN_RED]);
    insertObject(margin, env);
    insertObject(border, env);
    env->border = border;
    env->current_object = border;
    env->closed = 0;
    return env;
}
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
    static bool once = (installHost(), true);
    (void)once;
    const int answers[3] = {Q9_IDYES, Q9_IDNO, Q9_IDCANCEL};
    g_answer = answers[data[0] % 3];
    const uint8_t *marks = data + 1;
    g_data = data + 9;
    g_size = size - 9;
    const int before = wallocCount();

    Env *env = newDiagram();
    readDiagramFile(kWindow, env, kPath);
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
    destroyDiagramObjects(env);
    removeChild(kWindow);
    freeProductTable();
    freeItemTable();
    if (wallocCount() != before) {
        std::fprintf(stderr, "fuzz_reports: %d blocks not freed\n", wallocCount() - before);
        std::abort();
    }
    return 0;
}
