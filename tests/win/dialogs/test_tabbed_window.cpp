// The tabbed property window in this process over a real diagram window: its size from the
// drawing area (1001 x 601 gives 750 x 450) with every control of every page inside its page,
// and the tab-jump lists' shared operations over real controls. Boxes are recorded, never shown.
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "win/window/child.h"
#include "dialogs/editmanager.h"
#include "dialogs/editmanager_tables.h"
#include "diagram_window.h"
#include "win/dialogs/dialogs_iface.h"
#include "win/window/drawQ9Object.h"
#include "model/childtable.h"
#include "frame/session.h"
#include "frame/sm_stack.h"
#include "host.h"
#include "items/items.h"
#include "list/alloc.h"
#include "win/frame/mainwnd.h"
#include "win/dialogs/tab_pages.h"
#include "win/items/product_tree.h"
#include "win/frame/menu_window_hndlr.h"
#include "model/draw_iface.h"
#include "model/env.h"
#include "model/object_utility.h"
#include "frame/utility.h"
#include "model/objects.h"
#include "win/dialogs/object_dialog.h"
#include "win/window/open_diagram.h"
#include "reader/checksum.h"
#include "reader/integrity.h"
#include "win/frame/tabjump.h"
#include "win/frame/win_utility.h"
#include "win/frame/app_messages.h"

namespace {

// Titles of the message boxes asked for since the last clear. The tests take an empty list as
// proof that no question was put.
std::vector<std::string> g_boxes;
// Stands in for the host's message box. It keeps the title, a null one as an empty string, and
// answers OK at once, so no test waits for a user.
int recordBox(Q9Window, unsigned, const char *title, const char *) {
    g_boxes.push_back(title ? title : "");
    return Q9_IDOK;
}
void noBeep(unsigned, unsigned) {}

std::string writeSigned(const std::string &name, const std::string &text) {
    return writeSignedDiagram(testTempFolder("q9tabbedtest") + name, text);
}

// The tests look up p1 and f1 by these names. The text must end in a newline, because
// writeSignedDiagram appends the checksum line straight after it.
const char kDiagram[] = "diagram\n"
                        "border d1 0 0 3000 2000\n"
                        "process p1 200 200 500 400\n"
                        "store s1 1000 900\n"
                        "flow f1 500 300 700 300 700 900 950 900 1\n";

// Each test gets a main window and the recording host, but opens the diagram itself through
// openDiagramWindow. The host and drawing tables belong to the whole process, so the former ones
// are kept here and put back afterwards.
class TabbedWindow : public ::testing::Test {
protected:
    // Once for the suite: a class name stays registered in the process, and registering it again
    // would fail.
    static void SetUpTestSuite() {
        registerDiagramWindowClasses(L"Q9TabbedTestMain");
    }
    void SetUp() override {
        g_boxes.clear();
        Q9Host h{};
        h.messageBox = recordBox;
        h.beep = noBeep;
        previousHost = setHost(h);
        // Read before the Win32 table is installed; the other way round, TearDown would put back
        // the wrong one.
        previousDraw = modelDraw();
        installWin32ModelDraw();
        installEditManager();
        createFonts(2, nullptr);
        main = makeTestMainWindow(L"Q9TabbedTestMain");
        setMainWindow(main);
        sm_clear();
        clear_window_menu_entries();
        createProductTable(); // the program's table, made at start
        // Counted after the product table is made, so the table's own blocks belong to the
        // baseline.
        allocatedBefore = wallocCount();
    }
    void TearDown() override {
        while (getNumberOfChildren() > 0) destroyOwnWindow((HWND)childByIndex(0));
        // Compared once the diagram windows are gone, as their blocks would count as leaks, and
        // before freeProductTable, as the baseline was taken with that table standing.
        EXPECT_EQ(wallocCount(), allocatedBefore) << "blocks leaked";
        freeProductTable();
        destroyOwnWindow(main);
        setMainWindow(nullptr);
        deleteFonts();
        setModelDraw(previousDraw);
        setHost(previousHost);
    }
    // Leaves the new window in diagram and answers its environment, or null when openDiagram does
    // not answer 1. Index 0 is the new window because TearDown closes the diagram windows of the
    // test before.
    Env *openDiagramWindow() {
        if (openDiagramAt(main, writeSigned("tabbed.q9", kDiagram)) != 1) return nullptr;
        diagram = (HWND)childByIndex(0);
        return GetChildEnv((Q9Window)diagram);
    }
    HWND main = nullptr, diagram = nullptr;
    Q9Host previousHost{};
    Q9ModelDraw previousDraw{};
    int allocatedBefore = 0;
};

// Answers null when this thread has no such window. The enumeration runs on after a match, so with
// several the last one listed is answered.
HWND findTabbed() {
    HWND found = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND w, LPARAM p) -> BOOL {
            wchar_t name[32] = L"";
            GetClassNameW(w, name, 32);
            // The lambda can capture nothing, since it must convert to a plain callback pointer;
            // the address of found travels in the LPARAM instead.
            if (!lstrcmpW(name, L"ObjectDialog")) *reinterpret_cast<HWND *>(p) = w;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// Every child at any depth lies inside the client area of the window it stands in.
void expectInside(HWND window, const char *what) {
    // Only the direct children are walked from here, so the caller runs this for the window, the
    // tab control and the page in turn.
    RECT c{};
    GetClientRect(window, &c);
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        // A window counts as visible only when its parents are too, so a page's controls are
        // checked only while that page is shown.
        if (!IsWindowVisible(child)) continue;
        RECT r{};
        GetWindowRect(child, &r);
        // Screen coordinates become the window's client coordinates; the 2 is for the rectangle's
        // two corner points.
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT *>(&r), 2);
        const int id = GetDlgCtrlID(child);
        // Right and bottom are exclusive in a RECT, so a control that ends exactly at the client
        // edge is still inside.
        EXPECT_TRUE(r.left >= c.left && r.top >= c.top && r.right <= c.right && r.bottom <= c.bottom)
            << what << ": control " << id << " at " << r.left << "," << r.top << "-" << r.right << "," << r.bottom
            << " outside " << c.right << "x" << c.bottom;
    }
}

} // namespace

