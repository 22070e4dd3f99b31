// End to end: the search window of the real program on the example diagram. "Sök" opens it
// with its title, controls, rows and layout while the tool items are grey; typed lines and the
// buttons narrow, step, choose columns and sort; header clicks with Ctrl and AltGr, dragged
// widths and dragged columns; the article list's start commands; closing the diagram, the
// program or the window while a macro repeats; TAB; F1 on every control; the command language
// engine as it runs through a list window.
#include <gtest/gtest.h>

#include "e2e.h"
#include "html_handler.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using q9drive::Box;
using q9drive::Q9;
using Session = e2e::DiagramSession;
using Strings = std::vector<std::wstring>;

const int kSok = 45092, kArticles = 40142, kExit = 40030, kClose = 40060;
// The objects of the example diagram: every one but the margin.
const int kExampleObjects = 17;

enum { VIEW = 100, COLUMNS = 200, APPLY = 300, LIST = 400, LABEL = 500, COMMAND = 600, RESULTS = 700, RUN = 800,
       PRINT = 900, QUIT = 1000, SHOW_ALL = 1011 };

struct ListWindow {
    HWND window = nullptr;
    HWND item(int id) const { return GetDlgItem(window, id); }
    HWND edit(int id) const { return FindWindowExW(item(id), nullptr, L"Edit", nullptr); }
};

Session start(const wchar_t *tag, const std::wstring &options = L"", const std::wstring &exe = L"",
              const std::wstring &cwd = L"") {
    e2e::SessionStart how;
    how.tag = tag;
    how.options = options;
    how.exe = exe;
    how.cwd = cwd;
    return e2e::startDiagram(how);
}

std::wstring titleOf(HWND w) { return Q9::title(w); }

// The list window once its first page is shown (its title has the page's suffix).
ListWindow waitList(const Q9 &q9, DWORD ms = 15000) { return ListWindow{e2e::waitListWindow(q9, ms)}; }

// The list window of the command, asked for once the program is ready for it (posted at once
// when `now`: while what came before may still be ending).
ListWindow openList(Session &r, int command = kSok, bool now = false) {
    if (now ? !r.q9->postCommand(r.main, command) : !e2e::postCommandWhenReady(*r.q9, r.main, command))
        return ListWindow{};
    ListWindow l = waitList(*r.q9);
    if (!l.window) {
        Box b;
        while (r.q9->waitBox(b, 300)) {
            ADD_FAILURE() << "box instead of the list: " << e2e::utf8(b.title + L": " + b.text);
            r.q9->answer(b, b.buttons.empty() ? IDOK : b.buttons.front().id);
        }
    }
    return l;
}

// Types the line into the command field and presses Enter; true once the window has taken it.
bool type(const ListWindow &l, const std::wstring &line) { return e2e::typeListCommand(l.window, line); }

Strings headers(const Q9 &q9, const ListWindow &l) { return e2e::listHeaders(q9, l.window); }

// The cells of the column with that header, top to bottom.
Strings column(const Q9 &q9, const ListWindow &l, const std::wstring &name) {
    Strings names = headers(q9, l), cells;
    auto at = std::find(names.begin(), names.end(), name);
    if (at == names.end()) return cells;
    for (const auto &row : e2e::listViewRows(q9, l.item(LIST))) cells.push_back(row[(std::size_t)(at - names.begin())]);
    return cells;
}

bool waitHeaders(const Q9 &q9, const ListWindow &l, const Strings &want) {
    return e2e::waitFor([&] { return headers(q9, l) == want; });
}

e2e::ListColumn columnNamed(const Q9 &q9, const ListWindow &l, const std::wstring &name) {
    for (const e2e::ListColumn &c : e2e::listViewColumns(q9, l.item(LIST)))
        if (c.text == name) return c;
    return e2e::ListColumn{};
}

std::wstring suffix(const ListWindow &l) {
    std::wstring t = titleOf(l.window);
    std::size_t at = t.find(L": ");
    return at == std::wstring::npos ? L"" : t.substr(at + 2);
}

int rowsShown(const ListWindow &l) { return e2e::listViewCount(l.item(LIST)); }

std::wstring label(const ListWindow &l) { return titleOf(l.item(LABEL)); }

bool expectBox(Session &r, const std::wstring &title, const std::wstring &text, int button = IDOK) {
    Box b;
    if (!r.q9->waitBox(b, 10000)) {
        ADD_FAILURE() << "no box " << e2e::utf8(title);
        return false;
    }
    EXPECT_EQ(b.title, title);
    if (!text.empty()) {
        EXPECT_EQ(b.text, text);
    }
    return r.q9->answer(b, button);
}

// Each box that comes is a failure (and answered) until the program reads its messages with
// none open.
void noBoxLeft(Session &r) {
    for (int i = 0; i < 20 && !e2e::noBoxFor(*r.q9, 300); ++i) {
    }
}

// Key strokes one after the other, as a user gives them to the menus.
void menuKeys(const std::vector<WORD> &keys) {
    for (WORD vk : keys) {
        e2e::keyStroke(vk, true);
        e2e::keyStroke(vk, false);
        q9drive::pause(150);
    }
    q9drive::pause(300);
}
// Alt, right to "Verktyg", down into it and S for "Sök".
const std::vector<WORD> kToolsSok = {VK_MENU, VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_DOWN, 'S'};

void click(HWND button) { PostMessageW(button, BM_CLICK, 0, 0); }

using e2e::foreground;
using e2e::mouseClick;
using e2e::wake;

POINT centre(HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

int indexOf(const Strings &v, const std::wstring &s) {
    auto at = std::find(v.begin(), v.end(), s);
    return at == v.end() ? -1 : (int)(at - v.begin());
}

// Keys go where the focus is: a field of the list window, clicked until it has it (on a loaded
// machine a click now and then lands before the window is in front).
bool focusByClick(const q9drive::Q9 &q9, HWND window, HWND field) {
    auto has = [&] { return GetForegroundWindow() == window && e2e::focusOf(q9, window) == field; };
    for (int i = 0; i < 5 && !has(); ++i) {
        foreground(window);
        mouseClick(centre(field));
        e2e::waitFor(has, 3000);
    }
    return has();
}

// The screen under a square of the diagram window's client area, as one number.
unsigned long long picture(HWND window, POINT at, int half = 8) { return e2e::screenSquare(window, at, half); }

// The length of a window's text: a console a macro fills is not read whole across processes.
LRESULT consoleLength(HWND console) {
    DWORD_PTR n = 0;
    return SendMessageTimeoutW(console, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &n) ? (LRESULT)n : -1;
}

// Lines the recorder wrote, each once it ends.
Strings recordedLines(const std::wstring &file) {
    Strings lines;
    std::wstring text = e2e::recordedText(file, 0);
    std::size_t at = 0;
    for (std::size_t nl; (nl = text.find(L'\n', at)) != std::wstring::npos; at = nl + 1)
        lines.push_back(e2e::lower(text.substr(at, nl - at)));
    return lines;
}

} // namespace

