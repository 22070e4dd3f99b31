// The main window's menu handler, and the help files as openHelpFile shows them: an html page
// through the registered program (a recorder stands in), and a text file in the text window.
#include <gtest/gtest.h>

#include "list/alloc.h"

#include <windows.h>

#include <cstdio>
#include <string>

#include "frame/strlist.h"
#include "win/dialogs/dialogs_iface.h"
#include "win/frame/helper.h"
#include "win/frame/menu.h"
#include "win/frame/program_start.h"
#include "win/wtext.h"
#include "win/frame/app_messages.h"

namespace {

// A window with a menu bar shaped as the program's: six popups, File with a plain item at
// position 15, Window ending in its "Fönster..." item.
class MenuWindow : public ::testing::Test {
protected:
    void SetUp() override {
        resetNumberedItemCounts();
        WNDCLASSW c{};
        c.lpfnWndProc = DefWindowProcW;
        c.hInstance = GetModuleHandleW(nullptr);
        c.lpszClassName = L"MenuTestWindow";
        RegisterClassW(&c);
        bar_ = CreateMenu();
        for (int i = 0; i < 6; ++i) {
            HMENU popup = CreatePopupMenu();
            int items = i == 0 ? 20 : 3;
            for (int j = 0; j < items; ++j)
                AppendMenuW(popup, MF_STRING, 41000 + i * 100 + j, (L"item " + std::to_wstring(j)).c_str());
            AppendMenuW(bar_, MF_POPUP, (UINT_PTR)popup, L"title");
        }
        HMENU file = GetSubMenu(bar_, 0);
        ModifyMenuW(file, 13, MF_BYPOSITION | MF_STRING, 40120, L"Skriv &ut...\tCtrl+P");
        ModifyMenuW(file, 15, MF_BYPOSITION | MF_STRING, 65535, L"Senaste anv\u00e4nda kataloger");
        window_ = CreateWindowW(L"MenuTestWindow", L"t", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, bar_,
                                c.hInstance, nullptr);
        ASSERT_TRUE(window_);
    }
    void TearDown() override { destroyOwnWindow(window_); }
    std::string itemAt(HMENU menu, int i) {
        wchar_t buf[256] = {0};
        GetMenuStringW(menu, i, buf, 256, MF_BYPOSITION);
        return fromWide(buf);
    }
    HWND window_ = nullptr;
    HMENU bar_ = nullptr;
};

} // namespace

TEST_F(MenuWindow, NumberedItemsStopAtTenAndAreNumberedAgainAfterADelete) {
    HMENU windows = GetSubMenu(bar_, MENU_WINDOW);
    for (int n = 0; n < 11; ++n) menu_handler(MENU_ADD, window_, "C:\\d.q9", MENU_WINDOW, 40540 + n);
    EXPECT_EQ(GetMenuItemCount(windows), 3 + 10);
    EXPECT_EQ(itemAt(windows, 2), "&1. C:\\d.q9");
    EXPECT_EQ(itemAt(windows, 11), "&10. C:\\d.q9");
    EXPECT_EQ(itemAt(windows, 12), "item 2"); // the last item stays last
    EXPECT_EQ(numberedItemCount(MENU_WINDOW), 11);
    menu_handler(MENU_DELETE, window_, nullptr, MENU_WINDOW, 40549);
    menu_handler(MENU_DELETE, window_, nullptr, MENU_WINDOW, 40548);
    menu_handler(MENU_ADD, window_, "C:\\e.q9", MENU_WINDOW, 40560);
    wchar_t buf[64] = {0};
    GetMenuStringW(windows, 40560, buf, 64, MF_BYCOMMAND);
    EXPECT_EQ(fromWide(buf), "&10. C:\\e.q9");
}

TEST_F(MenuWindow, ARecentFolderIsAddedOnce) {
    menu_handler(MENU_ADD_RECENT, window_, "C:\\Projekt", MENU_FILE, 60100);
    menu_handler(MENU_ADD_RECENT, window_, "C:\\Projekt", MENU_FILE, 60101);
    HMENU recent = recentFoldersPopup(window_);
    ASSERT_TRUE(recent);
    EXPECT_EQ(GetMenuItemCount(recent), 1);
    EXPECT_EQ(itemAt(recent, 0), "&1. C:\\Projekt");
    EXPECT_EQ(menuItemExists(recent, "C:\\Projekt"), 1);
    EXPECT_EQ(menuItemExists(recent, "C:\\Annat"), 0);
}

TEST_F(MenuWindow, EnablingAndGreyingByCommandAndPosition) {
    HMENU tools = GetSubMenu(bar_, MENU_TOOLS);
    menu_handler(MENU_GREY, window_, nullptr, MENU_TOOLS, 41301);
    EXPECT_TRUE(GetMenuState(tools, 41301, MF_BYCOMMAND) & MF_GRAYED);
    menu_handler(MENU_ENABLE, window_, nullptr, MENU_TOOLS, 41301);
    EXPECT_FALSE(GetMenuState(tools, 41301, MF_BYCOMMAND) & MF_GRAYED);
    menu_handler(MENU_GREY_POSITION, window_, nullptr, MENU_TOOLS, 2);
    EXPECT_TRUE(GetMenuState(tools, 2, MF_BYPOSITION) & MF_GRAYED);
    menu_handler(MENU_ENABLE_POSITION, window_, nullptr, MENU_TOOLS, 2);
    EXPECT_FALSE(GetMenuState(tools, 2, MF_BYPOSITION) & MF_GRAYED);
}