// Neither side divides evenly by four, so the expected size also shows that fractions are dropped:
// 1001 * 3 / 4 = 750.75 gives 750 and 601 * 3 / 4 = 450.75 gives 450.
TEST_F(TabbedWindow, ADrawingAreaOf1001By601GivesAWindowOf750By450WithEveryControlInside) {
    Env *env = openDiagramWindow();
    ASSERT_TRUE(env);
    // The drawing area is the back buffer; the diagram's extent (four times the screen) plays no part.
    env->screenWidth = 1001;
    env->screenHeight = 601;
    // Three quarters of these would be 3003 by 1803, so a size taken from the extent by mistake
    // fails the test.
    env->dia_maxX = 4004;
    env->dia_maxY = 2404;
    struct Case {
        int kind;
        const char *name;
        int pages;
    } cases[] = {{PROCESS_Q9, "p1", 6}, {PIPE_Q9, "f1", 7}, {BORDER_Q9, "d1", 6}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        Q9Obj *o = k.kind == BORDER_Q9 ? env->border : find_named_object(k.kind, k.name, env);
        ASSERT_TRUE(o);
        // Counted anew for each object, so a leak is reported under the name of the object that
        // caused it.
        const int blocks = wallocCount();
        open_tabbed_object_dialog(o, diagram, GetModuleHandleW(nullptr));
        HWND d = findTabbed();
        ASSERT_TRUE(d);
        RECT w{};
        GetWindowRect(d, &w);
        // Three quarters; each page is laid out to fit inside it.
        EXPECT_EQ(w.right - w.left, 750);
        EXPECT_EQ(w.bottom - w.top, 450);
        expectInside(d, "window");
        HWND tab = static_cast<HWND>(GetPropW(d, L"tabwnd"));
        // Asserted, not just expected, because the loop below trusts this number as its bound.
        ASSERT_EQ(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0), k.pages);
        for (int i = 0; i < k.pages; ++i) {
            // Unlike TCM_SETCURSEL, this message makes the control notify its parent of the
            // change, so the page is switched as it is by a user's click.
            SendMessageW(tab, TCM_SETCURFOCUS, i, 0);
            HWND page = shownTabPage(d);
            ASSERT_TRUE(page) << i;
            const std::string what = "page " + std::to_string(i);
            expectInside(tab, what.c_str());
            expectInside(page, what.c_str());
            RECT shown{};
            GetClientRect(page, &shown);
            // Only the flow f1 gets here: it has seven pages, while the process and the border
            // stop at index 5.
            if (i == 6) {
                // The painted counts stand inside the page, clear of the tree and the buttons.
                RECT button{}, tree{}, both{};
                GetWindowRect(GetDlgItem(page, PRODUCT_TREE_ADD), &button);
                MapWindowPoints(nullptr, page, reinterpret_cast<POINT *>(&button), 2);
                GetWindowRect(GetDlgItem(page, PRODUCT_TREE_VIEW), &tree);
                MapWindowPoints(nullptr, page, reinterpret_cast<POINT *>(&tree), 2);
                // Works from the page's width and the top of the Add button, which is why the
                // button was first mapped into the page's coordinates.
                const RECT counts = contentCountsRect(shown.right, button.top);
                EXPECT_TRUE(counts.left >= 0 && counts.top >= 0 && counts.right <= shown.right && counts.bottom <= shown.bottom)
                    << "the content page's counts are cut";
                // IntersectRect answers nonzero only for a real overlap, so rectangles that merely
                // touch pass. Its output in both is not used.
                EXPECT_FALSE(IntersectRect(&both, &counts, &tree)) << "the counts lie over the tree";
                EXPECT_FALSE(IntersectRect(&both, &counts, &button)) << "the counts lie over the buttons";
            }
        }
        // The same command as the Cancel button sends. SendMessageW returns after it is handled,
        // so the window's end can be checked at once.
        SendMessageW(d, WM_COMMAND, IDCANCEL, 0);
        EXPECT_FALSE(IsWindow(d));
        EXPECT_TRUE(g_boxes.empty()) << "a question after looking at the pages";
        g_boxes.clear();
        EXPECT_EQ(wallocCount(), blocks) << "the window's blocks are all given back";
        EXPECT_EQ(env->closed, 0) << "the lock came down";
        EXPECT_EQ(openObjectDialogs(), 0);
    }
    EXPECT_TRUE(g_boxes.empty()) << g_boxes[0];
}

