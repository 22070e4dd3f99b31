// End to end: an object's property window opened by a double click. The attribute page lists
// the rows of a process whose attributes are formulas, computed as the window opens (own and other
// objects' attributes, the "#" and "@" functions, a division by zero with its box, a
// non-numeric result with its comment); names as long as the reader takes are shown whole and
// moving on from them asks nothing; the content page of a flow shows its products and
// articles, and an article opens in its item handler's attribute window. A diagram as full as
// the reader takes opens and computes its formulas within the allocator's limit.
#include <gtest/gtest.h>

#include "e2e.h"

#include "../../../bench/bench_file.h" // the diagram at the reader's limits

#include <commctrl.h>

#include <cstdio>
#include <cwchar>
#include <memory>

namespace {

using e2e::replaceOnce;
using q9drive::Box;
using q9drive::Q9;

// The attributes of process p1: values, and formulas over its own attributes and p2's.
const char kP1Attributes[] =
    "process_attributes\n11\n"
    "1\n1\nID\np1\n\n\nGenererad av Q9\n"
    "1\n2\nKostnad\n1200\n\n\n\n"
    "1\n3\nAntal\n15\n\n\n\n"
    "0\n4\nTotalt\n\n\n$Kostnad * $Antal\n\n"
    "0\n5\nSumma\n\n\n#sum $Kostnad $Antal 5\n\n"
    "0\n6\nAndel\n\n\n$Kostnad % 50\n\n"
    "0\n7\nTid\n\n\n$p2.Tid + 5\n\n"
    "0\n8\nDyrast\n\n\n@max $p1.Kostnad $p2.Kostnad\n\n"
    "0\n9\nText\n\n\n#sum 1 x 2\n\n"
    "0\n10\nLika\n\n\nabc = abc\n\n"
    "0\n11\nKvot\n\n\n$Kostnad / 0\n\n";
const char kP2Attributes[] =
    "process_attributes\n3\n"
    "1\n1\nID\np2\n\n\n\n"
    "1\n2\nTid\n30\n\n\n\n"
    "1\n3\nKostnad\n1500\n\n\n\n";

// The shipped example with p1's attributes given and its flow f1 made "Avancerat", signed anew;
// the article Skruv's length given.
void writeFixture(const std::wstring &path, const std::string &length, const std::string &p1Attributes) {
    std::string t = q9drive::readFile(q9drive::programFolder() + L"examples\\Orderflode.q9");
    ASSERT_FALSE(t.empty());
    t.erase(t.rfind("checksum "));
    replaceOnce(t, "flow f1 251 260 320 260 320 340 400 340 0\n", "flow f1 251 260 320 260 320 340 400 340 1\n");
    const std::size_t from = t.find("process_attributes\n"), to = t.find("process p2 ");
    ASSERT_TRUE(from != std::string::npos && to != std::string::npos && from < to);
    t.replace(from, to - from, p1Attributes);
    replaceOnce(t, "resource r1 ", std::string(kP2Attributes) + "resource r1 ");
    const std::string oldLength = "Längd=40 mm\n", newLength = "Längd=" + length + "\n";
    for (std::size_t at = 0; (at = t.find(oldLength, at)) != std::string::npos; at += newLength.size())
        t.replace(at, oldLength.size(), newLength);
    q9drive::writeFile(path, e2e::signDiagram(t));
}

using Session = e2e::DiagramSession;

Session start(const std::string &length = "40 mm", const std::string &p1Attributes = kP1Attributes) {
    e2e::SessionStart how;
    how.tag = L"attributes";
    how.path = q9drive::makeTempFolder(how.tag) + L"Formler.q9";
    writeFixture(how.path, length, p1Attributes);
    return e2e::startDiagram(how);
}

// Closes the program, answering "Nej" to its questions; the boxes it showed.
std::vector<Box> closeExpectingExitZero(Session &r) { return e2e::closeProgram(r, e2e::Answer::No, true); }

void moveTo(const Session &r, int x, int y) {
    EXPECT_TRUE(e2e::moveMouseUntilShown(*r.q9, r.diagram, r.bar, x, y)) << x << "," << y;
}

bool modelPoint(const Session &r, int *x, int *y) { return e2e::modelPoint(*r.q9, r.bar, x, y); }

// The client point of a model point, from the model points the status bar shows at two
// client points.
bool clientPoint(const Session &r, int mx, int my, POINT *out) {
    RECT c{};
    GetClientRect(r.diagram, &c);
    const int x0 = c.right / 4, y0 = c.bottom / 4, x1 = 3 * c.right / 4, y1 = 3 * c.bottom / 4;
    int ax = 0, ay = 0, bx = 0, by = 0;
    moveTo(r, x1, y1); // the first move after start may go unseen
    moveTo(r, x0, y0);
    if (!modelPoint(r, &ax, &ay)) return false;
    moveTo(r, x1, y1);
    if (!modelPoint(r, &bx, &by) || bx == ax || by == ay) return false;
    const double sx = double(x1 - x0) / (bx - ax), sy = double(y1 - y0) / (by - ay);
    POINT p{x0 + (LONG)((mx - ax) * sx), y0 + (LONG)((my - ay) * sy)};
    // Corrected from what the status bar shows there.
    for (int i = 0; i < 3; ++i) {
        int gx = 0, gy = 0;
        moveTo(r, p.x, p.y);
        if (!modelPoint(r, &gx, &gy)) return false;
        p.x += (LONG)((mx - gx) * sx);
        p.y += (LONG)((my - gy) * sy);
    }
    *out = p;
    return p.x >= 0 && p.y >= 0 && p.x < c.right && p.y < c.bottom;
}

bool pathNames(const Session &r, const wchar_t *noun) { return e2e::names(r.q9->statusText(r.bar, 0), noun); }

// Double-clicks the object of that kind at (or a few pixels beside) the model point; the
// property window that opened, or NULL.
HWND openDialogAt(const Session &r, int mx, int my, const wchar_t *noun, Box *boxFirst = nullptr) {
    POINT p{};
    if (!clientPoint(r, mx, my, &p)) {
        ADD_FAILURE() << "no model points: " << e2e::utf8(r.q9->statusText(r.bar, 3));
        return nullptr;
    }
    for (int dx : {0, -1, 1, -2, 2, -3, 3}) {
        moveTo(r, p.x + dx, p.y);
        if (!pathNames(r, noun)) {
            ADD_FAILURE() << p.x + dx << "," << p.y << ": " << e2e::utf8(r.q9->statusText(r.bar, 0)) << " / "
                          << e2e::utf8(r.q9->statusText(r.bar, 3));
            continue;
        }
        r.q9->postMouse(r.diagram, WM_LBUTTONDOWN, p.x + dx, p.y, MK_LBUTTON);
        r.q9->postMouse(r.diagram, WM_LBUTTONUP, p.x + dx, p.y);
        r.q9->postMouse(r.diagram, WM_LBUTTONDBLCLK, p.x + dx, p.y, MK_LBUTTON);
        r.q9->postMouse(r.diagram, WM_LBUTTONUP, p.x + dx, p.y);
        // The formulas the object still lacks are computed before its window opens.
        if (boxFirst && r.q9->waitBox(*boxFirst, 20000)) r.q9->answer(*boxFirst, IDOK);
        HWND dialog = r.q9->waitWindow(L"ObjectDialog", nullptr, 20000);
        // The window is there before its pages: done once its tab control has its tabs and the
        // window shows.
        if (dialog)
            e2e::waitFor([&] {
                HWND tab = e2e::childOfClass(dialog, WC_TABCONTROLW);
                DWORD_PTR n = 0;
                return tab && SendMessageTimeoutW(tab, TCM_GETITEMCOUNT, 0, 0, SMTO_ABORTIFHUNG, 5000, &n) && n > 0 &&
                       IsWindowVisible(dialog);
            });
        return dialog;
    }
    return nullptr;
}

// Shows page index of the property window (the tab control notifies the window itself); the
// page is built while the program goes on reading (a box may come first).
HWND showPage(const Session &r, HWND dialog, int index) {
    HWND tab = e2e::childOfClass(dialog, WC_TABCONTROLW);
    if (!tab) return nullptr;
    PostMessageW(tab, TCM_SETCURFOCUS, (WPARAM)index, 0);
    return tab;
}

// The control of the shown page, once the page has made it; NULL when it did not come.
HWND pageControl(HWND dialog, const wchar_t *className, int id) {
    HWND control = nullptr;
    e2e::waitFor([&] { return (control = e2e::descendant(dialog, className, id)) != nullptr; });
    return control;
}

int tabCount(HWND dialog) {
    HWND tab = e2e::childOfClass(dialog, WC_TABCONTROLW);
    DWORD_PTR n = 0;
    if (tab) SendMessageTimeoutW(tab, TCM_GETITEMCOUNT, 0, 0, SMTO_ABORTIFHUNG, 5000, &n);
    return (int)n;
}

} // namespace

