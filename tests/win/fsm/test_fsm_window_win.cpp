// The state machine's window services on Win32: hit tests through real GDI regions, the cursor,
// the window under it, the left-button release and the arrow-key record.
#include <algorithm>
#include <vector>

#include "fsm/fsm.h"
#include "fsm/fsm_window.h"
#include "win/fsm/fsm_window_win.h"
#include "win/frame/win_utility.h"
#include "model/draw_iface.h"
#include "model/model_hooks.h"
#include "model/object_utility.h"
#include "test_draw_fixture.h"
#include "window/hittest.h"
#include "window/hittest_kinds.h"

// The arrow-key record of the diagram windows (child_services.h, whose word names clash with
// the machine's own).
void setArrowKeyState(const int32_t words[7]);

namespace {
Q9Window win(HWND h) { return reinterpret_cast<Q9Window>(h); }

std::vector<LPARAM> g_ups;
WNDPROC g_original = nullptr;
LRESULT CALLBACK recordUps(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_LBUTTONUP) g_ups.push_back(lParam);
    return CallWindowProcW(g_original, window, message, wParam, lParam);
}

Q9Gdi regionOf(Q9Obj *o) {
    switch (o->id) {
    case EVENT_Q9: return static_cast<Event *>(o)->region;
    case STORE_Q9: return static_cast<Store *>(o)->region;
    case TERMINAL_Q9: return static_cast<Terminal *>(o)->region;
    case REFERENCE_Q9: return static_cast<Reference *>(o)->region;
    default: return nullptr;
    }
}
int alwaysOver(Env *) { return 1; }
} // namespace

TEST_F(DrawTest, FsmWindowServicesOnWin32) {
    const Q9FsmWindow previous = fsmWindow();
    const ModelHooks previousHits = modelHooks();
    installFsmWindowServices();
    const Q9FsmWindow &w = fsmWindow();
    const ModelHooks &hits = modelHooks();

    // An event's elliptic region: its centre is hit, its corner is not; the process under the
    // corner is found there instead.
    Process *p = add(newProcess(win(hwnd), env, nullptr, 90, 90, 320, 220, env->pens[PEN_BLACK]));
    Event *e = add(newEvent(win(hwnd), env, nullptr, 100, 100, 300, 200, env->pens[PEN_BLACK]));
    EXPECT_EQ(hits.objectAtPoint(200, 150, env), e);
    EXPECT_EQ(hits.objectAtPoint(101, 101, env), p);
    EXPECT_EQ(hits.objectOfKindAtPoint(PROCESS_Q9, 200, 150, env), p);
    EXPECT_TRUE(modelDraw().pointInRegion(e->region, 200, 150));
    EXPECT_FALSE(modelDraw().pointInRegion(e->region, 101, 101));
    EXPECT_FALSE(modelDraw().pointInRegion(nullptr, 200, 150));

    // The cursor goes where it is put; the hidden test window is not under it.
    w.setCursorScreenPos(40, 50);
    Q9Point at{};
    ASSERT_TRUE(w.getCursorScreenPos(&at));
    EXPECT_EQ(at.x, 40);
    EXPECT_EQ(at.y, 50);
    EXPECT_EQ(w.cursorOverWindow(env), 0);
    EXPECT_EQ(w.cursorOverWindow(nullptr), 0);

    // A left-button release reaches the window at the client point.
    g_ups.clear();
    g_original = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(recordUps)));
    w.sendLeftButtonUp(env, 123, 45);
    SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_original));
    ASSERT_EQ(g_ups.size(), 1u);
    EXPECT_EQ(LOWORD(g_ups[0]), 123);
    EXPECT_EQ(HIWORD(g_ups[0]), 45);

    // The arrow-key record the key handler stored.
    const int32_t stored[7] = {1, 0, 0, 0, 1, 0, 0};
    setArrowKeyState(stored);
    int32_t read[ARROW_KEY_WORDS] = {};
    w.getArrowKeyState(read);
    for (int i = 0; i < ARROW_KEY_WORDS; ++i) EXPECT_EQ(read[i], stored[i]) << i;
    const int32_t none[7] = {};
    setArrowKeyState(none);

    // The connection line's cross cursor and the arrow the machine puts back.
    loadCursors();
    w.setCrossCursor();
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_CROSS));
    w.setArrowCursor();
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_ARROW));
    setFsmWindow(previous);
    setModelHooks(previousHits);
}

