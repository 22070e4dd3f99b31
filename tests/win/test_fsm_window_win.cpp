// The state machine's window services on Win32: hit tests through real GDI regions, the cursor,
// the window under it, the left-button release and the arrow-key record.
#include <vector>

#include "fsm/fsm_window.h"
#include "fsm_window_win.h"
#include "itemhandlers_win.h"
#include "test_draw_fixture.h"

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
} // namespace

TEST_F(DrawTest, FsmWindowServicesOnWin32) {
    const Q9FsmWindow previous = fsmWindow();
    installFsmWindowServices();
    const Q9FsmWindow &w = fsmWindow();

    // An event's elliptic region: its centre is hit, its corner is not; the process under the
    // corner is found there instead.
    Process *p = add(newProcess(win(hwnd), env, nullptr, 90, 90, 320, 220, env->pens[PEN_BLACK]));
    Event *e = add(newEvent(win(hwnd), env, nullptr, 100, 100, 300, 200, env->pens[PEN_BLACK]));
    EXPECT_EQ(w.objectAtPoint(200, 150, env), e);
    EXPECT_EQ(w.objectAtPoint(101, 101, env), p);
    EXPECT_EQ(w.objectOfKindAtPoint(PROCESS_Q9, 200, 150, env), p);
    EXPECT_TRUE(w.pointInRegion(e->region, 200, 150));
    EXPECT_FALSE(w.pointInRegion(e->region, 101, 101));
    EXPECT_FALSE(w.pointInRegion(nullptr, 200, 150));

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
}
