// End to end: the window the user clicks, or that the program opens for his command, comes up on
// top with the windows it owns and is drawn active, and no later restack puts another window over
// it; the main window's restore brings back the window that was in front; the board shows the
// basket only while a minimised diagram lies in it. Each road is walked with real clicks and keys
// at both desktop sizes, and after every step the screen and the window list are read once they
// hold still (never waited on until they come right).
#include <gtest/gtest.h>

#include "e2e.h"
#include "frame/command_ids.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using q9drive::Q9;
using Session = e2e::DiagramSession;
using e2e::diagramTitled;
using e2e::strike;
using e2e::waitFor;
using e2e::windowRect;

// ---- what the screen shows ------------------------------------------------------------------

// The program's shown windows, top first, with their places, the foreground, and the whole screen.
struct Shot {
    struct Placed {
        HWND window;
        RECT at;
    };
    std::vector<Placed> list;
    HWND foreground = nullptr;
    int width = 0, height = 0;
    std::vector<DWORD> pixels;

    DWORD at(POINT p) const { return pixels[(std::size_t)p.y * width + p.x]; }
    bool onScreen(POINT p) const { return p.x >= 0 && p.y >= 0 && p.x < width && p.y < height; }
    int indexOf(HWND w) const {
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i].window == w) return (int)i;
        return -1;
    }
    // The shown window the list puts on top at the point, NULL for none of the program's.
    HWND topAt(POINT p) const {
        for (const Placed &o : list)
            if (PtInRect(&o.at, p)) return o.window;
        return nullptr;
    }
    bool operator==(const Shot &o) const {
        if (list.size() != o.list.size() || foreground != o.foreground || pixels != o.pixels) return false;
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i].window != o.list[i].window || !EqualRect(&list[i].at, &o.list[i].at)) return false;
        return true;
    }
};

Shot readShot(HWND main) {
    Shot s;
    for (HWND w : e2e::shownWindows(main)) s.list.push_back(Shot::Placed{w, windowRect(w)});
    s.foreground = GetForegroundWindow();
    s.width = GetSystemMetrics(SM_CXSCREEN);
    s.height = GetSystemMetrics(SM_CYSCREEN);
    s.pixels = e2e::screenPixels(RECT{0, 0, s.width, s.height});
    return s;
}

// Where the pointer rests between steps: the main window's status bar, which draws nothing under
// it, so no object is emphasised.
void restPointer(Session &r) {
    const RECT bar = windowRect(r.bar);
    e2e::pointerAt(r.main, POINT{bar.left + 40, (bar.top + bar.bottom) / 2});
}

// What the step left, once the program has done with it and the screen holds still.
Shot shotAfterStep(Session &r) {
    restPointer(r);
    e2e::answered(r.main);
    return e2e::steadyReading([&] { return readShot(r.main); });
}

// A window's picture below its caption (which changes with the activation), taken when the window
// was in front: its own pixels are those no window above it covered then.
struct Look {
    HWND window = nullptr;
    std::string name;
    RECT at{};
    std::vector<DWORD> pixels;
    std::vector<char> own;
    DWORD background = 0; // its commonest colour
};

Look lookOf(const Shot &s, HWND w, const std::string &name) {
    Look l;
    l.window = w;
    l.name = name;
    const int index = s.indexOf(w);
    if (index < 0) return l;
    RECT client{};
    GetClientRect(w, &client);
    MapWindowPoints(w, nullptr, reinterpret_cast<POINT *>(&client), 2);
    l.at = s.list[(std::size_t)index].at;
    l.at.top = client.top;
    l.at.left = std::max(l.at.left, 0L), l.at.right = std::min(l.at.right, (LONG)s.width);
    l.at.bottom = std::min(l.at.bottom, (LONG)s.height);
    std::map<DWORD, int> colours;
    for (LONG y = l.at.top; y < l.at.bottom; ++y)
        for (LONG x = l.at.left; x < l.at.right; ++x) {
            const POINT p{x, y};
            const bool own = s.topAt(p) == w;
            l.pixels.push_back(s.at(p));
            l.own.push_back(own);
            if (own) ++colours[s.at(p)];
        }
    int most = 0;
    for (const auto &c : colours)
        if (c.second > most) most = c.second, l.background = c.first;
    return l;
}

