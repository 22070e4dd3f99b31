// test_edit_fsm.cpp: the editing cells of the state machine: the button down in the diagram
// and on objects, starting, cancelling and ending the move of marked objects, the connection
// line from a connection area to its target with the rules by source and target kind, and the
// drop of a moved terminal onto another object.
#include <gtest/gtest.h>

#include <string>

#include "model/connect.h"
#include "fsm/fsm_edit.h"
#include "model/delete.h"
#include "model/line.h"
#include "test_edit_fixture.h"

namespace {

// Drives the state machine through its events alone: the helpers place the cursor, enter an
// object, press and mark, and the tests then read the state, the tables and the recorded boxes,
// status texts and drawing. An event's effect depends on the state and cursor left by the one
// before, so the order of the calls is part of each test.
class EditFsm : public EditTest {
protected:
    void SetUp() override {
        EditTest::SetUp();
        // Set after the base set-up, which would otherwise have the last word. The tests that
        // delete a terminal count the message boxes exactly, so a question before deletion would
        // upset them.
        env->askBeforeDelete = 0;
    }
    // Moves the cursor and the release point together, because a click is told by the distance
    // between the press and the release. The press point stays, so a call after press makes a
    // drag.
    void at(int32_t x, int32_t y) {
        cursor(x, y);
        env->releaseX = x;
        env->releaseY = y;
    }
    void atCentre(const Q9Rect &r) { at((r.left + r.right) / 2, (r.top + r.bottom) / 2); }
    // Enters the object under the cursor from IDLE.
    void enter(Q9Obj *o) {
        // The state is forced, so entry works the same whatever the test did before. The cursor
        // must be on the object before the event, which looks for what lies under it.
        env->state = IDLE;
        atCentre(windowRectOf(o));
        fsm(TRNSFRD_FSM, env);
        // A failed ASSERT leaves only this helper and not the calling test, which then runs on
        // with the wrong current object.
        ASSERT_EQ(env->current_object, o);
    }
    // A press at the point, as the window would record it.
    void press(int32_t x, int32_t y) {
        at(x, y);
        // The press point is stored before the event, as the handling of the button and the later
        // click test read it.
        env->bandStartX = x;
        env->bandStartY = y;
        fsm(DOWN_FSM, env);
    }
    void mark(Q9Obj *o) {
        // A mark has two halves, the flag on the object and its place in the list of marked
        // objects; both are set so that they agree.
        set_marked_object(o, 1);
        insertMarked(o, env);
    }
};

// ---- button down and moves ---------------------------------------------------------------------

TEST_F(EditFsm, ButtonDownOutsideObjectsAndTheArrowKeys) {
    Process *p = proc("P", 100, 100);
    // The process is made current without the cursor on it, so the press has something to replace:
    // the border becomes current and the rectangle pointer is cleared.
    set_current_object(env, p);
    env->state = IDLE;
    fsm(DOWN_FSM, env);
    EXPECT_EQ(env->state, DOWN);
    EXPECT_EQ(env->current_object, border);
    EXPECT_EQ(env->current_rect, nullptr);
    // One press of the right arrow steps the screen cursor 10 pixels, from 50 to 60, and the state
    // stays DOWN.
    fake.keys[ARROW_RIGHT] = 1;
    fake.screenCursor = {50, 50};
    fsm(MOVE_FSM, env);
    EXPECT_EQ(fake.screenCursor.x, 60) << "without a line the keys only step the cursor";
    EXPECT_EQ(env->state, DOWN);
    fsm(UP_FSM, env);
    EXPECT_EQ(env->state, IDLE);
}

// Both processes are marked, but the one under the press leads the move: Q was created second, so
// moveRect becomes 1, its index. A value of -1 means that nothing is being moved.
TEST_F(EditFsm, MoveStartEscapeAndDrop) {
    Process *p = proc("P", 100, 100);
    Process *q = proc("Q", 400, 100);
    mark(p);
    mark(q);
    enter(q);
    ASSERT_EQ(env->state, RMARK);
    press(450, 140);
    EXPECT_EQ(env->state, RMOVE);
    EXPECT_EQ(env->moveRect, 1);
    // Esc ends the move without a drop; the objects stay marked.
    const int depth = sm_depth();
    // The two texts stand for those shown during a move. Escape must take both off again, so the
    // depth measured before the pushes is the one expected afterwards.
    sm_push("-!-");
    sm_push("flyttar");
    fsm(ESC_FSM, env);
    EXPECT_EQ(env->state, RMARK);
    EXPECT_EQ(env->moveRect, -1);
    EXPECT_EQ(env->moveObject, -1);
    EXPECT_EQ(sm_depth(), depth);
    EXPECT_EQ(get_marked_object(q), 1);
    EXPECT_EQ(env->nextMarked, 2);
    // A new move, released over the moved process: marked again and drawn blue.
    press(450, 140);
    ASSERT_EQ(env->state, RMOVE);
    // Cleared here so that the last recorded call belongs to the drop and not to the press.
    recorder.calls.clear();
    fsm(UP_FSM, env);
    EXPECT_EQ(env->state, RMARK);
    EXPECT_EQ(env->moveRect, -1);
    ASSERT_FALSE(recorder.calls.empty());
    EXPECT_EQ(recorder.calls.back().name, "Q");
    EXPECT_EQ(recorder.calls.back().pen, env->pens[PEN_BLUE]);
    // Still two: marking the dropped object again must not enter it in the list a second time.
    EXPECT_EQ(env->nextMarked, 2);
    // With the button still held the drop starts the next move at once.
    fake.leftButton = 1;
    // The same press as before, but with the button reported as down when the release is handled,
    // the machine goes through the marked state straight into a new move.
    press(450, 140);
    fsm(UP_FSM, env);
    EXPECT_EQ(env->state, RMOVE);
    fake.leftButton = 0;
    EXPECT_TRUE(audit());
}

// The environment flag gives the resource its own pair of states, ReMARK and ReMOVE, and the
// dotted pen. The drop must return to that pair and not to the ordinary ones.
TEST_F(EditFsm, AnEnvironmentObjectIsDroppedDottedBlue) {
    Resource *r = resource("R", 100, 100);
    r->props.environmentObject = 1;
    mark(r);
    enter(r);
    ASSERT_EQ(env->state, ReMARK);
    press(135, 120);
    ASSERT_EQ(env->state, ReMOVE);
    recorder.calls.clear();
    fsm(UP_FSM, env);
    EXPECT_EQ(env->state, ReMARK);
    ASSERT_FALSE(recorder.calls.empty());
    EXPECT_EQ(recorder.calls.back().pen, env->pens[PEN_DOT_BLUE]);
}

TEST_F(EditFsm, PressingWhereNoMarkedObjectLiesLeavesAtOnce) {
    Process *p = proc("P", 100, 100);
    mark(p);
    enter(p);
    ASSERT_EQ(env->state, RMARK);
    // The point lies inside the border of 2000 by 1500 but far from the process, so no move can
    // start and the border becomes current.
    press(1500, 1400);
    EXPECT_EQ(env->state, IDLE);
    EXPECT_EQ(env->moveRect, -1);
    EXPECT_EQ(env->current_object, border);
    EXPECT_TRUE(audit());
}

// ---- the connection line ------------------------------------------------------------------------

TEST_F(EditFsm, AFlowFromTheFlowAreaToTheInFlowArea) {
    Process *p = proc("P", 100, 100);
    Process *q = proc("Q", 400, 300);
    enter(p);
    ASSERT_EQ(env->state, INRECT);
    atCentre(p->areas[5]); // the out-flow area
    press(env->cursorX, env->cursorY);
    EXPECT_EQ(env->state, LINE);
    ASSERT_NE(env->savedLine, nullptr);
    // The codes tell the two ends apart: this process area gives 201 as a source, while an area
    // used as a target gives a small number, 4 for the in-flow area below.
    EXPECT_EQ(p->connectionArea, 201);
    EXPECT_EQ(fake.crossCursors, 1);
    EXPECT_EQ(env->savedLine->source, p);
    atCentre(q->areas[3]); // the in-flow area
    fsm(TRNSFRD_FSM, env);
    EXPECT_EQ(env->state, LINE);
    EXPECT_EQ(q->connectionArea, 4) << "the target's area under the line";
    fsm(UP_FSM, env);
    EXPECT_EQ(env->state, INRECT);
    // Both the saved pointer and the owner of the line must be gone, or the next line would meet
    // the remains of this one.
    EXPECT_EQ(env->savedLine, nullptr);
    EXPECT_EQ(line_owner(), nullptr);
    ASSERT_EQ(env->nextPipe, 1);
    const Pipe *f = static_cast<const Pipe *>(env->pipeTab[0]);
    EXPECT_EQ(f->source, p);
    EXPECT_EQ(f->target, q);
    EXPECT_EQ(env->current_object, q);
    EXPECT_TRUE(audit());
}

TEST_F(EditFsm, APressOutsideTheConnectionAreasStartsNoLine) {
    Process *p = proc("P", 100, 100);
    enter(p);
    // The point is inside the process but in none of its connection areas, so the press gives the
    // plain RDOWN state.
    press(150, 140);
    EXPECT_EQ(env->state, RDOWN);
    EXPECT_EQ(env->savedLine, nullptr);
}

TEST_F(EditFsm, ReleasedOnEmptyGroundOrEscapedTheLineEnds) {
    Process *p = proc("P", 100, 100);
    // Both ways of giving up must leave the same state. The process is used again in the second
    // round, so an inside flag or a line left from the first would show there.
    for (int event : {UP_FSM, ESC_FSM}) {
        SCOPED_TRACE(event);
        enter(p);
        atCentre(p->areas[5]);
        press(env->cursorX, env->cursorY);
        ASSERT_EQ(env->state, LINE);
        at(1500, 1400);
        // The cursor leaves the process before the line ends, so the border is the object to
        // return to.
        fsm(TRNSFRD_FSM, env);
        fsm(event, env);
        EXPECT_EQ(env->state, IDLE);
        EXPECT_EQ(env->savedLine, nullptr);
        EXPECT_EQ(line_owner(), nullptr);
        EXPECT_EQ(env->current_object, border);
        EXPECT_EQ(env->current_rect, nullptr);
        EXPECT_EQ(p->inside, 0);
        EXPECT_EQ(env->nextPipe, 0);
    }
    EXPECT_TRUE(audit());
}

TEST_F(EditFsm, AClickOnTheSourceMarksIt) {
    Process *p = proc("P", 100, 100);
    enter(p);
    atCentre(p->areas[5]);
    press(env->cursorX, env->cursorY);
    ASSERT_EQ(env->state, LINE);
    // Three pixels each way still count as a click. The release moves but the press point does
    // not, and the click marks the process instead of connecting it to itself.
    at(env->cursorX + 3, env->cursorY - 3);
    fsm(UP_FSM, env);
    EXPECT_EQ(env->state, RMARK);
    EXPECT_EQ(get_marked_object(p), 1);
    EXPECT_EQ(env->nextMarked, 1);
    EXPECT_EQ(line_owner(), nullptr);
}

// The areas decide, not only the kinds: a resource may connect to a process, but in its link area
// alone. The in-flow area gives a box and no link, and the state still becomes INRECT because the
// cursor is over the process.
TEST_F(EditFsm, ALinkMustEndInTheProcessLinkArea) {
    Resource *r = resource("R", 300, 500);
    Process *p = proc("P", 300, 200);
    enter(r);
    press(335, 510); // the resource's inner rectangle: area 300
    ASSERT_EQ(env->state, LINE);
    atCentre(p->areas[3]);
    fsm(TRNSFRD_FSM, env);
    fsm(UP_FSM, env);
    EXPECT_EQ(env->nextLink, 0);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].title, "Felaktig användaråtgärd");
    EXPECT_EQ(host.boxes[0].text, "En förbindelse från en resurs ska dras till mottagningsområdet i en process.");
    EXPECT_EQ(env->state, INRECT);
    EXPECT_EQ(line_owner(), nullptr);
    // Emptied so that the check at the end concerns the second attempt only.
    host.boxes.clear();
    // The link area: the link is made.
    enter(r);
    press(335, 510);
    atCentre(p->areas[4]);
    fsm(TRNSFRD_FSM, env);
    fsm(UP_FSM, env);
    EXPECT_EQ(env->nextLink, 1);
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_TRUE(audit());
}

