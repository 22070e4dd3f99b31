// Connection lists by kind and their bounds, and the attach points and space tests.
#include "model/connections.h"
#include "test_model_fixture.h"

using ModelConnections = ModelTest;

namespace {
// The three tones of one beep pattern.
int patterns(const std::vector<unsigned> &beeps) {
    int n = 0;
    // Written as i + 2 < size() because size() is unsigned: size() - 2 would wrap to a huge number
    // for a list of fewer than two tones. Every start is tried, so 440 220 660 440 220 660 matches
    // at 0 and 3 and counts as 2.
    for (std::size_t i = 0; i + 2 < beeps.size(); ++i)
        if (beeps[i] == 440 && beeps[i + 1] == 220 && beeps[i + 2] == 660) ++n;
    return n;
}
} // namespace

// The flow names are crossed and the signal names are not: addOutflow appends to the object's
// in-flow list and addInflow to its out-flow list, while addInsignal and addOutsignal fill the
// list they are named for. The rows pair each function with the count it has to move.
TEST_F(ModelConnections, FullListsRefuseAndKeepTheirCount) {
    Process *p = process("p", 100, 100, 300, 200);
    Store *s = add(newStore(window, env, "s", 500, 500, nullptr));
    Reference *r = add(newReference(window, env, "r", 600, 100, 700, 160, nullptr));
    Event *e = add(newEvent(window, env, "e", 800, 100, 860, 140, nullptr));
    Q9Obj fake[8];
    struct Case {
        const char *list;
        int (*append)(Q9Obj *, Q9Obj *);
        Q9Obj *object;
        const int32_t *count;
    } cases[] = {
        {"process in-flows", addOutflow, p, &p->inFlowCount},
        {"process out-flows", addInflow, p, &p->outFlowCount},
        {"process in-signals", addInsignal, p, &p->inSignalCount},
        {"process out-signals", addOutsignal, p, &p->outSignalCount},
        {"store in-flows", addOutflow, s, &s->inFlowCount},
        {"store out-flows", addInflow, s, &s->outFlowCount},
        {"reference in-signals", addInsignal, r, &r->inSignalCount},
        {"event out-signals", addOutsignal, e, &e->outSignalCount},
    };
    // Each append answers the count after it, so six of them give 1 to 6. The seventh answers 6
    // again, which means a caller can't tell a refusal from the sixth success by the number alone.
    for (const Case &c : cases) {
        for (int i = 0; i < 6; ++i) EXPECT_EQ(c.append(c.object, &fake[i]), i + 1) << c.list;
        EXPECT_EQ(c.append(c.object, &fake[6]), 6) << c.list;
        EXPECT_EQ(*c.count, 6) << c.list;
    }
    // The last slot still holds the sixth object, so the refused seventh did not take its place.
    EXPECT_EQ(p->inFlows[5], &fake[5]);
}

// A count outside 0 to 6 must come back unchanged, with nothing stored. The values -1 and 7 lie
// just outside the range; 1000 and INT32_MIN would index far from the list if the count were used
// unchecked.
TEST_F(ModelConnections, DamagedCountsNeverWritePastTheList) {
    Process *p = process("p", 100, 100, 300, 200);
    Q9Obj fake{SIGNAL_Q9, "x"};
    for (int32_t bad : {-1, 7, 1000, INT32_MIN}) {
        p->inFlowCount = bad;
        p->linkCount = bad;
        EXPECT_EQ(addOutflow(p, &fake), bad);
        EXPECT_EQ(insertLinkToProcess(p, nullptr), bad);
        deleteInflow(&fake, p); // a removal scans at most the six slots
    }
    // Both counts go back to 0 so that nothing run after this body meets the damaged values.
    p->inFlowCount = p->linkCount = 0;
}

// A terminal has one slot for a flow and one for a link instead of lists. A refused second line
// answers 1, just as the accepted first one did, so the slot's pointer is what shows which line
// was kept.
TEST_F(ModelConnections, SlotsTakeOneAndLinksBeepWhenRefused) {
    Terminal *t = add(newTerminal(window, env, "t", 10, 10, 40, 40, nullptr));
    Q9Obj a{PIPE_Q9, "a"}, b{PIPE_Q9, "b"}, la{LINK_Q9, "la"}, lb{LINK_Q9, "lb"};
    EXPECT_EQ(addOutflow(t, &a), 1);
    EXPECT_EQ(addOutflow(t, &b), 1);
    EXPECT_EQ(t->inFlow, &a);
    EXPECT_TRUE(host.beeps.empty());
    EXPECT_EQ(insert_inlink_by_kind(t, &la), 1);
    EXPECT_EQ(insert_inlink_by_kind(t, &lb), 1);
    EXPECT_EQ(t->inLink, &la);
    // The refused flow left the beep list empty, checked above, so both patterns come from the
    // link calls.
    EXPECT_EQ(patterns(host.beeps), 2);
    // Removal takes the line first and the object second, the reverse of the add functions. Its
    // names are not crossed either: what addOutflow put in, deleteInflow takes out.
    deleteInflow(&a, t);
    EXPECT_EQ(t->inFlowCount, 0);
    EXPECT_EQ(t->inFlow, nullptr);
}

