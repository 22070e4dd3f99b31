// object_dialog.cpp: the tabbed property window of an object, in its least form (see the
// header): the tabs, the attribute page and a flow's content page. Nothing is edited here, so
// the window works on the object itself and OK, Avbryt and the close box only close it.
#include "object_dialog.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "attribute_panel.h"
#include "context_help.h"
#include "dialogs/dialog_iface.h"
#include "frame/childtable.h"
#include "frame/diag.h"
#include "frame/terms.h"
#include "frame/utility.h"
#include "items/article_tree.h"
#include "items/items.h"
#include "list/alloc.h"
#include "list/los.h"
#include "list/sortkeys.h"
#include "model/attribute.h"
#include "model/env.h"
#include "model/object_utility.h"
#include "model/objects.h"
#include "model/rows.h"
#include "product_tree.h"
#include "win_utility.h"
#include "wtext.h"

namespace {

// CreateWindowExW finds the window procedures through these two names, so registerClasses has to
// run before a dialog or a page is made.
const wchar_t kClass[] = L"ObjectDialog";
const wchar_t kPageClass[] = L"ObjectDialogPage";
const char kFile[] = "object_dialog.cpp";

// The tab captions stand as they are, blanks included, not translated.
const char *const kCaptions[7] = {" Egenskaper ", " Attribut ",      " Ägare ",          " Ansvarig ",
                                  " Service ",    " Inställningar ", " Flödesinnehåll "};

// Set by registerClasses and used for every control and page created here, so it must be in place
// before WM_CREATE runs.
HINSTANCE g_instance = nullptr;
// WM_CREATE runs inside CreateWindowExW, so the opener sets this just before that call, and the
// window procedure moves it into the "source" property and clears it.
Q9Obj *g_handOver = nullptr; // the object of the window being created

Q9Obj *sourceOf(HWND dialog) { return static_cast<Q9Obj *>(GetPropW(dialog, L"source")); }

// The tabbed window of a page: page -> tab control -> dialog.
HWND dialogOfPage(HWND page) { return GetParent(GetParent(page)); }

// The index is stored plus one so that a missing property, which reads as null, can't pass for
// page 0. Page 1 is stored as 2 and comes back as 1; a window without the property gives -1.
int pageIndex(HWND page) { return (int)(INT_PTR)GetPropW(page, L"pageIndex") - 1; }

// A pipe counts only when its avancerat field is set; the other four kinds always do. The cast to
// Pipe is good only under the PIPE_Q9 case.
bool isTabbedKind(const Q9Obj *o) {
    switch (o->id) {
    case PROCESS_Q9:
    case BORDER_Q9:
    case STORE_Q9:
    case RESOURCE_Q9: return true;
    case PIPE_Q9: return static_cast<const Pipe *>(o)->avancerat != 0;
    default: return false;
    }
}

// ---- the attribute page -----------------------------------------------------------------------

void buildAttributePage(HWND dialog, HWND page, Q9Obj *o) {
    // An object without an attribute list leaves the page empty; WM_PAINT then finds no list view
    // and draws no column titles.
    Q9List *attributes = getQ9ObjAttr(o);
    if (!attributes) return;
    // Formulas not computed yet are computed now, so the page shows values.
    recalc_object_attributes(o);
    setAttributeOwner(o);
    setAttributeInstance(g_instance);
    Q9List *rows = attributesToLolos(attributes, createlist(6));
    if (!rows) return;
    // The dialog keeps the rows, not the page: attributeNotice reads them from here and
    // destroyPage frees them. The panel works on this same list, so it must live as long as the
    // page does.
    SetPropW(dialog, L"data_lolos", rows);
    char title[600];
    std::snprintf(title, sizeof title, "%s %s", translate("Attributlista för: "), get_object_label(o));
    createAttributePanel(page, g_instance, title, rows, 1, 0);
    SetFocus(GetDlgItem(page, ATTR_PANEL_NAME));
}

// Passes the list view's notifications on to the panel, with the rows fetched from the dialog.
// Without rows there is nothing to select and the notice is dropped.
void attributeNotice(HWND page, const NMHDR *n, LPARAM lParam) {
    Q9List *rows = static_cast<Q9List *>(GetPropW(dialogOfPage(page), L"data_lolos"));
    if (!rows) return;
    if (n->code == NM_CLICK) attributeSelectClicked(page, rows);
    if (n->code == NM_SETFOCUS) refreshAttributeSelection(page);
    if (n->code == LVN_KEYDOWN) {
        // Only LVN_KEYDOWN carries an NMLVKEYDOWN, so lParam may be read as one only inside this
        // test.
        WORD key = reinterpret_cast<const NMLVKEYDOWN *>(lParam)->wVKey;
        if (key == VK_UP) attributeSelectPrevious(page, n->hwndFrom, rows);
        if (key == VK_DOWN) attributeSelectNext(page, n->hwndFrom, rows);
    }
}

// ---- the content page -------------------------------------------------------------------------

void buildContentPage(HWND page, Q9Obj *o) {
    // Guards the cast to Pipe below; createTabs gives the content tab to pipes only.
    if (o->id != PIPE_Q9) return;
    // Both start as null so that the tests below skip a button that was not created.
    HWND add = nullptr, remove = nullptr;
    HWND tree = createProductTreeControls(page, g_instance, getPipeArticles(static_cast<Pipe *>(o)), &add, &remove);
    makeDialogControl(page, L"BUTTON", translate("Skriv ut"), WS_DISABLED | BS_PUSHBUTTON | WS_TABSTOP, 0, 270, 355,
                      115, 30, CONTENT_PRINT);
    // Adding to and removing from products are not offered by this window.
    if (add) EnableWindow(add, FALSE);
    if (remove) EnableWindow(remove, FALSE);
    if (tree) SetFocus(tree);
}

void markModified(HWND dialog) { setTitleModifiedMark(dialog, 1, 1); }

void setDialogButtons(HWND dialog, BOOL on) {
    EnableWindow(GetDlgItem(dialog, IDOK), on);
    EnableWindow(GetDlgItem(dialog, IDCANCEL), on);
}

// An article's attributes, edited in its item handler's attribute window. They belong to the
// handler: an edit takes effect at once.
void editArticle(HWND page, HWND tree) {
    HTREEITEM item = TreeView_GetSelection(tree);
    if (!item || !isArticleItem(tree, item)) return;
    TVITEMW it{};
    it.mask = TVIF_PARAM;
    it.hItem = item;
    if (!TreeView_GetItem(tree, &it) || !it.lParam) return;
    // The tree item's text has the form handler=name, split at the first '='. "stock=bolt" gives
    // handler "stock" and name "bolt"; "a=b=c" gives "a" and "b=c". The copy keeps the old text at
    // hand for renameArticleEverywhere after the edit.
    const std::string entry = reinterpret_cast<const char *>(it.lParam);
    const std::size_t equals = entry.find('=');
    if (equals == std::string::npos) return;
    const std::string handler = entry.substr(0, equals), name = entry.substr(equals + 1);
    ItemHandlerInterface h{};
    copyStandardItemInterface(&h, handler.c_str());
    if (!h.slot[ITEM_FIND] || !h.slot[ITEM_FIND](const_cast<char *>(name.c_str()), nullptr)) {
        messageBoxF(nullptr, 0, "Item Handler Error", "LookupItem() failed to look up item %s", name.c_str());
        return;
    }
    Q9List *named = lons_create(8);
    if (!named) return;
    if (!h.slot[ITEM_GET_ATTRIBUTES](const_cast<char *>(name.c_str()), named)) {
        lons_freeDeep(named);
        return;
    }
    // The name entry stays first; the others in order of their text.
    if (named->count > 2) {
        // Sorts all but the first entry. With N,c,a,b the last entry moves to the front and the
        // count drops to 3: b,c,a. Sorting gives a,b,c, the appended null brings the count back to
        // 4, the move shifts three pointers up to a,a,b,c, and N goes back in front: N,a,b,c. With
        // two entries or fewer there is nothing to sort.
        void *first = named->elements[0];
        named->elements[0] = named->elements[--named->count];
        lons_sort(named);
        appendlist(named, nullptr);
        std::memmove(&named->elements[1], &named->elements[0], (named->count - 1) * sizeof(void *));
        named->elements[0] = first;
    }
    // Held against the count of named after the edit to tell whether the dialog is to be marked as
    // modified.
    const uint32_t before = named->count;
    Q9List *attributes = lonsToAttributes(named, createlist(before + 1));
    Q9List *rows = attributesToLolos(attributes, createlist(before + 1));
    HWND dialog = dialogOfPage(page);
    void *pair[2] = {dialog, g_instance};
    // OK and Avbryt destroy the dialog, which is still needed after the edit. From here on there
    // must be no early return, since the buttons are enabled again and the lists freed at the end.
    setDialogButtons(dialog, FALSE);
    // The order matters: without rows no editor opens, and ITEM_ALWAYS is called only when the
    // editor has returned nonzero. Otherwise nothing is written back.
    if (rows && h.slot[ITEM_EDIT_TYPE](rows, pair) && h.slot[ITEM_ALWAYS](nullptr, nullptr)) {
        Q9List *edited = lolosToAttributes(rows, createlist(rows->count + 1));
        attributesToLons(edited, named);
        // ITEM_SET_ATTRIBUTES gets only the list and no name, so the article is looked up again
        // first, still under its old name.
        h.slot[ITEM_FIND](const_cast<char *>(name.c_str()), nullptr);
        h.slot[ITEM_SET_ATTRIBUTES](named, nullptr);
        if (named->count != before) markModified(dialog);
        if (edited && edited->count) {
            const attribute *a = static_cast<const attribute *>(edited->elements[0]);
            // The first attribute holds the article's name, which is why the sorting above left it
            // in place. If "stock=bolt" gets the new name "nut", the tree is given "nut" together
            // with the old entry; an empty or unchanged name renames nothing.
            if (a && a->value && *a->value && name != a->value) renameArticleEverywhere(tree, a->value, entry.c_str());
        }
        freeAttributeList(edited);
    }
    setDialogButtons(dialog, TRUE);
    lolos_free(rows);
    freeAttributeList(attributes);
    lons_freeDeep(named);
}

// Enter comes as NM_RETURN after its TVN_KEYDOWN: answered once, so one attribute window opens.
void contentNotice(HWND page, const NMHDR *n, LPARAM) {
    if (n->code == NM_DBLCLK || n->code == NM_RETURN) editArticle(page, n->hwndFrom);
}

// ---- pages ------------------------------------------------------------------------------------

LRESULT CALLBACK pageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NOTIFY: {
        const NMHDR *n = reinterpret_cast<const NMHDR *>(lParam);
        // Control ids are only compared within a page, so the page index is tested too before the
        // notice goes to the panel.
        if (n->idFrom == ATTR_PANEL_LIST && pageIndex(page) == OBJECT_PAGE_ATTRIBUTE) attributeNotice(page, n, lParam);
        if (n->idFrom == PRODUCT_TREE_VIEW) contentNotice(page, n, lParam);
        return 0;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(page, &ps);
        if (pageIndex(page) == OBJECT_PAGE_ATTRIBUTE && GetDlgItem(page, ATTR_PANEL_LIST))
            attributeColumnTitles(page, dc, 0);
        if (pageIndex(page) == OBJECT_PAGE_CONTENT) {
            // The font and background mode are put back before EndPaint, so the device context is
            // returned as it was received.
            HGDIOBJ old = SelectObject(dc, getAppFont(2));
            int mode = SetBkMode(dc, TRANSPARENT);
            std::wstring t = toWide(translate("Innehåll"));
            TextOutW(dc, 15, 10, t.c_str(), (int)t.size());
            SetBkMode(dc, mode);
            SelectObject(dc, old);
        }
        EndPaint(page, &ps);
        return 0;
    }
    // Gives static controls the same background as the page class. It is a system brush and must
    // not be deleted.
    case WM_CTLCOLORSTATIC: return (LRESULT)GetSysColorBrush(COLOR_BTNFACE);
    case WM_DESTROY: RemovePropW(page, L"pageIndex"); return 0;
    }
    return DefWindowProcW(page, message, wParam, lParam);
}

