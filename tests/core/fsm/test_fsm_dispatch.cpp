// test_fsm_dispatch.cpp: the dispatcher: invalid calls, the error actions and their log, the
// lock, chains of handed-back events, the next state set by an action, nested calls for
// another window, the state of the running call and the first build's problem box.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "model/childtable.h"
#include "frame/diag.h"
#include "frame/options.h"
#include "frame/statusline.h"
#include "fsm/fsm.h"
#include "model/env.h"
#include "model/q9obj.h"
#include "test_host.h"

namespace {

// The status hook is a plain function without a context argument, so what it receives is kept in a
// global that SetUp empties.
std::vector<std::pair<int, std::string>> g_status;
void recordStatus(int part, const char *text) { g_status.push_back({part, text ? text : ""}); }

std::string withoutCr(std::string s) {
    std::string out;
    for (char c : s)
        if (c != '\r') out += c;
    return out;
}

// Each test gets a freshly built table and two open windows, a and b, which start in IDLE. Tests
// may overwrite cells freely, since TearDown builds the table again.
class FsmDispatch : public ::testing::Test {
protected:
    void SetUp() override {
        resetPanicCounter();
        gOptions.fsm_debug.current = 0;
        gOptions.autotest.current = 0;
        gOptions.debug.current = 0;
        fsm_init();
        g_status.clear();
        // The empty braces leave the other hooks null; the ones in place before are kept and put
        // back in TearDown.
        StatusLineHooks h{};
        h.setPartText = recordStatus;
        previousStatus = setStatusLineHooks(h);
        a = newEnv(0x10);
        b = newEnv(0x20);
        // Temporary folders may come back from an earlier run.
        std::remove((host.programFolder + "error.log").c_str());
    }
    void TearDown() override {
        fsm_debug = 0;
        fsm_init(); // the cells poked by a test come back
        setStatusLineHooks(previousStatus);
        delete a;
        delete b;
    }
    // The window is a made-up handle that is only compared. These Envs are not in the frame's
    // table, so the fixture owns and deletes them.
    Env *newEnv(uintptr_t window) {
        Env *e = new Env();
        initEnvDefaults(e, reinterpret_cast<Q9Window>(window), nullptr, 1, 0);
        e->closed = 0;
        e->current_object = &border;
        return e;
    }
    // Carriage returns are taken out so that the expected text is the same on each platform.
    std::string log() { return withoutCr(readFile(host.programFolder + "error.log")); }

