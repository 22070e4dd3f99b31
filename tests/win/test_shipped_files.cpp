// What the built program folder (Q9 beside the tests) must hold for the program to find what it
// asks for: every file and anchor its help tables can open, and in q9.exe every resource a
// template or handler loads.
#include <gtest/gtest.h>

#include <windows.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "win/frame/context_help.h"
#include "win/resource.h"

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

// Where the first UTF-8 sequence of two to four bytes begins, npos when there is none.
std::size_t firstUtf8Sequence(const std::string &bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const unsigned char lead = (unsigned char)bytes[i];
        const std::size_t more = lead >= 0xC2 && lead <= 0xDF ? 1 : lead >= 0xE0 && lead <= 0xEF ? 2
                                                             : lead >= 0xF0 && lead <= 0xF4 ? 3 : 0;
        if (!more || i + more >= bytes.size()) continue;
        bool continued = true;
        for (std::size_t k = 1; k <= more; ++k)
            continued = continued && ((unsigned char)bytes[i + k] & 0xC0) == 0x80;
        if (continued) return i;
    }
    return std::string::npos;
}

// Whether every byte belongs to a well-formed UTF-8 sequence.
bool wholeUtf8(const std::string &bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const unsigned char lead = (unsigned char)bytes[i];
        const std::size_t more = lead < 0x80 ? 0 : lead >= 0xC2 && lead <= 0xDF ? 1 : lead >= 0xE0 && lead <= 0xEF ? 2
                                                  : lead >= 0xF0 && lead <= 0xF4 ? 3 : 4;
        if (more == 4 || i + more >= bytes.size()) return false;
        for (std::size_t k = 1; k <= more; ++k)
            if (((unsigned char)bytes[i + k] & 0xC0) != 0x80) return false;
        i += more + 1;
    }
    return true;
}

// The charset an html page declares (lower case), empty when it declares none.
std::string declaredCharset(const std::string &page) {
    std::string low = page;
    for (char &c : low) c = (char)std::tolower((unsigned char)c);
    std::size_t at = low.find("charset=");
    if (at == std::string::npos) return "";
    at += 8;
    while (at < low.size() && (low[at] == '"' || low[at] == '\'')) ++at;
    std::size_t end = at;
    while (end < low.size() && (std::isalnum((unsigned char)low[end]) || low[end] == '-' || low[end] == '_')) ++end;
    return low.substr(at, end - at);
}

std::string lowerExtension(const std::wstring &name) {
    std::size_t dot = name.find_last_of(L'.');
    std::string e;
    if (dot != std::wstring::npos)
        for (wchar_t c : name.substr(dot + 1)) e += (char)std::tolower((int)c);
    return e;
}

// Every file under the folder (with trailing backslash), by its path from there.
void filesUnder(const std::wstring &folder, const std::wstring &relative, std::vector<std::wstring> *out) {
    WIN32_FIND_DATAW f;
    HANDLE h = FindFirstFileW((folder + relative + L"*").c_str(), &f);
    if (h == INVALID_HANDLE_VALUE) return;
    do {
        const std::wstring name = f.cFileName;
        if (name == L"." || name == L"..") continue;
        if (f.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            filesUnder(folder, relative + name + L"\\", out);
        else
            out->push_back(relative + name);
    } while (FindNextFileW(h, &f));
    FindClose(h);
}

std::string narrow(const std::wstring &w) { return std::string(w.begin(), w.end()); }

} // namespace

// The program reads its text files as Windows-1252: a Swedish letter stored as UTF-8 shows as
// two letters ("Ã¶"). The html pages go to a browser, which reads them as they declare.
TEST(ShippedFiles, TextFilesAreWindows1252AndHtmlPagesAsTheyDeclare) {
    ASSERT_EQ(firstUtf8Sequence("Programst\xC3\xB6" "d"), 9u);
    ASSERT_EQ(firstUtf8Sequence("Programst\xF6" "d: \xE5\xE4"), std::string::npos);
    const std::wstring folder = L"Q9\\";
    std::vector<std::wstring> files;
    filesUnder(folder, L"", &files);
    ASSERT_GT(files.size(), 20u);
    int texts = 0;
    for (const std::wstring &file : files) {
        const std::string extension = lowerExtension(file);
        if (extension == "exe" || extension == "dll" || extension == "bmp" || extension == "wav") continue;
        std::string bytes;
        ASSERT_TRUE(readBytes(narrow(folder + file), &bytes)) << narrow(file);
        if (extension == "html" || extension == "htm") {
            const std::string charset = declaredCharset(bytes);
            if (charset == "utf-8")
                EXPECT_TRUE(wholeUtf8(bytes)) << narrow(file) << " declares utf-8";
            else if (charset == "windows-1252" || charset == "iso-8859-1")
                EXPECT_EQ(firstUtf8Sequence(bytes), std::string::npos) << narrow(file) << " declares " << charset;
            else
                ADD_FAILURE() << narrow(file) << " declares no charset the test knows: '" << charset << "'";
            continue;
        }
        ++texts;
        const std::size_t at = firstUtf8Sequence(bytes);
        EXPECT_EQ(at, std::string::npos) << narrow(file) << ": UTF-8 at byte " << at;
    }
    EXPECT_GT(texts, 20) << "the text files were not found";
}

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
