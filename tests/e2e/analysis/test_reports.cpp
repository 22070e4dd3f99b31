// End to end: the reports of the Tools menu on the workshop example through the real program:
// every report opens its kind of list window (colour, buttons) with its title, columns in
// order, sort and rows, the attribute list's headers whole with room and a dragged width kept,
// the empty cases give their boxes, the question before many marked
// objects, the job list's ticks (Space and Shift+Space), double click, Centrera, Rensa and
// refusals, each on the row its item shows after a Delete, and the sum window's "Summa" row
// kept last and its place kept through a header click.
#include <gtest/gtest.h>

#include "e2e.h"

#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using q9drive::Box;
using q9drive::Q9;
using Session = e2e::DiagramSession;
using Strings = std::vector<std::wstring>;

enum Command {
    kJobList = 45095, kSum = 45096, kChecklist = 45097, kMaterial = 45098, kContacts = 40153, kDocuments = 40158,
    kAttributes = 40162, kPicturesOne = 40174, kPicturesTwo = 40175, kBackward = 40199, kForward = 40201,
    kMarkAll = 40181,
};
enum { LIST = 400, LABEL = 500, COMMAND = 600, RUN = 800, PRINT = 900, CLEAR = 1100, CENTER = 1200 };
const COLORREF kYellow = RGB(255, 255, 166), kWhite = RGB(255, 255, 255);

// The workshop example with its picture in a folder of its own, the program started there.
Session start(const wchar_t *tag) {
    e2e::SessionStart how;
    how.tag = tag;
    how.folder = q9drive::makeTempFolder(tag);
    q9drive::writeFile(how.folder + L"verkstad.bmp", q9drive::readFile(q9drive::programFolder() + L"examples\\verkstad.bmp"));
    how.diagram = q9drive::readFile(q9drive::programFolder() + L"examples\\Verkstad.q9");
    EXPECT_FALSE(how.diagram.empty()) << "the workshop example is not in the program folder";
    how.fileName = L"Verkstad.q9";
    how.cwd = how.folder;
    return e2e::startDiagram(how);
}

// Answers the box that must come: its title and, when given, its text.
void expectBox(Session &r, const std::wstring &title, const std::wstring &text, int button = IDOK) {
    Box b;
    ASSERT_TRUE(r.q9->waitBox(b, 15000)) << "no box " << e2e::utf8(title);
    EXPECT_EQ(b.title, title);
    if (!text.empty()) {
        EXPECT_EQ(b.text, text);
    }
    r.q9->answer(b, button);
}

void noBoxLeft(Session &r) {
    Box b;
    while (r.q9->waitBox(b, 500)) {
        ADD_FAILURE() << "box " << e2e::utf8(b.title + L": " + b.text);
        r.q9->answer(b, b.buttons.empty() ? IDOK : b.buttons.front().id);
    }
}

bool waitGone(HWND w, DWORD ms = 15000) {
    DWORD end = GetTickCount() + ms;
    while (IsWindow(w) && (LONG)(GetTickCount() - end) < 0) q9drive::pause(50);
    return !IsWindow(w);
}

void closeList(HWND list) {
    PostMessageW(list, WM_CLOSE, 0, 0);
    EXPECT_TRUE(waitGone(list));
}

std::vector<Strings> rows(const Session &r, HWND list) { return e2e::listViewRows(*r.q9, GetDlgItem(list, LIST)); }

// The cells of the column with that header, top to bottom.
Strings column(const Session &r, HWND list, const std::wstring &name) {
    Strings names = e2e::listHeaders(*r.q9, list), cells;
    auto at = std::find(names.begin(), names.end(), name);
    if (at == names.end()) return cells;
    // The list may be refilled between the reads: a row read with fewer columns counts as none.
    std::size_t index = (std::size_t)(at - names.begin());
    for (const Strings &row : rows(r, list)) cells.push_back(index < row.size() ? row[index] : L"<none>");
    return cells;
}

// The list window of the command once its start commands have run (each is recorded in the
// command history as it runs).
HWND openReport(Session &r, int command, int startCommands) {
    if (!e2e::postCommandWhenReady(*r.q9, r.main, command)) return nullptr;
    HWND list = e2e::waitListWindow(*r.q9);
    if (!list) return nullptr;
    for (int i = 0; i < 200 && (int)e2e::comboItems(GetDlgItem(list, COMMAND)).size() < startCommands; ++i)
        q9drive::pause(50);
    // The start commands have run once the program reads on.
    e2e::idleWithoutBox(*r.q9, r.main);
    return list;
}

std::wstring label(HWND list) { return Q9::title(GetDlgItem(list, LABEL)); }

bool waitCell(const Session &r, HWND list, int row, const std::wstring &name, const std::wstring &want) {
    for (int i = 0; i < 200; ++i) {
        Strings cells = column(r, list, name);
        if ((int)cells.size() > row && cells[(std::size_t)row] == want) return true;
        q9drive::pause(50);
    }
    return false;
}

struct ReportCase {
    const char *what;
    int command;
    bool job; // a job-style window (pale yellow, Åtgärdad first)
    int startCommands;
    const wchar_t *title;
    Strings firstHeaders;
};

class Reports : public ::testing::TestWithParam<ReportCase> {};

