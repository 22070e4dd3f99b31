// What a new detail diagram takes over from its process: the placement arithmetic and the
// copies, terminals and connections made in the detail diagram.
#include <gtest/gtest.h>

#include <cmath>

#include "model/create.h"
#include "test_edit_fixture.h"
#include "window/inherit.h"
#include "window/inherit_placement.h"

TEST(DetailPlacement, ScaleFactorsNeverDivideByZeroNorTurnNegative) {
    EXPECT_NEAR(detailScaleFactor(4096, 100), (4096.0 - 1500.0) / 3996.0, 1e-12);
    EXPECT_EQ(detailScaleFactor(4096, 0), 1.0);
    // Wider than a fifteenth of the diagram, as wide as it, and wider.
    EXPECT_EQ(detailScaleFactor(4096, 300), 0.0);
    EXPECT_EQ(detailScaleFactor(100, 100), 0.0);
    EXPECT_EQ(detailScaleFactor(100, 200), 0.0);
    EXPECT_EQ(detailScaleFactor(0, 0), 0.0);
}

TEST(DetailPlacement, PlacedPointsFollowTheRulesAndStayInsideTheDiagram) {
    struct Case {
        int32_t d, extent, size;
        double factor;
        int32_t expected;
    } scaled[] = {
        {1000, 4096, 100, 0.5, 500},   // left half: toward the left edge
        {3000, 4096, 100, 0.5, 3548},  // right half: toward the right edge
        {1998, 4096, 100, 0.5, 999},   // 2d = extent - size still counts as left
        {1999, 4096, 100, 0.5, 3048},
        {3000, 4096, 100, 0.0, 4096},
        {3000, 4096, 100, -2.0, 4096}, // a negative factor is taken as 0
        {-500, 4096, 100, 0.5, 0},
        {9000, 4096, 100, 1.0, 4096},
    };
    for (const Case &c : scaled)
        EXPECT_EQ(placeScaled(c.d, c.extent, c.size, c.factor), c.expected) << c.d << " " << c.factor;

    EXPECT_EQ(placeMagnified(2038, 2048, 15.0), 1898); // 10 left of the middle lands 150 left
    EXPECT_EQ(placeMagnified(2058, 2048, 15.7), 2198); // the factor is truncated
    EXPECT_EQ(placeMagnified(0, 2048, 15.0), 0);       // never beyond the edges
    EXPECT_EQ(placeMagnified(4000, 2048, 15.0), 4096);
}

TEST(DetailPlacement, PointsOnLinesIncludeUprightAndFlatOnes) {
    struct Case {
        int32_t x0, y0, x1, y1, y;
        Q9Point expected;
    } cases[] = {
        {5, 0, 5, 10, 3, {5, 3}},
        {0, 0, 10, 20, 10, {5, 10}},
        {10, 0, 0, 20, 5, {7, 6}}, // x truncated, then y taken from it
        {0, 7, 10, 7, 7, {5, 7}}, // flat: slope 0, the middle
        {100, 7, 100, 7, 7, {100, 7}},
    };
    for (const Case &c : cases) {
        Q9Point p = pointOnLineAtY(c.x0, c.y0, c.x1, c.y1, c.y);
        EXPECT_EQ(p.x, c.expected.x) << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
        EXPECT_EQ(p.y, c.expected.y);
    }
}

namespace {

class Inherit : public EditTest {
protected:
    void SetUp() override {
        EditTest::SetUp();
        border->mRect = Q9Rect{0, 0, env->dia_maxX, env->dia_maxY};
        // The parent diagram's objects: built with this Env but not entered in it.
        parent = newProcess(window, env, "P1", 1000, 700, 1100, 780, env->pens[PEN_BLACK]);
        source = newProcess(window, env, "Q1", 450, 700, 550, 780, env->pens[PEN_BLACK]);
        copyBounded(source->props.shortDesignation, sizeof source->props.shortDesignation, "Inköp");
        for (int i = 0; i < 2; ++i) {
            flows[i] = newPipeBetween(window, env, i ? "f2" : "f1", source, parent, env->pens[PEN_BLACK]);
            insertOutFlowToProcess(source, flows[i]);
            insertInFlowToProcess(parent, flows[i]);
        }
        // The first flow meets the process 10 left of its middle (1050, 740).
        flows[0]->mK[3] = Q9Point{1040, 700};
        flows[1]->mK[3] = Q9Point{1070, 700};
    }
    void TearDown() override {
        for (Pipe *f : flows) free_object(f, ARTICLES_RELEASED);
        free_object(source, ARTICLES_RELEASED);
        free_object(parent, ARTICLES_RELEASED);
        EditTest::TearDown();
    }
    int count(int kind) { return *envKindTable(env, kind).count; }
    Process *parent = nullptr, *source = nullptr;
    Pipe *flows[2] = {};
};

} // namespace

