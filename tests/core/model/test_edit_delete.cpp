// test_edit_delete.cpp: deleting marked objects: connections deleted with them or kept on new
// automatic terminals, the questions and their answers, cancelled deletions, the limits and
// placements that keep a connection from being saved, and the state machine's DELETE cells.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "frame/terms.h"
#include "model/connect.h"
#include "model/create.h"
#include "model/attribute.h"
#include "model/delete.h"
#include "model/model_inner.h"
#include "test_edit_fixture.h"

namespace {

// Each test starts from a diagram with the single process P and with the confirmation switched
// off, so the boxes that come up are about connections. A test marks objects, queues its answers
// in host.answers, calls deleteMarkedObjects and then compares host.boxes, the tables of env and
// the counts on the objects at the other ends. The closing audit() looks at the diagram as a whole
// after the edit.
class EditDelete : public EditTest {
protected:
    void SetUp() override {
        EditTest::SetUp();
        // Tests of "Bekräfta borttag" set this to 1 themselves; with 1 here, each box count and
        // queued answer below would be off by the extra question.
        env->askBeforeDelete = 0;
        p = proc("P", 300, 300);
    }
    Pipe *flow(Q9Obj *from, Q9Obj *to) {
        // EXPECT and not ASSERT, since a fatal assertion can't be used in a function that returns
        // a value. The new flow is read as the last entry of pipeTab, so a table that did not
        // append would hand back the wrong one.
        EXPECT_EQ(create_pipe(env, from, to, 1), 1);
        return static_cast<Pipe *>(env->pipeTab[env->nextPipe - 1]);
    }
    // A designation is enough for a connection to count as holding registered data, and that is
    // what brings up the question whether to keep it. Links are not handled here;
    // signalsAndLinkWithData fills in the link's designation itself.
    void giveData(Q9Obj *c) {
        if (c->id == PIPE_Q9) {
            char *d = static_cast<Pipe *>(c)->props.designation;
            // The size is taken from the field: sizeof d would give the size of a pointer, not of
            // the text's room.
            copyBounded(d, sizeof static_cast<Pipe *>(c)->props.designation, "Order");
        }
        if (c->id == SIGNAL_Q9) {
            char *d = static_cast<Signal *>(c)->props.designation;
            copyBounded(d, sizeof static_cast<Signal *>(c)->props.designation, "Start");
        }
    }
    // A mark has two halves, the flag on the object and its entry in the mark table. Both are
    // needed, and the tests check them separately through get_marked_object and nextMarked.
    void mark(Q9Obj *o) {
        set_marked_object(o, 1);
        insertMarked(o, env);
    }
    // Tests also call this with objects that are already deleted, so the lookup has to compare
    // addresses and must not read through o.
    bool inTable(const Q9Obj *o) { return findPtrIndex(env->objTab, &env->nextObj, o) >= 0; }
    // P with data on an in-signal from an event, an out-signal to Q and a link from a resource.
    struct Around {
        Process *q;
        Resource *r;
        Signal *in, *out;
        Link *link;
    };
    // The fatal assertions here end this function and not the calling test, so callers wrap the
    // call in ASSERT_NO_FATAL_FAILURE; otherwise they would go on with null pointers in around.
    void signalsAndLinkWithData() {
        Event *e = event("E", 100, 100);
        Around &a = around;
        a.r = resource("R", 320, 500);
        a.q = proc("Q", 500, 500);
        // create_signal takes no area argument for the process, so the area is set on it
        // beforehand: 1 on P for the incoming signal and 3 on Q for the outgoing one.
        p->connectionArea = 1;
        ASSERT_EQ(create_signal(env, e, p, 22), 1); // into P: its end
        a.q->connectionArea = 3;
        ASSERT_EQ(create_signal(env, p, a.q, 19), 1); // out of P: one segment above its start
        ASSERT_EQ(create_link(env, a.r, p, 28), 1);
        // The tables are filled in the order of creation: entry 0 is the signal from E and entry 1
        // the signal to Q.
        a.in = static_cast<Signal *>(env->signalTab[0]);
        a.out = static_cast<Signal *>(env->signalTab[1]);
        a.link = static_cast<Link *>(env->linkTab[0]);
        giveData(a.in);
        giveData(a.out);
        copyBounded(a.link->props.designation, sizeof a.link->props.designation, "Maskin");
    }
    // Comparing the whole list checks at once how many boxes came, which they were and in what
    // order.
    std::vector<std::string> titles() {
        std::vector<std::string> out;
        for (auto &b : host.boxes) out.push_back(b.title);
        return out;
    }
    Process *p = nullptr;
    Around around{};
};

TEST_F(EditDelete, ConnectionsWithoutDataGoWithTheObjectUnasked) {
    Process *q = proc("Q", 600, 500);
    Pipe *f = flow(p, q);
    (void)f;
    mark(p);
    EXPECT_EQ(deleteMarkedObjects(env), 1);
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_EQ(env->nextRect, 1);
    EXPECT_EQ(env->nextPipe, 0);
    // The flow must be let go at its other end too, or Q would still count a flow that no longer
    // exists.
    EXPECT_EQ(q->inFlowCount, 0);
    EXPECT_EQ(env->nextMarked, 0);
    EXPECT_TRUE(audit());
}

// A row besides "ID" is registered data on every kind of connection: deleting the object it
// hangs on asks whether to keep it.
TEST_F(EditDelete, AttributeRowsBesidesIdAreRegisteredData) {
    enum Rows { ONLY_ID, WITH_KOSTNAD, KOSTNAD_WITHOUT_ID };
    const struct {
        const char *name;
        Rows rows;
        int registered;
    } rowCases[] = {{"only ID", ONLY_ID, 0}, {"ID and KOSTNAD=5", WITH_KOSTNAD, 1}, {"KOSTNAD=5 alone", KOSTNAD_WITHOUT_ID, 1}};
    // Three kinds times three row sets give nine passes over the same diagram, so each pass has to
    // clean up after itself.
    for (int kind : {PIPE_Q9, SIGNAL_Q9, LINK_Q9}) {
        for (const auto &r : rowCases) {
            SCOPED_TRACE(std::to_string(kind) + ", " + r.name);
            host.boxes.clear();
            Q9Obj *other = nullptr;
            Q9Obj *c = nullptr;
            if (kind == PIPE_Q9) {
                other = proc("Q", 600, 500);
                c = flow(p, other);
            } else if (kind == SIGNAL_Q9) {
                other = event("E", 100, 100);
                p->connectionArea = 1;
                ASSERT_EQ(create_signal(env, other, p, 22), 1);
                c = env->signalTab[env->nextSignal - 1];
            } else {
                other = resource("R", 320, 500);
                ASSERT_EQ(create_link(env, other, p, 28), 1);
                c = env->linkTab[env->nextLink - 1];
            }
            // A new connection already has its "ID" row, as the deletion of that row below shows,
            // and must still count as empty.
            ASSERT_EQ(connectionHasRegisteredData(c), 0) << "as made";
            if (r.rows == KOSTNAD_WITHOUT_ID) {
                // This leaves KOSTNAD as the single row. Together with the "only ID" case it shows
                // that counting rows is not enough: one row gives 0 when it is ID and 1 when it is
                // KOSTNAD.
                ASSERT_EQ(deleteObjAttr(c, "ID"), 1);
            }
            if (r.rows != ONLY_ID) {
                ASSERT_NE(addObjAttr(c, "KOSTNAD", "5", ATTR_VALUE_ROW, nullptr), 0);
            }
            EXPECT_EQ(connectionHasRegisteredData(c), r.registered);
            mark(p);
            // Queued in the case without a question too. An unused answer does no harm, because
            // each pass assigns the list anew.
            host.answers = {Q9_IDNO};
            EXPECT_EQ(deleteMarkedObjects(env), 1);
            // The expected flag doubles as the number of boxes: 0 means unasked, 1 means one
            // question.
            EXPECT_EQ(host.boxes.size(), (std::size_t)r.registered);
            EXPECT_FALSE(inTable(c)) << "Nej deletes it with the object";
            EXPECT_TRUE(audit());
            // The next case starts from a process alone.
            mark(other);
            EXPECT_EQ(deleteMarkedObjects(env), 1);
            // The old P went with the deletion, so p has to point at a new process before the next
            // pass uses it.
            p = proc("P", 300, 300);
        }
    }
}

TEST_F(EditDelete, AMarkedFlowIsDeletedWithoutAQuestion) {
    Process *q = proc("Q", 600, 500);
    Pipe *f = flow(p, q);
    // With this data the flow would raise the question if P alone were marked; its own mark is
    // what makes the question needless.
    giveData(f);
    mark(f);
    // P is marked last and is therefore handled first. The flow goes with it while the flow's own
    // mark is still waiting, so the deletion must not come back to that entry afterwards.
    mark(p);
    EXPECT_EQ(deleteMarkedObjects(env), 1) << "the flow went as the process's connection";
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_EQ(env->nextPipe, 0);
    EXPECT_EQ(env->nextRect, 1);
    EXPECT_TRUE(audit());
}

TEST_F(EditDelete, YesKeepsTheFlowOnANewTerminal) {
    Process *q = proc("Q", 600, 500);
    Pipe *f = flow(p, q);
    giveData(f);
    // Copied before the deletion, as the new terminal is measured against the point where the flow
    // left P.
    const Q9Point start = f->mK[0];
    mark(p);
    host.answers = {Q9_IDYES};
    EXPECT_EQ(deleteMarkedObjects(env), 1);
    ASSERT_EQ(titles(), std::vector<std::string>{"Q9 - borttag av objekt"});
    EXPECT_NE(host.boxes[0].text.find("Du har valt att ta bort processen [ P ],\ntill den hör flödet [ flow_001 ] och "
                                      "flödet innehåller\nregistrerade uppgifter.\n\nVill du behålla flödet?"),
              std::string::npos)
        << host.boxes[0].text;
    ASSERT_EQ(env->nextTerminal, 1);
    Terminal *t = static_cast<Terminal *>(env->terminalTab[0]);
    EXPECT_STREQ(t->name, "terminal_001");
    // The terminal lies to the left of the flow's start and touches it with its right side. For a
    // start at (340, 300) it would reach from x 320 to 340, with its top at y 290.
    EXPECT_EQ(t->mRect.right, start.x);
    EXPECT_EQ(t->mRect.left, start.x - 20);
    EXPECT_EQ(t->mRect.top, start.y - 10);
    // Both directions of the bond are checked, from flow to terminal and from terminal to flow;
    // one without the other would break a later deletion of either.
    EXPECT_EQ(f->source, t);
    EXPECT_EQ(t->outFlow, f);
    EXPECT_EQ(q->inFlowCount, 1);
    EXPECT_EQ(env->nextRect, 1);
    // The terminal is made on behalf of the deletion, so it must not be left behind as the current
    // one.
    EXPECT_EQ(env->current_terminal, nullptr);
    EXPECT_TRUE(audit());
}

TEST_F(EditDelete, CancellingAfterANewTerminalKeepsTheRestAndSaysSo) {
    Process *qs[3];
    for (int i = 0; i < 3; ++i) {
        qs[i] = proc(("Q" + std::to_string(i)).c_str(), 600, 500 + i * 200);
        giveData(flow(p, qs[i]));
    }
    mark(p);
    // P is made current so that the check further down shows the current object moving to the
    // border even though P survives.
    env->current_object = p;
    // Of three flows the last made is asked about first. Yes moves the flow to Q2 onto a terminal,
    // and Cancel at the flow to Q1 stops before the flow to Q0 is asked about. P goes from three
    // outgoing flows to two.
    host.answers = {Q9_IDYES, Q9_IDCANCEL};
    EXPECT_EQ(deleteMarkedObjects(env), 0);
    ASSERT_EQ(titles(), (std::vector<std::string>{"Q9 - borttag av objekt", "Q9 - borttag av objekt", "Q9 - information"}));
    EXPECT_EQ(host.boxes[2].text, "En eller flera nya terminaler har skapats.\n\nDessa kan ligga dolda bakom processen "
                                  "\"P\".\nFlytta på processen \"P\" så syns terminalerna.\n");
    EXPECT_TRUE(inTable(p));
    EXPECT_EQ(p->outFlowCount, 2) << "the last flow was handled first";
    EXPECT_EQ(env->nextTerminal, 1);
    // Entry 2 is the third flow made, the one to Q2. What was answered before the cancel stands
    // and is not rolled back.
    EXPECT_EQ(static_cast<Pipe *>(env->pipeTab[2])->source, env->terminalTab[0]);
    EXPECT_EQ(get_marked_object(p), 1) << "set aside and marked again";
    EXPECT_EQ(env->nextMarked, 1);
    EXPECT_EQ(env->current_object, border);
    EXPECT_TRUE(audit());
}

TEST_F(EditDelete, NoThenCancelDeletesOnlyTheFirstHandledConnection) {
    Process *qs[3];
    for (int i = 0; i < 3; ++i) {
        qs[i] = proc(("Q" + std::to_string(i)).c_str(), 600, 500 + i * 200);
        giveData(flow(p, qs[i]));
    }
    mark(p);
    // No deletes the flow to Q2 and Cancel stops at the flow to Q1, so two of the three flows are
    // left. The result is still 0, because P itself was not deleted.
    host.answers = {Q9_IDNO, Q9_IDCANCEL};
    EXPECT_EQ(deleteMarkedObjects(env), 0);
    EXPECT_EQ(titles(), (std::vector<std::string>{"Q9 - borttag av objekt", "Q9 - borttag av objekt"}))
        << "no terminal was made: no information box";
    EXPECT_EQ(p->outFlowCount, 2);
    EXPECT_EQ(qs[2]->inFlowCount, 0);
    EXPECT_EQ(qs[1]->inFlowCount, 1);
    EXPECT_EQ(env->nextPipe, 2);
    EXPECT_TRUE(audit());
}

TEST_F(EditDelete, AConnectionNearTheDiagramEdgeCannotBeKept) {
    Process *edge = add(newProcess(window, env, "Edge", -70, 100, 10, 180, env->pens[PEN_BLACK]));
    Process *q = proc("Q", 600, 500);
    Pipe *f = flow(edge, q);
    giveData(f);
    // Guards the setup: the terminal is 20 wide and goes to the left of the start. A start at x
    // 10, for example, would put its left side at -10. If the flow started further in, there would
    // be room and the test would show nothing.
    ASSERT_LT(f->mK[0].x, 16 + 20);
    mark(edge);
    host.answers = {Q9_IDYES};
    EXPECT_EQ(deleteMarkedObjects(env), 0);
    ASSERT_EQ(titles(), (std::vector<std::string>{"Q9 - borttag av objekt", "Q9 - geometrisk begränsning"}));
    EXPECT_EQ(host.boxes[1].text, "kunde inte hitta en tillåten placering för den nya terminalen");
    EXPECT_TRUE(inTable(edge));
    // A placement that fails must leave the connection as it was, still on its object.
    EXPECT_EQ(f->source, edge);
    EXPECT_EQ(env->nextTerminal, 0);
    EXPECT_TRUE(audit());
}

TEST_F(EditDelete, AFullDiagramCannotKeepAConnection) {
    Process *q = proc("Q", 600, 500);
    giveData(flow(p, q));
    // Fills the object table with terminals, 40 to a row, well below the two processes. Number 41
    // lands at x 60, y 1230. The loop ends when the table is full, and a terminal that can't be
    // made ends the test instead of looping on.
    for (int i = 0; env->nextObj < ENV_TABLE_SIZE; ++i)
        ASSERT_EQ(create_terminal_raw(window, env, 20 + (i % 40) * 40, 1200 + (i / 40) * 30,
                                      40 + (i % 40) * 40, 1220 + (i / 40) * 30),
                  1);
    mark(p);
    host.answers = {Q9_IDYES};
    EXPECT_EQ(deleteMarkedObjects(env), 0);
    ASSERT_EQ(host.boxes.size(), 2u);
    // Box 0 is the question about the flow. The refusal comes after the Yes, when a terminal is
    // needed and the table has no room for it, even though deleting P would free a place.
    EXPECT_EQ(host.boxes[1].title, "Information - Q9Forge Vantage");
    EXPECT_EQ(host.boxes[1].text, "Om flödet flow_001 ska sparas måste först en terminal skapas och kopplas till "
                                  "flödet.\nDetta skulle medföra att antalet objekt temporärt skulle bli fler än 254.\n"
                                  "Därför går inte borttaget att slutföra.\n\nMinska antalet objekt och försök igen.");
    EXPECT_TRUE(inTable(p));
    EXPECT_TRUE(audit());
}

TEST_F(EditDelete, KeptSignalsAndLinksHangOnTerminalsAboveAndBelow) {
    ASSERT_NO_FATAL_FAILURE(signalsAndLinkWithData());
    Process *q = around.q;
    Resource *r = around.r;
    Signal *in = around.in, *out = around.out;
    Link *l = around.link;
    // The end points are copied first, since keeping a connection may change its geometry: the
    // out-signal's start is moved up by 15 below.
    const Q9Point inEnd{in->last.mx2, in->last.my2}, outStart{out->first.mx1, out->first.my1};
    const Q9Point linkEnd{l->mx2, l->my2};
    mark(p);
    host.answers = {Q9_IDYES, Q9_IDYES, Q9_IDYES};
    EXPECT_EQ(deleteMarkedObjects(env), 1);
    ASSERT_EQ(env->nextTerminal, 3);
    const Terminal *tIn = static_cast<Terminal *>(in->target), *tOut = static_cast<Terminal *>(out->source),
                   *tLink = static_cast<Terminal *>(l->target);
    // The casts above check nothing, so the ids are tested before the rectangles are read as those
    // of terminals.
    ASSERT_TRUE(tIn && tIn->id == TERMINAL_Q9 && tOut && tOut->id == TERMINAL_Q9 && tLink && tLink->id == TERMINAL_Q9);
    EXPECT_EQ(tIn->mRect.top, inEnd.y) << "below the in-signal's end";
    EXPECT_EQ(tIn->mRect.left, inEnd.x - 10);
    // Terminal and signal must move together: with a start at y 260 before, both the terminal's
    // bottom and the new start are at y 245.
    EXPECT_EQ(tOut->mRect.bottom, outStart.y - 15) << "above, one segment length up";
    EXPECT_EQ(out->first.my1, outStart.y - 15);
    // The terminal reaches one unit past the link's end, unlike the signals' terminals, which end
    // exactly at theirs.
    EXPECT_EQ(tLink->mRect.bottom, linkEnd.y + 1);
    // The far ends keep their connections: Q its incoming signal and R its outgoing link.
    EXPECT_EQ(q->inSignalCount, 1);
    EXPECT_EQ(r->outLinkCount, 1);
    EXPECT_TRUE(audit());
}

TEST_F(EditDelete, TheQuestionsAskSignalsFirstInwardBeforeOutwardAndLinksLast) {
    ASSERT_NO_FATAL_FAILURE(signalsAndLinkWithData());
    // The flows are made after the link and yet are asked about before it, so the order of the
    // questions can't come from the order of creation.
    Pipe *inFlow = flow(proc("S", 100, 300), p), *outFlow = flow(p, around.q);
    giveData(inFlow);
    giveData(outFlow);
    std::vector<std::string> names;
    // The names are built into strings now because the connections are gone when the boxes are
    // compared. The brackets match the form in the question's text, as in "[ flow_001 ]".
    for (Q9Obj *c : std::initializer_list<Q9Obj *>{around.in, around.out, inFlow, outFlow, around.link})
        names.push_back(std::string("[ ") + c->name + " ]");
    mark(p);
    // One No for each of the five connections; a Cancel at any of them would have stopped P's
    // deletion.
    host.answers = {Q9_IDNO, Q9_IDNO, Q9_IDNO, Q9_IDNO, Q9_IDNO};
    EXPECT_EQ(deleteMarkedObjects(env), 1);
    ASSERT_EQ(host.boxes.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_NE(host.boxes[i].text.find(names[i]), std::string::npos) << i << ": " << host.boxes[i].text;
    EXPECT_EQ(env->nextSignal + env->nextPipe + env->nextLink, 0);
    EXPECT_TRUE(audit());
}

TEST_F(EditDelete, DeletingAnInSignalShiftsTheOthersOfItsKind) {
    Event *e1 = event("E1", 50, 100), *e2 = event("E2", 150, 100);
    p->connectionArea = 1;
    ASSERT_EQ(create_signal(env, e1, p, 22), 1);
    p->connectionArea = 1;
    ASSERT_EQ(create_signal(env, e2, p, 22), 1);
    Signal *second = static_cast<Signal *>(env->signalTab[1]);
    // Read before the deletion, as the expected shift is relative to where the second signal
    // stood.
    const int32_t x = second->last.mx1;
    EXPECT_EQ(p->startSignals, 2);
    // delete_q9obj takes an index into objTab, not into signalTab, so the signal is looked up
    // there first.
    EXPECT_EQ(delete_q9obj(env, findPtrIndex(env->objTab, &env->nextObj, env->signalTab[0])), 1);
    EXPECT_EQ(p->startSignals, 1);
    // Both signals end in the same area of P. When the first goes, the second moves 3 to the left,
    // and three coordinates must follow together: the middle segment's end and both ends of the
    // last. Missing one would tear the segments apart or tilt the last.
    EXPECT_EQ(second->last.mx1, x - 3);
    EXPECT_EQ(second->middle.mx2, x - 3);
    EXPECT_EQ(second->last.mx2, x - 3) << "the last segment stays upright";
    EXPECT_EQ(e1->outSignalCount, 0);
    EXPECT_EQ(auditDiagramAll(env), 1);
    EXPECT_EQ(checkSignalGeometry(second), 1);
    EXPECT_TRUE(audit());
}

// The question takes its title and text from the term table.
TEST_F(EditDelete, TheConfirmationTakesItsTextsFromTheTermTable) {
    // Each line holds the Swedish text, a colon and its replacement. The replacement has the same
    // two %s, for the kind and the name. "processen" has no line of its own and so stays Swedish
    // in the expected text.
    writeFile(host.programFolder + "terms.txt", "Bekräfta borttag:Confirm\nVill du ta bort %s %s?:Delete %s %s?\n");
    loadLanguage();
    mark(p);
    env->askBeforeDelete = 1;
    host.answers = {Q9_IDNO};
    deleteMarkedObjects(env);
    // Freed before the assertions, since a failing ASSERT returns at once and would leave the
    // English terms loaded for later tests.
    freeLanguageTable();
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].title + " | " + host.boxes[0].text, "Confirm | \nDelete processen P?\n\n\n");
}

