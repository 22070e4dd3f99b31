// End to end: the mouse over each kind of object of the example diagram names the object on
// the state path and draws it emphasised; where two objects meet, the one of the kind tried
// first by the hit test is the one named.
#include <gtest/gtest.h>

#include "e2e.h"

#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using q9drive::Box;
using q9drive::Q9;

using Session = e2e::DiagramSession;

Session start() {
    e2e::SessionStart how;
    how.tag = L"hover";
    return e2e::startDiagram(how);
}

// The mouse to a client point; returns once the window has taken the move (status part 4
// shows the client point).
bool moveTo(const Session &r, int x, int y) {
    if (e2e::moveMouseUntilShown(*r.q9, r.diagram, r.bar, x, y)) return true;
    POINT p{x, y};
    ClientToScreen(r.diagram, &p);
    POINT now{};
    GetCursorPos(&now);
    ADD_FAILURE() << "move to " << x << "," << y << " (screen " << p.x << "," << p.y << ", cursor " << now.x << ","
                  << now.y << ") not taken: " << e2e::utf8(r.q9->statusText(r.bar, 3)) << " | "
                  << e2e::utf8(r.q9->statusText(r.bar, 4)) << " | " << e2e::utf8(r.q9->statusText(r.bar, 0));
    return false;
}

// Model to client coordinates, from the model points that two client points show.
struct Mapping {
    double sx = 0, sy = 0, ox = 0, oy = 0;
    POINT client(int mx, int my) const { return POINT{(LONG)(ox + mx * sx + 0.5), (LONG)(oy + my * sy + 0.5)}; }
};

bool mapping(const Session &r, Mapping *m) {
    RECT c{};
    GetClientRect(r.diagram, &c);
    const int x1 = c.right / 4, y1 = c.bottom / 4, x2 = c.right * 3 / 4, y2 = c.bottom * 3 / 4;
    int a = 0, b = 0, p = 0, q = 0;
    if (!moveTo(r, x1, y1) || !e2e::modelPoint(*r.q9, r.bar, &a, &b)) return false;
    if (!moveTo(r, x2, y2)) return false;
    if (!e2e::modelPoint(*r.q9, r.bar, &p, &q) || p == a || q == b) return false;
    m->sx = double(x2 - x1) / (p - a);
    m->sy = double(y2 - y1) / (q - b);
    m->ox = x1 - a * m->sx;
    m->oy = y1 - b * m->sy;
    return true;
}

// The kind noun of the last object entry on the state path, "" when there is none.
std::wstring lastNoun(const std::wstring &path) {
    static const wchar_t *const nouns[] = {L"process", L"händelse", L"flöde",  L"signal",  L"lager",
                                           L"terminal", L"resurs",  L"länk", L"referens"};
    size_t best = std::wstring::npos;
    std::wstring found;
    for (const wchar_t *n : nouns) {
        const size_t at = path.rfind(std::wstring(L"-!-") + n + L" ");
        if (at != std::wstring::npos && (best == std::wstring::npos || at > best)) best = at, found = n;
    }
    return found;
}

// A sum of the colours in a small square around a client point, as the screen shows it.
unsigned long long picture(HWND window, POINT at, int half = 6) { return e2e::screenSquare(window, at, half); }

// The picture there once the display has taken the program's last paint.
unsigned long long steadyPicture(HWND window, POINT at) {
    return e2e::steadyReading([&] { return picture(window, at); }, 50);
}

// Whether the screen there came to differ from the plain picture.
bool emphasised(HWND window, POINT at, unsigned long long plain) {
    return e2e::waitFor([&] { return picture(window, at) != plain; }, 5000);
}

} // namespace

