// End to end: "Kalkyl" of the real program on small diagrams: the window with its title, tabs and
// grey OK, its menu item grey while it is open, the refusals, the pages on the screen after tab
// clicks, Ctrl+TAB round the pages, a Max run through the update list to the report of the traced
// route, on the window's own diagram when another was clicked, the question of another round after a change, and the shipped example run
// as its note says; "Textsökning" through its window to the hit list, F1 over its controls, the
// no-hit box and the word library's answers from the program folder.
#include <gtest/gtest.h>

#include "e2e.h"
#include "../../../bench/bench_file.h" // the diagram at the reader's limits
#include "html_handler.h"

#include <commctrl.h>

#include <algorithm>
#include <cwchar>
#include <functional>
#include <string>
#include <vector>

namespace {

using q9drive::Box;
using q9drive::Q9;
using Session = e2e::DiagramSession;
using Strings = std::vector<std::wstring>;

const int kCalc = 40161, kTextSearch = 40176, kSok = 45092;
const int kRunButton = 800; // a list window's "Utför"

// P -> F -> Q, every object with its ID.
const char kChain[] = "diagram\n"
                      "border d1 0 0 2000 1500\n"
                      "process P 100 100 300 200\n"
                      "outstream F\n"
                      "attribut\n"
                      "process_info Inkop P\n"
                      "process Q 600 100 800 200\n"
                      "instream F\n"
                      "attribut\n"
                      "process_info Leverans Q\n"
                      "flow F 300 150 450 150 450 150 600 150\n";

Session start(const wchar_t *tag, const std::string &diagram, const std::wstring &exe = L"",
              const std::wstring &fileName = L"Kedja.q9") {
    e2e::SessionStart how;
    how.tag = tag;
    how.diagram = e2e::signDiagram(diagram);
    how.fileName = fileName;
    how.exe = exe;
    return e2e::startDiagram(how);
}

HWND waitClass(const Q9 &q9, const wchar_t *cls, DWORD ms = 20000) {
    HWND found = nullptr;
    e2e::waitFor([&] {
        for (HWND w : q9.windows())
            if (Q9::className(w) == cls && IsWindowVisible(w)) found = w;
        return found != nullptr;
    }, ms);
    return found;
}

// The tool window of the command (Kalkyl, Textsökning) on the session's diagram, or none within
// the time. There is one at a time: the last one, hidden while its run's lists stand, has to have
// closed, and the program to be ready for the command.
HWND openTool(const Session &r, int command, const wchar_t *cls) {
    const bool lastClosed = e2e::waitFor([&] {
        for (HWND w : r.q9->windows())
            if (Q9::className(w) == cls) return false;
        return true;
    });
    if (!lastClosed || !e2e::postCommandWhenReady(*r.q9, r.main, command)) return nullptr;
    return waitClass(*r.q9, cls);
}

// Verktyg > Kalkyl.
HWND openCalc(const Session &r) { return openTool(r, kCalc, L"CalcualtionDialogClass"); }

// A list window whose title holds the text, once its first page shows.
HWND waitList(const Q9 &q9, const std::wstring &inTitle, DWORD ms = 20000) {
    HWND found = nullptr;
    e2e::waitFor([&] {
        for (HWND w : q9.windows())
            if (Q9::className(w) == L"SearchGUI" && IsWindowVisible(w) && Q9::title(w).find(inTitle) != std::wstring::npos &&
                Q9::title(w).find(L": ") != std::wstring::npos)
                found = w;
        return found != nullptr;
    }, ms);
    return found;
}

using e2e::waitGone;

Strings headers(const Q9 &q9, HWND list) { return e2e::listHeaders(q9, list); }

// The columns of the rows, without the job list's own done mark in front.
Strings rowColumns(const Q9 &q9, HWND list) {
    Strings v = headers(q9, list);
    if (!v.empty() && v[0] == L"Åtgärdad") v.erase(v.begin());
    return v;
}

std::vector<std::vector<std::wstring>> rowsOf(const Q9 &q9, HWND list) { return e2e::listViewRows(q9, GetDlgItem(list, 400)); }

std::wstring cell(const Q9 &q9, HWND list, const std::vector<std::wstring> &row, const std::wstring &name) {
    Strings h = headers(q9, list);
    auto at = std::find(h.begin(), h.end(), name);
    return at == h.end() ? L"<no column>" : row[(std::size_t)(at - h.begin())];
}

bool waitHeaders(const Q9 &q9, HWND list, const Strings &want) {
    return e2e::waitFor([&] { return rowColumns(q9, list) == want; });
}

HWND currentPage(HWND calc) {
    HWND tab = FindWindowExW(calc, nullptr, WC_TABCONTROLW, nullptr);
    return tab ? FindWindowExW(tab, nullptr, L"#32770", nullptr) : nullptr;
}

int selectedTab(HWND calc) {
    HWND tab = FindWindowExW(calc, nullptr, WC_TABCONTROLW, nullptr);
    return tab ? (int)SendMessageW(tab, TCM_GETCURSEL, 0, 0) : -1;
}

void selectTab(HWND calc, int index) {
    HWND tab = FindWindowExW(calc, nullptr, WC_TABCONTROLW, nullptr);
    SendMessageW(tab, TCM_SETCURFOCUS, (WPARAM)index, 0);
}

bool waitPage(HWND calc, int index) {
    return e2e::waitFor([&] { return selectedTab(calc) == index && currentPage(calc); });
}

// Kalkyl opened at the tab's page, the aspect typed into the page's field (with none, the radio
// button clicked): the window once its OK has lit up, NULL when a step did not come.
HWND fillCalc(const Session &r, int tab, const wchar_t *aspect, int radio = 0) {
    HWND calc = openCalc(r);
    if (!calc) {
        ADD_FAILURE() << "no Kalkyl window";
        return nullptr;
    }
    selectTab(calc, tab);
    if (!waitPage(calc, tab)) {
        ADD_FAILURE() << "Kalkyl's page " << tab << " did not show";
        return nullptr;
    }
    if (aspect)
        e2e::typeChars(GetDlgItem(currentPage(calc), 30001), aspect);
    else
        PostMessageW(GetDlgItem(currentPage(calc), radio), BM_CLICK, 0, 0);
    if (!e2e::waitFor([&] { return IsWindowEnabled(GetDlgItem(calc, IDOK)) != FALSE; })) {
        ADD_FAILURE() << "Kalkyl's OK stayed grey on page " << tab;
        return nullptr;
    }
    return calc;
}

void pressOk(HWND calc) { PostMessageW(calc, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)GetDlgItem(calc, IDOK)); }

// Kalkyl filled in as above and its OK pressed; the window, NULL when a step did not come.
HWND runCalc(const Session &r, int tab, const wchar_t *aspect, int radio = 0) {
    HWND calc = fillCalc(r, tab, aspect, radio);
    if (calc) pressOk(calc);
    return calc;
}

// Answers the box that should come, expecting its title and text to hold the given parts.
bool expectBox(const Q9 &q9, const std::wstring &title, const std::wstring &text, int button = 0) {
    Box b;
    if (!q9.waitBox(b, 10000)) {
        ADD_FAILURE() << "no box " << e2e::utf8(title);
        return false;
    }
    EXPECT_EQ(b.title, title) << e2e::utf8(b.text);
    EXPECT_NE(b.text.find(text), std::wstring::npos) << e2e::utf8(b.text);
    q9.answer(b, button ? button : (b.buttons.empty() ? IDOK : b.buttons.front().id));
    return b.title == title;
}

