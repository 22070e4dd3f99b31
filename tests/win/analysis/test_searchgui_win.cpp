// The list window's Win32 side in this process: the list-view operations on a real list view,
// the tab-jump lists and their procedure, and the window itself with a main window of its own:
// the tool items greyed and given back, its Window-menu entry (its title given back too), the
// quit message ending the loop. Boxes are recorded, never shown.
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "analysis/searchgui.h"
#include "analysis/searchgui_commands.h"
#include "host.h"
#include "win/frame/host_win.h"
#include "list/alloc.h"
#include "list/los.h"
#include "win/frame/listview_ops.h"
#include "win/frame/mainwnd.h"
#include "win/frame/menu.h"
#include "win/frame/menu_window_hndlr.h"
#include "win/resource.h"
#include "win/analysis/searchGUI.h"
#include "win/analysis/search_tabjump.h"
#include "win/frame/tabjump.h"
#include "win/wtext.h"
#include "win/frame/app_messages.h"

namespace {

using Strings = std::vector<std::string>;

// Kept at file level because recordBox is handed over as a plain function pointer and can carry no
// state of its own.
Strings g_boxes;
// Answers as if the user had pressed OK, so the code that asked goes on. Title and text are joined
// with ": ", the form the tests compare with.
int recordBox(Q9Window, unsigned, const char *title, const char *text) {
    g_boxes.push_back(std::string(title) + ": " + text);
    return Q9_IDOK;
}

// Builds a string list the caller owns. An empty input still asks for room for one element, so the
// capacity handed to los_create is never zero.
Q9List *texts(const Strings &v) {
    Q9List *list = los_create(v.size() ? (uint32_t)v.size() : 1);
    for (const std::string &s : v) los_appendCopy(list, s.c_str());
    return list;
}

// Builds a set of rows, one inner list for each. An empty row stays in the set as an empty list,
// and the callers free inner lists and texts together with the set.
Q9List *rowsOf(const std::vector<Strings> &rows) {
    Q9List *set = createlist(rows.size() ? (uint32_t)rows.size() : 1);
    for (const Strings &r : rows) appendlist(set, texts(r));
    return set;
}

// The program's own host with every box recorded instead of shown; returns the host before.
Q9Host recordBoxesOnWin32Host() {
    // Read before installWin32Host, which puts another host in its place; the caller must hand
    // this one to setHost when it is done.
    const Q9Host before = host();
    installWin32Host();
    Q9Host h = host();
    // Only the message box is exchanged; the rest of the host works as installWin32Host left it.
    h.messageBox = recordBox;
    setHost(h);
    g_boxes.clear();
    return before;
}

// Gives each test a visible parent with an empty report-style list view in it, and checks that the
// test leaves as many allocated blocks as it found. A test must therefore free its lists itself,
// or TearDown fails it.
class Win32Fixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Counted before anything else is set up, so that whatever the setup and the test allocate
        // falls inside the comparison in TearDown.
        blocks = wallocCount();
        previous = recordBoxesOnWin32Host();
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_LISTVIEW_CLASSES};
        InitCommonControlsEx(&icc);
        parent = CreateWindowW(L"STATIC", L"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 400, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
        list = CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 580, 300, parent,
                               (HMENU)400, GetModuleHandleW(nullptr), nullptr);
        // A fatal failure here skips the test body, but TearDown still runs and restores the host.
        ASSERT_TRUE(list);
    }
    void TearDown() override {
        // The list view is a child of this window and goes with it. The blocks are compared last,
        // when the window is gone and the old host is back.
        destroyOwnWindow(parent);
        setHost(previous);
        EXPECT_EQ(wallocCount(), blocks);
    }
    // Reads a cell back from the control as the program's narrow text. The buffer of 8192
    // characters is well above the longest text the tests read, 3000, so a cut seen in a result
    // was made by the fill and not here.
    std::string cell(int row, int column) {
        std::wstring text(8192, L'\0');
        LVITEMW it{};
        it.iSubItem = column;
        it.pszText = &text[0];
        it.cchTextMax = (int)text.size();
        SendMessageW(list, LVM_GETITEMTEXTW, (WPARAM)row, (LPARAM)&it);
        return fromWide(text.c_str());
    }
    // Gives the alignment bits alone; other format flags are masked off so that the result can be
    // compared directly with LVCFMT_RIGHT or LVCFMT_LEFT.
    int format(int column) {
        LVCOLUMNW c{};
        c.mask = LVCF_FMT;
        SendMessageW(list, LVM_GETCOLUMNW, (WPARAM)column, (LPARAM)&c);
        return c.fmt & LVCFMT_JUSTIFYMASK;
    }
    int width(int column) { return (int)SendMessageW(list, LVM_GETCOLUMNWIDTH, (WPARAM)column, 0); }

    HWND parent = nullptr, list = nullptr;
    Q9Host previous{};
    int blocks = 0;
};