TEST(Attributes, ThePagesOfAProcessShowItsFormulasComputed) {
    Session r = start();
    ASSERT_TRUE(r.diagram && r.bar);
    // Opening computes the formulas in the process itself: the division by zero speaks first.
    Box box;
    HWND dialog = openDialogAt(r, 525, 375, L"process", &box);
    EXPECT_EQ(box.title, L"Q9 - formelfel, division med 0");
    EXPECT_NE(box.text.find(L"Formeln '$Kostnad / 0' i attributet 'Kvot'"), std::wstring::npos) << e2e::utf8(box.text);
    ASSERT_TRUE(dialog) << "no property window for the process";
    EXPECT_EQ(Q9::title(dialog), L"Diagram Formler.q9, uppgifter för en process Mottagning") << e2e::utf8(Q9::title(dialog));
    EXPECT_EQ(tabCount(dialog), 6);
    showPage(r, dialog, 1);
    // The page is done once the program reads on with no box open.
    EXPECT_TRUE(e2e::idleWithoutBox(*r.q9, r.main));
    HWND list = pageControl(dialog, WC_LISTVIEWW, 200);
    ASSERT_TRUE(list);
    EXPECT_EQ(e2e::focusOf(*r.q9, dialog), list) << "a read-only name field is no place for the focus";
    struct Row {
        const wchar_t *column, *value, *comment;
    } expected[] = {
        {L"ID", L"p1", L"Genererad av Q9"},
        {L"Kostnad", L"1200", L""},
        {L"Antal", L"15", L""},
        {L"Totalt", L"18000", L""},
        {L"Summa", L"1220", L""},
        {L"Andel", L"600", L""},
        {L"Tid", L"35", L""},                 // $p2.Tid + 5
        {L"Dyrast", L"p2", L""},              // the object whose Kostnad is the larger
        {L"Text", L"x2", L"Ickenumeriskt värde i formel"},
        {L"Lika", L"1", L""},
        {L"Kvot", L"0", L""},
    };
    ASSERT_EQ(e2e::listViewCount(list), (int)(sizeof expected / sizeof expected[0]));
    for (int i = 0; i < e2e::listViewCount(list); ++i) {
        EXPECT_EQ(e2e::listViewText(*r.q9, list, i, 1), expected[i].column) << i;
        EXPECT_EQ(e2e::listViewText(*r.q9, list, i, 2), expected[i].value) << i;
        EXPECT_EQ(e2e::listViewText(*r.q9, list, i, 5), expected[i].comment) << i;
    }
    EXPECT_EQ(e2e::listViewText(*r.q9, list, 3, 4), L"$Kostnad * $Antal");
    // The arrow keys move through the rows and the fields follow; they stay closed to editing.
    HWND page = GetParent(list);
    ASSERT_TRUE(e2e::listViewSelect(*r.q9, list, 5));
    PostMessageW(list, WM_KEYDOWN, VK_DOWN, 0);
    PostMessageW(list, WM_KEYUP, VK_DOWN, 0);
    wchar_t name[64] = L"";
    e2e::waitFor([&] {
        SendMessageTimeoutW(GetDlgItem(page, 211), WM_GETTEXT, 64, (LPARAM)name, SMTO_ABORTIFHUNG, 5000, nullptr);
        return std::wcscmp(name, L"Tid") == 0;
    });
    EXPECT_STREQ(name, L"Tid");
    // Read-only, so the row's texts are drawn black.
    for (int id : {211, 221, 231, 241, 251}) {
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, id))) << id;
        EXPECT_TRUE(GetWindowLongW(GetDlgItem(page, id), GWL_STYLE) & ES_READONLY) << id;
    }
    e2e::paintNow(dialog);
    EXPECT_TRUE(e2e::waitFor([&] { return e2e::pixelsOfColour(GetDlgItem(page, 211), RGB(0, 0, 0)) > 0; }, 5000))
        << "the column's name is not drawn black";
    // When the window goes its diagram computes its formulas anew: the division speaks again.
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(r.q9->waitBox(box, 5000));
    EXPECT_EQ(box.title, L"Q9 - formelfel, division med 0");
    r.q9->answer(box, IDOK);
    e2e::waitGone(dialog);
    EXPECT_FALSE(IsWindow(dialog));
    // The diagram takes input again once the window is gone.
    moveTo(r, 5, 5);
    POINT p{};
    ASSERT_TRUE(clientPoint(r, 525, 375, &p));
    moveTo(r, p.x, p.y);
    EXPECT_TRUE(pathNames(r, L"process"));
    closeExpectingExitZero(r);
}