TEST(CalcWindow, OpensWithItsTitleTabsAndGreyOkAndRefusesASecond) {
    Session r = start(L"calc-open", kChain);
    ASSERT_TRUE(r.q9 && r.diagram);
    HWND calc = openCalc(r);
    ASSERT_TRUE(calc);
    EXPECT_EQ(Q9::title(calc), L"Kalkyldialog för Kedja.q9");
    RECT w, d;
    GetWindowRect(calc, &w);
    GetWindowRect(r.diagram, &d);
    EXPECT_EQ(w.right - w.left, 400);
    EXPECT_EQ(w.bottom - w.top, 380);
    EXPECT_EQ(w.left, d.left + 100);
    EXPECT_EQ(w.top, d.top + 100);
    HWND tab = FindWindowExW(calc, nullptr, WC_TABCONTROLW, nullptr);
    ASSERT_TRUE(tab);
    EXPECT_EQ(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0), 5);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(calc, IDOK)));
    EXPECT_EQ(Q9::title(GetDlgItem(calc, IDCANCEL)), L"Avbryt");

    // The Max page: OK comes with the first character and stays when it is deleted.
    selectTab(calc, 1);
    ASSERT_TRUE(waitPage(calc, 1));
    HWND edit = GetDlgItem(currentPage(calc), 30001);
    ASSERT_TRUE(edit);
    e2e::typeChars(edit, L"t");
    e2e::waitFor([&] { return IsWindowEnabled(GetDlgItem(calc, IDOK)) != FALSE; });
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(calc, IDOK)));
    SetWindowTextW(edit, L"");
    EXPECT_TRUE(e2e::idleWithoutBox(*r.q9, r.main));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(calc, IDOK)));

    // The Ekonomi page: its three radio buttons.
    selectTab(calc, 4);
    ASSERT_TRUE(waitPage(calc, 4));
    HWND page = currentPage(calc);
    EXPECT_EQ(Q9::title(GetDlgItem(page, 30002)), L"Kostnad");
    EXPECT_EQ(Q9::title(GetDlgItem(page, 30003)), L"Intäkt");
    EXPECT_EQ(Q9::title(GetDlgItem(page, 30004)), L"Vinst");

    // A second Kalkyl brings the diagram forward with the refusal instead.
    PostMessageW(r.main, WM_COMMAND, kCalc, 0);
    // The menu item is grey; the command itself is refused by the opener.
    expectBox(*r.q9, L"Q9: begränsning", L"Q9 kan max ha en kalkyl igång samtidigt");
    PostMessageW(calc, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)GetDlgItem(calc, IDCANCEL));
    EXPECT_TRUE(waitGone(calc));
    e2e::closeProgram(r);
}

// Another process's menus cannot be read under Wine: "Kalkyl" is chosen from the keyboard,
// as a user does, and a grey item does nothing where an enabled one runs the command.
void chooseKalkylFromTheMenu(Session &r) {
    e2e::foreground(r.diagram);
    e2e::pointerAwayFromMenus(r.main);
    // Alt, right to "Verktyg" and down into it: "Ta bildkopia", then "Kalkyl" past the separator.
    for (WORD vk : {VK_MENU, VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_DOWN}) {
        e2e::keyStroke(vk, true);
        e2e::keyStroke(vk, false);
        e2e::wake(r.main);
    }
    ASSERT_TRUE(e2e::waitFor([&] { return e2e::menuOpen(*r.q9); })) << "the Tools menu did not open";
    const std::wstring before = r.q9->statusText(r.bar, 0);
    for (int tries = 0; tries < 3 && r.q9->statusText(r.bar, 0).find(L"Kalkyl") == std::wstring::npos; ++tries) {
        e2e::keyStroke(VK_DOWN, true);
        e2e::keyStroke(VK_DOWN, false);
        e2e::wake(r.main);
        e2e::waitFor([&] { return r.q9->statusText(r.bar, 0) != before; }, 3000);
    }
    ASSERT_NE(r.q9->statusText(r.bar, 0).find(L"Kalkyl"), std::wstring::npos) << e2e::utf8(r.q9->statusText(r.bar, 0));
    e2e::keyStroke(VK_RETURN, true);
    e2e::keyStroke(VK_RETURN, false);
    e2e::wake(r.main);
}

void closeMenus(Session &r) {
    for (int i = 0; i < 3 && e2e::menuOpen(*r.q9); ++i) {
        e2e::keyStroke(VK_ESCAPE, true);
        e2e::keyStroke(VK_ESCAPE, false);
        e2e::wake(r.main);
    }
}

// Grey: Enter on "Kalkyl" in the menu shows no refusal and opens nothing.
void expectKalkylGrey(Session &r) {
    chooseKalkylFromTheMenu(r);
    closeMenus(r);
    EXPECT_TRUE(e2e::idleWithoutBox(*r.q9, r.main));
    Box b;
    EXPECT_FALSE(r.q9->waitBox(b, 0)) << e2e::utf8(b.title + L": " + b.text);
}

TEST(CalcWindow, KalkylIsGreyInTheMenuWhileItsWindowIsOpen) {
    Session r = start(L"calc-grey", kChain);
    ASSERT_TRUE(r.q9 && r.diagram && r.bar);
    HWND calc = openCalc(r);
    ASSERT_TRUE(calc);
    expectKalkylGrey(r);
    PostMessageW(calc, WM_CLOSE, 0, 0);
    ASSERT_TRUE(waitGone(calc));
    // With the window gone the same keys open it again.
    chooseKalkylFromTheMenu(r);
    HWND again = waitClass(*r.q9, L"CalcualtionDialogClass");
    EXPECT_TRUE(again) << "the item stayed grey";
    if (again) {
        PostMessageW(again, WM_CLOSE, 0, 0);
        EXPECT_TRUE(waitGone(again));
    }
    closeMenus(r);
    e2e::closeProgram(r);
}

// A list window that opens and closes beside the calculation window gives the tools back, but
// not "Kalkyl" while its window stands.
TEST(CalcWindow, KalkylStaysGreyWhenAListWindowClosesBesideIt) {
    Session r = start(L"calc-grey-list", kChain);
    ASSERT_TRUE(r.q9 && r.diagram && r.bar);
    HWND calc = openCalc(r);
    ASSERT_TRUE(calc);
    ASSERT_TRUE(e2e::postCommandWhenReady(*r.q9, r.main, kSok));
    HWND list = e2e::waitListWindow(*r.q9);
    ASSERT_TRUE(list);
    PostMessageW(list, WM_CLOSE, 0, 0);
    ASSERT_TRUE(waitGone(list));
    expectKalkylGrey(r);
    PostMessageW(calc, WM_CLOSE, 0, 0);
    EXPECT_TRUE(waitGone(calc));
    e2e::closeProgram(r);
}

// The step lines are painted where no control of the page stands.
TEST(CalcWindow, NoControlOfAPageStandsOverItsStepLines) {
    Session r = start(L"calc-steps", kChain);
    ASSERT_TRUE(r.q9 && r.diagram);
    HWND calc = openCalc(r);
    ASSERT_TRUE(calc);
    for (int page = 0; page < 5; ++page) {
        selectTab(calc, page);
        ASSERT_TRUE(waitPage(calc, page));
        e2e::foreground(calc);
        EXPECT_TRUE(e2e::idleWithoutBox(*r.q9, r.main));
        const std::vector<int> over = e2e::controlsOverPainting(currentPage(calc));
        EXPECT_TRUE(over.empty()) << "page " << page << ": control " << over.front() << " over a painted line";
    }
    PostMessageW(calc, WM_CLOSE, 0, 0);
    EXPECT_TRUE(waitGone(calc));
    e2e::closeProgram(r);
}