class ListViewOperations : public Win32Fixture {};
class TabJumps : public Win32Fixture {};

} // namespace

TEST_F(ListViewOperations, ColumnsByNameRowsByNameAndWidthsFromTheSettings) {
    Q9List *names = texts({"NAMN", "BELOPP", "TEXT", "NAMN"});
    ASSERT_EQ(insertColumns(list, names), 1);
    EXPECT_EQ(columnCount(list), 4);
    // The first row's NAMN lands in both columns of that name, 0 and 3, while OKÄND has no column
    // and is dropped. In the second row the later BELOPP wins, so the cell reads 2. The third row
    // has no entries but still becomes an item, which makes the count three.
    Q9List *rows = rowsOf({{"NAMN=a", "BELOPP=12", "OKÄND=x"}, {"BELOPP=1", "BELOPP=2"}, {}});
    ASSERT_EQ(fillRowsByColumnName(list, rows), 1);
    EXPECT_EQ(listViewItemCount(list), 3);
    struct {
        int row, column;
        const char *text;
    } cells[] = {{0, 0, "a"}, {0, 3, "a"}, {0, 1, "12"}, {0, 2, ""}, {1, 0, ""}, {1, 1, "2"}, {2, 1, ""}};
    for (const auto &c : cells) EXPECT_EQ(cell(c.row, c.column), c.text) << c.row << "," << c.column;
    // The setting for BELOPP makes column 1 right-aligned and exactly 120 wide. TEXT gets a
    // setting without a number, so it stays left-aligned and its width comes from the fit.
    Q9List *settings = texts({"BELOPP=nb120", "TEXT=a", "NAMN=a"});
    setColumnSortTypes(list, settings);
    autoSizeColumns(list, settings);
    EXPECT_EQ(format(1), LVCFMT_RIGHT);
    EXPECT_EQ(width(1), 120);
    EXPECT_EQ(format(2), LVCFMT_LEFT);
    EXPECT_NE(width(2), 120);
    Q9List *headers = los_create(4), *read = createlist(4);
    ASSERT_EQ(readListView(list, headers, read), 1);
    EXPECT_EQ(headers->count, 4u);
    EXPECT_EQ(read->count, 3u);
    // The rows read back hold bare values in column order, without the name and equals sign:
    // element 1 of row 0 is column 1, BELOPP.
    EXPECT_STREQ(static_cast<char *>(static_cast<Q9List *>(read->elements[0])->elements[1]), "12");
    // The way to free follows the kind of set: rows of named entries go to lolons_free, the set
    // filled by readListView to lolos_free.
    los_freeDeep(headers);
    lolos_free(read);
    lolons_free(rows);
    los_freeDeep(settings);
    los_freeDeep(names);
}