// Printing recalculates the diagram first: while a formula's box holds the diagram, neither its
// close nor Arkiv, Stäng coming from outside closes it; once the box is answered the print goes on.
TEST(Attributes, ClosingTheDiagramUnderAFormulasBoxLeavesItOpen) {
    const int kFileClose = 40060, kPrint = 40120;
    Session r = start();
    ASSERT_TRUE(r.main && r.diagram);
    r.q9->postCommand(r.main, kPrint);
    Box box;
    ASSERT_TRUE(r.q9->waitBox(box, 20000));
    EXPECT_EQ(box.title, L"Q9 - formelfel, division med 0");
    PostMessageW(r.diagram, WM_CLOSE, 0, 0);
    r.q9->postCommand(r.main, kFileClose);
    // Both have been handled once the program answers again.
    EXPECT_TRUE(e2e::answered(r.main));
    EXPECT_TRUE(e2e::answered(r.diagram));
    EXPECT_TRUE(IsWindow(r.diagram)) << "closed under the box";
    r.q9->answer(box, IDOK);
    EXPECT_TRUE(e2e::idleWithoutBox(*r.q9, r.main)) << "a box is left";
    EXPECT_TRUE(IsWindow(r.diagram) && IsWindowVisible(r.diagram)) << "closed once the box was answered";
    // The print asked for goes on to its set-up, and nothing else opens.
    for (HWND w : r.q9->windows())
        if (Q9::className(w) == L"#32770" && IsWindowVisible(w) && !GetDlgItem(w, 0xFFFF)) {
            EXPECT_EQ(Q9::title(w), L"Skriv ut: Formler.q9");
            PostMessageW(w, WM_COMMAND, 42106, 0); // Avbryt
            e2e::waitGone(w);
        }
    EXPECT_TRUE(IsWindow(r.diagram));
    e2e::closeExpectingNoBox(r);
}

