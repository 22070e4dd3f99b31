// End to end: the main window's commands as a user gives them: the commands that need a
// diagram, the inert ones, the diagram group opened through its dialog and closed again, the
// tips of the day, and diagrams named on the command line.
#include <gtest/gtest.h>

#include "e2e.h"

#include <cstdio>
#include <memory>

namespace {

using q9drive::Box;
using q9drive::Q9;

using Started = e2e::DiagramSession;

Started start(const std::wstring &arguments = L"-notod", const std::wstring &cwd = L"",
          const std::vector<std::wstring> &env = {}) {
    Q9::Options o;
    o.arguments = arguments;
    o.currentFolder = cwd;
    o.env = env;
    return e2e::startProgram(o);
}

using e2e::closeExpectingNoBox;

// A session folder of its own, so no earlier run's session takes part.
std::vector<std::wstring> freshSession(const wchar_t *tag) {
    std::wstring dir = q9drive::makeTempFolder(tag);
    return {L"session=" + dir.substr(0, dir.size() - 1)};
}

int diagramWindows(const Q9 &q9) {
    int n = 0;
    for (HWND w : q9.windows())
        if (Q9::className(w) == L"DiagramWindow") ++n;
    return n;
}

} // namespace

// Without a diagram the diagram commands answer with the no-active-diagram box; the inert
// commands of the menus and toolbar change nothing and show nothing.
TEST(Commands, WithoutADiagramTheyAskOrDoNothing) {
    Started r = start(L"-notod", L"", freshSession(L"cmd_nodiagram"));
    ASSERT_TRUE(r.main);
    struct {
        int id;
        bool asks;
    } cases[] = {{40060, true},  {40520, true},  {40120, true},  {40131, true},  {40320, true},
                 {40330, true},  {40340, true},  {40161, true},  {40176, true},  {40153, true},
                 {40199, true},  {45092, true},  {45094, true},  {40020, false}, {40040, false},
                 {40050, false}, {40110, false}, {40230, false}, {40240, false}, {40250, false},
                 {40255, false}, {40310, false}, {40510, false}, {40550, false}, {40200, false},
                 {45093, false}, {45100, false}, {40205, false}, {40181, false}, {40157, false},
                 {40530, false}, {60100, false}, {40540, false}};
    for (const auto &c : cases) {
        ASSERT_TRUE(e2e::readyForCommands(*r.q9, r.main)) << c.id;
        Box box;
        bool shown;
        if (c.asks) {
            r.q9->postCommand(r.main, c.id);
            shown = r.q9->waitBox(box, 20000);
        } else {
            // Sent: a box the command showed would hold the answer back, and shows by then.
            DWORD_PTR result = 0;
            const bool answered = SendMessageTimeoutW(r.main, WM_COMMAND, MAKEWPARAM(c.id, 0), 0, SMTO_NORMAL, 5000, &result);
            shown = r.q9->waitBox(box, 0) || !answered;
        }
        EXPECT_EQ(shown, c.asks) << c.id;
        if (shown) {
            EXPECT_EQ(box.title, L"Q9 - Vilket diagram avses") << c.id;
            r.q9->answer(box, IDOK);
        }
    }
    closeExpectingNoBox(r);
}

// Öppna diagramgrupp asks for the group in its dialog and shows the list; Stäng diagramgrupp
// with no member open asks nothing and takes the list away.
TEST(Commands, AGroupOpensThroughItsDialogAndCloses) {
    std::wstring dir = q9drive::makeTempFolder(L"cmd_group");
    q9drive::writeFile(dir + L"lista.pws", "C:\\ver.2\\plan\r\nC:\\b\\Zeta.q9\r\nC:\\a\\alfa.q9\r\n");
    Started r = start(L"-notod", L"", freshSession(L"cmd_group_session"));
    ASSERT_TRUE(r.main);
    r.q9->postCommand(r.main, 40080);
    HWND dialog = r.q9->waitWindow(L"#32770", L"Q9 - Öppna diagramgrupp", 8000);
    ASSERT_TRUE(dialog);
    HWND name = GetDlgItem(dialog, 1148); // the file-name combo box
    if (!name) name = GetDlgItem(dialog, 1152);
    ASSERT_TRUE(name);
    std::wstring path = dir + L"lista.pws";
    SendMessageW(name, WM_SETTEXT, 0, (LPARAM)path.c_str());
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    HWND list = nullptr;
    e2e::waitFor([&] { return (list = GetDlgItem(r.main, 220)) != nullptr; });
    ASSERT_TRUE(list);
    ASSERT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 3);
    wchar_t text[300] = {0};
    SendMessageW(list, LB_GETTEXT, 0, (LPARAM)text);
    EXPECT_STREQ(text, L" Zeta\tC:\\b\\Zeta.q9");
    SendMessageW(list, LB_GETTEXT, 2, (LPARAM)text);
    EXPECT_STREQ(text, L" ver\tC:\\ver.2\\plan"); // the base name stops at the folder's point
    ASSERT_TRUE(e2e::readyForCommands(*r.q9, r.main));
    r.q9->sendCommand(r.main, 40100);
    Box box;
    EXPECT_FALSE(r.q9->waitBox(box, 0)); // a box would have held the sent command back
    EXPECT_FALSE(IsWindow(list));
    closeExpectingNoBox(r);
}