// Takes down the current page on a tab change and when the dialog goes. The window is destroyed
// before the rows are freed, because its controls may still send notices that read them. Both
// properties are removed, so a second call finds nothing to destroy or free.
void destroyPage(HWND dialog) {
    if (HWND page = static_cast<HWND>(GetPropW(dialog, L"dlg"))) DestroyWindow(page);
    RemovePropW(dialog, L"dlg");
    if (Q9List *rows = static_cast<Q9List *>(RemovePropW(dialog, L"data_lolos"))) lolos_free(rows);
}

void createPage(HWND dialog, int index) {
    destroyPage(dialog);
    Q9Obj *o = sourceOf(dialog);
    HWND tab = static_cast<HWND>(GetPropW(dialog, L"tabwnd"));
    if (!o || !tab) return;
    RECT r;
    GetClientRect(tab, &r);
    // Turns the tab control's client rectangle into the area left for a page below the tabs.
    TabCtrl_AdjustRect(tab, FALSE, &r);
    // The page must be a child of the tab control, because dialogOfPage climbs exactly two
    // parents. WS_EX_CONTROLPARENT lets the Tab key reach the controls inside the page. The size
    // is kept from going negative: an area 3 wide would give -2 and becomes 0.
    HWND page = CreateWindowExW(WS_EX_CONTROLPARENT, kPageClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                                r.left, r.top, std::max(0L, r.right - r.left - 5), std::max(0L, r.bottom - r.top - 5),
                                tab, (HMENU)(INT_PTR)(1000 + index), g_instance, nullptr);
    if (!page) return;
    // Set before the page is filled, since controls may send WM_NOTIFY while they are being made
    // and pageProc looks at the index. Pages other than the attribute and content pages get no
    // controls here.
    SetPropW(page, L"pageIndex", (HANDLE)(INT_PTR)(index + 1));
    SetPropW(dialog, L"dlg", page);
    if (index == OBJECT_PAGE_ATTRIBUTE) buildAttributePage(dialog, page, o);
    if (index == OBJECT_PAGE_CONTENT) buildContentPage(page, o);
}