TEST_F(EditDelete, ConfirmationNoKeepsTheObjectMarked) {
    Process *q = proc("Q", 600, 300);
    mark(p);
    mark(q);
    env->askBeforeDelete = 1;
    // The No falls on Q, which was marked last, and the Yes on P. A No skips that one object and
    // the run goes on, so the result is 1, unlike a Cancel at a connection.
    host.answers = {Q9_IDNO, Q9_IDYES};
    EXPECT_EQ(deleteMarkedObjects(env), 1);
    ASSERT_EQ(host.boxes.size(), 2u);
    EXPECT_EQ(host.boxes[0].title, "Bekräfta borttag");
    EXPECT_EQ(host.boxes[0].text, "\nVill du ta bort processen Q?\n\n\n") << "the last marked is asked first";
    EXPECT_TRUE(inTable(q));
    EXPECT_FALSE(inTable(p));
    // Q stays both flagged and listed, so pressing Delete again would ask about it once more.
    EXPECT_EQ(env->nextMarked, 1);
    EXPECT_EQ(env->markTab[0], q);
    EXPECT_EQ(get_marked_object(q), 1);
    EXPECT_TRUE(audit());
}

TEST_F(EditDelete, AnIndexNotInTheTableIsExplained) {
    // A negative index is what a failed lookup gives, so a caller that passes the result straight
    // on ends up here.
    EXPECT_EQ(delete_q9obj(env, -1), 0);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].title, "Systemfel");
    // The first index past the end: valid ones run from 0 to nextObj - 1.
    EXPECT_EQ(delete_q9obj(env, env->nextObj), 0);
    EXPECT_TRUE(audit());
}