// The names the failures give the windows.
struct Names {
    std::map<HWND, std::string> known;
    std::string of(HWND w) const {
        const auto it = known.find(w);
        return it != known.end() ? it->second : "\"" + e2e::utf8(Q9::title(w)) + "\"";
    }
};

std::string listed(const Shot &s, const Names &names) {
    std::string out = " (the window list, top first:";
    for (const Shot::Placed &o : s.list) out += " " + names.of(o.window) + (o.window == s.foreground ? "*" : "");
    return out + ")";
}

bool ownedBy(HWND w, HWND owner) {
    for (HWND o = GetWindow(w, GW_OWNER); o; o = GetWindow(o, GW_OWNER))
        if (o == owner) return true;
    return false;
}

// Whether the front window's caption shows the colour of an inactive one, where nothing covers it.
bool drawnInactive(const Shot &s, HWND front) {
    const int index = s.indexOf(front);
    if (index < 0) return false;
    const RECT at = s.list[(std::size_t)index].at;
    const LONG y = at.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2;
    const DWORD active = e2e::rgbValue(GetSysColor(COLOR_ACTIVECAPTION)),
                inactive = e2e::rgbValue(GetSysColor(COLOR_INACTIVECAPTION));
    int activeSeen = 0, inactiveSeen = 0;
    for (LONG x = at.left + 30; x < at.right - 100; x += 9) {
        const POINT p{x, y};
        if (!s.onScreen(p) || s.topAt(p) != front) continue;
        activeSeen += s.at(p) == active;
        inactiveSeen += s.at(p) == inactive;
    }
    return inactiveSeen > activeSeen;
}

// What is wrong with the shot, "" when nothing: the front window is the foreground, drawn active,
// and only windows it owns stand above it; every owned window stands above its owner; every
// picture shows where the list puts its window on top, and not where the list puts another over
// it.
std::string wrongIn(const Shot &s, HWND front, const std::vector<Look> &looks, const Names &names) {
    std::string out;
    if (s.foreground != front) out += "the foreground is " + names.of(s.foreground) + ", not " + names.of(front) + "; ";
    const int frontAt = s.indexOf(front);
    if (frontAt < 0) out += names.of(front) + " is not shown; ";
    // The topmost band (an open menu) stands over every window.
    for (int i = 0; i < frontAt; ++i)
        if (!ownedBy(s.list[(std::size_t)i].window, front) && !(GetWindowLongW(s.list[(std::size_t)i].window, GWL_EXSTYLE) & WS_EX_TOPMOST))
            out += names.of(s.list[(std::size_t)i].window) + " stands over " + names.of(front) + "; ";
    for (std::size_t i = 0; i < s.list.size(); ++i) {
        const int ownerAt = s.indexOf(GetWindow(s.list[i].window, GW_OWNER));
        if (ownerAt >= 0 && ownerAt < (int)i)
            out += names.of(s.list[i].window) + " stands under its owner " + names.of(s.list[(std::size_t)ownerAt].window) + "; ";
    }
    if (frontAt >= 0 && drawnInactive(s, front)) out += names.of(front) + " is drawn inactive; ";
    for (const Look &l : looks) {
        const int index = s.indexOf(l.window);
        const RECT now = windowRect(l.window);
        if (index < 0 || !EqualRect(&s.list[(std::size_t)index].at, &now)) continue;
        int onTop = 0, changed = 0, covered = 0, showing = 0;
        std::string over;
        const LONG w = l.at.right - l.at.left;
        for (std::size_t k = 0; k < l.pixels.size(); ++k) {
            if (!l.own[k]) continue;
            const POINT p{l.at.left + (LONG)(k % w), l.at.top + (LONG)(k / w)};
            const HWND top = s.topAt(p);
            const bool shows = s.at(p) == l.pixels[k];
            if (top == l.window) {
                ++onTop;
                changed += !shows;
            } else if (top && l.pixels[k] != l.background) {
                // Its drawing (not its background, which another window may share).
                ++covered;
                showing += shows;
                if (shows && over.find(names.of(top)) == std::string::npos) over += " " + names.of(top);
            }
        }
        if (changed > std::max(200, onTop / 50))
            out += l.name + " is not drawn where it stands on top (" + std::to_string(changed) + " of " +
                   std::to_string(onTop) + " pixels); ";
        if (covered >= 100 && showing * 10 > covered * 6)
            out += l.name + " is drawn over" + over + " (" + std::to_string(showing) + " of " + std::to_string(covered) +
                   " pixels); ";
    }
    return out.empty() ? out : out + listed(s, names);
}

