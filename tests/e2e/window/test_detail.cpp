// End to end: "Detaljera" (the key D) on a process. One that names a detail diagram opens it in
// a window of its own; a marked one without proposes a file name in the open dialog and makes
// a new diagram in which the process's neighbours reappear, joined to terminals.
#include <gtest/gtest.h>

#include "e2e.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using q9drive::Box;
using q9drive::Q9;

using Session = e2e::DiagramSession;

std::string narrow(const std::wstring &w) {
    std::string s;
    for (wchar_t c : w) s += (char)c;
    return s;
}

using e2e::exampleDiagram;

std::vector<HWND> diagramWindows(const Q9 &q9) {
    std::vector<HWND> found;
    for (HWND w : q9.windows())
        if (Q9::className(w) == L"DiagramWindow" && IsWindowVisible(w)) found.push_back(w);
    return found;
}

// The example order diagram, its first process naming "Mottagning.q9" beside it (written as a
// copy of the other example), the second naming none.
Session start() {
    e2e::SessionStart how;
    how.tag = L"detail";
    how.folder = q9drive::makeTempFolder(how.tag);
    std::string diagram = exampleDiagram(L"Orderflode.q9");
    const std::string child = "child\nMottagning.q9\n";
    const size_t at = diagram.find(child);
    if (at != std::string::npos) diagram.replace(at, child.size(), "child\n" + narrow(how.folder) + "Mottagning.q9\n");
    how.diagram = e2e::signDiagram(diagram);
    q9drive::writeFile(how.folder + L"Mottagning.q9", exampleDiagram(L"Reklamation.q9"));
    Session r = e2e::startDiagram(how);
    if (diagramWindows(*r.q9).size() != 1) r.diagram = nullptr; // the one diagram window, or none
    return r;
}

bool pointAt(const Session &r, HWND window, const e2e::ViewMap &map, int mx, int my, const std::wstring &noun) {
    return e2e::pointAt(*r.q9, window, r.bar, map, mx, my, noun);
}

// A diagram window that was not there before, waiting for it a while.
HWND newDiagramWindow(const Session &r, const std::vector<HWND> &before, DWORD ms = 20000) {
    DWORD end = GetTickCount() + ms;
    do {
        for (HWND w : diagramWindows(*r.q9))
            if (std::find(before.begin(), before.end(), w) == before.end()) return w;
        q9drive::pause(100);
    } while ((LONG)(GetTickCount() - end) < 0);
    return nullptr;
}

// The placement of copies and terminals in a new detail diagram, as the detail command
// promises it: neighbours spread toward the edges, terminals pulled away from the middle.
int placeScaled(int d, int extent, int size, double factor) {
    return 2 * d <= extent - size ? (int)(d * factor) : extent - (int)((extent - d) * factor);
}
int placeMagnified(int d, int half, int factor) { return half - (half - d) * factor; }

// Backspace over the ground of a detail diagram goes back to the diagram it was made from,
// which the detail command recorded as its ancestor: no box asks for one.
void expectBackspaceReturnsToParent(const Session &r, HWND detail) {
    ASSERT_TRUE(e2e::bringForward(*r.q9, detail));
    const e2e::ViewMap view = e2e::readViewMap(*r.q9, detail, r.bar);
    ASSERT_TRUE(view.ok);
    const POINT p = view.client(30, 30);
    ASSERT_TRUE(e2e::moveMouseUntilShown(*r.q9, detail, r.bar, p.x, p.y));
    const std::wstring path = r.q9->statusText(r.bar, 0);
    // The state path names the diagram by its file; the title may carry the changed mark.
    std::wstring name = Q9::title(detail);
    if (!name.empty() && name.back() == L'*') name.pop_back();
    const std::wstring tail = L"diagram " + name;
    ASSERT_TRUE(path.size() >= tail.size() && path.compare(path.size() - tail.size(), tail.size(), tail) == 0)
        << "not over the ground: " << e2e::utf8(path);
    r.q9->postKey(detail, VK_BACK);
    r.q9->postKey(detail, VK_BACK, false);
    Box box;
    e2e::waitFor([&] { return GetForegroundWindow() == r.diagram || r.q9->waitBox(box, 0); });
    if (r.q9->waitBox(box, 0)) {
        ADD_FAILURE() << e2e::utf8(box.title + L": " + box.text);
        r.q9->answer(box, IDCANCEL);
    }
    EXPECT_EQ(GetForegroundWindow(), r.diagram);
}

} // namespace