TEST(SearchWindow, SokOpensTheListWithTitleControlsRowsAndLayoutWhileTheToolsAreGrey) {
    Session r = start(L"sg_open");
    ASSERT_TRUE(r.diagram);
    // "Sök" by the keyboard: Alt, right to "Verktyg", down into it and S.
    foreground(r.diagram);
    menuKeys(kToolsSok);
    ListWindow l = waitList(*r.q9);
    ASSERT_TRUE(l.window) << "no list window";
    EXPECT_EQ(GetWindow(l.window, GW_OWNER), r.main);
    EXPECT_EQ(titleOf(l.window), L"Sök i Orderflode.q9: <Visa alla rader>");
    struct {
        int id;
        const wchar_t *cls, *caption;
    } controls[] = {{VIEW, L"ComboBox", nullptr},     {COLUMNS, L"ComboBox", nullptr},
                    {APPLY, L"Button", L"Verkställ"}, {LIST, L"SysListView32", nullptr},
                    {LABEL, L"Static", nullptr},      {SHOW_ALL, L"Button", L"Visa alla kolumner"},
                    {COMMAND, L"ComboBox", nullptr},  {RESULTS, L"ComboBox", nullptr},
                    {RUN, L"Button", L"Utför"},       {PRINT, L"Button", L"Skriv ut"},
                    {QUIT, L"Button", L"Avsluta"}};
    for (const auto &c : controls) {
        ASSERT_TRUE(l.item(c.id)) << c.id;
        EXPECT_EQ(Q9::className(l.item(c.id)), c.cls) << c.id;
        if (c.caption) {
            EXPECT_EQ(titleOf(l.item(c.id)), c.caption);
        }
    }
    EXPECT_EQ(rowsShown(l), kExampleObjects);
    EXPECT_EQ(label(l), L"Antal rader: " + std::to_wstring(kExampleObjects) + L"          ");
    EXPECT_EQ(e2e::comboItems(l.item(VIEW)), Strings{L"<Visa alla kolumner>"});
    EXPECT_EQ(titleOf(l.item(VIEW)), L"<Visa alla kolumner>");
    EXPECT_EQ(e2e::comboItems(l.item(RESULTS)), Strings{L"<Visa alla rader>"});
    Strings names = headers(*r.q9, l);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end(), [](const std::wstring &a, const std::wstring &b) {
        return e2e::utf8(a) < e2e::utf8(b);
    })) << "columns in byte order";
    EXPECT_GE(indexOf(names, L"NAMN"), 0);
    EXPECT_GE(indexOf(names, L"TYP"), 0);
    EXPECT_EQ(e2e::comboItems(l.item(COLUMNS)).size() >= names.size(), true);
    EXPECT_EQ(e2e::listViewBackground(l.item(LIST)), RGB(255, 255, 255));
    EXPECT_EQ(column(*r.q9, l, L"NAMN").size(), (std::size_t)kExampleObjects);
    // The layout of the client area.
    RECT client{};
    GetClientRect(l.window, &client);
    const int W = client.right, H = client.bottom;
    struct {
        int id, x, y, w, h;
    } places[] = {{APPLY, W - 110, 10, 100, 25},    {LIST, 10, 45, W - 20, H - 150},     {LABEL, 10, H - 95, 150, 25},
                  {SHOW_ALL, W - 140, H - 95, 130, 18}, {RUN, 10, H - 35, 100, 25}, {PRINT, 120, H - 35, 100, 25},
                  {QUIT, W - 110, H - 35, 100, 25}};
    for (const auto &p : places) {
        RECT w{};
        GetWindowRect(l.item(p.id), &w);
        MapWindowPoints(nullptr, l.window, reinterpret_cast<POINT *>(&w), 2);
        EXPECT_EQ(w.left, p.x) << p.id;
        EXPECT_EQ(w.top, p.y) << p.id;
        EXPECT_EQ(w.right - w.left, p.w) << p.id;
        EXPECT_EQ(w.bottom - w.top, p.h) << p.id;
    }
    for (int id : {VIEW, COLUMNS, COMMAND, RESULTS}) {
        RECT w{};
        GetWindowRect(l.item(id), &w);
        MapWindowPoints(nullptr, l.window, reinterpret_cast<POINT *>(&w), 2);
        EXPECT_EQ(w.left, 10) << id;
        EXPECT_EQ(w.right - w.left, id == VIEW ? W - 148 : id == COLUMNS ? W - 130 : id == COMMAND ? W - 38 : W - 20) << id;
    }
    // While it lives "Sök" is grey: the same keys do nothing (no refusal, no second window).
    foreground(r.diagram);
    menuKeys(kToolsSok);
    menuKeys({VK_ESCAPE, VK_ESCAPE, VK_ESCAPE});
    noBoxLeft(r);
    EXPECT_EQ(e2e::listWindow(*r.q9), l.window);
    // The Window menu's second entry is the list and activates it.
    foreground(r.diagram);
    menuKeys({VK_MENU, VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_DOWN, '2'});
    e2e::waitFor([&] { return GetForegroundWindow() == l.window; });
    EXPECT_EQ(GetForegroundWindow(), l.window);
    // Moved, minimised and closed: the next one opens where it was, not minimised.
    SetWindowPos(l.window, nullptr, 140, 120, 640, 420, SWP_NOZORDER);
    q9drive::pause(200);
    RECT placed{};
    GetWindowRect(l.window, &placed);
    PostMessageW(l.window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    e2e::waitFor([&] { return IsIconic(l.window); });
    EXPECT_TRUE(IsIconic(l.window));
    click(l.item(QUIT));
    ASSERT_TRUE(e2e::waitGone(l.window));
    // "Sök" is there again for the keyboard.
    foreground(r.diagram);
    menuKeys(kToolsSok);
    ListWindow again = waitList(*r.q9);
    ASSERT_TRUE(again.window);
    EXPECT_FALSE(IsIconic(again.window));
    RECT now{};
    GetWindowRect(again.window, &now);
    EXPECT_EQ(now.left, placed.left);
    EXPECT_EQ(now.top, placed.top);
    EXPECT_EQ(now.right - now.left, placed.right - placed.left);
    noBoxLeft(r);
    closeProgram(r, e2e::Answer::No, true);
}