// ---- what the user does ---------------------------------------------------------------------

// A point of the window where the shot's list has it on top, inside `in` (screen points), looked
// for from the lower right; {-1, -1} when there is none.
POINT freePoint(const Shot &s, HWND w, const RECT &in) {
    for (LONG y = in.bottom - 8; y >= in.top + 4; y -= 6)
        for (LONG x = in.right - 8; x >= in.left + 4; x -= 6)
            if (s.topAt(POINT{x, y}) == w) return POINT{x, y};
    return POINT{-1, -1};
}

RECT clientOnScreen(HWND w) {
    RECT c{};
    GetClientRect(w, &c);
    MapWindowPoints(w, nullptr, reinterpret_cast<POINT *>(&c), 2);
    return c;
}

// The caption strip of the window, its buttons aside.
RECT captionOf(HWND w) {
    const RECT at = windowRect(w);
    const LONG top = at.top + GetSystemMetrics(SM_CYFRAME) + 2;
    return RECT{at.left + 24, top, at.right - 90, top + GetSystemMetrics(SM_CYCAPTION) - 4};
}

// A real click where the window shows, in its client area or, when none of it shows, its caption;
// once more when a loaded Wine lost it (the window did not become the foreground).
bool clickOn(Session &r, HWND w, bool caption = false) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        const Shot s = readShot(r.main);
        POINT p = freePoint(s, w, caption ? captionOf(w) : clientOnScreen(w));
        if (p.x < 0) p = freePoint(s, w, caption ? clientOnScreen(w) : captionOf(w));
        if (p.x < 0) return false;
        // Not where a late report of the pointer's last place would put the click.
        e2e::pointerAt(r.main, p);
        e2e::mouseClick(p);
        e2e::wake(w);
        if (waitFor([&] { return GetForegroundWindow() == w || ownedBy(GetForegroundWindow(), w); }, 2000)) return true;
    }
    return false;
}

// Ctrl+O and the diagram chosen in the open dialog; its window once it shows.
HWND openByCtrlO(Session &r, const wchar_t *name) {
    e2e::keyStroke(VK_CONTROL, true);
    strike('O');
    e2e::keyStroke(VK_CONTROL, false);
    if (!r.q9->fileDialog(L"Q9 - Öppna Diagram", r.folder + name, true)) return nullptr;
    HWND w = nullptr;
    waitFor([&] { return (w = diagramTitled(*r.q9, std::wstring(name).substr(0, 6))) != nullptr; });
    return w;
}

// A child control of the window by its text.
HWND controlTitled(HWND parent, const std::wstring &text) {
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (IsWindowVisible(c) && Q9::title(c) == text) return c;
        if (HWND below = controlTitled(c, text)) return below;
    }
    return nullptr;
}

