// test_fsm_actions.cpp: the machine following the mouse over a diagram without a window:
// entering, leaving and switching objects, marking and its state path, the hot look, Esc, the
// arrow keys, help pages, centring, the dialogs a double click opens and the refusals. The
// window side is a fake whose hit test finds the object the test puts under the cursor.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "frame/options.h"
#include "frame/sm_stack.h"
#include "frame/statusline.h"
#include "frame/terms.h"
#include "fsm/fsm.h"
#include "fsm/fsm_window.h"
#include "model/dialog_iface.h"
#include "model/model_hooks.h"
#include "test_model_fixture.h"
#include "model/window_iface.h"

namespace {

// One record of everything the fake window side answers and receives. The hook tables take plain
// function pointers that carry no object, so the f-functions below reach the running test's record
// through g_fake.
struct Fake {
    // Both hit tests answer from this pointer and ignore the coordinates they are given, so a test
    // changes the object under the cursor by changing this alone.
    Q9Obj *under = nullptr;
    int over = 1;
    Q9Point cursor{500, 400};
    // Indexed by the ARROW_ constants, with nonzero for a pressed key. ARROW_FINE is the modifier
    // that makes the steps smaller.
    int32_t keys[ARROW_KEY_WORDS] = {};
    std::vector<unsigned> sleeps;
    int arrowCursors = 0;
    std::vector<std::string> help;
    std::vector<Q9Point> buttonUps;
    int registered = 0;
    std::vector<std::pair<std::string, Q9Obj *>> dialogs;
    std::vector<std::pair<int, std::string>> refusals;
    std::vector<Q9Obj *> centred;
    std::vector<std::pair<int, std::string>> status;
};
// Set before the tables are installed and cleared after they are put back. The f-functions
// dereference it without a check, so they must not be called outside that span.
Fake *g_fake = nullptr;

Q9Obj *fAt(int32_t, int32_t, Env *) { return g_fake->under; }
// Answers null when the object under the cursor has another id, so a question about one kind
// cannot be satisfied by a different kind lying there.
Q9Obj *fKindAt(int kind, int32_t, int32_t, Env *) {
    return g_fake->under && g_fake->under->id == kind ? g_fake->under : nullptr;
}
int fOver(Env *) { return g_fake->over; }
int fCursor(Q9Point *p) {
    *p = g_fake->cursor;
    return 1;
}
void fMove(int32_t x, int32_t y) { g_fake->cursor = {x, y}; }
void fSleep(unsigned ms) { g_fake->sleeps.push_back(ms); }
void fArrow() { ++g_fake->arrowCursors; }
void fKeys(int32_t words[ARROW_KEY_WORDS]) {
    for (int i = 0; i < ARROW_KEY_WORDS; ++i) words[i] = g_fake->keys[i];
}
void fButtonUp(Env *, int32_t x, int32_t y) { g_fake->buttonUps.push_back({x, y}); }
// Folds the whole request into one string, so a test compares folder, page, extension and kind at
// once: "help", "idle", "txt" and 1 become "help/idle.txt:1".
int fHelp(Q9Window, Q9Instance, const char *folder, const char *name, const char *ext, int kind) {
    g_fake->help.push_back(std::string(folder) + "/" + name + "." + ext + ":" + std::to_string(kind));
    return 1;
}
void fRegister(Q9Window, Q9Instance) { ++g_fake->registered; }
void fDirect(Q9Obj *o, int) { g_fake->dialogs.push_back({"direct", o}); }
void fTabbed(Q9Obj *o, Q9Window, Q9Instance) { g_fake->dialogs.push_back({"tabbed", o}); }
void fSimple(Q9Obj *o, Q9Window, Q9Instance) { g_fake->dialogs.push_back({"simple", o}); }
void fRefuse(Env *, int beeps, const char *text) { g_fake->refusals.push_back({beeps, text}); }
int fCentre(Env *, Q9Obj *o, int) {
    g_fake->centred.push_back(o);
    return 1;
}
// A null text is stored as an empty string, because building a std::string from a null pointer is
// undefined.
void fStatus(int part, const char *text) { g_fake->status.push_back({part, text ? text : ""}); }

// Each test gets two processes, a machine in IDLE and a state path holding a single entry. Each
// table that is replaced is kept, so that TearDown can put it back.
class FsmActions : public ModelTest {
protected:
    // The base set-up comes first because env and the processes depend on it, and g_fake is set
    // before any table that leads to it goes in.
    void SetUp() override {
        ModelTest::SetUp();
        gOptions.fsm_debug.current = 0;
        gOptions.autotest.current = 0;
        fsm_init();
        g_fake = &fake;
        ModelHooks hits{};
        hits.objectAtPoint = fAt;
        hits.objectOfKindAtPoint = fKindAt;
        previousHits = setModelHooks(hits);
        Q9FsmWindow w{};
        w.cursorOverWindow = fOver;
        w.getCursorScreenPos = fCursor;
        w.setCursorScreenPos = fMove;
        w.sleepMs = fSleep;
        w.setArrowCursor = fArrow;
        w.getArrowKeyState = fKeys;
        w.sendLeftButtonUp = fButtonUp;
        w.openHelpFile = fHelp;
        w.registerObjectDialogClass = fRegister;
        w.openSimpleObjectDialogWindow = fDirect;
        previousWindow = setFsmWindow(w);
        Q9DialogServices d{};
        d.openTabbed = fTabbed;
        d.openSimple = fSimple;
        previousDialogs = setDialogServices(d);
        // Starts from the services already installed and replaces two entries, so the rest keep
        // working. The other tables here are built from an empty value instead.
        Q9WindowServices s = windowServices();
        s.childMsgToStatusBar = fRefuse;
        s.centerInDiagram = fCentre;
        previousServices = setWindowServices(s);
        StatusLineHooks h{};
        h.setPartText = fStatus;
        previousStatus = setStatusLineHooks(h);
        // The path is emptied before the root name is pushed, since the tests compare the complete
        // text and anything left from earlier would show up in it.
        sm_clear();
        sm_push("Ritbordet");
        p1 = process("P1", 100, 100, 200, 160);
        p2 = process("P2", 200, 100, 300, 160);
        env->state = IDLE;
    }
    // Restores the tables while g_fake still points at the record, and leaves the base class until
    // last, in the reverse order of SetUp.
    void TearDown() override {
        setFsmWindow(previousWindow);
        setModelHooks(previousHits);
        setDialogServices(previousDialogs);
        setWindowServices(previousServices);
        setStatusLineHooks(previousStatus);
        sm_clear();
        g_fake = nullptr;
        ModelTest::TearDown();
    }
    // Puts the cursor on the object (its window rectangle's centre for processes), or on empty
    // diagram area.
    void at(Q9Obj *o) {
        fake.under = o;
        if (o && o->id == PROCESS_Q9) {
            // The middle is the mean of opposite edges: a rectangle from 100 to 200 and from 100
            // to 160 gives (150, 130).
            const Q9Rect &r = static_cast<Process *>(o)->wRect;
            env->cursorX = (r.left + r.right) / 2;
            env->cursorY = (r.top + r.bottom) / 2;
        } else {
            // Used for null and also for objects that are not processes, such as flows. For those
            // the position is no guide to what is hit; fake.under decides that.
            env->cursorX = 1500;
            env->cursorY = 1000;
        }
    }
    // A mark lives in two places, the window's list and the object's own flag, and both must be
    // set for the object to count as fully marked.
    void markIt(Q9Obj *o) {
        insertMarked(o, env);
        set_marked_object(o, 1);
    }
    // Returns the recorded draw calls and empties the recorder, so the next call reports later
    // drawing alone. Calling it without using the result discards what came before.
    std::vector<DrawCall> drawn() {
        auto calls = recorder.calls;
        recorder.calls.clear();
        return calls;
    }

