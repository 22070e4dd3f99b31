// End to end: the session file "q9dwsp.txt" carries the main window's placement, the recent
// folders and the open diagram group from one run to the next, and is written anew at exit in
// its line formats; a line too long to read is refused whole, and a session that cannot be
// written is said to be so while the old one stays as it was.
#include <gtest/gtest.h>

#include "e2e.h"

#include <commctrl.h>

#include <cwchar>
#include <memory>
#include <sstream>

namespace {

using q9drive::Box;
using q9drive::Q9;

std::string narrow(const std::wstring &w) {
    std::string s;
    for (wchar_t c : w) s.push_back((char)c); // the temp folders are ASCII
    return s;
}

std::vector<std::string> lines(const std::string &text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(line);
    }
    return out;
}

using Started = e2e::DiagramSession;

Started start(const std::wstring &sessionFolder, const std::wstring &arguments = L"-notod") {
    Q9::Options o;
    o.arguments = arguments;
    o.env = {L"session=" + sessionFolder.substr(0, sessionFolder.size() - 1)};
    return e2e::startProgram(o);
}

using e2e::waitStatus;

// The main window closed when the session cannot be written: its one box at exit, answered OK,
// then the program's normal end. The box's text goes to *text.
void closeThroughTheSessionBox(Started &r, std::wstring *text) {
    PostMessageW(r.main, WM_CLOSE, 0, 0);
    Box box;
    ASSERT_TRUE(r.q9->waitBox(box, 8000));
    EXPECT_EQ(box.title, L"Q9: Information");
    *text = box.text;
    r.q9->answer(box, IDOK);
    ASSERT_TRUE(r.q9->waitExit(15000));
    EXPECT_EQ(r.q9->exitCode(), 0u);
}

HWND waitDialog(const Q9 &q9, const wchar_t *title, DWORD ms = 8000) { return q9.waitWindow(L"#32770", title, ms); }

std::wstring listText(HWND list, int i) {
    int n = (int)SendMessageW(list, LB_GETTEXTLEN, i, 0);
    if (n < 0) return L"";
    std::wstring w((size_t)n + 1, L'\0');
    SendMessageW(list, LB_GETTEXT, i, (LPARAM)&w[0]);
    w.resize((size_t)n);
    return w;
}

} // namespace

