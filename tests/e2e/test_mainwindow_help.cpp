// End to end: the help commands of the main window reach the pages of the help folder through
// the program the system has for html pages; a test recorder stands in for it.
#include <gtest/gtest.h>

#include "e2e.h"
#include "html_handler.h"

namespace {

using e2e::lower;

} // namespace

// GoogleTest builds a new fixture for each test, so the recorder is registered again before each
// body runs. If that fails, the ASSERT in SetUp keeps the body from running and no page is asked
// for without it.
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
        // The comparison below takes the whole recorded text, so each case needs a log of its own:
        // lines from an earlier case would make it fail.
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
        // Both sides are lowered because Windows paths ignore case; 40170 must give the program
        // folder, then help\q9gui.html and one newline.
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
    // Started from this folder, the command 40170 that opens Q9Gui.html in the test above finds no
    // page.
    o.exe = dir + L"q9.exe";
    o.arguments = L"-notod";
    o.env = {L"Q9_RECORD_FILE=" + log};
    q9drive::Q9 q9(o);
    HWND main = q9.waitWindow(L"Q9");
    ASSERT_TRUE(main);
    // A start-up box left open could be taken for the error box awaited below.
    e2e::answerStartupBoxes(q9, main);
    q9.postCommand(main, 40170);
    q9drive::Box box;
    ASSERT_TRUE(q9.waitBox(box));
    EXPECT_EQ(box.title, L"Installationsfel");
    EXPECT_EQ(box.text, L" Installationsfel upptäckt\n\n Kan inte hitta filen Q9Gui.html\n i katalogen help");
    ASSERT_TRUE(q9.answer(box, IDOK));
    EXPECT_TRUE(q9drive::readFile(log).empty());
    // The error must not end the program: it still closes normally, with exit code 0.
    PostMessageW(main, WM_CLOSE, 0, 0);
    ASSERT_TRUE(q9.waitExit(15000));
    EXPECT_EQ(q9.exitCode(), 0u);
}
