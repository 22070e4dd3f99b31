// formula_run.h: the state of a run the stages share: whether it is being abandoned, the
// evaluators entered from outside the engine, and the diagram window whose objects it reads.
#pragma once
#include "model/childtable.h"
#include "formula/formula.h"

// Thrown to abandon a run (Avbryt in a formula box, or too deep a recursion); runFormula
// catches it.
struct FormulaAbandoned {
    int value; // non-zero
};

namespace formula_detail {

// The outermost evaluator of a run abandoned through it throws FormulaAbandoned; the levels
// within return at once, their result buffers as they stand.
void abandonRun();
bool runAbandoned();

// Held by every evaluator called from outside the engine.
class Evaluation {
public:
    Evaluation();
    ~Evaluation();
    Evaluation(const Evaluation &) = delete;
    Evaluation &operator=(const Evaluation &) = delete;
    template <class T> T end(T value) {
        throwIfAbandoned();
        return value;
    }

private:
    static void throwIfAbandoned();
};

// The window the run's boxes are shown over.
Q9Window runWindow();
// After each box: the run is abandoned when the window of its objects is gone.
void lookUpAfterBox();


// The object's diagram window is the run's for the time of one evaluation. Inside a run that
// already watches a window (a reference's evaluation), the outer watch stays unless told.
class DiagramOfRun {
public:
    explicit DiagramOfRun(const Q9Obj *object, bool keepOuter = false);
    ~DiagramOfRun();
    DiagramOfRun(const DiagramOfRun &) = delete;
    DiagramOfRun &operator=(const DiagramOfRun &) = delete;

private:
    DiagramWatch previous_;
};

} // namespace formula_detail
