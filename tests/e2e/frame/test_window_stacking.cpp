// End to end: every window the program owns stays drawn above its owner, on the screen itself,
// whatever road the user takes (a second diagram, a menu, a closed list window, a click on the
// diagram under "Kalkyl" or under a box), a refusal because of a box brings that box to the
// front, and a window opened after one was closed takes a free place of the cascade.
#include <gtest/gtest.h>

#include "e2e.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

using q9drive::Q9;
using Session = e2e::DiagramSession;
using e2e::diagramTitled;
using e2e::shownWindows;
using e2e::startWith;
using e2e::strike;
using e2e::windowRect;
using e2e::waitFor;

const int kOpen = 40010, kAbout = 40420, kCalc = 40161, kImport = 40180, kAttributeList = 45092;

// A spot of a window in screen coordinates and what the screen showed there while the window was
// known to be in front: the same pixels later mean it is still drawn there.
struct Spot {
    HWND window = nullptr;
    const char *name = "";
    POINT at{};
    unsigned long long shown = 0;
};

unsigned long long screenAt(POINT p) { return e2e::screenSquare(nullptr, p, 3); }

// What the screen shows there once the program has painted and the display has taken it.
unsigned long long shownOnceSettled(Session &r, POINT p) {
    e2e::answered(r.main);
    return e2e::steadyReading([&] { return screenAt(p); });
}

// Down the client area's left edge: the strip the next place of the cascade leaves free, below
// where the menus drop.
Spot diagramSpot(Session &r, HWND w, const char *name) {
    e2e::paintNow(w);
    RECT c{};
    GetClientRect(w, &c);
    POINT p{6, c.bottom - 12};
    ClientToScreen(w, &p);
    return Spot{w, name, p, shownOnceSettled(r, p)};
}

// Just inside the left edge, half way down: the dialog's own background.
Spot dialogSpot(Session &r, HWND w, const char *name) {
    e2e::paintNow(w);
    const RECT at = windowRect(w);
    const POINT p{at.left + 8, (at.top + at.bottom) / 2};
    return Spot{w, name, p, shownOnceSettled(r, p)};
}

// The spots the screen no longer shows, by name; empty when all are drawn.
std::string hidden(const std::vector<Spot> &spots) {
    std::string out;
    for (const Spot &s : spots)
        if (screenAt(s.at) != s.shown)
            out += std::string(s.name) + " at " + std::to_string(s.at.x) + "," + std::to_string(s.at.y) + " ";
    return out;
}

// The whole screen as a 24-bit BMP file, for a look at what a failing road left.
void saveScreen(const std::wstring &path) {
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    const std::vector<DWORD> pixels = e2e::screenPixels(RECT{0, 0, w, h});
    const int row = (w * 3 + 3) & ~3;
    std::string file(54 + (size_t)row * h, '\0');
    auto put32 = [&](size_t at, uint32_t v) { for (int i = 0; i < 4; ++i) file[at + i] = (char)(v >> (8 * i)); };
    file[0] = 'B', file[1] = 'M';
    put32(2, (uint32_t)file.size());
    put32(10, 54);
    put32(14, 40);
    put32(18, (uint32_t)w);
    put32(22, (uint32_t)h);
    file[26] = 1, file[28] = 24;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const DWORD v = pixels[(size_t)y * w + x];
            char *p = &file[54 + (size_t)(h - 1 - y) * row + (size_t)x * 3];
            p[0] = (char)(v & 0xFF), p[1] = (char)((v >> 8) & 0xFF), p[2] = (char)((v >> 16) & 0xFF);
        }
    q9drive::writeFile(path, file);
}

// The screen saved for a look and the window list, top first, as a failure's note.
std::string screenAndList(Session &r) {
    // Beside the tests, so it outlives the run's Wine slot.
    std::wstring tag = r.folder.substr(0, r.folder.size() - 1);
    tag = tag.substr(tag.find_last_of(L'\\') + 1);
    const std::wstring shot = q9drive::testsFolder() + tag + L"-screen.bmp";
    saveScreen(shot);
    std::string out = "(the screen: " + e2e::utf8(shot) + "; the window list, top first:";
    DWORD process = 0;
    GetWindowThreadProcessId(r.main, &process);
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
        DWORD of = 0;
        GetWindowThreadProcessId(w, &of);
        if (of != process || !IsWindowVisible(w)) continue;
        const RECT at = windowRect(w);
        out += " \"" + e2e::utf8(Q9::title(w)) + "\" " + std::to_string(at.left) + "," + std::to_string(at.top) + "-" +
               std::to_string(at.right) + "," + std::to_string(at.bottom);
    }
    return out + ")";
}

std::string hiddenOnceSettled(Session &r, const std::vector<Spot> &spots) {
    e2e::answered(r.main);
    std::string now;
    waitFor([&] { return (now = hidden(spots)).empty(); }, 5000);
    return now.empty() ? now : now + screenAndList(r);
}