// Without -notod the tips of every read tier folder come one at a time and end with their box;
// Help, Visa tips shows them again.
TEST(Commands, TipsShowAtStartAndEndWithTheirBox) {
    Q9::Options o;
    o.env = freshSession(L"cmd_tips");
    Q9 q9(o);
    HWND main = q9.waitWindow(L"Q9");
    ASSERT_TRUE(main);
    int tips = 0;
    Box box;
    while (q9.waitBox(box, 8000)) {
        if (box.title == L"Slut på tips") break;
        EXPECT_EQ(box.title.compare(0, 7, L"Tips - "), 0) << e2e::utf8(box.title);
        ASSERT_GE(box.text.size(), 10u);
        EXPECT_EQ(box.text.substr(box.text.size() - 10), L"Fler tips?");
        ++tips;
        ASSERT_TRUE(q9.answer(box, IDYES));
        ASSERT_LT(tips, 100);
    }
    EXPECT_EQ(box.title, L"Slut på tips");
    EXPECT_EQ(box.text, L"Du har nu tittat på alla tips som finns.");
    EXPECT_EQ(tips, 16); // the marker, one more beside it, and Sprout, Meadow and Harbor
    ASSERT_TRUE(q9.answer(box, IDOK));
    // Visa tips: one tip, answered Nej, ends the showing without the closing box.
    ASSERT_TRUE(e2e::postCommandWhenReady(q9, main, 40141));
    ASSERT_TRUE(q9.waitBox(box, 8000));
    EXPECT_EQ(box.title.compare(0, 7, L"Tips - "), 0);
    ASSERT_TRUE(q9.answer(box, IDNO));
    EXPECT_TRUE(e2e::idleWithoutBox(q9, main)) << e2e::utf8(box.title);
    PostMessageW(main, WM_CLOSE, 0, 0);
    ASSERT_TRUE(q9.waitExit(15000));
}

// Ten diagram names on the command line give eight windows, and one limit box that names the
// two not opened as they were typed; a name without extension gets ".q9".
TEST(Commands, TenNamesOnTheCommandLineOpenEightAndSayWhichNot) {
    std::string diagram = q9drive::readFile(q9drive::programFolder() + L"examples\\Orderflode.q9");
    ASSERT_FALSE(diagram.empty());
    std::wstring dir = q9drive::makeTempFolder(L"cmd_nine");
    std::wstring args = L"-notod";
    for (int i = 1; i <= 10; ++i) {
        std::wstring name = L"d" + std::to_wstring(i);
        q9drive::writeFile(dir + name + L".q9", diagram);
        args += L" " + dir + name;
    }
    Q9::Options o;
    o.arguments = args;
    o.env = freshSession(L"cmd_nine_session");
    Started r;
    r.q9.reset(new Q9(o));
    r.main = r.q9->waitWindow(L"Q9");
    ASSERT_TRUE(r.main);
    // Every name is opened or refused during start-up.
    e2e::answerStartupBoxes(*r.q9, r.main, &r.boxes);
    EXPECT_EQ(diagramWindows(*r.q9), 8);
    ASSERT_EQ(r.boxes.size(), 1u);
    EXPECT_EQ(r.boxes[0].title, L"Information - Q9Forge Vantage");
    EXPECT_EQ(r.boxes[0].text, L"Öppnades inte:\n    " + dir + L"d9\n    " + dir +
                                   L"d10\n\nDet går inte att ha mer än 8 diagramfönster öppna samtidigt.\n"
                                   L"Stäng ett fönster och försök igen.");
    closeExpectingNoBox(r);
}

