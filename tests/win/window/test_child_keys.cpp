// The diagram window's own keys, called as the window procedure calls them: TAB order, Home
// and End, the keypad's view regions and their repeats, layer toggles and their refusal, and
// the short text of the space key.
#include <string>
#include <vector>

#include "win/window/child_keys.h"
#include "fsm/fsm_iface.h"
#include "model/object_utility.h"
#include "win/window/shorttext.h"
#include "test_draw_fixture.h"
#include "model/window_iface.h"

namespace {
Q9Window win(HWND h) { return reinterpret_cast<Q9Window>(h); }

// What the replaced services and the subclassed window procedure saw during one test; SetUp
// empties all three, since globals outlive the fixture object.
std::vector<UINT> g_chars;
std::vector<std::string> g_userErrors;
std::vector<Q9Obj *> g_centred;
WNDPROC g_original = nullptr;

// Notes the character and still hands the message on, so the window reacts as it would without the
// recorder.
LRESULT CALLBACK recordChars(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CHAR) g_chars.push_back((UINT)wParam);
    return CallWindowProcW(g_original, window, message, wParam, lParam);
}
void userError(Env *, int, const char *text) { g_userErrors.push_back(text); }
int centre(Env *, Q9Obj *o, int) {
    g_centred.push_back(o);
    return 1;
}

class ChildKeys : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        fsm_init();
        // The key code keeps its state outside the fixture, so a key left down by one test would
        // count as a repeat in the next.
        resetChildKeyState();
        g_chars.clear();
        g_userErrors.clear();
        g_centred.clear();
        // Only these two services are filled in; the others stay null while a test runs, and
        // TearDown puts the earlier set back.
        Q9WindowServices s{};
        s.childMsgToStatusBar = userError;
        s.centerInDiagram = centre;
        previousServices = setWindowServices(s);
        g_original = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(recordChars)));
    }
    // Undoes SetUp before the base class cleans up: the window gets its own procedure back while
    // it still exists, and no process of the test stays current.
    void TearDown() override {
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_original));
        setWindowServices(previousServices);
        set_current_object(env, border);
        DrawTest::TearDown();
    }
    Process *process(int32_t l, int32_t t, int32_t r, int32_t b) {
        return add(newProcess(win(hwnd), env, nullptr, l, t, r, b, env->pens[PEN_BLACK]));
    }
    // lParam is 0, so the bit Windows sets for an auto-repeat is absent: calling down twice with
    // no up between is what makes a repeat here.
    void down(WPARAM key) { wm_keydown_child(hwnd, env, key, 0); }
    void up(WPARAM key) { wm_keyup_child(hwnd, env, key, 0); }
    // A key pressed and released, past the TAB guard of 100 ms.
    void tab() {
        // Forgets the previous TAB, so that consecutive steps need no real waiting.
        resetChildKeyState();
        down(VK_TAB);
    }
    Q9WindowServices previousServices{};
};
} // namespace

TEST_F(ChildKeys, TabOrderFollowsTheDistanceOfTheReferencePoint) {
    Process *a = process(0, 100, 40, 140), *b = process(100, 0, 140, 40), *c = process(50, 50, 90, 90);
    // The key is the squared distance of the upper left corner from the origin: 0² + 100² = 10000
    // for a, 50² + 50² = 5000 for c.
    EXPECT_EQ(tabKey(a), 10000);
    EXPECT_EQ(tabKey(b), 10000);
    EXPECT_EQ(tabKey(c), 5000);
    set_current_object(env, c);
    // From c, the smallest key, TAB goes to the larger ones and then wraps. a and b tie at 10000,
    // and the one added later, b, comes first.
    const Q9Obj *expected[] = {b, a, c};
    for (const Q9Obj *next : expected) {
        tab();
        EXPECT_EQ(env->current_object, next);
    }
    // Backwards from the first: the last.
    EXPECT_EQ(tabToNextObj(env, 1, 0), a);
}

TEST_F(ChildKeys, TabMovesNothingWithOneObjectOrTooSoon) {
    Process *only = process(100, 100, 200, 200);
    set_current_object(env, only);
    EXPECT_EQ(tabToNextObj(env, 0, 0), nullptr);
    tab();
    EXPECT_EQ(env->current_object, only);
    // Two TABs within 100 ms step once.
    Process *other = process(300, 300, 400, 400);
    resetChildKeyState();
    down(VK_TAB);
    // With two objects a second step would wrap back to the first, so ending on the other one
    // proves a single step.
    down(VK_TAB);
    EXPECT_EQ(env->current_object, other);
    // Nothing is current: nothing happens.
    set_current_object(env, border);
    tab();
    EXPECT_EQ(env->current_object, border);
}

TEST_F(ChildKeys, TabOnlyVisitsObjectsOnVisibleLayers) {
    Process *a = process(0, 0, 40, 40), *hidden = process(50, 50, 90, 90), *c = process(100, 100, 140, 140);
    // The keys are 0, 5000 and 20000, so a TAB that ignored layers would stop here before reaching
    // c.
    set_object_layer_bits(hidden, 0x4);
    set_current_object(env, a);
    tab();
    EXPECT_EQ(env->current_object, c);
}