// The clone of p1 has no diagram window to take a size from, so the fixed 800 by 600 applies, cut
// down to the work area on a small screen.
TEST_F(TabbedWindow, AnObjectWithoutADiagramWindowGets800By600) {
    Env *env = openDiagramWindow();
    ASSERT_TRUE(env);
    Process *p1 = static_cast<Process *>(find_named_object(PROCESS_Q9, "p1", env));
    // A separate object owned by the test, so clearing its window leaves the diagram's own p1 as
    // it was.
    Process *loose = cloneKind(p1);
    loose->window = nullptr;
    // The window is opened below by openTabbedObjectDialogWindow directly, so the test itself does
    // the steps around it: registering, raising the count and, before closing, taking the lock.
    registerObjectDialog(diagram, GetModuleHandleW(nullptr));
    raiseOpenObjectDialogs();
    HWND d = openTabbedObjectDialogWindow(loose);
    ASSERT_TRUE(d);
    RECT w{};
    GetWindowRect(d, &w);
    RECT area{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    // On a work area 1024 wide and 560 high the window would be 800 by 560.
    EXPECT_EQ(w.right - w.left, std::min<LONG>(800, area.right - area.left));
    EXPECT_EQ(w.bottom - w.top, std::min<LONG>(600, area.bottom - area.top));
    EXPECT_TRUE(w.left >= area.left && w.top >= area.top && w.right <= area.right && w.bottom <= area.bottom)
        << "fitted into the work area, so OK and Avbryt can be reached";
    fsmSemaphore(&env->closed, FSM_LOCK); // what the opener raised; the notice lowers it
    SendMessageW(d, WM_COMMAND, IDCANCEL, 0);
    EXPECT_FALSE(IsWindow(d));
    // Freed only after the window that was opened on it is gone.
    free_object(loose);
}

namespace {
// Its address is what matters: the tests compare a button's current procedure with it to see
// whether the button is subclassed.
LRESULT CALLBACK marker(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcW(w, m, wp, lp); }

// Four real buttons on a parent that is never shown, and an empty jump list for each test to fill.
class TabJump : public ::testing::Test {
protected:
    void SetUp() override {
        parent = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW, 0, 0, 300, 300, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
        for (int i = 0; i < 4; ++i) {
            buttons[i] = CreateWindowExW(0, L"BUTTON", L"b", WS_CHILD | WS_VISIBLE, 0, 30 * i, 50, 25, parent,
                                         (HMENU)(INT_PTR)(100 + i), GetModuleHandleW(nullptr), nullptr);
            // Noted before a test adds the button to the list, which replaces the procedure.
            original[i] = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(buttons[i], GWLP_WNDPROC));
        }
        list = createTabJumpList();
        ASSERT_TRUE(list);
    }
    // The list holds the former procedures, so they are put back before it is freed, and the
    // buttons go last with their parent. A test that has already destroyed the list sets it to
    // null to skip this.
    void TearDown() override {
        if (list) {
            restoreSubclassProcs(list);
            listfree(list);
        }
        destroyOwnWindow(parent);
    }
    HWND parent = nullptr, buttons[4] = {};
    WNDPROC original[4] = {};
    Q9List *list = nullptr;
};
} // namespace

