// End to end: the context menu of a diagram window, driven from the keyboard (another
// process's menus cannot be read under Wine): the status help of its items on the state path,
// the switches of what is shown, following a flow, an object's colour, and the document
// references of an object opened through the shell (a test recorder stands in for the program
// registered for html pages); the short text chosen from it goes with the next key or click.
#include <gtest/gtest.h>

#include "e2e.h"
#include "html_handler.h"

#include <commctrl.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using q9drive::Box;
using q9drive::Q9;

const COLORREF kBackground = RGB(235, 235, 156);
const std::wstring kHint = L", --- för mer information tryck F1 ";

using Session = e2e::DiagramSession;

using e2e::childOfClass;

using e2e::exampleDiagram;

// The diagram written to a folder of its own and opened; in front: its window brought forward.
Session start(const std::string &diagram = exampleDiagram(), const std::vector<std::wstring> &env = {},
              bool inFront = false) {
    e2e::SessionStart how;
    how.tag = L"contextmenu";
    how.diagram = diagram;
    how.env = env;
    how.bringForward = inFront;
    return e2e::startDiagram(how);
}

// Waits until status part 0 ends with the text.
std::wstring waitStatusEnding(const Session &r, const std::wstring &tail, DWORD ms = 20000) {
    DWORD end = GetTickCount() + ms;
    std::wstring got;
    do {
        got = r.q9->statusText(r.bar, 0);
        if (got.size() >= tail.size() && got.compare(got.size() - tail.size(), tail.size(), tail) == 0) break;
        q9drive::pause(50);
    } while ((LONG)(GetTickCount() - end) < 0);
    return got;
}


// The pixels, on a grid of every second one, that are not the diagram's background.
int drawnPixels(HWND window) {
    int w = 0;
    const std::vector<DWORD> pixels = e2e::clientPixels(window, &w);
    const int h = w ? (int)(pixels.size() / w) : 0;
    int other = 0;
    for (int y = 2; y < h - 2; y += 2)
        for (int x = 2; x < w - 2; x += 2)
            if (pixels[(size_t)y * w + x] != e2e::rgbValue(kBackground)) ++other;
    return other;
}

