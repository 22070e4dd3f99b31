// End to end: the main window "Q9" as a user meets it: its class and title, toolbar, status bar,
// menus and their status texts, the no-diagram box and its translation, the refused and the
// clean close, the about box and the help pages it opens through the registered html program.
#include <gtest/gtest.h>

#include "e2e.h"

#include <commctrl.h>

#include <cwctype>
#include <memory>

namespace {

using q9drive::Box;
using q9drive::Q9;

const wchar_t kTitle[] = L"Q9Lens "; // the product name, a blank and the (empty) edition word

using Session = e2e::DiagramSession;

// Starts q9.exe and waits until its main window stands with no box open. The boxes of
// start-up (the tips' installation check while no tips are installed) are answered.
Session start(const std::wstring &arguments = L"-notod", const std::wstring &exe = L"",
              const std::vector<std::wstring> &env = {}) {
    Q9::Options o;
    o.arguments = arguments;
    o.exe = exe;
    o.env = env;
    return e2e::startProgram(o);
}

using e2e::closeExpectingNoBox;

HWND childOfClass(HWND parent, const wchar_t *cls) { return FindWindowExW(parent, nullptr, cls, nullptr); }

bool waitBoxOther(const Q9 &q9, Box &box, HWND other, DWORD ms = 10000) {
    DWORD end = GetTickCount() + ms;
    while ((LONG)(GetTickCount() - end) < 0) {
        if (q9.waitBox(box, 200) && box.window != other) return true;
        for (HWND w : q9.windows())
            if (w != other && Q9::className(w) == L"#32770" && IsWindowVisible(w) && GetDlgItem(w, 0xFFFF)) {
                q9drive::pause(50);
                box.window = w;
                box.title = Q9::title(w);
                box.text = Q9::title(GetDlgItem(w, 0xFFFF));
                return true;
            }
        q9drive::pause(50);
    }
    return false;
}

using e2e::waitStatus;

const wchar_t kNoDiagramText[] =
    L"Inget diagram är aktivt.\n\nAktivera det diagram du vill arbeta med på ett av följande sätt:\t\n\n"
    L"\tklicka på diagrammet\n\n\t\teller\n\n\tvälj Fönster-menyn och därefter önskat diagram\n";

} // namespace

TEST(MainWindow, StartsWithTitleToolbarAndSixStatusParts) {
    Session s = start();
    ASSERT_TRUE(s.main) << "no window of class Q9";
    EXPECT_EQ(Q9::title(s.main), kTitle);
    EXPECT_TRUE(IsWindowVisible(s.main));

    HWND toolbar = childOfClass(s.main, TOOLBARCLASSNAMEW);
    ASSERT_TRUE(toolbar);
    EXPECT_EQ(GetDlgCtrlID(toolbar), 200);
    EXPECT_EQ(SendMessageW(toolbar, TB_BUTTONCOUNT, 0, 0), 17);
    // After the reset and the greying of start-up only Öppna and Om Q9 are usable.
    struct {
        int id;
        bool enabled;
    } buttons[] = {{40050, false}, {40010, true},  {40020, false}, {40110, false}, {40230, false},
                   {40240, false}, {40250, false}, {40210, false}, {40220, false}, {40420, true},
                   {40340, false}, {40330, false}, {40280, false}, {40131, false}};
    for (const auto &b : buttons) {
        LRESULT state = SendMessageW(toolbar, TB_GETSTATE, b.id, 0);
        ASSERT_NE(state, -1) << b.id;
        EXPECT_EQ((state & TBSTATE_ENABLED) != 0, b.enabled) << b.id;
    }
    HWND combo = GetDlgItem(toolbar, 45200);
    ASSERT_TRUE(combo);
    EXPECT_EQ(Q9::className(combo), L"ComboBox");
    EXPECT_TRUE(GetDlgItem(toolbar, 40144));

    HWND bar = childOfClass(s.main, STATUSCLASSNAMEW);
    ASSERT_TRUE(bar);
    EXPECT_EQ(GetDlgCtrlID(bar), 25001);
    std::vector<int> edges;
    ASSERT_EQ(s.q9->statusParts(bar, &edges), 6);
    RECT r;
    GetClientRect(s.main, &r);
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(edges[i - 1], 350 + i * ((r.right - 350) / 6)) << i;
    EXPECT_EQ(s.q9->statusText(bar, 0), L"Ritbordet");

    // The loop answers at once.
    DWORD_PTR result = 0;
    EXPECT_TRUE(SendMessageTimeoutW(s.main, WM_NULL, 0, 0, SMTO_NORMAL, 3000, &result));
    closeExpectingNoBox(s);
}