// The single flow lands in deliveryFlow through addOutflow. Unlike the terminal's flow slot, which
// refuses in silence, a second flow here is refused with two beep patterns.
TEST_F(ModelConnections, ResourceTakesOneDeliveryFlow) {
    Resource *r = add(newResource(window, env, "r", 10, 300, 110, 360, nullptr));
    Q9Obj a{PIPE_Q9, "a"}, b{PIPE_Q9, "b"};
    EXPECT_EQ(addOutflow(r, &a), 1);
    EXPECT_EQ(addOutflow(r, &b), 1);
    EXPECT_EQ(r->deliveryFlow, &a);
    EXPECT_EQ(patterns(host.beeps), 2);
    deleteInflow(&a, r);
    EXPECT_EQ(r->deliveryFlow, nullptr);
    EXPECT_EQ(r->deliveryCount, 0);
}

TEST_F(ModelConnections, TakingOutOfTheMiddleKeepsTheOrder) {
    Process *p = process("p", 100, 100, 300, 200);
    Q9Obj f[4] = {{PIPE_Q9, "0"}, {PIPE_Q9, "1"}, {PIPE_Q9, "2"}, {PIPE_Q9, "3"}};
    // addInflow fills the out-flow list, here as 0, 1, 2, 3.
    for (Q9Obj &x : f) addInflow(p, &x);
    Q9Obj stranger{PIPE_Q9, "s"};
    // A line that is not in the list must leave it as it was, count included.
    deleteOutflow(&stranger, p);
    EXPECT_EQ(p->outFlowCount, 4);
    // Taking out index 1 moves the later entries down one place: 0, 1, 2, 3 becomes 0, 2, 3.
    // Filling the gap with the last entry would give 0, 3, 2 and fail the checks below.
    deleteOutflow(&f[1], p);
    ASSERT_EQ(p->outFlowCount, 3);
    EXPECT_EQ(p->outFlows[0], &f[0]);
    EXPECT_EQ(p->outFlows[1], &f[2]);
    EXPECT_EQ(p->outFlows[2], &f[3]);
}

TEST_F(ModelConnections, KindsWithoutTheListAreRefused) {
    Event *e = add(newEvent(window, env, "e", 10, 10, 60, 40, nullptr));
    Q9Obj s{SIGNAL_Q9, "s"};
    EXPECT_EQ(addInsignal(e, &s), 0);
    // An assertion that ends the test, since boxes[0] is read next and must exist.
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].title, "System message");
    EXPECT_NE(host.boxes[0].text.find("unknow object id = 5\nat "), std::string::npos);
    EXPECT_NE(host.boxes[0].text.find(" in object"), std::string::npos);
    deleteInsignal(&s, e);
    EXPECT_EQ(panicCount(), 1);
    // The link functions tell a kind without a slot by -1, whereas addInsignal answers 0 for a
    // kind without the list.
    EXPECT_EQ(insert_outlink_by_kind(e, &s), -1);
}

// Taking a line out of an end without that list: the kinds that hold no flows at all let a flow
// go quietly; every other miss is a panic.
TEST_F(ModelConnections, TakingOutOfAKindWithoutTheListPanicsUnlessItHoldsNoFlows) {
    Event *e = add(newEvent(window, env, "e", 10, 10, 60, 40, nullptr));
    Store *s = add(newStore(window, env, "s", 500, 500, nullptr));
    Resource *r = add(newResource(window, env, "r", 10, 300, 110, 360, nullptr));
    Q9Obj line{PIPE_Q9, "l"}, pipe{PIPE_Q9, "f"}, signal{SIGNAL_Q9, "s"}, link{LINK_Q9, "k"}, note{TEXTNOTE_Q9, "n"};
    // Each row calls take(&line, end), the line being in no list at all, and states how many
    // panics that one call has to raise. A null end is passed over quietly.
    struct Case {
        const char *what;
        void (*take)(Q9Obj *, Q9Obj *);
        Q9Obj *end;
        int panics;
    } cases[] = {
        {"in-flow at an event", deleteInflow, e, 0},
        {"out-flow at an event", deleteOutflow, e, 0},
        {"in-flow at a flow", deleteInflow, &pipe, 0},
        {"out-flow at a signal", deleteOutflow, &signal, 0},
        {"in-flow at a link", deleteInflow, &link, 0},
        {"out-flow at a resource", deleteOutflow, r, 1},
        {"in-flow at a note", deleteInflow, &note, 1},
        {"out-flow at a note", deleteOutflow, &note, 1},
        {"in-signal at an event", deleteInsignal, e, 1},
        {"out-signal at a store", deleteOutsignal, s, 1},
        {"in-signal at a resource", deleteInsignal, r, 1},
        {"out-signal at a flow", deleteOutsignal, &pipe, 1},
        {"in-flow at nothing", deleteInflow, nullptr, 0},
        {"out-signal at nothing", deleteOutsignal, nullptr, 0},
    };
    for (const Case &c : cases) {
        // Reset before each row, so that a row's number is its own and not the sum of those before
        // it.
        resetPanicCounter();
        c.take(&line, c.end);
        EXPECT_EQ(panicCount(), c.panics) << c.what;
    }
    resetPanicCounter();
}