// A list window's cell stops at 2,047 characters; a plain row (the attribute panel's) goes in
// whole, since its values are read back and kept.
TEST_F(ListViewOperations, NamedCellsAreCutAndPlainCellsKeptWhole) {
    // Longer than LISTVIEW_TEXT_MAX, so the named fill must cut it, yet short enough for the
    // buffer in cell().
    const std::string value(3000, 'v');
    Q9List *names = texts({"A", "B"});
    ASSERT_EQ(insertColumns(list, names), 1);
    Q9List *named = rowsOf({{"A=" + value}});
    ASSERT_EQ(fillRowsByColumnName(list, named), 1);
    Q9List *plain = createlist(1);
    // A plain row is filled by position: "x" goes in column 0 and the long value in column 1.
    // fillRows adds below the named row already there, which is why the value is looked for in row
    // 1.
    appendlist(plain, texts({"x", value}));
    ASSERT_EQ(fillRows(list, plain), 1);
    EXPECT_EQ(cell(0, 0), value.substr(0, LISTVIEW_TEXT_MAX));
    EXPECT_EQ(cell(1, 1), value);
    lolos_free(plain);
    lolons_free(named);
    los_freeDeep(names);
}

// Many rows are fitted without the system measuring every cell; the widths must be the ones
// the system's own fit gives: a wide text overwritten by a later entry of its name counts not,
// a long text counts as the system measures it, and the texts taken by the fill give what the
// cells read back give.
TEST_F(ListViewOperations, FittedWidthsOfManyRowsAreTheSystemsOwn) {
    HIMAGELIST images = ImageList_Create(15, 12, ILC_COLOR24, 6, 0);
    SendMessageW(list, LVM_SETIMAGELIST, LVSIL_SMALL, (LPARAM)images);
    Q9List *names = texts({"A", "B", "C", "D", "E"});
    std::vector<Strings> many;
    // The texts vary in length and digits so that the widest is not simply the last. D, for
    // instance, runs from 0 to 39 letters and starts over: row 39 has 39, row 40 none.
    for (int i = 0; i < 300; ++i)
        many.push_back({"A=rad " + std::to_string(i), "B=" + std::to_string(i * 7919 % 10007), "C=kortare text",
                        "D=" + std::string((std::size_t)(i % 40), 'l'), "E=sist"});
    // The wide C is replaced by "x" in the same row and must not widen the column. D mixes many
    // narrow letters with a few wide ones, so its width can't be told from the character count.
    many.push_back({"C=WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", "C=x", "D=" + std::string(300, 'i') + "WWWWWWWWWW"});
    many.push_back({"B=" + std::string(400, '1')});
    Q9List *rows = rowsOf(many);
    int firstWidth = -1;
    // The same rows are fitted twice, first from the texts the fill collected and then from the
    // cells themselves; both ways must end in the same widths.
    for (bool taken : {true, false}) {
        SCOPED_TRACE(taken ? "texts taken by the fill" : "texts read back");
        clearListView(list);
        insertImageColumns(list, names);
        // Hides the helper function of the same name inside this loop. It is new for each pass, so
        // no texts are carried over from the one before.
        ColumnTexts texts;
        fillRowsByColumnName(list, rows, taken ? &texts : nullptr);
        autoSizeColumns(list, nullptr, taken ? &texts : nullptr);
        std::vector<int> fitted;
        // The widths must be saved before the loop below, which has the system refit the same
        // columns and overwrites them.
        for (int j = 0; j < 5; ++j) fitted.push_back(width(j));
        // The last column is left out because the system's header fit stretches it to fill the
        // rest of the control. Column 0 is compared between the two passes instead.
        for (int j = 1; j < 4; ++j) {
            SendMessageW(list, LVM_SETCOLUMNWIDTH, (WPARAM)j, LVSCW_AUTOSIZE_USEHEADER);
            EXPECT_EQ(fitted[(std::size_t)j], width(j)) << j;
        }
        if (firstWidth < 0)
            firstWidth = fitted[0];
        else
            EXPECT_EQ(fitted[0], firstWidth);
    }
    // The plain fit of a list without images.
    SendMessageW(list, LVM_SETIMAGELIST, LVSIL_SMALL, 0);
    clearListView(list);
    insertColumns(list, names);
    fillRowsByColumnName(list, rows);
    autoSizeColumnsPlain(list);
    std::vector<int> fitted;
    for (int j = 0; j < 5; ++j) fitted.push_back(width(j));
    // Without images column 0 is held against the system's fit too; the last column is still left
    // out, since the system would stretch it.
    for (int j = 0; j < 4; ++j) {
        SendMessageW(list, LVM_SETCOLUMNWIDTH, (WPARAM)j, LVSCW_AUTOSIZE_USEHEADER);
        EXPECT_EQ(fitted[(std::size_t)j], width(j)) << j;
    }
    // Possible only because the list view was given a null image list above: without
    // LVS_SHAREIMAGELISTS it destroys the list it still holds when it is itself destroyed.
    ImageList_Destroy(images);
    lolons_free(rows);
    los_freeDeep(names);
}

