// List-printer jobs through the real default printer: scripts/printer-env.sh's CUPS server with
// a cups-pdf queue. Each test prints a markup file with q9_listprint.exe, waits until CUPS has
// no job left and the new PDF is there, and reads it back with pdfinfo and pdftotext. The
// NoPrinter tests run with CUPS_SERVER pointing where no server answers.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "output/markup.h"
#include "output/pageband.h"
#include "wtext.h"

namespace {

std::wstring env(const wchar_t *name) {
    wchar_t value[2048];
    DWORD n = GetEnvironmentVariableW(name, value, 2048);
    return n && n < 2048 ? std::wstring(value) : std::wstring();
}

// A Unix path as a Windows one, through Wine's Z: drive.
std::wstring windowsPath(const std::wstring &unix) {
    std::wstring w = L"Z:" + unix;
    std::replace(w.begin(), w.end(), L'/', L'\\');
    return w;
}

std::wstring tempFolder() {
    wchar_t folder[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, folder);
    wchar_t name[MAX_PATH + 1];
    GetTempFileNameW(folder, L"pt", 0, name);
    DeleteFileW(name);
    CreateDirectoryW(name, nullptr);
    return std::wstring(name) + L"\\";
}

std::string readAll(const std::wstring &path) {
    std::string s;
    if (FILE *f = _wfopen(path.c_str(), L"rb")) {
        char b[4096];
        size_t n;
        while ((n = std::fread(b, 1, sizeof b, f)) > 0) s.append(b, n);
        std::fclose(f);
    }
    return s;
}

// Runs a command line with stdout and stderr into a file; the exit code, -1 when it did not end.
long run(const std::wstring &commandLine, const std::wstring &output) {
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    HANDLE out = CreateFileW(output.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, CREATE_ALWAYS, 0, nullptr);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = out;
    si.hStdError = out;
    PROCESS_INFORMATION pi{};
    std::wstring line = commandLine;
    BOOL ok = CreateProcessW(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
    CloseHandle(out);
    if (!ok) return -1;
    DWORD code = (DWORD)-1;
    if (WaitForSingleObject(pi.hProcess, 120000) == WAIT_OBJECT_0) GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return (long)code;
}

// A Unix shell command's output, in Windows-1252 (the tools write UTF-8). Wine starts a Unix
// program without a handle to wait on: the command itself says when it is done, by renaming
// its output file.
std::string shell(const std::string &command) {
    static int calls = 0;
    std::string base = "/tmp/q9print-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++calls);
    std::string script = "{ " + command + "; } >" + base + ".part 2>&1; mv " + base + ".part " + base + ".out";
    std::wstring escaped;
    for (wchar_t c : toWide(script.c_str())) {
        if (c == L'"') escaped += L'\\';
        escaped += c;
    }
    static const std::wstring log = tempFolder() + L"shell.txt";
    run(L"Z:\\bin\\sh -c \"" + escaped + L"\"", log);
    std::wstring done = windowsPath(toWide((base + ".out").c_str()));
    for (int i = 0; i < 600 && GetFileAttributesW(done.c_str()) == INVALID_FILE_ATTRIBUTES; ++i) Sleep(100);
    std::string utf8 = readAll(done);
    DeleteFileW(done.c_str());
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), (int)utf8.size(), nullptr, 0);
    std::wstring text((size_t)n, L'\0');
    if (n) MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), (int)utf8.size(), &text[0], n);
    return fromWide(text.c_str());
}

std::string quoted(const std::string &s) { return "'" + s + "'"; }

std::wstring programFolder() {
    wchar_t path[MAX_PATH + 1];
    GetModuleFileNameW(nullptr, path, MAX_PATH + 1);
    std::wstring p(path);
    return p.substr(0, p.find_last_of(L"\\/") + 1);
}

std::vector<std::string> lines(const std::string &text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string l = text.substr(start, end - start);
        while (!l.empty() && (l.back() == ' ' || l.back() == '\f' || l.back() == '\r')) l.pop_back();
        size_t first = l.find_first_not_of(" \f");
        out.push_back(first == std::string::npos ? "" : l.substr(first));
        start = end + 1;
    }
    return out;
}

struct Word {
    double xMin, yMin;
    std::string text;
};

class PrintJobs : public ::testing::Test {
protected:
    void SetUp() override {
        pdfDir_ = env(L"Q9_PDF_DIR");
        cupsServer_ = env(L"Q9_CUPS_SOCKET");
        ASSERT_FALSE(pdfDir_.empty() || cupsServer_.empty())
            << "no test printer: start one with scripts/printer-env.sh (q9_printer_up DIR) before ctest";
        folder_ = tempFolder();
    }