// The diagram's empty canvas near its upper right corner, which the windows over it leave free.
void clickDiagram(HWND diagram) {
    RECT c{};
    GetClientRect(diagram, &c);
    POINT p{c.right - 40, 40};
    ClientToScreen(diagram, &p);
    e2e::mouseClick(p);
}

// The event's property window, opened by a double click on it; NULL when none came.
HWND openObjectDialog(Session &r) {
    if (!e2e::bringForward(*r.q9, r.diagram)) return nullptr;
    const e2e::ViewMap map = e2e::readViewMap(*r.q9, r.diagram, r.bar);
    if (!map.ok || !e2e::pointAt(*r.q9, r.diagram, r.bar, map, 180, 150, L"händelse")) return nullptr;
    const std::vector<HWND> dialogs = r.q9->windows();
    const POINT p = map.client(180, 150);
    r.q9->postMouse(r.diagram, WM_LBUTTONDBLCLK, p.x, p.y, MK_LBUTTON);
    r.q9->postMouse(r.diagram, WM_LBUTTONUP, p.x, p.y);
    return e2e::waitNewWindow(*r.q9, L"#32770", dialogs);
}

} // namespace

// Each road ends with the named windows drawn where they were while in front.
TEST(WindowStacking, OwnedWindowsStayDrawnAboveTheirOwners) {
    struct Road {
        const char *what;
        // Does the road, given the session, and names the spots that must still show after it.
        std::function<std::vector<Spot>(Session &)> take;
        std::function<void(Session &)> end; // what stays open is closed, so the program can end
    } roads[] = {
        {"Arkiv, Öppna: a second diagram",
         [](Session &r) {
             std::vector<Spot> spots{diagramSpot(r, r.diagram, "Orderflode")};
             r.q9->postCommand(r.main, kOpen);
             EXPECT_TRUE(r.q9->fileDialog(L"Q9 - Öppna Diagram", r.folder + L"Verkstad.q9", true));
             EXPECT_TRUE(waitFor([&] { return diagramTitled(*r.q9, L"Verkstad") != nullptr; }));
             return spots;
         },
         {}},
        {"a menu of the main window open",
         [](Session &r) {
             r.q9->sendCopyData(r.main, "öppna " + e2e::cp1252(r.folder + L"Verkstad.q9"));
             HWND second = nullptr;
             EXPECT_TRUE(waitFor([&] { return (second = diagramTitled(*r.q9, L"Verkstad")) != nullptr; }));
             e2e::answered(r.main);
             std::vector<Spot> spots{diagramSpot(r, r.diagram, "Orderflode"), diagramSpot(r, second, "Verkstad")};
             RECT client{};
             GetClientRect(r.main, &client);
             MapWindowPoints(r.main, nullptr, reinterpret_cast<POINT *>(&client), 2);
             const POINT arkiv{client.left + 12, client.top - GetSystemMetrics(SM_CYMENU) / 2};
             for (int i = 0; i < 5 && !e2e::menuOpen(*r.q9); ++i) {
                 e2e::mouseClick(arkiv);
                 waitFor([&] { return e2e::menuOpen(*r.q9); }, 3000);
             }
             EXPECT_TRUE(e2e::menuOpen(*r.q9));
             return spots;
         },
         [](Session &r) {
             for (int i = 0; i < 3 && e2e::menuOpen(*r.q9); ++i) {
                 e2e::keyStroke(VK_ESCAPE, true);
                 e2e::keyStroke(VK_ESCAPE, false);
                 waitFor([&] { return !e2e::menuOpen(*r.q9); }, 3000);
             }
         }},
        {"a list window closed while an object dialog is open",
         [](Session &r) {
             HWND note = openObjectDialog(r);
             EXPECT_TRUE(note) << e2e::utf8(r.q9->statusText(r.bar, 0));
             std::vector<Spot> spots{diagramSpot(r, r.diagram, "Orderflode")};
             if (note) spots.push_back(dialogSpot(r, note, "the object dialog"));
             const std::vector<HWND> before = r.q9->windows();
             r.q9->postCommand(r.main, kAttributeList);
             HWND list = e2e::waitNewWindow(*r.q9, L"SearchGUI", before);
             EXPECT_TRUE(list);
             if (list) {
                 PostMessageW(list, WM_CLOSE, 0, 0);
                 EXPECT_TRUE(e2e::waitGone(list));
             }
             return spots;
         },
         [](Session &r) {
             for (HWND w : r.q9->windows())
                 if (Q9::className(w) == L"#32770" && IsWindowVisible(w)) PostMessageW(w, WM_CLOSE, 0, 0);
         }},
        {"Kalkyl, a click on it, then one on its diagram",
         [](Session &r) {
             const std::vector<HWND> before = r.q9->windows();
             r.q9->postCommand(r.main, kCalc);
             HWND calc = e2e::waitNewWindow(*r.q9, L"CalcualtionDialogClass", before);
             EXPECT_TRUE(calc);
             if (!calc) return std::vector<Spot>{};
             std::vector<Spot> spots{dialogSpot(r, calc, "Kalkyl")};
             // Kalkyl taken first, so the click goes to a diagram that is not the active window.
             e2e::mouseClick(spots[0].at);
             clickDiagram(r.diagram);
             return spots;
         },
         [](Session &r) {
             for (HWND w : r.q9->windows())
                 if (Q9::className(w) == L"CalcualtionDialogClass") PostMessageW(w, WM_CLOSE, 0, 0);
         }},
        {"a dialog of the main window closed (Hjälp, Om Q9)",
         [](Session &r) {
             std::vector<Spot> spots{diagramSpot(r, r.diagram, "Orderflode")};
             const std::vector<HWND> before = r.q9->windows();
             r.q9->postCommand(r.main, kAbout);
             HWND about = e2e::waitNewWindow(*r.q9, L"#32770", before);
             EXPECT_TRUE(about);
             if (about) {
                 e2e::answered(about);
                 PostMessageW(about, WM_COMMAND, IDOK, 0);
                 EXPECT_TRUE(e2e::waitGone(about));
             }
             return spots;
         },
         {}},
        {"Importera, Avbryt, a click on the box, then one on the diagram under it",
         [](Session &r) {
             const Spot diagram = diagramSpot(r, r.diagram, "Orderflode");
             r.q9->postCommand(r.main, kImport);
             EXPECT_TRUE(r.q9->fileDialog(L"Öppna", L"", false));
             q9drive::Box box;
             EXPECT_TRUE(r.q9->waitBox(box, 10000));
             if (!box.window) return std::vector<Spot>{};
             e2e::answered(box.window);
             std::vector<Spot> spots{dialogSpot(r, box.window, "the box"), diagram};
             e2e::mouseClick(spots[0].at);
             clickDiagram(r.diagram);
             return spots;
         },
         [](Session &r) {
             q9drive::Box box;
             while (r.q9->waitBox(box, 2000)) r.q9->answer(box, box.buttons.empty() ? IDOK : box.buttons[0].id);
         }},
    };
    for (const Road &road : roads) {
        SCOPED_TRACE(road.what);
        Session r = startWith(L"stacking", {L"Orderflode.q9"});
        ASSERT_TRUE(r.diagram);
        q9drive::writeFile(r.folder + L"Verkstad.q9", e2e::exampleDiagram(L"Verkstad.q9"));
        const std::vector<Spot> spots = road.take(r);
        EXPECT_FALSE(spots.empty());
        EXPECT_EQ(hiddenOnceSettled(r, spots), "") << "not drawn on the screen";
        if (road.end) road.end(r);
        e2e::closeProgram(r);
    }
}