TEST(Attributes, TheContentPageOfAFlowShowsItsProductsAndArticles) {
    Session r = start();
    ASSERT_TRUE(r.diagram && r.bar);
    HWND dialog = openDialogAt(r, 320, 300, L"flöde");
    ASSERT_TRUE(dialog) << "no property window for the flow";
    EXPECT_EQ(tabCount(dialog), 7);
    showPage(r, dialog, 6);
    EXPECT_TRUE(e2e::idleWithoutBox(*r.q9, r.main));
    HWND tree = pageControl(dialog, WC_TREEVIEWW, 905);
    ASSERT_TRUE(tree);
    // The product, its article before its sub-product, the sub-product's articles sorted.
    EXPECT_EQ(e2e::treeViewLines(*r.q9, tree),
              (std::vector<std::wstring>{L"Orderpaket", L"  Orderblankett", L"  Varor", L"    Mutter", L"    Skruv"}));
    // An article opens in the standard item handler's attribute window.
    HTREEITEM skruv = e2e::treeViewFind(*r.q9, tree, L"Skruv");
    ASSERT_TRUE(skruv);
    SendMessageTimeoutW(tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)skruv, SMTO_ABORTIFHUNG, 5000, nullptr);
    PostMessageW(tree, WM_KEYDOWN, VK_RETURN, 0);
    HWND window = r.q9->waitWindow(L"#32770", L"Artikeltyp Standard", 20000);
    ASSERT_TRUE(window) << "no attribute window for the article";
    HWND list = GetDlgItem(window, 200);
    ASSERT_TRUE(list);
    std::vector<std::wstring> rows;
    for (int i = 0; i < e2e::listViewCount(list); ++i)
        rows.push_back(e2e::listViewText(*r.q9, list, i, 1) + L"=" + e2e::listViewText(*r.q9, list, i, 2));
    EXPECT_EQ(rows, (std::vector<std::wstring>{L"NAMN=Skruv", L"Längd=40 mm", L"Material=Stål"}));
    wchar_t title[128] = L"";
    SendMessageTimeoutW(GetDlgItem(window, 190), WM_GETTEXT, 128, (LPARAM)title, SMTO_ABORTIFHUNG, 5000, nullptr);
    EXPECT_STREQ(title, L"Artikelnamn:  Skruv");
    PostMessageW(window, WM_COMMAND, 250, 0); // Avbryt
    EXPECT_TRUE(e2e::waitFor([&] { return !IsWindow(window); }));
    // Left open, the property window goes with its diagram window when the program closes.
    for (const Box &b : closeExpectingExitZero(r)) EXPECT_NE(b.title, L"Problem") << e2e::utf8(b.text);
}

