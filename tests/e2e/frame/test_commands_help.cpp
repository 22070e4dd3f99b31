// End to end: F1 over the parts of the main window and in its menus opens the help page and
// anchor of what lies under the pointer, through the program registered for html pages (a
// test recorder stands in for it).
#include <gtest/gtest.h>

#include "e2e.h"
#include "html_handler.h"

#include <commctrl.h>

#include <cstring>
#include <memory>

#include "frame/board.h"

namespace {

std::wstring toWideAscii(const char *text) { return std::wstring(text, text + std::strlen(text)); }

using q9drive::Q9;

// The recorded line in lower case.
std::wstring recorded(const std::wstring &file) { return e2e::lower(e2e::recordedText(file)); }

using e2e::lower;

// The program with the recorder's log file in Q9_RECORD_FILE and a session folder of its own,
// once its main window stands with no box open. Folders: <tag>_rec and <tag>_session.
e2e::DiagramSession startRecording(const wchar_t *tag, std::wstring *log) {
    *log = q9drive::makeTempFolder((std::wstring(tag) + L"_rec").c_str()) + L"opened.txt";
    const std::wstring session = q9drive::makeTempFolder((std::wstring(tag) + L"_session").c_str());
    Q9::Options o;
    o.arguments = L"-notod";
    o.env = {L"Q9_RECORD_FILE=" + *log, L"session=" + session.substr(0, session.size() - 1)};
    return e2e::startProgram(o);
}

// WM_KEYF1, as the system posts it for F1; the window's default handling asks for help at the
// pointer's position.
const UINT kKeyF1 = 0x004D;

class ContextHelp : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(handler_.install()) << "could not register the html recorder"; }
    e2e::HtmlHandler handler_;
};

} // namespace

TEST_F(ContextHelp, F1OverTheMainWindowOpensTheTopicUnderThePointer) {
    enum Where { TITLE, MENU_BAR, STATUS_PART_3, STATUS_PART_1, BOARD };
    struct {
        Where where;
        const wchar_t *page;
    } cases[] = {{TITLE, L"Q9Gui.html#Q9_CAPTIONBAR"},
                 {MENU_BAR, L"Q9Gui.html#Menylisten"},
                 {STATUS_PART_3, L"Q9GuiStatusBar.html#part_3"},
                 {STATUS_PART_1, L"Q9GuiStatusBar.html#part_1"},
                 {BOARD, L"Q9Gui.html#"}};
    for (const auto &c : cases) {
        std::wstring log;
        const e2e::DiagramSession r = startRecording(L"f1", &log);
        ASSERT_TRUE(r.main);
        Q9 &q9 = *r.q9;
        const HWND main = r.main;
        RECT w, client;
        GetWindowRect(main, &w);
        GetClientRect(main, &client);
        POINT p{0, 0};
        switch (c.where) {
        case TITLE: {
            // Above the client area and the menu bar, in the middle of the caption.
            POINT q{0, 0};
            ClientToScreen(main, &q);
            p = POINT{(w.left + w.right) / 2, q.y - GetSystemMetrics(SM_CYMENU) - GetSystemMetrics(SM_CYCAPTION) / 2};
            break;
        }
        case MENU_BAR: {
            // Below the caption, right of the last menu title.
            POINT q{0, 0};
            ClientToScreen(main, &q);
            p = POINT{w.right - 40, q.y - GetSystemMetrics(SM_CYMENU) / 2};
            break;
        }
        case STATUS_PART_3:
        case STATUS_PART_1: {
            HWND bar = FindWindowExW(main, nullptr, STATUSCLASSNAMEW, nullptr);
            ASSERT_TRUE(bar);
            RECT b;
            GetWindowRect(bar, &b);
            int step = (client.right - 350) / 6;
            int x = c.where == STATUS_PART_3 ? 350 + 2 * step + step / 2 : 100; // part i ends at 350 + i * step
            p = POINT{b.left + x, (b.top + b.bottom) / 2};
            break;
        }
        case BOARD: {
            POINT q{client.right - 60, client.bottom - 60};
            ClientToScreen(main, &q);
            p = q;
            break;
        }
        }
        // The pointer must have arrived where the program reads it before F1 comes.
        e2e::pointerAt(main, p);
        PostMessageW(main, kKeyF1, 0, 0);
        std::wstring want = lower(q9drive::programFolder() + L"help\\" + c.page) + L"\n";
        EXPECT_EQ(recorded(log), want) << c.where;
        PostMessageW(main, WM_CLOSE, 0, 0);
        ASSERT_TRUE(q9.waitExit(15000));
    }
}

// F1 on an item of an open menu opens that command's topic; on an item without its own topic,
// the topic of its menu.
TEST_F(ContextHelp, F1InAMenuOpensTheItemsTopic) {
    struct {
        wchar_t menuKey;
        int downs;
        const wchar_t *page;
    } cases[] = {{L'A', 1, L"Q9GuiFile.html#FILE_OPEN"}, {L'H', 0, L"Q9GuiHelp.html#HELP_CONTENT"}};
    for (const auto &c : cases) {
        std::wstring log;
        const e2e::DiagramSession r = startRecording(L"f1m", &log);
        ASSERT_TRUE(r.main);
        Q9 &q9 = *r.q9;
        const HWND main = r.main;
        ASSERT_TRUE(e2e::pointerAwayFromMenus(main));
        UINT scan = MapVirtualKeyW(c.menuKey, 0);
        PostMessageW(main, WM_SYSKEYDOWN, c.menuKey, 0x20000001 | (scan << 16));
        PostMessageW(main, WM_SYSKEYUP, c.menuKey, 0xE0000001 | (scan << 16));
        // Once the menu shows, it reads the keys in the order they come: keys posted before it
        // would reach the window instead.
        ASSERT_TRUE(e2e::waitFor([&] { return e2e::menuOpen(q9); })) << e2e::utf8(c.page);
        for (int i = 0; i < c.downs; ++i) q9.postKey(main, VK_DOWN);
        q9.postKey(main, VK_F1);
        q9.postKey(main, VK_F1, false);
        std::wstring want = lower(q9drive::programFolder() + L"help\\" + c.page) + L"\n";
        EXPECT_EQ(recorded(log), want) << e2e::utf8(c.page);
        q9.postKey(main, VK_ESCAPE);
        q9.postKey(main, VK_ESCAPE);
        PostMessageW(main, WM_CLOSE, 0, 0);
        ASSERT_TRUE(q9.waitExit(15000));
    }
}