TEST_P(Reports, OpensItsWindowWithTitleColumnsAndRows) {
    const ReportCase &c = GetParam();
    Session r = start(L"reports");
    ASSERT_TRUE(r.diagram);
    HWND list = openReport(r, c.command, c.startCommands);
    ASSERT_TRUE(list) << c.what;
    EXPECT_EQ(Q9::title(list), c.title);
    Strings headers = e2e::listHeaders(*r.q9, list);
    ASSERT_GE(headers.size(), c.firstHeaders.size()) << c.what;
    EXPECT_EQ(Strings(headers.begin(), headers.begin() + (long)c.firstHeaders.size()), c.firstHeaders) << c.what;
    EXPECT_GT(e2e::listViewCount(GetDlgItem(list, LIST)), 0) << c.what;
    EXPECT_EQ(e2e::listViewBackground(GetDlgItem(list, LIST)), c.job ? kYellow : kWhite) << c.what;
    EXPECT_EQ(GetDlgItem(list, CLEAR) != nullptr, c.job) << c.what;
    noBoxLeft(r);
    closeList(list);
    e2e::closeProgram(r);
}

INSTANTIATE_TEST_SUITE_P(
    Workshop, Reports,
    ::testing::Values(
        ReportCase{"attributes", kAttributes, false, 2, L"Attributlista Verkstad.q9: <Visa alla rader>",
                   {L"OBJEKT", L"RADNUMMER", L"KOLUMN", L"VÄRDE"}},
        ReportCase{"documents", kDocuments, false, 3, L"Referenslista för Verkstad.q9: <Visa alla rader>", {L"LEDTEXT"}},
        ReportCase{"contacts", kContacts, true, 1, L"Kontaktlista för Verkstad.q9: <Visa alla rader>",
                   {L"Åtgärdad", L"Namn", L"Roll"}},
        ReportCase{"pictures I", kPicturesOne, true, 2, L"Bildlista I Verkstad.q9: sök $Status = Ok | $Status = saknas",
                   {L"Åtgärdad", L"BETECKNING", L"TYP", L"Position", L"BILD", L"Status"}},
        ReportCase{"pictures II", kPicturesTwo, true, 2,
                   L"Bildlista II Verkstad.q9: sök $Status != Ok & $Status != saknas",
                   {L"Åtgärdad", L"BETECKNING", L"TYP", L"Position", L"BILD", L"Status"}},
        ReportCase{"job list", kJobList, true, 0, L"Jobblista för Verkstad.q9: <Visa alla rader>", {L"Åtgärdad"}},
        ReportCase{"sums", kSum, false, 0, L"Summor i Verkstad.q9: <Visa alla rader>", {}}));

// The attribute list in a window with room: every header shows its text whole, also the sorted
// columns with their images and after a refill; a column edge the user dragged, even narrower
// than its header, holds through a refill.
TEST(ReportWindows, AttributeListHeadersAreWholeAndADraggedWidthHolds) {
    Session r = start(L"headers");
    HWND list = openReport(r, kAttributes, 2);
    ASSERT_TRUE(list);
    SetWindowPos(list, HWND_TOP, 0, 0, 1000, 700, 0);
    HWND view = GetDlgItem(list, LIST);
    auto expectWhole = [&](const char *when) {
        const std::vector<e2e::ListColumn> columns = e2e::listViewColumns(*r.q9, view);
        ASSERT_GE(columns.size(), 4u) << when;
        int total = 0;
        for (int j = 0; j < (int)columns.size(); ++j) {
            const RECT item = e2e::headerItemRect(*r.q9, view, j);
            const int room = e2e::headerTextRoom(*r.q9, view, j);
            ASSERT_GT(room, 0) << when;
            EXPECT_GE(item.right - item.left, room) << when << ": " << e2e::utf8(columns[(std::size_t)j].text);
            total += room;
        }
        RECT client{};
        GetClientRect(view, &client);
        EXPECT_LT(total, client.right) << "the window has room for every header";
    };
    expectWhole("opened");
    ASSERT_TRUE(e2e::typeListCommand(list, L"sorteringslista KOLUMN=stigande VÄRDE=fallande"));
    expectWhole("sorted");

    HWND header = (HWND)SendMessageW(view, LVM_GETHEADER, 0, 0);
    const int kolumn = 2;
    ASSERT_EQ(e2e::listViewColumns(*r.q9, view)[kolumn].text, L"KOLUMN");
    const RECT edge = e2e::headerItemRect(*r.q9, view, kolumn);
    const int y = (edge.top + edge.bottom) / 2, narrow = e2e::headerTextRoom(*r.q9, view, kolumn) / 2;
    e2e::dragInHeader(header, POINT{edge.right, y}, POINT{edge.left + narrow, y});
    auto width = [&] { return (int)SendMessageW(view, LVM_GETCOLUMNWIDTH, kolumn, 0); };
    ASSERT_TRUE(e2e::waitFor([&] { return width() < narrow + 5; })) << width();
    const int dragged = e2e::settled(*r.q9, r.main, width);
    ASSERT_TRUE(e2e::typeListCommand(list, L"sök $RADNUMMER = 1"));
    EXPECT_EQ(e2e::listViewColumns(*r.q9, view)[kolumn].text, L"KOLUMN");
    EXPECT_EQ(width(), dragged);
    noBoxLeft(r);
    closeList(list);
    e2e::closeProgram(r);
}

