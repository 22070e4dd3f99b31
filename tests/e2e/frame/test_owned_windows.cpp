// End to end: the roads through an object dialog, a list window and Kalkyl keep every window
// drawn where it was while the user did not cover it himself, and the file save dialog holds the
// whole program while it is up. Read from the screen, not the window list.
#include <gtest/gtest.h>

#include "e2e.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using q9drive::Q9;
using Session = e2e::DiagramSession;
using e2e::diagramTitled;
using e2e::shownWindows;
using e2e::chooseTool;
using e2e::startWith;
using e2e::strike;
using e2e::windowRect;
using e2e::waitFor;

// A point of a window and what the screen showed there when it was taken.
struct Spot {
    HWND window = nullptr;
    std::string name;
    POINT at{};
    unsigned long long shown = 0;
};

unsigned long long screenAt(POINT p) { return e2e::screenSquare(nullptr, p, 3); }

// Where the pointer rests between steps: the main window's status bar draws nothing under it.
void restPointer(Session &r) {
    const RECT bar = windowRect(r.bar);
    e2e::pointerAt(r.main, POINT{bar.left + 40, (bar.top + bar.bottom) / 2});
}

// Points of the window's client area, on a grid, where it is the program's top window.
// Or of its whole window, frame and scroll bars with it.
std::vector<POINT> topPoints(HWND main, HWND w, LONG step = 37, bool whole = false) {
    RECT c{};
    GetClientRect(w, &c);
    MapWindowPoints(w, nullptr, reinterpret_cast<POINT *>(&c), 2);
    if (whole) c = windowRect(w);
    const std::vector<HWND> list = shownWindows(main);
    std::vector<POINT> points;
    for (LONG y = c.top + 10; y < c.bottom - 10; y += step)
        for (LONG x = c.left + 10; x < c.right - 10; x += step) {
            const POINT p{x, y};
            for (HWND o : list) {
                const RECT at = windowRect(o);
                if (!PtInRect(&at, p)) continue;
                if (o == w) points.push_back(p);
                break;
            }
        }
    return points;
}

// Those points with what the screen shows there once the program has painted.
std::vector<Spot> spotsOf(Session &r, HWND w, const std::string &name) {
    restPointer(r);
    e2e::paintNow(w);
    e2e::answered(r.main);
    const std::vector<POINT> points = topPoints(r.main, w);
    const std::vector<unsigned long long> shown = e2e::steadyReading([&] {
        std::vector<unsigned long long> v;
        for (POINT p : points) v.push_back(screenAt(p));
        return v;
    });
    // Only where it shows one colour, its background: an object under a place may change its
    // emphasis as the diagram is activated or left.
    std::vector<Spot> spots;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const POINT p = points[i];
        const std::vector<DWORD> square = e2e::screenPixels(RECT{p.x - 3, p.y - 3, p.x + 4, p.y + 4});
        if (std::all_of(square.begin(), square.end(), [&](DWORD v) { return v == square[0]; }))
            spots.push_back(Spot{w, name, p, shown[i]});
    }
    return spots;
}

// A real click on a place of the window where it is the program's top window, its frame or scroll
// bars when nothing else of it shows.
bool clickFree(HWND main, HWND w) {
    std::vector<POINT> points = topPoints(main, w, 6);
    if (points.empty()) points = topPoints(main, w, 4, true);
    if (points.empty()) return false;
    e2e::mouseClick(points.back());
    return true;
}

// Just inside a dialog's left edge, half way down: its own background.
Spot dialogSpot(Session &r, HWND w, const std::string &name) {
    restPointer(r);
    e2e::paintNow(w);
    e2e::answered(r.main);
    const RECT at = windowRect(w);
    const POINT p{at.left + 8, (at.top + at.bottom) / 2};
    return Spot{w, name, p, e2e::steadyReading([&] { return screenAt(p); })};
}

// The windows' spots that the screen no longer shows, counted by window, those that lie under one
// of the shown windows in `over` (which the road may put above them) aside; empty when all show.
std::string hidden(const std::vector<Spot> &spots, const std::vector<HWND> &over = {}) {
    std::string out;
    std::vector<std::pair<std::pair<std::string, POINT>, int>> counts;
    for (const Spot &s : spots) {
        bool under = false;
        for (HWND o : over) {
            const RECT at = windowRect(o);
            under = under || (o != s.window && IsWindowVisible(o) && PtInRect(&at, s.at));
        }
        if (under || screenAt(s.at) == s.shown) continue;
        auto it = std::find_if(counts.begin(), counts.end(), [&](const auto &c) { return c.first.first == s.name; });
        if (it == counts.end()) counts.push_back({{s.name, s.at}, 1});
        else ++it->second;
    }
    for (const auto &c : counts)
        out += c.first.first + " (" + std::to_string(c.second) + " places, the first at " + std::to_string(c.first.second.x) +
               "," + std::to_string(c.first.second.y) + ") ";
    return out;
}