// F1 over each symbol of the drawing board opens the page of that symbol's own kind, from the
// folder "html" of the program folder.
TEST_F(ContextHelp, F1OverEachBoardSymbolOpensItsOwnPage) {
    std::wstring log;
    const e2e::DiagramSession r = startRecording(L"f1board", &log);
    ASSERT_TRUE(r.main);
    // The board is laid out for the screen, as the main window did at its creation.
    resetBoardSymbols();
    layoutDrawingBoardDefault(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    const int kinds[] = {2, 10, 5, 8, 9, 12, 1, 7};
    for (int kind : kinds) {
        const BoardSymbol &s = boardSymbols()[kind];
        POINT p{(s.left + s.right) / 2, (s.top + s.bottom) / 2 + 4};
        ClientToScreen(r.main, &p);
        e2e::pointerAt(r.main, p);
        DeleteFileW(log.c_str());
        PostMessageW(r.main, kKeyF1, 0, 0);
        const std::wstring want = lower(q9drive::programFolder() + L"html\\" + toWideAscii(s.helpKey) + L".html\n");
        EXPECT_EQ(recorded(log), want) << "kind " << kind;
    }
    PostMessageW(r.main, WM_CLOSE, 0, 0);
    EXPECT_TRUE(r.q9->waitExit(15000));
}

namespace {
// The "Hjälptext" window that 'h' over the example's process opens; NULL when none came.
HWND helpTextOverTheProcess(e2e::DiagramSession &r) {
    const e2e::ViewMap map = e2e::readViewMap(*r.q9, r.diagram, r.bar);
    if (!map.ok || !e2e::pointAt(*r.q9, r.diagram, r.bar, map, 525, 375, L"process")) return nullptr;
    PostMessageW(r.diagram, WM_CHAR, 'h', 1);
    HWND text = nullptr;
    e2e::waitFor([&] {
        for (HWND w : r.q9->windows())
            if (Q9::title(w) == L"Hjälptext" && IsWindowVisible(w)) text = w;
        return text != nullptr;
    });
    return text;
}
} // namespace

// The help text window answers F1 about itself: the editor window's topic.
TEST_F(ContextHelp, F1InTheHelpTextWindowOpensItsOwnTopic) {
    std::wstring log = q9drive::makeTempFolder(L"f1text_rec") + L"opened.txt";
    e2e::SessionStart how;
    how.tag = L"f1text";
    how.env = {L"Q9_RECORD_FILE=" + log};
    e2e::DiagramSession r = e2e::startDiagram(how);
    ASSERT_TRUE(r.diagram && r.bar);
    HWND text = helpTextOverTheProcess(r);
    ASSERT_TRUE(text) << "no help text window";
    HWND edit = GetWindow(text, GW_CHILD);
    ASSERT_TRUE(edit);
    PostMessageW(edit, kKeyF1, 0, 0);
    EXPECT_EQ(recorded(log), lower(q9drive::programFolder() + L"help\\Q9GuiDialogEditor.html#TEXT\n"));
    PostMessageW(text, WM_CLOSE, 0, 0);
    closeProgram(r);
}

// A help text of long lines asks for a window wider than the screen: it opens below the main
// window's toolbar and fits the work area, its close box on screen.
TEST(HelpText, AWideTextFitsTheScreenBelowTheToolbar) {
    const std::wstring folder = e2e::makeProgramFolder(L"widehelp", {});
    ASSERT_TRUE(CreateDirectoryW((folder + L"help").c_str(), nullptr));
    std::string text;
    for (int i = 0; i < 30; ++i) text += "Rad " + std::to_string(i) + " " + std::string(300, 'x') + "\r\n";
    q9drive::writeFile(folder + L"help\\InProcess.txt", text);
    e2e::SessionStart how;
    how.tag = L"widehelp";
    how.exe = folder + L"q9.exe";
    e2e::DiagramSession r = e2e::startDiagram(how);
    ASSERT_TRUE(r.diagram && r.bar);
    HWND help = helpTextOverTheProcess(r);
    ASSERT_TRUE(help) << "no help text window";
    RECT w{}, area{}, client{};
    GetWindowRect(help, &w);
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    EXPECT_TRUE(w.left >= area.left && w.top >= area.top && w.right <= area.right && w.bottom <= area.bottom)
        << w.left << "," << w.top << "-" << w.right << "," << w.bottom;
    GetClientRect(r.main, &client);
    MapWindowPoints(r.main, nullptr, reinterpret_cast<POINT *>(&client), 2);
    EXPECT_GT(w.top, client.top) << "over the main window's menu";
    PostMessageW(help, WM_CLOSE, 0, 0);
    closeProgram(r);
}