    TestHost host;
    StatusLineHooks previousStatus{};
    Q9Obj border{BORDER_Q9, "border"};
    Env *a = nullptr;
    Env *b = nullptr;
};

TEST_F(FsmDispatch, EventsOutsideTheTableShowTheBoxAndChangeNothing) {
    struct Case {
        int event, state, trace;
        size_t boxes;
    };
    // Valid events run from 1 to 40, so 0, 41 and -5 fall outside; the fourth case has a valid
    // event in a state that does not exist. The last repeats 41 with the trace, which adds a
    // second box.
    const Case cases[] = {{0, INRECT, 0, 1}, {41, INRECT, 0, 1}, {-5, IDLE, 0, 1}, {TRNSFRD_FSM, 60, 0, 1},
                          {41, INRECT, 1, 2}};
    for (const Case &c : cases) {
        host.boxes.clear();
        fsm_debug = c.trace;
        a->state = c.state;
        a->fsmBoxOpen = 0;
        fsm(c.event, a);
        SCOPED_TRACE(c.event);
        EXPECT_EQ(a->state, c.state);
        ASSERT_EQ(host.boxes.size(), c.boxes);
        EXPECT_EQ(host.boxes[0].title, "FSM");
        EXPECT_EQ(host.boxes[0].text.rfind("Unknown new state [", 0), 0u) << host.boxes[0].text;
        char eb[16];
        EXPECT_NE(host.boxes[0].text.find(std::string("\nevent = ") + fsmEventName(c.event, eb, sizeof eb)),
                  std::string::npos)
            << host.boxes[0].text;
        EXPECT_EQ(host.boxes[0].owner, a->hwnd);
        if (c.boxes == 2) {
            EXPECT_EQ(host.boxes[1].text.rfind("Unknown state or event\n", 0), 0u);
        }
        EXPECT_EQ(a->fsmBoxOpen, 0);
    }
    EXPECT_EQ(log(), "");
}

// After an error the machine needs two events to recover: ERR goes to UNDEFINED and UNDEFINED to
// IDLE, whatever these events would mean elsewhere. Neither may log, or one mistake would fill the
// log with followers.
TEST_F(FsmDispatch, ErrCellLogsOnceAndTheNextTwoEventsAreAbsorbed) {
    a->state = INRECT;
    fsm(INRECT_FSM, a);
    EXPECT_EQ(a->state, ERR);
    EXPECT_EQ(log(), "ERR: State = INRECT [1], Event = INRECT_FSM [1]\n");
    fsm(DOUBLECLICK_FSM, a);
    EXPECT_EQ(a->state, UNDEFINED);
    fsm(INRECT_FSM, a);
    EXPECT_EQ(a->state, IDLE);
    EXPECT_EQ(log(), "ERR: State = INRECT [1], Event = INRECT_FSM [1]\n");
    EXPECT_TRUE(host.boxes.empty());
}

TEST_F(FsmDispatch, NeverLogsTwoLinesWithoutTraceAndShowsOneBoxWithIt) {
    fsm(OUTRECT_FSM, a);
    // The never action leads on to err, so without the trace both write a line for the same cell.
    EXPECT_EQ(log(), "NEVER: State = IDLE [0], Event = OUTRECT_FSM [2]\n"
                     "ERR: State = IDLE [0], Event = OUTRECT_FSM [2]\n");
    EXPECT_TRUE(host.boxes.empty());

    // A never logged without the trace does not swallow the first err box with it.
    fsm_debug = 1;
    a->state = INRECT;
    fsm(INRECT_FSM, a);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].title, "Function 'err'");
    EXPECT_EQ(host.boxes[0].text, "State = INRECT [1], Event = INRECT_FSM [1]");

    host.boxes.clear();
    // With the trace, never shows its own box and err's is held back. The err after it must show
    // its box again, so the silence may not last beyond the one dispatch.
    a->state = IDLE;
    fsm(OUTRECT_FSM, a);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].title, "Function 'never'");
    EXPECT_EQ(host.boxes[0].text, "State = IDLE [0], Event = OUTRECT_FSM [2]");

    host.boxes.clear();
    a->state = INRECT;
    fsm(INRECT_FSM, a);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].title, "Function 'err'");
    EXPECT_EQ(log(), "NEVER: State = IDLE [0], Event = OUTRECT_FSM [2]\n"
                     "ERR: State = IDLE [0], Event = OUTRECT_FSM [2]\n")
        << "the trace writes no log lines";
}

TEST_F(FsmDispatch, LockedWindowIgnoresEventsOthersAreDispatched) {
    a->state = INRECT;
    b->state = INRECT;
    a->closed = 1;
    // The unchanged call count shows that a locked window's event is dropped before it is counted
    // as a dispatch, not just that the state stays.
    int calls = fsmCallCount;
    fsm(INRECT_FSM, a);
    EXPECT_EQ(a->state, INRECT);
    EXPECT_EQ(fsmCallCount, calls);
    EXPECT_EQ(log(), "");
    fsm(INRECT_FSM, b);
    EXPECT_EQ(b->state, ERR);
}

// ---- actions poked into the table --------------------------------------------------------------

struct Seen {
    // fsm_get_state answers -1 when no call matches, so the two state fields start at -2 to tell a
    // field that was never filled from that answer.
    int state = -1, event = -1, stateOfA = -2, stateOfB = -2;
    Env *env = nullptr;
};
Seen g_seen;
Env *g_other = nullptr;

// A return value other than 0 is the next event to dispatch for the same Env; 0 ends the chain.
int handBackEsc(int, int) { return ESC_FSM; }
int handBackUnknown(int, int) { return 99; }
// gEnv is read while the action runs, so this shows which window the dispatcher holds as current
// at that moment.
int record(int state, int event) {
    g_seen.state = state;
    g_seen.event = event;
    g_seen.env = gEnv;
    return 0;
}
int setsPmark(int, int) {
    fsm_set_next_state(PMARK);
    return 0;
}
int setsPmarkAndChains(int, int) {
    fsm_set_next_state(PMARK);
    return ESC_FSM;
}

