// End to end: the mouse over a diagram names the objects under it on the state path; the help
// key opens the text named after the state (the diagram's ground, the margin around it, a
// process); TAB steps to the next process and the space key shows its short text; with -debug
// the self-checks around every step raise no alarm.
#include <gtest/gtest.h>

#include "e2e.h"

#include <commctrl.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using q9drive::Box;
using q9drive::Q9;

using Session = e2e::DiagramSession;
using e2e::childOfClass;
using e2e::firstHelpLine;
using e2e::names;
using e2e::namesAnObject;
using e2e::processEntry;

Session start(const std::wstring &options = L"") {
    e2e::SessionStart how;
    how.tag = L"input";
    how.options = options;
    return e2e::startDiagram(how);
}

// The pointer to the client point, once the window has taken the move and the path follows it.
void moveTo(const Session &r, int x, int y) { EXPECT_TRUE(e2e::moveMouseUntilShown(*r.q9, r.diagram, r.bar, x, y)) << x << "," << y; }

struct Found {
    bool found = false;
    int x = 0, y = 0;
    std::wstring path;
};

// The first client point on a grid whose state path satisfies the test.
template <class Test> Found sweep(const Session &r, Test test, int step = 14) {
    RECT c{};
    GetClientRect(r.diagram, &c);
    Found f;
    for (int y = c.top + 6; y < c.bottom - 6 && !f.found; y += step)
        for (int x = c.left + 6; x < c.right - 6 && !f.found; x += step) {
            moveTo(r, x, y);
            const std::wstring path = r.q9->statusText(r.bar, 0);
            int mx = 0, my = 0;
            if (e2e::modelPoint(*r.q9, r.bar, &mx, &my) && test(path, mx, my)) f = Found{true, x, y, path};
        }
    return f;
}

} // namespace

TEST(Input, MovingOverObjectsNamesThemAndLeavingTakesTheNameAway) {
    Session r = start();
    ASSERT_TRUE(r.diagram);
    ASSERT_TRUE(r.bar);
    const Found process = sweep(r, [](const std::wstring &p, int, int) { return names(p, L"process"); });
    ASSERT_TRUE(process.found) << "no process under any point of the grid";
    // Other kinds are named too.
    const Found other = sweep(r, [](const std::wstring &p, int, int) {
        return namesAnObject(p) && !names(p, L"process");
    });
    EXPECT_TRUE(other.found);
    // Empty ground of the diagram: no object on the path.
    const Found ground = sweep(r, [](const std::wstring &p, int x, int y) {
        return !namesAnObject(p) && x > 0 && y > 0 && x < 2400 && y < 1600;
    });
    EXPECT_TRUE(ground.found);
    closeProgram(r);
}

TEST(Input, HelpKeyOpensTheTextOfTheState) {
    Session r = start();
    ASSERT_TRUE(r.diagram);
    ASSERT_TRUE(r.bar);
    struct Case {
        const char *what;
        const wchar_t *topic;
        bool (*where)(const std::wstring &, int, int);
        int step;
    } cases[] = {
        {"empty ground", L"idle",
         [](const std::wstring &p, int x, int y) { return !namesAnObject(p) && x > 50 && y > 50 && x < 2350 && y < 1550; }, 14},
        {"a process", L"InProcess", [](const std::wstring &p, int, int) { return names(p, L"process"); }, 14},
        {"the margin", L"margin",
         [](const std::wstring &p, int x, int y) { return !namesAnObject(p) && (x < -20 || y < -20 || x > 2420 || y > 1620); }, 40},
    };
    for (const Case &c : cases) {
        const Found f = sweep(r, c.where, c.step);
        if (!f.found && std::wstring(c.topic) == L"margin") continue; // the fitted view may show no margin
        ASSERT_TRUE(f.found) << c.what;
        moveTo(r, f.x, f.y);
        PostMessageW(r.diagram, WM_CHAR, 'h', 0);
        const std::wstring text = e2e::helpText(*r.q9);
        EXPECT_EQ(text.rfind(firstHelpLine(c.topic), 0), 0u) << c.what << ": " << e2e::utf8(text);
    }
    closeProgram(r);
}