// The screen's pixels in the band of a step line (x 40 on, the line's height) that differ from
// the page's face, those under a visible control of the page left out.
int inkAtStepLine(HWND page, int y) {
    RECT band{40, y, 320, y + 14}, client{};
    GetClientRect(page, &client);
    IntersectRect(&band, &band, &client);
    std::vector<RECT> controls;
    for (HWND c = GetWindow(page, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (!IsWindowVisible(c)) continue;
        RECT rc{};
        GetWindowRect(c, &rc);
        MapWindowPoints(nullptr, page, reinterpret_cast<POINT *>(&rc), 2);
        controls.push_back(rc);
    }
    RECT screen = band;
    MapWindowPoints(page, nullptr, reinterpret_cast<POINT *>(&screen), 2);
    const std::vector<DWORD> shown = e2e::screenPixels(screen);
    const DWORD face = e2e::rgbValue(GetSysColor(COLOR_BTNFACE));
    const int w = band.right - band.left;
    int ink = 0;
    for (std::size_t i = 0; w > 0 && i < shown.size(); ++i) {
        const POINT p{band.left + (int)i % w, band.top + (int)i / w};
        const bool covered = std::any_of(controls.begin(), controls.end(), [&](const RECT &rc) { return PtInRect(&rc, p); });
        if (!covered && shown[i] != face) ++ink;
    }
    return ink;
}

// Tabs clicked as a user clicks them: the screen shows at the step lines' places the lines the
// page paints and nothing of the others (where a picture of the page before would linger).
TEST(CalcWindow, AClickedTabShowsOnTheScreenOnlyThePagesOwnStepLines) {
    Session r = start(L"calc-screen", kChain);
    ASSERT_TRUE(r.q9 && r.diagram);
    HWND calc = openCalc(r);
    ASSERT_TRUE(calc);
    HWND tab = FindWindowExW(calc, nullptr, WC_TABCONTROLW, nullptr);
    e2e::foreground(calc);
    const int lineY[3] = {50, 90, 130};
    const struct {
        int tab, firstLine; // the page paints its lines from firstLine on
    } clicks[] = {{3, 1}, {0, 0}, {4, 2}, {0, 0}, {1, 1}, {4, 2}, {2, 1}, {3, 1}};
    for (const auto &k : clicks) {
        SCOPED_TRACE("tab " + std::to_string(k.tab));
        const RECT t = e2e::tabItemOnScreen(*r.q9, tab, k.tab);
        ASSERT_LT(t.left, t.right);
        // This Wine's tab control now and then lets a click go by while the window takes it
        // as its activation; a user clicks again.
        for (int attempt = 0; attempt < 3 && selectedTab(calc) != k.tab; ++attempt) {
            e2e::mouseClick(POINT{(t.left + t.right) / 2, (t.top + t.bottom) / 2});
            e2e::wake(calc);
            e2e::waitFor([&] { return selectedTab(calc) == k.tab; }, 2000);
        }
        ASSERT_TRUE(waitPage(calc, k.tab));
        HWND page = currentPage(calc);
        const std::vector<int> ink = e2e::settled(*r.q9, r.main, [&] {
            std::vector<int> v;
            for (int y : lineY) v.push_back(inkAtStepLine(page, y));
            return v;
        });
        for (int line = 0; line < 3; ++line) {
            if (line < k.firstLine) EXPECT_EQ(ink[line], 0) << "line " << line + 1 << " shows where the page paints none";
            else EXPECT_GT(ink[line], 0) << "line " << line + 1 << " of the page is not on the screen";
        }
    }
    PostMessageW(calc, WM_CLOSE, 0, 0);
    EXPECT_TRUE(waitGone(calc));
    e2e::closeProgram(r);
}

TEST(CalcWindow, CtrlTabGoesRoundThePages) {
    Session r = start(L"calc-tabs", kChain);
    ASSERT_TRUE(r.q9 && r.diagram);
    HWND calc = openCalc(r);
    ASSERT_TRUE(calc);
    selectTab(calc, 4);
    ASSERT_TRUE(waitPage(calc, 4));
    auto press = [&](bool shift) {
        e2e::foreground(calc);
        e2e::keyStroke(VK_CONTROL, true);
        if (shift) e2e::keyStroke(VK_SHIFT, true);
        e2e::keyStroke(VK_TAB, true);
        e2e::keyStroke(VK_TAB, false);
        if (shift) e2e::keyStroke(VK_SHIFT, false);
        e2e::keyStroke(VK_CONTROL, false);
        // Real input reaches the waiting thread with its next message.
        PostMessageW(calc, WM_NULL, 0, 0);
    };
    press(false);
    EXPECT_TRUE(waitPage(calc, 0)) << "Ctrl+TAB on the last page goes to the first";
    press(true);
    EXPECT_TRUE(waitPage(calc, 4)) << "Ctrl+Shift+TAB on the first page goes to the last";
    PostMessageW(calc, WM_CLOSE, 0, 0);
    EXPECT_TRUE(waitGone(calc));
    e2e::closeProgram(r);
}

// F1 with the pointer at the screen point, over the window in front.
void pressF1At(HWND window, POINT p) {
    e2e::foreground(window);
    e2e::pointerAt(window, p);
    PostMessageW(window, 0x004D /* WM_KEYF1 */, 0, 0);
}

// The help page and anchor F1 opens, as the html handler records it.
std::string helpLine(const wchar_t *page, const wchar_t *anchor) {
    return e2e::utf8(e2e::lower(q9drive::programFolder() + L"help\\" + page + L"#" + anchor)) + "\n";
}

// What the html handler recorded once n lines are there, lower case and without CR.
std::string recordedHelpLines(const std::wstring &log, std::size_t n) {
    std::string lines;
    for (char ch : e2e::recordedLines(log, n))
        if (ch != '\r') lines += (ch >= 'A' && ch <= 'Z') ? (char)(ch - 'A' + 'a') : ch;
    return lines;
}

TEST(CalcWindow, F1ReachesTheTopicOfEachPageAndControl) {
    e2e::HtmlHandler handler;
    ASSERT_TRUE(handler.install());
    const std::wstring log = q9drive::makeTempFolder(L"calc-f1-rec") + L"opened.txt";
    e2e::SessionStart how;
    how.tag = L"calc-f1";
    how.diagram = e2e::signDiagram(kChain);
    how.fileName = L"Kedja.q9";
    how.env = {L"Q9_RECORD_FILE=" + log};
    Session r = e2e::startDiagram(how);
    ASSERT_TRUE(r.q9 && r.diagram);
    HWND calc = openCalc(r);
    ASSERT_TRUE(calc);
    HWND tab = FindWindowExW(calc, nullptr, WC_TABCONTROLW, nullptr);
    struct {
        int page;
        int id;        // a control of the page, 1 or 2 for the buttons, 0 an empty spot of the page, -1 outside
        const wchar_t *anchor;
    } cases[] = {{0, 0, L"ENTRE"},          {1, 0, L"MAX"},     {1, 30001, L"EDITCALCTYPE"}, {2, 0, L"MIN"},
                 {3, 0, L"SUM"},            {4, 0, L"ECONOMY"}, {4, 30002, L"COSTSTYPE_EXPENSE"},
                 {4, 30003, L"COSTSTYPE_INCOME"}, {4, 30004, L"COSTSTYPE_PROFIT"}, {4, 1, L"IDOK"},
                 {4, 2, L"IDCANCEL"},       {4, -1, L"top"}};
    std::string want;
    std::size_t n = 0;
    for (const auto &c : cases) {
        selectTab(calc, c.page);
        ASSERT_TRUE(waitPage(calc, c.page));
        RECT w{};
        if (c.id > 2) {
            GetWindowRect(GetDlgItem(currentPage(calc), c.id), &w);
        } else if (c.id > 0) {
            GetWindowRect(GetDlgItem(calc, c.id), &w);
        } else if (c.id == 0) {
            GetWindowRect(currentPage(calc), &w);
            w.left = w.right - 40;
            w.top = w.bottom - 40;
        } else {
            GetWindowRect(tab, &w);
            w.left += 5;
            w.right = w.left + 2;
            w.bottom = w.top - 2;
            w.top = w.bottom - 10;
        }
        pressF1At(calc, POINT{(w.left + w.right) / 2, (w.top + w.bottom) / 2});
        want += helpLine(L"Q9GuiDialogCalc.html", c.anchor);
        e2e::recordedLines(log, ++n);
    }
    EXPECT_EQ(recordedHelpLines(log, n), want);
    PostMessageW(calc, WM_CLOSE, 0, 0);
    EXPECT_TRUE(waitGone(calc));
    e2e::closeProgram(r);
}

TEST(CalcWindow, BothWindowsGoWithTheirDiagram) {
    Session r = start(L"calc-close", kChain);
    ASSERT_TRUE(r.q9 && r.diagram);
    HWND calc = openCalc(r);
    ASSERT_TRUE(calc);
    HWND text = openTool(r, kTextSearch, L"TextSearchDialog");
    ASSERT_TRUE(text);
    PostMessageW(r.diagram, WM_CLOSE, 0, 0);
    Box b;
    while (r.q9->waitBox(b, 1000)) r.q9->answer(b, b.buttons.empty() ? IDOK : b.buttons.front().id);
    EXPECT_TRUE(waitGone(calc));
    EXPECT_TRUE(waitGone(text));
    e2e::closeProgram(r);
}

// Max, the aspect typed, OK.
bool runMax(const Session &r, const wchar_t *aspect) { return runCalc(r, 1, aspect) != nullptr; }

TEST(CalcWindow, AnAspectWithABlankIsRefusedAndTheWindowCloses) {
    Session r = start(L"calc-aspect", kChain);
    ASSERT_TRUE(r.q9 && r.diagram);
    ASSERT_TRUE(runMax(r, L"a b"));
    expectBox(*r.q9, L"Felaktigt format", L"En aspekt får ej innehålla blanka");
    EXPECT_TRUE(e2e::idleWithoutBox(*r.q9, r.main));
    HWND calc = waitClass(*r.q9, L"CalcualtionDialogClass", 0);
    EXPECT_FALSE(calc);
    e2e::closeProgram(r);
}

TEST(CalcWindow, MaxRunsThroughTheUpdateListToTheTracedReport) {
    Session r = start(L"calc-max", kChain);
    ASSERT_TRUE(r.q9 && r.diagram);
    ASSERT_TRUE(runMax(r, L"t"));
    HWND update = waitList(*r.q9, L"Processer att uppdatera");
    ASSERT_TRUE(update);
    EXPECT_TRUE(waitHeaders(*r.q9, update, {L"BETECKNING", L"PROCESS_t", L"TRANSPORT_t", L"TYP", L"TOPSORTORDNING", L"ID",
                                            L"TERMINATOR"}))
        << e2e::utf8(rowColumns(*r.q9, update).empty() ? L"" : rowColumns(*r.q9, update)[0]);
    EXPECT_EQ(rowsOf(*r.q9, update).size(), 3u);
    PostMessageW(update, WM_CLOSE, 0, 0);
    ASSERT_TRUE(waitGone(update));

    HWND report = waitList(*r.q9, L"MAX_t");
    ASSERT_TRUE(report);
    auto rows = rowsOf(*r.q9, report);
    ASSERT_EQ(rows.size(), 3u);
    Strings h = rowColumns(*r.q9, report);
    ASSERT_FALSE(h.empty());
    EXPECT_EQ(h[0], L"SPÅRAD");
    EXPECT_EQ(h[1], L"TERMINATOR");
    EXPECT_EQ(h[2], L"ACC_MAX_t");
    for (const auto &row : rows) EXPECT_EQ(cell(*r.q9, report, row, L"SPÅRAD"), L"1");
    HWND toolbar = e2e::childOfClass(r.main, TOOLBARCLASSNAMEW);
    HWND combo = toolbar ? FindWindowExW(toolbar, nullptr, L"ComboBox", nullptr) : nullptr;
    ASSERT_TRUE(combo);
    Strings items = e2e::comboItems(combo);
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items[0], L"Kalkyl: MAX_t");
    PostMessageW(report, WM_CLOSE, 0, 0);
    ASSERT_TRUE(waitGone(report));

    // A second run adds nothing: no update list, the report at once.
    ASSERT_TRUE(runMax(r, L"t"));
    HWND again = waitList(*r.q9, L"MAX_t");
    ASSERT_TRUE(again);
    EXPECT_EQ(Q9::title(again).find(L"Processer att uppdatera"), std::wstring::npos);
    PostMessageW(again, WM_CLOSE, 0, 0);
    ASSERT_TRUE(waitGone(again));
    e2e::closeProgram(r);
}