// Another process's menus cannot be read under Wine: the File menu is walked from the keyboard
// instead. Enter on an enabled command runs it; on a greyed one it does nothing.
TEST(MainWindow, StartUpGreysPrintButNotClose) {
    Session s = start();
    ASSERT_TRUE(s.main);
    HWND bar = childOfClass(s.main, STATUSCLASSNAMEW);
    ASSERT_TRUE(e2e::pointerAwayFromMenus(s.main));
    const std::wstring hint = L", --- för mer information tryck F1";
    struct {
        int downs;
        const wchar_t *text;
        bool runs;
    } cases[] = {{2, L"Stäng diagram", true}, {10, L"Skriv ut", false}, {0, L"Nytt diagram", false}};
    for (const auto &c : cases) {
        PostMessageW(s.main, WM_SYSKEYDOWN, 'A', 0x20000001 | (MapVirtualKeyW('A', 0) << 16));
        PostMessageW(s.main, WM_SYSKEYUP, 'A', 0xE0000001 | (MapVirtualKeyW('A', 0) << 16));
        waitStatus(*s.q9, bar, L"Ritbordet-!-Menylisten-!-Arkiv-!-Nytt diagram" + hint);
        // One step at a time, each seen on the status line before the next. A key posted while
        // the menu loop is still starting can be lost; it is sent again only after long enough
        // that a slow one would have shown.
        for (int i = 0; i < c.downs; ++i) {
            const std::wstring before = s.q9->statusText(bar, 0);
            for (int tries = 0; tries < 2 && s.q9->statusText(bar, 0) == before; ++tries) {
                s.q9->postKey(s.main, VK_DOWN);
                for (int w = 0; w < 120 && s.q9->statusText(bar, 0) == before; ++w) q9drive::pause(50);
            }
            q9drive::pause(50); // the menu settles on the item before the next key
        }
        std::wstring want = L"Ritbordet-!-Menylisten-!-Arkiv-!-" + std::wstring(c.text) + hint;
        ASSERT_EQ(waitStatus(*s.q9, bar, want), want);
        s.q9->postKey(s.main, VK_RETURN);
        Box box;
        // A command that runs shows its box; one that does not leaves the program reading on.
        bool shown = c.runs ? s.q9->waitBox(box, 20000) : !e2e::idleWithoutBox(*s.q9, s.main) && s.q9->waitBox(box, 0);
        EXPECT_EQ(shown, c.runs) << e2e::utf8(c.text);
        if (shown) {
            EXPECT_EQ(box.title, L"Q9 - Vilket diagram avses");
            s.q9->answer(box, IDOK);
        } else {
            s.q9->postKey(s.main, VK_ESCAPE);
            s.q9->postKey(s.main, VK_ESCAPE);
        }
        ASSERT_EQ(waitStatus(*s.q9, bar, L"Ritbordet"), L"Ritbordet");
    }
    closeExpectingNoBox(s);
}

TEST(MainWindow, DebugShowsPlaceholderPartTexts) {
    Session s = start(L"-debug -notod");
    ASSERT_TRUE(s.main);
    HWND bar = childOfClass(s.main, STATUSCLASSNAMEW);
    ASSERT_TRUE(bar);
    // Part 0 carries the state path from the start-up on; the others keep their placeholders.
    EXPECT_EQ(s.q9->statusText(bar, 0), L"Ritbordet");
    for (int i = 1; i < 6; ++i) EXPECT_EQ(s.q9->statusText(bar, i), L"Part " + std::to_wstring(i + 1));
    closeExpectingNoBox(s);
}

TEST(MainWindow, CommandsNeedingADiagramShowTheNoDiagramBox) {
    Session s = start();
    ASSERT_TRUE(s.main);
    // Stäng, Kalkyl, Zooma in, Textsökning (whose box has no owner) and Ctrl+P's Skriv ut.
    for (int id : {40060, 40161, 40330, 40176, 40120}) {
        ASSERT_TRUE(e2e::postCommandWhenReady(*s.q9, s.main, id)) << id;
        Box box;
        ASSERT_TRUE(s.q9->waitBox(box)) << id;
        EXPECT_EQ(box.title, L"Q9 - Vilket diagram avses") << id;
        EXPECT_EQ(box.text, kNoDiagramText) << id;
        ASSERT_TRUE(s.q9->answer(box, IDOK));
    }
    closeExpectingNoBox(s);
}