TEST_F(EditFsm, ConnectionRulesBySourceAndTarget) {
    // The rules take just the two objects, so they reach the environment through this global. It
    // is cleared at the end, so that it does not keep pointing to this test's environment.
    gEnv = env;
    Process *p = proc("P", 100, 100), *p2 = proc("P2", 400, 400);
    Event *e = event("E", 700, 100), *e2 = event("E2", 800, 100);
    Store *s = store("S", 150, 600), *s2 = store("S2", 450, 700);
    Terminal *t = terminal("T", 700, 500), *t2 = terminal("T2", 800, 500);
    Resource *r = resource("R", 900, 300);
    Reference *ref = reference("Ref", 1000, 600), *ref2 = reference("Ref2", 1100, 600);
    Pipe *f = add(newPipe(window, env, "F", 100, 900, 400, 900, nullptr));
    // How a refusal is told: a box for a wrong area, a text in the status bar, or a box with
    // another title for a pair of kinds that cannot be connected.
    enum { BOX = 1, STATUS = 2, NOTALLOWED = 3 };
    // One call of a rule: sa and ta are the areas set on the source and target beforehand. The
    // result is the event that makes the connection, -1 for a refusal with a message, or 0 when
    // nothing happens and nothing is said.
    struct Case {
        int (*rule)(Q9Obj *, Q9Obj *);
        Q9Obj *s;
        int sa;
        Q9Obj *t;
        int ta;
        int result;
        int how; // 0 nothing said
        const char *text;
    };
    // For a process the source area picks the kind, 202 for a signal and 201 for a flow, and the
    // target's area must agree: 202 to area 2 gives SIGNAL_FSM, 201 to area 2 is refused. A
    // terminal or a reference has one source area, so there the process area aimed at decides.
    const Case cases[] = {
        {ConnectFromProcess, p, 202, p2, 2, SIGNAL_FSM, 0, nullptr},
        {ConnectFromProcess, p, 201, p2, 4, PIPE_FSM, 0, nullptr},
        {ConnectFromProcess, p, 201, p2, 2, -1, STATUS, "En förbindelse ska dras till någon av mottagningsområdena i en process."},
        {ConnectFromProcess, p, 202, s, 7, -1, STATUS, "Det går ej att dra en signal (från en process) till ett lager."},
        {ConnectFromProcess, p, 201, s, 7, PIPE_FSM, 0, nullptr},
        {ConnectFromProcess, p, 201, s, 0, -1, STATUS, "En förbindelse ska dras till det blåa mottagningsområdet i ett lager."},
        {ConnectFromProcess, p, 202, t, 0, SIGNAL_FSM, 0, nullptr},
        {ConnectFromProcess, p, 201, t, 0, PIPE_FSM, 0, nullptr},
        {ConnectFromProcess, p, 0, t, 0, 0, 0, nullptr},
        {ConnectFromProcess, p, 201, r, 6, PIPE_FSM, 0, nullptr},
        {ConnectFromProcess, p, 201, r, 0, 0, 0, nullptr},
        {ConnectFromProcess, p, 202, ref, 0, SIGNAL_FSM, 0, nullptr},
        {ConnectFromProcess, p, 201, ref, 0, PIPE_FSM, 0, nullptr},
        {ConnectFromProcess, p, 201, e, 0, -1, NOTALLOWED, "Det går inte att dra en förbindelse från en process till en händelse\n"},
        {ConnectFromProcess, p, 201, f, 0, -1, NOTALLOWED, "Det går inte att dra en förbindelse från en process till ett flöde\n"},
        {ConnectFromEvent, e, 100, p2, 1, SIGNAL_FSM, 0, nullptr},
        {ConnectFromEvent, e, 100, p2, 0, -1, BOX, "En förbindelse ska dras till någon av mottagningsområdena i en process"},
        {ConnectFromEvent, e, 100, e, 0, 0, 0, nullptr},
        {ConnectFromEvent, e, 100, e2, 0, -1, NOTALLOWED, "Det går inte att dra en förbindelse från en händelse till en händelse\n"},
        {ConnectFromEvent, e, 100, t, 0, SIGNAL_FSM, 0, nullptr},
        {ConnectFromEvent, e, 100, ref, 0, SIGNAL_FSM, 0, nullptr},
        {ConnectFromEvent, e, 100, s, 7, -1, NOTALLOWED, "Det går inte att dra en förbindelse från en händelse till ett lager\n"},
        {ConnectFromReference, ref, 600, p2, 3, SIGNAL_FSM, 0, nullptr},
        {ConnectFromReference, ref, 600, p2, 4, PIPE_FSM, 0, nullptr},
        {ConnectFromReference, ref, 600, p2, 5, -1, BOX, "En förbindelse från en referens ska dras till mottagningsområdet i en process."},
        {ConnectFromReference, ref, 600, s, 7, PIPE_FSM, 0, nullptr},
        {ConnectFromReference, ref, 600, s, 0, -1, BOX, "En förbindelse från en referens ska dras till mottagningsområdet i ett lager."},
        {ConnectFromReference, ref, 600, t, 0, PIPE_FSM, 0, nullptr},
        {ConnectFromReference, ref, 600, r, 6, PIPE_FSM, 0, nullptr},
        {ConnectFromReference, ref, 600, r, 0, -1, BOX, "En förbindelse från en referens ska dras till mottagningsområdet i en resurs."},
        {ConnectFromReference, ref, 600, ref, 0, -1, NOTALLOWED, "Det går inte att dra en förbindelse från en referens till en referens\n"},
        {ConnectFromReference, ref, 600, ref2, 0, -1, NOTALLOWED, "Det går inte att dra en förbindelse från en referens till en referens\n"},
        {ConnectFromReference, ref, 600, e, 0, -1, NOTALLOWED, "Det går inte att dra en förbindelse från en referens till en händelse\n"},
        {ConnectFromResource, r, 300, p2, 5, LINK_FSM, 0, nullptr},
        {ConnectFromResource, r, 300, p2, 4, -1, BOX, "En förbindelse från en resurs ska dras till mottagningsområdet i en process."},
        {ConnectFromResource, r, 300, t, 0, -1, NOTALLOWED, "Det går inte att dra en förbindelse från en resurs till en terminal\n"},
        {ConnectFromStore, s, 400, p2, 4, PIPE_FSM, 0, nullptr},
        {ConnectFromStore, s, 400, p2, 1, -1, BOX, "En förbindelse från ett lager ska dras till mottagningsområdet i en process."},
        {ConnectFromStore, s, 400, s2, 7, PIPE_FSM, 0, nullptr},
        {ConnectFromStore, s, 400, s2, 0, -1, BOX, "En förbindelse från ett lager ska dras till mottagningsområdet i ett lager."},
        {ConnectFromStore, s, 400, t, 0, PIPE_FSM, 0, nullptr},
        {ConnectFromStore, s, 0, t, 0, 0, 0, nullptr},
        {ConnectFromStore, s, 400, ref, 0, PIPE_FSM, 0, nullptr},
        {ConnectFromStore, s, 400, r, 6, -1, NOTALLOWED, "Det går inte att dra en förbindelse från ett lager till en resurs\n"},
        {ConnectFromTerminal, t, 500, p2, 2, SIGNAL_FSM, 0, nullptr},
        {ConnectFromTerminal, t, 500, p2, 4, PIPE_FSM, 0, nullptr},
        {ConnectFromTerminal, t, 500, p2, 0, -1, BOX, "En förbindelse från en terminal ska dras till någon av mottagningsområdena i en process"},
        {ConnectFromTerminal, t, 500, s, 7, PIPE_FSM, 0, nullptr},
        {ConnectFromTerminal, t, 500, s, 0, -1, BOX, "En förbindelse från en terminal ska dras till mottagningsområdet i ett lager"},
        {ConnectFromTerminal, t, 500, t, 0, 0, 0, nullptr},
        {ConnectFromTerminal, t, 500, t2, 0, -1, NOTALLOWED, "Det går inte att dra en förbindelse från en terminal till en terminal\n"},
        {ConnectFromTerminal, t, 500, r, 6, PIPE_FSM, 0, nullptr},
        {ConnectFromTerminal, t, 500, r, 0, -1, BOX, "En förbindelse från en terminal ska dras till mottagningsområdet i en resurs."},
        {ConnectFromTerminal, t, 500, ref, 0, PIPE_FSM, 0, nullptr},
        {ConnectFromTerminal, t, 500, e, 0, -1, NOTALLOWED, "Det går inte att dra en förbindelse från en terminal till en händelse\n"},
    };
    // The release is 10 pixels below the press, outside the click distance of 3. That is why an
    // event or a terminal connected to itself gives 0 in the table and not ENTER_FSM.
    env->bandStartX = env->releaseX = 0;
    env->bandStartY = 0;
    env->releaseY = 10; // not a click
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(++n);
        *fsm_edit::connectionAreaField(c.s) = c.sa;
        // The flow gets no area; its row has 0, and the pair is refused by kind.
        if (c.t != f) *fsm_edit::connectionAreaField(c.t) = c.ta;
        // Set first so that the clearing can be seen: a rule must reset the source's area and
        // inside flag on every outcome, refusals included.
        set_cursor_inside(c.s, 1);
        EXPECT_EQ(c.rule(c.s, c.t), c.result);
        EXPECT_EQ(*fsm_edit::connectionAreaField(c.s), 0) << "the source's area is always cleared";
        EXPECT_EQ(get_cursor_inside(c.s), 0);
        if (c.how == STATUS) {
            // The list is compared with one text, row after row, without being emptied here, so
            // the check relies on getting only the texts that are new since the last call.
            EXPECT_EQ(statusTexts(), std::vector<std::string>{c.text});
            EXPECT_TRUE(host.boxes.empty());
        } else if (c.how) {
            ASSERT_EQ(host.boxes.size(), 1u);
            EXPECT_EQ(host.boxes[0].title, c.how == BOX ? "Felaktig användaråtgärd" : "Otillåten åtgärd");
            EXPECT_EQ(host.boxes[0].text, c.text);
            EXPECT_TRUE(statusTexts().empty());
        } else {
            EXPECT_TRUE(host.boxes.empty());
            EXPECT_TRUE(statusTexts().empty());
        }
        // Boxes pile up in the host, unlike the status texts, and the next row expects none or
        // exactly one.
        host.boxes.clear();
    }
    // A click: release within 3 pixels of the press, on the source itself.
    env->releaseY = 3;
    // The areas were cleared by the calls above, and yet each rule answers ENTER_FSM: a click on
    // the source itself counts before any area is looked at.
    for (Q9Obj *o : std::vector<Q9Obj *>{p, e, s, t, r, ref}) {
        int (*rule)(Q9Obj *, Q9Obj *) = o == p ? ConnectFromProcess : o == e ? ConnectFromEvent : o == s ? ConnectFromStore
                                        : o == t ? ConnectFromTerminal : o == r ? ConnectFromResource : ConnectFromReference;
        EXPECT_EQ(rule(o, o), ENTER_FSM) << o->name;
    }
    gEnv = nullptr;
}