// A close of the program from outside while a box stands under its diagram is refused; the box
// then comes to the front.
TEST(WindowStacking, TheCloseRefusedForABoxBringsThatBoxToTheFront) {
    Session r = startWith(L"stackrefuse", {L"Orderflode.q9"});
    ASSERT_TRUE(r.diagram);
    const Spot diagram = diagramSpot(r, r.diagram, "the box's diagram");
    r.q9->postCommand(r.main, kImport);
    ASSERT_TRUE(r.q9->fileDialog(L"Öppna", L"", false));
    q9drive::Box cancelled;
    ASSERT_TRUE(r.q9->waitBox(cancelled, 10000));
    e2e::answered(cancelled.window);
    const Spot box = dialogSpot(r, cancelled.window, "the box");
    // The diagram's window is disabled under the box: a click there still must not bury it.
    clickDiagram(r.diagram);
    PostMessageW(r.main, WM_CLOSE, 0, 0);
    q9drive::Box refusal;
    waitFor([&] {
        for (HWND w : r.q9->windows())
            if (w != cancelled.window && Q9::className(w) == L"#32770" && IsWindowVisible(w) &&
                Q9::title(w) == L"Information")
                refusal.window = w;
        return refusal.window != nullptr;
    });
    ASSERT_TRUE(refusal.window);
    ASSERT_TRUE(r.q9->answer(refusal, IDOK));
    EXPECT_TRUE(waitFor([&] { return GetForegroundWindow() == cancelled.window; }, 5000));
    // The diagram the box stands over comes with it, above the main window.
    EXPECT_EQ(hiddenOnceSettled(r, {box, diagram}), "");
    // A further click on the diagram leaves it in front.
    clickDiagram(r.diagram);
    EXPECT_EQ(hiddenOnceSettled(r, {box, diagram}), "") << "the box went under its diagram again";
    r.q9->answer(cancelled, IDOK);
    e2e::closeProgram(r);
}

