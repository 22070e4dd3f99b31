// Item-handler libraries on Windows: the project's test library is loaded from the program
// folder by its full path, and a library of the same name in the current folder (with an item
// list of its own beside it) is never loaded.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>

#include "host.h"
#include "win/items/itemhandlers_win.h"
#include "win/wtext.h"

namespace {

// Each test runs with two scratch folders: one is given to the host as the program folder, the
// other becomes the process's current directory and holds the decoy. A test writes its item list,
// or none, into the program folder, names it through setItemsFile and lets the handler code read
// it. Results are taken from the handler records and from Windows itself, by asking which modules
// are mapped and from which path.
std::wstring exeFolder() {
    wchar_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring s(path, n);
    return s.substr(0, s.find_last_of(L'\\') + 1);
}

// The tag keeps the two folders of one SetUp apart even within the same clock tick; process id and
// tick count separate the runs.
std::wstring freshFolder(const wchar_t *tag) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::wstring folder = std::wstring(temp) + L"q9-" + tag + L"-" + std::to_wstring(GetCurrentProcessId()) +
                          L"-" + std::to_wstring(GetTickCount()) + L"\\";
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

void writeText(const std::wstring &path, const char *text) {
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(f, text, (DWORD)std::strlen(text), &written, nullptr);
    CloseHandle(f);
}

// The host callback hands out a pointer into this string, so the string is global and outlives the
// call.
std::string g_programFolder;
const char *testProgramFolder() { return g_programFolder.c_str(); }

std::wstring moduleFile(HMODULE module) {
    wchar_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(module, path, MAX_PATH);
    return std::wstring(path, n);
}

class ItemLibraries : public ::testing::Test {
protected:
    void SetUp() override {
        program = freshFolder(L"prog");
        current = freshFolder(L"cwd");
        ASSERT_TRUE(CopyFileW((exeFolder() + L"q9testitems.dll").c_str(), (program + L"testitems.dll").c_str(), FALSE));
        ASSERT_TRUE(CopyFileW((exeFolder() + L"q9testnoiface.dll").c_str(), (program + L"noiface.dll").c_str(), FALSE));
        // The same name in the current folder, with an item list that names it.
        ASSERT_TRUE(CopyFileW((exeFolder() + L"q9testnoiface.dll").c_str(), (current + L"testitems.dll").c_str(), FALSE));
        writeText(current + L"Q9Items.txt", "Fr\xe4mmande=testitems.dll\n");
        g_programFolder = fromWide(program.c_str());
        Q9Host h = defaultHost();
        h.programFolder = testProgramFolder;
        previous_ = setHost(h);
        installWin32ItemLibraries();
        GetCurrentDirectoryW(MAX_PATH, before_);
        ASSERT_TRUE(SetCurrentDirectoryW(current.c_str()));
        ASSERT_TRUE(createItemHandlerLists());
    }
    void TearDown() override {
        // The handlers go while the test's host is still installed. The current directory belongs
        // to the whole process, so it is put back for later tests.
        exitItemHandlers();
        SetCurrentDirectoryW(before_);
        setHost(previous_);
    }
    // An index out of range gives null, so a non-null record(2) also proves that there are at
    // least three records.
    const item_handler *record(uint32_t i) {
        const Q9List *r = itemHandlerRecords();
        return r && i < r->count ? static_cast<const item_handler *>(r->elements[i]) : nullptr;
    }
    // The library in the current folder was never mapped into the process.
    bool currentFolderLibraryLoaded() { return GetModuleHandleW((current + L"testitems.dll").c_str()) != nullptr; }

    std::wstring program, current;
    Q9Host previous_{};
    wchar_t before_[MAX_PATH] = L"";
};

TEST_F(ItemLibraries, NoListInTheProgramFolderMeansNoLibraries) {
    EXPECT_EQ(setItemsFile("Q9Items.txt"), 0);
    EXPECT_EQ(loadItemHandlers(), 0);
    EXPECT_EQ(itemHandlerRecords()->count, 0u);
    EXPECT_FALSE(currentFolderLibraryLoaded());
}

TEST_F(ItemLibraries, LoadedFromTheProgramFolderByFullPath) {
    // The third name steps up out of the program folder into the temp folder; its state is
    // expected to be missing, not bad.
    writeText(program + L"Q9Items.txt", "Test=testitems.dll\nIngen=noiface.dll\nUtanf\xf6r=..\\testitems.dll\n");
    ASSERT_EQ(setItemsFile("Q9Items.txt"), 1);
    EXPECT_EQ(readItemsFile(), 0); // two of the three lines do not attach
    ASSERT_NE(record(2), nullptr);
    EXPECT_EQ(record(0)->state, ITEM_STATE_ACTIVE);
    EXPECT_EQ(record(1)->state, ITEM_STATE_BAD);
    EXPECT_EQ(record(2)->state, ITEM_STATE_MISSING);
    EXPECT_EQ(record(1)->module, nullptr);
    EXPECT_EQ(GetModuleHandleW((program + L"noiface.dll").c_str()), nullptr); // unloaded again
    HMODULE module = static_cast<HMODULE>(record(0)->module);
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(lstrcmpiW(moduleFile(module).c_str(), (program + L"testitems.dll").c_str()), 0);
    EXPECT_FALSE(currentFolderLibraryLoaded());
    ASSERT_NE(record(0)->iface.slot[0], nullptr);
    EXPECT_EQ(record(0)->iface.slot[23](nullptr, nullptr), 1);

    // A failed init is raised; kill at exit.
    auto setInit = reinterpret_cast<void (*)(int)>(reinterpret_cast<void *>(GetProcAddress(module, "TestItemsSetInitResult")));
    auto calls = reinterpret_cast<const char *(*)()>(reinterpret_cast<void *>(GetProcAddress(module, "TestItemsCalls")));
    ASSERT_TRUE(setInit && calls);
    setInit(0);
    EXPECT_EQ(initItemHandlers(), 0);
    // A second reference keeps the library mapped after exitItemHandlers, since calls points into
    // its code and is used once more below.
    HMODULE keep = LoadLibraryExW((program + L"testitems.dll").c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    ASSERT_EQ(keep, module);
    exitItemHandlers();
    EXPECT_STREQ(calls(), "get init raise kill");
    // With the extra reference gone the module must vanish, which shows that exitItemHandlers gave
    // up its own.
    FreeLibrary(keep);
    EXPECT_EQ(GetModuleHandleW((program + L"testitems.dll").c_str()), nullptr);
    // TearDown calls exitItemHandlers again, so the lists are made anew for it.
    ASSERT_TRUE(createItemHandlerLists());
}

} // namespace
