// End to end: a name means exactly one file. A name Windows-1252 cannot hold ("Ωrder.q9") is
// refused with a box that names it, never taken as its look-alike ("Order.q9"); a name too long
// for the program is refused whole, never cut; and two spellings of one file are one diagram.
#include <gtest/gtest.h>

#include "e2e.h"

#include <string>
#include <vector>

namespace {

using q9drive::Box;
using q9drive::Q9;

const wchar_t kUnholdable[] = L"Q9: ogiltigt namn";

bool names(const Box &b, const std::wstring &name) {
    return b.title == kUnholdable && b.text.find(L"\n\n" + name + L"\n\n") != std::wstring::npos;
}

std::vector<std::wstring> diagramTitles(const Q9 &q9) {
    std::vector<std::wstring> titles;
    for (HWND w : q9.windows())
        if (Q9::className(w) == L"DiagramWindow" && IsWindowVisible(w)) titles.push_back(Q9::title(w));
    return titles;
}

std::string boxesText(const std::vector<Box> &boxes) {
    std::string all;
    for (const Box &b : boxes) all += e2e::utf8(b.title + L" | " + b.text) + "\n";
    return all;
}

// Each wide name beside the existing file the system's best fit would have made of it.
struct LookAlike {
    const wchar_t *wide, *existing;
};
const LookAlike kLookAlikes[] = {{L"\u03A9rder.q9", L"Order.q9"}, {L"\u03B1\u03B2.q9", L"a\u00DF.q9"}};

// The boxes q9.exe shows as it starts, answered; its main window in `main`.
std::vector<Box> startupBoxes(Q9 &q9, HWND &main) {
    main = q9.waitWindow(L"Q9");
    std::vector<Box> boxes;
    if (main) e2e::answerStartupBoxes(q9, main, &boxes);
    return boxes;
}

} // namespace

// From the command line and from a drop on the main window: the box names the wide name, and
// the look-alike diagram does not open.
TEST(Names, AWideDiagramNameIsRefusedNotOpenedAsItsLookAlike) {
    for (const LookAlike &c : kLookAlikes) {
        const std::wstring dir = q9drive::makeTempFolder(L"names_wide");
        q9drive::writeFile(dir + c.existing, e2e::exampleDiagram());
        q9drive::writeFile(dir + c.wide, e2e::exampleDiagram());
        Q9::Options o;
        o.arguments = L"-notod \"" + dir + c.wide + L"\"";
        o.env = {L"session=" + dir.substr(0, dir.size() - 1)};
        Q9 q9(o);
        Box box;
        ASSERT_TRUE(q9.waitBox(box, 20000)) << e2e::utf8(c.wide);
        EXPECT_TRUE(names(box, dir + c.wide)) << e2e::utf8(box.title + L" | " + box.text);
        q9.answer(box, IDOK);
        HWND main = nullptr;
        std::vector<Box> boxes = startupBoxes(q9, main);
        ASSERT_TRUE(main);
        EXPECT_TRUE(boxes.empty()) << boxesText(boxes);
        for (const std::wstring &t : diagramTitles(q9))
            EXPECT_EQ(t.find(c.existing), std::wstring::npos) << "the look-alike opened: " << e2e::utf8(t);

        ASSERT_TRUE(e2e::dropFiles(q9, main, {dir + c.wide}));
        ASSERT_TRUE(q9.waitBox(box, 20000));
        EXPECT_TRUE(names(box, dir + c.wide)) << e2e::utf8(box.title + L" | " + box.text);
        q9.answer(box, IDOK);
        EXPECT_TRUE(e2e::idleWithoutBox(q9, main));
        for (const std::wstring &t : diagramTitles(q9))
            EXPECT_EQ(t.find(c.existing), std::wstring::npos) << "the look-alike opened: " << e2e::utf8(t);
        PostMessageW(main, WM_CLOSE, 0, 0);
        q9.collectBoxesUntilExit(15000);
    }
}