    std::set<std::wstring> pdfs() {
        std::set<std::wstring> names;
        WIN32_FIND_DATAW fd;
        HANDLE h = FindFirstFileW((windowsPath(pdfDir_) + L"\\*.pdf").c_str(), &fd);
        if (h == INVALID_HANDLE_VALUE) return names;
        do names.insert(fd.cFileName);
        while (FindNextFileW(h, &fd));
        FindClose(h);
        return names;
    }
    std::string jobsPending() {
        return shell("CUPS_SERVER=" + quoted(fromWide(cupsServer_.c_str())) + " lpstat -o");
    }

    // Writes the markup and prints it; the exit code of q9_listprint.
    long print(const std::string &markup, const std::wstring &options) {
        std::wstring file = folder_ + L"in.txt";
        FILE *f = _wfopen(file.c_str(), L"wb");
        std::fwrite(markup.data(), 1, markup.size(), f);
        std::fclose(f);
        before_ = pdfs();
        std::wstring out = folder_ + L"listprint.txt";
        long code = run(L"\"" + programFolder() + L"q9_listprint.exe\" \"" + file + L"\" " + options, out);
        std::string said = readAll(out);
        std::smatch m;
        if (std::regex_search(said, m, std::regex("temp ([^\r\n]+)"))) {
            EXPECT_EQ(GetFileAttributesW(toWide(m[1].str().c_str()).c_str()), INVALID_FILE_ATTRIBUTES)
                << "the temporary print file is left: " << m[1].str();
        } else {
            ADD_FAILURE() << "q9_listprint said: " << said;
        }
        return code;
    }

    // The PDF of the job just printed, once CUPS has finished every job; "" after 90 s.
    std::string waitForPdf() {
        for (int i = 0; i < 900; ++i) {
            std::set<std::wstring> now = pdfs();
            std::vector<std::wstring> added;
            for (const auto &n : now)
                if (!before_.count(n)) added.push_back(n);
            if (!added.empty() && jobsPending().empty()) {
                EXPECT_EQ(added.size(), 1u);
                return fromWide(pdfDir_.c_str()) + "/" + fromWide(added[0].c_str());
            }
            Sleep(100);
        }
        ADD_FAILURE() << "no finished PDF job; still queued: " << jobsPending();
        return std::string();
    }

    int pages(const std::string &pdf) {
        std::smatch m;
        std::string info = shell("pdfinfo " + quoted(pdf));
        return std::regex_search(info, m, std::regex("Pages:\\s+(\\d+)")) ? std::stoi(m[1].str()) : -1;
    }
    std::string title(const std::string &pdf) {
        std::smatch m;
        std::string info = shell("pdfinfo " + quoted(pdf));
        return std::regex_search(info, m, std::regex("Title:\\s+([^\r\n]*)")) ? m[1].str() : "";
    }
    std::vector<std::string> pageLines(const std::string &pdf, int page, bool layout = false) {
        std::string p = std::to_string(page);
        std::vector<std::string> all =
            lines(shell("pdftotext " + std::string(layout ? "-layout " : "") + "-f " + p + " -l " + p + " " + quoted(pdf) + " -"));
        all.erase(std::remove(all.begin(), all.end(), std::string()), all.end());
        return all;
    }
    // The words of a page with their places (points from the top left).
    std::vector<Word> words(const std::string &pdf, int page) {
        std::string p = std::to_string(page);
        std::string html = shell("pdftotext -bbox -f " + p + " -l " + p + " " + quoted(pdf) + " -");
        std::vector<Word> out;
        std::regex word("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>");
        for (std::sregex_iterator it(html.begin(), html.end(), word), end; it != end; ++it)
            out.push_back(Word{std::stod((*it)[1].str()), std::stod((*it)[2].str()), (*it)[3].str()});
        return out;
    }

    std::wstring pdfDir_, cupsServer_, folder_;
    std::set<std::wstring> before_;
};

std::string written(const std::vector<std::string> &texts) {
    std::string path = fromWide((tempFolder() + L"w.txt").c_str());
    FILE *f = std::fopen(path.c_str(), "w+b");
    std::fputs("COMMAND FONT BODY\n", f);
    for (const std::string &t : texts) writeMarkupText(f, t.c_str());
    std::fseek(f, 0, SEEK_SET);
    std::string s;
    char b[4096];
    size_t n;
    while ((n = std::fread(b, 1, sizeof b, f)) > 0) s.append(b, n);
    std::fclose(f);
    return s;
}