TEST(SearchWindow, OneMarkedObjectAsksAndTheAnswerDecidesTheRows) {
    Session r = start(L"sg_mark");
    ASSERT_TRUE(r.diagram);
    e2e::ViewMap map = e2e::readViewMap(*r.q9, r.diagram, r.bar);
    ASSERT_TRUE(map.ok);
    // A marking rectangle round the process (400,300 to 650,450) marks it alone.
    foreground(r.diagram);
    r.q9->postCommand(r.main, 40280);
    const POINT from = map.client(385, 285), to = map.client(665, 465);
    // The pointer itself waits at the rectangle's end: a move of it that the display reports
    // late, among the posted ones, then ends the rectangle where they do.
    ASSERT_TRUE(e2e::moveMouseUntilShown(*r.q9, r.diagram, r.bar, to.x, to.y));
    r.q9->postMouse(r.diagram, WM_LBUTTONDOWN, from.x, from.y, MK_LBUTTON);
    for (int i = 1; i <= 8; ++i)
        r.q9->postMouse(r.diagram, WM_MOUSEMOVE, from.x + (to.x - from.x) * i / 8, from.y + (to.y - from.y) * i / 8,
                        MK_LBUTTON);
    r.q9->postMouse(r.diagram, WM_LBUTTONUP, to.x, to.y, 0);
    // The rectangle has marked once the program reads on with no box open.
    EXPECT_TRUE(e2e::idleWithoutBox(*r.q9, r.main));
    struct {
        int button;
        int rows; // -1: no window
        const wchar_t *title;
    } answers[] = {{IDYES, 1, L"Sök i Orderflode.q9, 1 markerat objekt: <Visa alla rader>"},
                   {IDNO, kExampleObjects, L"Sök i Orderflode.q9: <Visa alla rader>"},
                   {IDCANCEL, -1, nullptr}};
    for (const auto &a : answers) {
        ASSERT_TRUE(e2e::postCommandWhenReady(*r.q9, r.main, kSok));
        Box b;
        if (!r.q9->waitBox(b, 5000)) {
            ListWindow l = waitList(*r.q9, 2000);
            FAIL() << "no question; list " << e2e::utf8(titleOf(l.window));
        }
        EXPECT_EQ(b.title, L"Q9 - 1 markerat objekt");
        ASSERT_EQ(b.buttons.size(), 3u);
        ASSERT_TRUE(r.q9->answer(b, a.button));
        if (a.rows < 0) {
            // None comes once the program reads on with no box open.
            EXPECT_TRUE(e2e::idleWithoutBox(*r.q9, r.main));
            EXPECT_FALSE(e2e::listWindow(*r.q9));
            continue;
        }
        ListWindow l = waitList(*r.q9);
        ASSERT_TRUE(l.window);
        EXPECT_EQ(titleOf(l.window), a.title);
        EXPECT_EQ(rowsShown(l), a.rows);
        if (a.rows == 1) {
            EXPECT_EQ(column(*r.q9, l, L"NAMN"), Strings{L"p1"});
        }
        click(l.item(QUIT));
        ASSERT_TRUE(e2e::waitGone(l.window));
    }
    noBoxLeft(r);
    closeProgram(r, e2e::Answer::No, true);
}

TEST(SearchWindow, ASecondSokIsRefusedAsItStandsWithTheDiagramAndTheListInFront) {
    const std::wstring dir = e2e::makeProgramFolder(
        L"sg_second", {{L"language.txt", "Du kan bara ha en sök, summera eller jobblista uppe i taget.:Only one list\r\n"
                                         "Sök i:Search in\r\n"}},
        {});
    Session r = start(L"sg_second", L"", dir + L"q9.exe");
    ASSERT_TRUE(r.diagram);
    ListWindow l = openList(r);
    ASSERT_TRUE(l.window);
    EXPECT_EQ(titleOf(l.window), L"Search in Orderflode.q9: <Visa alla rader>");
    foreground(r.main);
    r.q9->postCommand(r.main, kSok);
    expectBox(r, L"Q9: sök/summera/jobblista", L"Du kan bara ha en sök, summera eller jobblista uppe i taget.");
    e2e::waitFor([&] { return GetForegroundWindow() == l.window; });
    EXPECT_EQ(GetForegroundWindow(), l.window);
    EXPECT_EQ(e2e::listWindow(*r.q9), l.window);
    noBoxLeft(r);
    closeProgram(r, e2e::Answer::No, true);
}

TEST(SearchWindow, SearchesStepsAndComplementsMakePagesAndHistory) {
    Session r = start(L"sg_pages");
    ListWindow l = openList(r);
    ASSERT_TRUE(l.window);
    for (HWND w : r.q9->windows())
        EXPECT_FALSE(Q9::className(w) == L"Edit" && GetWindow(w, GW_OWNER) == l.window) << "a console without -debug";
    const int processes = 2, flows = 4;
    ASSERT_TRUE(type(l, L"sök $TYP = process"));
    EXPECT_EQ(rowsShown(l), processes);
    EXPECT_EQ(suffix(l), L"sök $TYP = process");
    EXPECT_EQ(label(l), L"Antal rader: 2          ");
    ASSERT_TRUE(type(l, L"stryk"));
    EXPECT_EQ(rowsShown(l), kExampleObjects - processes) << "the complement of the last search";
    ASSERT_TRUE(type(l, L"stryk $TYP = flöde"));
    EXPECT_EQ(rowsShown(l), kExampleObjects - processes - flows);
    EXPECT_EQ(e2e::comboItems(l.item(RESULTS)),
              (Strings{L"stryk $TYP = flöde", L"stryk", L"sök $TYP = process", L"<Visa alla rader>"}));
    struct {
        const wchar_t *line;
        int rows;
        const wchar_t *suffix;
    } steps[] = {
        {L"backa", kExampleObjects - processes, L"stryk"},
        {L"backa 0", processes, L"sök $TYP = process"},
        {L"nästa 0", kExampleObjects - processes, L"stryk"},
        {L"backa 99", kExampleObjects, L"<Visa alla rader>"},
        {L"nästa 99", kExampleObjects - processes - flows, L"stryk $TYP = flöde"},
        {L"nästa", kExampleObjects - processes - flows, L"stryk $TYP = flöde"},
        {L"backa 2", processes, L"sök $TYP = process"},
    };
    for (const auto &s : steps) {
        ASSERT_TRUE(type(l, s.line)) << e2e::utf8(s.line);
        EXPECT_EQ(rowsShown(l), s.rows) << e2e::utf8(s.line);
        EXPECT_EQ(suffix(l), s.suffix) << e2e::utf8(s.line);
    }
    // A search from an earlier page cuts the later ones and their items.
    ASSERT_TRUE(type(l, L"sök $NAMN = p1"));
    EXPECT_EQ(e2e::comboItems(l.item(RESULTS)), (Strings{L"sök $NAMN = p1", L"sök $TYP = process", L"<Visa alla rader>"}));
    // "Utför" with an empty field goes back to page 0.
    click(l.item(RUN));
    e2e::waitFor([&] { return rowsShown(l) == kExampleObjects; });
    EXPECT_EQ(rowsShown(l), kExampleObjects);
    // An empty page is grey.
    ASSERT_TRUE(type(l, L"sök $TYP = ingen"));
    EXPECT_EQ(rowsShown(l), 0);
    EXPECT_EQ(e2e::listViewBackground(l.item(LIST)), RGB(200, 200, 200));
    ASSERT_TRUE(type(l, L"backa"));
    EXPECT_EQ(e2e::listViewBackground(l.item(LIST)), RGB(255, 255, 255));
    // Every line went into the command history, newest first, once each.
    Strings history = e2e::comboItems(l.item(COMMAND));
    ASSERT_GE(history.size(), 10u);
    EXPECT_EQ(history[0], L"backa");
    EXPECT_EQ(history[1], L"sök $TYP = ingen");
    EXPECT_EQ(std::count(history.begin(), history.end(), L"backa"), 1);
    noBoxLeft(r);
    closeProgram(r, e2e::Answer::No, true);
}