// The help text goes to the plain-text editor through the one program starter: the bare name
// "notepad" is found in the system's folder and started by its full path on the quoted file.
TEST(Input, WithNotepadHelpTheHelpKeyOpensTheSystemsEditorOnTheText) {
    Session r = start(L"-notepadhelp ");
    ASSERT_TRUE(r.diagram);
    ASSERT_TRUE(r.bar);
    const Found ground = sweep(r, [](const std::wstring &p, int x, int y) {
        return !namesAnObject(p) && x > 50 && y > 50 && x < 2350 && y < 1550;
    });
    ASSERT_TRUE(ground.found);
    moveTo(r, ground.x, ground.y);
    PostMessageW(r.diagram, WM_CHAR, 'h', 0);
    HWND editor = nullptr;
    for (int i = 0; i < 150 && !editor; ++i) {
        q9drive::pause(100);
        editor = FindWindowW(L"Notepad", nullptr);
    }
    ASSERT_TRUE(editor) << "no editor opened";
    EXPECT_NE(e2e::lower(Q9::title(editor)).find(L"idle"), std::wstring::npos) << e2e::utf8(Q9::title(editor));
    DWORD pid = 0;
    GetWindowThreadProcessId(editor, &pid);
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE | PROCESS_TERMINATE, FALSE, pid);
    ASSERT_TRUE(process);
    wchar_t image[MAX_PATH] = {0};
    DWORD size = MAX_PATH;
    QueryFullProcessImageNameW(process, 0, image, &size);
    wchar_t system[MAX_PATH] = {0};
    GetSystemDirectoryW(system, MAX_PATH);
    EXPECT_EQ(e2e::lower(image), e2e::lower(std::wstring(system) + L"\\notepad.exe"));
    PostMessageW(editor, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(process, 10000) != WAIT_OBJECT_0) TerminateProcess(process, 0);
    CloseHandle(process);
    closeProgram(r);
}

TEST(Input, SelfChecksAroundEveryStepRaiseNoAlarmWhileMoving) {
    Session r = start(L"-debug ");
    ASSERT_TRUE(r.diagram);
    ASSERT_TRUE(r.bar);
    // The whole grid is swept; every box that comes up on the way is an alarm.
    std::vector<Box> alarms;
    sweep(r, [&](const std::wstring &, int, int) {
        Box b;
        if (r.q9->waitBox(b, 0)) {
            alarms.push_back(b);
            r.q9->answer(b, b.buttons.empty() ? IDOK : b.buttons.front().id);
        }
        return false;
    }, 40);
    for (const Box &b : alarms) ADD_FAILURE() << e2e::utf8(b.title + L": " + b.text);
    closeProgram(r);
}

TEST(Input, TabStepsToTheOtherProcessAndSpaceShowsItsShortText) {
    Session r = start();
    ASSERT_TRUE(r.diagram);
    ASSERT_TRUE(r.bar);
    const Found first = sweep(r, [](const std::wstring &p, int, int) { return names(p, L"process"); });
    ASSERT_TRUE(first.found);
    const std::wstring before = processEntry(first.path);
    r.q9->postKey(r.diagram, VK_TAB);
    r.q9->postKey(r.diagram, VK_TAB, false);
    std::wstring after;
    e2e::waitFor([&] {
        after = processEntry(r.q9->statusText(r.bar, 0));
        return !after.empty() && after != before;
    });
    EXPECT_NE(after, L"");
    EXPECT_NE(after, before) << e2e::utf8(after);
    // Space held: the short-text box of the process beside the cursor; released: gone.
    HWND box = nullptr;
    auto shortText = [&] { return (box = childOfClass(r.diagram, L"Edit")) != nullptr; };
    r.q9->postKey(r.diagram, VK_SPACE);
    ASSERT_TRUE(e2e::waitFor(shortText));
    EXPECT_TRUE(e2e::waitFor([&] { return IsWindowVisible(box) != FALSE; }));
    r.q9->postKey(r.diagram, VK_SPACE, false);
    EXPECT_TRUE(e2e::waitFor([&] { return !IsWindow(box); }));
    // A press of the left button closes it too, and the window follows the mouse again.
    r.q9->postKey(r.diagram, VK_SPACE);
    ASSERT_TRUE(e2e::waitFor(shortText));
    r.q9->postMouse(r.diagram, WM_LBUTTONDOWN, first.x, first.y, MK_LBUTTON);
    EXPECT_TRUE(e2e::waitFor([&] { return !IsWindow(box); }));
    r.q9->postMouse(r.diagram, WM_LBUTTONUP, first.x, first.y);
    r.q9->postKey(r.diagram, VK_SPACE, false);
    RECT c{};
    GetClientRect(r.diagram, &c);
    moveTo(r, c.left + 3, c.bottom - 3); // the corner shows only the diagram
    EXPECT_EQ(processEntry(r.q9->statusText(r.bar, 0)), L"");
    closeProgram(r);
}
