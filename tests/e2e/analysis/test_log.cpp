// End to end: the list window's log ("logg öppna" ... "logg stäng") is written as it goes. Each
// line is in the file once its command has run, a line another program appends meanwhile
// stays, and a program that ends abnormally leaves every line and no other file. On a full disk
// (a file size limit on q9.exe) the first failed write is told once, in one box with the file
// and the reason, and the lines before it stay. With -debug the console says why a log could
// not be opened: a file another program holds, a name Windows keeps for a device.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e.h"

namespace {

using q9drive::Box;
using Session = e2e::DiagramSession;

const int kSok = 45092;
const wchar_t *const kBoxTitle = L"Q9 - loggfil";

// "Loggfil öppnad Www Mmm dd hh:mm:ss yyyy" and its CR LF.
const std::size_t kOpeningLine = 41;

using e2e::filesIn;

Session startWithList(const wchar_t *tag, HWND *list, const std::wstring &options = L"",
                      unsigned long long fileSizeLimit = 0) {
    e2e::SessionStart how;
    how.tag = tag;
    how.options = options;
    how.fileSizeLimit = fileSizeLimit;
    Session r = e2e::startDiagram(how);
    *list = nullptr;
    if (!r.diagram) return r;
    r.q9->postCommand(r.main, kSok);
    *list = e2e::waitListWindow(*r.q9);
    return r;
}

bool endsWith(const std::string &text, const std::string &tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

TEST(MacroLog, EachLineIsInTheFileAsItGoesAndAnotherProgramsLineStays) {
    const std::wstring folder = q9drive::makeTempFolder(L"log_goes");
    const std::wstring log = folder + L"körning.log";
    HWND list = nullptr;
    Session r = startWithList(L"log_goes", &list);
    ASSERT_TRUE(list);
    ASSERT_TRUE(e2e::typeListCommand(list, L"logg öppna " + log));
    ASSERT_TRUE(e2e::typeListCommand(list, L"skriv ett"));
    EXPECT_TRUE(e2e::waitFor([&] { return endsWith(q9drive::readFile(log), "\r\nskriv ett\r\n"); }))
        << q9drive::readFile(log);
    // Another program adds a line while the log is open.
    HANDLE other = CreateFileW(log.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    DWORD done = 0;
    WriteFile(other, "annat program\r\n", 15, &done, nullptr);
    CloseHandle(other);
    ASSERT_TRUE(e2e::typeListCommand(list, L"skriv två"));
    const std::string lines = "\r\nskriv ett\r\nannat program\r\nskriv två\r\n";
    EXPECT_TRUE(e2e::waitFor([&] { return endsWith(q9drive::readFile(log), lines); })) << q9drive::readFile(log);
    // The program ends without closing its log: every line is there, and nothing else is.
    r.q9.reset();
    const std::string text = q9drive::readFile(log);
    EXPECT_EQ(text.substr(0, 15), "Loggfil öppnad ");
    EXPECT_EQ(text.size(), kOpeningLine - 2 + lines.size()) << text;
    EXPECT_TRUE(endsWith(text, lines)) << text;
    EXPECT_EQ(filesIn(folder), std::vector<std::wstring>{L"körning.log"});
}

TEST(MacroLog, AFullDiskIsToldOnceInWordsAndTheLinesBeforeItStay) {
    const std::wstring folder = q9drive::makeTempFolder(L"log_full");
    const std::wstring log = folder + L"full.log";
    // The log grows past this; the session file written at the end stays below it.
    const unsigned long long limit = 1024;
    HWND list = nullptr;
    Session r = startWithList(L"log_full", &list, L"", limit);
    ASSERT_TRUE(list);
    ASSERT_TRUE(e2e::typeListCommand(list, L"logg öppna " + log));
    ASSERT_TRUE(e2e::idleWithoutBox(*r.q9, r.main));
    // Lines of 100 bytes each, until one does not fit.
    std::string written;
    Box box;
    bool told = false;
    for (int i = 0; i < 20 && !told; ++i) {
        const std::wstring line = L"skriv " + std::to_wstring(10 + i) + std::wstring(90, L'x');
        ASSERT_TRUE(e2e::typeListCommand(list, line));
        told = !e2e::idleWithoutBox(*r.q9, r.main) && r.q9->waitBox(box, 10000);
        if (!told) written += std::string(line.begin(), line.end()) + "\r\n";
    }
    ASSERT_TRUE(told) << "no box at the full disk";
    EXPECT_EQ(box.title, kBoxTitle);
    // Wine reports a write past the limit as the device failing (ERROR_GEN_FAILURE).
    EXPECT_EQ(box.text, L"Kunde inte skriva till loggfilen. Det som skulle ha skrivits efter felet finns inte i "
                        L"filen.\n\nFilen: " + log + L"\nEnheten fungerar inte.");
    r.q9->answer(box, IDOK);
    // Told once: the lines after it, the close and the window's end say nothing more.
    ASSERT_TRUE(e2e::typeListCommand(list, L"skriv efter"));
    ASSERT_TRUE(e2e::typeListCommand(list, L"logg stäng"));
    EXPECT_TRUE(e2e::noBoxFor(*r.q9, 500));
    const std::string text = q9drive::readFile(log);
    EXPECT_EQ(text.substr(0, 15), "Loggfil öppnad ");
    EXPECT_EQ(text.substr(kOpeningLine, written.size()), written);
    EXPECT_LE(text.size(), limit);
    EXPECT_EQ(text.find("skriv efter"), std::string::npos);
    EXPECT_EQ(filesIn(folder), std::vector<std::wstring>{L"full.log"});
    PostMessageW(list, WM_CLOSE, 0, 0);
    EXPECT_TRUE(e2e::waitGone(list));
    EXPECT_TRUE(e2e::noBoxFor(*r.q9, 500));
    e2e::closeProgram(r, e2e::Answer::No, true);
}

TEST(MacroLog, TheConsoleSaysWhyALogCouldNotBeOpened) {
    const std::wstring folder = q9drive::makeTempFolder(L"log_refused");
    const std::wstring held = folder + L"hållen.log";
    q9drive::writeFile(held, "");
    HANDLE hold = CreateFileW(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(hold, INVALID_HANDLE_VALUE);
    HWND list = nullptr;
    Session r = startWithList(L"log_refused", &list, L"-debug ");
    ASSERT_TRUE(list);
    HWND console = nullptr;
    for (HWND w : r.q9->windows())
        if (q9drive::Q9::className(w) == L"Edit" && GetWindow(w, GW_OWNER) == list) console = w;
    ASSERT_TRUE(console) << "no console with -debug";
    struct Case {
        std::wstring name, said;
    } cases[] = {
        {held, L"Kunde inte öppna loggfil [" + held + L"]: Filen används av ett annat program."},
        {folder + L"NUL.log", L"Kunde inte öppna loggfil [" + folder +
                                  L"NUL.log]: Namnet är reserverat för en enhet i Windows (som CON, PRN, AUX, NUL, "
                                  L"COM1 och LPT1) och kan inte vara ett filnamn."},
        {folder + L"lpt1", L"Kunde inte öppna loggfil [" + folder +
                               L"lpt1]: Namnet är reserverat för en enhet i Windows (som CON, PRN, AUX, NUL, COM1 "
                               L"och LPT1) och kan inte vara ett filnamn."},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(e2e::typeListCommand(list, L"logg öppna " + c.name));
        EXPECT_TRUE(e2e::waitFor([&] { return q9drive::Q9::title(console).find(c.said) != std::wstring::npos; }))
            << e2e::utf8(q9drive::Q9::title(console));
    }
    CloseHandle(hold);
    EXPECT_EQ(filesIn(folder), std::vector<std::wstring>{L"hållen.log"});
    EXPECT_EQ(q9drive::readFile(held), "");
    e2e::closeProgram(r, e2e::Answer::No, true);
}