std::string hiddenOnceSettled(Session &r, const std::vector<Spot> &spots, const std::vector<HWND> &over = {}) {
    restPointer(r);
    e2e::answered(r.main);
    std::string now;
    waitFor([&] { return (now = hidden(spots, over)).empty(); }, 5000);
    if (!now.empty()) {
        now += "(the window list, top first:";
        for (HWND w : shownWindows(r.main)) now += " \"" + e2e::utf8(Q9::title(w)) + "\"";
        now += ")";
    }
    return now;
}

std::vector<Spot> operator+(std::vector<Spot> a, const std::vector<Spot> &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The list window closed as a user does, with a real click on its caption's close button (the
// window itself names the point that is its button).
bool closeByItsButton(HWND w) {
    const POINT button = e2e::pointOfHit(w, HTCLOSE);
    if (button.x < 0) return false;
    // A loaded Wine now and then loses a click: the user would click again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        e2e::mouseClick(button);
        if (e2e::waitGone(w, 3000)) return true;
    }
    return false;
}

} // namespace

// An object dialog open on one of two diagrams, then Verktyg, Attributlista: the dialog's diagram
// stays drawn while the list window floats, and once the list window closes no other diagram
// comes over the dialog or its diagram.
TEST(OwnedWindows, AListWindowOverAnObjectDialogKeepsItsDiagramDrawn) {
    Session r = startWith(L"ownedlist", {L"Orderflode.q9", L"Verkstad.q9"});
    ASSERT_TRUE(r.diagram);
    HWND orderflode = diagramTitled(*r.q9, L"Orderflode"), verkstad = diagramTitled(*r.q9, L"Verkstad");
    ASSERT_TRUE(orderflode && verkstad);
    HWND object = e2e::openEventDialog(r, orderflode);
    ASSERT_TRUE(object) << e2e::utf8(r.q9->statusText(r.bar, 0));
    const std::vector<Spot> spots =
        spotsOf(r, orderflode, "Orderflode") + std::vector<Spot>{dialogSpot(r, object, "the object dialog")};
    HWND list = chooseTool(r, 'S', L"SearchGUI");
    ASSERT_TRUE(list);
    EXPECT_EQ(hiddenOnceSettled(r, spots, {list}), "") << "not drawn while the list window floats";
    ASSERT_TRUE(closeByItsButton(list));
    EXPECT_EQ(hiddenOnceSettled(r, spots), "") << "not drawn once the list window closed";
    EXPECT_NE(GetForegroundWindow(), verkstad) << "the list window's close activated another diagram";
    PostMessageW(object, WM_COMMAND, IDCANCEL, 0);
    e2e::closeProgram(r);
}

// Kalkyl open on Kalkyl.q9, then a click on another diagram, an object dialog and a list window
// there: Kalkyl goes under the diagram the user brought forward with its own diagram, and is never
// drawn over it.
TEST(OwnedWindows, KalkylStaysWithItsDiagram) {
    Session r = startWith(L"ownedcalc", {L"Orderflode.q9", L"Kalkyl.q9"});
    ASSERT_TRUE(r.diagram);
    HWND orderflode = diagramTitled(*r.q9, L"Orderflode"), kalkyl = diagramTitled(*r.q9, L"Kalkyl");
    ASSERT_TRUE(orderflode && kalkyl);
    ASSERT_TRUE(e2e::bringForward(*r.q9, orderflode));
    // Orderflode in front with nothing over it: every place of it must show again once the user
    // brings it forward, but under the windows it owns.
    const std::vector<Spot> front = spotsOf(r, orderflode, "Orderflode");
    ASSERT_TRUE(e2e::bringForward(*r.q9, kalkyl));
    HWND calc = chooseTool(r, 'K', L"CalcualtionDialogClass");
    ASSERT_TRUE(calc);
    const Spot calcSpot = dialogSpot(r, calc, "Kalkyl");
    const RECT calcAt = windowRect(calc), orderAt = windowRect(orderflode);
    RECT both{};
    EXPECT_TRUE(IntersectRect(&both, &calcAt, &orderAt)) << "Kalkyl does not lie over Orderflode: the road shows nothing";
    ASSERT_TRUE(clickFree(r.main, orderflode));
    EXPECT_EQ(hiddenOnceSettled(r, front), "") << "Orderflode clicked";
    HWND object = e2e::openEventDialog(r, orderflode);
    ASSERT_TRUE(object);
    EXPECT_EQ(hiddenOnceSettled(r, front, {object}), "") << "an object dialog opened on it";
    HWND list = chooseTool(r, 'S', L"SearchGUI");
    ASSERT_TRUE(list);
    EXPECT_EQ(hiddenOnceSettled(r, front, {object, list}), "") << "a list window opened on it";
    ASSERT_TRUE(closeByItsButton(list));
    EXPECT_EQ(hiddenOnceSettled(r, front, {object}), "") << "the list window closed";
    // Kalkyl.q9 brought forward brings Kalkyl with it.
    ASSERT_TRUE(clickFree(r.main, kalkyl));
    EXPECT_EQ(hiddenOnceSettled(r, {calcSpot}), "") << "Kalkyl.q9 brought forward without its Kalkyl";
    PostMessageW(object, WM_COMMAND, IDCANCEL, 0);
    PostMessageW(calc, WM_CLOSE, 0, 0);
    e2e::closeProgram(r);
}

