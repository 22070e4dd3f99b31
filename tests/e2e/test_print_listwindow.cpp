// End to end: "Skriv ut" of a list window through the real program and the test printer that
// scripts/printer-env.sh starts (cups-pdf): the job "Q9" holds the header and the rows in
// tab-aligned columns, "Utskrift klar" follows, and no temporary print file is left.
#include <gtest/gtest.h>

#include "e2e.h"

#include <algorithm>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

using q9drive::Box;
using q9drive::Q9;
using Session = e2e::DiagramSession;

std::wstring env(const wchar_t *name) {
    wchar_t value[2048];
    DWORD n = GetEnvironmentVariableW(name, value, 2048);
    return n && n < 2048 ? std::wstring(value) : std::wstring();
}

std::wstring windowsPath(const std::string &unix) {
    std::wstring w = L"Z:" + std::wstring(unix.begin(), unix.end());
    std::replace(w.begin(), w.end(), L'/', L'\\');
    return w;
}

// A Unix shell command's output. Wine starts a Unix program without a handle to wait on: the
// command says when it is done by renaming its output file.
std::string shell(const std::string &command) {
    static int calls = 0;
    std::string base = "/tmp/q9listprint-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++calls);
    std::string script = "{ " + command + "; } >" + base + ".part 2>&1; mv " + base + ".part " + base + ".out";
    std::wstring line = L"Z:\\bin\\sh -c \"";
    for (char c : script) {
        if (c == '"') line += L'\\';
        line += (wchar_t)(unsigned char)c;
    }
    line += L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    std::wstring done = windowsPath(base + ".out");
    for (int i = 0; i < 600 && GetFileAttributesW(done.c_str()) == INVALID_FILE_ATTRIBUTES; ++i) Sleep(100);
    std::string utf8 = q9drive::readFile(done);
    DeleteFileW(done.c_str());
    // The tools write UTF-8; the texts compared are Windows-1252, as the sources compile them.
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), (int)utf8.size(), nullptr, 0);
    std::wstring wide((std::size_t)n, L'\0');
    if (n) MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), (int)utf8.size(), &wide[0], n);
    int m = WideCharToMultiByte(1252, 0, wide.c_str(), (int)wide.size(), nullptr, 0, nullptr, nullptr);
    std::string text((std::size_t)m, '\0');
    if (m) WideCharToMultiByte(1252, 0, wide.c_str(), (int)wide.size(), &text[0], m, nullptr, nullptr);
    return text;
}

std::string shellQuoted(const std::string &s) { return "'" + s + "'"; }
std::string narrow(const std::wstring &w) { return e2e::utf8(w); }

std::set<std::wstring> filesIn(const std::wstring &pattern) {
    std::set<std::wstring> names;
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW(pattern.c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return names;
    do names.insert(fd.cFileName);
    while (FindNextFileW(h, &fd));
    FindClose(h);
    return names;
}

std::wstring tempPattern() {
    wchar_t folder[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, folder);
    return std::wstring(folder) + L"q9_*.tmp";
}

Session start(const wchar_t *tag) {
    e2e::SessionStart how;
    how.tag = tag;
    how.diagram = q9drive::readFile(q9drive::programFolder() + L"examples\\Verkstad.q9");
    how.fileName = L"Verkstad.q9";
    return e2e::startDiagram(how);
}

// The material list, once its start commands have run.
HWND openMaterialList(Session &r) {
    r.q9->postCommand(r.main, 45098);
    HWND list = e2e::waitListWindow(*r.q9);
    if (!list) return nullptr;
    for (int i = 0; i < 200 && e2e::comboItems(GetDlgItem(list, 600)).size() < 3; ++i) q9drive::pause(50);
    q9drive::pause(300);
    return list;
}

void expectBox(Session &r, const std::wstring &title, const std::wstring &text) {
    Box b;
    ASSERT_TRUE(r.q9->waitBox(b, 90000)) << "no box " << narrow(title);
    EXPECT_EQ(b.title, title);
    EXPECT_EQ(b.text, text);
    r.q9->answer(b, IDOK);
}

TEST(PrintListWindow, TheTablePrintsInColumnsAsTheJobQ9) {
    const std::wstring pdfDir = env(L"Q9_PDF_DIR"), cups = env(L"Q9_CUPS_SOCKET");
    ASSERT_FALSE(pdfDir.empty() || cups.empty()) << "no test printer: start one with scripts/printer-env.sh";
    const std::wstring pdfPattern = windowsPath(narrow(pdfDir)) + L"\\*.pdf";
    Session r = start(L"printlist");
    HWND list = openMaterialList(r);
    ASSERT_TRUE(list);
    // As many columns as a page takes without wrapping.
    ASSERT_TRUE(e2e::typeListCommand(list, L"kolumnlista BETECKNING ANTAL TOTALT_INGÅENDE_RESTVÄRDE ÅRETS_AVSKRIVNING"));
    q9drive::pause(300);
    std::set<std::wstring> before = filesIn(pdfPattern), temps = filesIn(tempPattern());
    PostMessageW(GetDlgItem(list, 900), BM_CLICK, 0, 0);
    expectBox(r, L"Q9: utskrift", L"\n          Utskrift klar          \n\n");
    std::wstring added;
    for (int i = 0; i < 900 && added.empty(); ++i) {
        for (const std::wstring &n : filesIn(pdfPattern))
            if (!before.count(n)) added = n;
        if (added.empty() || !shell("CUPS_SERVER=" + shellQuoted(narrow(cups)) + " lpstat -o").empty()) {
            added.clear();
            Sleep(100);
        }
    }
    ASSERT_FALSE(added.empty()) << "no finished PDF job";
    std::string pdf = narrow(pdfDir) + "/" + narrow(added);
    std::smatch m;
    std::string info = shell("pdfinfo " + shellQuoted(pdf));
    ASSERT_TRUE(std::regex_search(info, m, std::regex("Title:\\s+([^\r\n]*)")));
    EXPECT_EQ(m[1].str(), "Q9");
    std::string text = shell("pdftotext -layout -f 1 -l 1 " + shellQuoted(pdf) + " -");
    // The header and each row on a line of their own, the columns in order.
    EXPECT_TRUE(std::regex_search(text, std::regex("BETECKNING +ANTAL +TOTALT_INGÅENDE_RESTVÄRDE +ÅRETS_AVSKRIVNING")))
        << text;
    EXPECT_TRUE(std::regex_search(text, std::regex("Lager +2 +1600 +320"))) << text;
    EXPECT_TRUE(std::regex_search(text, std::regex("Transport +1 +500 +50"))) << text;
    // The text tool reads the font's hyphens as soft ones.
    EXPECT_TRUE(std::regex_search(text, std::regex("Summa +[-\xAD]{3} +2100 +370"))) << text;
    // The header's columns and the rows' start at the same places.
    std::size_t header = text.find("ANTAL"), row = text.find(" 2 ", text.find("Lager"));
    ASSERT_NE(header, std::string::npos);
    ASSERT_NE(row, std::string::npos);
    EXPECT_EQ(header - text.rfind('\n', header), row + 1 - text.rfind('\n', row));
    EXPECT_EQ(filesIn(tempPattern()), temps) << "a temporary print file is left";
    PostMessageW(list, WM_CLOSE, 0, 0);
    e2e::closeProgram(r);
}

} // namespace