TEST_F(EditDelete, DeleteCells) {
    // Nothing marked in IDLE: the refusal, nothing deleted.
    env->state = IDLE;
    fsm(DELETE_FSM, env);
    EXPECT_EQ(statusTexts(), std::vector<std::string>{"Inga objekt är markerade för borttagning."});
    EXPECT_EQ(env->state, IDLE);
    EXPECT_EQ(env->nextRect, 1);
    // In RMARK every marked object goes, and the machine enters what lies under the cursor.
    Process *q = proc("Q", 600, 300);
    Process *under = proc("U", 900, 300);
    mark(p);
    mark(q);
    // The current object is one of those about to be deleted, so the machine has to move to
    // another before it returns.
    set_current_object(env, p);
    env->state = RMARK;
    // The cursor is placed before the event is sent, because the state after the deletion depends
    // on what lies under it.
    cursorOn(under);
    fsm(DELETE_FSM, env);
    EXPECT_EQ(env->nextRect, 1);
    EXPECT_EQ(env->rectTab[0], under);
    EXPECT_EQ(env->state, INRECT);
    EXPECT_EQ(env->current_rect, under);
    EXPECT_TRUE(audit());
    // Nothing under the cursor: IDLE with the border current.
    mark(under);
    set_current_object(env, under);
    env->state = RMARK;
    cursor(1500, 1400);
    fsm(DELETE_FSM, env);
    EXPECT_EQ(env->state, IDLE);
    // The former current object is deleted, so the border has to take its place; otherwise env
    // would keep a pointer to a freed object.
    EXPECT_EQ(env->current_object, border);
    EXPECT_EQ(env->nextRect, 0);
    EXPECT_TRUE(audit());
}