TEST(MainWindow, TermsTranslationReplacesTheNoDiagramTexts) {
    std::wstring dir = e2e::makeProgramFolder(
        L"mw_terms",
        {{L"terms.txt", "Inget diagram \xe4r aktivt:No diagram is active\r\n"
                        "Q9 - Vilket diagram avses:Q9 - Which diagram\r\n"
                        "eller:or\r\n"}},
        {L"language.txt"});
    Session s = start(L"", dir + L"q9.exe");
    ASSERT_TRUE(s.main);
    s.q9->postCommand(s.main, 40060);
    Box box;
    ASSERT_TRUE(s.q9->waitBox(box));
    EXPECT_EQ(box.title, L"Q9 - Which diagram");
    EXPECT_EQ(box.text, L"No diagram is active.\n\nAktivera det diagram du vill arbeta med på ett av följande sätt:\t\n\n"
                        L"\tklicka på diagrammet\n\n\t\tor\n\n\tvälj Fönster-menyn och därefter önskat diagram\n");
    ASSERT_TRUE(s.q9->answer(box, IDOK));
    closeExpectingNoBox(s);
}

// The box of a diagram file that cannot be opened takes its title and text from the term table
// as every user text does.
TEST(MainWindow, TermsTranslationReplacesTheBoxOfAFileThatCannotBeOpened) {
    const std::wstring dir = e2e::makeProgramFolder(
        L"mw_terms_open",
        {{L"terms.txt", "Q9:Q9 (en)\r\n"
                        "Kan inte \xf6ppna filen \"%s\". Ett nytt tomt diagram skapas.:"
                        "Cannot open \"%s\". A new empty diagram is made.\r\n"}},
        {L"language.txt"});
    const std::wstring missing = q9drive::makeTempFolder(L"mw_terms_open_files") + L"saknas.q9";
    Q9::Options o;
    o.arguments = L"-notod " + missing;
    o.exe = dir + L"q9.exe";
    Session s;
    s.q9.reset(new Q9(o));
    s.main = s.q9->waitWindow(L"Q9");
    ASSERT_TRUE(s.main);
    std::vector<Box> boxes;
    e2e::answerStartupBoxes(*s.q9, s.main, &boxes);
    // (The bare program folder also gets the installation check's box.)
    std::vector<std::wstring> aboutTheFile;
    for (const Box &b : boxes)
        if (b.text.find(missing) != std::wstring::npos) aboutTheFile.push_back(b.title + L" | " + b.text);
    EXPECT_EQ(aboutTheFile, std::vector<std::wstring>{L"Q9 (en) | Cannot open \"" + missing + L"\". A new empty diagram is made."});
    e2e::closeProgram(s);
}

TEST(MainWindow, CloseIsRefusedWhileABoxIsOpen) {
    Session s = start();
    ASSERT_TRUE(s.main);
    s.q9->postCommand(s.main, 40060);
    Box first;
    ASSERT_TRUE(s.q9->waitBox(first));
    PostMessageW(s.main, WM_CLOSE, 0, 0);
    Box refusal;
    ASSERT_TRUE(waitBoxOther(*s.q9, refusal, first.window));
    EXPECT_EQ(refusal.title, L"Information");
    EXPECT_EQ(refusal.text, L"Det går inte att stänga programmet när ett meddelande ligger på skärmen");
    ASSERT_TRUE(s.q9->answer(refusal, IDOK));
    ASSERT_TRUE(s.q9->answer(first, IDOK));
    e2e::idleWithoutBox(*s.q9, s.main);
    EXPECT_FALSE(s.q9->waitExit(0)) << "the refused close ended the program";
    EXPECT_TRUE(IsWindow(s.main));
    closeExpectingNoBox(s);
}

TEST(MainWindow, AvslutaEndsWithExitCodeZero) {
    Session s = start();
    ASSERT_TRUE(s.main);
    s.q9->postCommand(s.main, 40030);
    ASSERT_TRUE(s.q9->waitExit(15000));
    EXPECT_EQ(s.q9->exitCode(), 0u);
}