// Events are numbered from 1 but columns from 0, hence event - 1. A null action is allowed and
// makes a cell without one.
void poke(int state, int event, int next, FsmAction action) {
    fsmTable[state][event - 1].next_state = next;
    fsmTable[state][event - 1].action = action;
}

// ENTER_FSM leads from IDLE to INRECT and hands back ESC_FSM. That is looked up in INRECT, not
// IDLE, and its cell leads to RMARK. The last event is then the handed-back one, not the one the
// caller sent.
TEST_F(FsmDispatch, HandedBackEventRunsInTheStateTheCellLeadsTo) {
    poke(IDLE, ENTER_FSM, INRECT, handBackEsc);
    poke(INRECT, ESC_FSM, RMARK, record);
    g_seen = Seen{};
    fsm(ENTER_FSM, a);
    EXPECT_EQ(g_seen.state, INRECT);
    EXPECT_EQ(g_seen.event, ESC_FSM);
    EXPECT_EQ(g_seen.env, a);
    EXPECT_EQ(a->state, RMARK);
    EXPECT_EQ(fsmLastEvent, ESC_FSM);
}

TEST_F(FsmDispatch, NextStateSetByAnActionIsKept) {
    // The cell itself leads to IDLE, so PMARK afterwards can only come from the action.
    poke(IDLE, HELP_FSM, IDLE, setsPmark);
    fsm(HELP_FSM, a);
    EXPECT_EQ(a->state, PMARK);

    // Chained: the handed-back event is looked up in the state the action set.
    a->state = IDLE;
    poke(IDLE, HELP_FSM, IDLE, setsPmarkAndChains);
    poke(PMARK, ESC_FSM, STMARK, record);
    g_seen = Seen{};
    fsm(HELP_FSM, a);
    EXPECT_EQ(g_seen.state, PMARK);
    EXPECT_EQ(a->state, STMARK);

    // A state outside the table is refused.
    int before = panicCount();
    int old = fsmNextState;
    // A refused state changes nothing: the call returns the next state that still stands and
    // raises the panic count by one.
    EXPECT_EQ(fsm_set_next_state(49), old);
    EXPECT_EQ(fsmNextState, old);
    EXPECT_EQ(panicCount(), before + 1);
}

// 99 is outside 1 to 40. From a caller such an event would bring up a box, but handed back by an
// action it just ends the chain, and the move to INSTORE already made is kept.
TEST_F(FsmDispatch, UnknownHandedBackEventEndsInTheCellsState) {
    poke(IDLE, HELP_FSM, INSTORE, handBackUnknown);
    fsm(HELP_FSM, a);
    EXPECT_EQ(a->state, INSTORE);
    EXPECT_TRUE(host.boxes.empty());
}

// The cell for UP_FSM in ERR has no action but still has a next state, so the move to UNDEFINED
// happens either way. The trace only adds the box.
TEST_F(FsmDispatch, CellWithoutActionIsSilentUnlessTraced) {
    a->state = ERR;
    fsm(UP_FSM, a);
    EXPECT_EQ(a->state, UNDEFINED);
    EXPECT_TRUE(host.boxes.empty());
    fsm_debug = 1;
    a->state = ERR;
    fsm(UP_FSM, a);
    EXPECT_EQ(a->state, UNDEFINED);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text, "Unknown action\nstate = ERR [6]\nevent = UP_FSM [13]");
    EXPECT_EQ(a->fsmBoxOpen, 0);
}

// ---- the state of the running call -----------------------------------------------------------

int readsStates(int state, int event) {
    record(state, event);
    g_seen.stateOfA = fsm_get_state(g_seen.env);
    g_seen.stateOfB = fsm_get_state(g_other);
    return 0;
}

TEST_F(FsmDispatch, StateIsKnownOnlyWhileACallRunsForTheEnv) {
    g_other = b;
    poke(IDLE, HELP_FSM, INRECT, readsStates);
    g_seen = Seen{};
    fsm(HELP_FSM, a);
    // While the action runs, the state reported is the one the event arrived in; INRECT is not
    // taken on until the action returns.
    EXPECT_EQ(g_seen.stateOfA, IDLE);
    EXPECT_EQ(g_seen.stateOfB, -1);
    // Once the call is over no Env matches, not even the one it served last.
    EXPECT_EQ(fsm_get_state(a), -1);
    EXPECT_EQ(fsm_get_state(nullptr), -1);
    g_other = nullptr;
}

