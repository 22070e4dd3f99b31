// End to end: the help commands of the main window reach the pages of the help folder through
// the program the system has for html pages; a test recorder stands in for it.
#include <gtest/gtest.h>

#include "e2e.h"
#include "html_handler.h"

namespace {

using e2e::lower;

} // namespace

class MainWindowHelp : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(handler_.install()) << "could not register the html recorder"; }
    e2e::HtmlHandler handler_;
};

TEST_F(MainWindowHelp, HelpCommandsOpenTheirPages) {
    struct {
        int id;
        const wchar_t *page;
    } cases[] = {{40170, L"Q9Gui.html"},          {40169, L"indexQ9Gui.html"},
                 {40168, L"Q9GuiHelpsubsystem.html"}, {40209, L"Q9_start.html"},
                 {40193, L"Q9HelpMeWithProjects.html"}, {40197, L"Q9HelpMeWithBlockMove.html"}};
    for (const auto &c : cases) {
        std::wstring log = q9drive::makeTempFolder(L"help_rec") + L"opened.txt";
        q9drive::Q9::Options o;
        o.arguments = L"-notod";
        o.env = {L"Q9_RECORD_FILE=" + log};
        q9drive::Q9 q9(o);
        HWND main = q9.waitWindow(L"Q9");
        ASSERT_TRUE(main) << c.id;
        e2e::answerStartupBoxes(q9, main);
        q9.postCommand(main, c.id);
        std::wstring line = e2e::recordedText(log);
        std::wstring want = lower(q9drive::programFolder() + L"help\\" + c.page);
        EXPECT_EQ(lower(line), want + L"\n") << c.id;
        PostMessageW(main, WM_CLOSE, 0, 0);
        ASSERT_TRUE(q9.waitExit(15000));
        EXPECT_EQ(q9.exitCode(), 0u);
    }
}

TEST_F(MainWindowHelp, AMissingHelpPageIsAnInstallationError) {
    std::wstring dir = e2e::makeProgramFolder(L"mw_nohelp", {}, {L"language.txt"});
    std::wstring log = q9drive::makeTempFolder(L"help_rec") + L"opened.txt";
    q9drive::Q9::Options o;
    o.exe = dir + L"q9.exe";
    o.arguments = L"-notod";
    o.env = {L"Q9_RECORD_FILE=" + log};
    q9drive::Q9 q9(o);
    HWND main = q9.waitWindow(L"Q9");
    ASSERT_TRUE(main);
    e2e::answerStartupBoxes(q9, main);
    q9.postCommand(main, 40170);
    q9drive::Box box;
    ASSERT_TRUE(q9.waitBox(box));
    EXPECT_EQ(box.title, L"Installationsfel");
    EXPECT_EQ(box.text, L" Installationsfel upptäckt\n\n Kan inte hitta filen Q9Gui.html\n i katalogen help");
    ASSERT_TRUE(q9.answer(box, IDOK));
    EXPECT_TRUE(q9drive::readFile(log).empty());
    PostMessageW(main, WM_CLOSE, 0, 0);
    ASSERT_TRUE(q9.waitExit(15000));
    EXPECT_EQ(q9.exitCode(), 0u);
}

namespace {

// The open command the classes root gives html pages in this prefix, empty when none.
std::wstring htmlOpenCommand() {
    wchar_t name[256] = {0};
    LONG n = sizeof name;
    if (RegQueryValueW(HKEY_CLASSES_ROOT, L".html", name, &n) != ERROR_SUCCESS || !name[0]) return L"";
    wchar_t command[1024] = {0};
    n = sizeof command;
    if (RegQueryValueW(HKEY_CLASSES_ROOT, (std::wstring(name) + L"\\shell\\open\\command").c_str(), command, &n) !=
        ERROR_SUCCESS)
        return L"";
    return command;
}

// The program's box that there is no program for html pages. The registry reader's developer box
// (titled with the error code's name) comes before it only when the developer asked for the
// state machine's trace with "-fsm debug".
void expectNoProgramBox(q9drive::Q9 &q9, const std::string &road, bool trace = false) {
    q9drive::Box box;
    ASSERT_TRUE(q9.waitBox(box)) << road;
    if (trace) {
        EXPECT_EQ(box.title, L"ERROR_FILE_NOT_FOUND") << road;
        EXPECT_EQ(box.text.rfind(L"Kunde inte öppna nyckel för filtyp \".html\"\n", 0), 0u) << e2e::utf8(box.text);
        ASSERT_TRUE(q9.answer(box, IDOK)) << road;
        ASSERT_TRUE(q9.waitBox(box)) << road;
    }
    EXPECT_EQ(box.title, L"Q9 - program saknas") << road;
    EXPECT_EQ(box.text, L"Hittade inget program att visa htmlsidor med.") << road;
    ASSERT_TRUE(q9.answer(box, box.buttons.empty() ? IDOK : box.buttons[0].id)) << road;
}

} // namespace