POINT middleOf(const RECT &r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// Clicks the point until the condition holds (this Wine's controls now and then let a click go by
// while their window takes it as its activation: a user clicks again).
bool clickUntil(HWND window, POINT p, const std::function<bool()> &done) {
    for (int attempt = 0; attempt < 3 && !done(); ++attempt) {
        e2e::pointerAt(window, p);
        e2e::mouseClick(p);
        e2e::wake(window);
        waitFor(done, 2000);
    }
    return done();
}

// Each diagram brought to the front in turn, and its picture taken there.
std::vector<Look> looksOf(Session &r, const std::vector<std::pair<HWND, std::string>> &windows, Names &names) {
    std::vector<Look> looks;
    for (const auto &w : windows) {
        names.known[w.first] = w.second;
        EXPECT_TRUE(e2e::bringForward(*r.q9, w.first)) << w.second;
        looks.push_back(lookOf(shotAfterStep(r), w.first, w.second));
    }
    return looks;
}

// The examples the roads start from: the file, the start of its window's title, its name in the
// messages (Kalkyl.q9 is not the Kalkyl window).
const struct Example {
    const wchar_t *file, *title;
    const char *name;
} kExamples[] = {{L"Orderflode.q9", L"Orderflode", "Orderflode"},
                 {L"Verkstad.q9", L"Verkstad", "Verkstad"},
                 {L"Kalkyl.q9", L"Kalkyl", "Kalkyl.q9"}};

class WindowInFront : public e2e::AtDesktopSize {
protected:
    // The program started on the examples, opened in the order of `files`, each window found by
    // its title; then each brought to the front in the order of `front` and its picture taken
    // there, so the last of those stands in front.
    void openExamples(const wchar_t *tag, std::initializer_list<const wchar_t *> files,
                      std::initializer_list<const wchar_t *> front) {
        r = e2e::startWith(tag, files);
        ASSERT_TRUE(r.diagram);
        std::map<std::wstring, std::pair<HWND, std::string>> opened;
        for (const wchar_t *file : files)
            for (const Example &e : kExamples)
                if (std::wstring(file) == e.file) {
                    HWND w = diagramTitled(*r.q9, e.title);
                    ASSERT_TRUE(w) << e.name;
                    opened[file] = {w, e.name};
                }
        orderflode = opened[L"Orderflode.q9"].first;
        verkstad = opened[L"Verkstad.q9"].first;
        kalkyl = opened[L"Kalkyl.q9"].first;
        std::vector<std::pair<HWND, std::string>> inTurn;
        for (const wchar_t *file : front) inTurn.push_back(opened.at(file));
        looks = looksOf(r, inTurn, names);
    }
    // Verktyg, Kalkyl: its window drawn whole over the diagrams, and its look kept for the steps
    // after. NULL when it did not open.
    HWND openKalkylTool() {
        HWND calc = e2e::chooseTool(r, 'K', L"CalcualtionDialogClass");
        if (!calc) return nullptr;
        names.known[calc] = "Kalkyl";
        const Shot s = shotAfterStep(r);
        EXPECT_EQ(wrongIn(s, calc, looks, names), "") << "Verktyg, Kalkyl";
        looks.push_back(lookOf(s, calc, "Kalkyl"));
        return calc;
    }
    // The program ends before the desktop takes the tests' own size again.
    void TearDown() override {
        r = Session();
        e2e::AtDesktopSize::TearDown();
    }

    Session r;
    HWND orderflode = nullptr, verkstad = nullptr, kalkyl = nullptr; // the examples opened
    Names names;
    std::vector<Look> looks;
};

// The step's shot judged with the window expected in front.
#define EXPECT_FRONT(r, front, looks, names, step)                                                                     \
    EXPECT_EQ(wrongIn(shotAfterStep(r), front, looks, names), "") << (step)

} // namespace