TEST(ReportWindows, PictureListsSplitTheSlotsByTheirFiles) {
    Session r = start(L"pictures");
    HWND list = openReport(r, kPicturesOne, 2);
    ASSERT_TRUE(list);
    Strings files = column(r, list, L"BILD"), status = column(r, list, L"Status");
    ASSERT_EQ(files.size(), status.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (files[i] == L"verkstad.bmp") {
            EXPECT_EQ(status[i], L"Ok");
        }
        if (files[i] == L"mottagning.bmp") {
            EXPECT_EQ(status[i], L"saknas");
        }
    }
    std::wstring all;
    for (std::size_t i = 0; i < files.size(); ++i) all += files[i] + L":" + status[i] + L" ";
    EXPECT_NE(std::find(files.begin(), files.end(), L"verkstad.bmp"), files.end()) << e2e::utf8(all);
    EXPECT_NE(std::find(files.begin(), files.end(), L"mottagning.bmp"), files.end());
    closeList(list);
    list = openReport(r, kPicturesTwo, 2);
    ASSERT_TRUE(list);
    for (const std::wstring &s : column(r, list, L"Status")) EXPECT_EQ(s, L"<Ingen bild>");
    for (const std::wstring &f : column(r, list, L"BILD")) EXPECT_EQ(f, L"-");
    closeList(list);
    e2e::closeProgram(r);
}

TEST(ReportWindows, MaterialListSumsTheMoneyColumnsBelowSortedRows) {
    Session r = start(L"material");
    HWND list = openReport(r, kMaterial, 3);
    ASSERT_TRUE(list);
    EXPECT_EQ(Q9::title(list), L"Materiellista för Verkstad.q9: <Visa alla rader>");
    EXPECT_EQ(e2e::listHeaders(*r.q9, list),
              (Strings{L"BETECKNING", L"ANTAL", L"INKÖPSVÄRDE", L"ÅRLIG_AVSKRIVNING", L"INKÖPSÅR", L"ÅR",
                       L"INGÅENDE_RESTVÄRDE", L"UTGÅENDE_RESTVÄRDE", L"TOTALT_INGÅENDE_RESTVÄRDE",
                       L"TOTALT_UTGÅENDE_RESTVÄRDE", L"ÅRETS_AVSKRIVNING"}));
    std::wstring shown;
    for (const std::wstring &cell : column(r, list, L"BETECKNING")) shown += cell + L"|";
    ASSERT_TRUE(waitCell(r, list, 3, L"BETECKNING", L"Summa")) << e2e::utf8(shown);
    EXPECT_EQ(column(r, list, L"BETECKNING"), (Strings{L"Lager", L"Transport", L"", L"Summa"}));
    EXPECT_EQ(column(r, list, L"INGÅENDE_RESTVÄRDE"), (Strings{L"800", L"500", L"", L"---"}));
    EXPECT_EQ(column(r, list, L"UTGÅENDE_RESTVÄRDE"), (Strings{L"640", L"450", L"", L"---"}));
    EXPECT_EQ(column(r, list, L"TOTALT_INGÅENDE_RESTVÄRDE"), (Strings{L"1600", L"500", L"", L"2100"}));
    EXPECT_EQ(column(r, list, L"TOTALT_UTGÅENDE_RESTVÄRDE"), (Strings{L"1280", L"450", L"", L"1730"}));
    EXPECT_EQ(column(r, list, L"ÅRETS_AVSKRIVNING"), (Strings{L"320", L"50", L"", L"370"}));
    EXPECT_EQ(column(r, list, L"ANTAL"), (Strings{L"2", L"1", L"", L"---"}));
    EXPECT_EQ(label(list).rfind(L"Antal rader: 2", 0), 0u);
    noBoxLeft(r);
    closeList(list);
    e2e::closeProgram(r);
}

TEST(ReportWindows, TheSumRowStaysLastThroughSearchesAndSortsAndIsNotCounted) {
    Session r = start(L"sums");
    r.q9->postCommand(r.main, kSum);
    HWND list = e2e::waitListWindow(*r.q9);
    ASSERT_TRUE(list);
    // The first column (in byte order) may be summed; TYP is text and shows "---".
    int shown = e2e::listViewCount(GetDlgItem(list, LIST));
    EXPECT_TRUE(waitCell(r, list, shown - 1, L"TYP", L"---"));
    EXPECT_EQ(label(list).rfind(L"Antal rader: " + std::to_wstring(shown - 2), 0), 0u);
    for (const wchar_t *line : {L"sök $TYP = process", L"sorteringslista NAMN=fallande", L"tabort NAMN",
                                L"läggtill NAMN"}) {
        ASSERT_TRUE(e2e::typeListCommand(list, line)) << e2e::utf8(line);
        EXPECT_TRUE(e2e::idleWithoutBox(*r.q9, r.main)) << e2e::utf8(line);
        int n = e2e::listViewCount(GetDlgItem(list, LIST));
        ASSERT_GE(n, 2) << e2e::utf8(line);
        EXPECT_TRUE(waitCell(r, list, n - 1, L"TYP", L"---")) << e2e::utf8(line);
        std::vector<Strings> all = rows(r, list);
        ASSERT_GE(all.size(), 2u);
        EXPECT_EQ(all[all.size() - 2], Strings(all[all.size() - 2].size(), L"")) << e2e::utf8(line);
        EXPECT_EQ(label(list).rfind(L"Antal rader: 2", 0), 0u) << e2e::utf8(line); // p1 and p2
    }
    // Clicking the sum row emphasises nothing and sends no "framhäv".
    int n = e2e::listViewCount(GetDlgItem(list, LIST));
    EXPECT_TRUE(e2e::listViewSelect(*r.q9, GetDlgItem(list, LIST), n - 1));
    EXPECT_TRUE(e2e::idleWithoutBox(*r.q9, r.main));
    Strings history = e2e::comboItems(GetDlgItem(list, COMMAND));
    EXPECT_TRUE(history.empty() || history.front().rfind(L"framhäv", 0) != 0);
    noBoxLeft(r);
    closeList(list);
    e2e::closeProgram(r);
}

