// tab_content.cpp: page 6 of the tabbed property window, " Flödesinnehåll ", for a flow: its
// article tree with its ends and counts. A product node takes a sub-product or an article through
// "Tillägg i produktlista", a node below the top can be removed, and an article's attributes are
// edited in its item handler's window. Products are shared: what is added or removed here is
// added to or removed from every flow that carries them, at once.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dialogs/tab_content.h"
#include "dialogs/tabbed_dialog.h"
#include "model/childtable.h"
#include "frame/diag.h"
#include "frame/options.h"
#include "frame/terms.h"
#include "items/article_tree.h"
#include "items/items.h"
#include "list/alloc.h"
#include "list/los.h"
#include "model/attribute.h"
#include "model/env.h"
#include "model/object_utility.h"
#include "model/objects.h"
#include "model/properties.h"
#include "win/dialogs/object_dialog.h"
#include "win/items/product_tree.h"
#include "win/dialogs/tab_pages.h"
#include "win/frame/wm_command.h"
#include "win/frame/win_utility.h"
#include "win/wtext.h"
#include "win/frame/app_messages.h"
#include "win/frame/window_order.h"

namespace {
// Shows a flow's articles as a tree and lets the user change them from there. Creation builds the
// tree from the window's working copy and hangs the controls on the page as window properties,
// which the notice, command and paint handlers read back. Adding and removing change the product
// record itself, then patch this tree in place, mark the page changed and rebuild the trees of the
// other windows. Editing an article goes through its item handler instead, with the attributes
// converted to rows for the edit and back again after it. Dialogs run in the midst of these steps,
// so the page is tested for existence before it is used again.
const char kFile[] = "tab_content.cpp";

HWND treeOf(HWND page) { return static_cast<HWND>(GetPropW(page, L"tree_product")); }
role_record *infoOf(HWND page) { return static_cast<role_record *>(GetPropW(page, L"info")); }
HWND windowOf(HWND page) { return tabbedWindowOfPage(page); }

// The article counts and their places on the page.
const char *const kCountFormats[3] = {"%s\t\t\t%4d", "\t%s\t\t%4d", "\t%s\t\t%4d"};
// Runs parallel to kCountFormats and to the counts array in onPaint: total, sub-products,
// articles. A change of order in one must be made in all three.
const char *const kCountTerms[3] = {"Antal varor:", "var av produkter:", "var av artiklar:"};
// COUNT_X and COUNT_Y give the place beside the tree, which ends at x 20 + 240 = 260; PAGE_MARGIN
// is kept free to the right of the widest count line.
enum { COUNT_X = 265, COUNT_Y = 155, COUNT_LINE = 20, PAGE_MARGIN = 15 };

// Gives null for a null item or when the tree refuses the query. The text belongs to the tree, so
// a caller that needs it after items are deleted or a dialog has run must copy it first.
const char *itemParam(HWND tree, HTREEITEM item) {
    TVITEMW t{};
    t.mask = TVIF_PARAM;
    t.hItem = item;
    if (!item || !SendMessageW(tree, TVM_GETITEMW, 0, (LPARAM)&t)) return nullptr;
    return reinterpret_cast<const char *>(t.lParam);
}

HTREEITEM selectedItem(HWND tree) { return tree ? TreeView_GetSelection(tree) : nullptr; }

// ---- keeping every open content page's tree true ----------------------------------------------
void rebuildTree(HWND page) {
    HWND tree = treeOf(page);
    Q9Obj *copy = tabbedCopy(windowOf(page));
    // Only a pipe has an article tree. For any other object, or a page whose tree was never made,
    // nothing is touched.
    product_record *top = copy && copy->id == PIPE_Q9 ? getPipeArticles(static_cast<Pipe *>(copy)) : nullptr;
    if (!tree || !top) return;
    TreeView_DeleteAllItems(tree);
    buildProductTree(tree, top);
    // The selection went with the old items, so both buttons stay closed until onSelection hears
    // of a new one.
    EnableWindow(GetDlgItem(page, PRODUCT_TREE_ADD), FALSE);
    EnableWindow(GetDlgItem(page, PRODUCT_TREE_DELETE), FALSE);
    InvalidateRect(page, nullptr, TRUE);
}

// Carries the page to be passed over through the enumeration's single LPARAM.
struct Others {
    HWND self;
};
// Returns TRUE on every path, since FALSE would end the enumeration before the remaining windows
// were seen.
BOOL CALLBACK rebuildOther(HWND w, LPARAM p) {
    wchar_t name[32] = L"";
    GetClassNameW(w, name, 32);
    if (lstrcmpW(name, L"ObjectDialog") != 0) return TRUE;
    HWND page = shownTabPage(w);
    // The "tree_product" property, set by onInit once the tree exists, tells a content page with a
    // tree from other pages.
    if (page && page != reinterpret_cast<Others *>(p)->self && GetPropW(page, L"tree_product")) rebuildTree(page);
    return TRUE;
}

// The trees of the other windows name texts of the product table that may now be gone.
void rebuildOtherTrees(HWND page) {
    Others o{page};
    // The enumeration is finished when the call returns, so the address of a local is good for its
    // whole length. Only windows of the calling thread are reached.
    EnumThreadWindows(GetCurrentThreadId(), rebuildOther, reinterpret_cast<LPARAM>(&o));
}

// Must run after the product has been changed: the repaint makes onPaint count the articles anew,
// so the figures follow the new content.
void afterChange(HWND page) {
    if (role_record *r = infoOf(page)) r->changed = 1;
    markObjectDialogChanged(page, 0);
    InvalidateRect(treeOf(page), nullptr, TRUE);
    InvalidateRect(page, nullptr, TRUE);
}

// ---- creation --------------------------------------------------------------------------------
BOOL onInit(HWND page, role_record *record) {
    // Set ahead of the early returns below, so that the record can be reached through infoOf
    // however far the creation gets; onDestroy removes it in each case.
    SetPropW(page, L"info", record);
    const SIZE size = beginPage(page, record, TAB_PAGE_CONTENT);
    HWND d = windowOf(page);
    Q9Obj *copy = tabbedCopy(d);
    if (!copy) return FALSE;
    HWND diagram = copyDiagramWindow(d);
    Env *env = diagram && isChildWindow((Q9Window)diagram) ? GetChildEnv((Q9Window)diagram) : nullptr;
    const char *file = env ? env->Filename : "";
    if (isNewDiagramPath(file)) {
        messageBoxF((Q9Window)page, Q9_MB_ICONINFORMATION, translate("Information"), "%s",
                    translate("Det går inte att visa artikel-lista i ett\nnytt, osparat diagram.\nSpara (namnge) diagrammet och försök igen."));
        // With no ids given, the list consists of the window's own OK and Avbryt, so Tab and
        // Ctrl+TAB still work on a page without controls.
        createObjectDialogTabJumpList(page, nullptr, 0);
        HWND ok = static_cast<HWND>(GetPropW(d, L"btnok"));
        SetFocus(ok);
        SetPropW(page, L"focusControl", ok);
        return FALSE;
    }
    product_record *top = makeCopyArticleTree(copy, file);
    HWND add = nullptr, remove = nullptr;
    HINSTANCE instance = (HINSTANCE)GetWindowLongPtrW(page, GWLP_HINSTANCE);
    HWND tree = createProductTreeControls(page, instance, top, &add, &remove);
    HWND print = makeDialogControl(page, L"BUTTON", translate("Skriv ut"), BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED, 0, 270,
                                 355, 115, 30, ID_PRINT_CONTENT);
    // The buttons stand at the page's foot and the tree takes the height above them. The counts
    // stand right of the tree where the page is wide enough for them, else below it.
    const int by = size.cy - 35 > 120 ? size.cy - 35 : 120;
    const RECT counts = contentCountsRect(size.cx, by);
    // A left edge short of COUNT_X means that the counts were put below the tree. With by = 400
    // they then start at 400 - 10 - 60 = 330 and the tree ends at 320, 245 high; with the counts
    // beside it the tree ends at 390, 315 high.
    const int treeBottom = counts.left < COUNT_X ? counts.top - 10 : by - 10;
    MoveWindow(tree, 20, 75, 240, treeBottom - 75 > 40 ? treeBottom - 75 : 40, FALSE);
    MoveWindow(add, 20, by, 115, 30, FALSE);
    MoveWindow(remove, 145, by, 115, 30, FALSE);
    MoveWindow(print, 270, by, 115, 30, FALSE);
    EnableWindow(add, FALSE);
    EnableWindow(remove, FALSE);
    SetPropW(page, L"tree_product", tree);
    SetPropW(page, L"btn_add", add);
    SetPropW(page, L"btn_delete", remove);
    SetPropW(page, L"btn_print", print);
    // The order here is the Tab order. Neither IDOK nor IDCANCEL is named, so the window's two
    // buttons are added at the end.
    const int ids[] = {PRODUCT_TREE_VIEW, PRODUCT_TREE_ADD, PRODUCT_TREE_DELETE, ID_PRINT_CONTENT};
    createObjectDialogTabJumpList(page, ids, 4);
    HWND focus = IsWindowEnabled(add) ? add : tree;
    SetFocus(focus);
    SetPropW(page, L"focusControl", focus);
    // FALSE tells the dialog manager that the focus has been set here; TRUE would let it move the
    // focus to a control of its own choice.
    return FALSE;
}

// ---- selection, adding, removing ---------------------------------------------------------------
void onSelection(HWND page, const NMTREEVIEWW *n) {
    HWND tree = treeOf(page);
    HTREEITEM item = n->itemNew.hItem;
    // When a selection ends without a new one the buttons keep their state, which is why
    // rebuildTree closes them itself.
    if (!item) return;
    const bool article = isArticleItem(tree, item) != 0;
    // An article has no content of its own, so only a product node can be added to.
    EnableWindow(GetDlgItem(page, PRODUCT_TREE_ADD), !article);
    // An article can be removed wherever it stands, a product only when it has a parent to be
    // taken out of; the top node has none.
    EnableWindow(GetDlgItem(page, PRODUCT_TREE_DELETE), article || TreeView_GetParent(tree, item) != nullptr);
}

void addToProduct(HWND page) {
    HWND tree = treeOf(page);
    HTREEITEM item = selectedItem(tree);
    // An article item or an unknown product name gives null here and ends in the message below, as
    // does an empty selection.
    product_record *product = item && !isArticleItem(tree, item) ? findProduct(itemParam(tree, item)) : nullptr;
    if (!product) {
        messageBoxF((Q9Window)page, 0, translate("Fel"), "%s", translate("Det finns ingen produkt markerad."));
        return;
    }
    Q9List *excluded = contentExclusionList(product);
    // Remembered so that a key put in by the dialog can be told from the exclusions that were
    // there before: with 4 before and 5 after, element 4 is the chosen key.
    const uint32_t before = excluded ? excluded->count : 0;
    disableDialogButtons(page);
    const INT_PTR chosen = runModal([&] {
        return DialogBoxParamW((HINSTANCE)GetWindowLongPtrW(page, GWLP_HINSTANCE), MAKEINTRESOURCEW(ADD_PRODUCT_TEMPLATE),
                               page, AddToProductListProc, (LPARAM)excluded);
    });
    // The dialog hands back the list with the key it added at its end.
    const char *key = chosen > 0 && excluded && excluded->count > before
                          ? static_cast<const char *>(excluded->elements[excluded->count - 1])
                          : nullptr;
    // The dialog ran a message loop, in which the page may have been closed or the product freed.
    // Both are tested before the old pointer and tree item are used.
    if (key && IsWindow(page) && productIsLive(product)) {
        const int added = addProductOrItem(product, key);
        if (added == CONTENT_SUBPRODUCT) {
            const Q9List *subs = product->subProducts;
            // The new sub-product is read as the last element of the list, so this relies on
            // addProductOrItem appending at the end.
            addProductNode(tree, item, findProduct(static_cast<const char *>(subs->elements[subs->count - 1])));
        } else if (added == CONTENT_ARTICLE) {
            const char *entry = static_cast<const char *>(product->articles->elements[product->articles->count - 1]);
            const char *name = ns_value(entry);
            // The item shows the value part of the entry but carries the whole entry as its
            // parameter, which editArticle later splits into handler and name.
            insertArticleItem(tree, item, name ? name : entry, entry);
        } else if (std::strncmp(key, "PRODUCT=", 8) != 0 && std::strncmp(key, "ITEM=", 5) != 0) {
            // Reached only when nothing was added and the key has neither known prefix. A key with
            // a known prefix that added nothing passes without a word.
            panic(kFile, __LINE__);
        }
        if (added != CONTENT_NOTHING) {
            updateProductTree(tree, item, product, added);
            afterChange(page);
            EnableWindow(GetDlgItem(page, PRODUCT_TREE_DELETE), FALSE);
            rebuildOtherTrees(page);
        }
    }
    if (IsWindow(page)) enableDialogButtons(page);
    // Frees the key along with the list, so it has to come after the last use of key.
    los_freeDeep(excluded);
}

// The items' parameters are texts of the tree's own, not the product table's: compared as texts.
bool sameText(const char *a, const char *b) { return a && b && std::strcmp(a, b) == 0; }

// Every item that shows the child of the product: under each item of the product, the first
// child whose parameter is the same text.
std::vector<HTREEITEM> itemsShowing(HWND tree, const product_record *product, const char *param) {
    // The walk keeps its own stack of items still to be visited instead of recursing, so the depth
    // of the tree costs no call depth.
    std::vector<HTREEITEM> found, stack;
    if (HTREEITEM root = TreeView_GetRoot(tree)) stack.push_back(root);
    while (!stack.empty()) {
        HTREEITEM item = stack.back();
        stack.pop_back();
        const bool shows = sameText(itemParam(tree, item), product->name);
        bool taken = false;
        for (HTREEITEM c = TreeView_GetChild(tree, item); c; c = TreeView_GetNextSibling(tree, c)) {
            // One entry leaves the product, so one child goes under each item showing it. If a
            // product holding the same article twice is shown in two places, two items are found,
            // not four.
            if (shows && !taken && sameText(itemParam(tree, c), param)) {
                found.push_back(c);
                taken = true;
                // A found item is not pushed, so nothing below it is searched. Its descendants
                // vanish when it is deleted, and a handle to one of them in the result would be
                // dead by then.
                continue;
            }
            stack.push_back(c);
        }
    }
    return found;
}

void removeFromProduct(HWND page) {
    HWND tree = treeOf(page);
    HTREEITEM item = selectedItem(tree);
    HTREEITEM parent = item ? TreeView_GetParent(tree, item) : nullptr;
    // The item is taken out of the product its parent node shows. The top node has no parent, so
    // product stays null and the method returns.
    product_record *product = parent ? findProduct(itemParam(tree, parent)) : nullptr;
    const char *param = itemParam(tree, item);
    if (!item || !product || !param) return;
    // Gathered before the removal, while the product's name can still be read and the tree still
    // shows the old content.
    const std::vector<HTREEITEM> gone = itemsShowing(tree, product, param);
    const std::string text = param;
    const bool removed = isArticleItem(tree, item) ? removeArticle((Q9Window)page, product, text.c_str())
                                                    : removeSubProduct((Q9Window)page, product, text.c_str());
    // When the removal did not take place the tree is left as it was, in step with the product.
    if (!removed || !IsWindow(page)) return;
    for (HTREEITEM g : gone) deleteTreeItem(tree, g);
    afterChange(page);
    SetFocus(tree);
    rebuildOtherTrees(page);
}

// ---- editing an article ------------------------------------------------------------------------
void check(HWND page, int expected, const char *title, int line) {
    // Works only with the debug option on, and only reports: the caller goes on after a mismatch.
    if (!gOptions.debug.current || listArrayCount() == expected) return;
    messageBoxF((Q9Window)page, 0, title, "%s på rad %d", title, line);
}

// The first entry stays first; the others in the order of their whole texts.
void sortAfterFirst(Q9List *named) {
    // With fewer than three entries there is at most one besides the first, and nothing to sort.
    if (named->count < 3) return;
    void *first = named->elements[0];
    // Traced with [H, c, a, b]: the last entry fills the first place, giving [b, c, a] with count
    // 3; sorted that is [a, b, c]; the count goes back to 4, the three move up one place and H
    // returns to the front: [H, a, b, c]. No entry is copied or freed.
    named->elements[0] = named->elements[named->count - 1];
    --named->count;
    lons_sort(named);
    named->elements[named->count++] = nullptr;
    std::memmove(&named->elements[1], &named->elements[0], (named->count - 1) * sizeof(void *));
    named->elements[0] = first;
}

void editArticle(HWND page) {
    HWND tree = treeOf(page);
    HTREEITEM item = selectedItem(tree);
    // The "editing" mark stops a second edit from starting while the handler's window is open and
    // the tree still sends notices.
    if (!item || !isArticleItem(tree, item) || GetPropW(page, L"editing")) return;
    const int before = listArrayCount();
    const std::string entry = itemParam(tree, item);
    const std::size_t eq = entry.find('=');
    // Splits at the first '=', so "H=valve=2" gives handler "H" and name "valve=2". Without any
    // '=' both become the whole entry, since npos + 1 wraps to 0.
    const std::string handler = entry.substr(0, eq), name = entry.substr(eq + 1);
    ItemHandlerInterface h{};
    copyStandardItemInterface(&h, handler.c_str());
    // Points into name, which therefore has to stay unchanged until the last handler call.
    char *article = const_cast<char *>(name.c_str());
    if (!h.slot[ITEM_FIND](article, nullptr)) {
        messageBoxF(nullptr, 0, "Item Handler Error", "LookupItem() failed to look up item %s", name.c_str());
        return;
    }
    Q9List *named = lons_create(8);
    if (!named) return;
    if (!h.slot[ITEM_GET_ATTRIBUTES](article, named)) {
        lons_freeDeep(named);
        return;
    }
    const int afterGet = listArrayCount();
    sortAfterFirst(named);
    const uint32_t attributes = named->count;
    Q9List *records = createlist(attributes + 1);
    Q9List *rows = createlist(attributes + 1);
    const int afterSort = listArrayCount();
    lonsToAttributes(named, records);
    attributesToLolos(records, rows);
    // The count was taken after records and rows were created, so only one new list per attribute
    // is expected: from 12 with 5 attributes, 17.
    check(page, afterSort + (int)attributes, "Invarians i DialogFuncAttribute/WM_NOTIFY/NM_DBLCLCK", __LINE__);
    SetPropW(page, L"editing", (HANDLE)1);
    disableDialogButtons(page);
    const int beforeEdit = listArrayCount();
    void *owner[2] = {windowOf(page), (void *)GetWindowLongPtrW(page, GWLP_HINSTANCE)};
    // The order matters: the second handler call is made only after an accepted edit, and the page
    // is tested last because it may have been closed during either call.
    if (h.slot[ITEM_EDIT_TYPE](rows, owner) && h.slot[ITEM_ALWAYS](nullptr, nullptr) && IsWindow(page)) {
        Q9List *edited = lolosToAttributes(rows, createlist(rows->count + 1));
        attributesToLons(edited, named);
        freeAttributeList(edited);
        // The set call below is given the list but no article name, so the article is looked up
        // again directly before it.
        h.slot[ITEM_FIND](article, nullptr);
        h.slot[ITEM_SET_ATTRIBUTES](named, nullptr);
        // Each row is a list of its own, so going from 5 rows to 7 raises the expected count by 2.
        const int delta = (int)rows->count - (int)attributes;
        check(page, beforeEdit + delta, "*DeliverItem outdoor i DialogFuncAttribute/WM_NOTIFY/NM_DBLCLCK", __LINE__);
        if (rows->count != attributes) markObjectDialogChanged(page, 0);
        // The value of the first attribute serves as the article's name, which is why
        // sortAfterFirst keeps that entry in front. An empty or unchanged value renames nothing.
        const char *first = named->count ? ns_value(static_cast<const char *>(named->elements[0])) : nullptr;
        if (first && *first && name != first) {
            renameArticleEverywhere(tree, first, entry.c_str());
            rebuildOtherTrees(page);
        }
    }
    if (IsWindow(page)) {
        RemovePropW(page, L"editing");
        enableDialogButtons(page);
    }
    // Reads rows->count and so must stand before rows is freed.
    check(page, beforeEdit + ((int)rows->count - (int)attributes), "DeliverItem outdoor i DialogFuncAttribute/WM_NOTIFY/NM_DBLCLCK",
          __LINE__);
    lolos_free(rows);
    freeAttributeList(records);
    // With rows and records gone the count must be back where it stood after the attributes were
    // fetched; once named is freed too, back where the method began.
    check(page, afterGet, "Inre outdoor i DialogFuncAttribute/WM_NOTIFY/NM_DBLCLCK", __LINE__);
    lons_freeDeep(named);
    check(page, before, "Yttre outdoor i DialogFuncAttribute/WM_NOTIFY/NM_DBLCLCK", __LINE__);
}

INT_PTR onNotify(HWND page, const NMHDR *n, LPARAM lParam) {
    if (n->idFrom != PRODUCT_TREE_VIEW) return FALSE;
    switch (n->code) {
    case TVN_SELCHANGEDW: onSelection(page, reinterpret_cast<const NMTREEVIEWW *>(lParam)); break;
    case NM_DBLCLK: editArticle(page); break;
    case TVN_KEYDOWN:
        if (reinterpret_cast<const NMTVKEYDOWN *>(lParam)->wVKey == VK_RETURN) {
            // Set before the edit, which runs its own message loop: an NM_RETURN arriving during
            // it finds the mark, removes it and starts nothing.
            SetPropW(page, L"returnTaken", (HANDLE)1);
            editArticle(page);
        }
        break;
    case NM_RETURN:
        // One Enter edits once, whichever of the two notices the tree sends.
        if (!RemovePropW(page, L"returnTaken")) editArticle(page);
        break;
    default: break;
    }
    return TRUE;
}

// ---- painting and destruction ---------------------------------------------------------------------
void onPaint(HWND page) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(page, &ps);
    Q9Obj *copy = tabbedCopy(windowOf(page));
    if (copy && copy->id == PIPE_Q9) {
        const Pipe *flow = static_cast<const Pipe *>(copy);
        char line[600];
        paintText(dc, 15, 10, translate("Innehåll"));
        std::snprintf(line, sizeof line, "%s\t%s", translate("Flöde till:"), flow->target ? get_object_label(flow->target) : "");
        paintText(dc, 65, 35, line);
        std::snprintf(line, sizeof line, "%s\t%s", translate("Flöde från:"), flow->source ? get_object_label(flow->source) : "");
        paintText(dc, 65, 55, line);
        if (product_record *tree = getPipeArticles(flow)) {
            const ContentCounts c = contentCounts(tree);
            const int counts[3] = {c.total, c.subProducts, c.articles};
            RECT client{}, buttons{};
            GetClientRect(page, &client);
            // The usual place of the buttons, 35 above the foot, holds when the page has no add
            // button to measure.
            buttons.top = client.bottom - 35;
            if (HWND add = GetDlgItem(page, PRODUCT_TREE_ADD)) {
                GetWindowRect(add, &buttons);
                // GetWindowRect gives screen coordinates; the rectangle is mapped as its two
                // corner points into the page's own.
                MapWindowPoints(nullptr, page, reinterpret_cast<POINT *>(&buttons), 2);
            }
            // The same function that onInit used to size the tree, fed with the buttons' real top,
            // so the counts land in the room left for them.
            const RECT place = contentCountsRect(client.right, buttons.top);
            for (int i = 0; i < 3; ++i) {
                std::snprintf(line, sizeof line, kCountFormats[i], translate(kCountTerms[i]), counts[i]);
                paintText(dc, place.left, place.top + COUNT_LINE * i, line);
            }
        }
    }
    EndPaint(page, &ps);
}

