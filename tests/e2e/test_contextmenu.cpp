// End to end: the context menu of a diagram window, driven from the keyboard (another
// process's menus cannot be read under Wine): the status help of its items on the state path,
// and the switches of what is shown.
#include <gtest/gtest.h>

#include "e2e.h"

#include <commctrl.h>

#include <memory>

namespace {

using q9drive::Box;
using q9drive::Q9;

// drawnPixels takes this exact colour for empty canvas, so every pixel that differs from it counts
// as drawn.
const COLORREF kBackground = RGB(235, 235, 156);
const std::wstring kHint = L", --- för mer information tryck F1 ";

// The handles stay null when start does not find their window, and start itself asserts nothing,
// so each test checks the ones it needs before using them.
struct Session {
    std::unique_ptr<Q9> q9;
    HWND main = nullptr;
    HWND diagram = nullptr;
    HWND bar = nullptr;
};

void settle(Session &r, DWORD quietMs = 1500, DWORD maxMs = 20000) { e2e::settle(*r.q9, quietMs, maxMs); }

using e2e::childOfClass;

// Works on a copy of the example in a temporary folder, with a session folder of its own. The
// windows are listed only after settle; if several visible diagram windows exist, the last one
// listed is kept.
Session start() {
    const std::wstring folder = q9drive::makeTempFolder(L"contextmenu");
    const std::wstring path = folder + L"Orderflode.q9";
    q9drive::writeFile(path, q9drive::readFile(q9drive::programFolder() + L"examples\\Orderflode.q9"));
    Q9::Options o;
    o.arguments = L"-notod " + path;
    o.env.push_back(L"session=" + q9drive::makeTempFolder(L"contextmenu-session"));
    Session r;
    r.q9.reset(new Q9(o));
    r.main = r.q9->waitWindow(L"Q9");
    settle(r);
    for (HWND w : r.q9->windows())
        if (Q9::className(w) == L"DiagramWindow" && IsWindowVisible(w)) r.diagram = w;
    if (r.main) r.bar = childOfClass(r.main, STATUSCLASSNAMEW);
    return r;
}

void closeProgram(Session &r) {
    if (!r.main) return;
    // Posted, not sent: a send would wait for the close to be handled, and this thread could not
    // answer the boxes that come up meanwhile.
    PostMessageW(r.main, WM_CLOSE, 0, 0);
    for (int i = 0; i < 40 && !r.q9->waitExit(250);) {
        Box b;
        if (r.q9->waitBox(b, 100)) r.q9->answer(b, IDNO), ++i;
    }
    EXPECT_TRUE(r.q9->waitExit(10000));
}

// Waits until status part 0 ends with the text.
std::wstring waitStatusEnding(const Session &r, const std::wstring &tail, DWORD ms = 5000) {
    // The end may wrap past zero along with the tick count; the signed difference in the loop
    // condition copes with that. With end 4 and now 0xFFFFFFFE it is -6, so the wait goes on.
    DWORD end = GetTickCount() + ms;
    std::wstring got;
    do {
        got = r.q9->statusText(r.bar, 0);
        if (got.size() >= tail.size() && got.compare(got.size() - tail.size(), tail.size(), tail) == 0) break;
        q9drive::pause(50);
    } while ((LONG)(GetTickCount() - end) < 0);
    // On a timeout this is the last text read, not an empty one, so callers test the ending again
    // and can print what stood there.
    return got;
}

// Samples every second pixel both ways, inside a margin of 2: a client area of 100 by 100 gives 48
// by 48 samples. It reads the screen, so a window lying on top would be counted too.
int drawnPixels(HWND window) {
    RECT c{};
    GetClientRect(window, &c);
    HDC screen = GetDC(nullptr);
    int other = 0;
    for (int y = c.top + 2; y < c.bottom - 2; y += 2)
        for (int x = c.left + 2; x < c.right - 2; x += 2) {
            POINT p{x, y};
            ClientToScreen(window, &p);
            const COLORREF v = GetPixel(screen, p.x, p.y);
            // GetPixel gives CLR_INVALID for a point it cannot read, such as one off the screen;
            // that is not drawing.
            if (v != kBackground && v != CLR_INVALID) ++other;
        }
    ReleaseDC(nullptr, screen);
    return other;
}

// The sizes are compared first because their difference is unsigned and would wrap for a text
// shorter than the tail.
bool endsWith(const std::wstring &text, const std::wstring &tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

TEST(ContextMenu, MovingThroughTheDiagramMenuShowsEachItemsHelp) {
    Session r = start();
    ASSERT_TRUE(r.main);
    ASSERT_TRUE(r.diagram);
    ASSERT_TRUE(r.bar);
    BringWindowToTop(r.diagram);
    SetForegroundWindow(r.diagram);
    q9drive::pause(300);
    // The lower left corner of the client area shows only the diagram.
    RECT c{};
    GetClientRect(r.diagram, &c);
    r.q9->postMouse(r.diagram, WM_MOUSEMOVE, 5, c.bottom - 5);
    r.q9->postMouse(r.diagram, WM_RBUTTONDOWN, 5, c.bottom - 5, MK_RBUTTON);
    r.q9->postMouse(r.diagram, WM_RBUTTONUP, 5, c.bottom - 5);
    q9drive::pause(500);
    r.q9->postKey(r.diagram, VK_DOWN);
    // Part 0 shows the state path cut to its last 90 characters: the end of the sentence.
    const std::wstring firstTail = L" registrerade uppgifter om diagrammet" + kHint;
    std::wstring got = waitStatusEnding(r, firstTail);
    EXPECT_TRUE(endsWith(got, firstTail)) << e2e::utf8(got);
    r.q9->postKey(r.diagram, VK_DOWN);
    got = waitStatusEnding(r, L"-!-Visa sammanfattning" + kHint);
    EXPECT_TRUE(endsWith(got, L"-!-Visa sammanfattning" + kHint)) << e2e::utf8(got);
    r.q9->postKey(r.diagram, VK_ESCAPE);
    r.q9->postKey(r.diagram, VK_ESCAPE);
    q9drive::pause(300);
    got = r.q9->statusText(r.bar, 0);
    EXPECT_EQ(got.find(L"Visa sammanfattning"), std::wstring::npos) << e2e::utf8(got);
    closeProgram(r);
}

TEST(ContextMenu, HidingFlowsAndSignalsErasesThemAndShowingDrawsThemAgain) {
    Session r = start();
    ASSERT_TRUE(r.diagram);
    BringWindowToTop(r.diagram);
    SetForegroundWindow(r.diagram);
    q9drive::pause(500);
    const int all = drawnPixels(r.diagram);
    // An almost empty picture would make the comparisons below meaningless.
    ASSERT_GT(all, 50);
    r.q9->sendCommand(r.diagram, 42100); // Visa flöden: off
    r.q9->sendCommand(r.diagram, 42110); // Visa signaler: off
    q9drive::pause(300);
    const int without = drawnPixels(r.diagram);
    EXPECT_LT(without, all);
    // The same two commands switch the display back on, since each one toggles.
    r.q9->sendCommand(r.diagram, 42100);
    r.q9->sendCommand(r.diagram, 42110);
    q9drive::pause(300);
    // The redrawn picture may differ by a tenth plus 2 samples: with 1000 at first, 898 to 1102
    // pass.
    EXPECT_NEAR(drawnPixels(r.diagram), all, all / 10 + 2);
    closeProgram(r);
}