bool endsWith(const std::wstring &text, const std::wstring &tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

TEST(ContextMenu, MovingThroughTheDiagramMenuShowsEachItemsHelp) {
    Session r = start();
    ASSERT_TRUE(r.main);
    ASSERT_TRUE(r.diagram);
    ASSERT_TRUE(r.bar);
    ASSERT_TRUE(e2e::bringForward(*r.q9, r.diagram));
    // The lower left corner of the client area shows only the diagram.
    RECT c{};
    GetClientRect(r.diagram, &c);
    r.q9->postMouse(r.diagram, WM_MOUSEMOVE, 5, c.bottom - 5);
    r.q9->postMouse(r.diagram, WM_RBUTTONDOWN, 5, c.bottom - 5, MK_RBUTTON);
    r.q9->postMouse(r.diagram, WM_RBUTTONUP, 5, c.bottom - 5);
    ASSERT_TRUE(e2e::waitFor([&] { return e2e::menuOpen(*r.q9); })) << "no context menu";
    r.q9->postKey(r.diagram, VK_DOWN);
    // Part 0 shows the state path cut to its last 90 characters: the end of the sentence.
    const std::wstring firstTail = L" registrerade uppgifter om diagrammet" + kHint;
    std::wstring got = waitStatusEnding(r, firstTail);
    EXPECT_TRUE(endsWith(got, firstTail)) << e2e::utf8(got);
    r.q9->postKey(r.diagram, VK_DOWN);
    got = waitStatusEnding(r, L"-!-Visa sammanfattning" + kHint);
    EXPECT_TRUE(endsWith(got, L"-!-Visa sammanfattning" + kHint)) << e2e::utf8(got);
    r.q9->postKey(r.diagram, VK_ESCAPE);
    r.q9->postKey(r.diagram, VK_ESCAPE);
    EXPECT_TRUE(e2e::waitFor([&] { return !e2e::menuOpen(*r.q9); }));
    EXPECT_TRUE(e2e::waitFor([&] {
        got = r.q9->statusText(r.bar, 0);
        return got.find(L"Visa sammanfattning") == std::wstring::npos;
    })) << e2e::utf8(got);
    closeProgram(r);
}

TEST(ContextMenu, HidingFlowsAndSignalsErasesThemAndShowingDrawsThemAgain) {
    Session r = start();
    ASSERT_TRUE(r.diagram);
    ASSERT_TRUE(e2e::bringForward(*r.q9, r.diagram));
    e2e::paintNow(r.diagram);
    const int all = drawnPixels(r.diagram);
    ASSERT_GT(all, 50);
    r.q9->sendCommand(r.diagram, 42100); // Visa flöden: off
    r.q9->sendCommand(r.diagram, 42110); // Visa signaler: off
    // Read from the screen: the picture may reach it a moment after the paint.
    e2e::paintNow(r.diagram);
    int without = all;
    e2e::waitFor([&] { return (without = drawnPixels(r.diagram)) < all; }, 5000);
    EXPECT_LT(without, all);
    r.q9->sendCommand(r.diagram, 42100);
    r.q9->sendCommand(r.diagram, 42110);
    e2e::paintNow(r.diagram);
    int again = without;
    e2e::waitFor([&] { return std::abs((again = drawnPixels(r.diagram)) - all) <= all / 10 + 2; }, 5000);
    EXPECT_NEAR(again, all, all / 10 + 2);
    closeProgram(r);
}

namespace {

using e2e::pixelsOfColour;

bool pointAt(const Session &r, const e2e::ViewMap &map, int mx, int my, const std::wstring &noun) {
    return e2e::pointAt(*r.q9, r.diagram, r.bar, map, mx, my, noun);
}

void rightClick(const Session &r) {
    POINT p;
    GetCursorPos(&p);
    ScreenToClient(r.diagram, &p);
    r.q9->postMouse(r.diagram, WM_RBUTTONDOWN, p.x, p.y, MK_RBUTTON);
    r.q9->postMouse(r.diagram, WM_RBUTTONUP, p.x, p.y);
    // Keys go to the menu once it shows: it reads them in the order they come.
    ASSERT_TRUE(e2e::waitFor([&] { return e2e::menuOpen(*r.q9); })) << "no context menu";
}

// A menu item chosen by its underlined letter, as the menu's keyboard handling takes it.
void menuLetter(const Session &r, wchar_t letter) { PostMessageW(r.diagram, WM_CHAR, letter, 1); }

Session startInFront(const std::string &diagram = exampleDiagram(), const std::vector<std::wstring> &env = {}) {
    return start(diagram, env, true);
}

} // namespace

// "Följ framåt" and "Följ bakåt" of the flow between the two processes make the process at
// the other end the current object: the state path names it.
TEST(ContextMenu, FollowingAFlowMakesTheObjectAtItsOtherEndCurrent) {
    struct {
        wchar_t letter;
        bool confirm; // the letter is shared: it selects, Enter chooses
        const wchar_t *named;
        const wchar_t *notNamed;
    } cases[] = {{L'f', false, L"Plock", L"Mottagning"},
                 {L'a', true, L"Mottagning", L"Plock"}};
    for (const auto &c : cases) {
        Session r = startInFront();
        ASSERT_TRUE(r.diagram);
        ASSERT_TRUE(r.bar);
        const e2e::ViewMap map = e2e::readViewMap(*r.q9, r.diagram, r.bar);
        ASSERT_TRUE(map.ok);
        // The upright middle segment of the flow "Registrerad order" from p1 to p2.
        ASSERT_TRUE(pointAt(r, map, 770, 445, L"flöde")) << e2e::utf8(r.q9->statusText(r.bar, 0));
        rightClick(r);
        menuLetter(r, c.letter);
        if (c.confirm) r.q9->postKey(r.diagram, VK_RETURN);
        std::wstring path;
        e2e::waitFor([&] {
            path = r.q9->statusText(r.bar, 0);
            return path.find(std::wstring(L"process ") + c.named) != std::wstring::npos;
        });
        EXPECT_NE(path.find(std::wstring(L"-!-process ") + c.named), std::wstring::npos) << e2e::utf8(path);
        EXPECT_EQ(path.find(L"-!-flöde "), std::wstring::npos) << e2e::utf8(path);
        EXPECT_EQ(path.find(c.notNamed), std::wstring::npos) << e2e::utf8(path);
        closeProgram(r);
    }
}

// The background colour of the customer terminal, chosen in the colour dialog the command
// opens, is what it is filled with from then on (under the pointer it shows its emphasis);
// cancelling the dialog changes nothing.
TEST(ContextMenu, AnObjectsColourChosenInTheDialogFillsIt) {
    const COLORREF chosen = RGB(200, 30, 40);
    for (bool confirm : {false, true}) {
        Session r = startInFront();
        ASSERT_TRUE(r.diagram);
        const e2e::ViewMap map = e2e::readViewMap(*r.q9, r.diagram, r.bar);
        ASSERT_TRUE(map.ok);
        ASSERT_TRUE(pointAt(r, map, 1500, 850, L"terminal"));
        ASSERT_EQ(pixelsOfColour(r.diagram, chosen), 0);
        // The entry is greyed in the menu that only lets the user look; the command is what it sends.
        r.q9->postCommand(r.diagram, 42840);
        HWND dialog = nullptr;
        e2e::waitFor([&] {
            for (HWND w : r.q9->windows())
                if (Q9::className(w) == L"#32770" && GetDlgItem(w, 706)) dialog = w;
            return dialog != nullptr;
        });
        ASSERT_TRUE(dialog) << "no colour dialog";
        const wchar_t *parts[] = {L"200", L"30", L"40"};
        // Red, green and blue typed in their fields; the dialog takes a field's value when it
        // hears that the field changed.
        for (int i = 0; i < 3; ++i) {
            HWND field = GetDlgItem(dialog, 706 + i);
            SendMessageTimeoutW(field, WM_SETTEXT, 0, (LPARAM)parts[i], SMTO_ABORTIFHUNG, 3000, nullptr);
            SendMessageTimeoutW(dialog, WM_COMMAND, MAKEWPARAM(706 + i, EN_UPDATE), (LPARAM)field, SMTO_ABORTIFHUNG,
                                3000, nullptr);
        }
        PostMessageW(dialog, WM_COMMAND, confirm ? IDOK : IDCANCEL, 0);
        ASSERT_TRUE(e2e::waitFor([&] { return !IsWindow(dialog); }));
        // The pointer leaves for the empty ground below the terminal.
        const POINT away = map.client(1500, 1000);
        ASSERT_TRUE(e2e::moveMouseUntilShown(*r.q9, r.diagram, r.bar, away.x, away.y));
        // The fill comes with the program's next paint of the terminal.
        int drawn = 0;
        if (confirm)
            e2e::waitFor([&] {
                e2e::paintNow(r.diagram);
                return (drawn = pixelsOfColour(r.diagram, chosen)) > 200;
            });
        else {
            EXPECT_TRUE(e2e::idleWithoutBox(*r.q9, r.main));
            e2e::paintNow(r.diagram);
            drawn = pixelsOfColour(r.diagram, chosen);
        }
        if (confirm)
            EXPECT_GT(drawn, 200) << "the process is not filled with the chosen colour";
        else
            EXPECT_EQ(drawn, 0);
        closeProgram(r);
    }
}

namespace {

std::string lower(std::string s) {
    for (char &c : s) c = (char)std::tolower((unsigned char)c);
    return s;
}

std::string narrow(const std::wstring &w) {
    std::string s;
    for (wchar_t c : w) s += (char)c;
    return s;
}

} // namespace

// The store's document references, chosen by number from its context menu: a page goes to the
// registered program; an empty, unbalanced or over-long reference goes nowhere, with the box
// that says why; a program starts only after the box that names it was answered "Ja".
TEST(ContextMenu, DocumentReferencesOpenThroughTheShellOrSayWhyNot) {
    e2e::HtmlHandler handler;
    ASSERT_TRUE(handler.install()) << "could not register the html recorder";
    const std::wstring folder = q9drive::makeTempFolder(L"contextmenu-docref");
    const std::wstring page = folder + L"plan.html";
    q9drive::writeFile(page, "<html></html>");
    const std::wstring log = folder + L"opened.txt";
    const std::string longTarget = narrow(folder) + std::string(280, 'x') + ".html";
    const std::string program = narrow(e2e::HtmlHandler::recorderPath());
    std::string diagram = exampleDiagram();
    const std::string refs = "store_reference\n1\n2\nBilaga A\nOrderrutiner.doc\n";
    const size_t at = diagram.find(refs);
    ASSERT_NE(at, std::string::npos);
    diagram.replace(at, refs.size(),
                    "store_reference\n5\n2\nPlan\n" + narrow(page) + "\n2\nTom\n\n2\nObalanserad\n\"" + narrow(page) +
                        " -a\n2\nLang\n" + longTarget + "\n2\nProgram\n" + program + "\n");
    Session r = startInFront(e2e::signDiagram(diagram), {L"Q9_RECORD_FILE=" + log});
    ASSERT_TRUE(r.diagram);
    const e2e::ViewMap map = e2e::readViewMap(*r.q9, r.diagram, r.bar);
    ASSERT_TRUE(map.ok);
    auto choose = [&](wchar_t number) {
        // A program that opened may have taken the foreground.
        ASSERT_TRUE(e2e::bringForward(*r.q9, r.diagram));
        ASSERT_TRUE(pointAt(r, map, 200, 250, L"lager"));
        rightClick(r);
        menuLetter(r, L'ö'); // "&Öppna dokumentreferens"
        if (number == L'1') {
            // Its first entry is selected: the status help quotes it.
            const std::wstring help = L"-!-Öppna dokumentreferens: &1. Plan" + kHint;
            const std::wstring got = waitStatusEnding(r, help);
            EXPECT_TRUE(endsWith(got, help)) << e2e::utf8(got);
        }
        menuLetter(r, number);
    };
    struct {
        wchar_t number;
        const wchar_t *boxText; // nullptr: no box
        int answer;
        size_t lines; // recorded lines after it
    } cases[] = {
        {L'1', nullptr, 0, 1},
        {L'2', L"Dokumentreferensen är tom.", IDOK, 1},
        {L'3', nullptr, 0, 1},
        {L'4', nullptr, IDOK, 1}, // the over-long box, text below
        {L'5', nullptr, IDNO, 1}, // the program's box, text below
        {L'5', nullptr, IDYES, 2},
    };
    const std::wstring longText = L"Dokumentreferensen är för lång (" + std::to_wstring(longTarget.size()) +
                                  L" tecken).\nMax längd är 260 tecken.";
    for (const auto &c : cases) {
        choose(c.number);
        Box box;
        // The chosen entry has done its work once the menu has gone and the program reads its
        // messages again: a box would show by then.
        ASSERT_TRUE(e2e::waitFor([&] { return !e2e::menuOpen(*r.q9); }));
        const bool boxed = c.answer ? r.q9->waitBox(box, 20000) : !e2e::idleWithoutBox(*r.q9, r.main) && r.q9->waitBox(box, 0);
        if (c.number == L'4') {
            ASSERT_TRUE(boxed);
            EXPECT_EQ(box.title, L"Q9: Internt fel");
            EXPECT_EQ(box.text, longText);
        } else if (c.number == L'5') {
            ASSERT_TRUE(boxed);
            EXPECT_NE(lower(e2e::utf8(box.text)).find(lower(program)), std::string::npos) << e2e::utf8(box.text);
        } else if (c.boxText) {
            ASSERT_TRUE(boxed) << (char)c.number;
            EXPECT_EQ(box.title, L"Q9: Internt fel");
            EXPECT_EQ(box.text, c.boxText);
        } else {
            EXPECT_FALSE(boxed) << (char)c.number << ": " << e2e::utf8(box.title + L": " + box.text);
        }
        if (boxed) r.q9->answer(box, c.answer ? c.answer : IDOK);
        const std::string got = e2e::recordedLines(log, c.lines);
        EXPECT_EQ((size_t)std::count(got.begin(), got.end(), '\n'), c.lines) << (char)c.number << ": " << got;
        if (c.number == L'1') {
            EXPECT_EQ(lower(got), lower(narrow(page)) + "\n");
        }
    }
    closeProgram(r);
}

// The short text chosen from an object's context menu ("Sammanfattning") goes with the next key
// or click, or when the focus goes elsewhere, and the diagram takes input again: the next one
// opens (none would while its lock stayed up). On the example and on the diagram at the
// reader's limits.
TEST(ContextMenu, TheShortTextFromTheMenuGoesWithTheNextKeyOrClick) {
    struct Input {
        const char *what;
        std::function<void(Session &)> send;
    };
    // Struck for real: the key goes where the focus is.
    const auto key = [](WORD vk) {
        return [vk](Session &r) {
            e2e::keyStroke(vk, true);
            e2e::keyStroke(vk, false);
            e2e::wake(r.diagram);
        };
    };
    const Input inputs[] = {
        {"Esc", key(VK_ESCAPE)},
        {"arrow left", key(VK_LEFT)},
        {"arrow down", key(VK_DOWN)},
        {"Space", key(VK_SPACE)},
        {"left click", [](Session &r) {
             POINT p;
             GetCursorPos(&p);
             ScreenToClient(r.diagram, &p);
             r.q9->postMouse(r.diagram, WM_LBUTTONDOWN, p.x, p.y, MK_LBUTTON);
             r.q9->postMouse(r.diagram, WM_LBUTTONUP, p.x, p.y);
         }},
        {"right button", [](Session &r) {
             POINT p;
             GetCursorPos(&p);
             ScreenToClient(r.diagram, &p);
             r.q9->postMouse(r.diagram, WM_RBUTTONDOWN, p.x, p.y, MK_RBUTTON);
         }},
        {"the main window brought forward", [](Session &r) { e2e::foreground(r.main); }},
    };
    struct Diagram {
        const char *what;
        bool full;
        int mx, my; // a process of it, in model points
    } diagrams[] = {{"example", false, 525, 375}, {"reader's limit", true, 200, 220}};
    for (const Diagram &d : diagrams) {
        e2e::SessionStart how;
        how.tag = L"contextmenu-short";
        if (d.full) {
            how.folder = q9drive::makeTempFolder(L"contextmenu-short-full");
            how.path = e2e::writeFullDiagram(how.folder);
            how.cwd = how.folder;
        }
        Session r = e2e::startDiagram(how);
        ASSERT_TRUE(r.diagram) << d.what;
        const e2e::ViewMap map = e2e::readViewMap(*r.q9, r.diagram, r.bar);
        ASSERT_TRUE(map.ok) << d.what;
        for (const Input &in : inputs) {
            ASSERT_TRUE(e2e::bringForward(*r.q9, r.diagram)) << d.what << ", " << in.what;
            ASSERT_TRUE(pointAt(r, map, d.mx, d.my, L"process")) << d.what << ", " << in.what;
            rightClick(r);
            menuLetter(r, L's'); // "&Sammanfattning"
            HWND box = nullptr;
            ASSERT_TRUE(e2e::waitFor([&] { return (box = childOfClass(r.diagram, L"Edit")) && IsWindowVisible(box); }))
                << d.what << ": no short text before " << in.what;
            ASSERT_TRUE(e2e::idleWithoutBox(*r.q9, r.main));
            in.send(r);
            // Left up, its lock would refuse the next one: the rest would say nothing more.
            ASSERT_TRUE(e2e::waitFor([&] { return !IsWindow(box); })) << d.what << ": the short text stayed after " << in.what;
            ASSERT_TRUE(e2e::idleWithoutBox(*r.q9, r.main));
            EXPECT_EQ(childOfClass(r.diagram, L"Edit"), nullptr) << d.what << ": another opened after " << in.what;
        }
        closeProgram(r);
    }
}

namespace {
class ContextMenuAt : public e2e::AtDesktopSize {};
} // namespace

// "Sammanfattning" chosen from the menu of a click near an edge or a corner of the diagram
// window, at its opening size and made small: the short text stands whole inside the window's
// client area, beside the click.
TEST_P(ContextMenuAt, TheShortTextStandsWholeInsideTheWindowBesideTheClick) {
    Session r = startInFront();
    ASSERT_TRUE(r.diagram && r.bar);
    const RECT opened = e2e::windowRect(r.diagram);
    for (const SIZE size : {SIZE{opened.right - opened.left, opened.bottom - opened.top}, SIZE{420, 260}}) {
        SetWindowPos(r.diagram, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        ASSERT_TRUE(e2e::answered(r.diagram));
        RECT c{};
        GetClientRect(r.diagram, &c);
        const struct {
            const char *what;
            POINT at;
        } clicks[] = {
            {"150 points from the right edge", {c.right - 150, c.bottom / 2}},
            {"near the upper right corner", {c.right - 6, 6}},
            {"near the lower right corner", {c.right - 6, c.bottom - 6}},
            {"near the lower left corner", {6, c.bottom - 6}},
            {"near the top", {c.right / 2, 6}},
        };
        for (const auto &k : clicks) {
            SCOPED_TRACE(std::string(k.what) + " of " + std::to_string(c.right) + "x" + std::to_string(c.bottom));
            ASSERT_TRUE(e2e::bringForward(*r.q9, r.diagram));
            ASSERT_TRUE(e2e::moveMouseUntilShown(*r.q9, r.diagram, r.bar, k.at.x, k.at.y));
            rightClick(r);
            menuLetter(r, L's'); // "&Sammanfattning"
            HWND box = nullptr;
            ASSERT_TRUE(e2e::waitFor([&] { return (box = childOfClass(r.diagram, L"Edit")) && IsWindowVisible(box); }));
            RECT b = e2e::windowRect(box);
            MapWindowPoints(nullptr, r.diagram, reinterpret_cast<POINT *>(&b), 2);
            const std::string at = std::to_string(b.left) + "," + std::to_string(b.top) + "-" + std::to_string(b.right) +
                                   "," + std::to_string(b.bottom);
            EXPECT_TRUE(b.left >= 0 && b.top >= 0 && b.right <= c.right && b.bottom <= c.bottom) << at;
            const LONG dx = std::max({b.left - k.at.x, k.at.x - b.right, 0L});
            const LONG dy = std::max({b.top - k.at.y, k.at.y - b.bottom, 0L});
            EXPECT_LE(std::max(dx, dy), 12) << at;
            e2e::strike(VK_ESCAPE);
            e2e::wake(r.diagram);
            ASSERT_TRUE(e2e::waitFor([&] { return !IsWindow(box); }));
        }
    }
    closeProgram(r);
}

INSTANTIATE_TEST_SUITE_P(Desktops, ContextMenuAt, ::testing::ValuesIn(e2e::kDesktopSizes), e2e::atSizeName);