// A relative name on the command line in a current folder "Ωcwd": the box names the full
// path, and the diagram of the look-alike folder "Ocwd" does not open.
TEST(Names, ARelativeNameInAWideCurrentFolderIsRefused) {
    const std::wstring dir = q9drive::makeTempFolder(L"names_cwd");
    const std::wstring wide = dir + L"\u03A9cwd\\", alike = dir + L"Ocwd\\";
    CreateDirectoryW(wide.c_str(), nullptr);
    CreateDirectoryW(alike.c_str(), nullptr);
    q9drive::writeFile(wide + L"plan.q9", e2e::exampleDiagram());
    q9drive::writeFile(alike + L"plan.q9", e2e::exampleDiagram());
    Q9::Options o;
    o.arguments = L"-notod plan.q9";
    o.currentFolder = wide;
    o.env = {L"session=" + dir.substr(0, dir.size() - 1)};
    Q9 q9(o);
    HWND main = nullptr;
    std::vector<Box> boxes = startupBoxes(q9, main);
    ASSERT_TRUE(main);
    ASSERT_EQ(boxes.size(), 1u) << boxesText(boxes);
    EXPECT_TRUE(names(boxes[0], wide + L"plan.q9")) << boxesText(boxes);
    EXPECT_TRUE(diagramTitles(q9).empty());
    PostMessageW(main, WM_CLOSE, 0, 0);
    q9.collectBoxesUntilExit(15000);
}

// The save dialog's wide name: refused, the existing look-alike untouched, nothing written.
TEST(Names, AWideNameFromTheSaveDialogWritesNothing) {
    e2e::SessionStart how;
    how.tag = L"names_save";
    e2e::DiagramSession r = e2e::startDiagram(how);
    ASSERT_TRUE(r.main && r.diagram);
    const LookAlike cases[] = {{L"\u03A9mega.xml", L"Omega.xml"}, {L"\u03B1\u03B2.xml", L"a\u00DF.xml"}};
    for (const LookAlike &c : cases) {
        q9drive::writeFile(r.folder + c.existing, "orört");
        ASSERT_TRUE(e2e::postCommandWhenReady(*r.q9, r.main, 45094)); // Exportera till xml
        ASSERT_TRUE(r.q9->fileDialog(L"Q9 - Spara 'Orderflöde' som XML", r.folder + c.wide, true));
        Box box;
        ASSERT_TRUE(r.q9->waitBox(box, 20000));
        EXPECT_TRUE(names(box, r.folder + c.wide)) << e2e::utf8(box.title + L" | " + box.text);
        r.q9->answer(box, IDOK);
        EXPECT_TRUE(e2e::idleWithoutBox(*r.q9, r.main));
        EXPECT_EQ(q9drive::readFile(r.folder + c.existing), "orört") << e2e::utf8(c.existing);
        EXPECT_EQ(GetFileAttributesW((r.folder + c.wide).c_str()), INVALID_FILE_ATTRIBUTES);
    }
    e2e::closeProgram(r, e2e::Answer::No, true);
}

