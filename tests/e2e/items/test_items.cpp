// End to end: the item manager of a program folder of its own with the test item-handler
// library and an item list naming it. The list and the libraries come from the program folder,
// not from the current folder; the dialog lists the library as loaded, adds and removes rows,
// and the item list is written back at exit.
#include <gtest/gtest.h>

#include "e2e.h"

#include <commctrl.h>

#include <memory>

namespace {

using q9drive::Box;
using q9drive::Q9;

const int kItemManagerCommand = 40203;
const wchar_t kCaption[] = L"In- och urkoppling av artikelhanterare";
enum {
    LIST = 42200, TYPE = 42000, PATH = 42001, ACTIVE = 42103, ADD = 42105, REMOVE = 42107, OK = 42101,
    CANCEL = 42100,
};

struct Program {
    std::wstring folder, current;
    std::unique_ptr<Q9> q9;
    HWND main = nullptr;
};

// A program folder with q9.exe, both test libraries and the item list; the current folder
// holds an item list and a library of its own that must not be taken.
void prepare(Program &r, const char *itemList) {
    r.folder = e2e::makeProgramFolder(L"items", {{L"Q9Items.txt", itemList}});
    const std::wstring built = q9drive::programFolder() + L"..\\";
    for (const wchar_t *dll : {L"q9testitems.dll", L"q9testnoiface.dll"})
        ASSERT_TRUE(CopyFileW((built + dll).c_str(), (r.folder + dll).c_str(), FALSE)) << e2e::utf8(dll);
    r.current = q9drive::makeTempFolder(L"items-current");
    q9drive::writeFile(r.current + L"Q9Items.txt", "Fel=q9testitems.dll\n");
    ASSERT_TRUE(CopyFileW((built + L"q9testitems.dll").c_str(), (r.current + L"barahar.dll").c_str(), FALSE));
}

void start(Program &r) {
    Q9::Options o;
    o.exe = r.folder + L"q9.exe";
    o.currentFolder = r.current;
    o.arguments = L"-notod";
    o.env.push_back(L"session=" + q9drive::makeTempFolder(L"items-session"));
    r.q9.reset(new Q9(o));
    r.main = r.q9->waitWindow(L"Q9");
    e2e::answerStartupBoxes(*r.q9, r.main);
}

HWND openItemManager(const Program &r) {
    if (!e2e::postCommandWhenReady(*r.q9, r.main, kItemManagerCommand)) return nullptr;
    return r.q9->waitWindow(L"#32770", kCaption, 20000);
}

std::vector<std::wstring> rows(const Program &r, HWND dialog) {
    HWND list = GetDlgItem(dialog, LIST);
    std::vector<std::wstring> out;
    for (int i = 0; i < e2e::listViewCount(list); ++i)
        out.push_back(e2e::listViewText(*r.q9, list, i, 0) + L" | " + e2e::listViewText(*r.q9, list, i, 1) + L" | " +
                      e2e::listViewText(*r.q9, list, i, 2));
    return out;
}

void setText(HWND dialog, int id, const wchar_t *text) {
    SendMessageTimeoutW(GetDlgItem(dialog, id), WM_SETTEXT, 0, (LPARAM)text, SMTO_ABORTIFHUNG, 5000, nullptr);
}

void press(HWND dialog, int id) {
    SendMessageTimeoutW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(dialog, id),
                        SMTO_ABORTIFHUNG, 5000, nullptr);
}

void add(HWND dialog, const wchar_t *type, const wchar_t *path) {
    setText(dialog, TYPE, type);
    setText(dialog, PATH, path);
    SendMessageTimeoutW(GetDlgItem(dialog, ACTIVE), BM_SETCHECK, BST_CHECKED, 0, SMTO_ABORTIFHUNG, 5000, nullptr);
    press(dialog, ADD);
}

void endDialog(const Program &r, HWND dialog, int button) {
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), (LPARAM)GetDlgItem(dialog, button));
    EXPECT_TRUE(e2e::waitFor([&] { return !IsWindow(dialog); }));
}

void closeProgram(Program &r) {
    e2e::collectBoxesClosingMainWindow(*r.q9, 20000);
    EXPECT_TRUE(r.q9->waitExit(5000));
}

} // namespace

TEST(ItemList, TheItemManagerListsAddsAndRemovesLibrariesOfTheProgramFolder) {
    Program r;
    prepare(r, "Test=q9testitems.dll\n");
    start(r);
    ASSERT_TRUE(r.main);
    HWND dialog = openItemManager(r);
    ASSERT_TRUE(dialog) << "no item manager";
    // The program folder's list, its library loaded; nothing of the current folder.
    EXPECT_EQ(rows(r, dialog), (std::vector<std::wstring>{L"Test | q9testitems.dll | Aktiv"}));
    // A library is looked for in the program folder: one there is found, one only in the
    // current folder is missing.
    add(dialog, L"Utan", L"q9testnoiface.dll");
    add(dialog, L"Borta", L"barahar.dll");
    EXPECT_EQ(rows(r, dialog), (std::vector<std::wstring>{L"Test | q9testitems.dll | Aktiv",
                                                          L"Utan | q9testnoiface.dll | Aktiv",
                                                          L"Borta | barahar.dll | Dll saknas"}));
    ASSERT_TRUE(e2e::listViewSelect(*r.q9, GetDlgItem(dialog, LIST), 0));
    press(dialog, REMOVE);
    EXPECT_EQ(rows(r, dialog), (std::vector<std::wstring>{L"Utan | q9testnoiface.dll | Aktiv",
                                                          L"Borta | barahar.dll | Dll saknas"}));
    endDialog(r, dialog, OK);
    // Taken over: the library without the interface export is no item handler.
    dialog = openItemManager(r);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(rows(r, dialog), (std::vector<std::wstring>{L"Utan | q9testnoiface.dll | Felaktig dll",
                                                          L"Borta | barahar.dll | Dll saknas"}));
    endDialog(r, dialog, CANCEL);
    closeProgram(r);
    // Written back at exit into the program folder's list; the current folder's is untouched.
    EXPECT_EQ(q9drive::readFile(r.folder + L"Q9Items.txt"), "Utan=q9testnoiface.dll\nBorta=barahar.dll\n");
    EXPECT_EQ(q9drive::readFile(r.current + L"Q9Items.txt"), "Fel=q9testitems.dll\n");
}

TEST(ItemList, RemovingEveryLibraryLeavesAnEmptyItemList) {
    Program r;
    prepare(r, "Test=q9testitems.dll\n");
    start(r);
    ASSERT_TRUE(r.main);
    HWND dialog = openItemManager(r);
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(e2e::listViewSelect(*r.q9, GetDlgItem(dialog, LIST), 0));
    press(dialog, REMOVE);
    EXPECT_TRUE(rows(r, dialog).empty());
    endDialog(r, dialog, OK);
    dialog = openItemManager(r);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(rows(r, dialog).empty());
    endDialog(r, dialog, CANCEL);
    closeProgram(r);
    EXPECT_EQ(q9drive::readFile(r.folder + L"Q9Items.txt"), "");
}
