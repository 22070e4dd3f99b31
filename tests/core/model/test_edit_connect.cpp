// test_edit_connect.cpp: the model's connection creators and the drag ends: signal kinds and
// their end points on a process, duplicates with their messages, the limits of the ends and of
// the diagram, the position rules, and the pairs of kinds that may not be joined.
#include <gtest/gtest.h>

#include <string>

#include "frame/terms.h"
#include "model/connect.h"
#include "model/line.h"
#include "model/model_inner.h"
#include "test_edit_fixture.h"

namespace {

// Drives the model's connection creators in two ways: create_pipe, create_signal and create_link
// are called directly with two objects, or a line is drawn from the source and handed to one of
// the drag ends. A drag end leaves the line alive whether it joins or refuses, so the test closes
// it with finish. Results are read back from the env tables and counters, from the ends' own
// counters, and from the recorded status texts and message boxes. Reading texts through
// statusTexts or boxTexts also empties the record, so each comparison covers what was said since
// the previous read.
class EditConnect : public EditTest {
protected:
    // A line from the source's window centre to the point, the source current.
    Line *lineFrom(Q9Obj *source, int32_t x2, int32_t y2) {
        env->current_object = source;
        const Q9Rect r = windowRectOf(source);
        Line *l = create_line(env, (r.left + r.right) / 2, (r.top + r.bottom) / 2, x2, y2, nullptr, nullptr, nullptr,
                              nullptr);
        EXPECT_NE(l, nullptr);
        return l;
    }
    Line *lineTo(Q9Obj *source, Q9Obj *target) {
        const Q9Rect r = windowRectOf(target);
        return lineFrom(source, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    // Needed after a refused drag end as well as a successful one, since neither ends the line. A
    // line left open would still be there when the test draws its next one.
    void finish(Line *l) { EXPECT_EQ(end_line(l), nullptr); }
    // Needs at least one signal in the table; with nextSignal at 0 the index would be -1.
    const Signal *lastSignal() { return static_cast<const Signal *>(env->signalTab[env->nextSignal - 1]); }
};

TEST_F(EditConnect, SignalKindAndEndPointFollowTheProcessArea) {
    Process *a = proc("A", 100, 100);
    Process *b = proc("B", 300, 300);
    struct Case {
        int area;
        int made;
        int kind;
        int32_t endX;
        const char *duplicate;
    };
    // The rows depend on their order: each area comes twice in a row, so the second row meets the
    // signal made by the first. B spans 300 to 400, which puts area 1 at 300 + 11 = 311, area 3 at
    // 400 - 11 = 389 and area 2 in the middle at 350. Signals of different kinds between the same
    // two processes are not duplicates of each other.
    const Case cases[] = {
        {1, 1, SIGNAL_START, 311, nullptr},
        {1, 0, 0, 0, "Mellan två processer kan det ej ritas mer än en startsignal"},
        {3, 1, SIGNAL_STOP, 389, nullptr},
        {3, 0, 0, 0, "Mellan två processer kan det ej ritas mer än en stoppsignal"},
        {2, 1, SIGNAL_GENERAL, 350, nullptr},
        {2, 0, 0, 0, "Mellan två processer kan det ej ritas mer än en allmän signal"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.area);
        // Taken before the call so that a refused duplicate can be shown to leave all three
        // counters alone.
        const int32_t starts = b->startSignals, stops = b->stopSignals, generals = b->generalSignals;
        // Has to be set again in each round, because create_signal puts the area back to 0 both
        // when it makes a signal and when it refuses.
        b->connectionArea = c.area;
        EXPECT_EQ(create_signal(env, a, b, 19), c.made);
        EXPECT_EQ(b->connectionArea, 0);
        if (c.made) {
            const Signal *s = lastSignal();
            EXPECT_EQ(s->signalKind, c.kind);
            EXPECT_EQ(s->last.mx2, c.endX);
            EXPECT_EQ(s->last.my2, 300);
            EXPECT_EQ(s->first.mx1, 200);
            EXPECT_EQ(s->source, a);
            EXPECT_EQ(s->target, b);
            EXPECT_EQ(env->current_object, b);
        } else {
            // Accepted rows don't read the status texts, so a message from the row before would
            // turn up here as an extra entry and fail the comparison.
            EXPECT_EQ(statusTexts(), std::vector<std::string>{c.duplicate});
            EXPECT_EQ(b->startSignals, starts);
            EXPECT_EQ(b->stopSignals, stops);
            EXPECT_EQ(b->generalSignals, generals);
        }
        EXPECT_TRUE(audit());
    }
    // Six calls, three of them refused: the totals at both ends follow the signals that exist, not
    // the attempts.
    EXPECT_EQ(a->outSignalCount, 3);
    EXPECT_EQ(b->inSignalCount, 3);
    // Successive start signals of a process step 3 units to the right, each from the next
    // height of the source's right edge.
    Process *c2 = proc("C", 300, 500);
    c2->connectionArea = 1;
    // A has sent three signals to B by now, so this is its fourth and leaves at height 120,
    // although it is the first one C receives.
    ASSERT_EQ(create_signal(env, a, c2, 19), 1);
    EXPECT_EQ(lastSignal()->first.my1, 100 + 5 * 4);
}

TEST_F(EditConnect, GeneralSignalsAlternateRightAndLeftOfTheMiddle) {
    Process *b = proc("B", 300, 300);
    // Offsets from the middle at 350 are 0, -3, +3 and -6, so the ends spread out in steps of 3
    // and no two share a point.
    const int32_t expected[] = {350, 347, 353, 344};
    for (int i = 0; i < 4; ++i) {
        // A fresh event for each signal, because a second general signal from the same source
        // would be a duplicate. The events are 60 wide and stand side by side.
        Event *e = event(("E" + std::to_string(i)).c_str(), 20 + i * 60, 100);
        b->connectionArea = 2;
        ASSERT_EQ(create_signal(env, e, b, 22), 1);
        EXPECT_EQ(lastSignal()->last.mx2, expected[i]) << i;
    }
    EXPECT_EQ(b->generalSignals, 4);
    EXPECT_TRUE(audit());
}

TEST_F(EditConnect, SignalsToReferencesAreNeverDuplicates) {
    Event *e = event("E", 100, 100);
    Reference *r = reference("R", 300, 300);
    // No connection area is set here: a signal to a reference has no kind and ends at the middle
    // of the box, 300 + 20 = 320.
    EXPECT_EQ(create_signal(env, e, r, 21), 1);
    EXPECT_EQ(create_signal(env, e, r, 21), 1);
    EXPECT_EQ(r->inSignalCount, 2);
    EXPECT_EQ(lastSignal()->signalKind, SIGNAL_NONE);
    EXPECT_EQ(lastSignal()->last.mx2, 320);
    EXPECT_TRUE(statusTexts().empty());
    EXPECT_TRUE(audit());
}

// The limit's box takes its title and its sentence from the term table.
TEST_F(EditConnect, TheLimitBoxTakesItsTextsFromTheTermTable) {
    // Each line holds the original text, a colon and its replacement. The second replacement
    // contains a colon of its own, so the split has to come at the first one. "en terminal" and
    // "utflöde" have no entry and reach the box unchanged.
    writeFile(host.programFolder + "terms.txt", "Information:Info\n%s kan som mest ha %d %s.:%s: %d %s at most.\n");
    loadLanguage();
    Terminal *t = terminal("U", 50, 600);
    Process *q = proc("Q", 200, 700);
    Process *q2 = proc("Q2", 200, 900);
    ASSERT_EQ(create_pipe(env, t, q, 14), 1);
    EXPECT_EQ(create_pipe(env, t, q2, 14), 0);
    // Comes before the box checks because a failing ASSERT leaves the test body at once, and the
    // loaded terms would then stay in force for later tests.
    freeLanguageTable();
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].title + " | " + host.boxes[0].text, "Info | en terminal: 1 utflöde at most.");
}

TEST_F(EditConnect, EndsRefuseBeyondTheirLimitsAndNothingIsLeftBehind) {
    Process *p = proc("P", 100, 100);
    // Six flows are exactly the limit of a process, so each of these must succeed. The targets
    // stand 100 apart and are 80 high, which keeps them clear of one another.
    for (int i = 0; i < 6; ++i) {
        Process *t = proc(("T" + std::to_string(i)).c_str(), 400, 300 + i * 100);
        ASSERT_EQ(create_pipe(env, p, t, 1), 1);
    }
    Process *seventh = proc("T7", 400, 1000);
    // Recorded after the seventh target is placed, so that any difference later can come from the
    // refused flow alone.
    const int32_t flows = env->nextPipe, objects = env->nextObj;
    EXPECT_EQ(create_pipe(env, p, seventh, 1), 0);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].title, "Information");
    EXPECT_EQ(host.boxes[0].text, "en process kan som mest ha 6 utflöden.");
    EXPECT_EQ(env->nextPipe, flows);
    EXPECT_EQ(env->nextObj, objects);
    // A refused flow must not stay behind as the current one either, where later code would find
    // it.
    EXPECT_EQ(env->current_pipe, nullptr);
    EXPECT_EQ(seventh->inFlowCount, 0);
    EXPECT_TRUE(audit());

    // The box above was read straight from the host, which doesn't empty the list; without this
    // the next boxTexts would return it too.
    host.boxes.clear();
    Terminal *t = terminal("U", 50, 600);
    Process *q = proc("Q", 200, 700);
    Process *q2 = proc("Q2", 200, 900);
    ASSERT_EQ(create_pipe(env, t, q, 14), 1);
    EXPECT_EQ(create_pipe(env, t, q2, 14), 0);
    // The noun follows the number: "utflöde" for one, "utflöden" for the six above.
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"en terminal kan som mest ha 1 utflöde."});
    EXPECT_EQ(q2->inFlowCount, 0);
    // The receiving end's limit: a terminal takes one in-signal.
    Event *e1 = event("E1", 500, 100), *e2 = event("E2", 600, 100);
    Terminal *in = terminal("IN", 800, 400);
    ASSERT_EQ(create_signal(env, e1, in, 23), 1);
    EXPECT_EQ(create_signal(env, e2, in, 23), 0);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"en terminal kan som mest ha 1 insignal."});
    // The refusal comes from the receiving end, so this checks that the sending end has not kept a
    // count for a signal that was never made.
    EXPECT_EQ(e2->outSignalCount, 0);
    EXPECT_TRUE(audit());
}