// The traced report of the chain: its three rows all on the route, no box; closed after.
void expectTracedChainAndClose(const Session &r, HWND report) {
    auto rows = rowsOf(*r.q9, report);
    ASSERT_EQ(rows.size(), 3u);
    for (const auto &row : rows) EXPECT_EQ(cell(*r.q9, report, row, L"SPÅRAD"), L"1");
    EXPECT_TRUE(e2e::noBoxFor(*r.q9, 300));
    PostMessageW(report, WM_CLOSE, 0, 0);
    EXPECT_TRUE(waitGone(report));
}

// Two diagrams: "Kalkyl" opened on the first, the second clicked before OK. The run is the
// first's: its update list and report show the first diagram's objects under its name.
TEST(CalcWindow, OkRunsOnTheWindowsDiagramAfterAnotherWasClicked) {
    Session r = start(L"calc-two", kChain);
    ASSERT_TRUE(r.q9 && r.diagram);
    const char kOther[] = "diagram\n"
                          "border d2 0 0 2000 1500\n"
                          "process X 100 100 300 200\n"
                          "outstream G\n"
                          "attribut\n"
                          "process_info Lager X\n"
                          "process Y 600 100 800 200\n"
                          "instream G\n"
                          "attribut\n"
                          "process_info Kund Y\n"
                          "flow G 300 150 450 150 450 150 600 150\n";
    q9drive::writeFile(r.folder + L"Andra.q9", e2e::signDiagram(kOther));
    EXPECT_EQ(e2e::sendAnswering(r, "öppna " + e2e::cp1252(r.folder) + "Andra.q9").value, 1);
    HWND other = nullptr;
    ASSERT_TRUE(e2e::waitFor([&] {
        for (HWND w : r.q9->windows())
            if (Q9::className(w) == L"DiagramWindow" && w != r.diagram && IsWindowVisible(w)) other = w;
        return other != nullptr;
    }));
    ASSERT_TRUE(e2e::bringForward(*r.q9, r.diagram));
    HWND calc = fillCalc(r, 1, L"t");
    ASSERT_TRUE(calc);
    EXPECT_EQ(Q9::title(calc), L"Kalkyldialog för Kedja.q9");
    ASSERT_TRUE(e2e::bringForward(*r.q9, other));
    pressOk(calc);
    auto ids = [&](HWND list) {
        Strings v;
        for (const auto &row : rowsOf(*r.q9, list)) v.push_back(cell(*r.q9, list, row, L"ID"));
        std::sort(v.begin(), v.end());
        return v;
    };
    HWND update = waitList(*r.q9, L"Processer att uppdatera");
    ASSERT_TRUE(update);
    EXPECT_NE(Q9::title(update).find(L"Kedja.q9"), std::wstring::npos) << e2e::utf8(Q9::title(update));
    ASSERT_TRUE(waitHeaders(*r.q9, update, {L"BETECKNING", L"PROCESS_t", L"TRANSPORT_t", L"TYP", L"TOPSORTORDNING", L"ID",
                                            L"TERMINATOR"}));
    EXPECT_EQ(ids(update), (Strings{L"F", L"P", L"Q"}));
    PostMessageW(update, WM_CLOSE, 0, 0);
    ASSERT_TRUE(waitGone(update));
    HWND report = waitList(*r.q9, L"MAX_t");
    ASSERT_TRUE(report);
    EXPECT_NE(Q9::title(report).find(L"Kedja.q9"), std::wstring::npos) << e2e::utf8(Q9::title(report));
    expectTracedChainAndClose(r, report);
    e2e::closeProgram(r);
}