// Each test starts on the diagram with its view read.
class DetailDiagram : public ::testing::Test {
protected:
    void SetUp() override {
        r = start();
        ASSERT_TRUE(r.diagram);
        ASSERT_TRUE(r.bar);
        map = e2e::readViewMap(*r.q9, r.diagram, r.bar);
        ASSERT_TRUE(map.ok);
    }
    Session r;
    e2e::ViewMap map;
};

TEST_F(DetailDiagram, AProcessWithADetailDiagramOpensItInANewWindow) {
    ASSERT_TRUE(pointAt(r, r.diagram, map, 525, 375, L"process")); // "Ta emot order", not marked
    const std::vector<HWND> before = diagramWindows(*r.q9);
    PostMessageW(r.diagram, WM_CHAR, 'D', 1);
    HWND detail = newDiagramWindow(r, before);
    ASSERT_TRUE(detail);
    EXPECT_EQ(Q9::title(detail), L"Mottagning.q9");
    Box box;
    EXPECT_TRUE(e2e::idleWithoutBox(*r.q9, r.main)) << (r.q9->waitBox(box, 0) ? e2e::utf8(box.title + L": " + box.text) : "");
    expectBackspaceReturnsToParent(r, detail);
    // Asked again, the open window is brought forward: no second one.
    ASSERT_TRUE(e2e::bringForward(*r.q9, r.diagram));
    ASSERT_TRUE(pointAt(r, r.diagram, map, 525, 375, L"process"));
    PostMessageW(r.diagram, WM_CHAR, 'd', 1);
    EXPECT_TRUE(e2e::idleWithoutBox(*r.q9, r.main));
    EXPECT_EQ(diagramWindows(*r.q9).size(), 2u);
    closeProgram(r);
}