// The placement, the recent folders and the group come back; at exit the file is written
// again, the folder used in this run renewed and first.
TEST(Session, PlacementRecentFoldersAndGroupComeBackAndAreWrittenAgain) {
    std::wstring dir = q9drive::makeTempFolder(L"session_back");
    std::wstring older = dir + L"Mina dokument", newer = dir + L"arbete";
    CreateDirectoryW(older.c_str(), nullptr);
    CreateDirectoryW(newer.c_str(), nullptr);
    std::string group = narrow(dir) + "grupp.pws";
    q9drive::writeFile(dir + L"grupp.pws", "C:\\a\\alfa.q9\r\nC:\\b\\Zeta.q9\r\n");
    std::string olderEncoded = narrow(older);
    for (char &c : olderEncoded)
        if (c == ' ') c = '^';
    q9drive::writeFile(dir + L"q9dwsp.txt", "path " + olderEncoded + " 1700000000\n" + "path " + narrow(newer) +
                                                " 1700000100\n" + "position 0 1 -1 -1 -1 -1 40 30 840 630\n" +
                                                "workspace " + group + "\n");
    Started r = start(dir);
    ASSERT_TRUE(r.main);

    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    ASSERT_TRUE(GetWindowPlacement(r.main, &wp));
    EXPECT_EQ(wp.rcNormalPosition.left, 40);
    EXPECT_EQ(wp.rcNormalPosition.top, 30);
    EXPECT_EQ(wp.rcNormalPosition.right, 840);
    EXPECT_EQ(wp.rcNormalPosition.bottom, 630);

    // The group list: sorted by base name in byte order, upper case first.
    HWND list = GetDlgItem(r.main, 220);
    ASSERT_TRUE(list);
    EXPECT_EQ(Q9::className(list), L"ListBox");
    ASSERT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(listText(list, 0), L" Zeta\tC:\\b\\Zeta.q9");
    EXPECT_EQ(listText(list, 1), L" alfa\tC:\\a\\alfa.q9");

    // The recent folders, newest first, as the File menu's numbered popup names them.
    HWND bar = FindWindowExW(r.main, nullptr, STATUSCLASSNAMEW, nullptr);
    ASSERT_TRUE(bar);
    ASSERT_TRUE(e2e::pointerAwayFromMenus(r.main));
    PostMessageW(r.main, WM_SYSKEYDOWN, 'A', 0x20000001 | (MapVirtualKeyW('A', 0) << 16));
    PostMessageW(r.main, WM_SYSKEYUP, 'A', 0xE0000001 | (MapVirtualKeyW('A', 0) << 16));
    ASSERT_TRUE(e2e::waitFor([&] { return e2e::menuOpen(*r.q9); })) << "the File menu did not open";
    r.q9->postKey(r.main, 'K');
    const std::wstring hint = L", --- för mer information tryck F1";
    // The status line may shorten a long text at its front ("..." and the rest).
    auto shows = [](const std::wstring &text, const std::wstring &full) {
        if (text == full) return true;
        if (text.compare(0, 3, L"...") != 0) return false;
        std::wstring rest = text.substr(3);
        return rest.size() > 20 && full.size() >= rest.size() &&
               full.compare(full.size() - rest.size(), rest.size(), rest) == 0;
    };
    auto waitShown = [&](const std::wstring &full) {
        std::wstring got;
        e2e::waitFor([&] { return shows(got = r.q9->statusText(bar, 0), full); });
        return got;
    };
    const std::wstring path = L"Ritbordet-!-Menylisten-!-Arkiv-!-Senaste använda kataloger-!-öppna diagram i  ";
    std::wstring first = waitShown(path + newer + hint);
    EXPECT_TRUE(shows(first, path + newer + hint)) << e2e::utf8(first);
    r.q9->postKey(r.main, VK_DOWN);
    std::wstring second = waitShown(path + older + hint);
    EXPECT_TRUE(shows(second, path + older + hint)) << e2e::utf8(second);
    for (int i = 0; i < 3; ++i) r.q9->postKey(r.main, VK_ESCAPE);
    waitStatus(*r.q9, bar, L"Ritbordet");

    // The second entry opens the open dialog; cancelling renews that folder's time.
    ASSERT_TRUE(e2e::postCommandWhenReady(*r.q9, r.main, 60101));
    HWND dialog = waitDialog(*r.q9, L"Q9 - Öppna Diagram");
    ASSERT_TRUE(dialog);
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(e2e::waitFor([&] { return !IsWindow(dialog); }));
    // No third entry: the command does nothing (a dialog it opened would show by the time the
    // program reads on).
    ASSERT_TRUE(e2e::postCommandWhenReady(*r.q9, r.main, 60102));
    e2e::idleWithoutBox(*r.q9, r.main);
    EXPECT_FALSE(waitDialog(*r.q9, L"Q9 - Öppna Diagram", 0));

    PostMessageW(r.main, WM_CLOSE, 0, 0);
    ASSERT_TRUE(r.q9->waitExit(15000));
    EXPECT_EQ(r.q9->exitCode(), 0u);

    std::vector<std::string> written = lines(q9drive::readFile(dir + L"q9dwsp.txt"));
    ASSERT_EQ(written.size(), 4u);
    std::string renewed = "path " + olderEncoded + " ";
    EXPECT_EQ(written[0].compare(0, renewed.size(), renewed), 0) << written[0];
    EXPECT_GT(std::stoll(written[0].substr(renewed.size())), 1700000100LL);
    EXPECT_EQ(written[1], "path " + narrow(newer) + " 1700000100");
    const std::string tail = " 40 30 840 630";
    EXPECT_EQ(written[2].compare(0, 9, "position "), 0) << written[2];
    ASSERT_GE(written[2].size(), tail.size());
    EXPECT_EQ(written[2].substr(written[2].size() - tail.size()), tail) << written[2];
    EXPECT_EQ(written[3], "workspace " + group);
}