// After a close, the next diagram and the list window go to the first free place of the cascade,
// never exactly on a window still open.
TEST(WindowStacking, AWindowOpenedAfterACloseTakesAFreePlace) {
    Session r = startWith(L"stackplace", {L"Orderflode.q9", L"Verkstad.q9", L"Kalkyl.q9"});
    ASSERT_TRUE(r.diagram);
    HWND first = diagramTitled(*r.q9, L"Orderflode");
    ASSERT_TRUE(first);
    PostMessageW(first, WM_CLOSE, 0, 0);
    ASSERT_TRUE(e2e::waitGone(first));
    q9drive::writeFile(r.folder + L"Reklamation.q9", e2e::exampleDiagram(L"Reklamation.q9"));
    r.q9->sendCopyData(r.main, "öppna " + e2e::cp1252(r.folder + L"Reklamation.q9"));
    HWND added = nullptr;
    ASSERT_TRUE(waitFor([&] { return (added = diagramTitled(*r.q9, L"Reklamation")) != nullptr; }));
    auto onAnother = [&](HWND w) {
        std::string out;
        for (HWND o : r.q9->windows())
            if (o != w && o != r.main && IsWindowVisible(o) && windowRect(o).left == windowRect(w).left &&
                windowRect(o).top == windowRect(w).top)
                out += e2e::utf8(Q9::title(o)) + " ";
        return out;
    };
    EXPECT_EQ(onAnother(added), "");
    const std::vector<HWND> before = r.q9->windows();
    ASSERT_TRUE(e2e::bringForward(*r.q9, added));
    r.q9->postCommand(r.main, kAttributeList);
    HWND list = e2e::waitNewWindow(*r.q9, L"SearchGUI", before);
    ASSERT_TRUE(list);
    EXPECT_EQ(onAnother(list), "");
    PostMessageW(list, WM_CLOSE, 0, 0);
    EXPECT_TRUE(e2e::waitGone(list));
    e2e::closeProgram(r);
}