// Kalkyl.q9 with its Kalkyl window, Kalkyl.q9 clicked, then Ctrl+O and Reklamation: the box's end
// gave the activation back to Kalkyl.q9 just before Reklamation came, and Kalkyl stood over
// Reklamation, clicks on it or not. Then Kalkyl.q9 brought back with its Kalkyl, and Ekonomi,
// Kostnad, OK: the list of processes to update opens on top.
TEST_P(WindowInFront, ADiagramOpenedOverAnotherWithKalkylAndTheCostList) {
    ASSERT_NO_FATAL_FAILURE(openExamples(L"front-open", {L"Orderflode.q9", L"Verkstad.q9", L"Kalkyl.q9"},
                                         {L"Orderflode.q9", L"Verkstad.q9", L"Kalkyl.q9"}));
    q9drive::writeFile(r.folder + L"Reklamation.q9", e2e::exampleDiagram(L"Reklamation.q9"));
    HWND calc = openKalkylTool();
    ASSERT_TRUE(calc);
    Shot s;

    ASSERT_TRUE(clickOn(r, kalkyl, true));
    EXPECT_FRONT(r, kalkyl, looks, names, "a click on Kalkyl.q9's caption");
    HWND reklamation = openByCtrlO(r, L"Reklamation.q9");
    ASSERT_TRUE(reklamation);
    names.known[reklamation] = "Reklamation";
    EXPECT_FRONT(r, reklamation, looks, names, "Ctrl+O, Reklamation.q9");
    ASSERT_TRUE(clickOn(r, reklamation));
    EXPECT_FRONT(r, reklamation, looks, names, "a click on Reklamation");

    ASSERT_TRUE(clickOn(r, kalkyl, true));
    EXPECT_FRONT(r, kalkyl, looks, names, "a click on Kalkyl.q9 again");
    HWND tab = e2e::descendant(calc, WC_TABCONTROLW);
    ASSERT_TRUE(tab);
    ASSERT_TRUE(clickUntil(calc, middleOf(e2e::tabItemOnScreen(*r.q9, tab, 4)),
                           [&] { return SendMessageW(tab, TCM_GETCURSEL, 0, 0) == 4 && controlTitled(calc, L"Kostnad"); }));
    // The page changed: Kalkyl's picture with it.
    looks.pop_back();
    s = shotAfterStep(r);
    EXPECT_EQ(wrongIn(s, calc, looks, names), "") << "Kalkyl's tab Ekonomi";
    looks.push_back(lookOf(s, calc, "Kalkyl"));
    HWND cost = controlTitled(calc, L"Kostnad"), ok = controlTitled(calc, L"OK");
    ASSERT_TRUE(cost && ok);
    const RECT costAt = windowRect(cost);
    ASSERT_TRUE(clickUntil(calc, POINT{costAt.left + 7, (costAt.top + costAt.bottom) / 2},
                           [&] { return SendMessageW(cost, BM_GETCHECK, 0, 0) == BST_CHECKED; }));
    const std::vector<HWND> before = r.q9->windows();
    HWND list = nullptr;
    ASSERT_TRUE(clickUntil(calc, middleOf(windowRect(ok)),
                           [&] { return (list = e2e::waitNewWindow(*r.q9, L"SearchGUI", before, 500)) != nullptr; }));
    names.known[list] = "the list of processes to update";
    EXPECT_FRONT(r, list, looks, names, "Kostnad, OK");
    ASSERT_TRUE(clickOn(r, list));
    EXPECT_FRONT(r, list, looks, names, "a click on the list");
    PostMessageW(list, WM_CLOSE, 0, 0);
    EXPECT_TRUE(e2e::waitGone(list));
    e2e::closeProgram(r);
}