// A path line longer than any the reader takes is one bad line, never two records; the good
// lines around it stay, and the writer leaves it out.
TEST(Session, ALongLineIsRefusedWhole) {
    std::wstring dir = q9drive::makeTempFolder(L"session_long");
    std::string tail(1500, 'x');
    q9drive::writeFile(dir + L"q9dwsp.txt", "path C:\\" + tail + " 1700000000\n" + "path C:\\kort 1700000200\n" +
                                                "position 0 1 -1 -1 -1 -1 10 10 900 700\n");
    Started r = start(dir);
    ASSERT_TRUE(r.main);
    PostMessageW(r.main, WM_CLOSE, 0, 0);
    ASSERT_TRUE(r.q9->waitExit(15000));
    std::vector<std::string> written = lines(q9drive::readFile(dir + L"q9dwsp.txt"));
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0], "path C:\\kort 1700000200");
    EXPECT_EQ(written[1].compare(0, 9, "position "), 0);
}

// A group closed in this run is not written back, so it does not come back next time.
TEST(Session, AClosedGroupIsNotWrittenBack) {
    std::wstring dir = q9drive::makeTempFolder(L"session_group");
    q9drive::writeFile(dir + L"g.pws", "C:\\x\\y.q9\n");
    q9drive::writeFile(dir + L"q9dwsp.txt", "workspace " + narrow(dir) + "g.pws\n");
    Started r = start(dir);
    ASSERT_TRUE(r.main);
    ASSERT_TRUE(GetDlgItem(r.main, 220));
    r.q9->sendCommand(r.main, 40100); // no member is open: nothing is asked
    EXPECT_FALSE(GetDlgItem(r.main, 220));
    PostMessageW(r.main, WM_CLOSE, 0, 0);
    ASSERT_TRUE(r.q9->waitExit(15000));
    std::string text = q9drive::readFile(dir + L"q9dwsp.txt");
    EXPECT_EQ(text.find("workspace"), std::string::npos) << text;
}

// A session that cannot be written (here its name is taken by a folder) is reported at exit with
// the reason; what stood there is untouched, no new file is left, and the program still ends
// normally.
TEST(Session, AFailedWriteIsReportedAndLosesNothing) {
    std::wstring dir = q9drive::makeTempFolder(L"session_fail");
    CreateDirectoryW((dir + L"q9dwsp.txt").c_str(), nullptr);
    q9drive::writeFile(dir + L"q9dwsp.txt\\kvar.txt", "kvar");
    Started r = start(dir);
    ASSERT_TRUE(r.main);
    std::wstring said;
    ASSERT_NO_FATAL_FAILURE(closeThroughTheSessionBox(r, &said));
    // Wine refuses to put a file in a folder's place as access denied.
    EXPECT_EQ(said, L"Kunde inte spara sessionsfilen " + dir +
                        L"q9dwsp.txt\nÅtkomst nekad: filen eller mappen är skrivskyddad eller får inte ändras.");
    EXPECT_EQ(q9drive::readFile(dir + L"q9dwsp.txt\\kvar.txt"), "kvar");
    WIN32_FIND_DATAW found;
    HANDLE left = FindFirstFileW((dir + L"*.tmp").c_str(), &found);
    EXPECT_EQ(left, INVALID_HANDLE_VALUE) << "a new file was left behind";
    if (left != INVALID_HANDLE_VALUE) FindClose(left);
}