// Before any diagram is opened the contents of the help show only the program's own box; the
// developer's box comes first with the state machine's trace asked for, from the start on.
TEST(MainWindowHelpWithoutViewer, TheRegistryReadersBoxComesOnlyWithTheTraceSwitch) {
    ASSERT_EQ(htmlOpenCommand(), L"") << "the test prefix has a program for html pages";
    for (bool trace : {false, true}) {
        q9drive::Q9::Options o;
        o.arguments = trace ? L"-notod -fsm debug" : L"-notod";
        e2e::DiagramSession r = e2e::startProgram(o);
        ASSERT_TRUE(r.main);
        r.q9->postCommand(r.main, 40170); // Hjälp > Innehållsförteckning
        expectNoProgramBox(*r.q9, trace ? "with -fsm debug" : "without switches", trace);
        EXPECT_TRUE(e2e::noBoxFor(*r.q9, 500));
        e2e::closeProgram(r, e2e::Answer::FirstButton);
    }
}

// With no program for html pages every help road of the menus shows the program's own box, never
// the system's: the commands of the Help menu and of the drawing board's menu, and F1 on a menu
// item, on a guide of "Hjälp mig med att..." among them.
TEST(MainWindowHelpWithoutViewer, EveryHelpRoadOfTheMenusShowsTheProgramsOwnBox) {
    ASSERT_EQ(htmlOpenCommand(), L"") << "the test prefix has a program for html pages";
    q9drive::Q9::Options o;
    o.arguments = L"-notod";
    e2e::DiagramSession r = e2e::startProgram(o);
    ASSERT_TRUE(r.main);
    q9drive::Q9 &q9 = *r.q9;
    const int commands[] = {40170, 40169, 40168, 40209, 40187, 40188, 40189, 40190,
                            40191, 40192, 40193, 40194, 40195, 40196, 40197};
    for (int id : commands) {
        ASSERT_TRUE(e2e::postCommandWhenReady(q9, r.main, id)) << id;
        expectNoProgramBox(q9, "command " + std::to_string(id));
        ASSERT_TRUE(e2e::idleWithoutBox(q9, r.main));
    }
    // F1 in the open Help menu: on its first item (a topic at an anchor), and on the first guide
    // of its submenu (a whole page).
    struct {
        int downs;
        bool submenu;
        const char *road;
    } f1[] = {{0, false, "F1 on Innehållsförteckning"}, {4, true, "F1 on rita processkartor"}};
    for (const auto &c : f1) {
        ASSERT_TRUE(e2e::pointerAwayFromMenus(r.main));
        const UINT scan = MapVirtualKeyW('H', 0);
        PostMessageW(r.main, WM_SYSKEYDOWN, 'H', 0x20000001 | (scan << 16));
        PostMessageW(r.main, WM_SYSKEYUP, 'H', 0xE0000001 | (scan << 16));
        ASSERT_TRUE(e2e::waitFor([&] { return e2e::menuOpen(q9); })) << c.road;
        for (int i = 0; i < c.downs; ++i) q9.postKey(r.main, VK_DOWN);
        if (c.submenu) q9.postKey(r.main, VK_RIGHT);
        q9.postKey(r.main, VK_F1);
        q9.postKey(r.main, VK_F1, false);
        expectNoProgramBox(q9, c.road);
        for (int i = 0; i < 3; ++i) q9.postKey(r.main, VK_ESCAPE);
        ASSERT_TRUE(e2e::waitFor([&] { return !e2e::menuOpen(q9); })) << c.road;
        ASSERT_TRUE(e2e::idleWithoutBox(q9, r.main));
    }
    PostMessageW(r.main, WM_CLOSE, 0, 0);
    ASSERT_TRUE(q9.waitExit(15000));
    EXPECT_EQ(q9.exitCode(), 0u);
}