// The hit tests ask a region only inside its shape's box: at every point around each kind of
// shape GDI makes (small, odd, wide, tall, flat, zoomed, partly off the window), edges and
// corners included, the object is hit exactly where its region holds the point: by its
// containment test, by a table scan and by the test of the current object.
TEST_F(DrawTest, RegionHitsMatchTheRegionsAtEveryPointAroundTheShape) {
    const Q9FsmWindow previous = fsmWindow();
    const ModelHooks previousHits = modelHooks();
    installFsmWindowServices();
    Q9FsmWindow w = fsmWindow();
    w.cursorOverWindow = alwaysOver;
    setFsmWindow(w);
    Env *const outer = gEnv;
    gEnv = env;
    const Q9Gdi pen = env->pens[PEN_BLACK];
    const Q9Window wnd = win(hwnd);
    const int32_t boxes[][4] = {{100, 100, 101, 101}, {100, 100, 103, 102}, {200, 120, 207, 131},
                                {300, 100, 360, 160}, {400, 100, 561, 120}, {600, 100, 611, 190},
                                {-20, 300, 15, 333}, {700, 300, 700, 340}};
    for (const auto &b : boxes) {
        add(newEvent(wnd, env, nullptr, b[0], b[1], b[2], b[3], pen));
        add(newTerminal(wnd, env, nullptr, b[0], b[1] + 250, b[2], b[3] + 250, pen));
        add(newReference(wnd, env, nullptr, b[0], b[1] + 500, b[2], b[3] + 500, pen));
    }
    for (int i = 0; i < 5; ++i) add(newStore(wnd, env, nullptr, 80 + 130 * i, 40 + 17 * i, pen));
    add(newStore(wnd, env, nullptr, 10, 700, pen));

    for (int zoom : {100, 130, 370, 1400}) {
        setView(zoom, 512 + zoom / 10, 384 - zoom / 20);
        for (int i = 0; i < env->nextObj; ++i) {
            Q9Obj *o = env->objTab[i];
            const Q9Gdi region = regionOf(o);
            if (!region) continue;
            RECT box{};
            ASSERT_NE(GetRgnBox(reinterpret_cast<HRGN>(region), &box), ERROR);
            Q9Rect corners{};
            if (o->id == STORE_Q9) {
                const Q9Point *p = static_cast<Store *>(o)->wPentagon;
                corners = Q9Rect{p[0].x, p[4].y, p[2].x, p[1].y};
            } else {
                corners = *get_object_rect(o);
            }
            set_current_object(env, o);
            int inside = 0, differing = 0;
            for (int32_t y = std::min(corners.top, corners.bottom) - 3; y <= std::max(corners.top, corners.bottom) + 3; ++y)
                for (int32_t x = std::min(corners.left, corners.right) - 3; x <= std::max(corners.left, corners.right) + 3;
                     ++x) {
                    const int truth = PtInRegion(reinterpret_cast<HRGN>(region), x, y) ? 1 : 0;
                    inside += truth;
                    env->cursorX = x;
                    env->cursorY = y;
                    if (objectContainsPoint(x, y, o) != truth || IsCursorInCurrentObject() != truth ||
                        (objectInArrayAt(x, y, &o, 1, 0xFFFFFFFFu) == o) != (truth == 1) ||
                        (truth && !regionMayHoldPoint(o, x, y)))
                        ++differing;
                }
            EXPECT_EQ(differing, 0) << "kind " << o->id << " at zoom " << zoom << ", region box " << box.left << ","
                                    << box.top << "-" << box.right << "," << box.bottom;
            if (!IsRectEmpty(&box)) {
                EXPECT_GT(inside, 0) << "kind " << o->id << " at zoom " << zoom;
            }
        }
    }
    set_current_object(env, border);
    gEnv = outer;
    setFsmWindow(previous);
    setModelHooks(previousHits);
}
