// End to end: the content page of an advanced flow. The selection decides the buttons; "Lägg
// till..." adds articles and a sub-product through "Tillägg i produktlista" (which never offers a
// product to itself) and the painted counts follow; "Ta bort" asks before the last references
// go; an article's attributes open in its item handler's window without a developer check
// speaking under -debug; Avbryt asks, and the shared products keep what was done. A never saved diagram gets its box and an empty page.
#include <gtest/gtest.h>

#include "e2e.h"

#include <commctrl.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using q9drive::Box;
using q9drive::Q9;
using Session = e2e::DiagramSession;

enum { TREE = 905, ADD = 910, REMOVE = 920, PRINT = 930, COMBO = 100, ADD_OK = 101, ADD_CANCEL = 102, ARTICLE = 104 };

std::string advancedExample() {
    std::string t = e2e::exampleDiagram();
    t.erase(t.rfind("checksum "));
    const std::string from = "flow f1 251 260 320 260 320 340 400 340 0\n";
    t.replace(t.find(from), from.size(), "flow f1 251 260 320 260 320 340 400 340 1\n");
    return e2e::signDiagram(t);
}

Session start(const wchar_t *tag, const std::wstring &fileName = L"Orderflode.q9", const std::wstring &options = L"") {
    e2e::SessionStart how;
    how.tag = tag;
    how.options = options;
    // Written here and quoted: a name may hold blanks.
    const std::wstring path = q9drive::makeTempFolder(tag) + fileName;
    q9drive::writeFile(path, advancedExample());
    how.path = L"\"" + path + L"\"";
    return e2e::startDiagram(how);
}

// The flow's window, by a double click on its middle segment.
HWND openFlow(Session &r, const e2e::ViewMap &map) {
    const std::vector<HWND> before = r.q9->windows();
    if (!e2e::pointAt(*r.q9, r.diagram, r.bar, map, 320, 300, L"flöde")) return nullptr;
    const POINT p = map.client(320, 300);
    r.q9->postMouse(r.diagram, WM_LBUTTONDBLCLK, p.x, p.y, MK_LBUTTON);
    r.q9->postMouse(r.diagram, WM_LBUTTONUP, p.x, p.y);
    return e2e::waitNewWindow(*r.q9, L"ObjectDialog", before);
}

HWND showContent(HWND dialog) {
    HWND page = e2e::showTabPage(dialog, 6);
    return page && GetDlgItem(page, TREE) ? page : nullptr;
}

// The flow's window opened at its content page: the page, the window in *dialog; NULL when
// either did not come.
HWND openContent(Session &r, const e2e::ViewMap &map, HWND *dialog) {
    *dialog = openFlow(r, map);
    if (!*dialog) {
        ADD_FAILURE() << "the flow's window did not open";
        return nullptr;
    }
    HWND page = showContent(*dialog);
    if (!page) ADD_FAILURE() << "the content page did not show";
    return page;
}

void select(const Session &r, HWND tree, const wchar_t *text) {
    HTREEITEM item = e2e::treeViewFind(*r.q9, tree, text);
    ASSERT_TRUE(item) << e2e::utf8(text);
    SendMessageTimeoutW(tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)item, SMTO_ABORTIFHUNG, 3000, nullptr);
}

std::vector<std::wstring> comboTexts(HWND combo) {
    std::vector<std::wstring> out;
    DWORD_PTR n = 0;
    SendMessageTimeoutW(combo, CB_GETCOUNT, 0, 0, SMTO_ABORTIFHUNG, 3000, &n);
    for (DWORD_PTR i = 0; i < n && i < 100; ++i) {
        wchar_t text[300] = L"";
        SendMessageTimeoutW(combo, CB_GETLBTEXT, i, (LPARAM)text, SMTO_ABORTIFHUNG, 3000, nullptr);
        out.push_back(text);
    }
    return out;
}

void press(HWND window, int id) { PostMessageW(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(window, id)); }

Box answerBox(Session &r, int id) { return e2e::answerBox(*r.q9, id); }

// Types the text over the whole edit field of the combo box, as keys do.
void typeInto(HWND combo, const wchar_t *text) {
    HWND edit = FindWindowExW(combo, nullptr, L"Edit", nullptr);
    ASSERT_TRUE(edit);
    PostMessageW(edit, EM_SETSEL, 0, -1);
    for (const wchar_t *c = text; *c; ++c) PostMessageW(edit, WM_CHAR, *c, 1);
    e2e::answered(edit);
}

