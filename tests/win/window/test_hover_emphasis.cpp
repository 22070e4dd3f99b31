// Emphasis of the object under the cursor: the machine's hot drawing and value boxes, and
// erasing an object takes its value box off both contexts first; every saved area is released.
#include "fsm/fsm.h"
#include "fsm/fsm_window.h"
#include "win/fsm/fsm_window_win.h"
#include "model/attribute.h"
#include "test_draw_fixture.h"

namespace {
Q9Window win(HWND h) { return reinterpret_cast<Q9Window>(h); }
constexpr COLORREF VALUE_FILL = RGB(252, 248, 220);
} // namespace

TEST_F(DrawTest, ErasingAnObjectTakesItsValueBoxOffBothContextsFirst) {
    Resource *r = add(newResource(win(hwnd), env, "R1", 100, 100, 300, 200, env->pens[PEN_BLACK]));
    r->props.showAlways = 0;
    addObjAttr(r, "VISA_ATTRIBUT", "ID", ATTR_VALUE_ROW, "");
    r->inside = 1;
    const int live = liveScreenAreas();
    drawAreaObject(r, env, env->pens[PEN_BLACK]);
    ASSERT_EQ(r->savedAreas->count, 1u);
    EXPECT_EQ(liveScreenAreas(), live + 1);
    EXPECT_GT(window.count(RECT{0, 0, W, H}, VALUE_FILL), 0);
    drawAreaObject(r, env, env->pens[PEN_BACKGROUND]);
    EXPECT_EQ(r->savedAreas->count, 0u);
    EXPECT_EQ(liveScreenAreas(), live);
    // Nothing of the box or the object is left on either context.
    EXPECT_EQ(window.countOther(RECT{0, 0, W, H}, {BG}), 0);
    EXPECT_EQ(buffer.countOther(RECT{0, 0, W, H}, {BG}), 0);
}

// The machine entering and leaving an object under the cursor, with the Win32 services: an
// event is drawn red while the cursor is on it, a resource shows its value box, and leaving
// puts the plain picture back on both contexts.
TEST_F(DrawTest, EnteringAndLeavingEmphasiseAndRestore) {
    const Q9FsmWindow previous = fsmWindow();
    installFsmWindowServices();
    fsm_init();
    Event *e = add(newEvent(win(hwnd), env, nullptr, 100, 100, 300, 200, env->pens[PEN_BLACK]));
    Resource *r = add(newResource(win(hwnd), env, "R1", 500, 100, 700, 200, env->pens[PEN_BLACK]));
    r->props.showAlways = 0;
    addObjAttr(r, "VISA_ATTRIBUT", "ID", ATTR_VALUE_ROW, "");
    drawAll();
    const auto plain = window.snapshot();
    const RECT all{0, 0, W, H};
    auto moveTo = [&](int32_t x, int32_t y) {
        env->cursorX = x;
        env->cursorY = y;
        fsm(TRNSFRD_FSM, env);
    };
    moveTo(200, 150);
    EXPECT_EQ(env->state, INEVENT);
    EXPECT_EQ(env->current_event, e);
    EXPECT_GT(window.count(all, RGB(255, 0, 0)), 100) << "the event in the red pen";
    expectSamePictures();
    moveTo(600, 150);
    EXPECT_EQ(env->state, INRESOURCE);
    EXPECT_EQ(env->current_resource, r);
    EXPECT_EQ(env->current_event, nullptr);
    EXPECT_EQ(r->savedAreas->count, 1u);
    EXPECT_GT(window.count(all, VALUE_FILL), 0);
    moveTo(900, 600);
    EXPECT_EQ(env->state, IDLE);
    EXPECT_EQ(env->current_object, border);
    EXPECT_EQ(r->savedAreas->count, 0u);
    EXPECT_EQ(window.snapshot(), plain);
    EXPECT_EQ(buffer.snapshot(), plain);
    setFsmWindow(previous);
}