// A session folder that Windows keeps for a device: the session is refused by name at exit, in
// its one box, and nothing is written.
TEST(Session, AFolderNamedForADeviceIsRefusedByNameAtExit) {
    std::wstring dir = q9drive::makeTempFolder(L"session_device");
    Started r = start(dir + L"con\\");
    ASSERT_TRUE(r.main);
    std::wstring said;
    ASSERT_NO_FATAL_FAILURE(closeThroughTheSessionBox(r, &said));
    EXPECT_EQ(said, L"Kunde inte spara sessionsfilen " + dir +
                        L"con\\q9dwsp.txt\nNamnet är reserverat för en enhet i Windows (som CON, PRN, AUX, NUL, "
                        L"COM1 och LPT1) och kan inte vara ett filnamn.");
    WIN32_FIND_DATAW found;
    HANDLE left = FindFirstFileW((dir + L"*").c_str(), &found);
    int entries = 0;
    if (left != INVALID_HANDLE_VALUE) {
        do {
            if (std::wcscmp(found.cFileName, L".") != 0 && std::wcscmp(found.cFileName, L"..") != 0) ++entries;
        } while (FindNextFileW(left, &found));
        FindClose(left);
    }
    EXPECT_EQ(entries, 0) << "something was written";
}

// The session's diagram windows open again where they were, a zoom below the least is
// reported and raised, a missing diagram does not stop the rest, and at exit every window is
// written back as a q9 line.
TEST(Session, DiagramWindowsComeBackAndAreWrittenAsQ9Lines) {
    std::wstring dir = q9drive::makeTempFolder(L"session_windows");
    std::string order = q9drive::readFile(q9drive::programFolder() + L"examples\\Orderflode.q9");
    std::string claim = q9drive::readFile(q9drive::programFolder() + L"examples\\Reklamation.q9");
    ASSERT_FALSE(order.empty());
    ASSERT_FALSE(claim.empty());
    q9drive::writeFile(dir + L"order.q9", order);
    q9drive::writeFile(dir + L"claim.q9", claim);
    std::string d = narrow(dir);
    q9drive::writeFile(dir + L"q9dwsp.txt",
                       "path " + d.substr(0, d.size() - 1) + " 1700000000\n"
                       "position 0 1 -1 -1 -1 -1 0 0 1000 740\n"
                       "q9 \"" + d + "order.q9\" 1 50 60 650 560 -1 -1 -32000 -32000 300 400 300 1\n"
                       "q9 \"" + d + "claim.q9\" 1 120 130 720 630 -1 -1 -32000 -32000 50 0 0 0\n"
                       "q9 \"" + d + "saknas.q9\" 1 200 200 600 500 -1 -1 -32000 -32000 100 0 0 0\n");
    Q9::Options o;
    o.arguments = L"-notod";
    o.env = {L"session=" + dir.substr(0, dir.size() - 1)};
    Q9 q9(o);
    HWND main = q9.waitWindow(L"Q9");
    ASSERT_TRUE(main);
    std::vector<Box> boxes;
    auto diagramCount = [&] {
        int n = 0;
        for (HWND w : q9.windows())
            if (Q9::className(w) == L"DiagramWindow") ++n;
        return n;
    };
    // Every box is answered until the three windows stand and no box has come for a while.
    for (int quiet = 0, rounds = 0; (quiet < 4 || diagramCount() < 3) && rounds < 60; ++rounds) {
        Box b;
        if (q9.waitBox(b, 400)) {
            quiet = 0;
            boxes.push_back(b);
            q9.answer(b, b.buttons.empty() ? IDOK : b.buttons.front().id);
        } else {
            ++quiet;
        }
    }
    bool heightBox = false, missingBox = false;
    for (const Box &b : boxes) {
        if (b.title == L"Error" && b.text == L"Height = 50") heightBox = true;
        if (b.text.find(L"saknas.q9\". Ett nytt tomt diagram skapas.") != std::wstring::npos) missingBox = true;
    }
    // The zoom out of range is a developer's box: only with -fsm debug.
    EXPECT_FALSE(heightBox);
    EXPECT_TRUE(missingBox); // the missing diagram opens empty, after its message
    int windows = 0;
    HWND order_window = nullptr;
    for (HWND w : q9.windows())
        if (Q9::className(w) == L"DiagramWindow") {
            ++windows;
            WINDOWPLACEMENT wp{};
            wp.length = sizeof wp;
            GetWindowPlacement(w, &wp);
            if (wp.rcNormalPosition.left == 50 && wp.rcNormalPosition.top == 60) order_window = w;
        }
    EXPECT_EQ(windows, 3);
    EXPECT_TRUE(order_window) << "the window of order.q9 is not where the session put it";

    PostMessageW(main, WM_CLOSE, 0, 0);
    for (int i = 0; i < 50 && !q9.waitExit(200); ++i) {
        Box b;
        if (q9.waitBox(b, 100)) q9.answer(b, b.buttons.empty() ? IDOK : b.buttons.front().id);
    }
    ASSERT_TRUE(q9.waitExit(15000));
    EXPECT_EQ(q9.exitCode(), 0u);

    std::vector<std::string> written = lines(q9drive::readFile(dir + L"q9dwsp.txt"));
    std::string orderLine, claimLine;
    for (const std::string &l : written) {
        if (l.compare(0, 4 + d.size() + 8, "q9 \"" + d + "order.q9") == 0) orderLine = l;
        if (l.compare(0, 4 + d.size() + 8, "q9 \"" + d + "claim.q9") == 0) claimLine = l;
    }
    const std::string orderHead = "q9 \"" + d + "order.q9\" 1 50 60 650 560 ";
    EXPECT_EQ(orderLine.compare(0, orderHead.size(), orderHead), 0) << orderLine;
    EXPECT_EQ(orderLine.substr(orderLine.size() - 2), " 1") << orderLine; // it was the active one
    ASSERT_FALSE(claimLine.empty());
    std::istringstream fields(claimLine.substr(claimLine.find("\" ") + 2));
    int v[13] = {0};
    for (int &x : v) fields >> x;
    EXPECT_GE(v[9], 100) << claimLine; // the zoom
    EXPECT_LE(v[9], 1400) << claimLine;
}

