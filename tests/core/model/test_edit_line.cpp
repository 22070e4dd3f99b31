// test_edit_line.cpp: the program's one connection line and the connection areas that are
// tested and outlined while it is led to a target.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/areas.h"
#include "model/line.h"
#include "test_edit_fixture.h"

namespace {

struct LineCall {
    Q9Dc dc;
    Q9Gdi pen;
    int32_t x1, y1, x2, y2;
};
// The drawing hooks are plain functions and carry no context, so they reach the running test's
// lists through these pointers. SetUp sets them and TearDown clears them.
std::vector<LineCall> *g_lines = nullptr;
std::vector<std::pair<Q9Gdi, Q9Rect>> *g_rects = nullptr;
void rLine(Q9Dc dc, Q9Gdi pen, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    g_lines->push_back({dc, pen, x1, y1, x2, y2});
}
// Unlike rLine, this keeps the calls for one device context alone, so the counts in the tests are
// per rectangle and not per surface.
void rRect(Q9Dc dc, Q9Gdi pen, Q9Gdi, const Q9Rect &r) {
    if (dc == reinterpret_cast<Q9Dc>(0x300)) g_rects->push_back({pen, r});
}

class EditLine : public EditTest {
protected:
    void SetUp() override {
        EditTest::SetUp();
        g_lines = &lines;
        g_rects = &rects;
        // The table in use is copied and two entries are replaced, so the other drawing functions
        // stay as the base fixture set them.
        Q9ModelDraw t = modelDraw();
        t.drawLine = rLine;
        t.drawRect = rRect;
        setModelDraw(t);
    }
    void TearDown() override {
        // The lists are members and go with the fixture, so the globals must not go on pointing at
        // them.
        g_lines = nullptr;
        g_rects = nullptr;
        EditTest::TearDown();
    }
    std::vector<LineCall> lines;
    std::vector<std::pair<Q9Gdi, Q9Rect>> rects;
};

TEST_F(EditLine, OnlyOneLineExistsInTheProgram) {
    Line *l = create_line(env, 10, 20, 30, 40, env->pens[14], env->pens[14], env->pens[3], env->pens[0]);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->source, border);
    EXPECT_EQ(line_owner(), env);
    // A second one, also from another diagram, is refused.
    Env other = *env;
    // The copy has an address of its own and so passes for another diagram. Both this call and the
    // one from the owning diagram are refused, each with its box.
    EXPECT_EQ(create_line(&other, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(create_line(env, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
    ASSERT_EQ(host.boxes.size(), 2u);
    EXPECT_EQ(host.boxes[0].title, "Q9: restriktion");
    EXPECT_EQ(host.boxes[0].text,
              "Du kan bara dra en förbindelselinje åt gången.\n\nAvsluta dragning av förbindelselinje i föregående diagram.");
    EXPECT_EQ(host.boxes[0].owner, nullptr);
    host.boxes.clear();
    // While another diagram window is current the line cannot be ended.
    childEnv->lastActive = 0;
    // The result tells what became of the line: the same pointer when it could not be ended, null
    // when it is gone. A caller that stores the result therefore never holds a freed line.
    EXPECT_EQ(end_line(l), l);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Omöjlig dragning av förbindelselinje."});
    childEnv->lastActive = 1;
    EXPECT_EQ(end_line(l), nullptr);
    EXPECT_EQ(line_owner(), nullptr);
}

// A diagram window that closes while its line is drawn takes the line with it: its Env is
// freed, and a line may be drawn again in any other window.
TEST_F(EditLine, AClosedWindowLetsGoOfItsLine) {
    // Counted before the second window exists, so that the comparison after its removal covers
    // what its Env and line allocated.
    const int blocks = wallocCount();
    Q9Window gone = fakeWindow(0x7200);
    Env *goneEnv = addChild(gone);
    ASSERT_NE(goneEnv, nullptr);
    initEnvDefaults(goneEnv, gone, nullptr, 1, 0);
    goneEnv->savedLine = create_line(goneEnv, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(goneEnv->savedLine, nullptr);
    EXPECT_EQ(line_owner(), goneEnv);
    removeChild(gone);
    EXPECT_EQ(line_owner(), nullptr);
    EXPECT_EQ(wallocCount(), blocks) << "the line's record is freed with its window";
    // Shows that the owner really was released: were the closed window still the owner, this would
    // give null and a box.
    Line *l = create_line(env, 10, 20, 30, 40, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(l, nullptr);
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_EQ(end_line(l), nullptr);
}

TEST_F(EditLine, ShowHideAndTheEndHeldInsideTheBorder) {
    border->wRect = Q9Rect{0, 0, 2000, 1500};
    Line *l = create_line(env, 100, 100, 200, 200, env->pens[14], nullptr, nullptr, env->pens[0]);
    ASSERT_NE(l, nullptr);
    // Tip 1 is the end and is held 4 inside the border: x 2500 becomes 2000 - 4 = 1996 and y -40
    // becomes 0 + 4 = 4.
    set_line_tip(l, 1, 2500, -40);
    show_line(l);
    ASSERT_EQ(lines.size(), 2u) << "window and back buffer";
    EXPECT_EQ(lines[0].dc, env->windowDC);
    EXPECT_EQ(lines[1].dc, env->bufferDC);
    EXPECT_EQ(lines[0].x2, 1996);
    EXPECT_EQ(lines[0].y2, 4);
    EXPECT_EQ(lines[0].pen, env->pens[14]);
    // The start is not held.
    set_line_tip(l, 0, -50, 100);
    set_line_tip(l, 1, 300, 300);
    lines.clear();
    move_line(l);
    // Two erasing calls with the background pen and then two drawing calls, each pair for window
    // and back buffer.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].pen, env->pens[0]) << "erased where it was drawn";
    // The erasing uses the start as it was last drawn, 100, although set_line_tip has already
    // changed it to -50. Erasing at the new place would leave the old line on the screen.
    EXPECT_EQ(lines[0].x1, 100);
    EXPECT_EQ(lines[2].x1, -50);
    EXPECT_EQ(lines[2].x2, 300);
    // Tips are numbered 0 and 1; another number gives a box.
    set_line_tip(l, 2, 0, 0);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].title, "Line");
    EXPECT_EQ(host.boxes[0].text, "Error: No tip is specifyed");
    EXPECT_EQ(end_line(l), nullptr);
}

TEST_F(EditLine, ProcessAreasByMode) {
    Process *p = proc("P", 100, 100); // window = model at zoom 100
    const Q9Rect *a = p->areas;
    auto centre = [](const Q9Rect &r) { return Q9Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; };
    struct Case {
        int area; // 1..7, the point tested
        int mode;
        int result;
    };
    // Mode 0 answers with numbers that also occur as modes, 202 for area 7 and 201 for area 6. The
    // other modes here answer with the area's own number, or 0 where the area does not count: area
    // 4 is hit in mode 400 but not in 300.
    const Case cases[] = {
        {7, 0, 202}, {6, 0, 201}, {1, 0, 0},   {1, 100, 1}, {2, 202, 2}, {3, 100, 3}, {4, 100, 0},
        {4, 201, 4}, {4, 400, 4}, {5, 300, 5}, {4, 300, 0}, {4, 500, 4}, {1, 600, 1}, {2, 500, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.area) + "/" + std::to_string(c.mode));
        // Areas are numbered from 1 while the array starts at 0.
        const Q9Point pt = centre(a[c.area - 1]);
        EXPECT_EQ(hit_connection_area(env, pt.x, pt.y, p, c.mode), c.result);
    }
    // Mode 500 outlines area 4 and the top areas, then draws the hit in its own colour.
    rects.clear();
    const int32_t x = centre(a[3]).x, y = centre(a[3]).y;
    EXPECT_EQ(hit_connection_area(env, x, y, p, 500), 4);
    // Four outlines and then the hit, which is drawn last so that its colour is not covered.
    EXPECT_EQ(rects.size(), 5u);
    ASSERT_FALSE(rects.empty());
    EXPECT_EQ(rects.back().first, env->pens[PEN_VIOLET]) << "the hit in its own colour";
    EXPECT_EQ(rects.back().second.left, a[3].left + 2);
    // Above zoom 200 nothing is tested or drawn.
    rects.clear();
    // env->height holds the zoom here: 201 is the first value refused and 200 the last accepted.
    env->height = 201;
    EXPECT_EQ(hit_connection_area(env, x, y, p, 500), 0);
    EXPECT_TRUE(rects.empty());
    env->height = 200;
    EXPECT_NE(hit_connection_area(env, x, y, p, 500), 0);
}

TEST_F(EditLine, OtherKindsAndUnknownModes) {
    Event *e = event("E", 100, 100);
    Terminal *t = terminal("T", 300, 100);
    Reference *r = reference("R", 400, 100);
    Store *s = store("S", 600, 400);          // strips x 550..578 and 622..650, y 385..415
    Resource *re = resource("Re", 100, 400); // left part x 102..128, inner to y 424
    struct Case {
        Q9Obj *o;
        int32_t x, y;
        int mode;
        int result;
    };
    // For the event, terminal and reference the point (0, 0) lies far from the object and still
    // counts, so the mode alone decides. For the store and resource the point matters: in mode 0
    // the store answers at x 640 but not at 560, and the resource at y 410 but not at 430.
    const Case cases[] = {
        {e, 0, 0, 0, 100},      {e, 0, 0, 500, 100},    {e, 0, 0, 201, 0},      {t, 0, 0, 0, 500},
        {t, 0, 0, 500, 0},      {r, 0, 0, 0, 600},      {s, 640, 400, 0, 400},  {s, 560, 400, 0, 0},
        {s, 560, 400, 201, 7},  {s, 560, 400, 600, 7},  {s, 560, 400, 100, 0},  {s, 560, 400, 202, 0},
        {re, 150, 410, 0, 300}, {re, 150, 430, 0, 0},   {re, 110, 430, 500, 6}, {re, 150, 410, 201, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.o->name) + "/" + std::to_string(c.mode));
        rects.clear();
        EXPECT_EQ(hit_connection_area(env, c.x, c.y, c.o, c.mode), c.result);
        // An object that can't be used in the mode must not be outlined either, or the user would
        // be shown a target that is refused.
        if (c.o == s && (c.mode == 100 || c.mode == 202 || (c.mode == 0 && c.result == 0))) {
            EXPECT_TRUE(rects.empty());
        }
    }
    EXPECT_TRUE(host.boxes.empty());
    // An unknown mode gives 0 and one box for each of the five kinds; the modes in the table above
    // gave none.
    for (Q9Obj *o : std::vector<Q9Obj *>{e, t, r, s, re}) EXPECT_EQ(hit_connection_area(env, 0, 0, o, 700), 0);
    EXPECT_EQ(host.boxes.size(), 5u);
    for (const HostBox &b : host.boxes) EXPECT_EQ(b.text, "");
}

} // namespace