// Tells an empty list from a failure: reading a list view without columns succeeds with 1 and
// leaves both lists empty, while a handle that is no window gives 0 from each operation tried.
TEST_F(ListViewOperations, EmptyListsAndHandlesThatAreNoWindows) {
    EXPECT_EQ(columnCount(list), 0);
    Q9List *headers = los_create(1), *rows = createlist(1);
    EXPECT_EQ(readListView(list, headers, rows), 1);
    EXPECT_EQ(headers->count, 0u);
    EXPECT_EQ(rows->count, 0u);
    HWND none = (HWND)(UINT_PTR)0x123458;
    EXPECT_EQ(listViewItemCount(none), 0);
    EXPECT_EQ(columnCount(none), 0);
    EXPECT_EQ(insertColumns(none, headers), 0);
    EXPECT_EQ(fillRows(none, rows), 0);
    EXPECT_EQ(readListView(none, headers, rows), 0);
    EXPECT_EQ(autoSizeColumnsPlain(none), 0);
    los_freeDeep(headers);
    listfree(rows);
}

TEST_F(ListViewOperations, TheScrollPositionSurvivesARefillAndAShorterListScrollsAsFarAsItGoes) {
    Q9List *names = texts({"NAMN", "BELOPP"});
    insertColumns(list, names);
    std::vector<Strings> many;
    for (int i = 0; i < 200; ++i) many.push_back({"NAMN=rad " + std::to_string(i), "BELOPP=" + std::to_string(i)});
    Q9List *rows = rowsOf(many);
    fillRowsByColumnName(list, rows);
    SendMessageW(list, LVM_ENSUREVISIBLE, 150, FALSE);
    const int top = (int)SendMessageW(list, LVM_GETTOPINDEX, 0, 0);
    // Makes sure the list really is scrolled far down; otherwise finding the same top row after
    // the refill would prove little.
    ASSERT_GT(top, 100);
    // The second argument picks the bar, 1 for the horizontal and 0 for the vertical. Both are
    // read before the list is cleared, since the position goes with the rows.
    ScrollState h = getScrollState(list, 1), v = getScrollState(list, 0);
    clearListView(list);
    insertColumns(list, names);
    fillRowsByColumnName(list, rows);
    setScrollState(list, h, v);
    EXPECT_NEAR((int)SendMessageW(list, LVM_GETTOPINDEX, 0, 0), top, 2);
    Q9List *few = rowsOf({{"NAMN=a"}, {"NAMN=b"}, {"NAMN=c"}});
    // Takes away the rows but leaves the columns, so they aren't inserted again as they are after
    // clearListView. The old position lies far beyond three rows, which all fit, so the top row
    // must be 0.
    deleteAllItems(list);
    fillRowsByColumnName(list, few);
    setScrollState(list, h, v);
    EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 0);
    lolons_free(few);
    lolons_free(rows);
    los_freeDeep(names);
}