TEST(SearchWindow, ColumnWordsChooseAddRemoveTypeAndShowTheColumns) {
    Session r = start(L"sg_columns");
    ListWindow l = openList(r);
    ASSERT_TRUE(l.window);
    const Strings all = headers(*r.q9, l);
    ASSERT_TRUE(type(l, L"kolumnlista NAMN TYP *"));
    Strings now = headers(*r.q9, l);
    ASSERT_EQ(now.size(), all.size());
    EXPECT_EQ(now[0], L"NAMN");
    EXPECT_EQ(now[1], L"TYP");
    EXPECT_EQ(e2e::comboItems(l.item(VIEW)).front().rfind(L"NAMN TYP ", 0), 0u);
    ASSERT_TRUE(type(l, L"kolumnlista NAMN OKÄND"));
    expectBox(r, L"Q9: okänt kolumnnamn", L"Denna kolumn finns ej\n\nOKÄND");
    EXPECT_TRUE(waitHeaders(*r.q9, l, Strings{L"NAMN"}));
    ASSERT_TRUE(type(l, L"kolumnlista OKÄND"));
    expectBox(r, L"Q9: okänt kolumnnamn", L"");
    EXPECT_TRUE(e2e::idleWithoutBox(*r.q9, r.main));
    EXPECT_EQ(headers(*r.q9, l), Strings{L"NAMN"}) << "unchanged";
    ASSERT_TRUE(type(l, L"läggtill TYP NAMN"));
    EXPECT_EQ(headers(*r.q9, l), (Strings{L"NAMN", L"TYP", L"NAMN"}));
    ASSERT_TRUE(type(l, L"tabort NAMN"));
    EXPECT_EQ(headers(*r.q9, l), (Strings{L"TYP", L"NAMN"}));
    ASSERT_TRUE(type(l, L"kolumnlista"));
    EXPECT_EQ(headers(*r.q9, l), all);
    // A type set by egenskap aligns at once and holds through a refill.
    ASSERT_TRUE(type(l, L"egenskap NAMN=n"));
    EXPECT_EQ(columnNamed(*r.q9, l, L"NAMN").format & LVCFMT_JUSTIFYMASK, LVCFMT_RIGHT);
    ASSERT_TRUE(type(l, L"sök $TYP = process"));
    EXPECT_EQ(columnNamed(*r.q9, l, L"NAMN").format & LVCFMT_JUSTIFYMASK, LVCFMT_RIGHT);
    // Empty columns: the processes have none of the other kinds' columns; the box and the words.
    const std::size_t shown = headers(*r.q9, l).size();
    ASSERT_TRUE(type(l, L"visatomma"));
    EXPECT_EQ(IsDlgButtonChecked(l.window, SHOW_ALL), BST_CHECKED);
    const std::size_t withEmpty = headers(*r.q9, l).size();
    EXPECT_GT(withEmpty, shown);
    ASSERT_TRUE(type(l, L"döljtomma"));
    EXPECT_EQ(headers(*r.q9, l).size(), shown);
    click(l.item(SHOW_ALL));
    e2e::waitFor([&] { return headers(*r.q9, l).size() == withEmpty; });
    EXPECT_EQ(headers(*r.q9, l).size(), withEmpty);
    EXPECT_EQ(e2e::comboItems(l.item(COMMAND)).front(), L"visatomma");
    // "Verkställ" takes the view text.
    SetWindowTextW(l.item(VIEW), L"TYP NAMN");
    click(l.item(APPLY));
    e2e::waitFor([&] { return headers(*r.q9, l) == Strings{L"TYP", L"NAMN"}; });
    EXPECT_EQ(headers(*r.q9, l), (Strings{L"TYP", L"NAMN"}));
    noBoxLeft(r);
    closeProgram(r, e2e::Answer::No, true);
}

