// End to end: what the diagram windows do by themselves or on a single key or command: the
// clock colours a past event, a change marks the title once, the Apps key opens the menu of the
// object under the pointer, a button release missed over the main window ends the hold, each
// window's caption double click comes back to its own place, a zoom step leaves a hidden window
// hidden, "Markera allt" draws flows marked, and a language file's noun names an object once.
#include <gtest/gtest.h>

#include "e2e.h"

#include <string>
#include <vector>

namespace {

using q9drive::Q9;
using Session = e2e::DiagramSession;

Session start(const wchar_t *tag, const std::wstring &options = L"", const std::wstring &exe = L"") {
    e2e::SessionStart how;
    how.tag = tag;
    how.options = options;
    how.exe = exe;
    return e2e::startDiagram(how);
}

using e2e::waitFor;

int count(const std::wstring &text, const std::wstring &part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::wstring::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

RECT windowRect(HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    return r;
}

bool sameRect(const RECT &a, const RECT &b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A blue pixel within two of the client point.
bool blueNear(HWND window, POINT p) {
    int w = 0;
    const std::vector<DWORD> pixels = e2e::clientPixels(window, &w);
    const int h = w ? (int)(pixels.size() / w) : 0;
    for (int y = p.y - 2; y <= p.y + 2; ++y)
        for (int x = p.x - 2; x <= p.x + 2; ++x)
            if (x >= 0 && y >= 0 && x < w && y < h && pixels[(size_t)y * w + x] == e2e::rgbValue(RGB(0, 0, 255)))
                return true;
    return false;
}

} // namespace

// The example's event has the time point 08:00, which reads as the year 8: long passed.
TEST(WindowBehaviour, TheClockColoursAPastEventAsPassed) {
    Session r = start(L"clock");
    ASSERT_TRUE(r.diagram);
    const COLORREF passed = RGB(254, 194, 194);
    EXPECT_TRUE(waitFor([&] { return e2e::pixelsOfColour(r.diagram, passed) > 200; }))
        << e2e::pixelsOfColour(r.diagram, passed) << " pixels in the passed colour";
    closeProgram(r);
}

TEST(WindowBehaviour, EnlargingTheDiagramPutsOneMarkOnItsTitle) {
    Session r = start(L"enlarge");
    ASSERT_TRUE(r.diagram);
    EXPECT_EQ(Q9::title(r.diagram), L"Orderflode.q9");
    r.q9->sendCommand(r.main, 40205); // Förstora diagrammet 10%
    r.q9->sendCommand(r.main, 40206); // 20%
    EXPECT_EQ(Q9::title(r.diagram), L"Orderflode.q9*");
    closeProgram(r);
}

TEST(WindowBehaviour, TheAppsKeyOpensTheMenuOfTheObjectUnderThePointer) {
    Session r = start(L"appskey");
    ASSERT_TRUE(r.diagram && r.bar);
    const e2e::ViewMap map = e2e::readViewMap(*r.q9, r.diagram, r.bar);
    ASSERT_TRUE(map.ok);
    ASSERT_TRUE(e2e::pointAt(*r.q9, r.diagram, r.bar, map, 525, 375, L"process"));
    r.q9->postKey(r.diagram, VK_APPS);
    r.q9->postKey(r.diagram, VK_APPS, false);
    EXPECT_TRUE(waitFor([&] { return r.q9->statusText(r.bar, 0).find(L"Meny för process") != std::wstring::npos; }))
        << e2e::utf8(r.q9->statusText(r.bar, 0));
    r.q9->postKey(r.diagram, VK_ESCAPE);
    r.q9->postKey(r.diagram, VK_ESCAPE);
    closeProgram(r);
}

// With the marking rectangle on, a held button draws the rectangle and shows no positions; a
// release the diagram window never saw (over the main window) ends the hold.
TEST(WindowBehaviour, AReleaseMissedOverTheMainWindowEndsTheButtonHold) {
    Session r = start(L"missed");
    ASSERT_TRUE(r.diagram && r.bar);
    ASSERT_TRUE(e2e::moveMouseUntilShown(*r.q9, r.diagram, r.bar, 120, 120));
    r.q9->sendCommand(r.main, 40280); // Markera: the marking rectangle
    r.q9->postMouse(r.diagram, WM_LBUTTONDOWN, 120, 120, MK_LBUTTON);
    r.q9->postMouse(r.diagram, WM_MOUSEMOVE, 150, 150, MK_LBUTTON);
    EXPECT_TRUE(e2e::idleWithoutBox(*r.q9, r.main));
    EXPECT_EQ(r.q9->statusText(r.bar, 4), L"X = 120 Y = 120"); // the rectangle is drawn instead
    r.q9->postMouse(r.main, WM_MOUSEMOVE, 10, 10);
    EXPECT_TRUE(e2e::idleWithoutBox(*r.q9, r.main));
    r.q9->postMouse(r.diagram, WM_MOUSEMOVE, 160, 160);
    EXPECT_TRUE(waitFor([&] { return r.q9->statusText(r.bar, 4) == L"X = 160 Y = 160"; }))
        << e2e::utf8(r.q9->statusText(r.bar, 4));
    closeProgram(r);
}

TEST(WindowBehaviour, EachCaptionDoubleClickComesBackToItsOwnWindowsPlace) {
    e2e::SessionStart how;
    how.tag = L"caption";
    how.noDiagram = true;
    const std::wstring folder = q9drive::makeTempFolder(L"caption");
    q9drive::writeFile(folder + L"a.q9", e2e::exampleDiagram());
    q9drive::writeFile(folder + L"b.q9", e2e::exampleDiagram(L"Reklamation.q9"));
    how.options = L"\"" + folder + L"a.q9\" \"" + folder + L"b.q9\"";
    Session r = e2e::startDiagram(how);
    HWND a = nullptr, b = nullptr;
    for (HWND w : r.q9->windows())
        if (Q9::className(w) == L"DiagramWindow") (Q9::title(w).rfind(L"a.q9", 0) == 0 ? a : b) = w;
    ASSERT_TRUE(a && b);
    SetWindowPos(a, nullptr, 20, 30, 420, 330, SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(b, nullptr, 250, 200, 600, 450, SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(waitFor([&] { return windowRect(a).left == 20 && windowRect(b).left == 250; }));
    const RECT aBefore = windowRect(a), bBefore = windowRect(b);
    auto doubleClick = [&](HWND w) {
        const RECT now = windowRect(w);
        PostMessageW(w, WM_NCLBUTTONDBLCLK, HTCAPTION, MAKELPARAM((now.left + now.right) / 2, now.top + 5));
    };
    doubleClick(a);
    ASSERT_TRUE(waitFor([&] { return !sameRect(windowRect(a), aBefore); }));
    doubleClick(b);
    ASSERT_TRUE(waitFor([&] { return !sameRect(windowRect(b), bBefore); }));
    doubleClick(a);
    EXPECT_TRUE(waitFor([&] { return sameRect(windowRect(a), aBefore); }))
        << windowRect(a).left << "," << windowRect(a).top << " " << windowRect(a).right << "," << windowRect(a).bottom;
    doubleClick(b);
    EXPECT_TRUE(waitFor([&] { return sameRect(windowRect(b), bBefore); }));
    closeProgram(r);
}

// Minimising the main window hides the diagram windows; a zoom step then must not show one.
TEST(WindowBehaviour, AZoomStepLeavesAHiddenWindowHidden) {
    Session r = start(L"hiddenzoom");
    ASSERT_TRUE(r.diagram);
    PostMessageW(r.main, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_TRUE(waitFor([&] { return !IsWindowVisible(r.diagram); }));
    PostMessageW(r.diagram, WM_CHAR, 'z', 1);
    PostMessageW(r.diagram, WM_CHAR, 'Z', 1);
    EXPECT_TRUE(e2e::idleWithoutBox(*r.q9, r.main));
    EXPECT_FALSE(IsWindowVisible(r.diagram));
    PostMessageW(r.main, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_TRUE(waitFor([&] { return IsWindowVisible(r.diagram) != FALSE; }));
    closeProgram(r);
}

// The Window menu's entry of a minimised diagram window brings it back: the restore it sends is
// not taken for the keyboard's, which the window drops while minimised.
TEST(WindowBehaviour, TheWindowMenuRestoresAMinimisedDiagram) {
    Session r = start(L"windowmenu");
    ASSERT_TRUE(r.diagram);
    PostMessageW(r.diagram, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_TRUE(waitFor([&] { return IsIconic(r.diagram) != FALSE; }));
    r.q9->postCommand(r.main, 40540);
    EXPECT_TRUE(waitFor([&] { return !IsIconic(r.diagram); }));
    closeProgram(r);
}

// A marked flow shows its middle segment in the marking colour (the thread pen, blue).
TEST(WindowBehaviour, MarkAllDrawsTheFlowsMarked) {
    Session r = start(L"markall");
    ASSERT_TRUE(r.diagram && r.bar);
    const e2e::ViewMap map = e2e::readViewMap(*r.q9, r.diagram, r.bar);
    ASSERT_TRUE(map.ok);
    // Flow f1 runs (251, 260) - (320, 260) - (320, 340) - (400, 340): its middle segment.
    const POINT middle = map.client(320, 300);
    EXPECT_TRUE(e2e::moveMouseUntilShown(*r.q9, r.diagram, r.bar, 5, 5));
    EXPECT_FALSE(e2e::settled(*r.q9, r.main, [&] { return blueNear(r.diagram, middle); }));
    r.q9->sendCommand(r.main, 40181); // Markera allt
    EXPECT_TRUE(waitFor([&] { return blueNear(r.diagram, middle); }));
    closeProgram(r);
}

// Under a language file that renames the kind, the object is named once while the pointer is on
// it, and not at all once it has left.
TEST(WindowBehaviour, ATranslatedKindNounNamesTheObjectOnce) {
    const std::wstring dir = e2e::makeProgramFolder(L"nouns", {{L"language.txt", "process:aktivitet\r\n"}});
    Session r = start(L"nouns", L"", dir + L"q9.exe");
    ASSERT_TRUE(r.diagram && r.bar);
    const e2e::ViewMap map = e2e::readViewMap(*r.q9, r.diagram, r.bar);
    ASSERT_TRUE(map.ok);
    ASSERT_TRUE(e2e::pointAt(*r.q9, r.diagram, r.bar, map, 525, 375, L"aktivitet"));
    const POINT on = map.client(525, 375);
    EXPECT_TRUE(e2e::moveMouseUntilShown(*r.q9, r.diagram, r.bar, on.x + 3, on.y + 2));
    EXPECT_TRUE(e2e::idleWithoutBox(*r.q9, r.main));
    const std::wstring path = r.q9->statusText(r.bar, 0);
    EXPECT_EQ(count(path, L"Mottagning"), 1) << e2e::utf8(path);
    EXPECT_EQ(path.find(L"-!-process "), std::wstring::npos) << e2e::utf8(path);
    const POINT off = map.client(300, 1000);
    EXPECT_TRUE(e2e::moveMouseUntilShown(*r.q9, r.diagram, r.bar, off.x, off.y));
    EXPECT_TRUE(waitFor([&] {
        const std::wstring p = r.q9->statusText(r.bar, 0);
        return p.find(L"Mottagning") == std::wstring::npos && p.find(L"diagram ") != std::wstring::npos;
    })) << e2e::utf8(r.q9->statusText(r.bar, 0));
    closeProgram(r);
}

namespace {

// The main window's client area between its toolbar and status bar, in screen coordinates.
RECT freeArea(HWND main) {
    RECT client{};
    GetClientRect(main, &client);
    MapWindowPoints(main, nullptr, reinterpret_cast<POINT *>(&client), 2);
    RECT part{};
    if (HWND t = FindWindowExW(main, nullptr, L"ToolbarWindow32", nullptr); t && GetWindowRect(t, &part))
        client.top = part.bottom;
    if (HWND s = FindWindowExW(main, nullptr, L"msctls_statusbar32", nullptr); s && GetWindowRect(s, &part))
        client.bottom = part.top;
    return client;
}

bool inside(const RECT &inner, const RECT &outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

std::string text(const RECT &r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// The top-level window at the screen point.
HWND topAt(POINT p) { return GetAncestor(WindowFromPoint(p), GA_ROOT); }

} // namespace

// With no remembered placement the diagrams open inside the main window below its toolbar, each
// a step down and to the right of the one before, so the menu and toolbar stay free; a click on
// the toolbar leaves them in front of the main window.
TEST(WindowBehaviour, DiagramsOpenCascadedBelowTheToolbarAndStayInFront) {
    e2e::SessionStart how;
    how.tag = L"cascade";
    how.noDiagram = true;
    const std::wstring folder = q9drive::makeTempFolder(L"cascade");
    std::wstring options;
    for (const wchar_t *name : {L"a.q9", L"b.q9", L"c.q9"}) {
        q9drive::writeFile(folder + name, e2e::exampleDiagram());
        options += L"\"" + folder + name + L"\" ";
    }
    how.options = options;
    Session r = e2e::startDiagram(how);
    std::vector<HWND> diagrams;
    for (HWND w : r.q9->windows())
        if (Q9::className(w) == L"DiagramWindow" && IsWindowVisible(w)) diagrams.push_back(w);
    ASSERT_EQ(diagrams.size(), 3u);
    const RECT free = freeArea(r.main);
    std::vector<RECT> places;
    for (HWND w : diagrams) {
        const RECT at = windowRect(w);
        EXPECT_TRUE(inside(at, free)) << text(at) << " outside " << text(free);
        for (const RECT &other : places) EXPECT_FALSE(at.left == other.left && at.top == other.top) << text(at);
        places.push_back(at);
    }
    // The menu bar and the toolbar answer to the main window, not to a diagram over them.
    RECT client{};
    GetClientRect(r.main, &client);
    MapWindowPoints(r.main, nullptr, reinterpret_cast<POINT *>(&client), 2);
    // "Arkiv", the menu bar's first item.
    const POINT arkiv{client.left + 12, client.top - GetSystemMetrics(SM_CYMENU) / 2};
    EXPECT_EQ(topAt(arkiv), r.main) << "the menu bar";
    EXPECT_EQ(topAt(POINT{free.right - 20, free.top - 5}), r.main) << "the toolbar";

    // Clicks on the toolbar's empty end and on the menu bar activate the main window; its diagrams
    // stay in front of it all the while, as owned windows do.
    auto diagramsAboveMain = [&] {
        int above = 0;
        for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
            if (w == r.main) return above == (int)diagrams.size();
            for (HWND d : diagrams) above += w == d;
        }
        return false;
    };
    EXPECT_TRUE(diagramsAboveMain());
    // What the screen shows of the lowest diagram: its caption strip, which the others leave free.
    HWND lowest = diagrams[0];
    for (HWND w : diagrams)
        if (windowRect(w).top < windowRect(lowest).top) lowest = w;
    const POINT caption{windowRect(lowest).left + 40, windowRect(lowest).top + GetSystemMetrics(SM_CYCAPTION) / 2 + 2};
    // An active caption turns grey when the click activates the main window: another diagram is
    // the active one while the caption is taken.
    for (HWND w : diagrams)
        if (w != lowest) {
            ASSERT_TRUE(e2e::bringForward(*r.q9, w));
            break;
        }
    const unsigned long long captionShown =
        e2e::settled(*r.q9, r.main, [&] { return e2e::screenSquare(nullptr, caption, 4); });
    e2e::mouseClick(POINT{free.right - 20, free.top - 5});
    e2e::answered(r.main);
    EXPECT_TRUE(waitFor(diagramsAboveMain, 5000)) << "after a click on the toolbar" << [&] {
        std::string order;
        for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT))
            if (IsWindowVisible(w)) order += e2e::utf8(Q9::className(w)) + (w == GetForegroundWindow() ? "(F) " : " ");
        return order;
    }();
    EXPECT_TRUE(waitFor([&] { return e2e::screenSquare(nullptr, caption, 4) == captionShown; }, 5000))
        << "the lowest diagram is listed above the main window but not drawn there";
    // A click that only activates the window may open no menu: click again until one opens.
    for (int i = 0; i < 5 && !e2e::menuOpen(*r.q9); ++i) {
        e2e::mouseClick(arkiv);
        waitFor([&] { return e2e::menuOpen(*r.q9); }, 3000);
    }
    ASSERT_TRUE(e2e::menuOpen(*r.q9));
    for (int i = 0; i < 2; ++i) {
        e2e::keyStroke(VK_ESCAPE, true);
        e2e::keyStroke(VK_ESCAPE, false);
    }
    EXPECT_TRUE(waitFor([&] { return !e2e::menuOpen(*r.q9); }));
    e2e::answered(r.main);
    EXPECT_TRUE(waitFor(diagramsAboveMain, 5000)) << "after the menu";
    EXPECT_TRUE(waitFor([&] { return e2e::screenSquare(nullptr, caption, 4) == captionShown; }, 5000))
        << "the lowest diagram is not drawn after the menu";

    // The first list window takes the next place of the cascade.
    const std::vector<HWND> before = r.q9->windows();
    ASSERT_TRUE(e2e::bringForward(*r.q9, r.diagram));
    ASSERT_TRUE(e2e::postCommandWhenReady(*r.q9, r.main, 45092));
    HWND list = e2e::waitNewWindow(*r.q9, L"SearchGUI", before);
    ASSERT_TRUE(list);
    const RECT listAt = windowRect(list);
    EXPECT_TRUE(inside(listAt, free)) << text(listAt) << " outside " << text(free);
    for (const RECT &other : places) EXPECT_FALSE(listAt.left == other.left && listAt.top == other.top) << text(listAt);
    PostMessageW(list, WM_CLOSE, 0, 0);
    EXPECT_TRUE(e2e::waitGone(list));
    closeProgram(r);
}

namespace {

// Every visible control under the window lies inside its parent's client area; what sticks out
// is named in the result.
std::string controlsOutside(HWND parent) {
    std::string out;
    RECT area{};
    GetClientRect(parent, &area);
    MapWindowPoints(parent, nullptr, reinterpret_cast<POINT *>(&area), 2);
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (!IsWindowVisible(c)) continue;
        RECT r{};
        GetWindowRect(c, &r);
        if (!inside(r, area))
            out += e2e::utf8(Q9::className(c)) + " " + std::to_string(GetDlgCtrlID(c)) + " at " + text(r) + " outside " +
                   text(area) + "; ";
        out += controlsOutside(c);
    }
    return out;
}

} // namespace

// The dialogs make their controls in pixels in templates sized in dialog units: each one grows
// to hold them, whatever the font, so no button is cut by its edge.
TEST(WindowBehaviour, EveryDialogHoldsItsControls) {
    Session r = start(L"dialogfit");
    ASSERT_TRUE(r.diagram);
    struct Case {
        const char *what;
        int command;          // posted to the main window; 0: the first note's dialog
        const wchar_t *cls;   // the window that comes
        WPARAM close;         // the command that closes it, or 0 for WM_CLOSE
    } cases[] = {
        {"Skriv ut", 40120, L"#32770", 0},
        {"Om Q9", 40420, L"#32770", IDOK},
        {"Kalkyl", 40161, L"CalcualtionDialogClass", 0},
        {"Textsökning", 40176, L"TextSearchDialog", 0},
        {"textnot", 0, L"#32770", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(e2e::bringForward(*r.q9, r.diagram));
        const std::vector<HWND> before = r.q9->windows();
        HWND d = nullptr;
        if (c.command) {
            ASSERT_TRUE(e2e::postCommandWhenReady(*r.q9, r.main, c.command));
            d = e2e::waitNewWindow(*r.q9, c.cls, before);
        } else {
            d = e2e::openFirstNote(r);
        }
        ASSERT_TRUE(d);
        ASSERT_TRUE(e2e::answered(d));
        EXPECT_EQ(controlsOutside(d), "");
        RECT w{};
        GetWindowRect(d, &w);
        RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        EXPECT_TRUE(inside(w, screen)) << text(w);
        if (c.close) PostMessageW(d, WM_COMMAND, c.close, 0);
        else PostMessageW(d, WM_CLOSE, 0, 0);
        ASSERT_TRUE(e2e::waitGone(d));
    }
    closeProgram(r);
}

namespace {
enum { JOB_LIST = 45095 };

// The session started on the example, or on the diagram at the reader's limits in a folder of
// its own.
Session startOn(const wchar_t *tag, bool full) {
    e2e::SessionStart how;
    how.tag = tag;
    if (full) {
        how.folder = q9drive::makeTempFolder(tag);
        how.path = e2e::writeFullDiagram(how.folder);
        how.cwd = how.folder;
    }
    return e2e::startDiagram(how);
}

void closeListWindow(HWND list) {
    PostMessageW(list, WM_CLOSE, 0, 0);
    EXPECT_TRUE(e2e::waitGone(list));
}
} // namespace

// Maximised, a diagram or a list window fills the board, so the main window's menu and toolbar
// stay in reach, and fills it anew when the main window moves or changes its size.
TEST(WindowBehaviour, AMaximisedWindowFillsTheBoardAndFollowsTheMainWindow) {
    for (bool full : {false, true}) {
        const char *what = full ? "reader's limit" : "example";
        Session r = startOn(L"maximise", full);
        ASSERT_TRUE(r.diagram) << what;
        r.q9->postCommand(r.main, JOB_LIST);
        HWND list = e2e::waitListWindow(*r.q9);
        ASSERT_TRUE(list) << what;
        const RECT mainWas = windowRect(r.main);
        for (HWND w : {r.diagram, list}) {
            const std::string name = std::string(what) + ", " + e2e::utf8(Q9::className(w));
            auto fillsBoard = [&] { return IsZoomed(w) && sameRect(windowRect(w), freeArea(r.main)); };
            PostMessageW(w, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
            ASSERT_TRUE(waitFor(fillsBoard)) << name << ": " << text(windowRect(w)) << ", the board " << text(freeArea(r.main));
            SetWindowPos(r.main, nullptr, mainWas.left + 20, mainWas.top + 10, mainWas.right - mainWas.left - 60,
                         mainWas.bottom - mainWas.top - 40, SWP_NOZORDER | SWP_NOACTIVATE);
            EXPECT_TRUE(waitFor([&] { return !sameRect(windowRect(r.main), mainWas) && fillsBoard(); }))
                << name << " after the main window moved: " << text(windowRect(w)) << ", the board " << text(freeArea(r.main));
            SetWindowPos(r.main, nullptr, mainWas.left, mainWas.top, mainWas.right - mainWas.left,
                         mainWas.bottom - mainWas.top, SWP_NOZORDER | SWP_NOACTIVATE);
            EXPECT_TRUE(waitFor([&] { return sameRect(windowRect(r.main), mainWas) && fillsBoard(); }))
                << name << " after the main window came back: " << text(windowRect(w));
            PostMessageW(w, WM_SYSCOMMAND, SC_RESTORE, 0);
            EXPECT_TRUE(waitFor([&] { return !IsZoomed(w); })) << name;
        }
        closeListWindow(list);
        closeProgram(r);
    }
}

// A list window opens where the last one was left, but whole on the screen: one left half off
// it comes back inside with its size, its "Avsluta" in reach.
TEST(WindowBehaviour, AListWindowLeftHalfOffTheScreenOpensWholeOnIt) {
    for (bool full : {false, true}) {
        const char *what = full ? "reader's limit" : "example";
        Session r = startOn(L"listplace", full);
        ASSERT_TRUE(r.diagram) << what;
        r.q9->postCommand(r.main, JOB_LIST);
        HWND list = e2e::waitListWindow(*r.q9);
        ASSERT_TRUE(list) << what;
        RECT area{};
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
        const RECT was = windowRect(list);
        const LONG w = was.right - was.left, h = was.bottom - was.top;
        const POINT off{area.right - w / 3, area.bottom - h / 3};
        SetWindowPos(list, nullptr, off.x, off.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        ASSERT_TRUE(waitFor([&] { return windowRect(list).left == off.x; })) << what;
        ASSERT_TRUE(e2e::idleWithoutBox(*r.q9, r.main));
        closeListWindow(list);
        ASSERT_TRUE(e2e::postCommandWhenReady(*r.q9, r.main, JOB_LIST)) << what;
        list = e2e::waitListWindow(*r.q9);
        ASSERT_TRUE(list) << what;
        const RECT now = windowRect(list);
        EXPECT_TRUE(inside(now, area)) << what << ": " << text(now) << " in " << text(area);
        EXPECT_EQ(now.right - now.left, w) << what;
        EXPECT_EQ(now.bottom - now.top, h) << what;
        HWND quit = FindWindowExW(list, nullptr, L"Button", L"Avsluta");
        ASSERT_TRUE(quit) << what;
        EXPECT_TRUE(inside(windowRect(quit), area)) << what;
        closeListWindow(list);
        closeProgram(r);
    }
}
