// The diagram self-checks: drag indexes against the machine's state, the marked objects
// against the object table and their flags, the kinds' own checks, the drawing contexts, the
// state names and the box with its three answers.
#include <cstring>
#include <string>

#include "frame/options.h"
#include "fsm/fsm.h"
#include "fsm/fsm_window.h"
#include "model/model_hooks.h"
#include "test_model_fixture.h"
#include "window/selfcheck.h"
#include "window/selfcheck_steps.h"

namespace {
// The states the checks are shown for the two drawing contexts. They stand outside the fixture
// because dcState is a plain function and cannot reach its members.
Q9DcState g_window{Q9_BACKGROUND, 0, 2}, g_buffer{Q9_BACKGROUND, 0, 2};
// Handle 0x300 is answered with the window's state, every other handle with the buffer's.
Q9DcState dcState(Q9Dc dc) { return dc == reinterpret_cast<Q9Dc>(0x300) ? g_window : g_buffer; }

// Adds two processes to the model fixture and puts the context states under the test's control.
// Tests write the drag indexes, mark list and flags straight into env and the objects, then read
// the returned code and the message in buffer.
class SelfCheck : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        // The table is read, changed in one entry and set again, so the other drawing functions
        // stay as they were.
        Q9ModelDraw t = modelDraw();
        t.getDcState = dcState;
        setModelDraw(t);
        g_window = g_buffer = Q9DcState{Q9_BACKGROUND, 0, 2};
        // The switch is global and a "Nej" in the box turns it off, so it is set here and again in
        // TearDown.
        setDiagramChecksEnabled(1);
        a = process("A", 100, 100, 200, 200);
        b = process("B", 300, 100, 400, 200);
    }
    void TearDown() override {
        gOptions.debug.current = 0;
        setDiagramChecksEnabled(1);
        ModelTest::TearDown();
    }
    // A consistent mark needs both halves, the entry in the mark list and the object's own flag;
    // MarkedObjects shows that either one alone is an error.
    void mark(Q9Obj *o) {
        ASSERT_TRUE(insertMarked(o, env));
        set_marked_object(o, 1);
    }
    int check() { return checkMoveAndMarkConsistency(buffer, sizeof buffer, env); }
    Process *a = nullptr, *b = nullptr;
    char buffer[DIAGRAM_TEST_BUFFER];
};

const char *const kMoves = "Inkoncistent flyttningshantering";
const char *const kMarks = "Inkoncistent hantering av markerade objekt";
} // namespace

// Passing means code 0 and an emptied buffer, both with nothing marked and with one object
// properly marked.
TEST_F(SelfCheck, AConsistentRecordPasses) {
    EXPECT_EQ(check(), 0);
    EXPECT_STREQ(buffer, "");
    mark(a);
    EXPECT_EQ(check(), 0);
    EXPECT_EQ(diagramCheck(buffer, sizeof buffer, env), 0);
    EXPECT_EQ(indoorCheck(buffer, sizeof buffer, env), 0);
    EXPECT_EQ(panicCount(), 0);
}

// Code 1 is an index outside its table, code 2 indexes that do not fit together. The object table
// holds four entries here, so moveObject 3 is in bounds and 4 is not; with two processes moveRect
// 2 is out as well.
TEST_F(SelfCheck, DragIndexes) {
    struct Case {
        const char *what;
        int32_t moveObject, moveRect, moveEvent;
        int code;
    } cases[] = {
        {"one process dragged", 0, 0, -1, 0},
        {"moveObject out of bounds", 4, 0, -1, 1},
        {"kind index out of bounds", 2, 2, -1, 1},
        {"below -1", -2, -1, -1, 1},
        {"kind index without moveObject", -1, 1, -1, 2},
        {"moveObject without kind index", 3, -1, -1, 2},
        {"indexes disagree", 1, 0, -1, 2},
        {"two kinds at once", 0, 0, 0, 2},
    };
    // Puts moveEvent 0 in bounds without making an event, so "two kinds at once" is reported as a
    // conflict (2) and not as an index out of bounds (1).
    env->nextEvent = 1;
    for (const Case &c : cases) {
        env->moveObject = c.moveObject;
        env->moveRect = c.moveRect;
        env->moveEvent = c.moveEvent;
        EXPECT_EQ(check(), c.code) << c.what;
        EXPECT_STREQ(buffer, c.code ? kMoves : "") << c.what;
    }
    env->moveObject = env->moveRect = env->moveEvent = -1;
    env->nextEvent = 0;
}