// Show command 0 in a session would hide the main window and the diagram window, leaving the
// program running out of sight: it opens them as the normal show does.
TEST(Session, ShowCommandZeroStillShowsTheWindows) {
    std::wstring dir = q9drive::makeTempFolder(L"session_show0");
    q9drive::writeFile(dir + L"order.q9", e2e::exampleDiagram());
    std::string d = narrow(dir);
    q9drive::writeFile(dir + L"q9dwsp.txt", "position 0 0 -1 -1 -1 -1 0 0 900 700\n"
                                            "q9 \"" + d + "order.q9\" 0 50 60 650 560 -1 -1 -32000 -32000 100 0 0 1\n");
    Started s = start(dir);
    ASSERT_TRUE(s.main);
    HWND diagram = nullptr;
    for (int i = 0; i < 100 && !diagram; ++i) {
        for (HWND w : s.q9->windows())
            if (Q9::className(w) == L"DiagramWindow") diagram = w;
        if (!diagram) Sleep(100);
    }
    ASSERT_TRUE(diagram);
    EXPECT_TRUE(IsWindowVisible(s.main));
    EXPECT_TRUE(IsWindowVisible(diagram));
    e2e::closeProgram(s);
}

// A session written on a larger screen: the main window and the diagram windows open whole on
// this one, each with its size, not at a place mostly off it.
TEST(Session, WindowsLeftOffAScreenComeBackWholeOnIt) {
    RECT area{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    const std::wstring dir = q9drive::makeTempFolder(L"session_offscreen");
    q9drive::writeFile(dir + L"order.q9", e2e::exampleDiagram());
    const std::string d = narrow(dir);
    auto rect = [](LONG l, LONG t, LONG w, LONG h) {
        return std::to_string(l) + " " + std::to_string(t) + " " + std::to_string(l + w) + " " + std::to_string(t + h);
    };
    const LONG mainW = 800, mainH = 600, diagramW = 500, diagramH = 400;
    q9drive::writeFile(dir + L"q9dwsp.txt",
                       "position 0 1 -1 -1 -1 -1 " + rect(area.right - 200, area.bottom - 150, mainW, mainH) + "\n" +
                           "q9 \"" + d + "order.q9\" 1 " + rect(area.right - 100, area.bottom - 120, diagramW, diagramH) +
                           " -1 -1 -32000 -32000 100 0 0 1\n");
    Started s = start(dir);
    ASSERT_TRUE(s.main);
    HWND diagram = nullptr;
    ASSERT_TRUE(e2e::waitFor([&] {
        for (HWND w : s.q9->windows())
            if (Q9::className(w) == L"DiagramWindow" && IsWindowVisible(w)) diagram = w;
        return diagram != nullptr;
    }));
    ASSERT_TRUE(e2e::idleWithoutBox(*s.q9, s.main));
    struct {
        const char *what;
        HWND window;
        LONG width, height;
    } windows[] = {{"main window", s.main, mainW, mainH}, {"diagram window", diagram, diagramW, diagramH}};
    for (const auto &w : windows) {
        RECT r{};
        GetWindowRect(w.window, &r);
        EXPECT_TRUE(r.left >= area.left && r.top >= area.top && r.right <= area.right && r.bottom <= area.bottom)
            << w.what << " at " << r.left << "," << r.top << "-" << r.right << "," << r.bottom;
        EXPECT_EQ(r.right - r.left, w.width) << w.what;
        EXPECT_EQ(r.bottom - r.top, w.height) << w.what;
    }
    e2e::closeProgram(s);
}

// The way the tips tell users to keep a session of their own: "session=FOLDER" first, options
// after it. The folder's diagram comes back, neither a box nor a tip shows, and the session
// written at exit names no diagram made of the argument.
TEST(Session, AFirstSessionArgumentChoosesTheFolderAndTheOptionsAfterItCount) {
    const std::wstring dir = q9drive::makeTempFolder(L"session_argument");
    const std::string diagram = narrow(dir) + "Orderflode.q9";
    q9drive::writeFile(dir + L"Orderflode.q9", e2e::exampleDiagram());
    q9drive::writeFile(dir + L"q9dwsp.txt", "q9 \"" + diagram + "\" 1 20 20 620 420 -1 -1 -1 -1 100 0 0 1\n");
    Q9::Options o;
    o.arguments = L"session=" + dir.substr(0, dir.size() - 1) + L" -notod";
    Q9 q9(o);
    HWND main = q9.waitWindow(L"Q9");
    ASSERT_TRUE(main);
    std::vector<Box> boxes;
    e2e::answerStartupBoxes(q9, main, &boxes);
    for (const Box &b : boxes) ADD_FAILURE() << "a box at start: " << e2e::utf8(b.title + L" | " + b.text);
    std::vector<std::wstring> titles;
    for (HWND w : q9.windows())
        if (Q9::className(w) == L"DiagramWindow" && IsWindowVisible(w)) titles.push_back(Q9::title(w));
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_NE(titles[0].find(L"Orderflode.q9"), std::wstring::npos) << e2e::utf8(titles[0]);

    PostMessageW(main, WM_CLOSE, 0, 0);
    ASSERT_TRUE(q9.waitExit(15000));
    const std::vector<std::string> written = lines(q9drive::readFile(dir + L"q9dwsp.txt"));
    std::vector<std::string> diagrams;
    for (const std::string &line : written)
        if (line.compare(0, 3, "q9 ") == 0) diagrams.push_back(line.substr(0, line.find("\" ") + 1));
    EXPECT_EQ(diagrams, std::vector<std::string>{"q9 \"" + diagram + "\""});
}