// ---- the tabbed window ------------------------------------------------------------------------

void createTabs(HWND dialog, Q9Obj *o) {
    RECT c;
    GetClientRect(dialog, &c);
    // The tabs take two thirds of the width less a margin: in a client area 900 wide they are 570
    // wide and end at 580, while the buttons start at 760 and 830.
    HWND tab = CreateWindowExW(0, WC_TABCONTROLW, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP, c.left + 10,
                               c.top + 10, 2 * c.right / 3 - 30, c.bottom - 20, dialog, nullptr, g_instance, nullptr);
    if (!tab) return;
    SendMessageW(tab, WM_SETFONT, (WPARAM)getAppFont(2), TRUE);
    SetPropW(dialog, L"tabwnd", tab);
    // Only a pipe has the seventh tab, the flow's content.
    const int pages = o->id == PIPE_Q9 ? 7 : 6;
    for (int i = 0; i < pages; ++i) {
        std::wstring caption = toWide(i == 4 && o->id == BORDER_Q9 ? translate("Författare") : kCaptions[i]);
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        // pszText is not const, hence the pointer into the string's own buffer; the caption lives
        // until the item has been inserted.
        item.pszText = &caption[0];
        TabCtrl_InsertItem(tab, i, &item);
    }
    HWND ok = makeDialogControl(dialog, L"BUTTON", translate("OK"), BS_PUSHBUTTON | WS_TABSTOP, 0, c.right - 140,
                                c.bottom - 40, 60, 30, IDOK);
    HWND cancel = makeDialogControl(dialog, L"BUTTON", translate("Avbryt"), BS_PUSHBUTTON | WS_TABSTOP, 0, c.right - 70,
                                    c.bottom - 40, 60, 30, IDCANCEL);
    SetPropW(dialog, L"btnok", ok);
    SetPropW(dialog, L"btncancel", cancel);
    // Inserting tabs sends no TCN_SELCHANGE, so the first page has to be created here.
    createPage(dialog, OBJECT_PAGE_PROPERTY);
}