// A control takes two places in the list, so the positions passed and answered are even: 0 is the
// first control, 2 the second and 6 the fourth. A nonzero last argument steps backwards.
TEST_F(TabJump, NextSkipsDisabledControlsAndWraps) {
    EXPECT_EQ(tabJumpNextFrom(list, 0, 0), nullptr) << "no pairs";
    ASSERT_TRUE(tabJumpAdd(list, marker, buttons[0]));
    EXPECT_EQ(tabJumpNextFrom(list, 0, 0), nullptr) << "one control: the focus stays";
    ASSERT_TRUE(tabJumpAdd(list, marker, buttons[1]));
    EXPECT_EQ(tabJumpNextFrom(list, 0, 0), buttons[1]);
    EXPECT_EQ(tabJumpNextFrom(list, 0, 1), buttons[1]) << "with two, both ways lead to the other";
    ASSERT_TRUE(tabJumpAdd(list, marker, buttons[2]));
    // Position 2 is the second pair, so buttons 1 and 2 move on to positions 4 and 6.
    ASSERT_TRUE(tabJumpInsert(list, marker, buttons[3], 2)); // 0, 3, 1, 2
    EXPECT_EQ(tabJumpIndexOf(list, buttons[3]), 2);
    EXPECT_EQ(tabJumpFormerProc(list, 2), original[3]);
    EXPECT_EQ(tabJumpNextFrom(list, 6, 0), buttons[0]) << "the last wraps to the first";
    EXPECT_EQ(tabJumpNextFrom(list, 0, 1), buttons[2]) << "the first wraps back to the last";
    EnableWindow(buttons[3], FALSE);
    EXPECT_EQ(tabJumpNextFrom(list, 0, 0), buttons[1]) << "a disabled control is skipped";
    EnableWindow(buttons[1], FALSE);
    EnableWindow(buttons[2], FALSE);
    EXPECT_EQ(tabJumpNextFrom(list, 0, 0), nullptr) << "nothing else enabled: the focus stays";
    // Shift as the thread's keyboard state has it.
    EnableWindow(buttons[2], TRUE);
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    // The high bit means the key is down. The state belongs to the thread, so it is cleared again
    // below, or later tests would run with Shift held.
    keys[VK_SHIFT] = 0x80;
    SetKeyboardState(keys);
    EXPECT_EQ(tabJumpNext(list, 0), buttons[2]);
    keys[VK_SHIFT] = 0;
    SetKeyboardState(keys);
}

TEST_F(TabJump, ControlsGetTheirProceduresBackAndAControlTwiceCountsLast) {
    ASSERT_TRUE(tabJumpAdd(list, marker, buttons[0]));
    ASSERT_TRUE(tabJumpAdd(list, marker, buttons[1]));
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(buttons[0], GWLP_WNDPROC)), marker);
    // A null control is refused and adds nothing: the two pairs above still make four entries.
    EXPECT_FALSE(tabJumpAdd(list, marker, nullptr));
    EXPECT_EQ(list->count, 4u);
    // The second entry goes to the end, and the search finds that one, at 4, and not the first at
    // 0.
    ASSERT_TRUE(tabJumpAdd(list, marker, buttons[0]));
    EXPECT_EQ(tabJumpIndexOf(list, buttons[0]), 4);
    // Button 0 already had marker as its procedure when it was added again, so this also checks
    // that the original one, not marker, stands at the end.
    restoreSubclassProcs(list);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(buttons[i], GWLP_WNDPROC)), original[i]);
    // A list set on a window and its grandparent goes from both.
    HWND inner = CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 10, 10, buttons[2], nullptr, GetModuleHandleW(nullptr), nullptr);
    // inner stands in buttons[2], whose parent is parent, so the two properties are on a window
    // and its grandparent.
    SetPropW(inner, L"tabJumpList", list);
    SetPropW(parent, L"tabJumpList", list);
    EXPECT_EQ(destroyTabJumpList(inner), 1);
    // destroyTabJumpList has disposed of the list, so TearDown must not restore from it or free it
    // again.
    list = nullptr;
    EXPECT_EQ(GetPropW(parent, L"tabJumpList"), nullptr);
    EXPECT_EQ(destroyTabJumpList(inner), 0);
}