TEST_F(EditConnect, DuplicatesOfFlowsAndLinksAreRefusedWithThePairsMessage) {
    Process *p = proc("P", 100, 100);
    Process *q = proc("Q", 400, 300);
    Resource *r = resource("R", 400, 600);
    ASSERT_EQ(create_pipe(env, p, q, 1), 1);
    EXPECT_EQ(create_pipe(env, p, q, 1), 0);
    EXPECT_EQ(statusTexts(), std::vector<std::string>{"Mellan två processer kan det ej finnas mer än ett flöde"});
    ASSERT_EQ(create_link(env, r, q, 28), 1);
    const Link *l = static_cast<const Link *>(env->linkTab[0]);
    EXPECT_EQ(l->source, r);
    EXPECT_EQ(l->target, q);
    // The link runs upwards from one unit above the resource's top, 600 - 1, to one unit inside
    // the process's bottom edge, 300 + 80 - 1.
    EXPECT_EQ(l->my1, 599);
    EXPECT_EQ(l->my2, 379);
    EXPECT_EQ(create_link(env, r, q, 28), 0);
    EXPECT_EQ(statusTexts(), std::vector<std::string>{"Mellan en resurs och en process kan det ej finnas mer än en länk"});
    // Store to resource has no message of its own.
    Store *s = store("S", 150, 500);
    Resource *r2 = resource("R2", 400, 800);
    // This pair is passed as 0, the one code the pair test below exempts from having a message.
    // The duplicate is still refused, but silently.
    ASSERT_EQ(create_pipe(env, s, r2, 0), 1);
    EXPECT_EQ(r2->deliveryCount, 1);
    EXPECT_EQ(create_pipe(env, s, r2, 0), 0);
    EXPECT_TRUE(statusTexts().empty());
    EXPECT_TRUE(audit());
}