// ---- the terminal drop ------------------------------------------------------------------------------

class EditDrop : public EditFsm {
protected:
    // Grabs the marked terminal and releases it over the target.
    void drop(Terminal *t, Q9Obj *target) {
        // The order matters: entering a marked terminal gives TMARK, and only from there does the
        // press start the move. A failed ASSERT ends this helper but not the test that called it.
        mark(t);
        enter(t);
        ASSERT_EQ(env->state, TMARK);
        press(env->cursorX, env->cursorY);
        ASSERT_EQ(env->state, TMOVE);
        // The move remembers the terminal by its index in the table, not by pointer.
        ASSERT_EQ(env->moveTerminal, findPtrIndex(env->terminalTab, &env->nextTerminal, t));
        // Only the cursor goes to the target; the terminal's own rectangle stays, so the release
        // decides by what lies under the cursor.
        atCentre(windowRectOf(target));
        fsm(UP_FSM, env);
    }
};

TEST_F(EditDrop, AnOutSignalMovesToTheEventAndTheTerminalIsDeleted) {
    Terminal *t = terminal("T", 130, 130);
    Process *q = proc("Q", 400, 400);
    // No line is drawn here, so the area that the move over the target would have recorded is set
    // by hand before the signal is made.
    q->connectionArea = 2;
    ASSERT_EQ(create_signal(env, t, q, 26), 1);
    // The pointer stays good across the drop, because the signal is moved to the event and not
    // made anew; only the terminal goes.
    Signal *s = static_cast<Signal *>(env->signalTab[0]);
    Event *e = event("E", 100, 200);
    drop(t, e);
    EXPECT_EQ(fake.sounds, std::vector<std::string>{"klick2.wav"});
    EXPECT_EQ(env->nextTerminal, 0) << "the terminal was deleted";
    EXPECT_EQ(s->source, e);
    EXPECT_EQ(e->outSignalCount, 1);
    // The other end is untouched: the process still counts one in-signal after the source has
    // changed.
    EXPECT_EQ(q->inSignalCount, 1);
    EXPECT_EQ(env->state, INEVENT);
    EXPECT_TRUE(statusTexts().empty());
    EXPECT_TRUE(audit());
}