// The inner call of another window changes neither the outer call's Env nor its step.
Seen g_inner;
Env *g_outer = nullptr;
int innerReads(int state, int event) {
    g_inner.state = state;
    g_inner.event = event;
    g_inner.env = gEnv;
    g_inner.stateOfA = fsm_get_state(g_other);
    g_inner.stateOfB = fsm_get_state(g_outer);
    return 0;
}
// The nested dispatch comes first and the recording after it, so g_seen shows whether the outer
// call's Env and state were put back.
int callsOtherWindow(int state, int event) {
    fsm(INRECT_FSM, g_other);
    record(state, event);
    g_seen.stateOfA = fsm_get_state(gEnv);
    return 0;
}

// b in IDLE runs an action that dispatches to a, which goes from FSM_STATE_12 to TMARK. Back in b,
// the step must still lead to INRECT; if the inner call's next state were left standing, b would
// end in TMARK.
TEST_F(FsmDispatch, NestedCallForAnotherWindowGivesTheOuterCallItsStepBack) {
    g_other = a;
    poke(IDLE, HELP_FSM, INRECT, callsOtherWindow);
    poke(FSM_STATE_12, INRECT_FSM, TMARK, innerReads);
    b->state = IDLE;
    a->state = FSM_STATE_12;
    // b dispatches, its action makes a dispatch inside.
    g_outer = b;
    g_seen = Seen{};
    g_inner = Seen{};
    fsm_debug = 1;
    host.beeps.clear();
    fsm(HELP_FSM, b);
    EXPECT_EQ(g_inner.env, a);
    EXPECT_EQ(g_inner.state, FSM_STATE_12);
    EXPECT_EQ(g_inner.stateOfA, FSM_STATE_12);
    // The lookup covers interrupted calls as well as the innermost one, so the inner action can
    // still ask for b's state.
    EXPECT_EQ(g_inner.stateOfB, IDLE) << "the interrupted call's state";
    EXPECT_EQ(a->state, TMARK);
    EXPECT_EQ(g_seen.env, b);
    EXPECT_EQ(g_seen.stateOfA, IDLE);
    EXPECT_EQ(b->state, INRECT);
    EXPECT_EQ(fsm_depth(), 0);
    ASSERT_FALSE(host.beeps.empty());
    EXPECT_EQ(host.beeps[0], 1200u) << "a nested call beeps with the trace";
    g_other = g_outer = nullptr;
}

// Without an Env there is nothing to dispatch on, so the call ends after its report. A missing
// current object is reported too, but the cell still runs and INRECT goes to ERR.
TEST_F(FsmDispatch, MissingEnvOrCurrentObjectIsReported) {
    fsm(TRNSFRD_FSM, nullptr);
    EXPECT_EQ(panicCount(), 1);
    a->current_object = nullptr;
    a->state = INRECT;
    fsm(INRECT_FSM, a);
    EXPECT_EQ(panicCount(), 2);
    EXPECT_EQ(a->state, ERR) << "the call goes on";
}

// The reset takes a pointer to the state, not an Env. Only the trace writes the new state's name
// to the status line, and a null pointer is accepted and gives 0.
TEST_F(FsmDispatch, ResetGoesToIdleAndTracesIt) {
    int32_t state = RMARK;
    EXPECT_EQ(fsm_reset(&state), 0);
    EXPECT_EQ(state, IDLE);
    EXPECT_TRUE(g_status.empty());
    fsm_debug = 1;
    state = INPIPE;
    fsm_reset(&state);
    ASSERT_EQ(g_status.size(), 1u);
    EXPECT_EQ(g_status[0], (std::pair<int, std::string>{3, "IDLE"}));
    EXPECT_EQ(fsm_reset(nullptr), 0);
}