namespace {
// The id also sets the vertical place, 30 pixels apiece, so buttons with different ids don't
// overlap.
HWND button(HWND parent, int id) {
    return CreateWindowW(L"BUTTON", L"b", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 30 * id, 80, 25, parent,
                         (HMENU)(INT_PTR)id, GetModuleHandleW(nullptr), nullptr);
}
// Sets Shift in the calling thread's own key table, where the high bit means down. GetKeyState
// reads that table, so no real key press is needed. The state stays until changed, so a test that
// sets it must call shift(false) afterwards.
void shift(bool down) {
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_SHIFT] = down ? 0x80 : 0;
    SetKeyboardState(keys);
}
} // namespace

TEST_F(TabJumps, TabAndShiftTabStepOverWhatIsDisabledAndWrapRound) {
    Q9List *tabs = createSearchTabJumpList(parent);
    ASSERT_TRUE(tabs);
    HWND b[4];
    for (int i = 0; i < 4; ++i) {
        b[i] = button(parent, i + 1);
        ASSERT_EQ(tabJumpAdd(tabs, searchTabJumpProc, b[i]), 1);
    }
    EXPECT_EQ(tabJumpAdd(tabs, searchTabJumpProc, nullptr), 0);
    // Indices into b. From 0 with 1 and 2 disabled TAB reaches 3; from 2 with Shift and 1 and 0
    // disabled the search goes back past 0 and wraps to 3. With every other control disabled the
    // answer is null, not the starting control.
    struct {
        int from;
        bool shift;
        std::vector<int> disabled;
        int to; // -1: none
    } cases[] = {
        {0, false, {}, 1},        {3, false, {}, 0},       {0, true, {}, 3},         {1, true, {}, 0},
        {0, false, {1, 2}, 3},    {3, true, {2, 1}, 0},    {0, false, {1, 2, 3}, -1}, {2, true, {1, 0}, 3},
    };
    for (const auto &c : cases) {
        // Every button is enabled first, so that what one case disabled doesn't linger in the
        // next.
        for (HWND w : b) EnableWindow(w, TRUE);
        for (int d : c.disabled) EnableWindow(b[d], FALSE);
        shift(c.shift);
        HWND next = tabJumpNext(tabs, tabJumpIndexOf(tabs, b[c.from]));
        EXPECT_EQ(next, c.to < 0 ? nullptr : b[c.to]) << c.from << (c.shift ? " shift" : "");
    }
    shift(false);
    for (HWND w : b) EnableWindow(w, TRUE);
    // Two controls: either key goes to the other.
    Q9List *two = createlist(4);
    // A tab-jump list holds two elements for each control with the window first, hence the null
    // after each button and the index 0 for the first.
    appendlist(two, b[0]);
    appendlist(two, nullptr);
    appendlist(two, b[1]);
    appendlist(two, nullptr);
    EXPECT_EQ(tabJumpNext(two, 0), b[1]);
    shift(true);
    EXPECT_EQ(tabJumpNext(two, 0), b[1]);
    shift(false);
    listfree(two);
    // The character TAB moves the focus; a combo's edit field finds the list two levels up.
    HWND combo = CreateWindowW(L"COMBOBOX", L"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, 100, 0, 150, 200, parent,
                               (HMENU)50, GetModuleHandleW(nullptr), nullptr);
    HWND edit = FindWindowExW(combo, nullptr, L"Edit", nullptr);
    ASSERT_TRUE(edit);
    ASSERT_EQ(tabJumpAdd(tabs, searchTabJumpProc, edit), 1);
    SetForegroundWindow(parent);
    SetFocus(edit);
    // Sent, not posted, so the procedure has run and the focus has moved when the call returns.
    // The edit field was added last, after the four buttons, so TAB wraps to the first.
    SendMessageW(edit, WM_CHAR, VK_TAB, 0);
    EXPECT_EQ(GetFocus(), b[0]);
    SendMessageW(b[0], WM_CHAR, VK_TAB, 0);
    EXPECT_EQ(GetFocus(), b[1]);
    // The first call finds the parent's list and returns 1; the second finds none and returns 0,
    // so destroying twice does no harm.
    EXPECT_EQ(destroySearchTabJumpList(parent), 1);
    EXPECT_EQ(destroySearchTabJumpList(parent), 0);
    // The procedures are given back: TAB is a plain character again.
    SetFocus(b[1]);
    SendMessageW(b[1], WM_CHAR, VK_TAB, 0);
    EXPECT_EQ(GetFocus(), b[1]);
}

