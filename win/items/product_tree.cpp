// product_tree.cpp: the article tree of a flow in a tree view and the "Tillägg i produktlista"
// dialog.
#include "win/items/product_tree.h"

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "win/frame/context_help.h"
#include "frame/diag.h"
#include "frame/terms.h"
#include "frame/utility.h"
#include "items/article_tree.h"
#include "items/items.h"
#include "list/alloc.h"
#include "list/los.h"
#include "win/frame/win_utility.h"
#include "win/wtext.h"
#include "win/frame/app_messages.h"
#include "win/frame/message_table.h"

namespace {

// Shows a product with its articles and sub-products as tree items, and runs the dialog that picks
// an addition to a product. An item's parameter points at a text kept by keptText: a product's
// full name, or an article's entry with an '=' in it. That text is how items are told apart,
// matched and traced back to records, while the visible text is only the short name. fillProduct
// builds subtrees from the records; updateProductTree and renameArticleEverywhere bring other
// appearances of the same product or article into line. The dialog procedure keeps its parameter
// list as a window property and appends the choice to it.
const char *afterBackslash(const char *name) {
    const char *cut = name ? std::strrchr(name, '\\') : nullptr;
    return cut ? cut + 1 : (name ? name : "");
}

// Null when the item can't be read, so callers test the result before comparing it.
const char *itemParam(HWND tree, HTREEITEM item) {
    TVITEMW t{};
    t.mask = TVIF_PARAM;
    t.hItem = item;
    if (!SendMessageW(tree, TVM_GETITEMW, 0, (LPARAM)&t)) return nullptr;
    return reinterpret_cast<const char *>(t.lParam);
}

// Cut at 260 characters; the buffer starts empty, so a failed read gives an empty text.
std::wstring itemText(HWND tree, HTREEITEM item) {
    wchar_t text[261] = L"";
    TVITEMW t{};
    t.mask = TVIF_TEXT;
    t.hItem = item;
    t.pszText = text;
    t.cchTextMax = 261;
    SendMessageW(tree, TVM_GETITEMW, 0, (LPARAM)&t);
    return text;
}

HTREEITEM child(HWND tree, HTREEITEM item) { return TreeView_GetChild(tree, item); }
HTREEITEM next(HWND tree, HTREEITEM item) { return TreeView_GetNextSibling(tree, item); }

// Articles come first in name order, then the products in name order: the item to insert after.
HTREEITEM sortedPlace(HWND tree, HTREEITEM parent, const std::wstring &text, bool article) {
    // TVI_FIRST stands until some child belongs before the new item, and so also serves an empty
    // parent.
    HTREEITEM after = TVI_FIRST;
    for (HTREEITEM c = child(tree, parent); c; c = next(tree, c)) {
        bool isArticle = isArticleItem(tree, c);
        // The first product ends the articles, so a new article goes no further than here.
        if (article && !isArticle) break;
        // Names are compared without regard to case, and only within the same kind. Among articles
        // A, C and product P, article B stops at C and goes after A; product O passes both
        // articles, stops at P and goes after C. A name equal to an existing one goes after it.
        if (isArticle == article && lstrcmpiW(itemText(tree, c).c_str(), text.c_str()) > 0) break;
        after = c;
    }
    return after;
}

// What an item's parameter points at: a text of the program's own, kept for the life of the
// process, never the product record's. A record's name and entries go when another diagram
// reads the product again or an article is renamed, while the tree still shows them; an item
// finds its product again by name. One copy of each text, however often it is shown.
const char *keptText(const char *text) {
    // A set doesn't move its elements when others are added, so a pointer handed out earlier stays
    // valid. Nothing may be erased from it while a tree is showing.
    static std::set<std::string> texts;
    return texts.insert(text ? text : "").first->c_str();
}

HTREEITEM insertItem(HWND tree, HTREEITEM parent, HTREEITEM after, const char *text, const char *param) {
    std::wstring w = toWide(text);
    TVINSERTSTRUCTW in{};
    in.hParent = parent;
    in.hInsertAfter = after;
    in.item.mask = TVIF_TEXT | TVIF_PARAM;
    in.item.pszText = const_cast<wchar_t *>(w.c_str());
    // The tree view copies the visible text but stores the parameter as a bare pointer, which is
    // why it must come from keptText and not from w or the caller's buffer.
    in.item.lParam = reinterpret_cast<LPARAM>(keptText(param));
    return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, (LPARAM)&in));
}

