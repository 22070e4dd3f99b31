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

struct Session {
    std::unique_ptr<Q9> q9;
    HWND main = nullptr;
    HWND diagram = nullptr;
    HWND bar = nullptr;
    std::vector<Box> boxes; // every box that came up after start-up
};

Session start(const std::wstring &options) {
    const std::wstring folder = q9drive::makeTempFolder(L"marking");
    const std::wstring path = folder + L"Orderflode.q9";
    q9drive::writeFile(path, q9drive::readFile(q9drive::programFolder() + L"examples\\Orderflode.q9"));
    Q9::Options o;
    o.arguments = L"-notod " + options + path;
    o.env.push_back(L"session=" + q9drive::makeTempFolder(L"marking-session"));
    Session r;
    r.q9.reset(new Q9(o));
    r.main = r.q9->waitWindow(L"Q9");
    e2e::settle(*r.q9);
    for (HWND w : r.q9->windows())
        if (Q9::className(w) == L"DiagramWindow" && IsWindowVisible(w)) r.diagram = w;
    if (r.main) r.bar = e2e::childOfClass(r.main, STATUSCLASSNAMEW);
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

// Boxes that came up meanwhile are kept (and answered) so that nothing waits on them.
void collectBoxes(Session &r) {
    Box b;
    while (r.q9->waitBox(b, 0)) {
        r.boxes.push_back(b);
        r.q9->answer(b, b.buttons.empty() ? IDOK : b.buttons.front().id);
    }
}

void moveTo(Session &r, POINT at) {
    POINT p = at;
    ClientToScreen(r.diagram, &p);
    SetCursorPos(p.x, p.y);
    r.q9->postMouse(r.diagram, WM_MOUSEMOVE, at.x, at.y);
    q9drive::pause(60);
    collectBoxes(r);
}

std::wstring pathAt(Session &r, POINT at) {
    moveTo(r, at);
    q9drive::pause(150);
    return r.q9->statusText(r.bar, 0);
}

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
    q9drive::pause(600);
    collectBoxes(r);
}

void click(Session &r, POINT at, bool ctrl) {
    moveTo(r, at);
    if (ctrl) {
        key(VK_CONTROL, true);
        q9drive::pause(300); // the window reads Ctrl once the key has reached it
    }
    const WPARAM keys = ctrl ? MK_CONTROL : 0;
    r.q9->postMouse(r.diagram, WM_LBUTTONDOWN, at.x, at.y, keys | MK_LBUTTON);
    r.q9->postMouse(r.diagram, WM_LBUTTONUP, at.x, at.y, keys);
    q9drive::pause(300);
    if (ctrl) {
        key(VK_CONTROL, false);
        q9drive::pause(200);
    }
    collectBoxes(r);
}

void escape(Session &r) {
    r.q9->postKey(r.diagram, VK_ESCAPE);
    r.q9->postKey(r.diagram, VK_ESCAPE, false);
    q9drive::pause(300);
    collectBoxes(r);
}

const std::wstring kMarked = L"-!-markerad";
bool marked(const std::wstring &path) { return path.find(kMarked) != std::wstring::npos; }

// The process entry of a state path ("-!-process " and its label), "" when there is none.
std::wstring processEntry(const std::wstring &path) {
    const std::wstring tag = L"-!-process ";
    const size_t at = path.rfind(tag);
    if (at == std::wstring::npos) return L"";
    const size_t end = path.find(L"-!-", at + tag.size());
    return path.substr(at, end == std::wstring::npos ? std::wstring::npos : end - at);
}

bool namesAnObject(const std::wstring &path) {
    for (const wchar_t *noun : {L"process", L"händelse", L"flöde", L"signal", L"lager", L"terminal", L"resurs",
                                L"länk", L"referens"})
        if (path.find(std::wstring(L"-!-") + noun + L" ") != std::wstring::npos) return true;
    return false;
}

// Two points over two different processes and one over the empty ground inside the border.
struct Places {
    POINT first{}, second{}, ground{};
    std::wstring firstEntry, secondEntry;
    bool found = false;
};

Places findPlaces(Session &r) {
    RECT c{};
    GetClientRect(r.diagram, &c);
    Places p;
    bool haveFirst = false, haveSecond = false, haveGround = false;
    for (int y = c.top + 8; y < c.bottom - 8 && !(haveFirst && haveSecond && haveGround); y += 16)
        for (int x = c.left + 8; x < c.right - 8 && !(haveFirst && haveSecond && haveGround); x += 16) {
            moveTo(r, POINT{x, y});
            const std::wstring path = r.q9->statusText(r.bar, 0);
            const std::wstring entry = processEntry(path);
            int mx = 0, my = 0;
            const bool inside = std::swscanf(r.q9->statusText(r.bar, 3).c_str(), L"X = %d Y = %d", &mx, &my) == 2 &&
                                mx > 50 && my > 50 && mx < 2350 && my < 1550;
            if (!entry.empty() && !haveFirst) {
                p.first = POINT{x + 2, y + 2}; // a little inside, away from the edge first met
                p.firstEntry = entry;
                haveFirst = true;
            } else if (!entry.empty() && !haveSecond && entry != p.firstEntry) {
                p.second = POINT{x + 2, y + 2};
                p.secondEntry = entry;
                haveSecond = true;
            } else if (entry.empty() && !namesAnObject(path) && inside && !haveGround) {
                p.ground = POINT{x, y};
                haveGround = true;
            }
        }
    p.found = haveFirst && haveSecond && haveGround;
    return p;
}

// The text of the help window that opened, or "" when none opened within the time.
std::wstring helpText(Session &r, DWORD ms = 5000) {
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

std::wstring firstHelpLine(const wchar_t *name) {
    std::string bytes = q9drive::readFile(q9drive::programFolder() + L"help\\" + name + L".txt");
    bytes = bytes.substr(0, bytes.find_first_of("\r\n"));
    std::wstring wide;
    for (unsigned char c : bytes) wide += (wchar_t)c;
    return wide;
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
    const std::wstring help = helpText(r);
    EXPECT_EQ(help.rfind(firstHelpLine(L"RMark"), 0), 0u) << e2e::utf8(help);

    // Esc in the marked state takes every mark away.
    escape(r);
    path = r.q9->statusText(r.bar, 0);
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
    q9drive::pause(800);
    collectBoxes(r);
    RECT c{};
    GetClientRect(r.diagram, &c);
    POINT cursor{};
    GetCursorPos(&cursor);
    ScreenToClient(r.diagram, &cursor);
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