TEST_F(EditDrop, AFullEventRefusesAndTheTerminalStays) {
    Terminal *t = terminal("T", 130, 130);
    Process *q = proc("Q", 400, 400);
    q->connectionArea = 2;
    ASSERT_EQ(create_signal(env, t, q, 26), 1);
    Event *e = event("E", 100, 200);
    Reference *r = reference("R", 300, 700);
    // Six out-signals fill the event, so the terminal's signal would be the seventh.
    for (int i = 0; i < 6; ++i) ASSERT_EQ(create_signal(env, e, r, 21), 1);
    drop(t, e);
    EXPECT_EQ(statusTexts(), std::vector<std::string>{"Kan inte ta emot fler utsignaler."});
    EXPECT_TRUE(fake.sounds.empty());
    EXPECT_EQ(env->nextTerminal, 1);
    // A refusal must come before anything is moved: the terminal still has its signal, and no
    // sound is played.
    EXPECT_EQ(t->outSignalCount, 1);
    EXPECT_EQ(get_marked_object(t), 1) << "the marks are given back";
    EXPECT_EQ(env->moveTerminal, -1);
    EXPECT_TRUE(audit());
}

// The terminal has a flow in and a signal out. Whatever the target, one of them would not fit the
// other's kind, so the drop is refused before the rules of the single target count.
TEST_F(EditDrop, MixedConnectionsAreRefusedForEveryTarget) {
    Terminal *t = terminal("T", 230, 230);
    Process *a = proc("A", 50, 100);
    Process *q = proc("Q", 500, 500);
    ASSERT_EQ(create_pipe(env, a, t, 3), 1);
    q->connectionArea = 1;
    ASSERT_EQ(create_signal(env, t, q, 26), 1);
    Event *e = event("E", 700, 100);
    Store *s = store("S", 900, 900);
    for (Q9Obj *target : std::vector<Q9Obj *>{e, q, s}) {
        SCOPED_TRACE(target->name);
        drop(t, target);
        EXPECT_EQ(statusTexts(),
                  std::vector<std::string>{"Kan ej dra en terminal med olika typer av förbindelser in i ett annat objekt"});
        EXPECT_EQ(env->nextTerminal, 1);
        EXPECT_EQ(env->state, fsmInEventOfKind(target->id) == INEVENT_FSM ? INEVENT
                              : target->id == PROCESS_Q9                 ? INRECT
                                                                         : INSTORE)
            << "the refusal leaves the terminal for the object under the cursor";
        // The refusal gives the mark back, and drop marks the terminal again, so the list is
        // emptied between the rounds.
        unmarkmarked(env);
    }
    EXPECT_TRUE(audit());
}