LRESULT CALLBACK TabbedObjectDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        Q9Obj *o = g_handOver;
        g_handOver = nullptr;
        SetPropW(dialog, L"source", o);
        SetPropW(dialog, L"copy", o); // the panel looks the edited row up here
        if (o) createTabs(dialog, o);
        return 0;
    }
    case WM_NOTIFY: {
        const NMHDR *n = reinterpret_cast<const NMHDR *>(lParam);
        if (n->hwndFrom == GetPropW(dialog, L"tabwnd") && n->code == TCN_SELCHANGE) {
            // TCN_SELCHANGE comes after the switch, so this is the new tab; -1 would mean that
            // none is selected.
            const int index = TabCtrl_GetCurSel(n->hwndFrom);
            if (index >= 0 && index <= OBJECT_PAGE_CONTENT)
                createPage(dialog, index);
            else
                panic(kFile, __LINE__);
        }
        return 0;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) DestroyWindow(dialog);
        return 0;
    case WM_CLOSE: DestroyWindow(dialog); return 0;
    case WM_HELP: tabHelp(reinterpret_cast<HELPINFO *>(lParam), dialog); return TRUE;
    case WM_DESTROY: {
        // The parent gets WM_DESTROY before its children go, so the page is still there to be
        // destroyed. This has to come first, while the dialog still has the page and row
        // properties; the remaining ones are removed only after the owner has been told.
        destroyPage(dialog);
        HWND owner = GetWindow(dialog, GW_OWNER);
        // The diagram window lowers its lock and takes the entry out of the registry on this notice.
        if (owner)
            SendMessageW(owner, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, 0), (LPARAM)dialog);
        else
            messageBoxF(nullptr, 0, "", "%s", "Parent handle not valid");
        for (const wchar_t *p : {L"source", L"copy", L"tabwnd", L"btnok", L"btncancel"}) RemovePropW(dialog, p);
        return 0;
    }
    }
    return DefWindowProcW(dialog, message, wParam, lParam);
}