TEST(SearchWindow, SortLinesFreezeEmphasisHelpUnknownWordsAndStopp) {
    e2e::HtmlHandler handler;
    ASSERT_TRUE(handler.install());
    const std::wstring log = q9drive::makeTempFolder(L"sg_misc_rec") + L"opened.txt";
    e2e::SessionStart how;
    how.tag = L"sg_misc";
    how.env = {L"Q9_RECORD_FILE=" + log};
    Session r = e2e::startDiagram(how);
    ASSERT_TRUE(r.diagram);
    e2e::ViewMap map = e2e::readViewMap(*r.q9, r.diagram, r.bar);
    ASSERT_TRUE(map.ok);
    ListWindow l = openList(r);
    ASSERT_TRUE(l.window);
    // The list away from the process, the pointer off the diagram.
    const POINT p1 = map.client(525, 375);
    POINT onScreen = p1;
    ClientToScreen(r.diagram, &onScreen);
    SetWindowPos(l.window, nullptr, onScreen.x + 200, 40, 600, 500, SWP_NOZORDER);
    SetCursorPos(2, 2);
    q9drive::pause(500);

    ASSERT_TRUE(type(l, L"sorteringslista NAMN=fallande"));
    Strings names = column(*r.q9, l, L"NAMN");
    EXPECT_TRUE(std::is_sorted(names.rbegin(), names.rend())) << "descending";
    EXPECT_EQ(columnNamed(*r.q9, l, L"NAMN").image, 1);
    ASSERT_TRUE(type(l, L"sök $NAMN = p1"));
    ASSERT_EQ(rowsShown(l), 1);
    const unsigned long long before = picture(r.diagram, p1);
    ASSERT_TRUE(type(l, L"framhäv 0"));
    e2e::waitFor([&] { return picture(r.diagram, p1) != before; });
    EXPECT_NE(picture(r.diagram, p1), before) << "the process is drawn emphasised";

    // Frozen, the list is not painted anew until "visa".
    ASSERT_TRUE(type(l, L"backa"));
    foreground(l.window);
    // What the list shows once the program has painted it.
    auto shownList = [&] { return e2e::settled(*r.q9, r.main, [&] { return picture(l.item(LIST), POINT{40, 60}, 20); }); };
    const unsigned long long all = shownList();
    ASSERT_TRUE(type(l, L"dölj"));
    ASSERT_TRUE(type(l, L"sök $TYP = process"));
    EXPECT_EQ(shownList(), all) << "painted while frozen";
    ASSERT_TRUE(type(l, L"visa"));
    e2e::waitFor([&] { return picture(l.item(LIST), POINT{40, 60}, 20) != all; });
    EXPECT_NE(picture(l.item(LIST), POINT{40, 60}, 20), all) << "not painted after visa";

    ASSERT_TRUE(type(l, L"hjälp -"));
    e2e::waitFor([&] { return !recordedLines(log).empty(); });
    ASSERT_FALSE(recordedLines(log).empty());
    EXPECT_EQ(recordedLines(log).back(), e2e::lower(q9drive::programFolder() + L"help\\Q9GuiDialogSearchCommands.html#Index"));
    // "hjälp" alone runs the help macro, which ends on the same page. (Every level of the engine
    // that lists its words records the line as it has grown, so "hjälp" need not head the
    // history.)
    e2e::typeChars(l.edit(COMMAND), L"hjälp");
    PostMessageW(l.edit(COMMAND), WM_KEYDOWN, VK_RETURN, 1);
    e2e::waitFor([&] { return recordedLines(log).size() >= 2; });
    ASSERT_EQ(recordedLines(log).size(), 2u);
    EXPECT_EQ(recordedLines(log).back(), e2e::lower(q9drive::programFolder() + L"help\\Q9GuiDialogSearchCommands.html#Index"));

    ASSERT_TRUE(type(l, L"ingetord alls"));
    expectBox(r, L"Macro i sök", L"Okänt kommando [ingetord alls]");
    e2e::typeChars(l.edit(COMMAND), L"stopp");
    PostMessageW(l.edit(COMMAND), WM_KEYDOWN, VK_RETURN, 1);
    ASSERT_TRUE(e2e::waitGone(l.window));
    // The command returned: the tools are there again.
    ListWindow again = openList(r);
    EXPECT_TRUE(again.window);
    noBoxLeft(r);
    closeProgram(r, e2e::Answer::No, true);
}

TEST(SearchWindow, HeaderClicksDraggedWidthsAndDraggedColumns) {
    Session r = start(L"sg_header");
    ListWindow l = openList(r);
    ASSERT_TRUE(l.window);
    SetWindowPos(l.window, HWND_TOP, 20, 20, 900, 600, 0);
    ASSERT_TRUE(type(l, L"kolumnlista NAMN TYP BETECKNING"));
    foreground(l.window);
    auto clickHeader = [&](int column, bool ctrl, bool altGr, const std::wstring &line) {
        if (ctrl) e2e::keyStroke(VK_CONTROL, true);
        if (altGr) {
            e2e::keyStroke(VK_LCONTROL, true);
            e2e::keyStroke(VK_RMENU, true);
        }
        wake(l.window);
        // Apart by more than the double-click time, so each is a click of its own.
        q9drive::pause(700);
        HWND header = (HWND)SendMessageW(l.item(LIST), LVM_GETHEADER, 0, 0);
        RECT hr = e2e::headerItemRect(*r.q9, l.item(LIST), column);
        const int hx = (hr.left + hr.right) / 2, hy = (hr.top + hr.bottom) / 2;
        PostMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON | (ctrl || altGr ? MK_CONTROL : 0), MAKELPARAM(hx, hy));
        PostMessageW(header, WM_LBUTTONUP, ctrl || altGr ? MK_CONTROL : 0, MAKELPARAM(hx, hy));
        e2e::waitFor([&] { return e2e::comboItems(l.item(COMMAND)).front() == line; });
        if (altGr) {
            e2e::keyStroke(VK_RMENU, false);
            e2e::keyStroke(VK_LCONTROL, false);
        }
        if (ctrl) e2e::keyStroke(VK_CONTROL, false);
        wake(l.window);
        q9drive::pause(300);
        e2e::waitFor([&] { return e2e::comboItems(l.item(COMMAND)).front() == line; });
        q9drive::pause(100);
    };
    struct {
        int column;
        bool ctrl, altGr;
        const wchar_t *line;
        int images[3]; // of NAMN, TYP, BETECKNING
    } clicks[] = {
        {0, false, false, L"sorteringslista NAMN=stigande", {0, -1, -1}},
        {0, false, false, L"sorteringslista NAMN=fallande", {1, -1, -1}},
        {0, false, false, L"sorteringslista NAMN=stigande", {0, -1, -1}},
        {1, true, false, L"sorteringslista NAMN=stigande TYP=stigande", {0, 2, -1}},
        {2, true, false, L"sorteringslista NAMN=stigande TYP=stigande BETECKNING=stigande", {0, 2, 4}},
        {1, false, true, L"sorteringslista NAMN=stigande TYP=fallande BETECKNING=stigande", {0, 3, 4}},
        {0, false, true, L"sorteringslista NAMN=fallande TYP=fallande BETECKNING=stigande", {1, 3, 4}},
        {2, false, false, L"sorteringslista BETECKNING=fallande NAMN=fallande TYP=fallande", {3, 5, 1}},
    };
    for (const auto &k : clicks) {
        clickHeader(k.column, k.ctrl, k.altGr, k.line);
        EXPECT_EQ(e2e::comboItems(l.item(COMMAND)).front(), k.line);
        const wchar_t *names[3] = {L"NAMN", L"TYP", L"BETECKNING"};
        for (int i = 0; i < 3; ++i) EXPECT_EQ(columnNamed(*r.q9, l, names[i]).image, k.images[i]) << e2e::utf8(k.line) << " " << i;
        // The header draws the marks; the rows have no image list to draw one from.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(e2e::headerSortImage(*r.q9, l.item(LIST), i), k.images[i]) << e2e::utf8(k.line) << " " << i;
        EXPECT_EQ(SendMessageW(l.item(LIST), LVM_GETIMAGELIST, LVSIL_SMALL, 0), 0);
    }
    Strings designations = column(*r.q9, l, L"BETECKNING");
    EXPECT_TRUE(std::is_sorted(designations.rbegin(), designations.rend()));

    // A dragged edge: the width holds through a refill. (The header is given the mouse by
    // messages: this Wine's header takes real clicks only with the next one.)
    HWND header = (HWND)SendMessageW(l.item(LIST), LVM_GETHEADER, 0, 0);
    auto drag = [&](POINT from, POINT to) { e2e::dragInHeader(header, from, to); };
    const RECT typ = e2e::headerItemRect(*r.q9, l.item(LIST), 1);
    const int before = columnNamed(*r.q9, l, L"TYP").width;
    drag(POINT{typ.right, (typ.top + typ.bottom) / 2}, POINT{typ.right + 60, (typ.top + typ.bottom) / 2});
    e2e::waitFor([&] { return columnNamed(*r.q9, l, L"TYP").width > before + 30; });
    const int dragged = e2e::settled(*r.q9, r.main, [&] { return columnNamed(*r.q9, l, L"TYP").width; });
    EXPECT_GT(dragged, before + 30);
    ASSERT_TRUE(type(l, L"sök $TYP = process"));
    EXPECT_EQ(columnNamed(*r.q9, l, L"TYP").width, dragged);

    // A dragged column: the order holds through a refill.
    const RECT first = e2e::headerItemRect(*r.q9, l.item(LIST), 0), third = e2e::headerItemRect(*r.q9, l.item(LIST), 2);
    drag(POINT{(first.left + first.right) / 2, (first.top + first.bottom) / 2},
         POINT{(third.left + third.right) / 2 + 10, (third.top + third.bottom) / 2});
    e2e::waitFor([&] { return e2e::listViewOrder(*r.q9, l.item(LIST)) == std::vector<int>{1, 2, 0}; });
    EXPECT_EQ(e2e::listViewOrder(*r.q9, l.item(LIST)), (std::vector<int>{1, 2, 0}));
    ASSERT_TRUE(type(l, L"backa"));
    EXPECT_EQ(headers(*r.q9, l), (Strings{L"TYP", L"BETECKNING", L"NAMN"}));
    noBoxLeft(r);
    closeProgram(r, e2e::Answer::No, true);
}