// ---- the window with a main window of its own --------------------------------------------------

namespace {
// The commands expected grey while a list window is open. The fixture puts these same ids in its
// Tools menu, so the tests can look each one up.
const UINT kToolItems[] = {40176, 45092, 45096, 45095, 40161, 45097, 45098, 40142, 40143, 40153, 40158, 40162};

// Builds a main window with a six-part menu bar and a diagram window, and puts the program-wide
// state back afterwards: host, search view, main window and Window-menu entries. The block count
// covers the list window's life as well.
class ListWindowWin32 : public ::testing::Test {
protected:
    void SetUp() override {
        blocks = wallocCount();
        previous = recordBoxesOnWin32Host();
        // These counters and entries belong to the process, not to a window. Left over from an
        // earlier test they could change the number or position the new entry gets.
        resetNumberedItemCounts();
        clear_window_menu_entries();
        windowMenuItemCount = 0;
        // Saved before installListWindows, so that TearDown can put back the view that was there
        // before the test.
        previousView = searchView();
        installListWindows();
        // The popups are placed by index, so MENU_TOOLS gets the tool items and each of the others
        // a single item. The Window menu thus starts with one item, the count it must return to
        // when the list window closes.
        HMENU bar = CreateMenu();
        for (int i = 0; i < 6; ++i) {
            HMENU popup = CreatePopupMenu();
            if (i == MENU_TOOLS)
                for (UINT id : kToolItems) AppendMenuW(popup, MF_STRING, id, L"verktyg");
            else
                AppendMenuW(popup, MF_STRING, 41000 + i, L"item");
            AppendMenuW(bar, MF_POPUP, (UINT_PTR)popup, L"title");
        }
        main = CreateWindowW(L"STATIC", L"Q9", WS_OVERLAPPEDWINDOW, 0, 0, 800, 600, nullptr, bar,
                             GetModuleHandleW(nullptr), nullptr);
        setMainWindow(main);
        // Not a child window, so main becomes its owner. The title is a full path, from which the
        // list window's menu entry is expected to show only Orderflode.q9.
        diagram = CreateWindowW(L"STATIC", L"C:\\diagram\\Orderflode.q9", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300,
                                200, main, nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    void TearDown() override {
        // A test may end, or fail, with its list window open; it is destroyed before the diagram
        // and main window it was opened from.
        if (HWND l = (HWND)getSearchGuiWindow()) destroyOwnWindow(l);
        setSearchGuiOpen(0);
        destroyOwnWindow(diagram);
        destroyOwnWindow(main);
        setMainWindow(nullptr);
        clear_window_menu_entries();
        windowMenuItemCount = 0;
        setSearchView(previousView);
        setHost(previous);
        MSG m;
        // Empties the thread's queue, a leftover quit message included, which would otherwise end
        // the loop of a later test at once.
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {}
        EXPECT_EQ(wallocCount(), blocks);
    }
    bool grey(UINT id) { return (GetMenuState(GetMenu(main), id, MF_BYCOMMAND) & MF_GRAYED) != 0; }
    std::string windowItem(int position) {
        wchar_t text[256] = L"";
        GetMenuStringW(GetSubMenu(GetMenu(main), MENU_WINDOW), (UINT)position, text, 256, MF_BYPOSITION);
        return fromWide(text);
    }
    // Opens a list window with two rows, or returns null when it is refused. The rows are freed as
    // soon as the call returns, so the window can't rely on them afterwards.
    HWND open() {
        Q9List *rows = rowsOf({{"NAMN=p1", "TYP=process"}, {"NAMN=s1", "TYP=lager"}});
        HWND list = createSearchGUI(diagram, GetModuleHandleW(nullptr), rows, nullptr);
        lolons_free(rows);
        return list;
    }

    HWND main = nullptr, diagram = nullptr;
    Q9Host previous{};
    SearchView previousView{};
    int blocks = 0;
};
} // namespace

TEST_F(ListWindowWin32, ItGreysTheToolsListsItselfInTheWindowMenuAndGivesBothBack) {
    HWND list = open();
    ASSERT_TRUE(list);
    EXPECT_TRUE(isSearchGuiOpen());
    EXPECT_EQ(getSearchGuiWindow(), (Q9Window)list);
    EXPECT_EQ(getSearchGuiDiagram(), (Q9Window)diagram);
    for (UINT id : kToolItems) EXPECT_TRUE(grey(id)) << id;
    EXPECT_EQ(count_window_menu_entries(), 1);
    EXPECT_EQ(windowItem(0), "&1. Sök i Orderflode.q9"); // before the last item
    EXPECT_EQ(window_of_window_menu_id(WINDOW_MENU_FIRST_ID), list);
    EXPECT_EQ(GetWindow(list, GW_OWNER), main);
    RECT r{};
    GetWindowRect(list, &r);
    // Asks for 100 by 100, but the window holds to its smallest size and stays at least 580 wide
    // and 230 high.
    MoveWindow(list, r.left, r.top, 100, 100, TRUE);
    GetWindowRect(list, &r);
    EXPECT_GE(r.right - r.left, 580);
    EXPECT_GE(r.bottom - r.top, 230);
    // A second one is refused with the box as it stands.
    EXPECT_EQ(open(), nullptr);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0], "Q9: sök/summera/jobblista: Du kan bara ha en sök, summera eller jobblista uppe i taget.");
    destroyOwnWindow(list);
    EXPECT_FALSE(isSearchGuiOpen());
    EXPECT_EQ(getSearchGuiWindow(), nullptr);
    for (UINT id : kToolItems) EXPECT_FALSE(grey(id)) << id;
    EXPECT_EQ(count_window_menu_entries(), 0);
    // Only the item the fixture put there is left.
    EXPECT_EQ(GetMenuItemCount(GetSubMenu(GetMenu(main), MENU_WINDOW)), 1);
    // Its title was given back with the entry: TearDown counts the blocks.
}

