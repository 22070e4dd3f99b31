// The product tree of a flow in a test window: articles sorted before sub-products at every
// level, a missing sub-product skipped, the upkeep after an addition, and renaming an article.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "frame/diag.h"
#include "host.h"
#include "items/items.h"
#include "items/items_inner.h"
#include "list/alloc.h"
#include "list/los.h"
#include "win/items/product_tree.h"
#include "win/wtext.h"
#include "win/frame/app_messages.h"

namespace {

// Product records are put by name into the process-wide product table, shown in a real tree view
// and compared as lines of text. The lines are read back from the control with window messages, so
// a check sees what the user would see and not what the records hold. The table and the panic
// count are shared by all tests, which is why the fixture renews both before and after each one.
// The add dialog works from the same table, but hands its answer back by appending to the list it
// was given.
int quietBox(Q9Window, unsigned, const char *, const char *) { return Q9_IDOK; }

class ProductTree : public ::testing::Test {
protected:
    void SetUp() override {
        Q9Host h = defaultHost();
        h.messageBox = quietBox;
        previous_ = setHost(h);
        resetPanicCounter();
        freeProductTable();
        ASSERT_TRUE(createProductTable());
        WNDCLASSW c{};
        c.lpfnWndProc = DefWindowProcW;
        c.hInstance = GetModuleHandleW(nullptr);
        c.lpszClassName = L"ProductTreeTest";
        // The class stays registered after a test, so a later call in the same process fails and
        // the window is made from the first registration.
        RegisterClassW(&c);
        window = CreateWindowW(L"ProductTreeTest", L"Flöde", WS_OVERLAPPEDWINDOW, 0, 0, 400, 500, nullptr, nullptr,
                               c.hInstance, nullptr);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override {
        // The window goes before the table, so no tree is left on screen while the records are
        // freed.
        destroyOwnWindow(window);
        freeProductTable();
        createProductTable();
        resetPanicCounter();
        setHost(previous_);
    }
    // An article entry is a group and a name, "Std=Kolv"; a sub-product is named by its full path.
    // getOrCreateProduct takes the two counts the other way round, sub-products first.
    product_record *product(const char *name, std::vector<const char *> articles, std::vector<const char *> subs) {
        product_record *p = getOrCreateProduct(name, (int)subs.size(), (int)articles.size());
        for (const char *a : articles) los_appendCopy(p->articles, a);
        for (const char *s : subs) los_appendCopy(p->subProducts, s);
        return p;
    }
    std::string text(HTREEITEM item) {
        // Starting empty means that an item the control cannot read gives "" and not stray
        // characters.
        wchar_t buffer[261] = L"";
        TVITEMW t{};
        t.mask = TVIF_TEXT;
        t.hItem = item;
        t.pszText = buffer;
        t.cchTextMax = 261;
        SendMessageW(tree, TVM_GETITEMW, 0, (LPARAM)&t);
        return fromWide(buffer);
    }
    // The tree as indented lines, "-" per level.
    void dump(HTREEITEM item, int depth, std::vector<std::string> &out) {
        // Children are written before the next sibling, so the lines run from top to bottom as in
        // the open tree: Ekrar, two levels below the root, becomes "--Ekrar (a)".
        for (; item; item = TreeView_GetNextSibling(tree, item)) {
            out.push_back(std::string(depth, '-') + text(item) + (isArticleItem(tree, item) ? " (a)" : ""));
            dump(TreeView_GetChild(tree, item), depth + 1, out);
        }
    }
    std::vector<std::string> shown() {
        std::vector<std::string> out;
        dump(TreeView_GetRoot(tree), 0, out);
        return out;
    }

    Q9Host previous_{};
    HWND window = nullptr, tree = nullptr;
};

TEST_F(ProductTree, ArticlesBeforeSubProductsAndAMissingOneSkipped) {
    product("Del\\Motor", {"Std=Kolv", "Std=Cylinder"}, {});
    product("Hjul", {"Std=Ekrar"}, {});
    // The articles are given unsorted on purpose, and "Saknas" has no record in the table.
    product_record *bil = product("Fordon\\Bil", {"Std=Ratt", "Std=Dörr"}, {"Hjul", "Saknas", "Del\\Motor"});
    HWND add = nullptr, del = nullptr;
    tree = createProductTreeControls(window, GetModuleHandleW(nullptr), bil, &add, &del);
    ASSERT_NE(tree, nullptr);
    EXPECT_FALSE(IsWindowEnabled(add));
    EXPECT_TRUE(IsWindowEnabled(del));
    // The items show neither folder nor group. Del\Motor stands after Hjul, so its folder part
    // does not decide its place.
    EXPECT_EQ(shown(), (std::vector<std::string>{"Bil", "-Dörr (a)", "-Ratt (a)", "-Hjul", "--Ekrar (a)", "-Motor",
                                                 "--Cylinder (a)", "--Kolv (a)"}));
    EXPECT_EQ(panicCount(), 1); // "Saknas"
    char root[16];
    EXPECT_STREQ(getTreeRootText(tree, root, sizeof root), "Bil");

    // An article added below a product with product children stays above them; every other item
    // of the product is brought up to date.
    product_record *hjul = findProduct("Hjul");
    los_appendCopy(bil->articles, "Std=Antenn");
    HTREEITEM rootItem = TreeView_GetRoot(tree);
    // Bil began with two articles, so the one just appended is element 2. The item is given the
    // entry stored in the record, not a text of the test's own.
    insertArticleItem(tree, rootItem, "Antenn", static_cast<const char *>(bil->articles->elements[2]));
    los_appendCopy(hjul->articles, "Std=Fälg");
    // The record is extended first; the update then brings the items that show Hjul into line with
    // it.
    updateProductTree(tree, nullptr, hjul, PRODUCT_TREE_ARTICLE_ADDED);
    EXPECT_EQ(shown(), (std::vector<std::string>{"Bil", "-Antenn (a)", "-Dörr (a)", "-Ratt (a)", "-Hjul", "--Ekrar (a)",
                                                 "--Fälg (a)", "-Motor", "--Cylinder (a)", "--Kolv (a)"}));

    // The new name comes first and is bare, the old one is the whole entry. The group is kept:
    // "Std=Ekrar" becomes "Std=Eker".
    renameArticleEverywhere(tree, "Eker", "Std=Ekrar");
    EXPECT_EQ(shown()[5], "--Eker (a)");
    EXPECT_NE(los_find("Std=Eker", hjul->articles), nullptr);
    EXPECT_EQ(los_find("Std=Ekrar", hjul->articles), nullptr);
}

TEST_F(ProductTree, NoProductAndANameCycle) {
    HWND add = nullptr, del = nullptr;
    tree = createProductTreeControls(window, GetModuleHandleW(nullptr), nullptr, &add, &del);
    EXPECT_FALSE(IsWindowEnabled(del));
    EXPECT_EQ(buildProductTree(tree, nullptr), nullptr);
    // A file whose names form a cycle ends at the first repeat.
    product("A", {}, {"B"});
    // A could name B before B existed, as names are looked up when the tree is built. From B the
    // walk reaches A, whose sub-product B is already on the path and is left out.
    product_record *b = product("B", {"Std=X"}, {"A"});
    ASSERT_NE(buildProductTree(tree, b), nullptr);
    EXPECT_EQ(shown(), (std::vector<std::string>{"B", "-X (a)", "-A"}));
}

// The records a tree shows go when another diagram reads the same product again (or an article
// is renamed); the items keep what they showed and still lead to the product of that name.
TEST_F(ProductTree, ItemsOutliveTheRecordsTheyShow) {
    product("Hjul", {"Std=Ekrar"}, {});
    tree = createProductTreeControls(window, GetModuleHandleW(nullptr), product("Fordon\\Bil", {"Std=Ratt"}, {"Hjul"}),
                                     nullptr, nullptr);
    const std::vector<std::string> before = shown();
    ASSERT_EQ(before, (std::vector<std::string>{"Bil", "-Ratt (a)", "-Hjul", "--Ekrar (a)"}));
    for (const char *name : {"Fordon\\Bil", "Hjul"}) {
        // Release is repeated until the record is no longer live, however many holds there are on
        // it.
        product_record *old = findProduct(name);
        while (old && productIsLive(old)) releaseProductRecord(old);
    }
    // Blocks of the sizes just freed, filled otherwise, take their places.
    std::vector<char *> filler;
    // Without this the freed memory might still hold the old texts, and an item pointing there
    // would look right by luck. The loops make 64 times 4, or 256 blocks.
    for (int i = 0; i < 64; ++i)
        for (const char *text : {"ZZZZZZZZ", "ZZZZ", "ZZZZZZZZZZ", "ZZZZZZZZZ"}) filler.push_back(wstrdup(text));
    product("Hjul", {"Std=Ekrar"}, {});
    product_record *bil = product("Fordon\\Bil", {"Std=Ratt"}, {"Hjul"});
    EXPECT_EQ(shown(), before);
    char root[64];
    EXPECT_STREQ(getTreeRootText(tree, root, sizeof root), "Bil");
    // Renaming by the entry the item shows reaches the record read last.
    renameArticleEverywhere(tree, "Styre", "Std=Ratt");
    EXPECT_EQ(shown(), (std::vector<std::string>{"Bil", "-Styre (a)", "-Hjul", "--Ekrar (a)"}));
    EXPECT_NE(los_find("Std=Styre", bil->articles), nullptr);
    // An addition to the product reaches every item that shows it.
    los_appendCopy(findProduct("Hjul")->articles, "Std=Nav");
    updateProductTree(tree, nullptr, findProduct("Hjul"), PRODUCT_TREE_ARTICLE_ADDED);
    EXPECT_EQ(shown(), (std::vector<std::string>{"Bil", "-Styre (a)", "-Hjul", "--Ekrar (a)", "--Nav (a)"}));
    for (char *f : filler) wfree(f);
}

// The dialog "Tillägg i produktlista" on a template of its size.
struct AddTemplate {
    // Menu, class and title must follow the header directly; zero means no menu, the standard
    // dialog class and no title. The template lists no controls, so those found by id below are
    // made by the dialog procedure.
    DLGTEMPLATE head;
    WORD menu, cls, title;
};

TEST_F(ProductTree, AdditionOffersNeitherItselfNorItsContainers) {
    product("A", {"Std=Skruv"}, {});
    product("B", {"Std=Mutter"}, {"A"});
    product("x\\C", {}, {});
    product("y\\C", {"Std=Bricka"}, {});
    Q9List *parameter = los_create(4);
    los_appendCopy(parameter, "A");
    los_appendCopy(parameter, "B"); // contains A
    AddTemplate t{};
    t.head.style = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    t.head.cx = 302;
    t.head.cy = 130;
    // A modeless dialog returns at once, so the test can drive it with messages and needs no
    // message loop.
    HWND dialog = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), &t.head, window, AddToProductListProc,
                                             (LPARAM)parameter);
    ASSERT_NE(dialog, nullptr);
    wchar_t caption[128];
    GetWindowTextW(dialog, caption, 128);
    EXPECT_EQ(fromWide(caption), "Tillägg i produktlista 'A'");
    HWND combo = GetDlgItem(dialog, ADD_PRODUCT_COMBO);
    // combo is captured by reference, so the same lambda reads the second dialog once combo is set
    // again.
    auto offered = [&] {
        std::vector<std::string> out;
        int n = (int)SendMessageW(combo, CB_GETCOUNT, 0, 0);
        for (int i = 0; i < n; ++i) {
            wchar_t text[261] = L"";
            SendMessageW(combo, CB_GETLBTEXT, i, (LPARAM)text);
            out.push_back(fromWide(text));
        }
        return out;
    };
    // A itself and its container B drop out. What is left is x\C and y\C, which look the same
    // without their folders.
    EXPECT_EQ(offered(), (std::vector<std::string>{"C", "C"})); // "Produkt" is chosen at the start
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, ADD_PRODUCT_OK)));
    SendMessageW(dialog, WM_COMMAND, ADD_PRODUCT_OK, 0);
    ASSERT_EQ(parameter->count, 3u);
    EXPECT_STREQ(static_cast<const char *>(parameter->elements[2]), "PRODUCT=x\\C"); // the first of that text
    destroyOwnWindow(dialog);

    dialog = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), &t.head, window, AddToProductListProc,
                                        (LPARAM)parameter);
    combo = GetDlgItem(dialog, ADD_PRODUCT_COMBO);
    // BM_CLICK acts like a mouse click and notifies the dialog, which then fills the combo box
    // with articles. A's own Skruv is among them: the exclusion holds for products only.
    SendDlgItemMessageW(dialog, ADD_PRODUCT_RADIO_ARTICLE, BM_CLICK, 0, 0);
    EXPECT_EQ(offered(), (std::vector<std::string>{"Bricka", "Mutter", "Skruv"}));
    SendMessageW(dialog, WM_COMMAND, ADD_PRODUCT_OK, 0);
    ASSERT_EQ(parameter->count, 4u);
    // The first dialog's answer still stands at index 2, so this one lands at 3. It carries the
    // article name without its group.
    EXPECT_STREQ(static_cast<const char *>(parameter->elements[3]), "ITEM=Bricka");
    destroyOwnWindow(dialog);
    // Both dialogs worked on this very list, so it is freed after the second is gone.
    los_freeDeep(parameter);
}

} // namespace