TEST(Hover, EveryKindIsNamedAndEmphasisedAndTheHitOrderDecidesWhereTheyMeet) {
    Session r = start();
    ASSERT_TRUE(r.diagram);
    ASSERT_TRUE(r.bar);
    Mapping m;
    ASSERT_TRUE(mapping(r, &m));
    RECT c{};
    GetClientRect(r.diagram, &c);
    // Zoomed out until the whole diagram (2400 by 1600) is in view.
    for (int i = 0; i < 20; ++i) {
        const POINT a = m.client(0, 0), b = m.client(2400, 1600);
        if (a.x >= 0 && a.y >= 0 && b.x <= c.right && b.y <= c.bottom) break;
        // The moves of the mapping come after the key: they show the new view.
        PostMessageW(r.diagram, WM_CHAR, 'z', 0);
        ASSERT_TRUE(mapping(r, &m));
    }
    // Model points of the example diagram; the last three lie where a line ends on an area
    // object, so both are under the point and the area object's kind is tried first.
    struct Case {
        const char *what;
        int x, y;
        const wchar_t *noun;
        bool emphasis;
    } cases[] = {
        {"event", 180, 150, L"händelse", true},   {"store", 200, 250, L"lager", true},
        {"process", 525, 375, L"process", true},  {"resource", 550, 650, L"resurs", true},
        {"terminal", 1500, 850, L"terminal", true}, {"reference", 1800, 740, L"referens", true},
        {"flow", 770, 445, L"flöde", true},       {"signal", 330, 230, L"signal", true},
        {"link", 535, 525, L"länk", true},
        {"resource under the link's end", 550, 604, L"resurs", false},
        {"process under the link's end", 521, 446, L"process", false},
        {"process under the flow's start", 646, 330, L"process", false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        const POINT at = m.client(k.x, k.y);
        ASSERT_TRUE(at.x > 0 && at.y > 0 && at.x < c.right && at.y < c.bottom) << at.x << "," << at.y << " scale " << m.sx << " " << m.sy << " offset " << m.ox << " " << m.oy;
        // The ground of the diagram first, away from every object, to see the picture unemphasised.
        const POINT ground = m.client(2300, 1500), ground2 = m.client(2250, 1450);
        ASSERT_TRUE(moveTo(r, ground.x, ground.y));
        // A late report of where the pointer was (on the case before) can still come after the
        // first move to the ground and put the state machine on that object again: a second move
        // on the ground comes after any such report.
        ASSERT_TRUE(moveTo(r, ground2.x, ground2.y));
        ASSERT_EQ(lastNoun(r.q9->statusText(r.bar, 0)), L"") << e2e::utf8(r.q9->statusText(r.bar, 0)) << " | "
                                                            << e2e::utf8(r.q9->statusText(r.bar, 3)) << " " << ground.x << "," << ground.y << " in " << c.right << "x" << c.bottom;
        const unsigned long long before = steadyPicture(r.diagram, at);
        // A line is a few pixels wide; the point computed from the model may miss it by one.
        std::wstring noun;
        POINT hit = at;
        for (int d = 0; d <= 3 && noun.empty(); ++d)
            for (int dy = -d; dy <= d && noun.empty(); ++dy)
                for (int dx = -d; dx <= d && noun.empty(); ++dx) {
                    if (std::abs(dx) != d && std::abs(dy) != d) continue;
                    hit = POINT{at.x + dx, at.y + dy};
                    ASSERT_TRUE(moveTo(r, hit.x, hit.y));
                    noun = lastNoun(r.q9->statusText(r.bar, 0));
                }
        EXPECT_EQ(noun, k.noun) << e2e::utf8(r.q9->statusText(r.bar, 0));
        if (k.emphasis) {
            // The screen shows what the window drew once the X server has it.
            EXPECT_TRUE(e2e::waitFor([&] { return picture(r.diagram, at) != before; }, 3000))
                << "drawn the same with the cursor over it";
        }
    }
    closeProgram(r);
}

// Model points of the example diagram: inside its process "Mottagning", and empty board.
const int kProcessX = 525, kProcessY = 375, kGroundX = 900, kGroundY = 200;

// The pointer over the process, shown emphasised and named; the picture there before.
unsigned long long hoverProcess(const Session &r, const Mapping &m) {
    const POINT process = m.client(kProcessX, kProcessY), ground = m.client(kGroundX, kGroundY);
    if (!moveTo(r, ground.x, ground.y)) return 0;
    EXPECT_EQ(lastNoun(r.q9->statusText(r.bar, 0)), L"");
    const unsigned long long plain = steadyPicture(r.diagram, process);
    if (!moveTo(r, process.x, process.y)) return 0;
    EXPECT_EQ(lastNoun(r.q9->statusText(r.bar, 0)), L"process") << e2e::utf8(r.q9->statusText(r.bar, 0));
    EXPECT_TRUE(emphasised(r.diagram, process, plain)) << "not emphasised";
    return plain;
}

TEST(Hover, LeavingAProcessForTheEmptyBoardTakesItsEmphasisAndNameAway) {
    Session r = start();
    ASSERT_TRUE(r.diagram);
    Mapping m;
    ASSERT_TRUE(mapping(r, &m));
    RECT d{}, board{};
    GetWindowRect(r.diagram, &d);
    GetClientRect(r.main, &board);
    MapWindowPoints(r.main, nullptr, (POINT *)&board, 2);
    // The main window's empty board beside the diagram window.
    const POINT beside{d.right + 20, (d.top + d.bottom) / 2};
    ASSERT_TRUE(PtInRect(&board, beside) && WindowFromPoint(beside) == r.main) << "no board beside the diagram";
    const POINT process = m.client(kProcessX, kProcessY);
    for (bool offTheWindow : {false, true}) {
        SCOPED_TRACE(offTheWindow ? "off the window onto the main window's board" : "onto the diagram's empty board");
        const unsigned long long plain = hoverProcess(r, m);
        ASSERT_NE(plain, 0u);
        if (offTheWindow) {
            SetCursorPos(beside.x, beside.y);
        } else {
            const POINT ground = m.client(kGroundX, kGroundY);
            ASSERT_TRUE(moveTo(r, ground.x, ground.y));
        }
        EXPECT_TRUE(e2e::waitFor([&] { return lastNoun(r.q9->statusText(r.bar, 0)).empty(); }))
            << e2e::utf8(r.q9->statusText(r.bar, 0));
        EXPECT_TRUE(e2e::waitFor([&] { return picture(r.diagram, process) == plain; })) << "the emphasis stayed";
    }
    closeProgram(r);
}

// The search's box has no owner: once it is answered, the window the search was made from is
// active again with the focus, and the pointer over a process emphasises it without a click.
TEST(Hover, AfterAFruitlessTextSearchTheDiagramHasTheFocusAndHoverWorksWithoutAClick) {
    Session r = start();
    ASSERT_TRUE(r.diagram);
    Mapping m;
    ASSERT_TRUE(mapping(r, &m));
    const POINT ground = m.client(kGroundX, kGroundY), process = m.client(kProcessX, kProcessY);
    ASSERT_TRUE(moveTo(r, ground.x, ground.y));
    const unsigned long long plain = steadyPicture(r.diagram, process);
    r.q9->postCommand(r.main, 40176);
    HWND search = r.q9->waitWindow(L"TextSearchDialog");
    ASSERT_TRUE(search);
    // Once its start is done: a field filled before then is filled again by the start.
    ASSERT_TRUE(e2e::answered(search));
    SetWindowTextW(GetDlgItem(search, 38), L"zebrafink");
    PostMessageW(search, WM_COMMAND, MAKEWPARAM(36, BN_CLICKED), (LPARAM)GetDlgItem(search, 36));
    Box box;
    ASSERT_TRUE(r.q9->waitBox(box));
    EXPECT_EQ(box.title, L"Fritextsökning");
    EXPECT_EQ(box.text, L"Inga träffar på \"zebrafink\"");
    ASSERT_TRUE(r.q9->answer(box, IDOK));
    EXPECT_TRUE(e2e::waitFor([&] { return GetForegroundWindow() == r.diagram; })) << "the diagram is not in front";
    EXPECT_TRUE(e2e::waitFor([&] { return e2e::focusOf(*r.q9, r.diagram) == r.diagram; })) << "no focus";
    ASSERT_TRUE(moveTo(r, process.x, process.y));
    EXPECT_TRUE(e2e::waitFor([&] { return lastNoun(r.q9->statusText(r.bar, 0)) == L"process"; }))
        << e2e::utf8(r.q9->statusText(r.bar, 0));
    EXPECT_TRUE(emphasised(r.diagram, process, plain)) << "not emphasised";
    closeProgram(r);
}


// A click on a toolbar button leaves the diagram the active window with the focus: the pointer
// back over a process names and emphasises it without a click on the diagram, and the button's
// help text has left the status line with the pointer.
TEST(Hover, AfterAToolbarClickHoverWorksAndTheButtonsHelpIsGone) {
    Session r = start();
    ASSERT_TRUE(r.diagram);
    HWND toolbar = e2e::descendant(r.main, L"ToolbarWindow32");
    ASSERT_TRUE(toolbar);
    const RECT button = e2e::rectOnScreen(*r.q9, toolbar, TB_GETRECT, 40340); // zoom out
    ASSERT_GT(button.right, button.left);
    const POINT over{(button.left + button.right) / 2, (button.top + button.bottom) / 2};
    // The button's tip and its help on the status line, with the diagram the active window.
    ASSERT_TRUE(e2e::pointerAt(toolbar, over));
    const auto help = [&] { return r.q9->statusText(r.bar, 0).find(L"Verktygslisten") != std::wstring::npos; };
    EXPECT_TRUE(e2e::waitFor(help)) << "no help for the button: " << e2e::utf8(r.q9->statusText(r.bar, 0));
    e2e::mouseClick(over);
    e2e::wake(r.main);
    ASSERT_TRUE(e2e::idleWithoutBox(*r.q9, r.main));
    // Off the toolbar onto the main window's empty board: the help goes.
    RECT d{};
    GetWindowRect(r.diagram, &d);
    const POINT beside{d.right + 20, (d.top + d.bottom) / 2};
    ASSERT_EQ(WindowFromPoint(beside), r.main) << "no board beside the diagram";
    ASSERT_TRUE(e2e::pointerAt(r.main, beside));
    EXPECT_TRUE(e2e::waitFor([&] { return !help(); })) << e2e::utf8(r.q9->statusText(r.bar, 0));
    EXPECT_EQ(GetForegroundWindow(), r.diagram) << "the click took the activation from the diagram";
    EXPECT_EQ(e2e::focusOf(*r.q9, r.diagram), r.diagram) << "the click took the focus from the diagram";
    Mapping m;
    ASSERT_TRUE(mapping(r, &m));
    const POINT ground = m.client(kGroundX, kGroundY), process = m.client(kProcessX, kProcessY);
    ASSERT_TRUE(moveTo(r, ground.x, ground.y));
    const unsigned long long plain = steadyPicture(r.diagram, process);
    ASSERT_TRUE(moveTo(r, process.x, process.y));
    EXPECT_TRUE(e2e::waitFor([&] { return lastNoun(r.q9->statusText(r.bar, 0)) == L"process"; }))
        << e2e::utf8(r.q9->statusText(r.bar, 0));
    EXPECT_TRUE(emphasised(r.diagram, process, plain)) << "not emphasised";
    EXPECT_EQ(r.q9->statusText(r.bar, 0).find(L"Verktygslisten"), std::wstring::npos)
        << e2e::utf8(r.q9->statusText(r.bar, 0));
    closeProgram(r);
}

namespace {
class HoverAt : public e2e::AtDesktopSize {};

// The middle of the main window's menu bar item "Arkiv", on the screen.
POINT menuBarItem(HWND main) {
    RECT client{};
    GetClientRect(main, &client);
    MapWindowPoints(main, nullptr, reinterpret_cast<POINT *>(&client), 2);
    return POINT{client.left + 12, client.top - GetSystemMetrics(SM_CYMENU) / 2};
}
} // namespace

// Mottagning emphasised under the pointer, and the pointer then away from it: onto the main
// window's menu bar, a list window or the diagram's own Kalkyl, over its caption, or after
// Mottagning's dialog (opened by a double click, closed by its Avbryt beside the diagram, the
// pointer on it). Mottagning is drawn plain and the state path no longer names it, without the
// pointer passing over the diagram again.
TEST_P(HoverAt, TheEmphasisGoesWithThePointerWhereverItGoes) {
    Session r = start();
    ASSERT_TRUE(r.diagram && r.bar);
    // The diagram on the left of the board: the dialog, centred on the board, has its buttons
    // over the board beside it, where the click on Avbryt leaves the pointer.
    const RECT board = e2e::windowRect(r.main);
    const RECT was = e2e::windowRect(r.diagram);
    SetWindowPos(r.diagram, nullptr, was.left, was.top, (board.right - board.left) * 2 / 5, was.bottom - was.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(e2e::answered(r.diagram));
    Mapping m;
    ASSERT_TRUE(mapping(r, &m));
    const POINT process = m.client(kProcessX, kProcessY);
    // Onto a window opened before: a list window, or the diagram's own Kalkyl window.
    enum Onto { MENU_BAR, LIST, KALKYL };
    const struct {
        const char *what;
        bool dialog;     // Mottagning's dialog opened and closed first
        Onto onto;
        bool viaCaption; // over the diagram's caption first
    } roads[] = {{"the dialog closed, then onto the menu bar", true, MENU_BAR, false},
                 {"the dialog closed, then onto a list window", true, LIST, false},
                 {"over the diagram's caption onto the menu bar", false, MENU_BAR, true},
                 {"straight onto a list window", false, LIST, false},
                 {"straight onto the diagram's Kalkyl window", false, KALKYL, false}};
    for (const auto &road : roads) {
        SCOPED_TRACE(road.what);
        HWND other = nullptr;
        if (road.onto != MENU_BAR) {
            const std::vector<HWND> before = r.q9->windows();
            r.q9->postCommand(r.main, road.onto == LIST ? 45092 : 40161); // Verktyg, Attributlista or Kalkyl
            other = e2e::waitNewWindow(*r.q9, road.onto == LIST ? L"SearchGUI" : L"CalcualtionDialogClass", before);
            ASSERT_TRUE(other);
            // Clear of the diagram, low on the right of the board.
            SetWindowPos(other, nullptr, board.right - 380, board.bottom - 260, 360, 200, SWP_NOZORDER | SWP_NOACTIVATE);
            ASSERT_TRUE(e2e::answered(other));
        }
        ASSERT_TRUE(e2e::bringForward(*r.q9, r.diagram));
        const unsigned long long plain = hoverProcess(r, m);
        ASSERT_NE(plain, 0u);
        if (road.dialog) {
            const std::vector<HWND> before = r.q9->windows();
            r.q9->postMouse(r.diagram, WM_LBUTTONDBLCLK, process.x, process.y, MK_LBUTTON);
            r.q9->postMouse(r.diagram, WM_LBUTTONUP, process.x, process.y);
            HWND dialog = e2e::waitNewWindow(*r.q9, L"ObjectDialog", before);
            ASSERT_TRUE(dialog);
            const RECT cancel = e2e::windowRect(GetDlgItem(dialog, IDCANCEL));
            const POINT onCancel{(cancel.left + cancel.right) / 2, (cancel.top + cancel.bottom) / 2};
            const RECT diagram = e2e::windowRect(r.diagram);
            ASSERT_FALSE(PtInRect(&diagram, onCancel)) << "Avbryt lies over the diagram";
            // As a click there: the pointer on Avbryt, then its press.
            ASSERT_TRUE(e2e::pointerAt(dialog, onCancel));
            PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)GetDlgItem(dialog, IDCANCEL));
            ASSERT_TRUE(e2e::waitGone(dialog));
        }
        if (road.viaCaption) {
            const RECT diagram = e2e::windowRect(r.diagram);
            ASSERT_TRUE(e2e::pointerAt(r.diagram, POINT{(diagram.left + diagram.right) / 2,
                                                        diagram.top + GetSystemMetrics(SM_CYCAPTION) / 2 + 2}));
        }
        const RECT onOther = other ? e2e::windowRect(other) : RECT{};
        const POINT away = other ? POINT{(onOther.left + onOther.right) / 2, (onOther.top + onOther.bottom) / 2} : menuBarItem(r.main);
        ASSERT_TRUE(e2e::pointerAt(other ? other : r.main, away));
        EXPECT_TRUE(e2e::waitFor([&] { return lastNoun(r.q9->statusText(r.bar, 0)).empty(); }))
            << e2e::utf8(r.q9->statusText(r.bar, 0));
        EXPECT_TRUE(e2e::waitFor([&] { return picture(r.diagram, process) == plain; })) << "the emphasis stayed";
        if (other) {
            PostMessageW(other, WM_CLOSE, 0, 0);
            ASSERT_TRUE(e2e::waitGone(other));
        }
    }
    closeProgram(r);
}

INSTANTIATE_TEST_SUITE_P(Desktops, HoverAt, ::testing::ValuesIn(e2e::kDesktopSizes), e2e::atSizeName);