TEST(ReportWindows, TheSumWindowKeepsItsScrollPlaceThroughAHeaderClick) {
    Session r = start(L"sumscroll");
    r.q9->postCommand(r.main, kSum);
    HWND list = e2e::waitListWindow(*r.q9);
    ASSERT_TRUE(list);
    HWND view = GetDlgItem(list, LIST);
    // Low enough that the rows scroll.
    SetWindowPos(list, HWND_TOP, 20, 20, 700, 300, 0);
    const int n = e2e::listViewCount(view);
    ASSERT_TRUE(waitCell(r, list, n - 1, L"TYP", L"---"));
    const int perPage = (int)SendMessageW(view, LVM_GETCOUNTPERPAGE, 0, 0);
    ASSERT_GT(n, perPage + 2) << "the rows do not scroll";
    SendMessageW(view, LVM_ENSUREVISIBLE, (WPARAM)(n - 1), FALSE);
    const int top = (int)SendMessageW(view, LVM_GETTOPINDEX, 0, 0);
    ASSERT_GT(top, 0);
    e2e::foreground(list);
    e2e::wake(list);
    // The first column's header, which shows whatever the columns are.
    const Strings names = e2e::listHeaders(*r.q9, list);
    ASSERT_FALSE(names.empty());
    HWND header = (HWND)SendMessageW(view, LVM_GETHEADER, 0, 0);
    RECT hr = e2e::headerItemRect(*r.q9, view, 0);
    const int hx = (hr.left + hr.right) / 2, hy = (hr.top + hr.bottom) / 2;
    PostMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(hx, hy));
    PostMessageW(header, WM_LBUTTONUP, 0, MAKELPARAM(hx, hy));
    ASSERT_TRUE(e2e::waitFor([&] {
        Strings history = e2e::comboItems(GetDlgItem(list, COMMAND));
        return !history.empty() && history.front() == L"sorteringslista " + names[0] + L"=stigande";
    })) << e2e::utf8(names[0]);
    // Sorted, the sum row last and the list where it stood.
    ASSERT_TRUE(e2e::waitFor([&] {
        Strings types = column(r, list, L"TYP");
        return (int)types.size() == n && types.back() == L"---" && types[types.size() - 2].empty();
    }));
    EXPECT_TRUE(e2e::waitFor([&] { return (int)SendMessageW(view, LVM_GETTOPINDEX, 0, 0) == top; }))
        << "top row " << SendMessageW(view, LVM_GETTOPINDEX, 0, 0) << ", was " << top;
    noBoxLeft(r);
    closeList(list);
    e2e::closeProgram(r);
}

