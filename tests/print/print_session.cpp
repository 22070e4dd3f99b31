// print_session.cpp: q9.exe started for the print tests.
#include "print_session.h"

namespace printjobs {

// The objects follow the border_info line directly, so they must be whole lines of the diagram's
// text format.
std::string diagramWith(const std::string &objects, const char *border) {
    return e2e::signDiagram(std::string("diagram\nborder d1 ") + border +
                            "\nattribut\nborder_info Inköpsplan Inköp 0 0 0 0 0 1 0\n" + objects);
}

// The folder needs its trailing backslash, as the * is appended directly. Subfolders are left out,
// and a folder that cannot be searched gives an empty list.
std::vector<std::wstring> filesIn(const std::wstring &folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((folder + L"*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return names;
    do
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(fd.cFileName);
    while (FindNextFileW(h, &fd));
    FindClose(h);
    return names;
}

bool gone(HWND w, DWORD ms) {
    for (DWORD start = GetTickCount(); GetTickCount() - start < ms; q9drive::pause(50))
        if (!IsWindow(w) || !IsWindowVisible(w)) return true;
    return false;
}

bool ProgramPrint::nothingPrinted(DWORD ms) {
    // Checked before the waiting starts, so that a job still on its way cannot arrive after the
    // time is over.
    if (session_.q9) {
        EXPECT_TRUE(e2e::idleWithoutBox(*session_.q9, session_.main));
    }
    return PrinterTest::nothingPrinted(ms);
}

void ProgramPrint::SetUp() {
    PrinterTest::SetUp();
    // Runs even when the printer's SetUp failed, since a fatal assertion leaves just its own
    // function; TearDown needs temp_.
    temp_ = q9drive::makeTempFolder(L"print-temp");
}

void ProgramPrint::TearDown() {
    // Closed first, so that files the program removes while ending are not reported.
    if (session_.q9) e2e::closeProgram(session_, e2e::Answer::No);
    EXPECT_EQ(filesIn(temp_), std::vector<std::wstring>()) << "a temporary file is left";
    PrinterTest::TearDown();
}

void ProgramPrint::start(const std::string &diagram, const wchar_t *fileName, std::wstring exe, std::wstring options) {
    e2e::SessionStart how;
    how.options = options;
    how.tag = L"print";
    how.diagram = diagram;
    how.fileName = fileName;
    how.exe = exe;
    startSession(how);
    ASSERT_TRUE(session_.diagram);
}

void ProgramPrint::startSession(e2e::SessionStart how) {
    // Drops the trailing backslash, which filesIn needs but the variables do without.
    how.env.push_back(L"TMP=" + temp_.substr(0, temp_.size() - 1));
    how.env.push_back(L"TEMP=" + temp_.substr(0, temp_.size() - 1));
    session_ = e2e::startDiagram(how);
    ASSERT_TRUE(session_.main);
}

} // namespace printjobs