const char *entryAt(const Q9List *list, uint32_t i) {
    return list && i < list->count ? static_cast<const char *>(list->elements[i]) : nullptr;
}

// Sub-products below the item; a name cycle or a very deep tree ends at the walk depth.
void fillProduct(HWND tree, HTREEITEM item, product_record *product, int depth) {
    // The walking mark means this record is already open further up the same walk; entering it
    // again would never end.
    if (!product || depth > PRODUCT_WALK_DEPTH || product->walking) return;
    product->walking = 1;
    for (uint32_t i = 0; product->articles && i < product->articles->count; ++i)
        if (const char *entry = entryAt(product->articles, i)) {
            // The value part is what the user sees and the whole entry becomes the parameter:
            // ITEM=Screw shows as Screw.
            const char *value = ns_value(entry);
            insertArticleItem(tree, item, value ? value : entry, entry);
        }
    for (uint32_t i = 0; product->subProducts && i < product->subProducts->count; ++i) {
        product_record *sub = findProduct(entryAt(product->subProducts, i));
        // A sub-product is stored by name, and the name may find no record. That one is reported
        // and left out, and the loop goes on with the others.
        if (!sub) {
            Q9_PANIC();
            continue;
        }
        // Tested before the node is inserted, so a cycle leaves no empty node behind. If A holds B
        // and B holds A, B appears under A, but no second A under B.
        if (sub->walking || depth + 1 > PRODUCT_WALK_DEPTH) continue;
        std::wstring text = toWide(afterBackslash(sub->name));
        HTREEITEM node = insertItem(tree, item, sortedPlace(tree, item, text, false), afterBackslash(sub->name), sub->name);
        fillProduct(tree, node, sub, depth + 1);
    }
    // Must be reached on every path after the mark is set: a record left marked would show as
    // empty in later walks. The loops above therefore leave only by continue.
    product->walking = 0;
}

void updateSubtree(HWND tree, HTREEITEM first, HTREEITEM changed, product_record *product, int mode) {
    for (HTREEITEM item = first; item; item = next(tree, item)) {
        // The changed item is passed over with everything below it, so this adds nothing there.
        if (item == changed) continue;
        const char *param = itemParam(tree, item);
        if (!isArticleItem(tree, item) && param && std::strcmp(param, product->name) == 0) {
            // The addition is taken to be the last entry of the record's list, so the record must
            // have been extended before this call.
            if (mode == PRODUCT_TREE_SUBPRODUCT_ADDED) {
                uint32_t n = product->subProducts ? product->subProducts->count : 0;
                // addProductNode puts in the sub-product together with all it contains, in its
                // sorted place.
                if (product_record *sub = n ? findProduct(entryAt(product->subProducts, n - 1)) : nullptr)
                    addProductNode(tree, item, sub);
            } else {
                uint32_t n = product->articles ? product->articles->count : 0;
                if (const char *entry = n ? entryAt(product->articles, n - 1) : nullptr) {
                    const char *value = ns_value(entry);
                    insertArticleItem(tree, item, value ? value : entry, entry);
                }
            }
            // A matching item isn't searched further down; going on would also visit the nodes
            // just added.
            continue;
        }
        if (HTREEITEM c = child(tree, item)) updateSubtree(tree, c, changed, product, mode);
    }
}

// Gathers handles without changing anything, so the caller can alter the items afterwards without
// disturbing the walk. Matching is by the whole entry, not by the visible text.
void collectArticleItems(HWND tree, HTREEITEM first, const std::string &entry, std::vector<HTREEITEM> &out) {
    for (HTREEITEM item = first; item; item = next(tree, item)) {
        const char *param = itemParam(tree, item);
        if (isArticleItem(tree, item) && param && entry == param) out.push_back(item);
        if (HTREEITEM c = child(tree, item)) collectArticleItems(tree, c, entry, out);
    }
}

// ---- the dialog ---------------------------------------------------------------------------------
std::vector<std::string> g_shown, g_full; // the product names offered and their full names