TEST_F(PrintJobs, KnownMarkupPrintsItsPagesLinesHeaderAndFooter) {
    std::string markup = "COMMAND FONT BODY\n";
    for (int page = 1; page <= 3; ++page) {
        if (page > 1) markup += "COMMAND FORMFEED\n";
        markup += "HEADING H2 Avsnitt " + std::to_string(page) + "\n";
        for (int i = 1; i <= 20; ++i) markup += "Rad " + std::to_string(page * 100 + i) + " blåbär, äpplen och öl\n";
    }
    ASSERT_EQ(print(markup, L"--name \"Inköp åäö\" --header 1 --footer 128"), 0);
    std::string pdf = waitForPdf();
    ASSERT_FALSE(pdf.empty());
    EXPECT_EQ(pages(pdf), 3);
    EXPECT_EQ(title(pdf), "Q9");
    for (int page = 1; page <= 3; ++page) {
        std::vector<std::string> got = pageLines(pdf, page);
        std::vector<std::string> want{"Inköp åäö", "Avsnitt " + std::to_string(page)};
        for (int i = 1; i <= 20; ++i) want.push_back("Rad " + std::to_string(page * 100 + i) + " blåbär, äpplen och öl");
        want.push_back(std::to_string(page));
        EXPECT_EQ(got, want) << "page " << page;
    }
}

TEST_F(PrintJobs, UserTextPrintsAsWrittenAndLongParagraphsWrap) {
    std::string paragraph;
    for (int i = 0; i < 400; ++i) paragraph += "ord" + std::to_string(i) + " ";
    ASSERT_EQ(print(written({"COMMAND FORMFEED", "STRING", "C:\\Inköp\\", paragraph + "slut"}), L"--footer 0 --header 0"), 0);
    std::string pdf = waitForPdf();
    ASSERT_FALSE(pdf.empty());
    EXPECT_EQ(pages(pdf), 1);
    std::vector<std::string> got = pageLines(pdf, 1);
    ASSERT_GE(got.size(), 4u);
    EXPECT_EQ(got[0], "COMMAND FORMFEED");
    EXPECT_EQ(got[1], "STRING");
    EXPECT_EQ(got[2], "C:\\Inköp\\");
    std::string rest;
    for (size_t i = 3; i < got.size(); ++i) rest += got[i] + " ";
    EXPECT_EQ(rest, paragraph + "slut ");
}

TEST_F(PrintJobs, AlternatingHeadersChangeSides) {
    std::string markup = "COMMAND FONT BODY\nett\nCOMMAND FORMFEED\ntvå\nCOMMAND FORMFEED\ntre\n";
    ASSERT_EQ(print(markup, L"--name Sidhuvud --header " + std::to_wstring(HEADER_NAME | HEADER_PAGE | BANDS_ALTERNATE) +
                                L" --footer 0"),
              0);
    std::string pdf = waitForPdf();
    ASSERT_FALSE(pdf.empty());
    ASSERT_EQ(pages(pdf), 3);
    for (int page = 1; page <= 3; ++page) {
        double name = -1, number = -1;
        for (const Word &w : words(pdf, page)) {
            if (w.text == "Sidhuvud") name = w.xMin;
            if (w.text == std::to_string(page)) number = w.xMin;
        }
        ASSERT_GE(name, 0) << page;
        ASSERT_GE(number, 0) << page;
        if (page % 2) {
            EXPECT_GT(name, 595 / 2.0) << "page " << page << " right-aligned";
            EXPECT_GT(number, name);
        } else {
            EXPECT_LT(number, 595 / 4.0) << "page " << page << " left-aligned";
            EXPECT_GT(name, number);
        }
    }
}

TEST_F(PrintJobs, FixedPitchWithTabsLinesColumnsUp) {
    // Columns 16 characters wide, as a list window writes its table.
    std::string markup = "COMMAND FONT BODY\n"
                         "Namn\t\tAntal\tPris\n"
                         "\n"
                         "Körsbär\t\t12\t5\n"
                         "Blåbärssylt\t7\t130\n"
                         "Äpple\t\t3\t8\n";
    ASSERT_EQ(print(markup, L"--fixed --nowrap --header 0 --footer 128"), 0);
    std::string pdf = waitForPdf();
    ASSERT_FALSE(pdf.empty());
    std::vector<Word> w = words(pdf, 1);
    auto x = [&](const std::string &text) {
        for (const Word &word : w)
            if (word.text == text) return word.xMin;
        ADD_FAILURE() << "no word " << text;
        return -1.0;
    };
    EXPECT_NEAR(x("Namn"), x("Äpple"), 0.5);
    EXPECT_NEAR(x("Antal"), x("12"), 0.5);
    EXPECT_NEAR(x("Antal"), x("7"), 0.5);
    EXPECT_NEAR(x("Antal"), x("3"), 0.5);
    EXPECT_NEAR(x("Pris"), x("130"), 0.5);
    EXPECT_NEAR(x("Pris"), x("8"), 0.5);
    EXPECT_GT(x("Pris"), x("Antal"));
}

class NoPrinter : public PrintJobs {};

TEST_F(NoPrinter, NoPrinterDcAndNoJob) {
    // This test runs with CUPS_SERVER pointing where no server answers; the queue is asked at
    // the test printer's own address.
    ASSERT_EQ(print("COMMAND FONT BODY\nnågot\n", L""), 2);
    EXPECT_EQ(jobsPending(), "");
    EXPECT_EQ(pdfs(), before_);
}

} // namespace