// Joining the terminal to P would turn its flow into one from P to P, so the source end is
// compared with the target first.
TEST_F(EditDrop, ATerminalCannotJoinTheObjectItsFlowComesFrom) {
    Process *p = proc("P", 100, 100);
    Terminal *t = terminal("T", 400, 300);
    ASSERT_EQ(create_pipe(env, p, t, 3), 1);
    drop(t, p);
    EXPECT_EQ(statusTexts(),
              std::vector<std::string>{"Kan ej dra in en terminal i det objekt som in/ut-flödet/signalen kommer ifrån"});
    EXPECT_EQ(env->nextTerminal, 1);
    // The source still counts its one flow, so the refusal has not detached it.
    EXPECT_EQ(p->outFlowCount, 1);
    EXPECT_TRUE(audit());
}

// The release finds the moved terminal itself under the cursor. That is the normal end of a move
// and no refusal: no message, no sound, and the terminal stays marked in TMARK.
TEST_F(EditDrop, DroppedOnItselfItStaysWhereItWasMoved) {
    Process *p = proc("P", 100, 100);
    Terminal *t = terminal("T", 400, 300);
    ASSERT_EQ(create_pipe(env, p, t, 3), 1);
    drop(t, t);
    EXPECT_EQ(env->state, TMARK);
    EXPECT_EQ(env->nextTerminal, 1);
    EXPECT_TRUE(statusTexts().empty());
    EXPECT_TRUE(fake.sounds.empty());
    EXPECT_EQ(get_marked_object(t), 1);
    EXPECT_TRUE(audit());
}