// Same order as the controls array in onAddInitDialog, the article button before the product
// button; the two are paired by index.
const wchar_t *const kProps[] = {L"hRadio_item", L"hRadio_product", L"hCombo_prods", L"hButton_ok",
                                 L"hButton_cancel"};

// The one way out for OK, cancel and close. It empties the name lists, so a caller must have
// finished with g_shown and g_full; the parameter list's property stays until WM_DESTROY.
void endAddDialog(HWND window, INT_PTR result) {
    for (const wchar_t *p : kProps) RemovePropW(window, p);
    g_shown.clear();
    g_full.clear();
    endOwnDialog(window, result);
}

std::wstring comboText(HWND combo) {
    wchar_t text[261] = L"";
    GetWindowTextW(combo, text, 261);
    return text;
}

void fillCombo(HWND window, bool products, const Q9List *parameter) {
    HWND combo = GetDlgItem(window, ADD_PRODUCT_COMBO);
    // The combo is created disabled and becomes usable with the first fill.
    EnableWindow(combo, TRUE);
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    g_shown.clear();
    g_full.clear();
    Q9List *names = los_create(16);
    if (products) {
        collectAllProductNames(names);
        for (uint32_t i = 0; i < names->count; ++i) {
            const char *name = entryAt(names, i);
            if (!name || los_find(name, parameter)) continue; // itself, or one that contains it
            // Both vectors grow together, so one index gives the short name and its full name.
            // They are copies, which lets the collected names be freed below.
            g_full.push_back(name);
            g_shown.push_back(afterBackslash(name));
            SendMessageW(combo, CB_ADDSTRING, 0, (LPARAM)toWide(afterBackslash(name)).c_str());
        }
    } else {
        collectAllArticleNames(names);
        for (uint32_t i = 0; i < names->count; ++i)
            if (const char *name = entryAt(names, i))
                if (*name) SendMessageW(combo, CB_ADDSTRING, 0, (LPARAM)toWide(name).c_str());
    }
    los_freeDeep(names);
    // Selecting by message sends no CBN_SELCHANGE, so the OK button has to be set here. With no
    // names the combo text is empty and OK stays disabled.
    SendMessageW(combo, CB_SETCURSEL, 0, 0);
    EnableWindow(GetDlgItem(window, ADD_PRODUCT_OK), !comboText(combo).empty());
}

} // namespace

// The '=' in the parameter is the only mark that separates the kinds, so an article entry must
// have one and a product name must not. An item without a readable parameter counts as no article.
int isArticleItem(HWND tree, HTREEITEM item) {
    const char *param = itemParam(tree, item);
    return param && std::strchr(param, '=') != nullptr;
}

HWND createProductTreeControls(HWND parent, HINSTANCE instance, product_record *product, HWND *addButton,
                               HWND *deleteButton) {
    // Registers the tree-view class, which must happen before the window is created.
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_TREEVIEW_CLASSES};
    InitCommonControlsEx(&icc);
    HWND tree =
        makeDialogControl(parent, WC_TREEVIEWW, "",
                          WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | WS_TABSTOP,
                          WS_EX_CLIENTEDGE, 20, 75, 240, 240, PRODUCT_TREE_VIEW);
    HWND add = makeDialogControl(parent, L"BUTTON", translate("Lägg till..."), BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED,
                                 0, 20, 355, 115, 30, PRODUCT_TREE_ADD);
    HWND del = makeDialogControl(parent, L"BUTTON", translate("Ta bort"), BS_PUSHBUTTON | WS_TABSTOP, 0, 145, 355, 115,
                                 30, PRODUCT_TREE_DELETE);
    // Testing here keeps the message box of buildProductTree from appearing for a flow without a
    // product; the tree then stays empty and there is nothing to delete.
    if (product)
        buildProductTree(tree, product);
    else
        EnableWindow(del, FALSE);
    // Either output may be null if the caller has no use for that button. The add button is handed
    // over still disabled.
    if (addButton) *addButton = add;
    if (deleteButton) *deleteButton = del;
    return tree;
}