// An article's value longer than the panel's fields comes back from its attribute window whole
// after "OK": opened again, the window shows all of it.
TEST(Attributes, ALongArticleValueSurvivesTheAttributeWindow) {
    std::string length;
    for (int i = 0; i < 30; ++i) length += "mm" + std::to_string(100 + i) + "-sju ";
    ASSERT_GT(length.size(), 200u);
    Session r = start(length);
    ASSERT_TRUE(r.diagram && r.bar);
    HWND dialog = openDialogAt(r, 320, 300, L"flöde");
    ASSERT_TRUE(dialog) << "no property window for the flow";
    showPage(r, dialog, 6);
    HWND tree = pageControl(dialog, WC_TREEVIEWW, 905);
    ASSERT_TRUE(tree);
    HTREEITEM skruv = e2e::treeViewFind(*r.q9, tree, L"Skruv");
    ASSERT_TRUE(skruv);
    const std::wstring want = L"Längd=" + std::wstring(length.begin(), length.end());
    for (int round = 0; round < 2; ++round) {
        SendMessageTimeoutW(tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)skruv, SMTO_ABORTIFHUNG, 5000, nullptr);
        PostMessageW(tree, WM_KEYDOWN, VK_RETURN, 0);
        HWND window = r.q9->waitWindow(L"#32770", L"Artikeltyp Standard", 5000);
        ASSERT_TRUE(window) << "no attribute window, round " << round;
        HWND list = GetDlgItem(window, 200);
        std::wstring shown;
        for (int i = 0; i < e2e::listViewCount(list); ++i)
            if (e2e::listViewText(*r.q9, list, i, 1) == L"Längd")
                shown = L"Längd=" + e2e::listViewText(*r.q9, list, i, 2);
        EXPECT_EQ(shown, want) << "round " << round;
        // "Rensa" first: the row the list showed in the fields is not an edit to ask about.
        PostMessageW(window, WM_COMMAND, 290, 0);
        PostMessageW(window, WM_COMMAND, 240, 0); // OK
        for (int i = 0; i < 50 && IsWindow(window); ++i) {
            Box b;
            if (r.q9->waitBox(b, 100)) {
                ADD_FAILURE() << e2e::utf8(b.title + L": " + b.text);
                r.q9->answer(b, b.buttons.empty() ? IDOK : b.buttons.front().id);
            }
        }
        ASSERT_FALSE(IsWindow(window)) << "round " << round;
        // One Enter, one window: once the program has answered, no second one stands.
        DWORD_PTR answered = 0;
        SendMessageTimeoutW(tree, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &answered);
        for (HWND w : r.q9->windows())
            EXPECT_NE(Q9::title(w), L"Artikeltyp Standard") << "a second attribute window, round " << round;
    }
    closeExpectingExitZero(r);
}