TEST_F(MenuWindow, ItemTextsLoseTheirAmpersands) {
    char buf[64];
    EXPECT_STREQ(menuItemText(window_, 40120, MENU_FILE, buf, sizeof buf), "Skriv ut...\tCtrl+P");
    EXPECT_STREQ(menuItemText(window_, 40120, MENU_FILE, buf, 6), "Skriv");
    EXPECT_STREQ(menuName(window_, 4, buf, sizeof buf), "F\xf6nster");
}

namespace {

// Registers the recorder for ".html" in the classes root and takes it away again.
class HelpFiles : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t exe[MAX_PATH];
        GetModuleFileNameW(nullptr, exe, MAX_PATH);
        std::wstring folder(exe);
        folder.resize(folder.find_last_of(L'\\') + 1);
        program_ = folder;
        // The starter finds the registered program as the program does.
        installProgramServices();
        // The text window is the editor's, which the frame reaches through its table.
        installEditManager();
        // The help folder is the test program's own, which tests in other Wine slots share: the
        // record goes to this slot's temporary folder.
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        log_ = std::wstring(temp) + L"q9_help_opened_" + std::to_wstring(GetCurrentProcessId()) + L".txt";
        DeleteFileW(log_.c_str());
        SetEnvironmentVariableW(L"Q9_RECORD_FILE", log_.c_str());
        wchar_t previous[256] = {0};
        LONG n = sizeof previous;
        RegQueryValueW(HKEY_CLASSES_ROOT, L".html", previous, &n);
        previous_ = previous;
        setDefault(L"Q9WinTestRecorder.html\\shell\\open\\command", L"\"" + folder + L"q9_recorder.exe\" \"%1\"");
        setDefault(L".html", L"Q9WinTestRecorder.html");
        CreateDirectoryW((folder + L"help").c_str(), nullptr);
        writeFile(folder + L"help\\Q9GuiTest.html", "<html></html>");
        writeFile(folder + L"help\\testtext.txt", "rad ett\r\nrad tv\xe5\r\n");
    }
    void TearDown() override {
        DeleteFileW(log_.c_str());
        RegDeleteTreeW(HKEY_CLASSES_ROOT, L"Q9WinTestRecorder.html");
        setDefault(L".html", previous_);
        SetEnvironmentVariableW(L"Q9_RECORD_FILE", nullptr);
    }
    static void setDefault(const std::wstring &key, const std::wstring &value) {
        HKEY k;
        RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr);
        RegSetValueExW(k, nullptr, 0, REG_SZ, (const BYTE *)value.c_str(), (DWORD)((value.size() + 1) * 2));
        RegCloseKey(k);
    }
    // Written beside and renamed into place, so a test in another slot reading the same page
    // never finds it cut short.
    static void writeFile(const std::wstring &path, const std::string &bytes) {
        const std::wstring part = path + L"." + std::to_wstring(GetCurrentProcessId());
        FILE *f = _wfopen(part.c_str(), L"wb");
        ASSERT_TRUE(f);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        ASSERT_TRUE(MoveFileExW(part.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING));
    }
    // The recorder's line, once it has come (a started program may take a while on a loaded
    // machine).
    std::string recorded() {
        for (int i = 0; i < 600; ++i) {
            FILE *f = _wfopen(log_.c_str(), L"rb");
            if (f) {
                char buf[2048] = {0};
                std::size_t n = std::fread(buf, 1, sizeof buf - 1, f);
                std::fclose(f);
                if (n && buf[n - 1] == '\n') return buf;
            }
            Sleep(50);
        }
        return std::string();
    }
    std::wstring program_, log_, previous_;
};

} // namespace

TEST_F(HelpFiles, AnHtmlTopicOpensItsPageAtTheAnchor) {
    wchar_t cwd[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, cwd);
    EXPECT_EQ(openHelpFile(nullptr, 0, "help", "Q9GuiTest#TOP", "html", 4), 0);
    std::string want = fromWide((program_ + L"help\\Q9GuiTest.html#TOP\n").c_str());
    EXPECT_EQ(recorded(), want);
    wchar_t after[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, after);
    EXPECT_EQ(std::wstring(after), std::wstring(cwd)); // the current folder comes back
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {}
}

TEST_F(HelpFiles, ATextFileOpensInTheReadOnlyTextWindow) {
    const int blocks = wallocCount();
    EXPECT_EQ(openHelpFile(nullptr, 0, "help", "testtext", "txt", 1), 0);
    HWND w = FindWindowW(L"EditClass", L"Hj\u00e4lptext");
    ASSERT_TRUE(w);
    HWND edit = GetDlgItem(w, EDITOR_ID_TEXT);
    ASSERT_TRUE(edit);
    wchar_t text[256] = {0};
    GetWindowTextW(edit, text, 256);
    EXPECT_EQ(std::wstring(text), L"rad ett\r\nrad tv\u00e5");
    EXPECT_TRUE(GetWindowLongW(edit, GWL_STYLE) & ES_READONLY);
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_EQ(r.bottom - r.top, 160); // two lines count as ten
    // Esc closes it, and its lines go with it, once.
    SendMessageW(edit, WM_KEYUP, VK_ESCAPE, 0);
    EXPECT_FALSE(IsWindow(w));
    EXPECT_EQ(wallocCount(), blocks);
}