// The counts under "Antal varor:" as the page paints them.
std::vector<std::pair<int, std::wstring>> countLines(int total, int products, int articles) {
    auto number = [](int n) {
        wchar_t b[16];
        swprintf(b, 16, L"%4d", n);
        return std::wstring(b);
    };
    return {{155, L"Antal varor:\t\t\t" + number(total)},
            {175, L"\tvar av produkter:\t\t" + number(products)},
            {195, L"\tvar av artiklar:\t\t" + number(articles)}};
}

// Whole, right of the tree at (265, 155) where the page is wide enough for them, else at the
// left below the tree, three lines above the buttons.
bool showsCounts(HWND dialog, HWND page, int total, int products, int articles) {
    RECT tree{}, buttons{};
    GetWindowRect(GetDlgItem(page, TREE), &tree);
    MapWindowPoints(nullptr, page, reinterpret_cast<POINT *>(&tree), 2);
    GetWindowRect(GetDlgItem(page, ADD), &buttons);
    MapWindowPoints(nullptr, page, reinterpret_cast<POINT *>(&buttons), 2);
    // Below the tree they take the room between it and the buttons.
    const bool beside = tree.bottom > buttons.top - 60;
    const int x = beside ? 265 : 20, dy = beside ? 0 : buttons.top - 10 - 60 - 155;
    for (const auto &line : countLines(total, products, articles))
        if (!e2e::paintsText(dialog, page, x, line.first + dy, line.second)) return false;
    return true;
}

bool noBoxFor(Session &r, DWORD ms) { return e2e::noBoxFor(*r.q9, ms); }

} // namespace

