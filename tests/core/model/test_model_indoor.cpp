// The consistency checks of the kinds: the first failure wins, with its code and message.
#include <functional>

#include "model/connections.h"
#include "test_model_fixture.h"

using ModelIndoor = ModelTest;

namespace {
// One way to spoil a sound process. damage changes the live record through its captures, code and
// message are what processIndoor must then give, and what names the row when an expectation fails.
struct IndoorCase {
    const char *what;
    std::function<void()> damage;
    int code;
    const char *message;
};
} // namespace

// A sound process gives 0 and a null record gives 1 without being read. Each row after that spoils
// a single field, so the code it expects belongs to that one check.
TEST_F(ModelIndoor, ProcessCodesInOrder) {
    Process *p = process("p", 100, 100, 300, 200);
    char b[256];
    EXPECT_EQ(processIndoor(b, sizeof b, p), 0);
    EXPECT_EQ(processIndoor(b, sizeof b, nullptr), 1);
    const IndoorCase cases[] = {
        {"id", [&] { p->id = 9; }, 2, "Processen identifierades ej som en process"},
        {"in-flows", [&] { p->inFlowCount = 7; }, 4, "För många inflöden till processen"},
        {"signal sum", [&] { p->inSignalCount = 1; }, 26, "Inkoncistens i antalet insignaler"},
        {"links", [&] { p->linkCount = -1; }, 11, "Negativt antal länkar till processen"},
        {"delivery", [&] { p->deliveryCount = 1; }, 16, "Leveransflödet från processen saknas"},
        {"outside", [&] { p->mRect.top = -1; }, 17, "Processen ligger utanför diagramytan"},
        {"window", [&] { p->window = nullptr; }, 18, "Processen saknar föräldrafönster"},
    };
    for (const IndoorCase &c : cases) {
        // The record is saved by value and put back after the row, so that damages do not add up.
        // Without this the id of 9 from the first row would still be in place when the second
        // expects 4.
        Process saved = *p;
        c.damage();
        EXPECT_EQ(processIndoor(b, sizeof b, p), c.code) << c.what;
        EXPECT_STREQ(b, c.message) << c.what;
        *p = saved;
    }
    // The count is raised without an append, so the check meets slot 0 with no area in it. It goes
    // back to 0 below so that the following checks see an empty list again.
    p->savedAreas->count = 1; // an entry that is NULL
    EXPECT_EQ(processIndoor(b, sizeof b, p), 28);
    EXPECT_STREQ(b, "Första elementet i listofrsr är NULL");
    p->savedAreas->count = 0;
    // Its in-flow names another target: the back-reference test.
    Process *q = process("q", 500, 100, 600, 200);
    // The flow runs from p to q. In these tests a source keeps its flow through addInflow and a
    // target through addOutflow, so entering f among the out-flows of its own source is what gives
    // 27.
    Pipe *f = add(newPipeBetween(window, env, "f", p, q, nullptr));
    addOutflow(p, f); // entered on the wrong end
    EXPECT_EQ(processIndoor(b, sizeof b, p), 27);
    // Six bytes hold five characters and the terminator, so the message for 27 is cut in the
    // middle of its first word.
    char tiny[6];
    processIndoor(tiny, sizeof tiny, p); // truncated and terminated
    EXPECT_STREQ(tiny, "Inkon");
}