void onDestroy(HWND page) {
    destroyObjectDialogTabJumpList(page);
    const Q9List *traced = tracedArticleList();
    HWND diagram = copyDiagramWindow(windowOf(page));
    Env *env = diagram && isChildWindow((Q9Window)diagram) ? GetChildEnv((Q9Window)diagram) : nullptr;
    // The content may have changed what the traced flows carry.
    if (traced && traced->count && isArticleTrace() && env) markFlowsWithArticles(traced, env);
    // Removing a property that was never set does nothing, so one list of names serves a page that
    // was only partly created as well.
    for (const wchar_t *name : {L"info", L"tree_product", L"btn_add", L"btn_delete", L"btn_print", L"focusControl",
                                L"editing", L"returnTaken"})
        RemovePropW(page, name);
}

// The page width the painted article counts need with the dialog font beside the tree: they
// stand at the system's tab stops from x 265.
int contentPageWidthNeeded() {
    HDC dc = GetDC(nullptr);
    if (!dc) return 0;
    HGDIOBJ old = SelectObject(dc, getAppFont(APP_FONT_CONTROLS));
    int widest = 0;
    for (int i = 0; i < 3; ++i) {
        char line[256];
        // 9999 fills the four places of %4d, so the width holds for every count up to four digits.
        std::snprintf(line, sizeof line, kCountFormats[i], translate(kCountTerms[i]), 9999);
        const std::wstring w = toWide(line);
        widest = std::max(widest, (int)LOWORD(GetTabbedTextExtentW(dc, w.c_str(), (int)w.size(), 0, nullptr)));
    }
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    // With a widest line of 180 the page needs 265 + 180 + 15 = 460.
    return COUNT_X + widest + PAGE_MARGIN;
}
} // namespace