// A report asked for with one object marked: its question box hands the activation back to the
// diagram as it ends, just before the list window comes, and the diagram's Kalkyl rose over the
// list. The list opens on top.
TEST_P(WindowInFront, AListOpenedAfterTheOneMarkedQuestion) {
    ASSERT_NO_FATAL_FAILURE(
        openExamples(L"front-asked", {L"Orderflode.q9", L"Kalkyl.q9"}, {L"Orderflode.q9", L"Kalkyl.q9"}));
    HWND calc = openKalkylTool();
    ASSERT_TRUE(calc);
    Shot s;
    ASSERT_TRUE(e2e::bringForward(*r.q9, kalkyl));
    ASSERT_EQ(r.q9->sendCopyData(r.main, "markera ID=p1"), 1);
    // The mark changed Kalkyl.q9's picture.
    looks.erase(looks.begin() + 1);
    s = shotAfterStep(r);
    EXPECT_EQ(wrongIn(s, kalkyl, looks, names), "") << "an object of Kalkyl.q9 marked";
    looks.push_back(lookOf(s, kalkyl, "Kalkyl.q9"));

    q9drive::Box question;
    const std::vector<HWND> before = r.q9->windows();
    ASSERT_TRUE(e2e::openToolsMenu(r));
    strike('S');
    ASSERT_TRUE(r.q9->waitBox(question, 10000));
    EXPECT_EQ(question.title, L"Q9 - 1 markerat objekt");
    ASSERT_TRUE(r.q9->answer(question, IDNO));
    HWND list = e2e::waitNewWindow(*r.q9, L"SearchGUI", before);
    ASSERT_TRUE(list);
    names.known[list] = "the attribute list";
    EXPECT_FRONT(r, list, looks, names, "Verktyg, Attributlista, Nej");
    ASSERT_TRUE(clickOn(r, list));
    EXPECT_FRONT(r, list, looks, names, "a click on the list");
    PostMessageW(list, WM_CLOSE, 0, 0);
    EXPECT_TRUE(e2e::waitGone(list));
    PostMessageW(calc, WM_CLOSE, 0, 0);
    e2e::closeProgram(r);
}

// An object dialog of Orderflode active, Verkstad open too: a click on the main window's menu bar
// opens the menu over the dialog and leaves it the active window, drawn active, with its diagram
// drawn; the list window chosen from the menu comes on top; once closed, the dialog or its
// diagram is in front, not Verkstad.
TEST_P(WindowInFront, TheMainMenuOverAnObjectDialog) {
    ASSERT_NO_FATAL_FAILURE(
        openExamples(L"front-menu", {L"Orderflode.q9", L"Verkstad.q9"}, {L"Verkstad.q9", L"Orderflode.q9"}));
    HWND object = e2e::openEventDialog(r, orderflode);
    ASSERT_TRUE(object) << e2e::utf8(r.q9->statusText(r.bar, 0));
    names.known[object] = "the object dialog";
    Shot s = shotAfterStep(r);
    EXPECT_EQ(wrongIn(s, object, looks, names), "") << "the object dialog opened";
    looks.push_back(lookOf(s, object, "the object dialog"));

    ASSERT_TRUE(e2e::openToolsMenu(r));
    EXPECT_FRONT(r, object, looks, names, "a click on the menu bar");
    const std::vector<HWND> before = r.q9->windows();
    strike('S');
    HWND list = e2e::waitNewWindow(*r.q9, L"SearchGUI", before);
    ASSERT_TRUE(list);
    names.known[list] = "the attribute list";
    EXPECT_FRONT(r, list, looks, names, "Verktyg, Attributlista");
    const POINT close = e2e::pointOfHit(list, HTCLOSE);
    ASSERT_GE(close.x, 0);
    ASSERT_TRUE(clickUntil(list, close, [&] { return !IsWindow(list); }));
    s = shotAfterStep(r);
    EXPECT_TRUE(s.foreground == object || s.foreground == orderflode) << names.of(s.foreground) << listed(s, names);
    EXPECT_EQ(wrongIn(s, s.foreground, looks, names), "") << "the list window closed by its close button";
    PostMessageW(object, WM_COMMAND, IDCANCEL, 0);
    e2e::closeProgram(r);
}