TEST_F(EditDelete, FixedDeleteRefusals) {
    struct Case {
        int state;
        const char *text;
    };
    // The texts are compared whole, down to the last character: the one for EDOWN ends with a
    // space and the one for RDOWN does not.
    const Case cases[] = {
        {RDOWN, "Det går ej att ta bort ett objekt som inte är markerat."},
        {EDOWN, "Det går ej att ta bort ett objekt som inte är markerat. "},
        {RMOVE, "Det går ej att ta bort ett objekt som är under förflyttning."},
        {LINE, "Det går ej att ta bort objekt medans du håller ner vänster musknapp,\neller shift-tangenten."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.state);
        env->state = c.state;
        fsm(DELETE_FSM, env);
        // A refusal leaves the machine where it was, so the mouse action under way can go on.
        EXPECT_EQ(env->state, c.state);
        ASSERT_EQ(fake.status.size(), 1u);
        EXPECT_EQ(fake.status[0].first, 3);
        EXPECT_EQ(fake.status[0].second, c.text);
        // Cleared for the next pass, which again expects exactly one status text.
        fake.status.clear();
    }
}

} // namespace

namespace {

// What the program may do while a box of the deletion is up: the user closes the diagram's
// window (its Env and objects go with it), or the asked object leaves the diagram by another road.
class DeleteUnderBox : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        registerWindow();
    }
    void mark(Q9Obj *o) {
        set_marked_object(o, 1);
        insertMarked(o, env);
    }
    bool inTable(const Q9Obj *o) { return findPtrIndex(env->objTab, &env->nextObj, o) >= 0; }
    Process *p = nullptr;
    Process *q = nullptr;
};

