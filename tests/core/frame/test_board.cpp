// The drawing board's layout and hit test, the status part widths, and the main window's small
// rules: leave events, diagram file names, tooltip terms.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "frame/board.h"
#include "frame/diag.h"
#include "test_host.h"

namespace {
// Each test starts from the symbols' start values, because layoutDrawingBoardDefault writes its
// positions into the table that boardSymbols() hands out and later tests would otherwise see them.
// The tests that expect a kind to keep its start values depend on this reset.
class Board : public ::testing::Test {
protected:
    void SetUp() override { resetBoardSymbols(); }
    TestHost host_;
};

struct Placed {
    int kind, left, top, right, bottom, centre;
};
// The kind serves directly as the index into the symbol table, and is printed on failure to tell
// which symbol of a loop was wrong.
void expectPlaced(const Placed &p) {
    const BoardSymbol &s = boardSymbols()[p.kind];
    EXPECT_EQ(s.left, p.left) << p.kind;
    EXPECT_EQ(s.top, p.top) << p.kind;
    EXPECT_EQ(s.right, p.right) << p.kind;
    EXPECT_EQ(s.bottom, p.bottom) << p.kind;
    EXPECT_EQ(s.centre, p.centre) << p.kind;
}
} // namespace

// Each stacked symbol starts 78 pixels below the bottom of the one before: 178 + 78 = 256, 296 +
// 78 = 374, and so on to 615. The remaining three share the top 615 with the fifth symbol and go
// to the right, their centres at 231, 427 and 623.
TEST_F(Board, A768HighScreenStacksFiveAndRowsTheRest) {
    layoutDrawingBoardDefault(1024, 768);
    const Placed want[] = {{2, 25, 98, 125, 178, 75},     {10, 40, 256, 110, 296, 75}, {5, 45, 374, 105, 414, 75},
                           {8, 25, 492, 125, 537, 75},    {9, 65, 615, 85, 635, 75},   {12, 211, 615, 251, 655, 231},
                           {1, 407, 615, 447, 655, 427}, {7, 603, 615, 643, 655, 623}};
    for (const Placed &p : want) expectPlaced(p);
    expectPlaced({6, 25, 492, 125, 537, 75}); // never reached: its start values
}

TEST_F(Board, ANarrowScreenEndsTheRow) {
    layoutDrawingBoardDefault(500, 768);
    expectPlaced({12, 211, 615, 251, 655, 231});
    expectPlaced({1, 407, 615, 447, 655, 427});
    expectPlaced({7, 505, 615, 545, 655, 525}); // 623 is beyond 500: start values kept
}

// With room below, the stack goes on by the same gap: 635 + 78 = 713 for kind 12, then 753 + 78 =
// 831 for kind 1, both centred on 75 instead of going into the row.
TEST_F(Board, ATallScreenStacksFlowsAndReferencesToo) {
    layoutDrawingBoardDefault(1280, 1200);
    expectPlaced({12, 55, 713, 95, 753, 75});
    expectPlaced({1, 55, 831, 95, 871, 75});
}

TEST_F(Board, HitTestFollowsEachShape) {
    layoutDrawingBoardDefault(1024, 768);
    struct Case {
        int x, y, row;
    } cases[] = {
        {25, 98, 2},   {125, 178, 2}, {126, 178, 0}, // process: edges included
        // The second store row keeps start values equal to the laid-out store's and comes first.
        {75, 495, 6},                                // inside the pentagon's peak
        {26, 493, 0},                                // outside the sloping roof
        {30, 530, 6},  {75, 625, 9},  {231, 635, 12}, {0, 0, 0},
    };
    for (const Case &c : cases) EXPECT_EQ(symbolRowAt(c.x, c.y), c.row) << c.x << "," << c.y;
    // A kind without a row is hit nowhere. Asked by kind, the laid-out store answers 8 at the very
    // point where the search over rows answers 6.
    EXPECT_EQ(hitTestSymbol(11, 0, 0), 0);
    EXPECT_EQ(hitTestSymbol(8, 75, 495), 8);
}

TEST_F(Board, AKindWithoutARowIsAPanic) {
    resetPanicCounter();
    EXPECT_EQ(symbolRowOfKind(11), -1);
    EXPECT_EQ(symbolRowOfKind(8), 8);
    EXPECT_EQ(panicCount(), 1);
}

// The space beyond 350 is divided in whole pixels: (1016 - 350) / 6 = 111, so the first edge is
// 461 and the last 1016. With 355 the step is 5 / 6 = 0 and the last edge stays at 350.
TEST(StatusParts, SixEqualStepsAfterTheFirst350Pixels) {
    int32_t edges[6];
    statusPartWidths(1016, edges);
    const int32_t want[6] = {461, 572, 683, 794, 905, 1016};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(edges[i], want[i]) << i;
    statusPartWidths(355, edges);
    EXPECT_EQ(edges[5], 350);
}

TEST(LeaveEvents, ByKind) {
    TestHost host;
    const int want[][2] = {{1, 4}, {2, 2}, {5, 17}, {7, 19}, {8, 22}, {9, 26}, {10, 29}, {11, 35}, {12, 38},
                           {3, 0}, {4, 0}, {13, 0}};
    for (const auto &w : want) EXPECT_EQ(leaveEventOfKind(w[0]), w[1]) << w[0];
    // Resetting after the loop makes the count of 2 cover just the two calls below, which answer 0
    // like kinds 3, 4 and 13 above.
    resetPanicCounter();
    EXPECT_EQ(leaveEventOfKind(6), 0);
    EXPECT_EQ(leaveEventOfKind(99), 0);
    EXPECT_EQ(panicCount(), 2);
}

TEST(DiagramFiles, DroppedNames) {
    // The name must end in .q9 or .q9~, in lower case; the same letters followed by more text do
    // not count.
    struct Case {
        const char *name;
        int ok;
    } cases[] = {{"C:\\a\\b.q9", 1}, {"b.q9~", 1}, {"b.Q9", 0}, {"b.q9x", 0}, {"noext", 0}, {"a.q9.txt", 0}};
    for (const Case &c : cases) EXPECT_EQ(isDiagramFileName(c.name), c.ok) << c.name;
}

TEST(DiagramFiles, CommandLineNamesGetTheExtension) {
    struct Case {
        // The extension test is case-sensitive, so plan.Q9 counts as having none and gets a second
        // one.
        const char *in, *out;
    } cases[] = {{"plan", "plan.q9"}, {"plan.q9", "plan.q9"}, {"plan.q9~", "plan.q9~"}, {"plan.Q9", "plan.Q9.q9"}};
    for (const Case &c : cases) EXPECT_EQ(diagramFileName(c.in), c.out);
    // A long name keeps every character: the opener refuses it whole, never a cut one.
    const std::string longName(300, 'a');
    EXPECT_EQ(diagramFileName(longName.c_str()), longName + ".q9");
}

TEST(Tooltips, TermsByCommand) {
    EXPECT_STREQ(toolbarTooltipTerm(40010), "\xd6ppna diagramfil (Ctrl+O)");
    EXPECT_STREQ(toolbarTooltipTerm(40420), "Visa hj\xe4lp/Om Q9-dialogrutan");
    EXPECT_EQ(toolbarTooltipTerm(40144), nullptr);
}