// First every kind passes undamaged, then each row spoils one or two fields. Rows with two damages
// fix the order of the checks: whichever failure is expected must be tested first.
TEST_F(ModelIndoor, OtherKindsFirstFailureWins) {
    Event *e = add(newEvent(window, env, "e", 10, 10, 60, 40, nullptr));
    Store *s = add(newStore(window, env, "s", 300, 300, nullptr));
    Terminal *t = add(newTerminal(window, env, "t", 10, 100, 40, 130, nullptr));
    Resource *r = add(newResource(window, env, "r", 10, 300, 110, 360, nullptr));
    Reference *ref = add(newReference(window, env, "ref", 500, 10, 600, 60, nullptr));
    Link *l = add(newLinkBetween(window, env, "l", r, t, 60, 300, 40, 115));
    char b[256];
    EXPECT_EQ(eventIndoor(b, sizeof b, e), 0);
    EXPECT_EQ(storeIndoor(b, sizeof b, s), 0);
    EXPECT_EQ(terminalIndoor(b, sizeof b, t), 0);
    EXPECT_EQ(resourceIndoor(b, sizeof b, r), 0);
    EXPECT_EQ(referenceIndoor(b, sizeof b, ref), 0);
    EXPECT_EQ(borderIndoor(b, sizeof b, border), 0);
    // newLinkBetween sets the ends but enters the link in neither object. While both lack it the
    // source end is reported with 6; once r holds it the target end gives 8; with both entered the
    // result is 0.
    EXPECT_EQ(linkIndoor(b, sizeof b, l), 6); // not yet in the resource's out-links
    insert_outlink_by_kind(r, l);
    EXPECT_EQ(linkIndoor(b, sizeof b, l), 8);
    insert_inlink_by_kind(t, l);
    EXPECT_EQ(linkIndoor(b, sizeof b, l), 0);

    // Here run is part of the row, because each kind has its own check. All of them write into the
    // same b, which the lambdas capture by reference, so the message compared is the one from the
    // latest run.
    struct Check {
        const char *what;
        std::function<void()> damage;
        std::function<int()> run;
        int code;
        const char *message;
    } checks[] = {
        {"event outside", [&] { e->mRect.left = -5; }, [&] { return eventIndoor(b, sizeof b, e); }, 5,
         "Händelsen ligger utanför diagramytan"},
        {"store centre", [&] { s->cy = -1; }, [&] { return storeIndoor(b, sizeof b, s); }, 7,
         "Lagret ligger utanför diagramytan"},
        {"store out-flows", [&] { s->outFlowCount = 7; }, [&] { return storeIndoor(b, sizeof b, s); }, 6,
         "För många utflöden från lagret"},
        {"terminal out-links before the place", [&] { t->outLinkCount = 2; t->mRect.left = -1; },
         [&] { return terminalIndoor(b, sizeof b, t); }, 18, "För många länkar från terminalen"},
        {"terminal in-links", [&] { t->inLinkCount = 2; t->outLinkCount = 2; },
         [&] { return terminalIndoor(b, sizeof b, t); }, 12, "För många länkar till terminalen"},
        {"resource delivery", [&] { r->deliveryCount = 2; }, [&] { return resourceIndoor(b, sizeof b, r); }, 6,
         "För många leveransflöden till resursen"},
        {"reference in-link", [&] { ref->inLinkCount = 1; }, [&] { return referenceIndoor(b, sizeof b, ref); }, 16,
         "Inkoncistens i referensens förbindelser"},
        {"link start before end", [&] { l->mx1 = -1; l->my2 = -1; }, [&] { return linkIndoor(b, sizeof b, l); }, 4,
         "Länkens start ligger utanför diagramytan"},
        {"link end", [&] { l->my2 = -1; }, [&] { return linkIndoor(b, sizeof b, l); }, 4,
         "Länkens slut ligger utanför diagramytan"},
        {"link source kind", [&] { l->source = e; }, [&] { return linkIndoor(b, sizeof b, l); }, 7,
         "Länkens startobjekt är ej godkänt"},
        {"border attributes", [&] { border->window = fakeWindow(1); border->mRect.top = 0; },
         [&] { return borderIndoor(b, sizeof b, border); }, 0, ""},
    };
    // The terminal with two out-links and a bad rectangle must give 18, so counts come before the
    // place; with two in-links as well it gives 12, so in-links come before out-links. Both ends
    // of a link share code 4 and differ only in the message. The border row expects 0 and an empty
    // text, so a passing check also clears what the row before left in b.
    for (const Check &c : checks) {
        // All six records are saved since a row may damage any of them. The border is not among
        // them, so its row belongs last: its changes stay in place for whatever runs after it.
        Event se = *e;
        Store ss = *s;
        Terminal st = *t;
        Resource sr = *r;
        Reference sref = *ref;
        Link sl = *l;
        c.damage();
        EXPECT_EQ(c.run(), c.code) << c.what;
        EXPECT_STREQ(b, c.message) << c.what;
        *e = se;
        *s = ss;
        *t = st;
        *r = sr;
        *ref = sref;
        *l = sl;
    }
}