TEST_F(DetailDiagram, AMarkedProcessWithoutOneGetsANewDiagramOfItsNeighbours) {
    // "Plocka och packa" (short "Plock"): unmarked, D does nothing.
    ASSERT_TRUE(pointAt(r, r.diagram, map, 1025, 575, L"process"));
    const std::vector<HWND> before = diagramWindows(*r.q9);
    PostMessageW(r.diagram, WM_CHAR, 'd', 1);
    // A dialog it opened would show by the time the program reads on.
    e2e::idleWithoutBox(*r.q9, r.main);
    for (HWND w : r.q9->windows()) EXPECT_NE(Q9::className(w), L"#32770") << e2e::utf8(Q9::title(w));
    // Marked (by "Markera alla" with the process current), D proposes the diagram's path
    // without its type, "_", the short designation and ".q9".
    r.q9->sendCommand(r.main, 40181);
    e2e::waitFor([&] { return r.q9->statusText(r.bar, 0).find(L"-!-markerad") != std::wstring::npos; });
    EXPECT_NE(r.q9->statusText(r.bar, 0).find(L"-!-markerad"), std::wstring::npos) << e2e::utf8(r.q9->statusText(r.bar, 0));
    PostMessageW(r.diagram, WM_CHAR, 'd', 1);
    HWND dialog = r.q9->waitWindow(L"#32770", L"Q9 - Öppna Diagram", 20000);
    ASSERT_TRUE(dialog) << e2e::utf8(r.q9->statusText(r.bar, 0));
    HWND name = GetDlgItem(dialog, 1148);
    if (!name) name = GetDlgItem(dialog, 1152);
    ASSERT_TRUE(name);
    wchar_t proposed[600] = L"";
    SendMessageTimeoutW(name, WM_GETTEXT, 600, (LPARAM)proposed, SMTO_ABORTIFHUNG, 3000, nullptr);
    const std::wstring want = L"Orderflode_Plock.q9";
    const std::wstring got = proposed;
    EXPECT_TRUE(got.size() >= want.size() && got.compare(got.size() - want.size(), want.size(), want) == 0)
        << e2e::utf8(got);
    const std::wstring path = r.folder + want;
    SendMessageTimeoutW(name, WM_SETTEXT, 0, (LPARAM)path.c_str(), SMTO_ABORTIFHUNG, 3000, nullptr);
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    // The dialog may ask whether to make the file that is not there.
    HWND detail = nullptr;
    for (int i = 0; i < 300 && !detail; ++i) {
        Box b;
        if (r.q9->waitBox(b, 50)) {
            int yes = 0;
            for (const auto &button : b.buttons)
                if (button.id == IDYES) yes = IDYES;
            EXPECT_TRUE(yes) << e2e::utf8(b.title + L": " + b.text);
            r.q9->answer(b, yes ? yes : b.buttons.empty() ? IDOK : b.buttons.front().id);
        }
        detail = newDiagramWindow(r, before, 50);
    }
    ASSERT_TRUE(detail);
    EXPECT_EQ(Q9::title(detail), want + L"*"); // what it inherited is its first change
    e2e::answerStartupBoxes(*r.q9, r.main);
    ASSERT_TRUE(e2e::bringForward(*r.q9, detail));
    const e2e::ViewMap view = e2e::readViewMap(*r.q9, detail, r.bar);
    ASSERT_TRUE(view.ok);
    // A new diagram spans four screens; the process is 250 x 150 with its middle at (1025, 575).
    const int X = 4 * GetSystemMetrics(SM_CXSCREEN), Y = 4 * GetSystemMetrics(SM_CYSCREEN);
    const double sx = (X - 15.0 * 250) / (X - 250), sy = (Y - 15.0 * 150) / (Y - 150);
    const int dx = X / 2 - 1025, dy = Y / 2 - 575;
    struct {
        const char *what;
        int x, y;
        const wchar_t *named;
    } expected[] = {
        {"the process before it", placeScaled(525 + dx, X, 250, sx), placeScaled(375 + dy, Y, 150, sy),
         L"process Mottagning"},
        {"the reference its signal goes to", placeScaled(1800 + dx, X, 200, sx), placeScaled(740 + dy, Y, 80, sy),
         L"referens Fakturering"},
        // The terminal where the flow met the process is too small at this zoom to point at
        // beside the flow that ends in it: the flow's copy is what the pointer finds there.
        {"the terminal of the incoming flow", placeMagnified(900 + dx, X / 2, 15), placeMagnified(560 + dy, Y / 2, 15),
         L"flöde Reg"},
    };
    for (const auto &e : expected) {
        const std::wstring named = e.named;
        const std::wstring noun = named.substr(0, named.find(L' '));
        EXPECT_TRUE(pointAt(r, detail, view, e.x, e.y, noun)) << e.what << " at " << e.x << "," << e.y;
        EXPECT_NE(r.q9->statusText(r.bar, 0).find(L"-!-" + named), std::wstring::npos)
            << e.what << ": " << e2e::utf8(r.q9->statusText(r.bar, 0));
    }
    expectBackspaceReturnsToParent(r, detail);
    closeProgram(r);
}

// Any process may post WM_APP messages to the program's windows. The program acts only on those
// it sent itself: a start-up, a diagram window's initiation, a detail diagram's object, the
// tips, the print request or the right-button menu from anywhere else, and any subcommand
// neither window knows, are dropped without a box, and the program runs on unchanged.
TEST_F(DetailDiagram, WmAppMessagesFromOutsideAreIgnored) {
    const std::vector<HWND> before = diagramWindows(*r.q9);
    const std::wstring title = Q9::title(r.diagram);
    const HANDLE rightMenu = GetPropW(r.main, L"hRightButtonSubMenu");
    ASSERT_TRUE(rightMenu);
    ASSERT_TRUE(e2e::postForeignWmApp(r.main, r.diagram));
    EXPECT_TRUE(e2e::noBoxFor(*r.q9, 0));
    EXPECT_FALSE(r.q9->waitExit(0));
    EXPECT_EQ(diagramWindows(*r.q9), before);
    EXPECT_EQ(Q9::title(r.diagram), title);
    EXPECT_EQ(GetPropW(r.main, L"hRightButtonSubMenu"), rightMenu);
    // The diagram object is still the one read from the file.
    r.q9->postCommand(r.main, 45094); // Exportera till xml
    EXPECT_TRUE(r.q9->fileDialog(L"Q9 - Spara 'Orderflöde' som XML", r.folder + L"ut.xml", false));
    EXPECT_TRUE(e2e::noBoxFor(*r.q9, 0));
    e2e::closeProgram(r, e2e::Answer::No, true);
}