RECT contentCountsRect(int pageWidth, int buttonsY) {
    // Takes the measured line width back out of the page width. For 180 and buttons at y 400, a
    // page 460 or wider gets the counts at (265, 155); a narrower one gets them from (20, 330) to
    // (200, 390), 10 above the buttons.
    const int width = contentPageWidthNeeded() - COUNT_X - PAGE_MARGIN, height = 3 * COUNT_LINE;
    if (COUNT_X + width + PAGE_MARGIN <= pageWidth) return RECT{COUNT_X, COUNT_Y, COUNT_X + width, COUNT_Y + height};
    const int top = buttonsY - 10 - height;
    return RECT{20, top, 20 + width, top + height};
}

// Reads nothing from the page's controls, since adding and removing have already changed the
// products themselves.
void storeContentControls(HWND page, role_record *record) {
    HWND d = tabbedWindowOfPage(page);
    storeContentPage(tabbedCopy(d), tabbedSource(d), record);
}

int contentControlsChanged(HWND page, const role_record *record) {
    HWND d = tabbedWindowOfPage(page);
    return contentPageChanged(tabbedCopy(d), tabbedSource(d), record);
}

// Commands are told apart by control id alone and all are answered with TRUE. WM_DESTROY is
// cleaned up after and still returned as FALSE, leaving it to the default handling.
INT_PTR CALLBACK DialogFuncContent(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    if (dialogMessageFromOutside(page, message)) return TRUE;
    switch (message) {
    case WM_INITDIALOG: return onInit(page, reinterpret_cast<role_record *>(lParam));
    case WM_NOTIFY: return onNotify(page, reinterpret_cast<const NMHDR *>(lParam), lParam);
    case WM_COMMAND:
        if (LOWORD(wParam) == PRODUCT_TREE_ADD) addToProduct(page);
        if (LOWORD(wParam) == PRODUCT_TREE_DELETE) removeFromProduct(page);
        return TRUE;
    case WM_PAINT: onPaint(page); return TRUE;
    case WM_DESTROY: onDestroy(page); return FALSE;
    default: return FALSE;
    }
}