TEST_F(FsmDispatch, FirstTracedBuildShowsTheProblemCountsOnce) {
    char saved[1024];
    ASSERT_TRUE(::host().currentFolder(saved, sizeof saved));
    std::string folder = makeTempFolder("fsmbuild");
    ASSERT_TRUE(::host().setCurrentFolder(folder.c_str()));
    // Set to a code other than 0, so that the 0 checked below must come from fsm_init reading the
    // conditions. They are looked up in the current folder, hence the change to a folder of the
    // test's own.
    fsmTable[INRECT][0].condition = FSM_SOUND;
    fsmFirstBuild = 1;
    gOptions.fsm_debug.current = 1;
    fsm_init();
    // The option is on only around fsm_init, and goes off before the ASSERT that could leave the
    // test early.
    gOptions.fsm_debug.current = 0;
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].title, "Antal FSM-problem");
    EXPECT_EQ(host.boxes[0].text,
              "Antal err-actions = 430 \nAntal ERR-states  = 706 \n(av 1880 platser i fsm-tabellen.)");
    EXPECT_EQ(host.boxes[0].owner, nullptr);
    EXPECT_EQ(fsmTable[INRECT][0].condition, 0) << "no coverage file: every code starts at 0";
    EXPECT_EQ(fsmTraceSwitch(), 1);
    gOptions.fsm_debug.current = 1;
    // The first build has used up fsmFirstBuild, so this one, with the same option, must add no
    // box.
    fsm_init();
    gOptions.fsm_debug.current = 0;
    EXPECT_EQ(host.boxes.size(), 1u);
    fsm_debug = 0;
    ::host().setCurrentFolder(saved);
}

} // namespace

namespace {
Q9Window g_closing = nullptr;
// An action whose box lets the user close the diagram window: its Env is freed meanwhile.
int closesTheWindow(int, int) {
    removeChild(g_closing);
    // Handing back an event gives the dispatcher a reason to go on with the Env that was just
    // freed.
    return ESC_FSM;
}

// A diagram window registered in the frame's table, as the program's are; it is g_closing.
Env *registeredChild(uintptr_t window, Q9Obj *current) {
    g_closing = reinterpret_cast<Q9Window>(window);
    Env *child = addChild(g_closing);
    if (!child) return nullptr;
    initEnvDefaults(child, g_closing, nullptr, 1, 0);
    child->closed = 0;
    child->current_object = current;
    return child;
}
} // namespace

// The dispatcher writes nothing into an Env whose window closed during an action (under ASan a
// write after the free shows).
TEST_F(FsmDispatch, AWindowClosedByAnActionIsLeftAlone) {
    Env *child = registeredChild(0x30, &border);
    ASSERT_TRUE(child);
    poke(IDLE, HELP_FSM, INRECT, closesTheWindow);
    poke(INRECT, ESC_FSM, RMARK, record);
    g_seen = Seen{};
    fsm(HELP_FSM, child);
    EXPECT_FALSE(isChildWindow(g_closing));
    // Only the record action in the INRECT cell fills g_seen.env, so null proves that the chain
    // stopped once the window was gone.
    EXPECT_EQ(g_seen.env, nullptr) << "the handed-back event ran for a window that had gone";
    // The early way out must lower the depth as well, or later calls would be taken for nested
    // ones.
    EXPECT_EQ(fsmDepth, 0);
    // The next call for another window runs as ever.
    poke(IDLE, ENTER_FSM, INRECT, record);
    fsm(ENTER_FSM, a);
    EXPECT_EQ(a->state, INRECT);
    EXPECT_EQ(g_seen.env, a);
}

// The same when the window closes while the traced "Unknown action" box is up.
TEST_F(FsmDispatch, AWindowClosedUnderTheDispatchersOwnBoxIsLeftAlone) {
    Env *child = registeredChild(0x31, &border);
    ASSERT_TRUE(child);
    // No action together with the trace brings up the dispatcher's own box. The window goes while
    // that box is open, so the dispatcher must check again afterwards, before it stores INRECT or
    // clears the Env's box mark.
    poke(IDLE, HELP_FSM, INRECT, nullptr);
    fsm_debug = 1;
    host.whileUp = [](const HostBox &) { removeChild(g_closing); };
    fsm(HELP_FSM, child);
    // The callback is taken off so that no later box closes the window again.
    host.whileUp = nullptr;
    EXPECT_FALSE(isChildWindow(g_closing));
    EXPECT_EQ(fsmDepth, 0);
}