// ---- a modal window holds the whole program -------------------------------------------------
namespace {

const int kPrintSetup = 40120, kTextSearch = 40176;

// A point of the window's client area where no other shown window of the program lies over it,
// outside `avoid`; {-1, -1} when there is none.
POINT freePoint(HWND main, HWND w, const RECT &avoid, bool caption = false) {
    RECT c{};
    GetClientRect(w, &c);
    MapWindowPoints(w, nullptr, reinterpret_cast<POINT *>(&c), 2);
    // Or its caption, the buttons at its end aside.
    if (caption) c = RECT{windowRect(w).left + 20, windowRect(w).top - 4, windowRect(w).right - 80, c.top - 4};
    const std::vector<HWND> list = shownWindows(main);
    for (LONG y = c.bottom - 10; y >= c.top + 8; y -= 14)
        for (LONG x = c.left + 8; x < c.right - 8; x += 14) {
            const POINT p{x, y};
            if (PtInRect(&avoid, p)) continue;
            for (HWND o : list) {
                const RECT r = windowRect(o);
                if (!PtInRect(&r, p)) continue;
                if (o == w) return p;
                break;
            }
        }
    return POINT{-1, -1};
}

// Where the pointer rests between steps: the main window's status bar, which nothing covers and
// which draws nothing under it.
POINT restingPoint(Session &r) {
    const RECT bar = windowRect(r.bar);
    return POINT{bar.left + 40, (bar.top + bar.bottom) / 2};
}

// The names of the points just inside the modal window's client area that the screen does not
// show in its face colour: a window of the program drawn over it.
std::string modalCovered(HWND modal) {
    RECT c{};
    GetClientRect(modal, &c);
    MapWindowPoints(modal, nullptr, reinterpret_cast<POINT *>(&c), 2);
    const DWORD face = e2e::rgbValue(GetSysColor(COLOR_BTNFACE));
    const LONG l = c.left + 3, t = c.top + 3, rr = c.right - 4, b = c.bottom - 4, mx = (l + rr) / 2, my = (t + b) / 2;
    const struct {
        const char *name;
        POINT p;
    } points[] = {{"upper left", {l, t}},  {"top", {mx, t}},    {"upper right", {rr, t}}, {"left", {l, my}},
                  {"right", {rr, my}},     {"lower left", {l, b}}, {"bottom", {mx, b}},  {"lower right", {rr, b}}};
    std::string out;
    for (const auto &q : points)
        if (e2e::screenPixels(RECT{q.p.x, q.p.y, q.p.x + 1, q.p.y + 1})[0] != face) out += std::string(q.name) + " ";
    return out;
}

std::vector<DWORD> modalPicture(HWND modal) {
    e2e::answered(modal);
    return e2e::steadyReading([&] { return e2e::screenPixels(windowRect(modal)); });
}

// The pixels that differ: a blinking caret is a few, a window drawn over another thousands.
int pixelsChanged(const std::vector<DWORD> &a, const std::vector<DWORD> &b) {
    if (a.size() != b.size()) return (int)std::max(a.size(), b.size());
    int n = 0;
    for (std::size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
}

// A window of the program and the point a user would click on it.
struct Target {
    std::string name;
    HWND window = nullptr;
};

// What the screen shows of a window below its caption (which changes with the activation), where
// the window list has no other shown window of the program over it: its borders and scroll bars
// stand where no other window has them, so a window no longer drawn changes many of them.
struct Picture {
    std::string name;
    RECT at{};
    std::vector<DWORD> pixels;
    std::vector<char> own; // the pixels the window list gives to the window
    int count = 0;
};

RECT onScreen(RECT r) {
    r.left = std::max(r.left, 0L), r.top = std::max(r.top, 0L);
    r.right = std::min(r.right, (LONG)GetSystemMetrics(SM_CXSCREEN));
    r.bottom = std::min(r.bottom, (LONG)GetSystemMetrics(SM_CYSCREEN));
    return r;
}

Picture pictureOf(HWND main, const Target &t) {
    Picture p;
    p.name = t.name;
    RECT c{};
    GetClientRect(t.window, &c);
    MapWindowPoints(t.window, nullptr, reinterpret_cast<POINT *>(&c), 2);
    p.at = windowRect(t.window);
    p.at.top = c.top;
    p.at = onScreen(p.at);
    std::vector<RECT> over;
    for (HWND o : shownWindows(main)) {
        if (o == t.window) break;
        over.push_back(windowRect(o));
    }
    p.pixels = e2e::steadyReading([&] { return e2e::screenPixels(p.at); });
    for (LONG y = p.at.top; y < p.at.bottom; ++y)
        for (LONG x = p.at.left; x < p.at.right; ++x) {
            const POINT q{x, y};
            const bool free = std::none_of(over.begin(), over.end(), [&](const RECT &o) { return PtInRect(&o, q) != 0; });
            p.own.push_back(free);
            p.count += free;
        }
    return p;
}

std::vector<Picture> picturesOf(Session &r, const std::vector<Target> &targets) {
    e2e::answered(r.main);
    std::vector<Picture> out;
    for (const Target &t : targets) out.push_back(pictureOf(r.main, t));
    return out;
}

// The windows whose own pixels outside `avoid` the screen shows otherwise now; a caret or an
// emphasis changes a few of them, a window drawn over it or no longer drawn hundreds.
std::string notDrawn(const std::vector<Picture> &pictures, const RECT &avoid) {
    std::string out;
    for (const Picture &p : pictures) {
        const std::vector<DWORD> now = e2e::screenPixels(p.at);
        int changed = 0, counted = 0;
        const LONG w = p.at.right - p.at.left;
        for (std::size_t i = 0; i < now.size() && i < p.pixels.size(); ++i) {
            const POINT q{p.at.left + (LONG)(i % w), p.at.top + (LONG)(i / w)};
            if (!p.own[i] || PtInRect(&avoid, q)) continue;
            ++counted;
            changed += now[i] != p.pixels[i];
        }
        if (changed > std::max(200, counted / 50))
            out += p.name + " (" + std::to_string(changed) + " of " + std::to_string(counted) + " pixels) ";
    }
    return out;
}

std::string notDrawnOnceSettled(Session &r, const std::vector<Picture> &pictures, const RECT &avoid) {
    e2e::answered(r.main);
    std::string now;
    waitFor([&] { return (now = notDrawn(pictures, avoid)).empty(); }, 5000);
    return now.empty() ? now : now + screenAndList(r);
}

// Whether the modal window is the program's top window (or one it owns is) and the foreground.
std::string notInFront(Session &r, HWND modal) {
    const std::vector<HWND> list = shownWindows(r.main);
    if (list.empty() || (list[0] != modal && GetWindow(list[0], GW_OWNER) != modal))
        return "the top window is \"" + (list.empty() ? std::string() : e2e::utf8(Q9::title(list[0]))) + "\"";
    if (GetForegroundWindow() != modal) return "the foreground is \"" + e2e::utf8(Q9::title(GetForegroundWindow())) + "\"";
    return "";
}

// The new shown window of the class that is not among `before`, once it answers.
HWND waitDialog(Session &r, const std::vector<HWND> &before, const wchar_t *cls = L"#32770", DWORD ms = 20000) {
    HWND found = nullptr;
    waitFor([&] {
        for (HWND w : r.q9->windows())
            if (Q9::className(w) == cls && IsWindowVisible(w) && std::find(before.begin(), before.end(), w) == before.end())
                found = w;
        return found != nullptr;
    }, ms);
    return found && e2e::answered(found) ? found : nullptr;
}

// Opens the modal window by a command of the main window.
std::function<HWND(Session &)> byCommand(int id) {
    return [id](Session &r) {
        const std::vector<HWND> before = r.q9->windows();
        return e2e::postCommandWhenReady(*r.q9, r.main, id) ? waitDialog(r, before) : nullptr;
    };
}

// The text of a diagram with more objects than a diagram may hold.
std::string overfullDiagram() {
    std::string text = e2e::exampleDiagram(L"Orderflode.q9");
    const std::size_t sum = text.rfind("checksum ");
    if (sum != std::string::npos) text.erase(sum);
    for (int i = 0; i < 260; ++i)
        text += "store x" + std::to_string(i) + " " + std::to_string(100 + 5 * i) + " 100\nattribut\n";
    return e2e::signDiagram(text);
}

} // namespace

// Each kind of modal box and dialog against a real click on every other kind of window of the
// program that is shown at the time: the click changes nothing, the modal window stays whole and
// in front, every window shown before stays drawn, and when it closes all of them are usable again.
TEST(WindowStacking, AModalWindowHoldsTheWholeProgram) {
    Session r = startWith(L"modal", {L"Orderflode.q9", L"Kalkyl.q9"});
    ASSERT_TRUE(r.diagram);
    q9drive::writeFile(r.folder + L"Overfull.q9", overfullDiagram());
    HWND orderflode = diagramTitled(*r.q9, L"Orderflode"), kalkylDiagram = diagramTitled(*r.q9, L"Kalkyl");
    ASSERT_TRUE(orderflode && kalkylDiagram);
    ASSERT_TRUE(e2e::bringForward(*r.q9, kalkylDiagram));
    std::vector<HWND> before = r.q9->windows();
    r.q9->postCommand(r.main, kCalc);
    HWND calc = e2e::waitNewWindow(*r.q9, L"CalcualtionDialogClass", before);
    ASSERT_TRUE(calc);
    r.diagram = orderflode;
    HWND object = openObjectDialog(r);
    ASSERT_TRUE(object);
    // Textsökning does not open beside a list window: it stands for the first half of the kinds,
    // the list window for the others.
    before = r.q9->windows();
    r.q9->postCommand(r.main, kTextSearch);
    HWND search = waitDialog(r, before, L"TextSearchDialog"), list = nullptr;
    ASSERT_TRUE(search);
    std::vector<Target> targets{{"the main window", r.main}, {"Orderflode", orderflode}, {"Kalkyl.q9", kalkylDiagram},
                                {"Kalkyl", calc},           {"the object dialog", object}, {"Textsökning", search}};
    auto listInsteadOfSearch = [&] {
        PostMessageW(search, WM_CLOSE, 0, 0);
        ASSERT_TRUE(e2e::waitGone(search));
        ASSERT_TRUE(e2e::bringForward(*r.q9, orderflode));
        const std::vector<HWND> shown = r.q9->windows();
        ASSERT_TRUE(e2e::postCommandWhenReady(*r.q9, r.main, kAttributeList));
        list = e2e::waitNewWindow(*r.q9, L"SearchGUI", shown);
        ASSERT_TRUE(list);
        targets.back() = Target{"the list window", list};
    };

    std::unique_ptr<q9drive::PendingReply> reading;
    struct Modal {
        const char *what;
        std::function<HWND(Session &)> open;
        int close = IDCANCEL; // the button that closes it
    } modals[] = {
        {"a box owned by a diagram (Importera, Avbryt)",
         [](Session &r) {
             EXPECT_TRUE(e2e::postCommandWhenReady(*r.q9, r.main, kImport));
             EXPECT_TRUE(r.q9->fileDialog(L"Öppna", L"", false));
             q9drive::Box box;
             return r.q9->waitBox(box, 10000) ? box.window : nullptr;
         }},
        {"a box with no owner (a diagram with too many objects)",
         [&](Session &r) {
             reading = r.q9->sendCopyDataAsync(r.main, "öppna " + e2e::cp1252(r.folder + L"Overfull.q9"));
             q9drive::Box box;
             return r.q9->waitBox(box, 10000) ? box.window : nullptr;
         }},
        {"a text command's box (meddela)",
         [&](Session &r) {
             reading = r.q9->sendCopyDataAsync(r.main, "meddela Send Titel Ett meddelande");
             q9drive::Box box;
             return r.q9->waitBox(box, 10000) ? box.window : nullptr;
         }},
        {"Hjälp, Om Q9", byCommand(kAbout), IDOK},
        {"Skriv ut", byCommand(kPrintSetup)},
        {"Arkiv, Öppna", byCommand(kOpen)},
    };
    int roads = 0;
    for (const Modal &m : modals) {
        SCOPED_TRACE(m.what);
        if (&m == &modals[4]) {
            listInsteadOfSearch();
            if (!list) break;
        }
        e2e::pointerAt(r.main, restingPoint(r));
        // What the screen shows of each window before the modal one comes.
        std::vector<Spot> drawn;
        for (const Target &t : targets) {
            const POINT p = freePoint(r.main, t.window, RECT{});
            if (p.x >= 0) drawn.push_back(Spot{t.window, t.name.c_str(), p, shownOnceSettled(r, p)});
        }
        const std::vector<Picture> pictures = picturesOf(r, targets);
        HWND modal = m.open(r);
        ASSERT_TRUE(modal);
        const RECT at = windowRect(modal);
        std::vector<Spot> beside;
        for (const Spot &d : drawn)
            if (!PtInRect(&at, d.at)) beside.push_back(d);
        e2e::answered(modal);
        EXPECT_EQ(e2e::steadyReading([&] { return hidden(beside); }), "") << "no longer drawn as the modal window came";
        EXPECT_EQ(notDrawnOnceSettled(r, pictures, at), "") << "no longer drawn as the modal window came";
        const std::vector<DWORD> picture = modalPicture(modal);
        EXPECT_EQ(modalCovered(modal), "") << "covered as it opened";
        EXPECT_EQ(notInFront(r, modal), "") << "as it opened";
        // A spot of every window the screen shows beside the modal one.
        std::vector<Spot> spots;
        std::vector<POINT> clicks, captions;
        for (const Target &t : targets) {
            const POINT p = freePoint(r.main, t.window, at);
            clicks.push_back(p);
            captions.push_back(freePoint(r.main, t.window, at, true));
            if (p.x >= 0) spots.push_back(Spot{t.window, t.name.c_str(), p, e2e::steadyReading([&] { return screenAt(p); })});
        }
        for (std::size_t k = 0; k < 2 * targets.size(); ++k) {
            const std::size_t i = k % targets.size();
            const Target &t = targets[i];
            const bool onCaption = k >= targets.size();
            POINT p = onCaption ? captions[i] : clicks[i];
            if (p.x < 0) continue;
            SCOPED_TRACE("a click on " + t.name + (onCaption ? "'s caption" : ""));
            ++roads;
            // The main window is clicked where a user opens its menus.
            if (t.window == r.main && !onCaption) {
                RECT client{};
                GetClientRect(r.main, &client);
                MapWindowPoints(r.main, nullptr, reinterpret_cast<POINT *>(&client), 2);
                p = POINT{client.left + 12, client.top - GetSystemMetrics(SM_CYMENU) / 2};
            }
            e2e::mouseClick(p);
            e2e::answered(modal);
            EXPECT_FALSE(e2e::menuOpen(*r.q9)) << "a menu opened under the modal window";
            EXPECT_LT(pixelsChanged(modalPicture(modal), picture), 64) << "the modal window is no longer drawn whole";
            EXPECT_EQ(notInFront(r, modal), "");
            EXPECT_EQ(hidden(spots), "") << "no longer drawn";
            EXPECT_EQ(notDrawn(pictures, at), "") << "no longer drawn";
            EXPECT_FALSE(IsWindowEnabled(t.window)) << "enabled under the modal window";
        }
        PostMessageW(modal, WM_COMMAND, m.close, 0);
        ASSERT_TRUE(e2e::waitGone(modal));
        if (reading) {
            EXPECT_TRUE(reading->wait(10000));
            reading.reset();
        }
        EXPECT_TRUE(e2e::idleWithoutBox(*r.q9, r.main));
        for (const Target &t : targets) EXPECT_TRUE(IsWindowEnabled(t.window)) << t.name << " left disabled";
        e2e::pointerAt(r.main, restingPoint(r));
        EXPECT_EQ(hiddenOnceSettled(r, drawn), "") << "not drawn once the modal window closed";
        EXPECT_EQ(notDrawnOnceSettled(r, pictures, RECT{}), "") << "not drawn once the modal window closed";
    }
    EXPECT_GE(roads, 30);
    std::cout << roads << " roads\n";
    for (HWND w : {object, calc, list}) PostMessageW(w, WM_CLOSE, 0, 0);
    e2e::closeProgram(r);
}

namespace {

// Opens the main window's menu whose title starts so many pixels into the menu bar, with a real
// click, as a user does.
bool openMainMenu(Session &r, int x) {
    RECT client{};
    GetClientRect(r.main, &client);
    MapWindowPoints(r.main, nullptr, reinterpret_cast<POINT *>(&client), 2);
    const POINT at{client.left + x, client.top - GetSystemMetrics(SM_CYMENU) / 2};
    for (int i = 0; i < 5 && !e2e::menuOpen(*r.q9); ++i) {
        e2e::mouseClick(at);
        waitFor([&] { return e2e::menuOpen(*r.q9); }, 3000);
    }
    return e2e::menuOpen(*r.q9);
}

const int kArkiv = 18, kVisa = 109;

} // namespace

// The roads that buried a modal window or lost a window of the program, each walked as a user
// does, read from the screen after each step.
TEST(WindowStacking, TheRoadsThatLostAWindowKeepEveryWindowDrawn) {
    struct Road {
        const char *what;
        std::function<void(Session &)> walk;
    } roads[] = {
        {"Arkiv, Öppna chosen from the menu opens its dialog above the diagrams",
         [](Session &r) {
             ASSERT_TRUE(openMainMenu(r, kArkiv));
             const std::vector<HWND> before = r.q9->windows();
             strike(VK_DOWN);
             strike(VK_DOWN);
             strike(VK_RETURN);
             HWND dialog = waitDialog(r, before);
             ASSERT_TRUE(dialog);
             EXPECT_EQ(Q9::title(dialog), L"Q9 - Öppna Diagram");
             modalPicture(dialog);
             EXPECT_EQ(modalCovered(dialog), "");
             EXPECT_EQ(notInFront(r, dialog), "");
             PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
             EXPECT_TRUE(e2e::waitGone(dialog));
         }},
        {"a command from the main menu leaves the diagram active (Visa, Anpassa storlek)",
         [](Session &r) {
             ASSERT_TRUE(e2e::bringForward(*r.q9, r.diagram));
             ASSERT_TRUE(openMainMenu(r, kVisa));
             strike('A');
             EXPECT_TRUE(waitFor([&] { return !e2e::menuOpen(*r.q9); }, 5000));
             e2e::answered(r.main);
             EXPECT_EQ(GetForegroundWindow(), r.diagram) << e2e::utf8(Q9::title(GetForegroundWindow()));
             EXPECT_EQ(e2e::focusOf(*r.q9, r.main), r.diagram);
         }},
        {"Importera, Avbryt, then a close from outside: refused over the box, which stays drawn; once "
         "answered the close is not refused",
         [](Session &r) {
             r.q9->postCommand(r.main, kImport);
             ASSERT_TRUE(r.q9->fileDialog(L"Öppna", L"", false));
             q9drive::Box box;
             ASSERT_TRUE(r.q9->waitBox(box, 10000));
             modalPicture(box.window);
             // Avsluta cannot be reached: the menu bar is dead under the box.
             openMainMenu(r, kArkiv);
             EXPECT_FALSE(e2e::menuOpen(*r.q9));
             EXPECT_EQ(modalCovered(box.window), "");
             PostMessageW(r.main, WM_CLOSE, 0, 0);
             q9drive::Box refusal;
             ASSERT_TRUE(waitFor([&] {
                 for (HWND w : r.q9->windows())
                     if (w != box.window && Q9::className(w) == L"#32770" && IsWindowVisible(w) &&
                         Q9::title(w) == L"Information")
                         refusal.window = w;
                 return refusal.window != nullptr;
             }));
             modalPicture(refusal.window);
             EXPECT_EQ(modalCovered(refusal.window), "");
             EXPECT_EQ(notInFront(r, refusal.window), "");
             ASSERT_TRUE(r.q9->answer(refusal, IDOK));
             modalPicture(box.window);
             EXPECT_EQ(modalCovered(box.window), "") << "the box is not drawn after the refusal";
             EXPECT_EQ(notInFront(r, box.window), "");
             ASSERT_TRUE(r.q9->answer(box, IDOK));
             for (const q9drive::Box &b : e2e::closeProgram(r)) EXPECT_NE(b.title, L"Information") << e2e::utf8(b.text);
             r.main = nullptr;
         }},
        {"Kalkyl open on Kalkyl.q9, then Ctrl+O and another diagram: Kalkyl.q9 stays drawn",
         [](Session &r) {
             HWND kalkyl = diagramTitled(*r.q9, L"Kalkyl");
             ASSERT_TRUE(kalkyl && e2e::bringForward(*r.q9, kalkyl));
             const std::vector<HWND> before = r.q9->windows();
             r.q9->postCommand(r.main, kCalc);
             HWND calc = e2e::waitNewWindow(*r.q9, L"CalcualtionDialogClass", before);
             ASSERT_TRUE(calc);
             ASSERT_TRUE(e2e::bringForward(*r.q9, kalkyl));
             const std::vector<Spot> spots{diagramSpot(r, kalkyl, "Kalkyl.q9"), dialogSpot(r, calc, "Kalkyl")};
             e2e::keyStroke(VK_CONTROL, true);
             strike('O');
             e2e::keyStroke(VK_CONTROL, false);
             ASSERT_TRUE(r.q9->fileDialog(L"Q9 - Öppna Diagram", r.folder + L"Verkstad.q9", true));
             HWND verkstad = nullptr;
             ASSERT_TRUE(waitFor([&] { return (verkstad = diagramTitled(*r.q9, L"Verkstad")) != nullptr; }));
             // The new diagram may cover Kalkyl; the strip of Kalkyl.q9 the cascade leaves free must show.
             EXPECT_EQ(hiddenOnceSettled(r, {spots[0]}), "");
             ASSERT_TRUE(e2e::bringForward(*r.q9, kalkyl));
             EXPECT_EQ(hiddenOnceSettled(r, spots), "") << "Kalkyl.q9 brought forward without its Kalkyl";
             PostMessageW(calc, WM_CLOSE, 0, 0);
         }},
    };
    for (const Road &road : roads) {
        SCOPED_TRACE(road.what);
        Session r = startWith(L"roads", {L"Orderflode.q9", L"Kalkyl.q9"});
        ASSERT_TRUE(r.diagram);
        q9drive::writeFile(r.folder + L"Verkstad.q9", e2e::exampleDiagram(L"Verkstad.q9"));
        road.walk(r);
        if (r.main) e2e::closeProgram(r);
    }
}