TEST(SearchWindow, TheArticleListOpensShapedByItsStartCommands) {
    Session r = start(L"sg_articles");
    ListWindow l = openList(r, kArticles);
    ASSERT_TRUE(l.window);
    EXPECT_EQ(titleOf(l.window), L"Artiklar i Orderflode.q9: <Visa alla rader>");
    // The start commands have run once the last is in the history.
    e2e::waitFor([&] { return e2e::comboItems(l.item(COMMAND)).size() >= 4; });
    Strings names = headers(*r.q9, l);
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names[0], L"NAMN");
    Strings articles = column(*r.q9, l, L"NAMN");
    EXPECT_FALSE(articles.empty());
    EXPECT_TRUE(std::is_sorted(articles.begin(), articles.end()));
    EXPECT_EQ(columnNamed(*r.q9, l, L"NAMN").image, 0);
    EXPECT_TRUE(IsWindowVisible(l.item(LIST)));
    EXPECT_EQ(e2e::comboItems(l.item(COMMAND)),
              (Strings{L"visa", L"sorteringslista NAMN=stigande", L"kolumnlista NAMN *", L"dölj"}));
    noBoxLeft(r);
    closeProgram(r, e2e::Answer::No, true);
}

TEST(SearchWindow, ClosingTheDiagramClosesItsListAndAvslutaEndsTheProgram) {
    Session r = start(L"sg_close");
    ListWindow l = openList(r);
    ASSERT_TRUE(l.window);
    r.q9->postCommand(r.main, kClose);
    ASSERT_TRUE(e2e::waitGone(l.window));
    e2e::waitFor([&] { return !IsWindow(r.diagram); });
    EXPECT_FALSE(IsWindow(r.diagram));
    noBoxLeft(r);
    closeProgram(r, e2e::Answer::No, true);

    // "Avsluta" while the list's macro repeats.
    const std::wstring cwd = q9drive::makeTempFolder(L"sg_exit_cwd");
    q9drive::writeFile(cwd + L"evig.mcr", "stryk $TYP = process\r\nbacka\r\nrepetera\r\n");
    Session s = start(L"sg_exit", L"", L"", cwd);
    ListWindow m = openList(s);
    ASSERT_TRUE(m.window);
    ASSERT_TRUE(type(m, L"utför evig"));
    e2e::waitFor([&] { return e2e::comboItems(m.item(RESULTS)).size() >= 2; });
    EXPECT_GE(e2e::comboItems(m.item(RESULTS)).size(), 2u) << "the macro runs";
    s.q9->postCommand(s.main, kExit);
    ASSERT_TRUE(s.q9->waitExit(20000)) << "the program goes on with a list open";
    EXPECT_EQ(s.q9->exitCode(), 0u);
}

TEST(SearchWindow, TabAndShiftTabFollowTheOrderOfTheControls) {
    Session r = start(L"sg_tab");
    ListWindow l = openList(r);
    ASSERT_TRUE(l.window);
    foreground(l.window);
    const HWND order[] = {l.edit(COMMAND), l.item(RUN),  l.item(PRINT), l.item(QUIT),
                          l.edit(VIEW),    l.item(APPLY), l.item(LIST), l.item(SHOW_ALL)};
    e2e::waitFor([&] { return e2e::focusOf(*r.q9, l.window) == order[0]; });
    ASSERT_EQ(e2e::focusOf(*r.q9, l.window), order[0]);
    const int n = (int)(sizeof order / sizeof order[0]);
    for (int step = 1; step <= n; ++step) {
        e2e::keyStroke(VK_TAB, true);
        e2e::keyStroke(VK_TAB, false);
        HWND want = order[step % n];
        e2e::waitFor([&] { return e2e::focusOf(*r.q9, l.window) == want; });
        EXPECT_EQ(e2e::focusOf(*r.q9, l.window), want) << "TAB " << step;
    }
    for (int step = 1; step <= 2; ++step) {
        e2e::keyStroke(VK_SHIFT, true);
        e2e::keyStroke(VK_TAB, true);
        e2e::keyStroke(VK_TAB, false);
        e2e::keyStroke(VK_SHIFT, false);
        HWND want = order[(n - step) % n];
        e2e::waitFor([&] { return e2e::focusOf(*r.q9, l.window) == want; });
        EXPECT_EQ(e2e::focusOf(*r.q9, l.window), want) << "Shift+TAB " << step;
    }
    noBoxLeft(r);
    closeProgram(r, e2e::Answer::No, true);
}

// Ctrl+A in a field selects its whole text, the caret at the end; the main window's accelerator
// of the same key ("Markera allt") does not take it from the field.
TEST(SearchWindow, CtrlASelectsTheWholeTextOfEachField) {
    Session r = start(L"sg_ctrla");
    ListWindow l = openList(r);
    ASSERT_TRUE(l.window);
    for (int field : {COMMAND, VIEW}) {
        std::wstring shown;
        EXPECT_TRUE(e2e::ctrlASelectsAll(*r.q9, l.window, l.edit(field), &shown)) << field << ": " << e2e::utf8(shown);
    }
    noBoxLeft(r);
    closeProgram(r, e2e::Answer::No, true);
}

