// The item manager dialog on a template of its size: the rows listed with their state texts,
// adding (a repeated type refused, a missing file "Dll saknas"), updating, removing, and the
// rows read back on OK.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "host.h"
#include "win/items/item_manager.h"
#include "list/los.h"
#include "win/wtext.h"
#include "win/frame/app_messages.h"

namespace {

std::vector<std::string> g_boxes;
int boxRecorder(Q9Window, unsigned, const char *title, const char *text) {
    g_boxes.push_back(std::string(title) + "|" + text);
    return Q9_IDOK;
}

// A dialog template of 446 x 175 units without controls, as the resource has it.
struct Template {
    DLGTEMPLATE head;
    WORD menu, cls, title;
};

// The test program's folder stands for the program folder.
std::string g_programFolder;
const char *testProgramFolder() { return g_programFolder.c_str(); }

class ItemManager : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t exe[MAX_PATH];
        GetModuleFileNameW(nullptr, exe, MAX_PATH);
        library = fromWide(exe); // a file that exists
        g_programFolder = library.substr(0, library.find_last_of("\\/") + 1);
        Q9Host h = defaultHost();
        h.messageBox = boxRecorder;
        h.programFolder = testProgramFolder;
        previous_ = setHost(h);
        g_boxes.clear();
        rows = createlist(4);
        addRow("Std2", library.c_str(), "1");
        addRow("Gammal", "C:\\ingenstans\\borta.dll", "5");
        Template t{};
        t.head.style = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
        t.head.cx = 446;
        t.head.cy = 175;
        dialog = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), &t.head, nullptr, itemManagerDlgProc,
                                            (LPARAM)rows);
        ASSERT_NE(dialog, nullptr);
        list = GetDlgItem(dialog, ITEM_MANAGER_LIST);
    }
    void TearDown() override {
        destroyOwnWindow(dialog);
        lolos_free(rows);
        setHost(previous_);
    }
    void addRow(const char *type, const char *path, const char *state) {
        Q9List *row = los_create(3);
        los_appendCopy(row, type);
        los_appendCopy(row, path);
        los_appendCopy(row, state);
        appendlist(rows, row);
    }
    std::string cell(int line, int column) {
        wchar_t text[300] = L"";
        LVITEMW item{};
        item.iSubItem = column;
        item.pszText = text;
        item.cchTextMax = 300;
        SendMessageW(list, LVM_GETITEMTEXTW, line, (LPARAM)&item);
        return fromWide(text);
    }
    std::vector<std::string> statuses() {
        std::vector<std::string> out;
        int n = (int)SendMessageW(list, LVM_GETITEMCOUNT, 0, 0);
        for (int i = 0; i < n; ++i) out.push_back(cell(i, 0) + "/" + cell(i, 2));
        return out;
    }
    void type(int id, const std::string &text) { SetDlgItemTextW(dialog, id, toWide(text.c_str()).c_str()); }
    void press(int id) { SendMessageW(dialog, WM_COMMAND, id, 0); }
    void select(int line) {
        LVITEMW item{};
        item.stateMask = LVIS_SELECTED;
        item.state = LVIS_SELECTED;
        SendMessageW(list, LVM_SETITEMSTATE, line, (LPARAM)&item);
    }

    Q9Host previous_{};
    std::string library;
    Q9List *rows = nullptr;
    HWND dialog = nullptr, list = nullptr;
};