// The Delete key over a marked object: the state machine's action stops when the window closed
// under the question.
TEST_F(DeleteUnderBox, TheDeleteKeyStopsWhenTheWindowClosesUnderTheQuestion) {
    fsm_init();
    p = process("P", 300, 300, 400, 380);
    mark(p);
    env->current_object = p;
    env->state = RMARK;
    env->askBeforeDelete = 1;
    env->closed = 0;
    // Set up before the event is sent, since fsm does not return until the question has been
    // answered. The 1 picks the first box.
    closeWhileBoxUp(1);
    // Closing the window takes the fixture's env away. The copy keeps the address the call was
    // started with, which the state machine must not read again once the question returns.
    Env *const held = env;
    fsm(DELETE_FSM, held);
    EXPECT_FALSE(isChildWindow(window));
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].title, "Bekräfta borttag");
}

TEST_F(DeleteUnderBox, NothingTheBoxLetGoIsTouchedAfterIt) {
    enum Act { CLOSE_WINDOW, DELETE_ASKED };
    const struct {
        const char *name;
        bool confirm; // "Bekräfta borttag" is asked, else "Vill du behålla flödet?"
        bool atEdge;  // P lies at the diagram's edge: Ja gives the placement box as the second
        // Which box, counted from 1, the act happens under.
        std::size_t box;
        Act act;
        int deleted;
        bool pStays;
    } cases[] = {
        {"confirm, window closed", true, false, 1, CLOSE_WINDOW, 0, false},
        {"keep the flow, window closed", false, false, 1, CLOSE_WINDOW, 0, false},
        {"keep the flow, window closed under the placement box", false, true, 2, CLOSE_WINDOW, 0, false},
        // P went meanwhile; Q is asked and deleted next.
        {"confirm, the asked object deleted meanwhile", true, false, 1, DELETE_ASKED, 1, false},
        // What was asked about has changed: P's deletion stops, Q's goes on.
        {"keep the flow, the flow deleted meanwhile", false, false, 1, DELETE_ASKED, 1, true},
    };
    // Each pass leaves its window closed, so every pass after the first finds no env and makes
    // one.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (!env) {
            makeEnv();
            registerWindow();
        }
        p = c.atEdge ? process("P", -70, 100, 10, 180) : process("P", 300, 300, 400, 380);
        q = process("Q", 600, 500, 700, 580);
        host.boxes.clear();
        env->closed = 0; // as the window's start-up leaves it
        ASSERT_EQ(create_pipe(env, p, q, 1), 1);
        Pipe *f = static_cast<Pipe *>(env->pipeTab[env->nextPipe - 1]);
        if (!c.confirm) copyBounded(f->props.designation, sizeof f->props.designation, "Order");
        env->askBeforeDelete = c.confirm ? 1 : 0;
        mark(q);
        mark(p); // the last marked is handled first
        bool lockedWhileUp = false;
        // The lambda refers to locals of this pass, so host.whileUp has to be emptied again before
        // they go out of scope.
        host.whileBoxUp(c.box, [&] {
            // Read before the act, as closing the window frees the Env that holds the lock.
            lockedWhileUp = host.boxes.back().owner == window && env->closed > 0;
            if (c.act == CLOSE_WINDOW) {
                closeWindow();
            } else {
                // With the confirmation the asked object is P itself, and with the keep question
                // it is the flow. The casts give both branches one type.
                Q9Obj *asked = c.confirm ? static_cast<Q9Obj *>(p) : static_cast<Q9Obj *>(f);
                delete_q9obj(env, findPtrIndex(env->objTab, &env->nextObj, asked));
            }
        });
        // The flow's Yes comes after the flow has gone, so no terminal may be made for it. That
        // stops P; Q, left without a connection, is then deleted unasked and makes the result 1.
        host.answers = {Q9_IDYES, Q9_IDYES};
        Env *const held = env;
        EXPECT_EQ(deleteMarkedObjects(held), c.deleted);
        host.whileUp = nullptr;
        EXPECT_TRUE(lockedWhileUp) << "the box is the diagram's and holds its lock";
        ASSERT_GE(host.boxes.size(), 1u);
        EXPECT_EQ(host.boxes[0].title, c.confirm ? "Bekräfta borttag" : "Q9 - borttag av objekt");
        if (c.act == CLOSE_WINDOW) {
            EXPECT_FALSE(isChildWindow(window));
            EXPECT_EQ(host.boxes.size(), c.box) << "nothing more is said";
            // The checks below read env, which went with the window.
            continue;
        }
        EXPECT_EQ(env->closed, 0) << "the lock came down";
        // P may be deleted here; just its address is compared.
        EXPECT_EQ(inTable(p), c.pStays);
        EXPECT_FALSE(inTable(q));
        EXPECT_EQ(env->nextTerminal, 0);
        EXPECT_EQ(connectionFaults(env), "");
        // Takes away what is left in the diagram, such as the P that stays in the last case.
        closeWindow();
    }
}

} // namespace