// session=…\Ωs: the box names the folder, and no session is read or written anywhere in its
// place (not in the look-alike …\Os).
TEST(Names, AWideSessionFolderIsRefusedAndNoSessionGoesElsewhere) {
    const std::wstring dir = q9drive::makeTempFolder(L"names_session");
    const std::wstring wide = dir + L"\u03A9s", alike = dir + L"Os";
    CreateDirectoryW(wide.c_str(), nullptr);
    CreateDirectoryW(alike.c_str(), nullptr);
    Q9::Options o;
    o.arguments = L"-notod";
    o.env = {L"session=" + wide};
    Q9 q9(o);
    HWND main = nullptr;
    std::vector<Box> boxes = startupBoxes(q9, main);
    ASSERT_TRUE(main);
    ASSERT_EQ(boxes.size(), 1u) << boxesText(boxes);
    EXPECT_TRUE(names(boxes[0], wide)) << boxesText(boxes);
    PostMessageW(main, WM_CLOSE, 0, 0);
    const std::vector<Box> closing = q9.collectBoxesUntilExit(15000);
    EXPECT_TRUE(closing.empty()) << boxesText(closing);
    EXPECT_EQ(q9.exitCode(), 0u);
    EXPECT_EQ(GetFileAttributesW((alike + L"\\q9dwsp.txt").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetFileAttributesW((wide + L"\\q9dwsp.txt").c_str()), INVALID_FILE_ATTRIBUTES);
}

// A program folder named "Ωprog": one box at start that names it and says why, and the start
// ends there (exit code 1) rather than running on a look-alike folder's files.
TEST(Names, AWideProgramFolderStopsTheStartWithABox) {
    const std::wstring folder = q9drive::makeTempFolder(L"names_program") + L"\u03A9prog\\";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    const std::wstring built = q9drive::programFolder();
    WIN32_FIND_DATAW f;
    HANDLE h = FindFirstFileW((built + L"*").c_str(), &f);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    do {
        if (!(f.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            CopyFileW((built + f.cFileName).c_str(), (folder + f.cFileName).c_str(), TRUE);
    } while (FindNextFileW(h, &f));
    FindClose(h);
    long exitCode = 0;
    const std::vector<Box> boxes = e2e::runToExit(L"-notod", &exitCode, folder + L"q9.exe", folder);
    ASSERT_EQ(boxes.size(), 1u) << boxesText(boxes);
    EXPECT_EQ(boxes[0].title, L"Q9");
    EXPECT_NE(boxes[0].text.find(L"\n\n" + folder + L"\n\n"), std::wstring::npos) << boxesText(boxes);
    EXPECT_NE(boxes[0].text.find(L"Windows-1252"), std::wstring::npos) << boxesText(boxes);
    EXPECT_EQ(exitCode, 1);
}

// A 283-character diagram path on the command line: refused whole with its box, and no window
// opens on a cut name, not even an empty one.
TEST(Names, ALongCommandLinePathIsRefusedWholeNotCut) {
    std::wstring path = q9drive::makeTempFolder(L"names_long");
    while (path.size() < 200) {
        path += L"mapp_med_langt_namn_";
        path += std::to_wstring(path.size());
        CreateDirectoryW(path.c_str(), nullptr);
        path += L"\\";
    }
    path += std::wstring(283 - 3 - path.size(), L'd') + L".q9";
    ASSERT_EQ(path.size(), 283u);
    Q9::Options o;
    o.arguments = L"-notod \"" + path + L"\"";
    Q9 q9(o);
    HWND main = nullptr;
    std::vector<Box> boxes = startupBoxes(q9, main);
    ASSERT_TRUE(main);
    ASSERT_EQ(boxes.size(), 1u) << boxesText(boxes);
    EXPECT_EQ(boxes[0].title, L"Q9: för långt filnamn");
    EXPECT_EQ(boxes[0].text.find(path + L"\n\n"), 0u) << boxesText(boxes);
    EXPECT_TRUE(diagramTitles(q9).empty());
    PostMessageW(main, WM_CLOSE, 0, 0);
    q9.collectBoxesUntilExit(15000);
}

// One file named five ways on one command line: one diagram window, and each further spelling
// gets the question whether to read it in again.
TEST(Names, EverySpellingOfOneFileIsTheSameDiagram) {
    const std::wstring dir = q9drive::makeTempFolder(L"names_same");
    q9drive::writeFile(dir + L"langtnamn.q9", e2e::exampleDiagram());
    CreateDirectoryW((dir + L"under").c_str(), nullptr);
    std::wstring slashed = dir + L"langtnamn.q9";
    for (wchar_t &c : slashed)
        if (c == L'\\') c = L'/';
    std::vector<std::wstring> spellings = {dir + L"langtnamn.q9", dir + L"LANGTnamn.q9", dir + L".\\langtnamn.q9",
                                           dir + L"under\\..\\langtnamn.q9", slashed};
    wchar_t shortName[MAX_PATH];
    const DWORD n = GetShortPathNameW((dir + L"langtnamn.q9").c_str(), shortName, MAX_PATH);
    if (n > 0 && n < MAX_PATH && std::wstring(shortName) != spellings[0] &&
        GetFileAttributesW(shortName) != INVALID_FILE_ATTRIBUTES) {
        std::wstring s = shortName;
        if (s.size() > 3 && s.compare(s.size() - 3, 3, L".Q9") == 0) s.replace(s.size() - 3, 3, L".q9");
        if (GetFileAttributesW(s.c_str()) != INVALID_FILE_ATTRIBUTES) spellings.push_back(s);
    }
    Q9::Options o;
    o.arguments = L"-notod";
    for (const std::wstring &s : spellings) o.arguments += L" \"" + s + L"\"";
    o.env = {L"session=" + dir.substr(0, dir.size() - 1)};
    Q9 q9(o);
    HWND main = q9.waitWindow(L"Q9");
    ASSERT_TRUE(main);
    int asked = 0;
    std::vector<Box> other;
    const DWORD end = GetTickCount() + 60000;
    while ((LONG)(GetTickCount() - end) < 0) {
        Box b;
        if (q9.waitBox(b, 0)) {
            if (b.text.find(L"finns redan på ritbordet.") != std::wstring::npos) {
                ++asked;
                q9.answer(b, IDNO);
            } else {
                other.push_back(b);
                q9.answer(b, b.buttons.empty() ? IDOK : b.buttons.front().id);
            }
        } else if (e2e::idleWithoutBox(q9, main, 2000) && !q9.waitBox(b, 0)) {
            break;
        }
    }
    EXPECT_TRUE(other.empty()) << boxesText(other);
    EXPECT_EQ(asked, (int)spellings.size() - 1);
    EXPECT_EQ(diagramTitles(q9).size(), 1u);
    PostMessageW(main, WM_CLOSE, 0, 0);
    q9.collectBoxesUntilExit(15000);
}