namespace {
// The text repeated up to n characters.
std::wstring repeated(const std::wstring &unit, std::size_t n) {
    std::wstring s;
    while (s.size() < n) s += unit;
    s.resize(n);
    return s;
}

// Names longer than the 127 characters the fields once held: one a formula names, and one as
// long as the reader takes a line (its 1,024-character buffer less the line feed and the end),
// its value, sort and comment as long.
const std::size_t kLongest = 1022;
const std::wstring kNamed = repeated(L"LeveranstidFörOrder", 200);
const std::wstring kLongName = repeated(L"Längsta namnet i raden ", kLongest - 1) + L"x";
const std::wstring kLongTexts[3] = {repeated(L"värde ", kLongest), repeated(L"sort ", kLongest),
                                    repeated(L"kommentar ", kLongest)};

std::string longNameAttributes() {
    const auto b = [](const std::wstring &w) { return e2e::cp1252(w); };
    return "process_attributes\n5\n"
           "1\n1\nID\np1\n\n\nGenererad av Q9\n"
           "1\n2\n" + b(kNamed) + "\n5\n\n\n\n"
           "0\n3\nSumma\n\n\n$" + b(kNamed) + " + 1\n\n"
           "1\n4\n" + b(kLongName) + "\n" + b(kLongTexts[0]) + "\n" + b(kLongTexts[1]) + "\n\n" + b(kLongTexts[2]) + "\n"
           "1\n5\nSist\nx\n\n\n\n";
}

std::wstring fieldText(HWND page, int id) {
    std::wstring text(4096, L'\0');
    DWORD_PTR n = 0;
    SendMessageTimeoutW(GetDlgItem(page, id), WM_GETTEXT, text.size(), (LPARAM)&text[0], SMTO_ABORTIFHUNG, 5000, &n);
    text.resize((std::size_t)n);
    return text;
}
} // namespace

