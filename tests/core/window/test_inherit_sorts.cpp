// What a detail diagram inherits of each of its process's connection lists: the in- and
// out-signals, the out-flows and the links, each neighbour copied with a terminal where the
// connection met the process, in the order the lists are taken.
#include <gtest/gtest.h>

#include <string>

#include "model/create.h"
#include "test_edit_fixture.h"
#include "window/inherit.h"

namespace {

class InheritSorts : public EditTest {
protected:
    void SetUp() override {
        EditTest::SetUp();
        border->mRect = Q9Rect{0, 0, env->dia_maxX, env->dia_maxY};
        // The parent diagram's objects: built with this Env but not entered in it.
        Q9Gdi pen = env->pens[PEN_BLACK];
        parent = keep(newProcess(window, env, "P1", 1000, 700, 1100, 780, pen));
        Event *e = keep(newEvent(window, env, "E1", 1000, 400, 1060, 440, pen));
        Signal *in = keep(newSignal(window, env, "s1", e, parent, 1030, 440, 1030, 700, SIGNAL_START));
        addEventOutSignal(e, in);
        insertInSignalToProcess(parent, in);
        Reference *r = keep(newReference(window, env, "R1", 1600, 720, 1640, 760, pen));
        Signal *out = keep(newSignal(window, env, "s2", parent, r, 1100, 740, 1600, 740, SIGNAL_GENERAL));
        insertOutSignalToProcess(parent, out);
        insertInSignalToReference(r, out);
        Store *st = keep(newStore(window, env, "L1", 1500, 1100, pen));
        Pipe *f = keep(newPipeBetween(window, env, "f1", parent, st, pen));
        insertOutFlowToProcess(parent, f);
        insertInFlowToStore(st, f);
        Resource *res = keep(newResource(window, env, "Res1", 1000, 1000, 1070, 1040, pen));
        Link *l = keep(newLinkBetween(window, env, "l1", res, parent, 1035, 1000, 1050, 780));
        insertLinkToResource(res, l);
        insertLinkToProcess(parent, l);
    }
    void TearDown() override {
        for (int i = kept - 1; i >= 0; --i) free_object(parentSide[i], ARTICLES_RELEASED);
        EditTest::TearDown();
    }
    template <class T> T *keep(T *o) {
        parentSide[kept++] = o;
        return o;
    }
    // The detail's objects in the order made: kind and name, a connection with the kinds it joins.
    std::string detail() {
        std::string s;
        for (int i = 0; i < env->nextObj; ++i) {
            const Q9Obj *o = env->objTab[i];
            if (!o || o->id == BORDER_Q9 || o->id == MARGIN_Q9) continue;
            s += std::to_string(o->id);
            const Q9Obj *from = nullptr, *to = nullptr;
            if (o->id == PIPE_Q9) from = ((const Pipe *)o)->source, to = ((const Pipe *)o)->target;
            if (o->id == SIGNAL_Q9) from = ((const Signal *)o)->source, to = ((const Signal *)o)->target;
            if (o->id == LINK_Q9) from = ((const Link *)o)->source, to = ((const Link *)o)->target;
            if (from || to) s += "(" + std::to_string(from ? from->id : 0) + ">" + std::to_string(to ? to->id : 0) + ")";
            s += " ";
        }
        return s;
    }
    Process *parent = nullptr;
    Q9Obj *parentSide[16] = {};
    int kept = 0;
};

} // namespace

TEST_F(InheritSorts, EveryListOfTheProcessGivesItsCopiesAndTerminals) {
    ASSERT_EQ(inheritFromProcess(env, window, parent), 1);
    // Kind numbers: in-signals from the event, out-signals to the reference, out-flows to the
    // store, then the resource's link, each copy with its terminal before the connection.
    EXPECT_EQ(detail(), "5 9 7(5>9) 12 9 7(9>12) 8 9 1(9>8) 10 9 11(10>9) ");
    EXPECT_TRUE(boxTexts().empty());
}