TEST(TabbedContent, TheSelectionAddingRemovingAndEditingChangeTheSharedProducts) {
    Session r = start(L"tabbedcontent", L"Orderflode.q9", L"-debug ");
    ASSERT_TRUE(r.diagram && r.bar);
    const e2e::ViewMap map = e2e::readViewMap(*r.q9, r.diagram, r.bar);
    ASSERT_TRUE(map.ok);
    HWND d = nullptr, page = openContent(r, map, &d);
    ASSERT_TRUE(page);
    HWND tree = GetDlgItem(page, TREE);
    EXPECT_EQ(e2e::treeViewLines(*r.q9, tree),
              (std::vector<std::wstring>{L"Orderpaket", L"  Orderblankett", L"  Varor", L"    Mutter", L"    Skruv"}));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, PRINT)));
    EXPECT_TRUE(showsCounts(d, page, 4, 1, 3));
    struct Selection {
        const wchar_t *item;
        bool add, remove;
    } selections[] = {{L"Orderpaket", true, false}, {L"Orderblankett", false, true}, {L"Varor", true, true}, {L"Skruv", false, true}};
    for (const Selection &s : selections) {
        select(r, tree, s.item);
        EXPECT_EQ(IsWindowEnabled(GetDlgItem(page, ADD)) != 0, s.add) << e2e::utf8(s.item);
        EXPECT_EQ(IsWindowEnabled(GetDlgItem(page, REMOVE)) != 0, s.remove) << e2e::utf8(s.item);
    }

    // An article added to the top product; while the dialog is up, OK and Avbryt are closed.
    const std::wstring title = Q9::title(d);
    select(r, tree, L"Orderpaket");
    std::vector<HWND> before = r.q9->windows();
    press(page, ADD);
    HWND add = e2e::waitNewWindow(*r.q9, L"#32770", before);
    ASSERT_TRUE(add);
    EXPECT_EQ(Q9::title(add), L"Tillägg i produktlista 'Orderpaket'");
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, IDOK)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, IDCANCEL)));
    EXPECT_EQ(comboTexts(GetDlgItem(add, COMBO)), (std::vector<std::wstring>{L"Varor"})) << "never the product itself";
    SendMessageTimeoutW(GetDlgItem(add, ARTICLE), BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, 3000, nullptr);
    const std::vector<std::wstring> articles = comboTexts(GetDlgItem(add, COMBO));
    EXPECT_EQ(articles, (std::vector<std::wstring>{L"Mutter", L"Orderblankett", L"Skruv"}));
    press(add, ADD_OK); // the first, "Mutter"
    EXPECT_TRUE(e2e::waitGone(add));
    EXPECT_TRUE(e2e::answered(page));
    EXPECT_EQ(e2e::treeViewLines(*r.q9, tree), (std::vector<std::wstring>{L"Orderpaket", L"  Mutter", L"  Orderblankett",
                                                                          L"  Varor", L"    Mutter", L"    Skruv"}));
    EXPECT_EQ(Q9::title(d), title + L"*");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, IDOK)));

    // A new product typed in becomes a sub-product; its last references go after the question.
    select(r, tree, L"Orderpaket");
    before = r.q9->windows();
    press(page, ADD);
    add = e2e::waitNewWindow(*r.q9, L"#32770", before);
    ASSERT_TRUE(add);
    typeInto(GetDlgItem(add, COMBO), L"Kartong");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(add, ADD_OK)));
    press(add, ADD_OK);
    EXPECT_TRUE(e2e::waitGone(add));
    EXPECT_TRUE(e2e::answered(page));
    EXPECT_EQ(e2e::treeViewLines(*r.q9, tree), (std::vector<std::wstring>{L"Orderpaket", L"  Mutter", L"  Orderblankett",
                                                                          L"  Kartong", L"  Varor", L"    Mutter", L"    Skruv"}));
    EXPECT_TRUE(showsCounts(d, page, 6, 2, 4));
    select(r, tree, L"Kartong");
    press(page, REMOVE);
    Box b = answerBox(r, IDYES);
    EXPECT_EQ(b.title, L"Varning");
    EXPECT_EQ(b.text, L"Du är på väg att ta bort produkten  'Kartong'  och dess nedbrytning för sista gången.\nVill du verkligen fortsätta?");
    EXPECT_TRUE(e2e::answered(page));
    EXPECT_FALSE(e2e::treeViewFind(*r.q9, tree, L"Kartong"));

    // Below Varor nothing can be added that holds it: the product list is empty. A new article
    // typed in gives the example's tree: two articles and a sub-product of three.
    select(r, tree, L"Varor");
    before = r.q9->windows();
    press(page, ADD);
    add = e2e::waitNewWindow(*r.q9, L"#32770", before);
    ASSERT_TRUE(add);
    EXPECT_TRUE(comboTexts(GetDlgItem(add, COMBO)).empty());
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(add, ADD_OK)));
    SendMessageTimeoutW(GetDlgItem(add, ARTICLE), BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, 3000, nullptr);
    typeInto(GetDlgItem(add, COMBO), L"Bricka");
    press(add, ADD_OK);
    EXPECT_TRUE(e2e::waitGone(add));
    EXPECT_TRUE(e2e::answered(page));
    EXPECT_EQ(e2e::treeViewLines(*r.q9, tree), (std::vector<std::wstring>{L"Orderpaket", L"  Mutter", L"  Orderblankett",
                                                                          L"  Varor", L"    Bricka", L"    Mutter", L"    Skruv"}));
    EXPECT_TRUE(showsCounts(d, page, 6, 1, 5));
    EXPECT_FALSE(e2e::showsText(page, 265, 195, countLines(6, 1, 4)[2].second)) << "the comparison sees the figures";

    // The last references of Orderblankett go only after the question; Mutter is carried elsewhere.
    select(r, tree, L"Orderblankett");
    press(page, REMOVE);
    b = answerBox(r, IDNO);
    EXPECT_EQ(b.title, L"Varning");
    EXPECT_EQ(b.text, L"Du är på väg att ta bort artiklen  'Orderblankett'  för sista gången.\nVill du verkligen fortsätta?");
    EXPECT_EQ(b.buttons.size(), 3u);
    EXPECT_TRUE(e2e::treeViewFind(*r.q9, tree, L"Orderblankett"));
    press(page, REMOVE);
    answerBox(r, IDYES);
    EXPECT_TRUE(e2e::answered(page));
    EXPECT_FALSE(e2e::treeViewFind(*r.q9, tree, L"Orderblankett"));
    select(r, tree, L"Mutter"); // the one right under the top, found first
    press(page, REMOVE);
    EXPECT_TRUE(noBoxFor(r, 800));
    EXPECT_EQ(e2e::treeViewLines(*r.q9, tree),
              (std::vector<std::wstring>{L"Orderpaket", L"  Varor", L"    Bricka", L"    Mutter", L"    Skruv"}));

    // An article's attributes in the item handler's window; under -debug no count check speaks.
    select(r, tree, L"Skruv");
    PostMessageW(tree, WM_KEYDOWN, VK_RETURN, 0);
    HWND edit = r.q9->waitWindow(L"#32770", L"Artikeltyp Standard", 5000);
    ASSERT_TRUE(edit);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, IDOK)));
    PostMessageW(edit, WM_COMMAND, 250, 0);
    EXPECT_TRUE(e2e::waitGone(edit));
    EXPECT_TRUE(noBoxFor(r, 800));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, IDOK)));

    // Avbryt asks; "Nej" closes, but the products were changed for every flow at once.
    PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
    b = answerBox(r, IDNO);
    EXPECT_EQ(b.text, L"Vill du spara ändringarna i flikarna?");
    EXPECT_TRUE(e2e::waitGone(d));
    page = openContent(r, map, &d);
    ASSERT_TRUE(page);
    EXPECT_EQ(e2e::treeViewLines(*r.q9, GetDlgItem(page, TREE)),
              (std::vector<std::wstring>{L"Orderpaket", L"  Varor", L"    Bricka", L"    Mutter", L"    Skruv"}));
    PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(e2e::waitGone(d));
    EXPECT_TRUE(noBoxFor(r, 500));
    for (const Box &x : e2e::closeProgram(r)) EXPECT_NE(x.title, L"System panic") << e2e::utf8(x.text);
    EXPECT_EQ(r.q9->exitCode(), 0u);
}