TEST(ReportWindows, JobListTicksWithSpaceClearsDoneRowsAndKeepsItsFirstColumn) {
    Session r = start(L"joblist");
    r.q9->postCommand(r.main, kJobList);
    HWND list = e2e::waitListWindow(*r.q9);
    ASSERT_TRUE(list);
    HWND view = GetDlgItem(list, LIST);
    int all = e2e::listViewCount(view);
    ASSERT_GT(all, 3);
    // The buttons stand 10 pixels apart after "Utför".
    RECT run{}, center{}, clear{}, print{};
    GetWindowRect(GetDlgItem(list, RUN), &run);
    GetWindowRect(GetDlgItem(list, CENTER), &center);
    GetWindowRect(GetDlgItem(list, CLEAR), &clear);
    GetWindowRect(GetDlgItem(list, PRINT), &print);
    EXPECT_EQ(center.left - run.left, 120);
    EXPECT_EQ(clear.left - run.left, 230);
    EXPECT_EQ(print.left - run.left, 340);
    // Space ticks the row and moves down; Shift+Space on the first row ticks it and stays.
    ASSERT_TRUE(e2e::listViewSelect(*r.q9, view, 0));
    PostMessageW(view, WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_TRUE(waitCell(r, list, 0, L"Åtgärdad", L"JA"));
    PostMessageW(view, WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_TRUE(waitCell(r, list, 1, L"Åtgärdad", L"JA"));
    PostMessageW(view, WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_TRUE(waitCell(r, list, 2, L"Åtgärdad", L"JA"));
    // Again on the third row: not done.
    ASSERT_TRUE(e2e::listViewSelect(*r.q9, view, 2));
    PostMessageW(view, WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_TRUE(waitCell(r, list, 2, L"Åtgärdad", L"  "));
    // "Rensa" makes a page without the done rows.
    PostMessageW(GetDlgItem(list, CLEAR), BM_CLICK, 0, 0);
    for (int i = 0; i < 200 && e2e::listViewCount(view) != all - 2; ++i) q9drive::pause(50);
    EXPECT_EQ(e2e::listViewCount(view), all - 2);
    EXPECT_EQ(Q9::title(list), L"Jobblista för Verkstad.q9: stryk $Åtgärdad = 'JA'");
    // "tabort Åtgärdad" leaves the column first.
    ASSERT_TRUE(e2e::typeListCommand(list, L"tabort Åtgärdad"));
    EXPECT_TRUE(e2e::idleWithoutBox(*r.q9, r.main));
    EXPECT_EQ(e2e::listHeaders(*r.q9, list).front(), L"Åtgärdad");
    // Delete takes the row from the view only.
    ASSERT_TRUE(e2e::listViewSelect(*r.q9, view, 0));
    PostMessageW(view, WM_KEYDOWN, VK_DELETE, 0);
    for (int i = 0; i < 100 && e2e::listViewCount(view) != all - 3; ++i) q9drive::pause(50);
    EXPECT_EQ(e2e::listViewCount(view), all - 3);
    EXPECT_EQ(label(list).rfind(L"Antal rader: " + std::to_wstring(all - 3), 0), 0u);
    noBoxLeft(r);
    closeList(list);
    e2e::closeProgram(r);
}

TEST(ReportWindows, EmptyCasesAndTheQuestionBeforeManyMarkedObjects) {
    Session r = start(L"emptycases");
    // Nothing marked: the checklist says so, with the menu's help hint.
    r.q9->postCommand(r.main, kChecklist);
    expectBox(r, L"Checklista",
              L"Inga processer markerade.\nTryck F1 på menyvalet \"Checklista\" i menyn \"Verktyg\" för mer information.");
    // The connection lists ask first: Nej ends, Ja goes on to the box of no marked objects.
    ASSERT_TRUE(e2e::postCommandWhenReady(*r.q9, r.main, kBackward));
    expectBox(r, L"Q9 - 1 markerat objekt",
              L"Du har inte ett (1) markerat objekt på diagrammet.\n\nVill du starta rapporten med många markerade "
              L"objekt?\n\nJa\t-    starta rapporten med många markerade objekt\t\nNej\t-    starta inte rapporten",
              IDNO);
    noBoxLeft(r);
    ASSERT_TRUE(e2e::postCommandWhenReady(*r.q9, r.main, kForward));
    expectBox(r, L"Q9 - 1 markerat objekt", L"", IDYES);
    expectBox(r, L"Information", L"Inga objekt är markerade");
    noBoxLeft(r);
    e2e::closeProgram(r);
}

TEST(ReportWindows, ConnectionListsAndChecklistOverEveryMarkedObject) {
    Session r = start(L"marked");
    r.q9->postCommand(r.main, kMarkAll);
    EXPECT_TRUE(e2e::idleWithoutBox(*r.q9, r.main));
    struct Case {
        int command;
        const wchar_t *title;
        const wchar_t *firstHeader;
    } cases[] = {
        {kBackward, L"Sambandslista I Verkstad.q9: <Visa alla rader>", L"Åtgärdad"},
        {kForward, L"Sambandslista II Verkstad.q9: <Visa alla rader>", L"Åtgärdad"},
        {kChecklist, L"Checklista för Verkstad.q9: <Visa alla rader>", L"Åtgärdad"},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(e2e::postCommandWhenReady(*r.q9, r.main, c.command));
        expectBox(r, L"Q9 - 1 markerat objekt", L"", IDYES);
        HWND list = e2e::waitListWindow(*r.q9);
        ASSERT_TRUE(list);
        EXPECT_EQ(Q9::title(list), c.title);
        EXPECT_EQ(e2e::listHeaders(*r.q9, list).front(), c.firstHeader);
        EXPECT_GT(e2e::listViewCount(GetDlgItem(list, LIST)), 1);
        if (c.command == kChecklist) {
            Strings order = column(r, list, L"TOPSORTORDNING");
            EXPECT_FALSE(order.empty());
            Strings control = column(r, list, L"Kontroll");
            EXPECT_NE(std::find(control.begin(), control.end(), L"Kundnummer finns"), control.end())
                << e2e::utf8(e2e::listHeaders(*r.q9, list).back()) << " " << control.size();
        }
        noBoxLeft(r);
        closeList(list);
    }
    e2e::closeProgram(r);
}

// The row of the job list whose column has the value, -1 when none.
int rowWith(const Session &r, HWND list, const std::wstring &name, const std::wstring &value) {
    Strings cells = column(r, list, name);
    auto at = std::find(cells.begin(), cells.end(), value);
    return at == cells.end() ? -1 : (int)(at - cells.begin());
}

TEST(ReportWindows, JobListEnterTicksAndOpensTheDialogAndClosingTheDiagramClosesAll) {
    Session r = start(L"jobdialog");
    r.q9->postCommand(r.main, kJobList);
    HWND list = e2e::waitListWindow(*r.q9);
    ASSERT_TRUE(list);
    HWND view = GetDlgItem(list, LIST);
    int row = rowWith(r, list, L"NAMN", L"p1");
    ASSERT_GE(row, 0);
    ASSERT_TRUE(e2e::listViewSelect(*r.q9, view, row));
    // Enter activates the row as a double click does: ticked, centred, the dialog opened.
    PostMessageW(view, WM_KEYDOWN, VK_RETURN, 0);
    HWND dialog = r.q9->waitWindow(L"ObjectDialog", nullptr, 20000);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(waitCell(r, list, row, L"Åtgärdad", L"JA"));
    // The diagram goes: its list and the dialog go with it, and the program carries on.
    PostMessageW(r.diagram, WM_SYSCOMMAND, SC_CLOSE, 0); // its close box: the dialog holds the diagram
    Box b;
    for (int i = 0; i < 20 && (IsWindow(list) || IsWindow(dialog)); ++i)
        if (r.q9->waitBox(b, 500)) r.q9->answer(b, b.buttons.empty() ? IDOK : b.buttons.front().id);
    EXPECT_TRUE(waitGone(list));
    EXPECT_TRUE(waitGone(dialog));
    EXPECT_TRUE(IsWindow(r.main));
    e2e::closeProgram(r, e2e::Answer::FirstButton, true);
}

int selectedRow(HWND view) { return (int)SendMessageW(view, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED); }

// A client point of the row, in its first column.
POINT rowPoint(const Session &r, HWND view, int row) {
    RECT item = e2e::listViewItemRect(*r.q9, view, row);
    return POINT{item.left + 10, (item.top + item.bottom) / 2};
}

bool inClientArea(HWND window, POINT screen) {
    RECT c{};
    GetClientRect(window, &c);
    ScreenToClient(window, &screen);
    return PtInRect(&c, screen) != 0;
}

TEST(ReportWindows, JobListSpaceKeysMoveTheirWayAndTheDoneColumnCannotBeDragged) {
    Session r = start(L"jobkeys");
    r.q9->postCommand(r.main, kJobList);
    HWND list = e2e::waitListWindow(*r.q9);
    ASSERT_TRUE(list);
    HWND view = GetDlgItem(list, LIST);
    const int last = e2e::listViewCount(view) - 1;
    ASSERT_GT(last, 3);
    // On the screen whole, for the real clicks.
    SetWindowPos(list, HWND_TOP, 20, 20, 900, 600, 0);
    e2e::foreground(list);
    // Real keys on the list: the program reads Shift from its own keyboard state.
    // A click on the row gives the list the focus (given by messages: this Wine places real
    // clicks on a window just moved by another process wrongly).
    auto clickRow = [&](int row) {
        POINT p = rowPoint(r, view, row);
        PostMessageW(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        PostMessageW(view, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
        e2e::wake(list);
        return e2e::waitFor([&] { return selectedRow(view) == row; });
    };
    ASSERT_TRUE(clickRow(2));
    struct {
        bool shift;
        int row; // where the key is given
        const wchar_t *mark;
        int selected; // after it
    } keys[] = {
        {true, 2, L"JA", 1}, {true, 1, L"JA", 0}, {true, 0, L"JA", 0}, // the first row keeps the selection
        {false, 0, L"  ", 1},                                          // a done row becomes not done
        {true, 1, L"  ", 0},
    };
    for (const auto &k : keys) {
        ASSERT_EQ(selectedRow(view), k.row);
        if (k.shift) e2e::keyStroke(VK_SHIFT, true);
        e2e::keyStroke(VK_SPACE, true);
        e2e::keyStroke(VK_SPACE, false);
        if (k.shift) e2e::keyStroke(VK_SHIFT, false);
        e2e::wake(list);
        EXPECT_TRUE(waitCell(r, list, k.row, L"Åtgärdad", k.mark)) << k.row << (k.shift ? " shift" : "");
        EXPECT_TRUE(e2e::waitFor([&] { return selectedRow(view) == k.selected; }))
            << k.row << (k.shift ? " shift" : "") << " selected " << selectedRow(view);
    }
    // Space on the last row ticks it and keeps the selection there.
    ASSERT_TRUE(clickRow(last));
    e2e::keyStroke(VK_SPACE, true);
    e2e::keyStroke(VK_SPACE, false);
    e2e::wake(list);
    EXPECT_TRUE(waitCell(r, list, last, L"Åtgärdad", L"JA"));
    EXPECT_EQ(selectedRow(view), last);

    // "Åtgärdad" dragged away from the first place, or another column dropped there: refused
    // with the box, the columns keep their places.
    HWND header = (HWND)SendMessageW(view, LVM_GETHEADER, 0, 0);
    const std::vector<int> order = e2e::listViewOrder(*r.q9, view);
    ASSERT_GE(order.size(), 3u);
    auto drag = [&](int from, int to) {
        RECT a = e2e::headerItemRect(*r.q9, view, from), b = e2e::headerItemRect(*r.q9, view, to);
        POINT p{(a.left + a.right) / 2, (a.top + a.bottom) / 2}, q{(b.left + b.right) / 2 + (to > from ? 10 : -10), p.y};
        if (to == 0) q.x = b.left + 3;
        PostMessageW(header, WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
        PostMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        for (int i = 1; i <= 8; ++i)
            PostMessageW(header, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(p.x + (q.x - p.x) * i / 8, p.y));
        PostMessageW(header, WM_LBUTTONUP, 0, MAKELPARAM(q.x, q.y));
    };
    for (const auto &d : {std::pair<int, int>{0, 2}, std::pair<int, int>{2, 0}}) {
        drag(d.first, d.second);
        expectBox(r, L"Q9 - information", L"Första kolumnen \"Åtgärdad\" får ej flyttas från första platsen.");
        e2e::idleWithoutBox(*r.q9, r.main);
        EXPECT_EQ(e2e::listViewOrder(*r.q9, view), order) << d.first << " to " << d.second;
        EXPECT_EQ(e2e::listHeaders(*r.q9, list).front(), L"Åtgärdad");
    }
    noBoxLeft(r);
    closeList(list);
    e2e::closeProgram(r);
}

TEST(ReportWindows, JobListDoubleClickAndCentreraFindTheObjectAlsoWithTheDiagramMinimised) {
    Session r = start(L"jobcentre");
    r.q9->postCommand(r.main, kJobList);
    HWND list = e2e::waitListWindow(*r.q9);
    ASSERT_TRUE(list);
    HWND view = GetDlgItem(list, LIST);
    const int row = rowWith(r, list, L"NAMN", L"p2");
    ASSERT_GE(row, 0);
    // The pointer away from the diagram: the centring puts it on the object.
    RECT listRect{};
    GetWindowRect(list, &listRect);
    const POINT away{listRect.left + 5, listRect.top + 5};
    auto doubleClick = [&](int item) {
        SetCursorPos(away.x, away.y);
        EXPECT_TRUE(e2e::listViewSelect(*r.q9, view, item));
        POINT p = rowPoint(r, view, item);
        PostMessageW(view, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        HWND dialog = r.q9->waitWindow(L"ObjectDialog", nullptr, 20000);
        EXPECT_TRUE(dialog) << "no dialog of the object";
        return dialog;
    };
    auto closeDialog = [&](HWND dialog) {
        PostMessageW(dialog, WM_CLOSE, 0, 0);
        EXPECT_TRUE(waitGone(dialog));
    };
    auto cursor = [] {
        POINT p{};
        GetCursorPos(&p);
        return p;
    };
    // Shown diagram: ticked, centred (the pointer on the object) and the dialog open.
    HWND dialog = doubleClick(row);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(waitCell(r, list, row, L"Åtgärdad", L"JA"));
    EXPECT_TRUE(inClientArea(r.diagram, cursor()));
    closeDialog(dialog);
    // Minimised diagram: ticked and the dialog open, the diagram left as it is.
    ShowWindow(r.diagram, SW_MINIMIZE);
    ASSERT_TRUE(e2e::waitFor([&] { return IsIconic(r.diagram) != 0; }));
    const int other = row == 0 ? 1 : 0;
    dialog = doubleClick(other);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(waitCell(r, list, other, L"Åtgärdad", L"JA"));
    EXPECT_TRUE(IsIconic(r.diagram));
    POINT now = cursor();
    EXPECT_TRUE(now.x == away.x && now.y == away.y) << now.x << "," << now.y;
    closeDialog(dialog);
    // "Centrera" restores the minimised diagram and centres the selected row's object.
    ASSERT_TRUE(e2e::listViewSelect(*r.q9, view, row));
    SetCursorPos(away.x, away.y);
    PostMessageW(GetDlgItem(list, CENTER), BM_CLICK, 0, 0);
    EXPECT_TRUE(e2e::waitFor([&] { return !IsIconic(r.diagram); }));
    EXPECT_TRUE(e2e::waitFor([&] { return inClientArea(r.diagram, cursor()); }));
    noBoxLeft(r);
    closeList(list);
    e2e::closeProgram(r);
}

// Delete takes an item from the view only: after it every action is on the row each item shows,
// not on the row at the item's place in the page.
TEST(ReportWindows, JobListActsOnTheRowEachItemShowsAfterADelete) {
    Session r = start(L"jobdelete");
    HWND list = openReport(r, kJobList, 0);
    ASSERT_TRUE(list);
    HWND view = GetDlgItem(list, LIST);
    const Strings names = column(r, list, L"NAMN"), kinds = column(r, list, L"TYP");
    ASSERT_EQ(names.size(), kinds.size());
    // The row before a process goes from the view: the process's row then shows one place up.
    int process = 1;
    while (process + 1 < (int)kinds.size() && kinds[(std::size_t)process] != L"process") ++process;
    ASSERT_LT(process + 1, (int)kinds.size());
    const int item = process - 1, all = (int)names.size();
    ASSERT_TRUE(e2e::listViewSelect(*r.q9, view, item));
    PostMessageW(view, WM_KEYDOWN, VK_DELETE, 0);
    ASSERT_TRUE(e2e::waitFor([&] { return e2e::listViewCount(view) == all - 1; }));
    ASSERT_EQ(column(r, list, L"NAMN")[(std::size_t)item], names[(std::size_t)process]);
    // Its selection emphasises the object of the row it shows.
    ASSERT_TRUE(e2e::listViewSelect(*r.q9, view, item));
    const std::wstring emphasis = L"framhäv " + std::to_wstring(process);
    EXPECT_TRUE(e2e::waitFor([&] {
        Strings history = e2e::comboItems(GetDlgItem(list, COMMAND));
        return !history.empty() && history[0] == emphasis;
    })) << e2e::utf8(emphasis);
    // Enter ticks it and opens the dialog of its object.
    const std::wstring designation = column(r, list, L"BETECKNING")[(std::size_t)item];
    ASSERT_FALSE(designation.empty());
    PostMessageW(view, WM_KEYDOWN, VK_RETURN, 0);
    HWND dialog = r.q9->waitWindow(L"ObjectDialog", nullptr, 20000);
    ASSERT_TRUE(dialog);
    const std::wstring title = Q9::title(dialog);
    EXPECT_TRUE(title.size() > designation.size() &&
                title.compare(title.size() - designation.size(), designation.size(), designation) == 0)
        << e2e::utf8(title) << " is not of " << e2e::utf8(designation);
    PostMessageW(dialog, WM_CLOSE, 0, 0);
    EXPECT_TRUE(waitGone(dialog));
    EXPECT_TRUE(waitCell(r, list, item, L"Åtgärdad", L"JA"));
    // Space on the next item ticks the row after the process.
    ASSERT_TRUE(e2e::listViewSelect(*r.q9, view, item + 1));
    PostMessageW(view, WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_TRUE(waitCell(r, list, item + 1, L"Åtgärdad", L"JA"));
    // "Rensa": the two ticked rows go; the deleted one, never ticked, comes back.
    PostMessageW(GetDlgItem(list, CLEAR), BM_CLICK, 0, 0);
    EXPECT_TRUE(e2e::waitFor([&] { return Q9::title(list).find(L"stryk") != std::wstring::npos; }));
    EXPECT_TRUE(e2e::idleWithoutBox(*r.q9, r.main));
    const Strings left = column(r, list, L"NAMN");
    EXPECT_EQ((int)left.size(), all - 2);
    auto has = [&](int row) {
        return std::find(left.begin(), left.end(), names[(std::size_t)row]) != left.end();
    };
    EXPECT_TRUE(has(item)) << e2e::utf8(names[(std::size_t)item]);
    EXPECT_FALSE(has(process)) << e2e::utf8(names[(std::size_t)process]);
    EXPECT_FALSE(has(process + 1)) << e2e::utf8(names[(std::size_t)process + 1]);
    noBoxLeft(r);
    closeList(list);
    e2e::closeProgram(r);
}

TEST(ReportWindows, JobListPaintsItsProcessesRedAndTracesItsFlows) {
    Session r = start(L"jobtrace");
    const COLORREF red = RGB(255, 0, 0);
    int before = e2e::pixelsOfColour(r.diagram, red);
    r.q9->postCommand(r.main, kJobList);
    HWND list = e2e::waitListWindow(*r.q9);
    ASSERT_TRUE(list);
    ASSERT_TRUE(e2e::typeListCommand(list, L"procbgred"));
    // The window answers while the processes turn red one after the other.
    DWORD_PTR answer = 0;
    EXPECT_TRUE(SendMessageTimeoutW(list, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer));
    ASSERT_TRUE(e2e::typeListCommand(list, L"flowtrace"));
    HWND toolbar = e2e::descendant(r.main, L"ToolbarWindow32");
    ASSERT_TRUE(toolbar);
    HWND trace = (HWND)GetPropW(toolbar, L"tracebtn");
    bool down = false;
    for (int i = 0; i < 100 && !down; ++i) {
        q9drive::pause(50);
        down = trace && SendMessageW(trace, BM_GETCHECK, 0, 0) == BST_CHECKED;
    }
    EXPECT_TRUE(down);
    noBoxLeft(r);
    closeList(list);
    // The red stays in the diagram: with the list gone the diagram shows it.
    BringWindowToTop(r.diagram);
    InvalidateRect(r.diagram, nullptr, FALSE);
    bool painted = false;
    for (int i = 0; i < 100 && !painted; ++i) {
        q9drive::pause(100);
        painted = e2e::pixelsOfColour(r.diagram, red) > before + 200;
    }
    EXPECT_TRUE(painted);
    e2e::closeProgram(r);
}

} // namespace


// The document list shows each reference's lead text and path as the diagram holds them, a
// blank as a blank: on the shipped example and on the diagram at the reader's limits, whose
// references name files beside it.
TEST(ReportWindows, TheDocumentListShowsLeadTextsAndPathsAsTheyStand) {
    for (bool full : {false, true}) {
        const char *what = full ? "reader's limit" : "workshop";
        Session r;
        if (full) {
            e2e::SessionStart how;
            how.tag = L"docreflist";
            how.folder = q9drive::makeTempFolder(L"docreflist-full");
            how.path = e2e::writeFullDiagram(how.folder);
            how.cwd = how.folder;
            r = e2e::startDiagram(how);
        } else {
            r = start(L"docreflist");
        }
        ASSERT_TRUE(r.diagram) << what;
        HWND list = openReport(r, kDocuments, 3);
        ASSERT_TRUE(list) << what;
        const Strings leads = column(r, list, L"LEDTEXT"), paths = column(r, list, L"SÖKVÄG");
        ASSERT_FALSE(leads.empty()) << what;
        ASSERT_EQ(leads.size(), paths.size()) << what;
        for (const Strings &row : rows(r, list))
            for (const std::wstring &cell : row) EXPECT_EQ(cell.find(L'^'), std::wstring::npos) << what << ": " << e2e::utf8(cell);
        if (full) {
            // 5 references on each object with a property block: 40 processes, 30 resources,
            // 10 stores and the diagram (the flows are simple ones).
            EXPECT_GE(leads.size(), 5u * 81) << what;
            for (std::size_t i = 0; i < leads.size(); ++i) {
                EXPECT_EQ(leads[i].compare(0, 9, L"Dokument "), 0) << e2e::utf8(leads[i]);
                EXPECT_EQ(paths[i].compare(0, 9, L"Dokument\\"), 0) << e2e::utf8(paths[i]);
            }
        } else {
            EXPECT_EQ(leads, Strings{L"Bilaga A"});
            EXPECT_EQ(paths, Strings{L"Orderrutiner.doc"});
        }
        noBoxLeft(r);
        closeList(list);
        e2e::closeProgram(r);
    }
}