TEST(SearchWindow, F1OnEveryControlOpensItsTopic) {
    e2e::HtmlHandler handler;
    ASSERT_TRUE(handler.install());
    const std::wstring log = q9drive::makeTempFolder(L"sg_f1_rec") + L"opened.txt";
    e2e::SessionStart how;
    how.tag = L"sg_f1";
    how.env = {L"Q9_RECORD_FILE=" + log};
    Session r = e2e::startDiagram(how);
    ListWindow l = openList(r);
    ASSERT_TRUE(l.window);
    SetWindowPos(l.window, HWND_TOP, 30, 30, 700, 500, 0);
    foreground(l.window);
    struct {
        int id;
        const wchar_t *anchor;
        int dx; // from the control's right edge, 0 for its middle
    } cases[] = {{VIEW, L"VIEW_HISTORY", 0},   {COLUMNS, L"COLUMN_NAMES", -9}, {APPLY, L"CHANGE_VIEW", 0},
                 {LIST, L"LISTVIEW_SEARCH", 0}, {LABEL, L"NHITS_LABEL", 0},    {SHOW_ALL, L"SHOW_EMPTY", 0},
                 {COMMAND, L"COMMAND_HISTORY", 0}, {RESULTS, L"RESULT_HISTORY", -9}, {RUN, L"SEARCH", 0},
                 {PRINT, L"PRINT", 0},          {QUIT, L"QUIT", 0},            {0, L"search_dialog", 0}};
    std::size_t seen = 0;
    for (const auto &c : cases) {
        RECT w{};
        if (c.id) {
            GetWindowRect(l.item(c.id), &w);
            if (c.id == VIEW || c.id == COLUMNS || c.id == COMMAND || c.id == RESULTS) w.bottom = w.top + 20;
        } else {
            GetWindowRect(l.item(LABEL), &w);
            OffsetRect(&w, 200, 0);
        }
        POINT p{c.dx ? w.right + c.dx : (w.left + w.right) / 2, (w.top + w.bottom) / 2};
        for (int i = 0; i < 10; ++i) {
            SetCursorPos(p.x, p.y);
            q9drive::pause(30);
        }
        PostMessageW(l.window, 0x004D /* WM_KEYF1 */, 0, 0);
        e2e::waitFor([&] { return recordedLines(log).size() != seen; });
        Strings lines = recordedLines(log);
        ASSERT_EQ(lines.size(), seen + 1) << e2e::utf8(c.anchor);
        seen = lines.size();
        EXPECT_EQ(lines.back(), e2e::lower(q9drive::programFolder() + L"help\\Q9GuiDialogSearch.html#" + c.anchor));
    }
    noBoxLeft(r);
    closeProgram(r, e2e::Answer::No, true);
}

TEST(SearchWindow, TheCommandLanguageRunsThroughTheListWindow) {
    // The recorder as an outside program, a macro that repeats for ever, and the console.
    const std::wstring cwd = q9drive::makeTempFolder(L"sg_macro_cwd");
    q9drive::writeFile(cwd + L"evig.mcr", "skriv varv\r\nrepetera\r\n");
    const std::wstring record = cwd + L"record.txt";
    e2e::SessionStart how;
    how.tag = L"sg_macro";
    how.options = L"-debug ";
    how.cwd = cwd;
    how.env = {L"Q9_RECORD_FILE=" + record};
    Session r = e2e::startDiagram(how);
    ASSERT_TRUE(r.diagram);
    ListWindow l = openList(r);
    ASSERT_TRUE(l.window);
    // The console opens beside the list, owned by it.
    HWND console = nullptr;
    for (HWND w : r.q9->windows())
        if (Q9::className(w) == L"Edit" && GetWindow(w, GW_OWNER) == l.window) console = w;
    ASSERT_TRUE(console) << "no console with -debug";
    RECT lr{}, cr{};
    GetWindowRect(l.window, &lr);
    GetWindowRect(console, &cr);
    EXPECT_EQ(cr.left, lr.right);
    EXPECT_EQ(cr.top, lr.top);
    ASSERT_TRUE(type(l, L"skriv hej från listan"));
    e2e::waitFor([&] { return titleOf(console).find(L"hej från listan") != std::wstring::npos; });
    EXPECT_NE(titleOf(console).find(L"hej från listan"), std::wstring::npos);

    // exec starts a program by its path with the arguments as they stand; a program planted in
    // the current folder is never started by its bare name.
    ASSERT_TRUE(type(l, L"exec \"" + e2e::HtmlHandler::recorderPath() + L"\" a \"b c\""));
    EXPECT_EQ(e2e::recordedText(record, 8000), L"a|b c\n");
    ASSERT_TRUE(CopyFileW(e2e::HtmlHandler::recorderPath().c_str(), (cwd + L"q9planted.exe").c_str(), FALSE));
    ASSERT_TRUE(type(l, L"exec q9planted hemma"));
    ASSERT_TRUE(type(l, L"exec \"" + e2e::HtmlHandler::recorderPath() + L"\" efter"));
    // The planted program would have been started before the last one: once that has written
    // and no program of either name runs, nothing more comes.
    e2e::waitFor([&] {
        return e2e::recordedText(record, 0).find(L"efter") != std::wstring::npos && !e2e::recorderRunning() &&
               !q9drive::programRunning(L"q9planted.exe");
    }, 30000);
    EXPECT_EQ(e2e::recordedText(record, 0), L"a|b c\nefter\n");

    // A macro repeating for ever: the program answers meanwhile, Esc ends it and the window
    // goes on; closing the window while it repeats ends it too.
    ASSERT_TRUE(type(l, L"utför evig"));
    LRESULT grown = consoleLength(console);
    e2e::waitFor([&] { return consoleLength(console) > grown; });
    EXPECT_GT(consoleLength(console), grown) << "the macro runs";
    // The main window's commands run meanwhile: a posted "Sök" is refused with its box.
    r.q9->postCommand(r.main, kSok);
    expectBox(r, L"Q9: sök/summera/jobblista", L"Du kan bara ha en sök, summera eller jobblista uppe i taget.");
    grown = consoleLength(console);
    e2e::waitFor([&] { return consoleLength(console) != grown; });
    EXPECT_GT(consoleLength(console), grown) << "the macro runs on after the box";
    PostMessageW(l.edit(COMMAND), WM_KEYDOWN, VK_ESCAPE, 1);
    // Taken once the program reads its messages again; a macro still running would write on
    // between the steps while it answers.
    EXPECT_TRUE(e2e::idleWithoutBox(*r.q9, r.main));
    grown = consoleLength(console);
    EXPECT_TRUE(e2e::idleWithoutBox(*r.q9, r.main));
    EXPECT_EQ(consoleLength(console), grown) << "Esc ended it";
    // Emptied, so that its text is read whole again.
    SendMessageTimeoutW(console, WM_SETTEXT, 0, (LPARAM)L"", SMTO_ABORTIFHUNG, 5000, nullptr);
    ASSERT_TRUE(type(l, L"skriv efter esc"));
    EXPECT_NE(titleOf(console).find(L"efter esc"), std::wstring::npos);
    ASSERT_TRUE(type(l, L"utför evig"));
    grown = consoleLength(console);
    e2e::waitFor([&] { return consoleLength(console) > grown; });
    click(l.item(QUIT));
    ASSERT_TRUE(e2e::waitGone(l.window)) << "the window closes while the macro repeats";
    EXPECT_FALSE(IsWindow(console));
    // Asked for while the loop of the closed window may still be ending: it opens once that has.
    ListWindow again = openList(r, kSok, true);
    ASSERT_TRUE(again.window) << "the program goes on";

    // editera opens the editor on a macro file whose name has a blank (last: the editor may be
    // slow to come on a busy machine).
    q9drive::writeFile(cwd + L"mitt makro.mcr", "skriv hej\r\n");
    ASSERT_TRUE(type(again, L"editera mitt makro"));
    auto findEditor = [] {
        for (HWND w = FindWindowW(L"Notepad", nullptr); w; w = FindWindowExW(nullptr, w, L"Notepad", nullptr))
            if (Q9::title(w).find(L"mitt makro") != std::wstring::npos) return w;
        return (HWND) nullptr;
    };
    // The editor is closed however the test ends, so that it holds nothing of the test's.
    struct EditorGone {
        std::function<HWND()> find;
        ~EditorGone() {
            HWND editor = nullptr;
            e2e::waitFor([&] { return (editor = find()) != nullptr; }, 20000);
            if (!editor) return;
            DWORD id = 0;
            GetWindowThreadProcessId(editor, &id);
            HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, id);
            PostMessageW(editor, WM_CLOSE, 0, 0);
            if (process) {
                if (WaitForSingleObject(process, 10000) != WAIT_OBJECT_0) TerminateProcess(process, 0);
                CloseHandle(process);
            }
        }
    };
    {
        EditorGone gone{findEditor};
        EXPECT_TRUE(e2e::waitFor([&] { return findEditor() != nullptr; }, 30000)) << "no editor on the file";
    }

    // An accelerator of the main window works while the reader waits: Ctrl+O asks for a file.
    // (Last: this Wine's file dialog moves the current folder, where macros are looked for.)
    ASSERT_TRUE(focusByClick(*r.q9, again.window, again.edit(COMMAND)));
    e2e::keyStroke(VK_CONTROL, true);
    e2e::keyStroke('O', true);
    e2e::keyStroke('O', false);
    e2e::keyStroke(VK_CONTROL, false);
    HWND open = nullptr;
    for (int i = 0; i < 100 && !open; ++i) {
        for (HWND w : r.q9->windows())
            if (Q9::className(w) == L"#32770" && IsWindowVisible(w) && e2e::descendant(w, L"ComboBox")) open = w;
        if (!open) q9drive::pause(100);
    }
    ASSERT_TRUE(open) << "Ctrl+O did not reach the main window";
    PostMessageW(open, WM_COMMAND, IDCANCEL, 0);
    e2e::waitFor([&] { return !IsWindow(open); });
    noBoxLeft(r);
    closeProgram(r, e2e::Answer::No, true);
}