TEST_F(ListWindowWin32, TheQuitMessageDestroysTheWindowEndsTheLoopAndIsPostedAgain) {
    HWND list = open();
    ASSERT_TRUE(list);
    setSearchGuiOpen(1);
    // runListWindow doesn't return until its loop ends, so the quit has to come from inside: after
    // about 50 ms the loop dispatches the timer, which posts quit code 3.
    SetTimer(list, 7, 50, [](HWND, UINT, UINT_PTR, DWORD) { PostQuitMessage(3); });
    runListWindow((Q9Window)list, 0, nullptr);
    EXPECT_FALSE(IsWindow(list));
    EXPECT_FALSE(isSearchGuiOpen());
    MSG m{};
    ASSERT_TRUE(PeekMessageW(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    // The code must be the 3 that was posted, so that an outer loop gets the same quit message. It
    // is taken off the queue here.
    EXPECT_EQ(m.wParam, 3u);
}

TEST_F(ListWindowWin32, AnEmptyRowSetGivesItsBoxAndNoWindow) {
    // Room for one row but none in it: the count decides, not the capacity. The set stays the
    // caller's when the window is refused and is freed below.
    Q9List *none = createlist(1);
    EXPECT_EQ(createSearchGUI(diagram, GetModuleHandleW(nullptr), none, nullptr), nullptr);
    listfree(none);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0], "Q9 - sökverktyg: Det finns ingen information att visa för den valda rapporten.");
    EXPECT_FALSE(isSearchGuiOpen());
    for (UINT id : kToolItems) EXPECT_FALSE(grey(id)) << id;
}
