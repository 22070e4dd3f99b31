// What the built program folder (Q9 beside the tests) must hold for the program to find what it
// asks for: every file and anchor its help tables can open, and in q9.exe every resource a
// template or handler loads.
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>

#include "context_help.h"
#include "resource.h"

namespace {

const std::string kProgramFolder = "Q9\\";

bool readBytes(const std::string &path, std::string *bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream all;
    all << in.rdbuf();
    *bytes = all.str();
    return true;
}

bool hasAnchor(const std::string &page, const std::string &anchor) {
    return page.find("id=\"" + anchor + "\"") != std::string::npos ||
           page.find("name=\"" + anchor + "\"") != std::string::npos;
}

} // namespace

TEST(ShippedFiles, EveryHelpFileAndAnchorTheTablesCanOpenIsThere) {
    const std::vector<HelpTarget> targets = helpTargets();
    ASSERT_FALSE(targets.empty());
    for (const HelpTarget &t : targets) {
        const std::string path = kProgramFolder + t.folder + "\\" + t.name + "." + t.extension;
        std::string bytes;
        if (!readBytes(path, &bytes)) {
            ADD_FAILURE() << "missing " << path;
            continue;
        }
        if (t.extension == "txt") {
            // Shown as it stands: a title line and a text, in the program's Windows-1252.
            EXPECT_NE(bytes.find('\n'), std::string::npos) << path;
            EXPECT_GT(bytes.size(), 60u) << path;
        } else {
            EXPECT_NE(bytes.find("<html"), std::string::npos) << path;
            if (!t.anchor.empty()) {
                EXPECT_TRUE(hasAnchor(bytes, t.anchor)) << path << "#" << t.anchor;
            }
        }
    }
}

TEST(ShippedFiles, EveryResourceTheWindowsLoadIsInTheProgram) {
    HMODULE q9 = LoadLibraryExW(L"Q9\\q9.exe", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(q9);
    struct Resource {
        LPCWSTR type;
        LPCWSTR name;
    };
    const Resource resources[] = {
        {RT_GROUP_ICON, L"Q9ICON"},
        {RT_MENU, L"Menu"},
        {RT_MENU, L"RMenu"},
        {RT_ACCELERATOR, L"Menu"},
        {RT_BITMAP, MAKEINTRESOURCEW(IDB_TOOLBAR)},
        {RT_BITMAP, L"IDB_TRACE"},
        {RT_BITMAP, L"IDB_DETAIL"},
        {RT_BITMAP, L"IDB_SWAPUP"},
        {RT_BITMAP, L"IDB_SWAPDOWN"},
        {RT_DIALOG, MAKEINTRESOURCEW(IDD_ABOUT)},
        {RT_DIALOG, MAKEINTRESOURCEW(1001)}, // the attribute window
        {RT_DIALOG, MAKEINTRESOURCEW(1002)}, // "Tillägg i produktlista"
        {RT_DIALOG, L"IDD_ITEM_MANAGER"},
        {RT_MENU, L"IdleMenu"},
        {RT_MENU, L"IneventMenu"},
        {RT_MENU, L"InlinkMenu"},
        {RT_MENU, L"InpipeMenu"},
        {RT_MENU, L"InrectMenu"},
        {RT_MENU, L"InreferenceMenu"},
        {RT_MENU, L"InresourceMenu"},
        {RT_MENU, L"InsignalMenu"},
        {RT_MENU, L"InstoreMenu"},
        {RT_MENU, L"InterminalMenu"},
        {RT_MENU, L"EventmarkMenu"},
        {RT_MENU, L"LinkmarkMenu"},
        {RT_MENU, L"PipemarkMenu"},
        {RT_MENU, L"RefmarkMenu"},
        {RT_MENU, L"ResourcemarkMenu"},
        {RT_MENU, L"RectmarkMenu"},
        {RT_MENU, L"SignalmarkMenu"},
        {RT_MENU, L"StoremarkMenu"},
        {RT_MENU, L"TerminalmarkMenu"},
    };
    for (const Resource &r : resources) {
        const bool byNumber = IS_INTRESOURCE(r.name);
        const std::wstring shown = byNumber ? std::to_wstring((uintptr_t)r.name) : std::wstring(r.name);
        EXPECT_TRUE(FindResourceW(q9, r.name, r.type)) << std::string(shown.begin(), shown.end());
    }
    // The bitmaps load as pictures, not only as entries.
    for (LPCWSTR name : {L"IDB_DETAIL", L"IDB_SWAPUP", L"IDB_SWAPDOWN", L"IDB_TRACE"}) {
        HBITMAP b = (HBITMAP)LoadImageW(q9, name, IMAGE_BITMAP, 0, 0, 0);
        BITMAP info{};
        EXPECT_TRUE(b && GetObjectW(b, sizeof info, &info) && info.bmWidth > 0 && info.bmHeight > 0)
            << std::string(name, name + wcslen(name));
        if (b) DeleteObject(b);
    }
    FreeLibrary(q9);
}

// The click of a terminal dropped on an object is the program's own sound file.
TEST(ShippedFiles, TheClickSoundIsAWaveFile) {
    std::string bytes;
    ASSERT_TRUE(readBytes(kProgramFolder + "klick2.wav", &bytes));
    ASSERT_GT(bytes.size(), 44u);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
}