// Ctrl+C, X and V in the fields copy, cut and paste, though the main window's accelerators see the
// keys first, and TAB goes from the command field past the three buttons to the view field.
TEST(SearchWindow, ClipboardKeysAndTabWorkInTheFields) {
    e2e::SessionStart how;
    how.tag = L"sg_keys";
    Session r = e2e::startDiagram(how);
    ASSERT_TRUE(r.diagram);
    ListWindow l = openList(r);
    ASSERT_TRUE(l.window);
    auto ctrlKey = [&](WORD vk) {
        e2e::keyStroke(VK_CONTROL, true);
        e2e::keyStroke(vk, true);
        e2e::keyStroke(vk, false);
        e2e::keyStroke(VK_CONTROL, false);
        wake(l.window);
    };
    auto clipboard = []() {
        std::wstring text;
        if (OpenClipboard(nullptr)) {
            if (HANDLE h = GetClipboardData(CF_UNICODETEXT)) {
                text = static_cast<const wchar_t *>(GlobalLock(h));
                GlobalUnlock(h);
            }
            CloseClipboard();
        }
        return text;
    };
    auto until = [](const std::function<bool()> &done) {
        e2e::waitFor([&] { return done(); });
        return done();
    };
    SetWindowTextW(l.item(COMMAND), L"kopierad text");
    ASSERT_TRUE(focusByClick(*r.q9, l.window, l.edit(COMMAND)));
    SendMessageW(l.edit(COMMAND), EM_SETSEL, 0, -1);
    ctrlKey('C');
    EXPECT_TRUE(until([&] { return clipboard() == L"kopierad text"; })) << "Ctrl+C";
    SetWindowTextW(l.item(COMMAND), L"klippt");
    SendMessageW(l.edit(COMMAND), EM_SETSEL, 0, -1);
    ctrlKey('X');
    EXPECT_TRUE(until([&] { return clipboard() == L"klippt" && titleOf(l.item(COMMAND)).empty(); })) << "Ctrl+X";
    ctrlKey('V');
    EXPECT_TRUE(until([&] { return titleOf(l.item(COMMAND)) == L"klippt"; })) << "Ctrl+V";
    SetWindowTextW(l.item(COMMAND), L"");
    // TAB from the command field past the three buttons, and Ctrl+V in the view field.
    for (HWND next : {l.item(RUN), l.item(PRINT), l.item(QUIT), l.edit(VIEW)}) {
        e2e::keyStroke(VK_TAB, true);
        e2e::keyStroke(VK_TAB, false);
        wake(l.window);
        ASSERT_TRUE(until([&] { return e2e::focusOf(*r.q9, l.window) == next; })) << "TAB towards the view field";
    }
    SetWindowTextW(l.item(VIEW), L"");
    ctrlKey('V');
    EXPECT_TRUE(until([&] { return titleOf(l.item(VIEW)) == L"klippt"; })) << "Ctrl+V in the view field";
    SetWindowTextW(l.item(VIEW), L"");

    noBoxLeft(r);
    closeProgram(r, e2e::Answer::No, true);
}