// A row whose name is longer than 127 characters is shown whole, every field of it: moving on
// from it is no edit and asks nothing, "Ta bort" stays closed on the page, OK leaves the diagram
// unchanged and the formula that names the attribute still computes.
TEST(Attributes, LongNamesAreShownWholeAndMovingOnAsksNothing) {
    Session r = start("40 mm", longNameAttributes());
    ASSERT_TRUE(r.diagram && r.bar);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round ? "opened again" : "first opened");
        HWND dialog = openDialogAt(r, 525, 375, L"process");
        ASSERT_TRUE(dialog);
        showPage(r, dialog, 1);
        EXPECT_TRUE(e2e::idleWithoutBox(*r.q9, r.main));
        HWND list = pageControl(dialog, WC_LISTVIEWW, 200);
        ASSERT_TRUE(list);
        ASSERT_EQ(e2e::listViewCount(list), 5);
        EXPECT_EQ(e2e::listViewText(*r.q9, list, 1, 1), kNamed);
        EXPECT_EQ(e2e::listViewText(*r.q9, list, 2, 2), L"6") << "the formula naming it computes";
        EXPECT_EQ(e2e::listViewText(*r.q9, list, 3, 1), kLongName) << "the reader takes the longest name";
        HWND page = GetParent(list);
        // Down from the first line to the last and back up: each row is shown whole, and no
        // move finds an edit to ask about.
        ASSERT_TRUE(e2e::listViewSelect(*r.q9, list, 0));
        const int path[] = {1, 2, 3, 4, 3, 2, 1, 0};
        int at = 0;
        for (int line : path) {
            const WORD key = line > at ? VK_DOWN : VK_UP;
            PostMessageW(list, WM_KEYDOWN, key, 0);
            PostMessageW(list, WM_KEYUP, key, 0);
            const std::wstring name = e2e::listViewText(*r.q9, list, line, 1);
            EXPECT_TRUE(e2e::waitFor([&] { return fieldText(page, 211) == name; }, 5000))
                << "line " << line << ": " << e2e::utf8(fieldText(page, 211));
            EXPECT_TRUE(e2e::noBoxFor(*r.q9, 200)) << "moving to line " << line;
            at = line;
            if (line == 3) {
                const int fields[3] = {221, 231, 251};
                for (int i = 0; i < 3; ++i) EXPECT_EQ(fieldText(page, fields[i]), kLongTexts[i]) << fields[i];
            }
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, 280))) << "Ta bort, line " << line;
        }
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(e2e::waitGone(dialog));
        EXPECT_TRUE(e2e::noBoxFor(*r.q9, 300)) << "committing computes every formula";
        EXPECT_FALSE(e2e::diagramChanged(r));
    }
    closeExpectingExitZero(r);
}

// 254 objects with every text each can hold and 40 rows of five texts: read whole it once held
// more blocks than the allocator allows, and the program ended on opening it.
TEST(Attributes, ADiagramAtTheReadersLimitsOpensAndComputesEveryFormula) {
    e2e::SessionStart how;
    how.tag = L"attributes-full";
    how.diagram = bench::diagramText(true);
    how.fileName = L"Fullt.q9";
    how.keepBoxes = true;
    Session r = e2e::startDiagram(how);
    ASSERT_TRUE(r.diagram && r.bar);
    for (const Box &b : r.boxes) ADD_FAILURE() << e2e::utf8(b.title + L": " + b.text);
    for (int round = 0; round < 2; ++round) {
        HWND dialog = openDialogAt(r, 50, 130, L"process");
        ASSERT_TRUE(dialog) << "no property window for p0, round " << round;
        showPage(r, dialog, 1);
        // The page is built once the program reads on with no box open.
        EXPECT_TRUE(e2e::idleWithoutBox(*r.q9, r.main));
        HWND list = pageControl(dialog, WC_LISTVIEWW, 200);
        ASSERT_TRUE(list);
        ASSERT_EQ(e2e::listViewCount(list), (int)bench::FULL_ATTRIBUTES) << "round " << round;
        const std::wstring want[] = {L"Attribut 12", L"1200", L"kr", L"12 * 100",
                                     L"Kommentar till attribut 12 för p0"};
        for (int column = 1; column <= 5; ++column)
            EXPECT_EQ(e2e::listViewText(*r.q9, list, 11, column), want[column - 1]) << column << ", round " << round;
        EXPECT_EQ(e2e::listViewText(*r.q9, list, 0, 2), L"p0");
        // When the window goes, every formula of the diagram is computed again.
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        for (int i = 0; i < 100 && IsWindow(dialog); ++i) {
            Box b;
            if (r.q9->waitBox(b, 100)) {
                ADD_FAILURE() << e2e::utf8(b.title + L": " + b.text);
                r.q9->answer(b, b.buttons.empty() ? IDOK : b.buttons.front().id);
            }
        }
        ASSERT_FALSE(IsWindow(dialog)) << "round " << round;
    }
    closeExpectingExitZero(r);
}
