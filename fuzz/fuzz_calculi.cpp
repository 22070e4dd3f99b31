// Fuzzing the calculi: the input's first bytes choose the boxes' answers, the calculus and its
// operation, and the aspect; the rest is a diagram file read with the check bypassed. The
// calculus runs on it (the update list answered at once), then the end points and the traced
// route. No input may crash, overrun, leak or end the process.
#include "analysis/analysis_iface.h"
#include "analysis/calculi.h"
#include "analysis/calculi_passes.h"
#include "analysis/reports.h"
#include "analysis/reports_rows.h"
#include "fuzz_diagram.h"
#include "list/los.h"

using namespace fuzzdiagram;

namespace {
const uint8_t *g_answers = nullptr;
size_t g_answerCount = 0, g_next = 0;

// The boxes' answers in turn, from the input's own list.
int nextAnswer(Q9Window, unsigned, const char *, const char *) {
    const int answers[3] = {Q9_IDYES, Q9_IDNO, Q9_IDCANCEL};
    if (!g_answerCount) return Q9_IDYES;
    return answers[g_answers[g_next++ % g_answerCount] % 3];
}
Q9Window current() { return kWindow; }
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
    Q9Host h = inputHost("fuzz_calculi");
    h.messageBox = nextAnswer;
    setHost(h);
    installCoreLayerHooks();
    setFrameHooks(diagramFrame(current));
    setListWindowOpeners(ListWindowOpeners{searched, shown, nullptr, nullptr});
    setCalcHooks(CalcHooks{alive, focus, article, draw});
    ReportWindows windows = reportWindows();
    windows.openListWindowWithCommands = shown;
    windows.menuHelpHint = hint;
    windows.redrawDiagram = redraw;
    setReportWindows(windows);
    gOptions.debug.current = 0;
}

// The diagram the calculi run on is the active window's, read with no screen size.
Env *activeDiagram() {
    Env *env = newDiagram(kWindow, 0, 0);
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

    Env *env = activeDiagram();
    readDiagramFile(kWindow, env, g_path);
    if (checkAspectName(aspect, kWindow)) {
        static const char *const ops[] = {"MAX", "MIN", "SUM"};
        const int kinds[] = {CALC_MINMAX, CALC_SUM, CALC_PROFIT};
        int kind = kinds[choice % 3];
        const char *op = kind == CALC_MINMAX ? ops[(choice >> 2) & 1] : ops[2];
        Q9List *rows = createlist(16);
        if (kind == CALC_PROFIT) {
            erpCalculus(env, rows, CALC_PROFIT_CHOICE);
        } else if (minmaxCalculus(env, kind, aspect, op, rows) == 0 && kind == CALC_MINMAX && isChildWindow(kWindow)) {
            char nName[CALC_ASPECT_MAX + 32];
            std::snprintf(nName, sizeof nName, "%s_%s", op, aspect);
            Q9Obj *ends[1024];
            int count = calcEndPoints(env, rows, op[1] == 'I' ? CALC_MIN : CALC_MAX, nName, ends, 1024);
            traceAllFlows(env, rows, nName, ends, count);
        }
        lolons_free(rows);
    }
    freeDiagram(env, before);
    return 0;
}