// A delivery flow leaves its process from the delivery slot: it stands there for the check only
// while it is marked a delivery, and taking it out empties the slot.
TEST_F(ModelConnections, TheDeliverySlotHoldsOnlyADeliveryFlow) {
    Process *a = process("a", 100, 100, 200, 160);
    Process *b = process("b", 300, 300, 400, 360);
    Pipe *f = add(newPipeBetween(window, env, "f", a, b, nullptr));
    // Puts f among b's in-flows. At a it gets no place in the out-flow list: the delivery slot and
    // its count are set by hand below, so the slot alone connects it there.
    addOutflow(b, f);
    a->deliveryFlow = f;
    a->deliveryCount = 1;
    f->delivery = 1;
    EXPECT_EQ(indoor_pipe(f), 1);
    EXPECT_EQ(panicCount(), 0);
    // The slot still points at f, but without the mark it no longer counts as f's place at a, and
    // the check fails with one panic.
    f->delivery = 0;
    EXPECT_EQ(indoor_pipe(f), 0);
    EXPECT_EQ(panicCount(), 1);
    resetPanicCounter();
    // The removal goes by the pointer in the slot and not by the mark, which is still 0 here.
    deleteOutflow(f, a);
    EXPECT_EQ(a->deliveryFlow, nullptr);
    EXPECT_EQ(a->deliveryCount, 0);
    deleteInflow(f, b);
}

// The end lies 30 below b's top, as the start does below a's. Across, 229 - 199 = 30 is too little
// and 31 enough; down, top 115 gives 145 - 130 = 15, enough, and top 114 gives 14, too little. The
// last case has plenty of height but lies to the left of the start.
TEST_F(ModelConnections, FlowNeedsMoreThanThirtyAcrossAndFifteenDown) {
    Process *a = process("a", 100, 100, 200, 160); // start (199, 130)
    struct Case {
        int32_t left, top;
        int expected;
    } cases[] = {{229, 115, 0}, {230, 115, 1}, {230, 114, 0}, {100, 300, 0}};
    for (const Case &c : cases) {
        Process *b = newProcess(window, env, "b", c.left, c.top, c.left + 100, c.top + 60, nullptr);
        EXPECT_EQ(horizontalSpaceEnough(a, b), c.expected) << c.left << "," << c.top;
        // Made with newProcess and not handed to the fixture, so each round frees its own.
        free_object(b, ARTICLES_RELEASED);
    }
}

// From the event 161 - 141 = 20 is too little and 171 - 141 = 30 just enough. From the process 320
// - 305 = 15 is enough.
TEST_F(ModelConnections, SignalNeedsThirtyBelowAnEventButFifteenBelowAProcess) {
    Event *e = add(newEvent(window, env, "e", 100, 100, 160, 140, nullptr)); // start (130, 141)
    Terminal *t = add(newTerminal(window, env, "t", 150, 161, 180, 191, nullptr)); // end (165, 161)
    EXPECT_EQ(verticalSpaceEnough(e, t), 0);
    t->mRect.top = 171;
    EXPECT_EQ(verticalSpaceEnough(e, t), 1);
    Process *p = process("p", 100, 300, 200, 360); // start (200, 305)
    t->mRect = Q9Rect{200, 320, 230, 350};        // end (215, 320)
    EXPECT_EQ(verticalSpaceEnough(p, t), 1);
    p->connectionArea = 1;
    Process *q = process("q", 400, 500, 500, 560);
    // An area number out of range still yields a usable point, and raises a panic.
    q->connectionArea = 4; // no such area: the left top corner
    EXPECT_EQ(connectPointD(q).x, 400);
    EXPECT_EQ(panicCount(), 1);
}

// The distance runs from the process's bottom to the resource's top: 300 - 285 = 15 passes and 300
// - 286 = 14 fails.
TEST_F(ModelConnections, LinkTargetMustStandFifteenAboveTheResource) {
    Resource *r = add(newResource(window, env, "r", 100, 300, 200, 360, nullptr));
    Process *p = process("p", 100, 200, 200, 285); // bottom 285: exactly 15 above
    EXPECT_EQ(spaceEnoughForFlow(r, p), 1);
    p->mRect.bottom = 286;
    EXPECT_EQ(spaceEnoughForFlow(r, p), 0);
    EXPECT_EQ(connectPointE(p).x, -1); // a process is no link source
}