// Verktyg, Exportera till xml (a file save dialog) with two diagrams and Kalkyl open: a real click on every other window leaves
// the save dialog whole and in front, every other window disabled and every window drawn.
TEST(OwnedWindows, TheSaveDialogHoldsTheWholeProgram) {
    Session r = startWith(L"ownedsave", {L"Orderflode.q9", L"Kalkyl.q9"});
    ASSERT_TRUE(r.diagram);
    HWND orderflode = diagramTitled(*r.q9, L"Orderflode"), kalkyl = diagramTitled(*r.q9, L"Kalkyl");
    ASSERT_TRUE(orderflode && kalkyl && e2e::bringForward(*r.q9, kalkyl));
    HWND calc = chooseTool(r, 'K', L"CalcualtionDialogClass");
    ASSERT_TRUE(calc);
    ASSERT_TRUE(e2e::bringForward(*r.q9, orderflode));
    const struct {
        const char *name;
        HWND window;
    } others[] = {{"the main window", r.main}, {"Orderflode", orderflode}, {"Kalkyl.q9", kalkyl}, {"Kalkyl", calc}};
    std::vector<Spot> drawn;
    for (const auto &o : others) drawn = drawn + spotsOf(r, o.window, o.name);
    HWND save = chooseTool(r, 'X', L"#32770");
    ASSERT_TRUE(save);
    ASSERT_TRUE(e2e::answered(save));
    const RECT at = windowRect(save);
    std::vector<Spot> beside;
    for (const Spot &s : drawn)
        if (!PtInRect(&at, s.at)) beside.push_back(s);
    EXPECT_EQ(hiddenOnceSettled(r, beside, {save}), "") << "as the save dialog came";
    const std::vector<DWORD> picture = e2e::steadyReading([&] { return e2e::screenPixels(windowRect(save)); });
    for (const auto &o : others) {
        SCOPED_TRACE(std::string("a click on ") + o.name);
        // A place of it that the dialog leaves free.
        const Spot *free = nullptr;
        for (const Spot &s : beside)
            if (s.window == o.window && !free) free = &s;
        if (!free) continue;
        e2e::mouseClick(free->at);
        e2e::answered(save);
        EXPECT_FALSE(IsWindowEnabled(o.window)) << "enabled under the save dialog";
        EXPECT_EQ(shownWindows(r.main).front(), save) << "the save dialog is not the program's top window";
        const std::vector<DWORD> now = e2e::steadyReading([&] { return e2e::screenPixels(windowRect(save)); });
        int changed = (int)std::max(now.size(), picture.size());
        if (now.size() == picture.size()) {
            changed = 0;
            for (std::size_t i = 0; i < now.size(); ++i) changed += now[i] != picture[i];
        }
        EXPECT_LT(changed, 64) << "the save dialog is no longer drawn whole";
        EXPECT_EQ(hidden(beside, {save}), "") << "no longer drawn";
    }
    PostMessageW(save, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(e2e::waitGone(save));
    EXPECT_TRUE(e2e::idleWithoutBox(*r.q9, r.main));
    for (const auto &o : others) EXPECT_TRUE(IsWindowEnabled(o.window)) << o.name << " left disabled";
    PostMessageW(calc, WM_CLOSE, 0, 0);
    e2e::closeProgram(r);
}