// The three buttons carry the three kinds: Yes a start signal, Cancel a stop signal, No a general
// one. Cancel thus does not call off the drop; the signal is moved and the terminal deleted in
// each case.
TEST_F(EditDrop, AnInSignalDroppedOnAProcessAsksItsSignalType) {
    struct Case {
        int answer;
        int kind;
    };
    const Case cases[] = {{Q9_IDYES, SIGNAL_START}, {Q9_IDCANCEL, SIGNAL_STOP}, {Q9_IDNO, SIGNAL_GENERAL}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        Event *e = event("E", 100, 100);
        Terminal *t = terminal("T", 300, 400);
        ASSERT_EQ(create_signal(env, e, t, 23), 1);
        // The newest signal is the last in the table, at nextSignal - 1.
        Signal *s = static_cast<Signal *>(env->signalTab[env->nextSignal - 1]);
        Process *q = proc("Q", 300, 500);
        // The answer is queued before the drop, because the question is asked while the release is
        // handled.
        host.answers = {c.answer};
        drop(t, q);
        ASSERT_EQ(host.boxes.size(), 1u);
        EXPECT_EQ(host.boxes[0].title, "Bestäm signaltyp");
        EXPECT_EQ(host.boxes[0].text, "Är det en startsignal tryck .........\tJa\n\nÄr det en avbrottssignal tryck "
                                      "....\tAvbryt\n\nannars tryck .........................\tNej");
        host.boxes.clear();
        EXPECT_EQ(s->target, q);
        EXPECT_EQ(s->signalKind, c.kind);
        EXPECT_EQ(q->inSignalCount, 1);
        EXPECT_EQ(env->nextTerminal, 0);
        EXPECT_EQ(env->state, INRECT);
        EXPECT_TRUE(audit());
        // Clear the diagram for the next answer.
        destroyAllObjects(env);
        env->nextRect = env->nextEvent = env->nextSignal = env->nextTerminal = env->nextMarked = 0;
        margin = newMargin(window, env, nullptr, 0, 0, 0, 0, env->pens[PEN_BLACK]);
        border = newBorder(window, env, nullptr, 0, 0, 2000, 1500, env->pens[PEN_RED]);
        insertObject(margin, env);
        insertObject(border, env);
        env->border = border;
        env->current_object = border;
        sm_clear();
        sm_push("Ritbordet");
    }
}