TEST_F(EditConnect, FullKindTablesGiveTheDiagramLimitBoxes) {
    Process *p = proc("P", 100, 100);
    Process *q = proc("Q", 400, 300);
    Resource *r = resource("R", 400, 600);
    q->connectionArea = 1;
    // Only the counters move; the table slots stay empty. The limit must therefore be read from
    // the counter.
    env->nextPipe = env->nextSignal = env->nextLink = ENV_TABLE_SIZE;
    EXPECT_EQ(create_pipe(env, p, q, 1), 0);
    EXPECT_EQ(create_signal(env, p, q, 19), 0);
    // The full table has to stop the signal before the process counts it as a start signal.
    EXPECT_EQ(q->startSignals, 0);
    EXPECT_EQ(create_link(env, r, q, 28), 0);
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"Ett diagram kan endast innehålla 256 flöden.",
                                                    "Ett diagram kan endast innehålla 256 signaler.",
                                                    "Ett diagram kan endast innehålla 256 länkar."}));
    // Back to the true number of connections before the audit goes over the tables.
    env->nextPipe = env->nextSignal = env->nextLink = 0;
    EXPECT_TRUE(audit());
}

TEST_F(EditConnect, TheSignalPositionRuleNeeds15UnitsToTheRight) {
    Event *e = event("E", 100, 100); // the signal starts at (130, 141)
    Process *near = proc("N", 129, 300); // area 1 ends at 129 + 11: only 10 to the right
    near->connectionArea = 1;
    // The line is aimed at the middle of the process, 179, which would be 49 to the right and
    // pass. The refusal shows that the end point of area 1 is what counts.
    Line *l = lineTo(e, near);
    EXPECT_EQ(endSignalDrag(l), 0);
    EXPECT_EQ(statusTexts(), std::vector<std::string>{"En process som tar emot en inkommande signal ska, med lite "
                                                      "marginal,\nligga nedanför och till höger om händelsen som "
                                                      "signalen utgår från."});
    EXPECT_EQ(env->nextSignal, 0);
    finish(l);
    // Ends at 134 + 11 = 145, exactly 15 right of the start at 130, so the limit itself is
    // allowed.
    Process *far = proc("F", 134, 600);
    far->connectionArea = 1;
    l = lineTo(e, far);
    EXPECT_EQ(endSignalDrag(l), 1);
    EXPECT_EQ(env->nextSignal, 1);
    EXPECT_STREQ(sm_text(), "Ritbordet") << "the connection's note is shown and removed again";
    finish(l);
    EXPECT_TRUE(audit());
}