// The chain with a note beside it.
std::string chainWithNote() {
    std::string t = kChain;
    t.insert(t.find("flow F "), "note n1 100 1200 700 1350\nattribut\nnote_info n1 Anteckning Arial 10 1\nnote_text 1\n"
                                "Att kontrollera\nnote_layer 1\n");
    return t;
}

// A text typed into the note's dialog and stored with "OK": the diagram's change counter moves
// while the update list is open.
void typeIntoTheNote(Session &r) {
    HWND note = e2e::openFirstNote(r);
    ASSERT_TRUE(note) << "the note's dialog did not open";
    SendMessageW(GetDlgItem(note, 1002), WM_SETTEXT, 0, (LPARAM)L"Kostnaden kontrollerad");
    SendMessageW(GetDlgItem(note, 1002), EM_SETMODIFY, TRUE, 0);
    PostMessageW(note, WM_COMMAND, 1018, 0);
    ASSERT_TRUE(waitGone(note));
}

// Closes every update list that comes and returns the first other list window.
HWND throughUpdateLists(const Q9 &q9, const std::wstring &want, int *updates) {
    DWORD end = GetTickCount() + 30000;
    *updates = 0;
    while ((LONG)(GetTickCount() - end) < 0) {
        if (HWND update = waitList(q9, L"Processer att uppdatera", 100)) {
            ++*updates;
            PostMessageW(update, WM_CLOSE, 0, 0);
            waitGone(update);
            continue;
        }
        if (HWND list = waitList(q9, want, 100)) return list;
    }
    return nullptr;
}

// A change while "Processer att uppdatera" is open: closing it asks for another round. "Ja"
// runs the next pass, which finds every attribute in place, "Nej" ends the passes: both go on
// to the traced report.
class CalcRound : public ::testing::TestWithParam<int> {};

TEST_P(CalcRound, AChangeWhileTheUpdateListIsOpenAsksForAnotherRound) {
    Session r = start(GetParam() == IDYES ? L"calc-round-yes" : L"calc-round-no", chainWithNote());
    ASSERT_TRUE(r.q9 && r.diagram);
    ASSERT_TRUE(runMax(r, L"t"));
    HWND update = waitList(*r.q9, L"Processer att uppdatera");
    ASSERT_TRUE(update);
    ASSERT_TRUE(waitHeaders(*r.q9, update, {L"BETECKNING", L"PROCESS_t", L"TRANSPORT_t", L"TYP", L"TOPSORTORDNING", L"ID",
                                            L"TERMINATOR"}));
    typeIntoTheNote(r);
    PostMessageW(update, WM_CLOSE, 0, 0);
    expectBox(*r.q9, L"Kalkyler, kontrollfråga", L"Vill du kontrollera ett varv till?", GetParam());
    int updates = 0;
    HWND report = throughUpdateLists(*r.q9, L"MAX_t", &updates);
    ASSERT_TRUE(report);
    EXPECT_EQ(updates, 0);
    expectTracedChainAndClose(r, report);
    e2e::closeProgram(r);
}

INSTANTIATE_TEST_SUITE_P(Answers, CalcRound, ::testing::Values(IDYES, IDNO),
                         [](const auto &info) { return std::string(info.param == IDYES ? "Ja" : "Nej"); });

TEST(CalcWindow, SummeraAndEkonomiShowTheirRowsInTheSearchWindow) {
    Session r = start(L"calc-sum", kChain);
    ASSERT_TRUE(r.q9 && r.diagram);
    HWND calc = runCalc(r, 3, L"s"); // Summera
    ASSERT_TRUE(calc);
    int updates = 0;
    HWND sum = throughUpdateLists(*r.q9, L"Sök i", &updates);
    ASSERT_TRUE(sum);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(Q9::title(sum).rfind(L"Sök i Kedja.q9", 0), 0u) << e2e::utf8(Q9::title(sum));
    Strings h = headers(*r.q9, sum);
    EXPECT_NE(std::find(h.begin(), h.end(), L"ACC_SUM_s"), h.end());
    EXPECT_NE(std::find(h.begin(), h.end(), L"PROCENTANDEL_s"), h.end());
    PostMessageW(sum, WM_CLOSE, 0, 0);
    ASSERT_TRUE(waitGone(sum));

    // Ekonomi's profit: cost, revenue and profit, merged into one set of rows.
    calc = runCalc(r, 4, nullptr, 30004); // Ekonomi, Vinst
    ASSERT_TRUE(calc);
    HWND merged = throughUpdateLists(*r.q9, L"Sök i", &updates);
    ASSERT_TRUE(merged);
    EXPECT_EQ(updates, 3);
    h = headers(*r.q9, merged);
    for (const wchar_t *c : {L"ACC_SUM_KOSTNAD", L"ACC_SUM_INTÄKT", L"ACC_SUM_VINST", L"PROCESS_VINST"})
        EXPECT_NE(std::find(h.begin(), h.end(), c), h.end()) << e2e::utf8(c);
    PostMessageW(merged, WM_CLOSE, 0, 0);
    ASSERT_TRUE(waitGone(merged));
    // The calculus names itself in the toolbar once its list has gone and its window with it.
    ASSERT_TRUE(waitGone(calc));
    ASSERT_TRUE(e2e::readyForCommands(*r.q9, r.main));
    HWND toolbar = e2e::childOfClass(r.main, TOOLBARCLASSNAMEW);
    HWND combo = toolbar ? FindWindowExW(toolbar, nullptr, L"ComboBox", nullptr) : nullptr;
    ASSERT_TRUE(combo);
    Strings items = e2e::comboItems(combo);
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items[0], L"Kalkyl: VINST");
    e2e::closeProgram(r);
}

// A busy program finds "Utför" in the Summera list, the list's close and the menu's Kalkyl all
// typed ahead: the Kalkyl waits until the list's window and the one that ran it have closed, and
// opens a new window then, with no refusal of a second calculation.
TEST(CalcWindow, KalkylTypedAheadOfTheListsCloseOpensOnceTheListHasEnded) {
    Session r = start(L"calc-ahead", kChain);
    ASSERT_TRUE(r.q9 && r.diagram);
    HWND calc = runCalc(r, 3, L"s"); // Summera
    ASSERT_TRUE(calc);
    int updates = 0;
    HWND sum = throughUpdateLists(*r.q9, L"Sök i", &updates);
    ASSERT_TRUE(sum);
    ASSERT_TRUE(e2e::readyForCommands(*r.q9, r.main));
    {
        e2e::ThreadHeld busy(r.main);
        ASSERT_TRUE(busy.held());
        PostMessageW(sum, WM_COMMAND, MAKEWPARAM(kRunButton, BN_CLICKED), (LPARAM)GetDlgItem(sum, kRunButton));
        PostMessageW(sum, WM_CLOSE, 0, 0);
        r.q9->postCommand(r.main, kCalc);
    }
    ASSERT_TRUE(waitGone(sum));
    EXPECT_TRUE(e2e::noBoxFor(*r.q9, 0));
    ASSERT_TRUE(waitGone(calc));
    HWND again = waitClass(*r.q9, L"CalcualtionDialogClass");
    ASSERT_TRUE(again);
    EXPECT_EQ(Q9::title(again).rfind(L"Kalkyldialog för Kedja.q9", 0), 0u) << e2e::utf8(Q9::title(again));
    PostMessageW(again, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)GetDlgItem(again, IDCANCEL));
    EXPECT_TRUE(waitGone(again));
    e2e::closeProgram(r);
}