// Orderflode in front of Verkstad and Kalkyl.q9, the main window minimised by its button and
// restored from its system menu: Orderflode is in front again, and the rest stands as it stood.
TEST_P(WindowInFront, TheMainWindowRestoredBringsBackTheWindowInFront) {
    ASSERT_NO_FATAL_FAILURE(openExamples(L"front-restore", {L"Orderflode.q9", L"Verkstad.q9", L"Kalkyl.q9"},
                                         {L"Verkstad.q9", L"Kalkyl.q9", L"Orderflode.q9"}));
    const Shot before = shotAfterStep(r);
    EXPECT_EQ(wrongIn(before, orderflode, looks, names), "") << "Orderflode brought forward";
    const POINT minimise = e2e::pointOfHit(r.main, HTMINBUTTON);
    ASSERT_GE(minimise.x, 0);
    ASSERT_TRUE(clickUntil(r.main, minimise, [&] { return IsIconic(r.main) != 0; }));
    e2e::answered(r.main);
    for (HWND w : {orderflode, verkstad, kalkyl}) EXPECT_FALSE(IsWindowVisible(w)) << names.of(w) << " shown under the icon";
    // The icon's click opens its system menu, whose first item restores.
    const POINT icon = middleOf(windowRect(r.main));
    ASSERT_TRUE(clickUntil(r.main, icon, [&] { return e2e::menuOpen(*r.q9); }));
    strike('R');
    ASSERT_TRUE(waitFor([&] { return !IsIconic(r.main); }));
    const Shot after = shotAfterStep(r);
    EXPECT_EQ(wrongIn(after, orderflode, looks, names), "") << "restored from the system menu";
    std::vector<HWND> order, was;
    for (const Shot::Placed &p : after.list) order.push_back(p.window);
    for (const Shot::Placed &p : before.list) was.push_back(p.window);
    EXPECT_EQ(order, was) << listed(after, names) << " stood as" << listed(before, names);
    e2e::closeProgram(r);
}

// Verkstad in front of Kalkyl.q9 and Orderflode, closed by its close button: the diagram that stood
// under it, Kalkyl.q9, is in front, not Orderflode, the first opened, from the bottom.
TEST_P(WindowInFront, ADiagramClosedLeavesTheOneUnderItInFront) {
    ASSERT_NO_FATAL_FAILURE(openExamples(L"front-close", {L"Orderflode.q9", L"Verkstad.q9", L"Kalkyl.q9"},
                                         {L"Orderflode.q9", L"Kalkyl.q9", L"Verkstad.q9"}));
    EXPECT_FRONT(r, verkstad, looks, names, "Verkstad brought forward");
    const POINT close = e2e::pointOfHit(verkstad, HTCLOSE);
    ASSERT_GE(close.x, 0);
    ASSERT_TRUE(clickUntil(verkstad, close, [&] { return !IsWindow(verkstad); }));
    EXPECT_FRONT(r, kalkyl, looks, names, "Verkstad closed by its close button");
    e2e::closeProgram(r);
}

namespace {
// The board as a shot shows it where no window stands, the toolbar and the status bar aside.
struct Board {
    RECT area{};
    std::vector<DWORD> pixels;
    std::vector<char> free;
};

Board boardOf(const Shot &s, Session &r) {
    Board b;
    const RECT client = clientOnScreen(r.main);
    HWND toolbar = e2e::childOfClass(r.main, TOOLBARCLASSNAMEW);
    b.area = RECT{client.left + 2, toolbar ? windowRect(toolbar).bottom + 4 : client.top, client.right - 2,
                  windowRect(r.bar).top - 2};
    for (LONG y = b.area.top; y < b.area.bottom; ++y)
        for (LONG x = b.area.left; x < b.area.right; ++x) {
            const POINT p{x, y};
            bool free = true;
            for (const Shot::Placed &o : s.list) {
                RECT around = o.at;
                InflateRect(&around, 2, 2);
                free = free && (o.window == r.main || !PtInRect(&around, p));
            }
            b.free.push_back(free);
            b.pixels.push_back(s.at(p));
        }
    return b;
}

// Where the two show the board differently, of the places free in both; "" when nowhere.
std::string boardDiffers(const Board &a, const Board &b) {
    if (!EqualRect(&a.area, &b.area)) return "the board moved";
    int differ = 0;
    POINT first{-1, -1};
    const LONG w = a.area.right - a.area.left;
    for (std::size_t i = 0; i < a.pixels.size(); ++i)
        if (a.free[i] && b.free[i] && a.pixels[i] != b.pixels[i] && !differ++)
            first = POINT{a.area.left + (LONG)(i % w), a.area.top + (LONG)(i / w)};
    return differ ? std::to_string(differ) + " pixels, the first at " + std::to_string(first.x) + "," + std::to_string(first.y)
                  : std::string();
}

Session startFromSession(const std::wstring &session) {
    Q9::Options o;
    o.arguments = L"-notod";
    o.env = {L"session=" + session.substr(0, session.size() - 1)};
    return e2e::startProgram(o);
}
} // namespace