TEST_F(ItemManager, ListsAddsUpdatesRemovesAndReadsBack) {
    wchar_t caption[128];
    GetWindowTextW(dialog, caption, 128);
    EXPECT_EQ(fromWide(caption), "In- och urkoppling av artikelhanterare");
    EXPECT_EQ(statuses(), (std::vector<std::string>{"Std2/Aktiv", "Gammal/Dll saknas"}));

    // A type already listed is refused; one differing in case is not.
    type(ITEM_MANAGER_TYPE, "Std2");
    type(ITEM_MANAGER_PATH, library);
    press(ITEM_MANAGER_ADD);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0], "Artikelhanteraren|Angiven artikeltyp finns redan.");
    type(ITEM_MANAGER_TYPE, "std2");
    CheckDlgButton(dialog, ITEM_MANAGER_OFF, BST_CHECKED);
    press(ITEM_MANAGER_ADD);
    // A missing file is "Dll saknas" whatever the radio buttons say.
    type(ITEM_MANAGER_TYPE, "Ny");
    type(ITEM_MANAGER_PATH, "C:\\finns\\inte.dll");
    CheckDlgButton(dialog, ITEM_MANAGER_ACTIVE, BST_CHECKED);
    press(ITEM_MANAGER_ADD);
    EXPECT_EQ(statuses(), (std::vector<std::string>{"Std2/Aktiv", "Gammal/Dll saknas", "std2/Urkopplad", "Ny/Dll saknas"}));

    // Updating to a path that does not exist keeps the fields.
    select(0);
    type(ITEM_MANAGER_PATH, "C:\\borta.dll");
    press(ITEM_MANAGER_UPDATE);
    EXPECT_EQ(cell(0, 2), "Dll saknas");
    wchar_t path[64];
    GetDlgItemTextW(dialog, ITEM_MANAGER_PATH, path, 64);
    EXPECT_EQ(fromWide(path), "C:\\borta.dll");

    select(1);
    press(ITEM_MANAGER_DELETE);
    EXPECT_EQ(statuses(), (std::vector<std::string>{"Std2/Dll saknas", "std2/Urkopplad", "Ny/Dll saknas"}));

    press(ITEM_MANAGER_OK);
    ASSERT_EQ(rows->count, 3u);
    auto text = [&](uint32_t i, uint32_t j) {
        return std::string(static_cast<const char *>(static_cast<Q9List *>(rows->elements[i])->elements[j]));
    };
    EXPECT_EQ(text(0, 1), "C:\\borta.dll");
    EXPECT_EQ(text(0, 2), "5");
    EXPECT_EQ(text(1, 0), "std2");
    EXPECT_EQ(text(1, 2), "0");
    EXPECT_EQ(GetPropW(dialog, L"list"), nullptr);
}

TEST_F(ItemManager, ClicksAndArrowKeysShowRows) {
    auto notify = [&](UINT code, WORD key) {
        NMLVKEYDOWN n{};
        n.hdr.hwndFrom = list;
        n.hdr.idFrom = ITEM_MANAGER_LIST;
        n.hdr.code = code;
        n.wVKey = key;
        SendMessageW(dialog, WM_NOTIFY, ITEM_MANAGER_LIST, (LPARAM)&n);
    };
    auto typeField = [&] {
        wchar_t text[64] = L"";
        GetDlgItemTextW(dialog, ITEM_MANAGER_TYPE, text, 64);
        return fromWide(text);
    };
    select(1);
    notify(NM_CLICK, 0);
    EXPECT_EQ(typeField(), "Gammal");
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, ITEM_MANAGER_ACTIVE))); // "Dll saknas"
    notify(LVN_KEYDOWN, VK_DOWN); // the last row: the fields stay
    EXPECT_EQ(typeField(), "Gammal");
    notify(LVN_KEYDOWN, VK_UP);
    EXPECT_EQ(typeField(), "Std2");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, ITEM_MANAGER_ACTIVE)));
    EXPECT_EQ(IsDlgButtonChecked(dialog, ITEM_MANAGER_ACTIVE), (UINT)BST_CHECKED);

    // Avbryt leaves the rows as they were.
    press(ITEM_MANAGER_CANCEL);
    EXPECT_EQ(rows->count, 2u);
    EXPECT_EQ(GetPropW(dialog, L"list"), nullptr);
}

// A library is looked for where it would be loaded from, the program folder: a bare name of a
// file there is found whatever the current folder; a file only in the current folder is not.
TEST_F(ItemManager, AddedLibrariesAreLookedForInTheProgramFolder) {
    wchar_t previous[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, previous);
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::wstring current = std::wstring(temp) + L"q9-itemmanager-current";
    CreateDirectoryW(current.c_str(), nullptr);
    HANDLE f = CreateFileW((current + L"\\bara-har.dll").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    CloseHandle(f);
    ASSERT_TRUE(SetCurrentDirectoryW(current.c_str()));
    const std::string bare = library.substr(library.find_last_of("\\/") + 1);
    for (const std::string &path : {bare, std::string("bara-har.dll")}) {
        type(ITEM_MANAGER_TYPE, path);
        type(ITEM_MANAGER_PATH, path);
        CheckDlgButton(dialog, ITEM_MANAGER_ACTIVE, BST_CHECKED);
        press(ITEM_MANAGER_ADD);
    }
    SetCurrentDirectoryW(previous);
    DeleteFileW((current + L"\\bara-har.dll").c_str());
    RemoveDirectoryW(current.c_str());
    EXPECT_EQ(statuses(), (std::vector<std::string>{"Std2/Aktiv", "Gammal/Dll saknas", bare + "/Aktiv",
                                                    "bara-har.dll/Dll saknas"}));
}

} // namespace