// Runs at every opening; the GetClassInfoW tests keep each class from being registered twice for
// the same instance.
void registerClasses(HINSTANCE instance) {
    g_instance = instance;
    WNDCLASSW c{};
    if (!GetClassInfoW(instance, kClass, &c)) {
        c.lpfnWndProc = TabbedObjectDialogProc;
        c.hInstance = instance;
        c.hIcon = LoadIconW(instance, L"Q9ICON");
        c.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        // A class brush may be a system colour number plus one instead of a real brush handle.
        c.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
        c.lpszClassName = kClass;
        RegisterClassW(&c);
    }
    WNDCLASSW p{};
    if (!GetClassInfoW(instance, kPageClass, &p)) {
        p.lpfnWndProc = pageProc;
        p.hInstance = instance;
        p.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        p.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
        p.lpszClassName = kPageClass;
        RegisterClassW(&p);
    }
    // The tab, list view and tree view classes must be loaded before any such control is created.
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_TAB_CLASSES | ICC_LISTVIEW_CLASSES | ICC_TREEVIEW_CLASSES};
    InitCommonControlsEx(&icc);
}

} // namespace

void registerObjectDialog(HWND, HINSTANCE instance) { registerClasses(instance); }

// Returns null without an object, for a kind that has no tabbed window, or when the object's
// diagram window or its environment can't be found. The new window is owned by that diagram, which
// gets the notice when it closes.
HWND openTabbedObjectDialogWindow(Q9Obj *o, HWND owner, HINSTANCE instance) {
    if (!o) return nullptr;
    if (!isTabbedKind(o)) {
        panic(kFile, __LINE__);
        return nullptr;
    }
    HWND diagram = (HWND)get_object_window(o);
    Env *env = diagram ? GetChildEnv((Q9Window)diagram) : nullptr;
    if (!diagram || !env) return nullptr;
    registerClasses(instance);
    RECT area{0, 0, 1068, 800};
    GetClientRect(diagram, &area);
    // Three quarters of the diagram's client area, or 800 x 600 if either side comes out too
    // small. An area of 1068 x 800 gives 801 x 600 and is kept; 800 x 800 gives a width of 600,
    // below 640, and falls back.
    int width = area.right * 3 / 4, height = area.bottom * 3 / 4;
    if (width < 640 || height < 560) width = 800, height = 600;
    g_handOver = o;
    HWND dialog = CreateWindowExW(0, kClass, L"", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, CW_USEDEFAULT,
                                  CW_USEDEFAULT, width, height, diagram, nullptr, instance, nullptr);
    // Cleared here as well, for the case that creation fails before WM_CREATE has taken the
    // object.
    g_handOver = nullptr;
    if (!dialog) return nullptr;
    setObjectWindowTitle(diagram, dialog, "uppgifter för", o);
    return dialog;
}

// Modal: returns when the window is closed, 1 for a positive dialog result and 0 otherwise, which
// includes the -1 of a dialog that could not be created. Owner, instance and captions must be set
// first, since the dialog procedure runs inside the call. The block reaches it as the lParam of
// WM_INITDIALOG.
int openAttributeWindow(void *block, HWND owner, HINSTANCE instance, const char *caption, const char *nameLabel) {
    setAttributeOwner(nullptr);
    setAttributeInstance(instance);
    setAttributeCaptions(caption, nameLabel);
    return DialogBoxParamW(instance, MAKEINTRESOURCEW(ATTR_WINDOW_TEMPLATE), owner, AttributeListViewProc,
                           (LPARAM)block) > 0;
}

namespace {
// Turns the Q9 window and instance types of the editor callback into the Windows handles that
// openAttributeWindow takes.
int itemTypeEditor(void *block, Q9Window owner, Q9Instance instance, const char *caption, const char *nameLabel) {
    return openAttributeWindow(block, (HWND)owner, (HINSTANCE)instance, caption, nameLabel);
}
} // namespace

// Registers the attribute window as the item type editor; it has to be called before such an
// editor is asked for.
void installObjectDialogs() { setItemTypeEditor(itemTypeEditor); }
