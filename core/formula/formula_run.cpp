// formula_run.cpp: the state of a run: abandoned or not, the evaluators entered from outside,
// the diagram window watched across its boxes, and the recovery point with what a run inside
// another sets aside.
#include "formula/formula_run.h"

#include "formula/formula_cleanup.h"
#include "model/object_utility.h"

namespace formula_detail {
namespace {
// An abandoned run returns through every level at once, each leaving its result buffer as it
// stands; the outermost evaluator then throws what the run's recovery point catches, so a deep
// chain unwinds a few frames rather than thousands.
bool g_abandoned = false;
int g_evaluations = 0; // evaluators entered from outside the engine, in the innermost run

// The diagram window whose objects the innermost running evaluation reads. Its boxes let the
// program run, and the user may close the window meanwhile, the objects with it: after each
// box the window is looked up again, and the run is abandoned when it is gone.
DiagramWatch g_runDiagram{nullptr, nullptr};
} // namespace

void abandonRun() { g_abandoned = true; }

bool runAbandoned() { return g_abandoned; }

Evaluation::Evaluation() { ++g_evaluations; }

Evaluation::~Evaluation() { --g_evaluations; }

void Evaluation::throwIfAbandoned() {
    if (g_abandoned && g_evaluations == 1) {
        g_abandoned = false;
        throw FormulaAbandoned{1};
    }
}

Q9Window runWindow() { return g_runDiagram.window; }

void lookUpAfterBox() {
    if (diagramGone(g_runDiagram)) abandonRun();
}

DiagramOfRun::DiagramOfRun(const Q9Obj *object, bool keepOuter) : previous_(g_runDiagram) {
    if (!keepOuter || !g_runDiagram.window) g_runDiagram = watchDiagram(object ? get_object_window(object) : nullptr);
}

DiagramOfRun::~DiagramOfRun() { g_runDiagram = previous_; }

} // namespace formula_detail

using namespace formula_detail;

namespace {
// What a run inside another sets aside of the outer run's state of evaluation.
struct FormulaRunState {
    int evaluations;
    bool abandoned;
};

FormulaRunState beginFormulaRun() {
    const FormulaRunState outer{g_evaluations, g_abandoned};
    g_evaluations = 0;
    g_abandoned = false;
    return outer;
}

void endFormulaRun(const FormulaRunState &outer) {
    g_evaluations = outer.evaluations;
    g_abandoned = outer.abandoned;
}
} // namespace

int runFormulaCall(void (*call)(void *evaluation), void *evaluation) {
    struct StackGuard {
        bool own;
        FormulaRunState outer;
        ~StackGuard() {
            endFormulaRun(outer);
            if (own) freeCleanupStack();
        }
    };
    StackGuard guard{cleanupCount() < 0, beginFormulaRun()};
    if (guard.own) initCleanupStack();
    try {
        call(evaluation);
    } catch (const FormulaAbandoned &abandoned) {
        return abandoned.value ? abandoned.value : 1;
    }
    return 0;
}