// Adds a root without emptying the tree first. A null product gives a message and a null handle.
HTREEITEM buildProductTree(HWND tree, product_record *product) {
    if (!product) {
        messageBoxF(nullptr, Q9_MB_OK, translate("Information"), "%s",
                    translate("Detta flöde har inte några produkter eller artiklar..."));
        return nullptr;
    }
    HTREEITEM root = insertItem(tree, TVI_ROOT, TVI_LAST, afterBackslash(product->name), product->name);
    if (root) fillProduct(tree, root, product, 0);
    return root;
}

HTREEITEM addProductNode(HWND tree, HTREEITEM parent, product_record *product) {
    if (!product) return nullptr;
    std::wstring text = toWide(afterBackslash(product->name));
    HTREEITEM item =
        insertItem(tree, parent, sortedPlace(tree, parent, text, false), afterBackslash(product->name), product->name);
    // The depth starts again at 0 here, however deep the parent lies, so the limit applies to the
    // new subtree alone.
    if (item) fillProduct(tree, item, product, 0);
    return item;
}

// The name shown and the entry kept are separate arguments; the entry needs its '=' for the item
// to count as an article from then on.
HTREEITEM insertArticleItem(HWND tree, HTREEITEM productItem, const char *articleName, const char *entry) {
    std::wstring text = toWide(articleName ? articleName : "");
    return insertItem(tree, productItem, sortedPlace(tree, productItem, text, true), articleName ? articleName : "",
                      entry);
}

void updateProductTree(HWND tree, HTREEITEM changed, product_record *product, int mode) {
    // updateSubtree treats whatever is not the sub-product mode as an article, so other values
    // must be stopped here.
    if (mode != PRODUCT_TREE_SUBPRODUCT_ADDED && mode != PRODUCT_TREE_ARTICLE_ADDED) {
        Q9_PANIC();
        return;
    }
    if (!product) return;
    HTREEITEM root = TreeView_GetRoot(tree);
    // The search begins below the root, so the root item itself gets no addition from this.
    if (root) updateSubtree(tree, child(tree, root), changed, product, mode);
}

void renameArticleEverywhere(HWND tree, const char *newName, const char *oldEntry) {
    if (!oldEntry || !newName) return;
    std::string old = oldEntry; // the text may be one of those replaced below
    // For ITEM=Screw and the new name Bolt, type is ITEM and renamed is ITEM=Bolt; the type in
    // front of the '=' is kept.
    std::string type = old.substr(0, old.find('='));
    std::string renamed = type + "=" + newName;
    std::vector<HTREEITEM> items;
    // Items are found by their old entry, so they are collected before any parameter is replaced.
    if (HTREEITEM root = TreeView_GetRoot(tree)) collectArticleItems(tree, root, old, items);

    Q9List *products = getProductList();
    for (uint32_t i = 0; products && i < products->count; ++i) {
        product_record *p = static_cast<product_record *>(products->elements[i]);
        for (uint32_t j = 0; p && p->articles && j < p->articles->count; ++j)
            if (const char *e = entryAt(p->articles, j))
                if (old == e) wfree(los_replaceCopy(p->articles, renamed.c_str(), j));
    }
    if (products) listfree(products);

    for (HTREEITEM item : items) {
        std::wstring text = toWide(newName);
        TVITEMW t{};
        // Text and parameter change together. With the text alone, the next rename would look for
        // ITEM=Bolt and miss items still carrying ITEM=Screw.
        t.mask = TVIF_TEXT | TVIF_PARAM;
        t.hItem = item;
        t.pszText = const_cast<wchar_t *>(text.c_str());
        t.lParam = reinterpret_cast<LPARAM>(keptText(renamed.c_str()));
        SendMessageW(tree, TVM_SETITEMW, 0, (LPARAM)&t);
    }
}

// The tree view removes the item's children with it. Only the view changes; the product records
// are not touched.
void deleteTreeItem(HWND tree, HTREEITEM item) { TreeView_DeleteItem(tree, item); }

char *getTreeRootText(HWND tree, char *buffer, std::size_t size) {
    if (!buffer || size == 0) return buffer;
    // Set first, so an empty tree gives an empty string; a longer root text is cut to fit with its
    // terminator.
    buffer[0] = 0;
    if (HTREEITEM root = TreeView_GetRoot(tree)) {
        std::string text = fromWide(itemText(tree, root).c_str());
        std::snprintf(buffer, size, "%s", text.c_str());
    }
    return buffer;
}