// Orderflode and Verkstad open: Verkstad minimised by its button lies in the basket, which then
// shows on the board, and restored from its system menu the board is as it was. Then the program
// closed and started again from its session: the board shows where no window stands what it
// showed before (the basket's edge stood there, empty), the basket comes with a minimised diagram
// as before, and goes when that diagram is closed.
TEST_P(WindowInFront, TheBoardShowsTheBasketOnlyWithAMinimisedDiagram) {
    const std::wstring folder = q9drive::makeTempFolder(L"front-basket"),
                       session = q9drive::makeTempFolder(L"front-basket-session");
    std::wstring arguments = L"-notod";
    for (const wchar_t *name : {L"Orderflode.q9", L"Verkstad.q9"}) {
        q9drive::writeFile(folder + name, e2e::exampleDiagram(name));
        arguments += L" \"" + folder + name + L"\"";
    }
    Board empty;
    auto walk = [&](Session &r, const char *run) {
        SCOPED_TRACE(run);
        ASSERT_TRUE(r.main);
        r.bar = e2e::childOfClass(r.main, STATUSCLASSNAMEW);
        HWND verkstad = nullptr;
        ASSERT_TRUE(waitFor([&] { return (verkstad = diagramTitled(*r.q9, L"Verkstad")) != nullptr; }));
        ASSERT_TRUE(diagramTitled(*r.q9, L"Orderflode"));
        const Board now = boardOf(shotAfterStep(r), r);
        if (empty.pixels.empty()) empty = now;
        EXPECT_EQ(boardDiffers(empty, now), "") << "started";
        const POINT minimise = e2e::pointOfHit(verkstad, HTMINBUTTON);
        ASSERT_GE(minimise.x, 0);
        ASSERT_TRUE(clickUntil(verkstad, minimise, [&] { return IsIconic(verkstad) != 0; }));
        EXPECT_NE(boardDiffers(empty, boardOf(shotAfterStep(r), r)), "") << "Verkstad minimised: the basket is not shown";
        ASSERT_TRUE(clickUntil(verkstad, middleOf(windowRect(verkstad)), [&] { return e2e::menuOpen(*r.q9); }));
        strike('R');
        ASSERT_TRUE(waitFor([&] { return !IsIconic(verkstad); }));
        EXPECT_EQ(boardDiffers(empty, boardOf(shotAfterStep(r), r)), "") << "Verkstad restored";
    };
    {
        Q9::Options o;
        o.arguments = arguments;
        o.env = {L"session=" + session.substr(0, session.size() - 1)};
        Session r = e2e::startProgram(o);
        walk(r, "the diagrams named on the command line");
        if (r.main) e2e::closeProgram(r);
    }
    Session r = startFromSession(session);
    walk(r, "the diagrams of the session");
    ASSERT_TRUE(r.main);
    // Minimised again and closed from its system menu: the basket goes with it.
    HWND verkstad = diagramTitled(*r.q9, L"Verkstad");
    ASSERT_TRUE(verkstad);
    ASSERT_TRUE(clickUntil(verkstad, e2e::pointOfHit(verkstad, HTMINBUTTON), [&] { return IsIconic(verkstad) != 0; }));
    ASSERT_TRUE(clickUntil(verkstad, middleOf(windowRect(verkstad)), [&] { return e2e::menuOpen(*r.q9); }));
    strike('C');
    ASSERT_TRUE(e2e::waitGone(verkstad));
    EXPECT_EQ(boardDiffers(empty, boardOf(shotAfterStep(r), r)), "") << "Verkstad closed while minimised";
    e2e::closeProgram(r);
}

INSTANTIATE_TEST_SUITE_P(Desktop, WindowInFront, ::testing::ValuesIn(e2e::kDesktopSizes),
                         [](const ::testing::TestParamInfo<e2e::DesktopSize> &info) { return e2e::sizeName(info.param); });