// The number in the row's cell, 0 for an empty or missing one.
long number(const Q9 &q9, HWND list, const std::vector<std::wstring> &row, const std::wstring &name) {
    return std::wcstol(cell(q9, list, row, name).c_str(), nullptr, 10);
}

// Every row's figure in the column, and that no column name repeats its base ("PROCESS_PROCESS_").
void expectFigures(const Q9 &q9, HWND list, const std::wstring &column, long atLeast) {
    Strings h = headers(q9, list);
    ASSERT_NE(std::find(h.begin(), h.end(), column), h.end()) << e2e::utf8(column);
    for (const std::wstring &name : h)
        for (const wchar_t *base : {L"PROCESS_PROCESS", L"LAGER_LAGER", L"TRANSPORT_TRANSPORT", L"_PROCESS_"})
            EXPECT_EQ(name.find(base), std::wstring::npos) << e2e::utf8(name);
    long largest = 0;
    for (const auto &row : rowsOf(q9, list)) largest = std::max(largest, number(q9, list, row, column));
    EXPECT_GE(largest, atLeast) << e2e::utf8(column);
}

// The shipped calculation example, signed as it ships, run the way its note says: the aspect
// "tid" under Max, Min and Summera, Vinst under Ekonomi. Every run gives figures, not zeros, in
// columns named after the aspect.
TEST(CalcWindow, TheShippedExampleGivesFiguresWhenItsNoteIsFollowed) {
    e2e::SessionStart how;
    how.tag = L"calc-example";
    how.diagram = e2e::exampleDiagram(L"Kalkyl.q9");
    how.fileName = L"Kalkyl.q9";
    ASSERT_FALSE(how.diagram.empty());
    Session r = e2e::startDiagram(how);
    ASSERT_TRUE(r.q9 && r.diagram);
    HWND note = e2e::openFirstNote(r);
    ASSERT_TRUE(note);
    const std::wstring says = Q9::title(GetDlgItem(note, 1002));
    for (const wchar_t *part : {L"Max, Min, Summera: skriv aspekten tid", L"Ekonomi: välj Kostnad, Intäkt eller Vinst",
                                L"Processer att uppdatera"})
        EXPECT_NE(says.find(part), std::wstring::npos) << e2e::utf8(says);
    PostMessageW(note, WM_COMMAND, 1019, 0);
    ASSERT_TRUE(waitGone(note));

    struct Run {
        int tab;
        const wchar_t *aspect; // typed, or the radio button's id under Ekonomi
        int radio;
        const wchar_t *list, *column;
        long atLeast;
    } runs[] = {
        {1, L"tid", 0, L"MAX_tid", L"ACC_MAX_tid", 11},
        {2, L"tid", 0, L"MIN_tid", L"ACC_MIN_tid", 6},
        {3, L"tid", 0, L"Sök i", L"ACC_SUM_tid", 14},
        {4, nullptr, 30004, L"Sök i", L"ACC_SUM_VINST", 550},
    };
    for (const Run &k : runs) {
        SCOPED_TRACE(e2e::utf8(k.column));
        ASSERT_TRUE(e2e::bringForward(*r.q9, r.diagram));
        ASSERT_TRUE(runCalc(r, k.tab, k.aspect, k.radio));
        int updates = 0;
        HWND list = throughUpdateLists(*r.q9, k.list, &updates);
        ASSERT_TRUE(list);
        ASSERT_TRUE(e2e::waitFor([&] { return !rowsOf(*r.q9, list).empty(); }));
        expectFigures(*r.q9, list, k.column, k.atLeast);
        EXPECT_TRUE(e2e::noBoxFor(*r.q9, 300));
        PostMessageW(list, WM_CLOSE, 0, 0);
        ASSERT_TRUE(waitGone(list));
    }
    e2e::closeProgram(r);
}

// ---- Textsökning -----------------------------------------------------------------------------

const char kTexts[] = "diagram\n"
                      "border d1 0 0 2000 1500\n"
                      "process P 100 100 300 200\n"
                      "attribut\n"
                      "process_info Orderhantering Order\n"
                      "process_fritext 2\n"
                      "en order och en faktura\n"
                      "aaa\n";

HWND openTextSearch(Session &r) { return openTool(r, kTextSearch, L"TextSearchDialog"); }

void search(HWND window, const std::wstring &words) {
    HWND edit = GetDlgItem(window, 38);
    SetWindowTextW(edit, words.c_str());
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(36, BN_CLICKED), (LPARAM)GetDlgItem(window, 36));
}