// Zooma ut steps by 14/10 up to the most (1400), where it changes nothing; Zooma in by 7/10.
// The zoom reached is what the session file keeps.
TEST(Commands, ZoomStepsByItsFactorsAndStopsAtTheMost) {
    std::wstring dir = q9drive::makeTempFolder(L"cmd_zoom");
    std::string diagram = q9drive::readFile(q9drive::programFolder() + L"examples\\Orderflode.q9");
    ASSERT_FALSE(diagram.empty());
    q9drive::writeFile(dir + L"z.q9", diagram);
    std::string d;
    for (wchar_t c : dir) d.push_back((char)c);
    q9drive::writeFile(dir + L"q9dwsp.txt", "q9 \"" + d + "z.q9\" 1 40 40 700 560 -1 -1 -32000 -32000 1000 0 0 1\n");
    Started r = start(L"-notod", L"", {L"session=" + dir.substr(0, dir.size() - 1)});
    ASSERT_TRUE(r.main);
    ASSERT_EQ(diagramWindows(*r.q9), 1);
    for (int id : {40340, 40340, 40330}) r.q9->sendCommand(r.main, id); // 1000 -> 1400 -> 1400 -> 980
    closeExpectingNoBox(r);
    std::string text = q9drive::readFile(dir + L"q9dwsp.txt");
    std::string head = "q9 \"" + d + "z.q9\" ";
    std::size_t at = text.find(head);
    ASSERT_NE(at, std::string::npos) << text;
    int v[13] = {0};
    std::sscanf(text.c_str() + at + head.size(), "%d %d %d %d %d %d %d %d %d %d %d %d %d", &v[0], &v[1], &v[2], &v[3],
                &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10], &v[11], &v[12]);
    EXPECT_EQ(v[9], 980) << text;
}

// "Öka diagramytan med 40%" given again and again grows the area until the next step would
// reach beyond the coordinates a diagram can hold; that step is refused as a user error and the
// program goes on.
TEST(Commands, EnlargingTheAreaStopsAtItsLimit) {
    e2e::SessionStart how;
    how.tag = L"cmd_enlarge";
    e2e::DiagramSession r = e2e::startDiagram(how);
    ASSERT_TRUE(r.diagram);
    for (int i = 0; i < 45; ++i) r.q9->sendCommand(r.main, 40208);
    r.q9->sendCommand(r.main, 40410); // Senaste felmeddelande
    Box b;
    ASSERT_TRUE(r.q9->waitBox(b, 10000));
    EXPECT_NE(b.text.find(L"Diagramytan kan inte bli större."), std::wstring::npos) << e2e::utf8(b.text);
    r.q9->answer(b, IDOK);
    EXPECT_TRUE(IsWindow(r.diagram));
    e2e::closeProgram(r);
}

// With no recent folder and no session windows, start-up looks in the current folder: a lone
// group opens in the group list, and its lone member with it; a lone diagram opens by itself.
TEST(Commands, TheCurrentFolderOffersALoneGroupOrDiagram) {
    std::string diagram = q9drive::readFile(q9drive::programFolder() + L"examples\\Orderflode.q9");
    ASSERT_FALSE(diagram.empty());
    struct {
        bool group;
        int listEntries; // -1: no group list
    } cases[] = {{true, 1}, {false, -1}};
    for (const auto &c : cases) {
        std::wstring cwd = q9drive::makeTempFolder(L"cmd_cwd");
        std::string d;
        for (wchar_t ch : cwd) d.push_back((char)ch);
        q9drive::writeFile(cwd + L"ensam.q9", diagram);
        if (c.group) q9drive::writeFile(cwd + L"grupp.pws", d + "ensam.q9\r\n");
        Started r = start(L"-notod", cwd, freshSession(L"cmd_cwd_session"));
        ASSERT_TRUE(r.main);
        EXPECT_EQ(diagramWindows(*r.q9), 1) << c.group; // opened during start-up
        HWND list = GetDlgItem(r.main, 220);
        if (c.listEntries < 0) EXPECT_FALSE(list);
        else {
            ASSERT_TRUE(list);
            EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), c.listEntries);
        }
        closeExpectingNoBox(r);
    }
}