TEST_F(Inherit, TwoFlowsFromOneProcessGiveOneCopyAndTwoTerminals) {
    parent->props.layers = 5;
    ASSERT_EQ(inheritFromProcess(env, window, parent), 1);
    EXPECT_EQ(count(PROCESS_Q9), 1);
    EXPECT_EQ(count(TERMINAL_Q9), 2);
    EXPECT_EQ(count(PIPE_Q9), 2);
    Process *copy = (Process *)env->rectTab[0];
    EXPECT_STREQ(copy->name, "Q1");
    EXPECT_STREQ(copy->props.shortDesignation, "Inköp");
    EXPECT_EQ(border->props.layers, 5u) << "the diagram takes the process's properties";
    EXPECT_EQ(env->current_object, (Q9Obj *)border);
    EXPECT_EQ(env->changeCount, 0);
    EXPECT_EQ(env->modified, 1);

    // The neighbour lies left of the middle and is pulled further toward the left edge.
    const int32_t dx = env->dia_maxX / 2 - 1050;
    const double sx = detailScaleFactor(env->dia_maxX, 100);
    Q9Point middle = objectMiddle(copy, nullptr);
    EXPECT_EQ(middle.x, (int32_t)((500 + dx) * sx));
    EXPECT_LT(middle.x, 500 + dx);

    // The terminal of the flow entering 10 left of the middle stands 150 left of the middle.
    Terminal *first = (Terminal *)env->terminalTab[0];
    EXPECT_EQ(objectMiddle(first, nullptr).x, env->dia_maxX / 2 - 150);
    Terminal *second = (Terminal *)env->terminalTab[1];
    EXPECT_EQ(objectMiddle(second, nullptr).x, env->dia_maxX / 2 + 20 * 15);
    Pipe *made = (Pipe *)env->pipeTab[0];
    EXPECT_EQ(made->source, (Q9Obj *)copy);
    EXPECT_EQ(made->target, (Q9Obj *)first);
}

TEST_F(Inherit, AProcessTooWideForTheScaleKeepsItsCopiesInsideTheDiagram) {
    parent->mRect = Q9Rect{0, 700, env->dia_maxX, 780}; // as wide as the diagram
    source->mRect = Q9Rect{env->dia_maxX - 60, 700, env->dia_maxX + 40, 780};
    ASSERT_EQ(inheritFromProcess(env, window, parent), 1);
    for (int i = 0; i < env->nextObj; ++i) {
        Q9Obj *o = env->objTab[i];
        if (!o || (o->id != PROCESS_Q9 && o->id != TERMINAL_Q9)) continue;
        Q9Rect r;
        get_object_model_rect(&r, o, env);
        EXPECT_GE(r.left, 0) << o->name;
        EXPECT_LE(r.right, env->dia_maxX) << o->name;
        EXPECT_GE(r.top, 0) << o->name;
        EXPECT_LE(r.bottom, env->dia_maxY) << o->name;
    }
}

TEST_F(Inherit, AMissingProcessOrDiagramObjectIsReported) {
    EXPECT_EQ(inheritFromProcess(env, window, nullptr), 0);
    ASSERT_FALSE(host.boxes.empty());
    EXPECT_EQ(host.boxes.back().title, "Systemfel");
    EXPECT_EQ(host.boxes.back().text, "Fel vid arv av information.");
}
