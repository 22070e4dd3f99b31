// End to end: marking in a diagram window. "Markera allt" (Ctrl+A) marks every object and the
// process under the cursor says so on the state path; Esc and a plain click on the ground take
// every mark away; Ctrl and a click take away the mark of the object under the cursor alone;
// the help key over a marked process opens the text of the marked state; the centre key puts
// the process under the cursor in the middle of the window. With -debug the same run raises no
// alarm of the self-checks.
#include <gtest/gtest.h>

#include "e2e.h"

#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using q9drive::Box;
using q9drive::Q9;

// Session::boxes keeps every box that came up after start-up.
using Session = e2e::DiagramSession;
using e2e::firstHelpLine;
using e2e::namesAnObject;
using e2e::processEntry;

Session start(const std::wstring &options) {
    e2e::SessionStart how;
    how.tag = L"marking";
    how.options = options;
    return e2e::startDiagram(how);
}

// Boxes that came up meanwhile are kept (and answered) so that nothing waits on them.
void collectBoxes(Session &r) {
    Box b;
    while (r.q9->waitBox(b, 0)) {
        r.boxes.push_back(b);
        r.q9->answer(b, b.buttons.empty() ? IDOK : b.buttons.front().id);
    }
}

// The pointer to the client point, once the window has taken the move and the path follows it.
void moveTo(Session &r, POINT at) {
    EXPECT_TRUE(e2e::moveMouseUntilShown(*r.q9, r.diagram, r.bar, at.x, at.y)) << at.x << "," << at.y;
    collectBoxes(r);
}

std::wstring pathAt(Session &r, POINT at) {
    moveTo(r, at);
    return r.q9->statusText(r.bar, 0);
}

const std::wstring kMarked = L"-!-markerad";
bool marked(const std::wstring &path) { return path.find(kMarked) != std::wstring::npos; }

// Real key strokes: the accelerators and the Ctrl word of the window read the keyboard state,
// which posted key messages do not change.
void key(WORD vk, bool down) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    SendInput(1, &in, sizeof in);
}

void markAll(Session &r) {
    key(VK_CONTROL, true);
    key('A', true);
    key('A', false);
    key(VK_CONTROL, false);
    // Under load the keys take their time; the state path says when they have been taken.
    e2e::waitFor([&] { return marked(r.q9->statusText(r.bar, 0)); });
    e2e::idleWithoutBox(*r.q9, r.main);
    collectBoxes(r);
}

void button(bool down) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
    SendInput(1, &in, sizeof in);
}

// The click is sent as the mouse sends it, with Ctrl as the keyboard sends it, all in one queue
// and in this order: posted, it would come before input still queued, such as the Ctrl of a
// Ctrl+A just sent, which the window then reads as held. The pointer stays where it is
// meanwhile, since a move of it has the display's keyboard state put Ctrl back up. The next move
// of the pointer comes after them in the same queue.
void click(Session &r, POINT at, bool ctrl) {
    moveTo(r, at);
    if (ctrl) key(VK_CONTROL, true);
    button(true);
    button(false);
    if (ctrl) key(VK_CONTROL, false);
    collectBoxes(r);
}

// Esc, and the path once the marks have gone from it (or as it stands when they stay).
std::wstring escape(Session &r) {
    r.q9->postKey(r.diagram, VK_ESCAPE);
    r.q9->postKey(r.diagram, VK_ESCAPE, false);
    std::wstring path;
    e2e::waitFor([&] { return !marked(path = r.q9->statusText(r.bar, 0)); });
    collectBoxes(r);
    return path;
}


// Two points over two different processes and one over the empty ground inside the border.
struct Places {
    POINT first{}, second{}, ground{};
    std::wstring firstEntry, secondEntry;
    bool found = false;
};

// The middles of the example's first two processes ("Ta emot order" at 525,375 and "Plocka och
// packa" at 1025,575, as the file places them) and its empty ground below the terminal, at
// 1500,1000, in the window's view as the status bar shows it.
Places findPlaces(Session &r) {
    Places p;
    const e2e::ViewMap map = e2e::readViewMap(*r.q9, r.diagram, r.bar);
    if (!map.ok) return p;
    p.first = map.client(525, 375);
    p.second = map.client(1025, 575);
    p.ground = map.client(1500, 1000);
    p.firstEntry = processEntry(pathAt(r, p.first));
    p.secondEntry = processEntry(pathAt(r, p.second));
    const std::wstring ground = pathAt(r, p.ground);
    p.found = !p.firstEntry.empty() && !p.secondEntry.empty() && p.firstEntry != p.secondEntry && !namesAnObject(ground);
    return p;
}

