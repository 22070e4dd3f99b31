// Fuzzing the calculi: the input's first bytes choose the boxes' answers, the calculus and its
// operation, and the aspect; the rest is a diagram file read with the check bypassed. The
// calculus runs on it (the update list answered at once), then the end points and the traced
// route. No input may crash, overrun, leak or end the process.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "analysis/analysis_iface.h"
#include "analysis/calculi.h"
#include "analysis/reports.h"
#include "frame/childtable.h"
#include "frame/diag.h"
#include "frame/options.h"
#include "host.h"
#include "items/items.h"
#include "list/alloc.h"
#include "list/los.h"
#include "model/diagram.h"
#include "model/env.h"
#include "model/objects.h"
#include "reader/reader.h"

namespace {
constexpr size_t kMaxInput = 64 * 1024;
const char *const kPath = "fuzz.q9";

const uint8_t *g_data = nullptr;
size_t g_size = 0;
const uint8_t *g_answers = nullptr;
size_t g_answerCount = 0, g_next = 0;

FILE *openInput(const char *path, const char *) {
    if (std::strcmp(path, kPath) != 0) return nullptr;
    static const char nothing[1] = {0};
    return g_size ? fmemopen(const_cast<uint8_t *>(g_data), g_size, "rb") : fmemopen((void *)nothing, 1, "r");
}
int answer(Q9Window, unsigned, const char *, const char *) {
    const int answers[3] = {Q9_IDYES, Q9_IDNO, Q9_IDCANCEL};
    if (!g_answerCount) return Q9_IDYES;
    return answers[g_answers[g_next++ % g_answerCount] % 3];
}
void noBeep(unsigned, unsigned) {}
[[noreturn]] void exitCalled(int code) {
    std::fprintf(stderr, "fuzz_calculi: the process was ended (%d)\n", code);
    std::abort();
}
Q9Window const kWindow = reinterpret_cast<Q9Window>(uintptr_t(0x4711));
Q9Window current() { return kWindow; }
int32_t *lock(Q9Window w) {
    Env *e = isChildWindow(w) ? GetChildEnv(w) : nullptr;
    return e ? &e->closed : nullptr;
}
void shown(Q9Window, Q9Instance, Q9List *, strlist *, const char *) {}
void searched(Q9Window, Q9Instance, Q9List *, const char *) {}
int alive() { return 1; }
const char *hint(Q9Window, unsigned) { return "hint"; }
void redraw(Env *) {}
void focus(Q9Window) {}
void article(const char *, int) {}
unsigned g_seed = 1;
int draw(int n) { return n > 0 ? (int)((g_seed = g_seed * 1103515245u + 12345u) >> 8) % n : 0; }

void install() {
    Q9Host h = defaultHost();
    h.openFile = openInput;
    h.messageBox = answer;
    h.beep = noBeep;
    h.exitProcess = exitCalled;
    setHost(h);
    FrameHooks f = defaultFrameHooks();
    f.currentDiagram = current;
    f.diagramLock = lock;
    setFrameHooks(f);
    setListWindowOpeners(ListWindowOpeners{searched, shown, nullptr, nullptr});
    setCalcHooks(CalcHooks{alive, focus, article, draw});
    ReportWindows windows = reportWindows();
    windows.openListWindowWithCommands = shown;
    windows.menuHelpHint = hint;
    windows.redrawDiagram = redraw;
    setReportWindows(windows);
    gOptions.debug.current = 0;
}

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
    Margin *margin = newMargin(kWindow, env, nullptr, 0, 0, 0, 0, env->pens[PEN_BLACK]);
    Border *border = newBorder(kWindow, env, nullptr, 0, 0, 2000, 1500, env->pens[PEN_RED]);
    insertObject(margin, env);
    insertObject(border, env);
    env->border = border;
    env->current_object = border;
    env->closed = 0;
    env->active = env->lastActive = 1;
    return env;
}
} // namespace

// Input: answers count n, n answers, a choice byte, the aspect up to a NUL, the diagram.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 3 || size > kMaxInput) return 0;
    static bool once = (install(), true);
    (void)once;
    size_t n = data[0] % 8;
    if (size < 2 + n) return 0;
    g_answers = data + 1;
    g_answerCount = n;
    g_next = 0;
    const uint8_t choice = data[1 + n];
    const uint8_t *rest = data + 2 + n;
    size_t left = size - 2 - n;
    const uint8_t *nul = static_cast<const uint8_t *>(std::memchr(rest, 0, left < 300 ? left : 300));
    if (!nul) return 0;
    char aspect[CALC_ASPECT_MAX + 1];
    size_t length = (size_t)(nul - rest);
    if (length > CALC_ASPECT_MAX) length = CALC_ASPECT_MAX;
    std::memcpy(aspect, rest, length);
    aspect[length] = 0;
    g_data = nul + 1;
    g_size = left - length - 1;
    gOptions.simulation.current = (choice & 0x40) ? (int)(int8_t)data[size - 1] : 0;
    g_seed = choice;
    const int before = wallocCount();

    Env *env = newDiagram();
    readDiagramFile(kWindow, env, kPath);
    if (checkAspectName(aspect, kWindow)) {
        static const char *const ops[] = {"MAX", "MIN", "SUM"};
        const int kinds[] = {CALC_MINMAX, CALC_SUM, CALC_PROFIT};
        int kind = kinds[choice % 3];
        const char *op = kind == CALC_MINMAX ? ops[(choice >> 2) & 1] : ops[2];
        Q9List *rows = createlist(16);
        if (kind == CALC_PROFIT) {
            erpCalculus(rows, CALC_PROFIT_CHOICE);
        } else if (minmaxCalculus(env, kind, aspect, op, rows) == 0 && kind == CALC_MINMAX && isChildWindow(kWindow)) {
            char nName[CALC_ASPECT_MAX + 32];
            std::snprintf(nName, sizeof nName, "%s_%s", op, aspect);
            Q9Obj *ends[1024];
            int count = calcEndPoints(env, rows, op[1] == 'I' ? CALC_MIN : CALC_MAX, nName, ends, 1024);
            traceAllFlows(env, rows, nName, ends, count);
        }
        lolons_free(rows);
    }
    destroyDiagramObjects(env);
    removeChild(kWindow);
    freeProductTable();
    freeItemTable();
    if (wallocCount() != before) {
        std::fprintf(stderr, "fuzz_calculi: %d blocks not freed\n", wallocCount() - before);
        std::abort();
    }
    return 0;
}