// A flow or a signal holds only while each end it has keeps it under the kind's role there: one
// panic for each end that lost it, and the other end is still checked.
TEST_F(ModelIndoor, EachEndThatLostAFlowOrASignalPanics) {
    // panics is the number of ends that lack the object. With a flow lost by the source, f is
    // entered only at b, which gives one panic and a result of 0.
    struct Case {
        const char *what;
        bool signal, keptAtSource, keptAtTarget;
        int panics;
    } cases[] = {
        {"flow kept by both", false, true, true, 0},    {"flow lost by the source", false, false, true, 1},
        {"flow lost by the target", false, true, false, 1}, {"flow lost by both", false, false, false, 2},
        {"signal kept by both", true, true, true, 0},   {"signal lost by the source", true, false, true, 1},
        {"signal lost by the target", true, true, false, 1}, {"signal lost by both", true, false, false, 2},
    };
    for (const Case &c : cases) {
        // Each row gets new processes, so that flows and signals entered by earlier rows are not
        // found in their lists.
        Process *a = process("a", 100, 100, 200, 160);
        Process *b = process("b", 300, 300, 400, 360);
        int held;
        resetPanicCounter();
        if (c.signal) {
            Signal *s = add(newSignal(window, env, "s", a, b, 200, 105, 311, 300, SIGNAL_STOP));
            // Signals and flows are entered the opposite way round: the source of a signal keeps
            // it with addOutsignal, while the source of a flow keeps it with addInflow. Swapping
            // them would look like a lost end.
            if (c.keptAtSource) addOutsignal(a, s);
            if (c.keptAtTarget) addInsignal(b, s);
            held = indoor_signal(s);
        } else {
            Pipe *f = add(newPipeBetween(window, env, "f", a, b, nullptr));
            if (c.keptAtSource) addInflow(a, f);
            if (c.keptAtTarget) addOutflow(b, f);
            held = indoor_pipe(f);
        }
        EXPECT_EQ(held, c.panics == 0 ? 1 : 0) << c.what;
        EXPECT_EQ(panicCount(), c.panics) << c.what;
    }
    // The last row panics twice on purpose, so the counter is cleared before the test ends.
    resetPanicCounter();
}

TEST_F(ModelIndoor, FlowsAndSignalsOnlyBeepOrPanic) {
    Process *a = process("a", 100, 100, 200, 160);
    Process *b = process("b", 300, 300, 400, 360);
    Pipe *f = add(newPipeBetween(window, env, "f", a, b, nullptr));
    char m[64] = "x";
    // pipeIndoor returns 0 although neither end keeps the flow, so its result cannot be used to
    // find a broken one. The two panics are what tells; indoor_pipe is the call whose result
    // follows the state.
    EXPECT_EQ(pipeIndoor(m, sizeof m, f), 0);
    EXPECT_EQ(panicCount(), 2); // missing from both ends
    resetPanicCounter();
    addInflow(a, f);
    addOutflow(b, f);
    EXPECT_EQ(indoor_pipe(f), 1);
    EXPECT_EQ(panicCount(), 0);
    Signal *s = add(newSignal(window, env, "s", a, b, 200, 105, 311, 300, SIGNAL_STOP));
    addOutsignal(a, s);
    addInsignal(b, s);
    EXPECT_EQ(indoor_signal(s), 1);
    EXPECT_EQ(signalIndoor(m, sizeof m, s), 0);
}