TEST_F(ChildKeys, HomeAndEnd) {
    add(newPipe(win(hwnd), env, nullptr, 100, 100, 500, 400, env->pens[PEN_BLACK]));
    add(newTextNote(win(hwnd), env, "n", "", 10, 10, 50, 50, 10, 10, 50, 50, "Arial", 10, 1));
    down(VK_HOME);
    down(VK_END);
    EXPECT_TRUE(g_centred.empty()) << "flows and notes have no rectangle";
    // The farthest is added first, so picking by order of creation would give the wrong answers
    // below.
    Process *farthest = process(600, 500, 700, 600), *nearest = process(50, 60, 90, 90);
    down(VK_HOME);
    down(VK_END);
    ASSERT_EQ(g_centred.size(), 2u);
    EXPECT_EQ(g_centred[0], nearest);
    EXPECT_EQ(g_centred[1], farthest);
    // Already current: nothing.
    set_current_object(env, nearest);
    down(VK_HOME);
    EXPECT_EQ(g_centred.size(), 2u);
}

TEST_F(ChildKeys, KeypadJumpsOnceThenZoomsOutFromTheThirdRepeat) {
    down(VK_NUMPAD5);
    EXPECT_EQ(env->Px, env->dia_maxX * 6 / 12);
    // Multiplied before divided, as 6 / 12 alone is 0 in integers.
    EXPECT_EQ(env->Py, env->dia_maxY * 6 / 12);
    down(VK_NUMPAD5);
    down(VK_NUMPAD5);
    EXPECT_TRUE(g_chars.empty());
    // The fourth press is the third repeat: it and the fifth send one 'z' each, while the two
    // before sent nothing.
    down(VK_NUMPAD5);
    down(VK_NUMPAD5);
    EXPECT_EQ(g_chars, (std::vector<UINT>{'z', 'z'}));
    // The release ends the run of repeats, so the next key jumps again instead of zooming.
    up(VK_NUMPAD5);
    down(VK_NUMPAD7);
    EXPECT_EQ(env->Px, env->dia_maxX * 1 / 12);
    EXPECT_EQ(env->Py, env->dia_maxY * 1 / 12);
    up(VK_NUMPAD7);
    down(VK_NUMPAD3);
    EXPECT_EQ(env->Px, env->dia_maxX * 11 / 12);
    EXPECT_EQ(env->Py, env->dia_maxY * 11 / 12);
    up(VK_NUMPAD3);
}

TEST_F(ChildKeys, LayerToggles) {
    POINT inside{500, 400};
    ClientToScreen(hwnd, &inside);
    SetCursorPos(inside.x, inside.y);
    set_object_layer_bits(border, 0x1);
    // The cases build on each other: digit n flips bit n - 1 of the mask the previous case left,
    // 0x1 to 0x3 to 0x2, and at last to 0x0.
    struct Case {
        const char *what;
        bool pressed;
        WPARAM key;
        uint32_t layers;
    } cases[] = {
        {"2 shows layer 2", true, '2', 0x3},
        {"1 hides layer 1", true, '1', 0x2},
        {"9 never toggles", true, '9', 0x2},
        {"released without a press", false, '3', 0x2},
        {"the last visible layer may go", true, '2', 0x0},
    };
    for (const Case &c : cases) {
        if (c.pressed) down(c.key);
        SetCursorPos(inside.x, inside.y); // other tests may move it meanwhile
        // The toggle happens on release, and only after a press of the same key, which is why the
        // pointer is placed just before this call.
        up(c.key);
        EXPECT_EQ(get_object_layers(border), c.layers) << c.what;
    }
    EXPECT_TRUE(g_userErrors.empty());
    // The last layer of an object is refused and reported; an object's mask never changes.
    set_object_layer_bits(border, 0x1);
    Process *p = process(100, 100, 200, 200);
    set_object_layer_bits(p, 0x1);
    set_current_object(env, p);
    down('1');
    SetCursorPos(inside.x, inside.y);
    up('1');
    EXPECT_EQ(get_object_layers(p), 0x1u);
    EXPECT_EQ(get_object_layers(border), 0x1u);
    ASSERT_EQ(g_userErrors.size(), 1u);
    // rfind from position 0 tests the beginning only; the rest of the message is left open.
    EXPECT_EQ(g_userErrors[0].rfind("Minst ett skikt måste vara påslaget i processen", 0), 0u);
}

TEST_F(ChildKeys, SpaceOpensOneShortTextUntilReleased) {
    Process *p = process(100, 100, 300, 200);
    set_current_object(env, p);
    // The point lies inside the process, whose rectangle runs from 100,100 to 300,200.
    env->cursorX = 150;
    env->cursorY = 150;
    down(VK_SPACE);
    // Kept apart because the release clears the field, and the handle is needed afterwards to see
    // that the window is gone.
    HWND box = reinterpret_cast<HWND>(env->shortTextWindow);
    ASSERT_TRUE(box);
    EXPECT_EQ(env->closed, 1);
    EXPECT_EQ(shortTextShown, 1);
    down(VK_SPACE); // auto-repeat
    EXPECT_EQ(reinterpret_cast<HWND>(env->shortTextWindow), box);
    // Still 1, not 2: a repeat neither opens a second box nor counts the first one twice.
    EXPECT_EQ(env->closed, 1);
    up(VK_SPACE);
    EXPECT_FALSE(IsWindow(box));
    EXPECT_EQ(env->shortTextWindow, nullptr);
    EXPECT_EQ(env->closed, 0);
    EXPECT_EQ(shortTextShown, 0);
    // Outside the diagram object's rectangle nothing opens.
    env->cursorX = env->dia_maxX + 10;
    down(VK_SPACE);
    EXPECT_EQ(env->shortTextWindow, nullptr);
    up(VK_SPACE);
}