// nextObj is 4, so two marked objects are the most that pass and a third entry gives 4. The codes
// add up over the objects: two that are listed without their flag give 6 + 6 = 12.
TEST_F(SelfCheck, MarkedObjects) {
    struct Case {
        const char *what;
        void (*make)(Env *, Process *, Process *);
        int code;
    } cases[] = {
        {"nextMarked == nextObj - 2", [](Env *e, Process *a, Process *b) {
             insertMarked(a, e), insertMarked(b, e);
             a->marked = b->marked = 1;
         }, 0},
        {"nextMarked == nextObj - 1", [](Env *e, Process *a, Process *b) {
             insertMarked(a, e), insertMarked(b, e);
             a->marked = b->marked = 1;
             // Written past insertMarked, with a listed a second time, to reach three entries.
             e->markTab[e->nextMarked++] = a;
         }, 4},
        {"marked but not listed", [](Env *e, Process *a, Process *b) {
             insertMarked(a, e);
             a->marked = b->marked = 1;
         }, 5},
        {"listed but not marked, twice", [](Env *e, Process *a, Process *b) {
             insertMarked(a, e), insertMarked(b, e);
         }, 12},
        {"nothing listed: the mark checks are skipped", [](Env *, Process *a, Process *) { a->marked = 1; }, 0},
    };
    for (const Case &c : cases) {
        // The list and the flags are cleared directly before each case, so no case inherits the
        // marks of the one before.
        env->nextMarked = 0;
        a->marked = b->marked = 0;
        c.make(env, a, b);
        EXPECT_EQ(check(), c.code) << c.what;
        EXPECT_STREQ(buffer, c.code ? kMarks : "") << c.what;
    }
    env->nextMarked = 0;
    a->marked = b->marked = 0;
}

TEST_F(SelfCheck, TheStateOfARunningDispatchAgainstDragging) {
    // The check runs inside the dispatcher, which alone knows the state of its running call.
    static int seen = -1;
    Q9FsmWindow w = fsmWindow();
    // The hook is a plain function pointer, so the lambda captures nothing and reports through the
    // static seen.
    w.diagramChecks = [](Env *e) {
        char b[128];
        const int code = checkMoveAndMarkConsistency(b, sizeof b, e);
        // Keeps the highest code, so a passing check later in the same dispatch cannot hide a
        // failure. A seen still at -1 would mean that the check never ran.
        if (code > seen) seen = code;
    };
    // Entering process A makes a step inside the dispatch, where the checks see its state.
    ModelHooks hits{};
    // Every hit test answers with the first process, whatever the point, so the dispatched event
    // finds the cursor over it.
    hits.objectAtPoint = [](int32_t, int32_t, Env *e) -> Q9Obj * { return e->rectTab[0]; };
    env->cursorX = env->cursorY = 150;
    // Both setters return the table they replace. These are put back below, since the hooks are
    // global and would otherwise reach later tests.
    Q9FsmWindow previous = setFsmWindow(w);
    ModelHooks previousHits = setModelHooks(hits);
    fsm_init();
    gOptions.debug.current = 1;
    struct Case {
        const char *what;
        int state;
        int32_t moveObject, moveRect;
        int code;
    } cases[] = {
        {"idle, nothing dragged", IDLE, -1, -1, 0},
        {"dragging, but entering a process", IDLE, 0, 0, 3},
    };
    for (const Case &c : cases) {
        seen = -1;
        env->state = c.state;
        env->moveObject = c.moveObject;
        env->moveRect = c.moveRect;
        // In the second case both indexes are 0 and agree, so codes 1 and 2 are ruled out and the
        // 3 comes from the state alone.
        fsm(TRNSFRD_FSM, env);
        EXPECT_EQ(seen, c.code) << c.what;
        // Undoes the entry: with the border current again and the inside flag cleared, the next
        // case can enter the process anew.
        set_current_object(env, border);
        set_cursor_inside(a, 0);
    }
    gOptions.debug.current = 0;
    setFsmWindow(previous);
    setModelHooks(previousHits);
    env->moveObject = env->moveRect = -1;
    env->state = IDLE;
    // Outside a dispatch the state is not known and the check passes.
    env->moveObject = 0;
    env->moveRect = 0;
    EXPECT_EQ(check(), 0);
    env->moveObject = env->moveRect = -1;
}

// A failure does not stop the remaining checks. The codes are summed, 2 from the drag indexes and
// 3 from the process, while the buffer keeps only the last message. With the flow count mended,
// the first failure shows through again.
TEST_F(SelfCheck, AllChecksRunAndTheLastFailureIsReported) {
    env->moveObject = 2; // and no kind index: a move check fails
    a->inFlowCount = -1;  // and the process's own check too
    const int sum = diagramCheck(buffer, sizeof buffer, env);
    EXPECT_EQ(sum, 2 + 3);
    EXPECT_STREQ(buffer, "Negativt antal inflöden till processen");
    a->inFlowCount = 0;
    EXPECT_EQ(diagramCheck(buffer, sizeof buffer, env), 2);
    EXPECT_STREQ(buffer, kMoves);
    env->moveObject = -1;
}