TEST(TextSearchWindow, FindsWordsInTheTextsAndListsTheHits) {
    Session r = start(L"textsearch-hits", kTexts, L"", L"Texter.q9");
    ASSERT_TRUE(r.q9 && r.diagram);
    HWND w = openTextSearch(r);
    ASSERT_TRUE(w);
    EXPECT_EQ(Q9::title(w), L"Textsökning i diagram Texter.q9");
    RECT rect;
    GetWindowRect(w, &rect);
    EXPECT_EQ(rect.right - rect.left, 600);
    EXPECT_EQ(rect.bottom - rect.top, 300);
    EXPECT_EQ(Q9::title(GetDlgItem(w, 39)), L";");
    EXPECT_EQ(SendMessageW(GetDlgItem(w, 31), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageW(GetDlgItem(w, 33), BM_GETCHECK, 0, 0), BST_CHECKED);
    search(w, L"aa");
    HWND list = waitList(*r.q9, L"Fritextsökning");
    ASSERT_TRUE(list);
    EXPECT_TRUE(waitHeaders(*r.q9, list, {L"TRÄFFORD", L"TRÄFFAR", L"TYP", L"BETECKNING", L"TEXTELEMENT", L"RADNUMMER",
                                          L"TEXTRAD"}));
    auto rows = rowsOf(*r.q9, list);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(cell(*r.q9, list, rows[0], L"TRÄFFAR"), L"2");
    EXPECT_EQ(cell(*r.q9, list, rows[0], L"RADNUMMER"), L"2");
    EXPECT_EQ(cell(*r.q9, list, rows[0], L"TEXTELEMENT"), L"beskrivning");
    PostMessageW(list, WM_CLOSE, 0, 0);
    ASSERT_TRUE(waitGone(list));

    // Match all: the line must hold every word.
    w = openTextSearch(r);
    ASSERT_TRUE(w);
    PostMessageW(w, WM_COMMAND, MAKEWPARAM(32, BN_CLICKED), (LPARAM)GetDlgItem(w, 32));
    SendMessageW(GetDlgItem(w, 32), BM_SETCHECK, BST_CHECKED, 0);
    search(w, L"order faktura");
    list = waitList(*r.q9, L"Fritextsökning");
    ASSERT_TRUE(list);
    rows = rowsOf(*r.q9, list);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(cell(*r.q9, list, rows[0], L"TRÄFFORD"), L"faktura order");
    PostMessageW(list, WM_CLOSE, 0, 0);
    ASSERT_TRUE(waitGone(list));
    e2e::closeProgram(r);
}

TEST(TextSearchWindow, F1OverEachControlOpensItsPlaceOnTheHelpPage) {
    e2e::HtmlHandler handler;
    ASSERT_TRUE(handler.install());
    const std::wstring log = q9drive::makeTempFolder(L"textsearch-f1-rec") + L"opened.txt";
    e2e::SessionStart how;
    how.tag = L"textsearch-f1";
    how.diagram = e2e::signDiagram(kTexts);
    how.fileName = L"Texter.q9";
    how.env = {L"Q9_RECORD_FILE=" + log};
    Session r = e2e::startDiagram(how);
    ASSERT_TRUE(r.q9 && r.diagram);
    HWND w = openTextSearch(r);
    ASSERT_TRUE(w);
    const struct {
        int id; // 0: a spot of the window without a control
        const wchar_t *anchor;
    } cases[] = {{31, L"OR_LOGIC"},      {32, L"AND_LOGIC"},     {33, L"CASE"},          {34, L"NOCASE"},
                 {38, L"EDIT_STRING1"},  {39, L"EDIT_STRING2"},  {35, L"BLANK"},         {36, L"BUTTON_SEARCH"},
                 {37, L"BUTTON_CANCEL"}, {0, L"top"}};
    std::string want;
    std::size_t n = 0;
    for (const auto &c : cases) {
        POINT p{5, 5};
        if (c.id) {
            RECT rc{};
            ASSERT_TRUE(GetWindowRect(GetDlgItem(w, c.id), &rc)) << c.id;
            p = POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
        } else {
            ClientToScreen(w, &p);
        }
        pressF1At(w, p);
        want += helpLine(L"Q9GuiDialogTextSearch.html", c.anchor);
        e2e::recordedLines(log, ++n);
    }
    EXPECT_EQ(recordedHelpLines(log, n), want);
    PostMessageW(w, WM_CLOSE, 0, 0);
    EXPECT_TRUE(waitGone(w));
    e2e::closeProgram(r);
}

TEST(TextSearchWindow, SaysWhenNothingIsFoundAndWhenTheInputContradictsItself) {
    Session r = start(L"textsearch-none", kTexts, L"", L"Texter.q9");
    ASSERT_TRUE(r.q9 && r.diagram);
    HWND w = openTextSearch(r);
    ASSERT_TRUE(w);
    // On blanks with a blank as the separator: the window stays and suggests others.
    PostMessageW(w, WM_COMMAND, MAKEWPARAM(35, BN_CLICKED), (LPARAM)GetDlgItem(w, 35));
    e2e::waitFor([&] { return SendMessageW(GetDlgItem(w, 35), BM_GETCHECK, 0, 0) == BST_CHECKED; });
    SetWindowTextW(GetDlgItem(w, 39), L" ");
    search(w, L"a,b");
    expectBox(*r.q9, L"Indatafel", L";   /   !");
    EXPECT_TRUE(IsWindow(w));
    PostMessageW(w, WM_COMMAND, MAKEWPARAM(35, BN_CLICKED), (LPARAM)GetDlgItem(w, 35));
    search(w, L"zebra");
    expectBox(*r.q9, L"Fritextsökning", L"Inga träffar på \"zebra\"");
    EXPECT_TRUE(waitGone(w));
    e2e::closeProgram(r);
}

// The list "Fritextsökning" once it shows, each box before it given to check and answered; a
// box that comes while the list stands is a failure (the list waits for what the search says).
// NULL when no list came in time or the program ended.
HWND listAfterBoxes(Session &r, DWORD ms, const std::function<void(const Box &)> &check) {
    HWND list = nullptr;
    DWORD end = GetTickCount() + ms;
    while ((LONG)(GetTickCount() - end) < 0 && !list && !r.q9->waitExit(0)) {
        Box b;
        if (r.q9->waitBox(b, 200)) {
            check(b);
            EXPECT_FALSE(waitList(*r.q9, L"Fritextsökning", 0)) << "box behind the list: " << e2e::utf8(b.text);
            r.q9->answer(b, b.buttons.empty() ? IDOK : b.buttons.front().id);
        }
        list = waitList(*r.q9, L"Fritextsökning", 100);
    }
    return list;
}

// 254 objects with every text each can hold: "rad" is in some 11,000 of their lines. A hit line
// once cost ten blocks and the search ended the program at the allocator's limit. With every
// document reference naming a text file of 20 such lines the hits pass what memory allows: the
// search stops there, says how many it kept before the list shows them, and the program goes on.
struct FullCase {
    const char *name;
    bool textReferences;
};
class TextSearchFull : public ::testing::TestWithParam<FullCase> {};

TEST_P(TextSearchFull, TheDiagramAtTheReadersLimitsSearchedForRadKeepsTheProgramRunning) {
    const FullCase &c = GetParam();
    e2e::SessionStart how;
    how.tag = L"textsearch-full";
    how.diagram = bench::diagramText(true);
    if (c.textReferences) {
        std::wstring file = q9drive::makeTempFolder(L"textsearch-full-docs") + L"referens.txt";
        std::string lines;
        for (int i = 1; i <= 20; ++i) lines += "rad " + std::to_string(i) + " i referensen\r\n";
        q9drive::writeFile(file, lines);
        how.diagram = bench::withReferencesTo(how.diagram, e2e::utf8(file));
    }
    how.fileName = L"Fullt.q9";
    Session r = e2e::startDiagram(how);
    ASSERT_TRUE(r.q9 && r.diagram);
    HWND w = openTextSearch(r);
    ASSERT_TRUE(w);
    search(w, L"rad");
    std::wstring stopped;
    HWND list = listAfterBoxes(r, 90000, [&](const Box &b) {
        // Only the budget may speak.
        EXPECT_EQ(b.title, L"Fritextsökning") << e2e::utf8(b.title + L": " + b.text);
        EXPECT_EQ(b.text.find(L"Sökningen stoppades efter "), 0u) << e2e::utf8(b.title + L": " + b.text);
        stopped = b.text;
    });
    ASSERT_TRUE(list) << "no list; the program "
                      << (!r.q9->waitExit(0) ? "runs" : "has ended with " + std::to_string(r.q9->exitCode()));
    const int shown = e2e::listViewCount(GetDlgItem(list, 400));
    EXPECT_GT(shown, 10000);
    if (c.textReferences) {
        EXPECT_EQ(stopped, L"Sökningen stoppades efter " + std::to_wstring(shown) +
                               L" träffrader: fler ryms inte i arbetsminnet.");
    }
    PostMessageW(list, WM_CLOSE, 0, 0);
    ASSERT_TRUE(waitGone(list));
    EXPECT_TRUE(e2e::idleWithoutBox(*r.q9, r.main));
    e2e::closeProgram(r, e2e::Answer::No, true);
}

INSTANTIATE_TEST_SUITE_P(TextSearch, TextSearchFull,
                         ::testing::Values(FullCase{"AsGenerated", false}, FullCase{"EveryReferenceATextFile", true}),
                         [](const auto &info) { return std::string(info.param.name); });

std::string docFixture(const char *mode, const char *text) { return std::string("\x01Q9DOC ") + mode + "\n" + text; }

struct LibraryCase {
    const char *name;
    const char *mode;       // of the fixture document
    const wchar_t *library; // the build folder of the library beside q9.exe, "" none
    bool inCurrentFolderOnly;
    int rows;               // of the document
    const wchar_t *box;     // the box that closes the search, "" none
};

class TextSearchLibrary : public ::testing::TestWithParam<LibraryCase> {};

TEST_P(TextSearchLibrary, EachAnswerOfTheLibraryIsShownAsItSays) {
    const LibraryCase &c = GetParam();
    wchar_t cwd[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, cwd);
    std::vector<std::pair<std::wstring, std::string>> files;
    std::string dll = *c.library ? q9drive::readFile(std::wstring(cwd) + L"\\" + c.library + L"\\WordSearch.dll") : "";
    if (*c.library && !c.inCurrentFolderOnly) files.push_back({L"WordSearch.dll", dll});
    std::wstring program = e2e::makeProgramFolder(L"textsearch-lib", files);
    std::wstring docs = q9drive::makeTempFolder(L"textsearch-docs");
    const bool none = std::string(c.mode) == "none";
    q9drive::writeFile(docs + L"Avtal.DOC", docFixture(none ? "text" : c.mode, none ? "ingen\r\n" : "ingen\r\nen order i avtalet\r\n"));
    if (c.inCurrentFolderOnly) q9drive::writeFile(docs + L"WordSearch.dll", dll);
    std::string path = e2e::utf8(docs + L"Avtal.DOC");
    std::string diagram = std::string(kTexts) + "process_reference\n1\n2\nAvtalet\n" + path + "\n";
    e2e::SessionStart how;
    how.tag = L"textsearch-lib";
    how.diagram = e2e::signDiagram(diagram);
    how.fileName = L"Texter.q9";
    how.exe = program + L"q9.exe";
    how.cwd = docs;
    Session r = e2e::startDiagram(how);
    ASSERT_TRUE(r.q9 && r.diagram);
    HWND w = openTextSearch(r);
    ASSERT_TRUE(w);
    search(w, L"order");
    bool sawBox = false;
    HWND list = listAfterBoxes(r, 15000, [&](const Box &b) {
        if (*c.box) EXPECT_NE(b.text.find(c.box), std::wstring::npos) << e2e::utf8(b.text);
        else ADD_FAILURE() << "box: " << e2e::utf8(b.text);
        sawBox = true;
    });
    ASSERT_TRUE(list);
    int documentRows = 0;
    for (const auto &row : rowsOf(*r.q9, list)) documentRows += cell(*r.q9, list, row, L"TEXTELEMENT") == L"Avtal.DOC";
    EXPECT_EQ(documentRows, c.rows);
    PostMessageW(list, WM_CLOSE, 0, 0);
    waitGone(list);
    // Nothing is left to say once the list has closed.
    EXPECT_TRUE(e2e::idleWithoutBox(*r.q9, r.main, 5000));
    EXPECT_EQ(sawBox, *c.box != 0);
    EXPECT_EQ(GetFileAttributesW((docs + L"Avtal.DOC_txt").c_str()), INVALID_FILE_ATTRIBUTES)
        << "nothing is written beside the document";
    std::string log = q9drive::readFile(program + L"WordSearch.log");
    if (*c.library && !c.inCurrentFolderOnly && std::wstring(c.library) == L"wordsearch") {
        EXPECT_NE(log.find("Avtal.DOC|1|0|1|1|order"), std::string::npos) << log;
        EXPECT_EQ(log.find(e2e::utf8(docs)), std::string::npos) << "converted in a private folder: " << log;
    } else {
        EXPECT_TRUE(log.empty()) << log;
    }
    e2e::closeProgram(r);
}

INSTANTIATE_TEST_SUITE_P(
    TextSearch, TextSearchLibrary,
    ::testing::Values(LibraryCase{"Converted", "text", L"wordsearch", false, 1, L""},
                      LibraryCase{"NoWordFound", "none", L"wordsearch", false, 0, L""},
                      LibraryCase{"Error2", "error 2", L"wordsearch", false, 0, L"Microsoft Word är ej tillgängligt"},
                      LibraryCase{"ErrorMinus1", "error -1", L"wordsearch", false, 0, L"Microsoft Word är ej tillgängligt"},
                      LibraryCase{"NothingWritten", "nowrite", L"wordsearch", false, 0, L"finns ej"},
                      LibraryCase{"WithoutTheLibrary", "text", L"", false, 0, L"Microsoft Word är ej tillgängligt"},
                      LibraryCase{"WithoutTheExport", "text", L"wordsearch-noexport", false, 0,
                                  L"Microsoft Word är ej tillgängligt"},
                      LibraryCase{"OnlyInTheCurrentFolder", "text", L"wordsearch", true, 0,
                                  L"Microsoft Word är ej tillgängligt"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace

// Ctrl+A in the field of a page of "Kalkyl" selects its whole text.
TEST(CalcWindow, CtrlASelectsTheWholeTextOfThePagesField) {
    Session r = start(L"calc-ctrla", kChain);
    ASSERT_TRUE(r.q9 && r.diagram);
    HWND calc = openCalc(r);
    ASSERT_TRUE(calc);
    selectTab(calc, 1); // Max: its aspect
    ASSERT_TRUE(waitPage(calc, 1));
    HWND edit = GetDlgItem(currentPage(calc), 30001);
    ASSERT_TRUE(edit);
    std::wstring shown;
    EXPECT_TRUE(e2e::ctrlASelectsAll(*r.q9, calc, edit, &shown)) << e2e::utf8(shown);
    PostMessageW(calc, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(e2e::waitGone(calc));
    e2e::closeProgram(r);
}

namespace {
class ToolWindowAt : public e2e::AtDesktopSize {};

// The board: the main window's client area between its toolbar and its status bar, on the screen.
RECT boardOf(HWND main) {
    RECT board{};
    GetClientRect(main, &board);
    MapWindowPoints(main, nullptr, reinterpret_cast<POINT *>(&board), 2);
    if (HWND toolbar = FindWindowExW(main, nullptr, TOOLBARCLASSNAMEW, nullptr)) board.top = e2e::windowRect(toolbar).bottom;
    if (HWND bar = FindWindowExW(main, nullptr, STATUSCLASSNAMEW, nullptr)) board.bottom = e2e::windowRect(bar).top;
    return board;
}
} // namespace

// Kalkyl and Textsökning opened for a diagram window that stands at a corner of the board (low
// on it, as at 105,388 on 1024 x 768): each comes up whole inside the board, never over the
// status bar or past the board's edge, as the list windows and object dialogs do.
TEST_P(ToolWindowAt, KalkylAndTextsokningStandInsideTheBoard) {
    Session r = e2e::startWith(L"toolwindow-board", {L"Kalkyl.q9"});
    ASSERT_TRUE(r.q9 && r.main && r.diagram);
    const RECT board = boardOf(r.main);
    const struct {
        const char *what;
        int command;
        const wchar_t *cls;
    } tools[] = {{"Kalkyl", kCalc, L"CalcualtionDialogClass"}, {"Textsökning", kTextSearch, L"TextSearchDialog"}};
    const LONG w = 420, h = 300;
    const struct {
        const char *what;
        POINT at;
    } places[] = {{"low on the board", {board.left + 5, board.bottom - 80}},
                  {"at its lower right corner", {board.right - w, board.bottom - h}},
                  {"at its upper left corner", {board.left, board.top}}};
    for (const auto &p : places)
        for (const auto &t : tools) {
            SCOPED_TRACE(std::string(t.what) + ", the diagram " + p.what);
            SetWindowPos(r.diagram, nullptr, p.at.x, p.at.y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
            ASSERT_TRUE(e2e::answered(r.diagram));
            ASSERT_TRUE(e2e::bringForward(*r.q9, r.diagram));
            r.q9->postCommand(r.main, t.command);
            HWND tool = waitClass(*r.q9, t.cls);
            ASSERT_TRUE(tool);
            const RECT at = e2e::windowRect(tool);
            EXPECT_TRUE(at.left >= board.left && at.top >= board.top && at.right <= board.right && at.bottom <= board.bottom)
                << at.left << "," << at.top << "-" << at.right << "," << at.bottom << " on the board " << board.left << ","
                << board.top << "-" << board.right << "," << board.bottom;
            PostMessageW(tool, WM_CLOSE, 0, 0);
            ASSERT_TRUE(e2e::waitGone(tool));
        }
    e2e::closeProgram(r);
}

INSTANTIATE_TEST_SUITE_P(Desktops, ToolWindowAt, ::testing::ValuesIn(e2e::kDesktopSizes), e2e::atSizeName);