// Three refusals by what the terminal carries or meets: an event wants an out-signal and this
// terminal has just a flow in; a terminal with no connection has nothing to hand over; and a
// terminal never joins another. The three terminals are all left at the end.
TEST_F(EditDrop, PreChecksOfTheTargets) {
    Process *p = proc("P", 100, 100);
    Terminal *t = terminal("T", 400, 300);
    ASSERT_EQ(create_pipe(env, p, t, 3), 1); // one in-flow
    Event *e = event("E", 700, 500);
    drop(t, e);
    EXPECT_EQ(statusTexts(), std::vector<std::string>{"Kan ej dra en terminal utan en utsignal in i en händelse."});
    unmarkmarked(env);
    Terminal *lone = terminal("L", 900, 900);
    drop(lone, e);
    EXPECT_EQ(statusTexts(), std::vector<std::string>{"Kan ej dra en terminal utan förbindelser in i ett annat objekt"});
    unmarkmarked(env);
    Terminal *other = terminal("O", 1200, 900);
    drop(t, other);
    EXPECT_EQ(statusTexts(), std::vector<std::string>{"Kan ej dra en terminal in i en annan terminal"});
    EXPECT_EQ(env->nextTerminal, 3);
    EXPECT_TRUE(audit());
}

// One terminal with one flow is tried on three targets in turn. The two refusals must leave the
// flow whole, or the store could not take it afterwards.
TEST_F(EditDrop, FlowsMoveOntoStoresAndFullTargetsRefuse) {
    Process *p = proc("P", 100, 100);
    Terminal *t = terminal("T", 400, 300);
    ASSERT_EQ(create_pipe(env, p, t, 3), 1);
    Pipe *f = static_cast<Pipe *>(env->pipeTab[0]);
    // A resource that already has its delivery flow.
    Resource *r = resource("R", 600, 800);
    Process *p2 = proc("P2", 100, 600);
    // A single delivery flow fills a resource, while a process takes six in-flows, as the loop
    // further down shows.
    ASSERT_EQ(create_pipe(env, p2, r, 4), 1);
    drop(t, r);
    EXPECT_EQ(statusTexts(), std::vector<std::string>{"Kan inte ta emot fler leveransflöden."});
    unmarkmarked(env);
    // A process with six in-flows.
    Process *q = proc("Q", 700, 900);
    for (int i = 0; i < 6; ++i) {
        // The sources stand at different places and each sends one flow, so the sixth is still
        // accepted and only the terminal's flow is too many.
        Process *src = proc(("S" + std::to_string(i)).c_str(), 250 + i * 10, 200 + i * 100);
        ASSERT_EQ(create_pipe(env, src, q, 1), 1);
    }
    drop(t, q);
    EXPECT_EQ(statusTexts(), std::vector<std::string>{"Kan inte ta emot fler inflöden"});
    unmarkmarked(env);
    EXPECT_TRUE(audit());
    // A store right of and below the flow's source takes it.
    Store *s = store("St", 700, 400);
    drop(t, s);
    EXPECT_TRUE(statusTexts().empty());
    // The flow object is kept and gets a new target, so the pointer taken at the start can be
    // checked here.
    EXPECT_EQ(f->target, s);
    EXPECT_EQ(s->inFlowCount, 1);
    EXPECT_EQ(env->nextTerminal, 0);
    // One sound after three drops: the refused ones made none.
    EXPECT_EQ(fake.sounds.size(), 1u);
    // The flow now ends elsewhere, so its bends must have been laid out again to suit the store.
    EXPECT_EQ(checkPipeGeometry(f), 1);
    EXPECT_TRUE(audit());
}

// The terminal has a connection, so the refusal is not the one for a lone terminal. Its in-signal
// is the wrong kind for a store, which takes flows, and the wrong direction for an event, which
// only sends.
TEST_F(EditDrop, AStoreWantsAFlowAndAnEventNoInSignal) {
    Event *e = event("E", 100, 100);
    Terminal *t = terminal("T", 300, 400);
    ASSERT_EQ(create_signal(env, e, t, 23), 1); // the terminal has an in-signal only
    Store *s = store("S", 700, 700);
    drop(t, s);
    EXPECT_EQ(statusTexts(), std::vector<std::string>{"Kan ej dra en terminal utan ett flöde in i ett lager."});
    unmarkmarked(env);
    Event *e2 = event("E2", 800, 100);
    drop(t, e2);
    EXPECT_EQ(statusTexts(), std::vector<std::string>{"Kan ej dra en terminal utan en utsignal in i en händelse."});
    EXPECT_EQ(env->nextTerminal, 1);
    EXPECT_TRUE(audit());
}