// This check reports by panicking; its return value is 0 even for states that differ.
TEST_F(SelfCheck, DrawingContextsOutOfStepPanic) {
    struct Case {
        const char *what;
        Q9DcState window, buffer;
        bool panics;
    } cases[] = {
        {"both the same", {Q9_BACKGROUND, 0, 2}, {Q9_BACKGROUND, 0, 2}, false},
        {"white, a marker text colour", {0xFFFFFF, 0xCCCCCCCC, 2}, {0xFFFFFF, 0xCCCCCCCC, 2}, false},
        {"different", {Q9_BACKGROUND, 0, 2}, {0xFFFFFF, 0, 2}, true},
        {"transparent", {Q9_BACKGROUND, 0, 1}, {Q9_BACKGROUND, 0, 1}, true},
        {"red text", {Q9_BACKGROUND, 0xFF, 2}, {Q9_BACKGROUND, 0xFF, 2}, true},
    };
    for (const Case &c : cases) {
        // The panic count accumulates, so it starts from zero for each case.
        resetPanicCounter();
        g_window = c.window;
        g_buffer = c.buffer;
        EXPECT_EQ(checkDcState(buffer, sizeof buffer, env), 0) << c.what;
        EXPECT_EQ(panicCount() > 0, c.panics) << c.what;
    }
}

// State 48 is a named state and raises no panic, although its name is "UNDEFINED".
TEST_F(SelfCheck, StateNames) {
    EXPECT_STREQ(stateToStr(0), "IDLE");
    EXPECT_STREQ(stateToStr(47), "RefMOVE");
    EXPECT_STREQ(stateToStr(48), "UNDEFINED");
    EXPECT_EQ(panicCount(), 0);
    // A gap inside the range, the number just past the end and a negative one each give the
    // substitute name and exactly one panic.
    for (int state : {12, 49, -1}) {
        resetPanicCounter();
        EXPECT_STREQ(stateToStr(state), "unknowned") << state;
        EXPECT_EQ(panicCount(), 1) << state;
    }
}

TEST_F(SelfCheck, TheBoxAndItsAnswers) {
#if defined(_WIN32)
    // One path tests three forms: the title takes the name without its extension, the text the
    // full file name, and the folder line the directory, on Windows without the drive letter.
    copyBounded(env->Filename, sizeof env->Filename, "C:\\data\\flöden\\Order.q9");
    const char *folder = "i katalogen\t\t\\data\\flöden";
#else
    copyBounded(env->Filename, sizeof env->Filename, "/data/flöden/Order.q9");
    const char *folder = "i katalogen\t\t/data/flöden";
#endif
    // Index 2 is in bounds but has no kind index beside it, so every run of the checks below finds
    // the same drag failure.
    env->moveObject = 2;
    // Without the debug option nothing runs.
    runDiagramChecks(window, env);
    EXPECT_TRUE(host.boxes.empty());
    gOptions.debug.current = 1;
    // With -noindoor the checks run but show nothing.
    gOptions.noindoor.current = 1;
    runDiagramChecks(window, env);
    EXPECT_TRUE(host.boxes.empty());
    gOptions.noindoor.current = 0;
    // Ja: go on testing; the next run shows the box again.
    host.answers = {Q9_IDYES};
    runDiagramChecks(window, env);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].title, "Diagramkontroll: Order");
    EXPECT_NE(host.boxes[0].text.find("I diagrammet i filen: \tOrder.q9"), std::string::npos);
    EXPECT_NE(host.boxes[0].text.find(folder), std::string::npos);
    EXPECT_NE(host.boxes[0].text.find(kMoves), std::string::npos);
    // Nej: the check never runs again.
    host.answers = {Q9_IDNO};
    // This run still shows its box, the second in all; the answer takes effect afterwards, so the
    // third run leaves the count at 2.
    runDiagramChecks(window, env);
    EXPECT_EQ(host.boxes.size(), 2u);
    EXPECT_EQ(diagramChecksEnabled(), 0);
    runDiagramChecks(window, env);
    EXPECT_EQ(host.boxes.size(), 2u);
    // Avbryt ends the program.
    setDiagramChecksEnabled(1);
    host.answers = {Q9_IDCANCEL};
    // The test host throws HostExit where the program would end, which lets the test go on and
    // read the exit code. Reaching the line after the call is therefore a failure.
    try {
        runDiagramChecks(window, env);
        ADD_FAILURE() << "the program did not end";
    } catch (const HostExit &e) {
        EXPECT_EQ(e.code, 1);
    }
    env->moveObject = -1;
}