// Esc closes the two dialogs of the content page as their Avbryt does: "Tillägg i produktlista"
// adds nothing, and the article's "Artikeltyp Standard" changes nothing.
TEST(TabbedContent, EscClosesTheAdditionAndTheArticleWindow) {
    Session r = start(L"tabbedcontent-esc");
    ASSERT_TRUE(r.diagram && r.bar);
    const e2e::ViewMap map = e2e::readViewMap(*r.q9, r.diagram, r.bar);
    ASSERT_TRUE(map.ok);
    HWND d = nullptr, page = openContent(r, map, &d);
    ASSERT_TRUE(page);
    HWND tree = GetDlgItem(page, TREE);
    const std::vector<std::wstring> lines = e2e::treeViewLines(*r.q9, tree);
    const struct {
        const char *what;
        const wchar_t *item;
        std::function<void()> open;
    } dialogs[] = {{"Tillägg i produktlista", L"Orderpaket", [&] { press(page, ADD); }},
                   {"Artikeltyp Standard", L"Skruv", [&] { PostMessageW(tree, WM_KEYDOWN, VK_RETURN, 0); }}};
    for (const auto &k : dialogs) {
        SCOPED_TRACE(k.what);
        select(r, tree, k.item);
        const std::vector<HWND> before = r.q9->windows();
        k.open();
        HWND dialog = e2e::waitNewWindow(*r.q9, L"#32770", before);
        ASSERT_TRUE(dialog);
        e2e::foreground(dialog);
        e2e::strike(VK_ESCAPE);
        e2e::wake(dialog);
        EXPECT_TRUE(e2e::waitGone(dialog));
        if (IsWindow(dialog)) PostMessageW(dialog, WM_CLOSE, 0, 0);
        ASSERT_TRUE(e2e::waitGone(dialog));
        EXPECT_TRUE(noBoxFor(r, 300));
        EXPECT_EQ(e2e::treeViewLines(*r.q9, tree), lines);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, IDOK)));
    }
    PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
    for (Box b; r.q9->waitBox(b, 1000);) r.q9->answer(b, IDNO);
    EXPECT_TRUE(e2e::waitGone(d));
    e2e::closeProgram(r);
}

TEST(TabbedContent, ANeverSavedDiagramGetsItsBoxAndAnEmptyPage) {
    Session r = start(L"tabbednew", L"Nytt Diagram(1).q9");
    ASSERT_TRUE(r.diagram && r.bar);
    const e2e::ViewMap map = e2e::readViewMap(*r.q9, r.diagram, r.bar);
    HWND d = openFlow(r, map);
    ASSERT_TRUE(d);
    HWND tab = e2e::childOfClass(d, WC_TABCONTROLW);
    PostMessageW(tab, TCM_SETCURFOCUS, 6, 0);
    Box b = answerBox(r, IDOK);
    EXPECT_EQ(b.title, L"Information");
    EXPECT_EQ(b.text, L"Det går inte att visa artikel-lista i ett\nnytt, osparat diagram.\nSpara (namnge) diagrammet och försök igen.");
    EXPECT_TRUE(e2e::answered(d));
    EXPECT_FALSE(e2e::descendant(d, WC_TREEVIEWW, TREE));
    EXPECT_EQ(e2e::focusOf(*r.q9, d), GetDlgItem(d, IDOK));
    PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(e2e::waitGone(d));
    EXPECT_TRUE(noBoxFor(r, 300)) << "the page made no tree for the flow";
    e2e::closeProgram(r);
}