namespace {
using AddHandler = INT_PTR (*)(HWND window, Q9List *parameter, WPARAM wParam, LPARAM lParam);

INT_PTR onAddInitDialog(HWND window, Q9List *, WPARAM, LPARAM lParam) {
    // The property isn't set yet at this message, so the list comes from lParam and the handler's
    // own parameter argument is unused.
    Q9List *parameter = reinterpret_cast<Q9List *>(lParam);
    // Must come before the click sent below, because the command it causes reads the list from
    // this property.
    SetPropW(window, L"AddToProductList", parameter);
    // The first entry of the list names the product that gets the addition; only the part after
    // its last backslash is shown.
    char caption[600];
    std::snprintf(caption, sizeof caption, "%s '%s'", translate("Tillägg i produktlista"),
                  afterBackslash(entryAt(parameter, 0)));
    SetWindowTextW(window, toWide(caption).c_str());
    HWND product = makeDialogControl(window, L"BUTTON", translate("Produkt"), BS_AUTORADIOBUTTON | WS_TABSTOP, 0, 20,
                                     35, 100, 25, ADD_PRODUCT_RADIO_PRODUCT);
    HWND article = makeDialogControl(window, L"BUTTON", translate("Artikel"), BS_AUTORADIOBUTTON | WS_TABSTOP, 0, 160,
                                     35, 100, 25, ADD_PRODUCT_RADIO_ARTICLE);
    HWND combo = makeDialogControl(
        window, WC_COMBOBOXW, "", CBS_DROPDOWN | CBS_SORT | WS_VSCROLL | CBS_AUTOHSCROLL | WS_TABSTOP | WS_DISABLED, 0,
        20, 80, 260, 340, ADD_PRODUCT_COMBO);
    HWND ok = makeDialogControl(window, L"BUTTON", translate("OK"), BS_PUSHBUTTON | WS_TABSTOP, 0, 300, 160, 40, 25,
                                ADD_PRODUCT_OK);
    HWND cancel = makeDialogControl(window, L"BUTTON", translate("Avbryt"), BS_PUSHBUTTON | WS_TABSTOP, 0, 380, 160, 60,
                                    25, ADD_PRODUCT_CANCEL);
    HWND controls[] = {article, product, combo, ok, cancel};
    for (int i = 0; i < 5; ++i) SetPropW(window, kProps[i], controls[i]);
    EnableWindow(ok, FALSE);
    // The click is handled before SendMessageW returns: it checks the button and runs fillCombo.
    // So the combo and OK must exist by now, and the line disabling OK must come first, or it
    // would undo what fillCombo enabled.
    SendMessageW(product, BM_CLICK, 0, 0);
    SetFocus(combo);
    fitDialogToControls(window);
    return FALSE;
}

INT_PTR onAddPaint(HWND window, Q9List *, WPARAM, LPARAM) {
    PAINTSTRUCT ps;
    // BeginPaint and EndPaint must both run, as they mark the area as painted; otherwise WM_PAINT
    // would keep coming. Font and background mode go back before the context is released.
    HDC dc = BeginPaint(window, &ps);
    HGDIOBJ old = SelectObject(dc, (HFONT)SendMessageW(window, WM_GETFONT, 0, 0));
    int mode = SetBkMode(dc, TRANSPARENT);
    std::wstring text = toWide(translate("Välj typ av tillägg:"));
    TextOutW(dc, 20, 15, text.c_str(), (int)text.size());
    SetBkMode(dc, mode);
    SelectObject(dc, old);
    EndPaint(window, &ps);
    return TRUE;
}

// OK is enabled while the combo holds a text (the chosen entry's, on a change of selection).
void comboChanged(HWND window, WPARAM wParam) {
    HWND combo = GetDlgItem(window, ADD_PRODUCT_COMBO);
    std::wstring text = comboText(combo);
    // At this notification the edit part still holds the previous text, so the new choice is read
    // from the list by its index.
    if (HIWORD(wParam) == CBN_SELCHANGE) {
        int i = (int)SendMessageW(combo, CB_GETCURSEL, 0, 0);
        wchar_t chosen[261] = L"";
        // The length excludes the terminating zero: 260 characters just fit into 261 places, and a
        // longer entry is not copied.
        if (i >= 0 && SendMessageW(combo, CB_GETLBTEXTLEN, i, 0) < 261)
            SendMessageW(combo, CB_GETLBTEXT, i, (LPARAM)chosen);
        text = chosen;
    }
    EnableWindow(GetDlgItem(window, ADD_PRODUCT_OK), !text.empty());
}

// The entry chosen goes to the end of the list as ITEM or PRODUCT (a product by its full name).
void addChosen(HWND window, Q9List *parameter) {
    std::string text = fromWide(comboText(GetDlgItem(window, ADD_PRODUCT_COMBO)).c_str());
    char entry[600];
    if (IsDlgButtonChecked(window, ADD_PRODUCT_RADIO_ARTICLE) == BST_CHECKED) {
        make_namedstring(entry, sizeof entry, "ITEM", text.c_str());
    } else {
        // A typed name that matches none of those offered is used as it stands.
        std::string full = text;
        // The combo sorts its entries (CBS_SORT), so its index doesn't fit g_shown; the search
        // goes by text instead.
        for (std::size_t i = 0; i < g_shown.size(); ++i)
            if (g_shown[i] == text) {
                full = g_full[i];
                break;
            }
        make_namedstring(entry, sizeof entry, "PRODUCT", full.c_str());
    }
    if (parameter) los_appendCopy(parameter, entry);
    // The result is the list pointer itself, non-zero for a choice made; cancel and close give 0.
    // The lists of names were read above, before this clears them.
    endAddDialog(window, (INT_PTR)parameter);
}

INT_PTR onAddCommand(HWND window, Q9List *parameter, WPARAM wParam, LPARAM) {
    switch (LOWORD(wParam)) {
    case ADD_PRODUCT_RADIO_PRODUCT: fillCombo(window, true, parameter); return TRUE;
    case ADD_PRODUCT_RADIO_ARTICLE: fillCombo(window, false, parameter); return TRUE;
    case ADD_PRODUCT_COMBO: comboChanged(window, wParam); return TRUE;
    case ADD_PRODUCT_OK: addChosen(window, parameter); return TRUE;
    case ADD_PRODUCT_CANCEL:
    case IDCANCEL: endAddDialog(window, 0); return TRUE; // Esc, as Avbryt
    default: return FALSE;
    }
}

INT_PTR onAddClose(HWND window, Q9List *, WPARAM, LPARAM) {
    endAddDialog(window, 0);
    return TRUE;
}

INT_PTR onAddHelp(HWND window, Q9List *, WPARAM, LPARAM lParam) {
    prodDialog_q9Helper(reinterpret_cast<HELPINFO *>(lParam), window);
    return TRUE;
}

// Runs however the dialog ended, and late enough that messages arriving after endAddDialog still
// find the list.
INT_PTR onAddDestroy(HWND window, Q9List *, WPARAM, LPARAM) {
    RemovePropW(window, L"AddToProductList");
    return FALSE;
}

// Handlers listed here also receive the parameter list, which AddToProductListProc looks up for
// each message.
constexpr MessageRow<AddHandler> kAddMessages[] = {
    {WM_INITDIALOG, onAddInitDialog},
    {WM_PAINT, onAddPaint},
    {WM_COMMAND, onAddCommand},
    {WM_CLOSE, onAddClose},
    {WM_HELP, onAddHelp},
    {WM_DESTROY, onAddDestroy},
};
static_assert(eachMessageOnce(kAddMessages), "a message has two rows in kAddMessages");
} // namespace

INT_PTR CALLBACK AddToProductListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (dialogMessageFromOutside(window, message)) return TRUE;
    // Null for messages that come before WM_INITDIALOG has stored the list, so handlers that may
    // run then must not rely on it.
    Q9List *parameter = static_cast<Q9List *>(GetPropW(window, L"AddToProductList"));
    if (const auto *row = findMessage(kAddMessages, message)) return row->handle(window, parameter, wParam, lParam);
    return FALSE;
}
