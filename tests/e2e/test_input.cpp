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

struct Session {
    std::unique_ptr<Q9> q9;
    HWND main = nullptr;
    HWND diagram = nullptr;
    HWND bar = nullptr;
};

void settle(Session &r, DWORD quietMs = 1500, DWORD maxMs = 20000) { e2e::settle(*r.q9, quietMs, maxMs); }

using e2e::childOfClass;

Session start(const std::wstring &options = L"") {
    const std::wstring folder = q9drive::makeTempFolder(L"input");
    const std::wstring path = folder + L"Orderflode.q9";
    q9drive::writeFile(path, q9drive::readFile(q9drive::programFolder() + L"examples\\Orderflode.q9"));
    Q9::Options o;
    o.arguments = L"-notod " + options + path;
    o.env.push_back(L"session=" + q9drive::makeTempFolder(L"input-session"));
    Session r;
    r.q9.reset(new Q9(o));
    r.main = r.q9->waitWindow(L"Q9");
    settle(r);
    for (HWND w : r.q9->windows())
        if (Q9::className(w) == L"DiagramWindow" && IsWindowVisible(w)) r.diagram = w;
    if (r.main) r.bar = childOfClass(r.main, STATUSCLASSNAMEW);
    if (r.diagram) {
        BringWindowToTop(r.diagram);
        SetForegroundWindow(r.diagram);
        q9drive::pause(300);
    }
    return r;
}

void closeProgram(Session &r) {
    if (!r.main) return;
    PostMessageW(r.main, WM_CLOSE, 0, 0);
    for (int i = 0; i < 40 && !r.q9->waitExit(250);) {
        Box b;
        if (r.q9->waitBox(b, 100)) r.q9->answer(b, IDNO), ++i;
    }
    EXPECT_TRUE(r.q9->waitExit(10000));
}

// The mouse to a client point: the cursor itself (the machine asks whether it is over the
// window) and the move message.
void moveTo(const Session &r, int x, int y) {
    POINT p{x, y};
    ClientToScreen(r.diagram, &p);
    SetCursorPos(p.x, p.y);
    r.q9->postMouse(r.diagram, WM_MOUSEMOVE, x, y);
    q9drive::pause(40);
}

// The model point that status part 3 shows as "X = %d Y = %d".
bool modelPoint(const Session &r, int *x, int *y) {
    const std::wstring text = r.q9->statusText(r.bar, 3);
    return std::swscanf(text.c_str(), L"X = %d Y = %d", x, y) == 2;
}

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
            if (modelPoint(r, &mx, &my) && test(path, mx, my)) f = Found{true, x, y, path};
        }
    return f;
}

bool names(const std::wstring &path, const wchar_t *noun) { return path.find(std::wstring(L"-!-") + noun + L" ") != std::wstring::npos; }
bool namesAnObject(const std::wstring &path) {
    for (const wchar_t *noun : {L"process", L"händelse", L"flöde", L"signal", L"lager", L"terminal", L"resurs",
                                L"länk", L"referens"})
        if (names(path, noun)) return true;
    return false;
}

// The text of the help window that opened, or "" when none opened within the time.
std::wstring helpText(const Session &r, DWORD ms = 5000) {
    DWORD end = GetTickCount() + ms;
    do {
        for (HWND w : r.q9->windows())
            if (Q9::title(w) == L"Hjälptext" && IsWindowVisible(w)) {
                std::wstring text;
                for (HWND c = GetWindow(w, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
                    wchar_t buffer[4096] = L"";
                    SendMessageTimeoutW(c, WM_GETTEXT, 4096, (LPARAM)buffer, SMTO_ABORTIFHUNG, 2000, nullptr);
                    text += buffer;
                }
                PostMessageW(w, WM_CLOSE, 0, 0);
                q9drive::pause(300);
                return text;
            }
        q9drive::pause(100);
    } while ((LONG)(GetTickCount() - end) < 0);
    return L"";
}

// The first line of a help file as the program shows it.
std::wstring firstHelpLine(const wchar_t *name) {
    std::string bytes = q9drive::readFile(q9drive::programFolder() + L"help\\" + name + L".txt");
    bytes = bytes.substr(0, bytes.find_first_of("\r\n"));
    std::wstring wide;
    for (unsigned char c : bytes) wide += (wchar_t)c; // Latin-1 letters are the same in CP1252
    return wide;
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
        const std::wstring text = helpText(r);
        EXPECT_EQ(text.rfind(firstHelpLine(c.topic), 0), 0u) << c.what << ": " << e2e::utf8(text);
    }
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

namespace {
// The process entry of a state path ("-!-process " and its label), "" when there is none.
std::wstring processEntry(const std::wstring &path) {
    const std::wstring tag = L"-!-process ";
    const size_t at = path.rfind(tag);
    if (at == std::wstring::npos) return L"";
    const size_t end = path.find(L"-!-", at + tag.size());
    return path.substr(at, end == std::wstring::npos ? std::wstring::npos : end - at);
}
} // namespace

TEST(Input, TabStepsToTheOtherProcessAndSpaceShowsItsShortText) {
    Session r = start();
    ASSERT_TRUE(r.diagram);
    ASSERT_TRUE(r.bar);
    const Found first = sweep(r, [](const std::wstring &p, int, int) { return names(p, L"process"); });
    ASSERT_TRUE(first.found);
    const std::wstring before = processEntry(first.path);
    r.q9->postKey(r.diagram, VK_TAB);
    r.q9->postKey(r.diagram, VK_TAB, false);
    q9drive::pause(800);
    const std::wstring after = processEntry(r.q9->statusText(r.bar, 0));
    EXPECT_NE(after, L"");
    EXPECT_NE(after, before) << e2e::utf8(after);
    // Space held: the short-text box of the process beside the cursor; released: gone.
    r.q9->postKey(r.diagram, VK_SPACE);
    q9drive::pause(500);
    HWND box = childOfClass(r.diagram, L"Edit");
    ASSERT_TRUE(box);
    EXPECT_TRUE(IsWindowVisible(box));
    r.q9->postKey(r.diagram, VK_SPACE, false);
    q9drive::pause(500);
    EXPECT_FALSE(IsWindow(box));
    // A press of the left button closes it too, and the window follows the mouse again.
    r.q9->postKey(r.diagram, VK_SPACE);
    q9drive::pause(500);
    box = childOfClass(r.diagram, L"Edit");
    ASSERT_TRUE(box);
    r.q9->postMouse(r.diagram, WM_LBUTTONDOWN, first.x, first.y, MK_LBUTTON);
    q9drive::pause(500);
    EXPECT_FALSE(IsWindow(box));
    r.q9->postMouse(r.diagram, WM_LBUTTONUP, first.x, first.y);
    r.q9->postKey(r.diagram, VK_SPACE, false);
    q9drive::pause(300);
    RECT c{};
    GetClientRect(r.diagram, &c);
    moveTo(r, c.left + 3, c.bottom - 3); // the corner shows only the diagram
    q9drive::pause(200);
    EXPECT_EQ(processEntry(r.q9->statusText(r.bar, 0)), L"");
    closeProgram(r);
}
