// print_session.h: the real q9.exe on a diagram of the test's own, for tests that print through
// it: a temporary folder of its own (TMP and TEMP), which must be empty again at the end, since
// every print file is removed once printed.
#pragma once
#include <string>
#include <vector>

#include "e2e.h"
#include "print_jobs.h"

namespace printjobs {

// A border (2000 x 1500 unless given) with a designation, and what the text adds.
std::string diagramWith(const std::string &objects, const char *border = "0 0 2000 1500");

// The files left in a folder.
std::vector<std::wstring> filesIn(const std::wstring &folder);

// Whether the window went or was hidden within the time.
bool gone(HWND w, DWORD ms = 10000);

class ProgramPrint : public PrinterTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // q9.exe on the diagram (the shipped example when empty), with the temporary folder.
    void start(const std::string &diagram, const wchar_t *fileName = L"Inköp.q9", std::wstring exe = L"",
               std::wstring options = L"");
    // q9.exe started as `how` says, with the temporary folder.
    void startSession(e2e::SessionStart how);
    // As the printer's, once the program has done what it was given (a job it prints is handed
    // to the spooler before it reads on).
    bool nothingPrinted(DWORD ms);

    std::wstring temp_;
    e2e::DiagramSession session_;
};

} // namespace printjobs