TEST_F(EditConnect, TheLinkPositionRuleWantsTheTargetAbove) {
    Resource *r = resource("R", 300, 300);
    Process *p = proc("P", 300, 210); // bottom 290: 10 above the resource's top
    Line *l = lineTo(r, p);
    EXPECT_EQ(endLinkDrag(l), 0);
    EXPECT_EQ(statusTexts(), std::vector<std::string>{"En process som tar emot en inkommande länk ska, med lite "
                                                      "marginal,\nligga ovanför resursen som länken utgår från."});
    finish(l);
    // Its bottom lies at 180, 120 above the resource's top. It also stands 200 to the right, which
    // the rule for links doesn't mind.
    Process *high = proc("H", 500, 100);
    l = lineTo(r, high);
    EXPECT_EQ(endLinkDrag(l), 1);
    finish(l);
    EXPECT_TRUE(audit());
}

TEST_F(EditConnect, PairsThatCannotBeJoinedAreExplainedInABox) {
    Process *p = proc("P", 100, 100);
    Event *e = event("E", 500, 500);
    Store *s = store("S", 800, 800);
    Resource *r = resource("R", 100, 600);
    struct Case {
        int (*end)(Line *);
        Q9Obj *source;
        Q9Obj *target;
        const char *text;
    };
    // The first three rows have a source that may send such a connection and a target that may not
    // take it. In the fourth, process to event, the text names the process: an unsuitable source
    // is reported ahead of the target.
    const Case cases[] = {
        {endFlowDrag, p, e, "Det går inte att dra ett flöde till en händelse."},
        {endSignalDrag, p, s, "Det går inte att dra en signal till ett lager."},
        {endLinkDrag, r, e, "Det går inte att dra en länk till en händelse."},
        {endLinkDrag, p, e, "Det går inte att dra en länk från en process."},
        {endSignalDrag, s, p, "Det går inte att dra en signal från ett lager."},
        {endFlowDrag, e, p, "Det går inte att dra ett flöde från en händelse."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        Line *l = lineTo(c.source, c.target);
        EXPECT_EQ(c.end(l), 0);
        ASSERT_EQ(host.boxes.size(), 1u);
        EXPECT_EQ(host.boxes[0].title, "Q9 - begränsning");
        EXPECT_EQ(host.boxes[0].text, c.text);
        host.boxes.clear();
        finish(l);
    }
    // Released over no object: nothing is made and nothing said.
    Line *l = lineFrom(p, 1500, 1400);
    EXPECT_EQ(endFlowDrag(l), 0);
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_TRUE(statusTexts().empty());
    finish(l);
    EXPECT_EQ(env->nextPipe + env->nextSignal + env->nextLink, 0);
    EXPECT_TRUE(audit());
}

TEST(EditPairs, EveryDuplicateCodeOfThePairTableHasAMessageOrIsSilent) {
    const int kinds[] = {PROCESS_Q9, EVENT_Q9, STORE_Q9, TERMINAL_Q9, RESOURCE_Q9, REFERENCE_Q9};
    int pairs = 0;
    for (int c : {SIGNAL_Q9, LINK_Q9, PIPE_Q9})
        for (int s : kinds)
            for (int t : kinds) {
                // A negative code means the two kinds can't be joined by this connection, and such
                // pairs are skipped.
                const int code = connectionPairCode(c, s, t);
                if (code < 0) continue;
                ++pairs;
                // These signals come in three kinds with a message each, so the lookup key is
                // built from the code and the kind: a code of 19 is looked up as 19001, 19002 and
                // 19003.
                if (c == SIGNAL_Q9 && (s == PROCESS_Q9 || s == EVENT_Q9) && t == PROCESS_Q9) {
                    for (int k = 1; k <= 3; ++k) EXPECT_NE(duplicateConnectionText(code * 1000 + k), nullptr) << code;
                } else if (c != SIGNAL_Q9 && code != 0) {
                    EXPECT_NE(duplicateConnectionText(code), nullptr) << code;
                }
            }
    // Of the 3 x 6 x 6 = 108 combinations, 31 can be joined. The count fails when a pair is added
    // or lost, and also keeps the loops from passing by skipping everything.
    EXPECT_EQ(pairs, 31);
}

} // namespace