    Fake fake;
    Q9FsmWindow previousWindow{};
    ModelHooks previousHits{};
    Q9DialogServices previousDialogs{};
    Q9WindowServices previousServices{};
    StatusLineHooks previousStatus{};
    Process *p1 = nullptr;
    Process *p2 = nullptr;
};

// Kind, name and pen must all match in the same call. Order and repetition are ignored, so tests
// that care about those look at the list themselves.
bool drewWith(const std::vector<DrawCall> &calls, const char *what, const char *name, Q9Gdi pen) {
    for (const DrawCall &c : calls)
        if (c.what == what && c.name == name && c.pen == pen) return true;
    return false;
}

TEST_F(FsmActions, MouseMoveEntersTheObjectUnderTheCursor) {
    at(p1);
    fsm(TRNSFRD_FSM, env);
    EXPECT_EQ(env->state, INRECT);
    EXPECT_EQ(env->current_object, p1);
    EXPECT_EQ(env->current_rect, p1);
    EXPECT_EQ(p1->inside, 1);
    EXPECT_TRUE(drewWith(drawn(), "area", "P1", env->pens[PEN_BLACK]));
    EXPECT_STREQ(sm_text(), "Ritbordet-!-process P1");
    // Still inside: nothing happens.
    fsm(TRNSFRD_FSM, env);
    EXPECT_EQ(env->state, INRECT);
    // Entering a second time would push the names again, so the depth is checked along with the
    // state.
    EXPECT_EQ(sm_depth(), 3);
}

TEST_F(FsmActions, LeavingOntoEmptyAreaMakesTheBorderCurrent) {
    at(p1);
    fsm(TRNSFRD_FSM, env);
    // Drops the drawing done on entry. The check below also looks for P1 in black, and without
    // this it could be satisfied by the entry instead of the leaving.
    drawn();
    at(nullptr);
    fsm(TRNSFRD_FSM, env);
    EXPECT_EQ(env->state, IDLE);
    EXPECT_EQ(env->current_object, border);
    EXPECT_EQ(env->current_rect, nullptr);
    EXPECT_EQ(p1->inside, 0);
    EXPECT_TRUE(drewWith(drawn(), "area", "P1", env->pens[PEN_BLACK]));
    EXPECT_STREQ(sm_text(), "Ritbordet");
}

// One event has to carry the machine out of P1 and into P2. If it stopped after leaving, the state
// would be IDLE here and P2 would have to wait for another mouse move.
TEST_F(FsmActions, AdjacentObjectIsEnteredInTheSameDispatch) {
    at(p1);
    fsm(TRNSFRD_FSM, env);
    at(p2);
    fsm(TRNSFRD_FSM, env);
    EXPECT_EQ(env->state, INRECT);
    EXPECT_EQ(env->current_rect, p2);
    EXPECT_EQ(p1->inside, 0);
    EXPECT_EQ(p2->inside, 1);
    // P1's name must be gone as well as P2's added; leaving has to take its part off the path
    // before entering puts on the next.
    EXPECT_STREQ(sm_text(), "Ritbordet-!-process P2");
}

// A move over empty area lowers every inside flag raised since the last such move, whoever
// raised it (a search shows its hits so), also after a move over another window's empty area.
TEST_F(FsmActions, AnIdleMoveLowersEveryInsideFlagRaisedSinceTheLast) {
    at(nullptr);
    fsm(TRNSFRD_FSM, env);
    ASSERT_EQ(env->state, IDLE);
    // Raises the flag directly, without entering the object, so no leave step exists that would
    // lower it.
    set_cursor_inside(p2, 1);
    fsm(TRNSFRD_FSM, env);
    EXPECT_EQ(p2->inside, 0);
    fsm(TRNSFRD_FSM, env);
    EXPECT_EQ(p2->inside, 0);

    set_cursor_inside(p1, 1);
    // makeEnv replaces the fixture's env, margin and border, so the first window's three pointers
    // are saved to be put back afterwards.
    Env *first = env;
    auto *firstMargin = margin;
    auto *firstBorder = border;
    makeEnv();
    Env *second = env;
    env->state = IDLE;
    // An idle move in the second window must not use up the record that something was raised in
    // the first. If that record were shared and cleared here, P1 would keep its flag.
    fsm(TRNSFRD_FSM, env);
    env = first;
    margin = firstMargin;
    border = firstBorder;
    fsm(TRNSFRD_FSM, env);
    EXPECT_EQ(p1->inside, 0);
    EXPECT_EQ(env->state, IDLE);
    // The fixture points at the first window again, so the second one's objects and then its Env
    // are freed by hand.
    destroyAllObjects(second);
    delete second;
}

// A dialog's copy taken while the object is entered, and written back after a pass lowered the
// flag, raises it again: the next pass must lower it.
TEST_F(FsmActions, AFlagWrittenBackFromACopyIsLoweredByTheNextIdleMove) {
    at(nullptr);
    fsm(TRNSFRD_FSM, env);
    ASSERT_EQ(env->state, IDLE);
    set_cursor_inside(p1, 1);
    // Cloned while the flag is 1, so the copy carries the 1 that the assignment below writes back
    // after the pass has lowered the original.
    Q9Obj *copy = clone_object(p1);
    fsm(TRNSFRD_FSM, env);
    ASSERT_EQ(p1->inside, 0);
    assign_object(p1, copy);
    ASSERT_EQ(p1->inside, 1);
    fsm(TRNSFRD_FSM, env);
    EXPECT_EQ(p1->inside, 0);
    free_object(copy);
}

// The checks of the debug option run between the steps of one dispatch; the record must be
// whole there too: one current pointer equal to the current object, or none and the border.
int g_brokenRecords = 0;
// Called by the machine in the middle of a dispatch, so it counts failures in a global instead of
// asserting, and the test reads the total at the end.
void countBrokenRecord(Env *e) {
    Q9Obj *const pointers[9] = {e->current_event,    e->current_link,   e->current_pipe,
                                e->current_resource, e->current_rect,   e->current_reference,
                                e->current_signal,   e->current_store,  e->current_terminal};
    int set = 0;
    Q9Obj *one = nullptr;
    for (Q9Obj *p : pointers)
        if (p) ++set, one = p;
    // With P1 entered, one pointer is set and it equals current_object. Two set pointers count as
    // broken, and so does no pointer while current_object still names P1 instead of the border.
    if (!((set == 1 && one == e->current_object) || (set == 0 && e->current_object == e->border))) ++g_brokenRecords;
}

TEST_F(FsmActions, TheRecordIsWholeBetweenTheStepsOfLeavingAndEntering) {
    Pipe *f = add(newPipe(window, env, "F1", 100, 300, 400, 300, nullptr));
    // Copies the installed fake table and adds the two checks to it, so the cursor and hit
    // functions stay as they were. TearDown puts back the table from before SetUp, which removes
    // this one too.
    Q9FsmWindow w = fsmWindow();
    w.diagramChecks = countBrokenRecord;
    w.currentObjectCheck = countBrokenRecord;
    setFsmWindow(w);
    // A guard object, because a failing ASSERT returns from the test at once and the debug option
    // would otherwise stay on for the tests that follow.
    struct DebugOn {
        DebugOn() { gOptions.debug.current = 1; }
        ~DebugOn() { gOptions.debug.current = 0; }
    } debugOn;
    g_brokenRecords = 0;
    at(p1);
    fsm(TRNSFRD_FSM, env);
    at(p2); // straight onto the next one: OUT, then IN handed back
    fsm(TRNSFRD_FSM, env);
    EXPECT_EQ(env->current_rect, p2);
    at(f);
    fsm(TRNSFRD_FSM, env);
    ASSERT_EQ(env->state, INPIPE);
    at(nullptr); // a switch that finds nothing to enter
    // The event asks to enter a process while nothing is under the cursor. The flow must still be
    // left completely, with the border as current object.
    fsm(INRECT_FSM, env);
    EXPECT_EQ(env->current_pipe, nullptr);
    EXPECT_EQ(env->current_object, border);
    EXPECT_EQ(g_brokenRecords, 0);
}

TEST_F(FsmActions, EnteringAMarkedObjectEndsInItsMarkState) {
    Pipe *f = add(newPipe(window, env, "F1", 100, 300, 400, 300, nullptr));
    struct Case {
        Q9Obj *object;
        int markState;
        const char *path;
    };
    // The two paths differ in the last word too: a process is "markerad" and a flow "markerat", so
    // each kind pushes its own form.
    const Case cases[] = {{p1, RMARK, "Ritbordet-!-process P1-!-markerad"}, {f, PMARK, "Ritbordet-!-flöde F1-!-markerat"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.object->name);
        markIt(c.object);
        at(c.object);
        fsm(TRNSFRD_FSM, env);
        EXPECT_EQ(env->state, c.markState);
        EXPECT_STREQ(sm_text(), c.path);
        at(nullptr);
        fsm(TRNSFRD_FSM, env);
        EXPECT_EQ(env->state, IDLE);
        EXPECT_STREQ(sm_text(), "Ritbordet");
        // Takes the mark away so the next case starts with its own object as the one marked.
        unmarkmarked(env);
    }
}

TEST_F(FsmActions, EscInAMarkStateRemovesEveryMarkAndGoesBack) {
    markIt(p1);
    markIt(p2);
    at(p1);
    fsm(TRNSFRD_FSM, env);
    ASSERT_EQ(env->state, RMARK);
    drawn();
    fsm(ESC_FSM, env);
    EXPECT_EQ(env->state, INRECT);
    EXPECT_EQ(env->nextMarked, 0);
    // P2 is not under the cursor, so this shows that Esc clears the whole list and not just the
    // current object.
    EXPECT_EQ(get_marked_object(p2), 0);
    EXPECT_TRUE(drewWith(drawn(), "border", border->name, env->pens[PEN_BLACK])) << "the diagram is redrawn";
    EXPECT_STREQ(sm_text(), "Ritbordet-!-process P1");
    // With nothing marked Esc does not redraw the diagram.
    fsm(ESC_FSM, env);
    for (const DrawCall &c : drawn()) EXPECT_NE(c.what, "border");
}

// Sends the event for a process while the machine is in a flow: the flow must be left and redrawn
// before the process becomes current.
TEST_F(FsmActions, SwitchLeavesTheFlowAndEntersTheProcess) {
    Pipe *f = add(newPipe(window, env, "F1", 100, 300, 400, 300, nullptr));
    at(f);
    fsm(TRNSFRD_FSM, env);
    ASSERT_EQ(env->state, INPIPE);
    drawn();
    at(p1);
    fsm(INRECT_FSM, env);
    EXPECT_EQ(env->state, INRECT);
    EXPECT_EQ(env->current_pipe, nullptr);
    EXPECT_EQ(f->inside, 0);
    EXPECT_EQ(env->current_rect, p1);
    EXPECT_TRUE(drewWith(drawn(), "pipe", "F1", env->pens[PEN_BLACK]));
    EXPECT_EQ(fake.arrowCursors, 1);

    // A resource's IN_SIGNAL cell goes to INSIGNAL without entering anything.
    env->state = INRESOURCE;
    fsm(INSIGNAL_FSM, env);
    EXPECT_EQ(env->state, INSIGNAL);
    EXPECT_EQ(env->current_signal, nullptr);
}

TEST_F(FsmActions, MarkedLinkFlashesUnmarkedIsDrawnCyan) {
    Link *l = add(newLink(window, env, "L1", 20, 300, 150, 160));
    l->props.layers = 1; // an unattached link has no layer of its own
    at(l);
    fsm(TRNSFRD_FSM, env);
    EXPECT_EQ(env->state, INLINK);
    auto calls = drawn();
    EXPECT_TRUE(drewWith(calls, "link", "L1", env->pens[PEN_CYAN]));
    // Blue is the second colour of the flash, so its absence, together with no sleep, shows that
    // an unmarked link is drawn once and left cyan.
    EXPECT_FALSE(drewWith(calls, "link", "L1", env->pens[PEN_BLUE]));
    EXPECT_TRUE(fake.sleeps.empty());
    EXPECT_STREQ(sm_text(), "Ritbordet-!-länk L1");

    // Released over a marked link in INLINK: the same half-second flash.
    markIt(l);
    fsm(UP_FSM, env);
    EXPECT_EQ(env->state, INLINK);
    calls = drawn();
    // Exactly two calls are expected, cyan and then blue, with one sleep of 500 ms. The size is
    // asserted first because the lines below index the list.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].pen, env->pens[PEN_CYAN]);
    EXPECT_EQ(calls[1].pen, env->pens[PEN_BLUE]);
    EXPECT_EQ(fake.sleeps, std::vector<unsigned>{500});
}

TEST_F(FsmActions, ArrowKeysStepTheCursor) {
    struct Case {
        int state;
        int left, right, up, down, fine;
        Q9Point expected;
    };
    // The step is 10 in INRECT and IDLE, 3 in SMARK and LMARK, and 1 in INRECT with the fine key.
    // Each axis moves by itself: right and down from (500, 400) give (510, 410), while fine with
    // left and up gives (499, 399).
    const Case cases[] = {
        {INRECT, 1, 0, 0, 0, 0, {490, 400}}, {INRECT, 0, 1, 0, 1, 0, {510, 410}},
        {INRECT, 1, 0, 1, 0, 1, {499, 399}}, {SMARK, 0, 1, 0, 0, 0, {503, 400}},
        {LMARK, 0, 0, 1, 0, 0, {500, 397}},  {IDLE, 0, 0, 0, 1, 0, {500, 410}},
    };
    for (const Case &c : cases) {
        env->state = c.state;
        fake.cursor = {500, 400};
        fake.keys[ARROW_LEFT] = c.left;
        fake.keys[ARROW_RIGHT] = c.right;
        fake.keys[ARROW_UP] = c.up;
        fake.keys[ARROW_DOWN] = c.down;
        fake.keys[ARROW_FINE] = c.fine;
        fsm(MOVE_FSM, env);
        EXPECT_EQ(fake.cursor.x, c.expected.x) << c.state;
        EXPECT_EQ(fake.cursor.y, c.expected.y) << c.state;
        EXPECT_EQ(env->state, c.state);
    }
}

TEST_F(FsmActions, CursorOverAnotherWindowIsOutsideTheCurrentObject) {
    at(p1);
    fsm(TRNSFRD_FSM, env);
    // The two functions checked below take no Env argument, so the global has to point at this
    // test's window.
    gEnv = env;
    EXPECT_EQ(IsCursorInCurrentObject(), 1);
    // The hit test would still return P1. The cursor being over another window must outweigh that,
    // and the mouse move then turns into the event for leaving the process.
    fake.over = 0;
    EXPECT_EQ(IsCursorInCurrentObject(), 0);
    EXPECT_EQ(TransferObject(INRECT, TRNSFRD_FSM), OUTRECT_FSM);
}

TEST_F(FsmActions, IdleTransferClearsEveryInsideFlag) {
    // Raised as the program raises it: the idle pass skips a window where nothing was raised.
    set_cursor_inside(p2, 1);
    at(nullptr);
    fsm(TRNSFRD_FSM, env);
    EXPECT_EQ(env->state, IDLE);
    EXPECT_EQ(p2->inside, 0);
    fsm(UP_FSM, env);
    // The count spans both events, so the single arrow cursor must come from either the move or
    // the release, not from both.
    EXPECT_EQ(fake.arrowCursors, 1);
}

TEST_F(FsmActions, TranslatedNounsLeaveTheStatePathAsItWas) {
    std::string path = host.programFolder + "language.txt";
    // One word and its translation on each line, split by a colon. "Ritbordet" has no entry here
    // and therefore stays the same in the path.
    writeFile(path, "process:Prozess\nmarkerad:markiert\n");
    FILE *f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    readLanguageFile(f);
    std::fclose(f);
    markIt(p2);
    // Even rounds visit the unmarked P1 and odd rounds the marked P2. If leaving took off one
    // entry too many or too few because a noun was translated, the error would add up and the path
    // would no longer be just "Ritbordet".
    for (int i = 0; i < 100; ++i) {
        at(i % 2 ? p2 : p1);
        fsm(TRNSFRD_FSM, env);
        at(nullptr);
        fsm(TRNSFRD_FSM, env);
    }
    EXPECT_EQ(env->state, IDLE);
    EXPECT_STREQ(sm_text(), "Ritbordet");
    at(p2);
    fsm(TRNSFRD_FSM, env);
    EXPECT_STREQ(sm_text(), "Ritbordet-!-Prozess P2-!-markiert");
    // Releases the translations, so that later tests see the untranslated nouns in their paths.
    freeLanguageTable();
}

TEST_F(FsmActions, HelpShowsTheStatesPage) {
    struct Case {
        int state;
        int32_t x, y;
        const char *page;
        int after;
    };
    // IDLE has two pages chosen by position: (1000, 700) gives the idle page and (2500, 1700) the
    // margin page. LINE is the one state here that help abandons, going to IDLE; the others are
    // kept.
    const Case cases[] = {
        {IDLE, 1000, 700, "help/idle.txt:1", IDLE},     {IDLE, 2500, 1700, "help/margin.txt:1", IDLE},
        {INRECT, 150, 130, "help/InProcess.txt:1", INRECT}, {RefMARK, 10, 10, "help/RefMark.txt:1", RefMARK},
        {DOWN, 10, 10, "help/Down.txt:1", DOWN},        {LINE, 10, 10, "help/Line.txt:1", IDLE},
        {RMOVE, 40, 50, "help/RMove.txt:1", RMOVE},
    };
    for (const Case &c : cases) {
        fake.help.clear();
        fake.buttonUps.clear();
        env->state = c.state;
        env->cursorX = c.x;
        env->cursorY = c.y;
        fsm(HELP_FSM, env);
        ASSERT_EQ(fake.help.size(), 1u) << c.page;
        EXPECT_EQ(fake.help[0], c.page);
        EXPECT_EQ(env->state, c.after);
        // In a move the drag ends first, as a button release at the cursor would end it.
        EXPECT_EQ(fake.buttonUps.size(), c.state == RMOVE ? 1u : 0u);
    }
    // Reads what the last case left behind, because the list is cleared at the start of each
    // round. The RMOVE case must therefore stay last in the table.
    EXPECT_EQ(fake.buttonUps[0].x, 40);
    EXPECT_EQ(fake.buttonUps[0].y, 50);
}

TEST_F(FsmActions, CentreKeyCentresOnTheCurrentObject) {
    at(p1);
    fsm(TRNSFRD_FSM, env);
    fsm(CENTER_FSM, env);
    ASSERT_EQ(fake.centred.size(), 1u);
    EXPECT_EQ(fake.centred[0], p1);
    EXPECT_EQ(env->state, INRECT);
}

TEST_F(FsmActions, DoubleClickOpensTheDialogOfTheObject) {
    Pipe *f = add(newPipe(window, env, "F1", 100, 300, 400, 300, nullptr));
    // Bare objects on the stack with just an id and a name, which is enough for choosing a dialog.
    // The Env points at them below, so those pointers must be cleared before the test returns.
    Q9Obj event{EVENT_Q9, "E1"}, signal{SIGNAL_Q9, "S1"}, reference{REFERENCE_Q9, "R1"}, link{LINK_Q9, "L1"};
    env->current_event = &event;
    env->current_signal = &signal;
    env->current_reference = &reference;
    env->current_link = &link;
    env->current_pipe = f;
    env->current_rect = p1;
    struct Case {
        int state, event, avancerat;
        Q9Obj *under, *current;
        const char *how;
        Q9Obj *opened;
    };
    // A flow opens the tabbed dialog when avancerat is 1 and the simple one when it is 0, while a
    // process gets the tabbed one even at 0. In RefMARK and EMARK a double click on nothing opens
    // nothing, and a marked link answers Enter but not a double click.
    const Case cases[] = {
        {INPIPE, DOUBLECLICK_FSM, 1, f, f, "tabbed", f},
        {INPIPE, DOUBLECLICK_FSM, 0, f, f, "simple", f},
        {INRECT, DOUBLECLICK_FSM, 0, p1, p1, "tabbed", p1},
        {RefMARK, DOUBLECLICK_FSM, 0, &reference, &reference, "simple", &reference},
        {RefMARK, DOUBLECLICK_FSM, 0, nullptr, &reference, nullptr, nullptr},
        {SMARK, DOUBLECLICK_FSM, 0, &signal, &signal, "simple", &signal},
        {LMARK, DOUBLECLICK_FSM, 0, &link, &link, nullptr, nullptr},
        {LMARK, ENTER_FSM, 0, &link, &link, "simple", &link},
        {EMARK, DOUBLECLICK_FSM, 0, &event, &event, "direct", &event},
        {EMARK, DOUBLECLICK_FSM, 0, nullptr, &event, nullptr, nullptr},
        {PMARK, ENTER_FSM, 1, f, f, "tabbed", f},
        {RMARK, ENTER_FSM, 0, p1, p1, "tabbed", p1},
    };
    for (const Case &c : cases) {
        fake.dialogs.clear();
        fake.registered = 0;
        f->avancerat = c.avancerat;
        fake.under = c.under;
        env->current_object = c.current;
        env->state = c.state;
        fsm(c.event, env);
        SCOPED_TRACE(std::to_string(c.state) + " " + std::to_string(c.event));
        EXPECT_EQ(env->state, c.state);
        // A null entry means the event must open nothing, although the state is still expected to
        // be unchanged.
        if (!c.how) {
            EXPECT_TRUE(fake.dialogs.empty());
            continue;
        }
        ASSERT_EQ(fake.dialogs.size(), 1u);
        EXPECT_EQ(fake.dialogs[0].first, c.how);
        EXPECT_EQ(fake.dialogs[0].second, c.opened);
        // The window class is registered for the direct dialog, used by events, and not for the
        // tabbed or simple ones.
        EXPECT_EQ(fake.registered, std::string(c.how) == "direct" ? 1 : 0);
    }
    // The objects above die with this function, while the Env lives on into TearDown. With the
    // pointers cleared, the border becomes the current object again.
    env->current_event = env->current_signal = env->current_reference = env->current_link = nullptr;
    env->current_pipe = nullptr;
    env->current_object = border;
}

// A dialog entry never installed is loud: an impossible state, and the status line says why
// nothing opened.
TEST_F(FsmActions, WithoutDialogsTheStatusLineSaysSo) {
    // Replaces the fake dialogs with the defaults for this test; TearDown restores the table saved
    // in SetUp.
    setDialogServices(defaultDialogServices());
    env->current_rect = p1;
    env->state = INRECT;
    // The count is global, so it is reset to make the 1 below stand for this double click alone.
    resetPanicCounter();
    fsm(DOUBLECLICK_FSM, env);
    EXPECT_EQ(panicCount(), 1);
    ASSERT_FALSE(fake.status.empty());
    EXPECT_EQ(fake.status.back(), (std::pair<int, std::string>{0, "Objektdialogen kan inte öppnas ännu."}));
    env->current_rect = nullptr;
}

TEST_F(FsmActions, RefusalsGoToTheStatusLineWithThreeBeeps) {
    struct Case {
        int state, event;
        const char *text;
    };
    // The text depends on both the state and the wanted object: a store is refused "över" a flow
    // but "ovanpå" a signal, and DOWN and LINE name the action in progress instead of an object.
    const Case cases[] = {
        {INRECT, EVENT_FSM, "Det går ej att göra en händelse över en process."},
        {INSTORE, REFERENCE_FSM, "Det går ej att göra en referens över ett lager."},
        {PMARK, STORE_FSM, "Det går ej att göra ett lager över ett flöde."},
        {RDOWN, TERMINAL_FSM, "Det går ej att göra en terminal över en process."},
        {INEVENT, PROCESS_FSM, "Det går ej att göra en process ovanpå en händelse."},
        {INSIGNAL, STORE_FSM, "Det går ej att göra ett lager ovanpå en signal."},
        {INRESOURCE, TERMINAL_FSM, "Det går ej att göra en terminal ovanpå en resurs."},
        {INLINK, STORE_FSM, "Det går ej att skapa ett lager över en länk."},
        {INSTORE, SIGNAL_FSM, "Det går ej att dra en signal till ett lager."},
        {DOWN, LINK_FSM, "Det går ej att göra en länk när vänster musknapp eller shift-tangenten är nedtryckt."},
        {DOWN, PIPE_FSM, "Det går ej att göra ett flöde när vänster musknapp eller shift-tangenten är nedtryckt."},
        {LINE, REFERENCE_FSM, "Det går ej att göra en referens när du drar en linje mellan två objekt"},
        {LINE, PROCESS_FSM, "Det går ej att göra en process när du drar en linje mellan två objekt"},
    };
    for (const Case &c : cases) {
        fake.refusals.clear();
        env->state = c.state;
        fsm(c.event, env);
        // A refusal must leave the machine where it was, so that whatever the user was doing can
        // go on.
        EXPECT_EQ(env->state, c.state);
        ASSERT_EQ(fake.refusals.size(), 1u) << c.text;
        EXPECT_EQ(fake.refusals[0].first, 3);
        EXPECT_EQ(fake.refusals[0].second, c.text);
    }
    // The recorder has not been emptied during this test, so this covers every case in the table:
    // no refusal draws anything.
    EXPECT_TRUE(drawn().empty());
}

} // namespace