TEST_F(EditFsm, TheLineFollowsTheCursorInDownAndEndsOnRelease) {
    Process *p = proc("P", 100, 100);
    env->current_object = border;
    // The line is made directly and has no source, so this tests the DOWN state with a line
    // present, apart from the normal way through LINE.
    env->savedLine = create_line(env, 10, 10, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(env->savedLine, nullptr);
    env->state = DOWN;
    atCentre(p->wRect);
    fsm(TRNSFRD_FSM, env);
    ASSERT_NE(env->savedLine, nullptr);
    // The free end follows the cursor even though the same event also enters the process.
    EXPECT_EQ(env->savedLine->x2, env->cursorX);
    EXPECT_EQ(env->state, RDOWN) << "the object under the cursor is entered";
    // The state is put back by hand so that the release is handled in DOWN while the line still
    // exists; it must then be removed along with its owner.
    env->state = DOWN;
    fsm(UP_FSM, env);
    EXPECT_EQ(env->state, IDLE);
    EXPECT_EQ(env->savedLine, nullptr);
    EXPECT_EQ(line_owner(), nullptr);
}

TEST_F(EditFsm, DropsOfFlowsAndSignalsAndTheEventMoveBox) {
    Process *p = proc("P", 100, 100), *q = proc("Q", 400, 300);
    ASSERT_EQ(create_pipe(env, p, q, 1), 1);
    Pipe *f = static_cast<Pipe *>(env->pipeTab[0]);
    // The fake answers the search for a connection under the cursor. The state and the index are
    // set directly, so only the release in PMOVE is tested.
    fake.connectionAt = f;
    env->state = PMOVE;
    env->movePipe = 0;
    fsm(UP_FSM, env);
    EXPECT_EQ(env->state, PMARK);
    // The index of the moved flow is given up, and the flow becomes the first marked object.
    EXPECT_EQ(env->movePipe, -1);
    EXPECT_EQ(env->markTab[0], f);
    // Nothing under the cursor: the system error box.
    fake.connectionAt = nullptr;
    env->state = PMOVE;
    fsm(UP_FSM, env);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].title, "System Error");
    host.boxes.clear();
    // The event's move step always shows its box.
    env->state = EMOVE;
    fsm(MOVE_FSM, env);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].title, "fsm");
    EXPECT_EQ(host.boxes[0].text, "Invalide object type");
    EXPECT_TRUE(audit());
}

TEST_F(EditFsm, DeletingTheDiagramObjectLeavesNoCurrentPointerToIt) {
    // Deletion goes by index in the table of all objects, so the border is looked up there first.
    const int index = findPtrIndex(env->objTab, &env->nextObj, border);
    EXPECT_EQ(delete_q9obj(env, index), 0);
    EXPECT_EQ(env->border, nullptr);
    EXPECT_EQ(env->current_object, nullptr);
    // A new border replaces the deleted one, because the fixture's own pointer and the environment
    // would otherwise have no valid border after this test.
    border = newBorder(window, env, nullptr, 0, 0, 2000, 1500, env->pens[PEN_RED]);
    insertObject(border, env);
    env->border = border;
    env->current_object = border;
}

TEST_F(EditDrop, ARefusedDropPutsTheMovedTerminalAndItsFlowBack) {
    Process *p = proc("P", 100, 100);
    Terminal *t = terminal("T", 400, 300);
    ASSERT_EQ(create_pipe(env, p, t, 3), 1);
    Pipe *f = static_cast<Pipe *>(env->pipeTab[0]);
    // Copies of the values, taken before the press, since the terminal and the flow are changed in
    // place below.
    const Q9Rect rect = t->mRect;
    const Q9Point end = f->mK[3];
    Event *e = event("E", 800, 800);
    // The steps of drop are written out, because the terminal must be shifted between the press
    // and the release.
    mark(t);
    enter(t);
    press(env->cursorX, env->cursorY);
    ASSERT_EQ(env->state, TMOVE);
    // The window moves the terminal and the end of its flow with the mouse.
    t->mRect = Q9Rect{rect.left + 50, rect.top + 40, rect.right + 50, rect.bottom + 40};
    f->mK[3].x += 50;
    f->mK[2].x += 50;
    atCentre(e->wRect);
    fsm(UP_FSM, env);
    EXPECT_EQ(statusTexts(), std::vector<std::string>{"Kan ej dra en terminal utan en utsignal in i en händelse."});
    // The refusal must undo the terminal and its flow together, or the flow's end would hang 50
    // units beside the terminal.
    EXPECT_EQ(t->mRect.left, rect.left);
    EXPECT_EQ(t->mRect.top, rect.top);
    EXPECT_EQ(f->mK[3].x, end.x);
    EXPECT_EQ(t->wRect.left, rect.left) << "window coordinates recomputed";
    EXPECT_TRUE(audit());
}

// The press lies on B while A is the current object. The machine beeps at 1,200 Hz but still
// starts the move, and it takes the current terminal, index 0, not the one under the cursor.
TEST_F(EditDrop, GrabbingAnotherTerminalThanTheCurrentMovesTheCurrentOne) {
    Terminal *a = terminal("A", 100, 100);
    Terminal *b = terminal("B", 300, 100);
    mark(a);
    mark(b);
    enter(a);
    ASSERT_EQ(env->state, TMARK);
    // The cursor goes to B without a transfer event, so A stays current until the press.
    atCentre(b->wRect);
    env->bandStartX = env->cursorX;
    env->bandStartY = env->cursorY;
    fsm(DOWN_FSM, env);
    EXPECT_EQ(env->state, TMOVE);
    EXPECT_EQ(env->moveTerminal, 0) << "the current terminal's index";
    ASSERT_FALSE(host.beeps.empty());
    EXPECT_EQ(host.beeps.back(), 1200u);
}

} // namespace