void markingRun(const std::wstring &options) {
    Session r = start(options);
    ASSERT_TRUE(r.diagram);
    ASSERT_TRUE(r.bar);
    const Places at = findPlaces(r);
    if (!at.found) {
        for (const Box &b : r.boxes) ADD_FAILURE() << e2e::utf8(b.title + L": " + b.text);
        FAIL() << "two processes and the ground were not all found"
               << (r.q9->waitExit(0) ? ", the program ended" : "");
    }
    EXPECT_FALSE(marked(pathAt(r, at.first)));

    // Ctrl+A over a process: marked, and so is the other one.
    markAll(r);
    std::wstring path = r.q9->statusText(r.bar, 0);
    EXPECT_TRUE(marked(path)) << e2e::utf8(path);
    path = pathAt(r, at.second);
    EXPECT_EQ(processEntry(path), at.secondEntry);
    EXPECT_TRUE(marked(path)) << e2e::utf8(path);

    // The help key over a marked process opens the text of the marked state.
    PostMessageW(r.diagram, WM_CHAR, 'h', 0);
    const std::wstring help = e2e::helpText(*r.q9);
    EXPECT_EQ(help.rfind(firstHelpLine(L"RMark"), 0), 0u) << e2e::utf8(help);

    // Esc in the marked state takes every mark away.
    path = escape(r);
    EXPECT_FALSE(marked(path)) << e2e::utf8(path);
    EXPECT_FALSE(marked(pathAt(r, at.ground)));
    EXPECT_FALSE(marked(pathAt(r, at.first)));

    // A plain click on the ground takes every mark away too.
    markAll(r);
    EXPECT_TRUE(marked(r.q9->statusText(r.bar, 0)));
    click(r, at.ground, false);
    path = pathAt(r, at.first);
    EXPECT_FALSE(marked(path)) << e2e::utf8(path);
    EXPECT_FALSE(marked(pathAt(r, at.second)));

    // Ctrl and a click on a marked process take its mark alone away.
    pathAt(r, at.first);
    markAll(r);
    click(r, at.first, true);
    pathAt(r, at.ground);
    path = pathAt(r, at.first);
    EXPECT_EQ(processEntry(path), at.firstEntry);
    EXPECT_FALSE(marked(path)) << e2e::utf8(path);
    path = pathAt(r, at.second);
    EXPECT_TRUE(marked(path)) << e2e::utf8(path);
    escape(r);

    // The centre key: the process under the cursor comes to the middle, and the cursor with it.
    pathAt(r, at.first);
    PostMessageW(r.diagram, WM_CHAR, 'c', 0);
    RECT c{};
    GetClientRect(r.diagram, &c);
    POINT cursor{};
    e2e::waitFor([&] {
        GetCursorPos(&cursor);
        ScreenToClient(r.diagram, &cursor);
        return std::abs(cursor.x - c.right / 2) <= 4 && std::abs(cursor.y - c.bottom / 2) <= 4;
    });
    collectBoxes(r);
    EXPECT_LE(std::abs(cursor.x - c.right / 2), 4) << cursor.x << " of " << c.right;
    EXPECT_LE(std::abs(cursor.y - c.bottom / 2), 4) << cursor.y << " of " << c.bottom;
    EXPECT_EQ(processEntry(pathAt(r, cursor)), at.firstEntry);

    collectBoxes(r);
    for (const Box &b : r.boxes) ADD_FAILURE() << e2e::utf8(b.title + L": " + b.text);
    closeProgram(r);
}

} // namespace

TEST(Marking, KeysAndClicksMarkAndUnmarkAsTheStatePathShows) { markingRun(L""); }

TEST(Marking, SelfChecksRaiseNoAlarmWhileMarkingAndClicking) { markingRun(L"-debug "); }