TEST(MainWindow, StatePathFollowsTheMenus) {
    Session s = start();
    ASSERT_TRUE(s.main);
    HWND bar = childOfClass(s.main, STATUSCLASSNAMEW);
    ASSERT_TRUE(bar);
    ASSERT_TRUE(e2e::pointerAwayFromMenus(s.main));
    // Alt+A opens Arkiv from the keyboard; its first item is selected, Down moves to Öppna.
    PostMessageW(s.main, WM_SYSKEYDOWN, 'A', 0x20000001 | (MapVirtualKeyW('A', 0) << 16));
    PostMessageW(s.main, WM_SYSKEYUP, 'A', 0xE0000001 | (MapVirtualKeyW('A', 0) << 16));
    EXPECT_EQ(waitStatus(*s.q9, bar, L"Ritbordet-!-Menylisten-!-Arkiv-!-Nytt diagram, --- för mer information tryck F1"),
              L"Ritbordet-!-Menylisten-!-Arkiv-!-Nytt diagram, --- för mer information tryck F1");
    s.q9->postKey(s.main, VK_DOWN);
    EXPECT_EQ(waitStatus(*s.q9, bar, L"Ritbordet-!-Menylisten-!-Arkiv-!-Öppna diagram, --- för mer information tryck F1"),
              L"Ritbordet-!-Menylisten-!-Arkiv-!-Öppna diagram, --- för mer information tryck F1");
    s.q9->postKey(s.main, VK_ESCAPE);
    s.q9->postKey(s.main, VK_ESCAPE);
    EXPECT_EQ(waitStatus(*s.q9, bar, L"Ritbordet"), L"Ritbordet");
    closeExpectingNoBox(s);
}

// The settings of a private folder, and those the program folder ships (Windows-1252, as the
// program reads them: a Swedish letter shows as itself). A line too long is ignored whole, so
// its tail is no setting of its own; a UTF-8 byte order mark is no part of the first name.
TEST(MainWindow, AboutBoxShowsTheVersionTextAndTheSettingsContactLines) {
    struct {
        std::string settings; // empty: the shipped file
        const wchar_t *maker, *contact1;
    } cases[] = {{"# test\r\nmaker=Testmakaren AB\r\ncontact1=Box 1, 111 11 Teststad\r\n", L"Testmakaren AB",
                  L"Box 1, 111 11 Teststad"},
                 {"", L"Q9Lens", L"Programstöd: support@q9lens.se"},
                 {"maker=" + std::string(1017, 'x') + "maker=EVIL\r\ncontact1=Box 2\r\n", L"", L"Box 2"},
                 {"\xEF\xBB\xBFmaker=Bom AB\r\ncontact1=Box 3\n", L"Bom AB", L"Box 3"}};
    for (const auto &c : cases) {
        std::wstring exe;
        if (!c.settings.empty())
            exe = e2e::makeProgramFolder(L"mw_about", {{L"q9settings.txt", c.settings}}, {L"language.txt"}) + L"q9.exe";
        Session s = start(L"-notod", exe);
        ASSERT_TRUE(s.main);
        s.q9->postCommand(s.main, 40420);
        HWND about = s.q9->waitWindow(L"#32770", L"Om Q9 Lens");
        ASSERT_TRUE(about);
        std::wstring version = Q9::title(GetDlgItem(about, 1011));
        ASSERT_EQ(version.size(), 24u) << e2e::utf8(version);
        EXPECT_EQ(version.substr(0, 19), L"Q9 Lens ver. 1.1.1.");
        for (wchar_t ch : version.substr(19)) EXPECT_TRUE(iswdigit(ch)) << e2e::utf8(version);
        EXPECT_EQ(Q9::title(GetDlgItem(about, 1012)), c.maker);
        EXPECT_EQ(Q9::title(GetDlgItem(about, 1013)), c.contact1);
        EXPECT_EQ(Q9::title(GetDlgItem(about, IDOK)), L"Stäng");
        PostMessageW(about, WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(e2e::waitFor([&] { return !IsWindow(about); }));
        closeExpectingNoBox(s);
    }
}

// F3, the key "Ta bildkopia" shows, pressed as the keyboard gives it, runs the item's command:
// without a diagram the no-diagram box, on a diagram the picture's file dialog.
TEST(MainWindow, F3TakesThePictureTheToolsMenuPromises) {
    for (bool diagram : {false, true}) {
        Session s;
        if (diagram) {
            e2e::SessionStart how;
            how.tag = L"mw_f3";
            s = e2e::startDiagram(how);
            ASSERT_TRUE(s.diagram);
        } else {
            s = start();
            ASSERT_TRUE(s.main);
            e2e::foreground(s.main);
        }
        e2e::keyStroke(VK_F3, true);
        e2e::keyStroke(VK_F3, false);
        if (diagram) {
            EXPECT_TRUE(s.q9->fileDialog(L"Q9 - Spara 'Orderflöde' som bildfil", L"", false));
        } else {
            Box box;
            ASSERT_TRUE(s.q9->waitBox(box));
            EXPECT_EQ(box.title, L"Q9 - Vilket diagram avses");
            EXPECT_EQ(box.text, kNoDiagramText);
            ASSERT_TRUE(s.q9->answer(box, IDOK));
        }
        ASSERT_TRUE(e2e::idleWithoutBox(*s.q9, s.main));
        closeExpectingNoBox(s);
    }
}
