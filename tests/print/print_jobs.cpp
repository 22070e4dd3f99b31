// print_jobs.cpp: reading the test printer's jobs back.
#include "print_jobs.h"

#include <algorithm>
#include <cstdio>
#include <regex>

#include "win/wtext.h"

namespace printjobs {

// GetEnvironmentVariableW returns 0 for an unset variable and the size it would need for one that
// does not fit, so unset, empty and overlong values all come back as "".
std::wstring env(const wchar_t *name) {
    wchar_t value[2048];
    DWORD n = GetEnvironmentVariableW(name, value, 2048);
    return n && n < 2048 ? std::wstring(value) : std::wstring();
}

// A Unix path as a Windows one, through Wine's Z: drive.
std::wstring windowsPath(const std::wstring &unix) {
    // The path must be absolute: /tmp/a.out becomes Z:\tmp\a.out.
    std::wstring w = L"Z:" + unix;
    std::replace(w.begin(), w.end(), L'/', L'\\');
    return w;
}

std::wstring tempFolder() {
    wchar_t folder[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, folder);
    wchar_t name[MAX_PATH + 1];
    GetTempFileNameW(folder, L"pt", 0, name);
    // GetTempFileNameW with 0 reserves a unique name by creating an empty file, which must go
    // before a folder can take that name.
    DeleteFileW(name);
    CreateDirectoryW(name, nullptr);
    return std::wstring(name) + L"\\";
}

// A file that cannot be opened reads as "", the same as an empty one. Binary mode keeps the bytes
// as they are, which render() needs for its pixels.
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
    // TRUE makes the handle inheritable; together with the TRUE given to CreateProcessW it lets
    // the child write to the file.
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    HANDLE out = CreateFileW(output.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, CREATE_ALWAYS, 0, nullptr);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = out;
    si.hStdError = out;
    PROCESS_INFORMATION pi{};
    // CreateProcessW may write into its command line, so it gets a copy that can be changed.
    std::wstring line = commandLine;
    BOOL ok = CreateProcessW(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
    // The child holds its own inherited handle by now, so this one is closed whether or not the
    // start succeeded.
    CloseHandle(out);
    if (!ok) return -1;
    // A process still running after 120 s leaves this value in place, and as a 32-bit long it
    // comes out as -1.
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
    // Process id and call count keep the files of parallel test programs and of successive calls
    // apart.
    std::string base = "/tmp/q9print-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++calls);
    // The braces make the redirection cover the whole command, pipes and lists included. The
    // semicolon before mv renames the file even when the command failed, so the wait below still
    // ends.
    std::string script = "{ " + command + "; } >" + base + ".part 2>&1; mv " + base + ".part " + base + ".out";
    std::wstring escaped;
    for (wchar_t c : toWide(script.c_str())) {
        // The script travels inside a double-quoted argument, so its own double quotes need a
        // backslash.
        if (c == L'"') escaped += L'\\';
        escaped += c;
    }
    static const std::wstring log = tempFolder() + L"shell.txt";
    run(L"Z:\\bin\\sh -c \"" + escaped + L"\"", log);
    std::wstring done = windowsPath(toWide((base + ".out").c_str()));
    // Waits at most 600 x 100 ms = 60 s. If the file has not come by then, readAll finds nothing
    // and the result is "".
    for (int i = 0; i < 600 && GetFileAttributesW(done.c_str()) == INVALID_FILE_ATTRIBUTES; ++i) Sleep(100);
    std::string utf8 = readAll(done);
    DeleteFileW(done.c_str());
    // The first call measures and the second converts; empty output gives 0 and skips the second.
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), (int)utf8.size(), nullptr, 0);
    std::wstring text((size_t)n, L'\0');
    if (n) MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), (int)utf8.size(), &text[0], n);
    return fromWide(text.c_str());
}

// Single quotes switch off all expansion in the shell, so s must not contain one itself.
std::string shellQuoted(const std::string &s) { return "'" + s + "'"; }

std::wstring testFolder() {
    wchar_t path[MAX_PATH + 1];
    GetModuleFileNameW(nullptr, path, MAX_PATH + 1);
    std::wstring p(path);
    // The + 1 keeps the trailing backslash.
    return p.substr(0, p.find_last_of(L"\\/") + 1);
}

std::vector<std::string> lines(const std::string &text) {
    std::vector<std::string> out;
    size_t start = 0;
    // With <=, text after the last newline counts as a line even when empty: "a\nb\n" gives "a",
    // "b" and "", and empty text gives one "".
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

void PrinterTest::SetUp() {
    pdfDir_ = env(L"Q9_PDF_DIR");
    cupsServer_ = env(L"Q9_CUPS_SOCKET");
    // A failed assertion leaves SetUp here, and googletest then skips the test body.
    ASSERT_FALSE(pdfDir_.empty() || cupsServer_.empty())
        << "no test printer: start one with scripts/printer-env.sh (q9_printer_up DIR) before ctest";
    folder_ = tempFolder();
    // Taken before the test prints, since waitForPdf and nothingPrinted recognise a new job by its
    // difference from this set.
    before_ = pdfs();
}

std::set<std::wstring> PrinterTest::pdfs() {
    std::set<std::wstring> names;
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((windowsPath(pdfDir_) + L"\\*.pdf").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return names;
    do names.insert(fd.cFileName);
    while (FindNextFileW(h, &fd));
    FindClose(h);
    return names;
}
// An empty result means an empty queue. shell() merges stderr into the output, so an error message
// from lpstat counts as pending.
std::string PrinterTest::jobsPending() {
    return shell("CUPS_SERVER=" + shellQuoted(fromWide(cupsServer_.c_str())) + " lpstat -o");
}

// The PDF of the job just printed, once CUPS has finished every job; "" after 90 s.
std::string PrinterTest::waitForPdf() {
    for (int i = 0; i < 900; ++i) {
        std::set<std::wstring> now = pdfs();
        std::vector<std::wstring> added;
        for (const auto &n : now)
            if (!before_.count(n)) added.push_back(n);
        // A PDF may show up while it is still being written, so the queue must be empty too. It is
        // asked second because that starts a process.
        if (!added.empty() && jobsPending().empty()) {
            // before_ is not updated here: a test that prints twice must set it to pdfs() in
            // between, or both files count as added.
            EXPECT_EQ(added.size(), 1u);
            return fromWide(pdfDir_.c_str()) + "/" + fromWide(added[0].c_str());
        }
        Sleep(100);
    }
    ADD_FAILURE() << "no finished PDF job; still queued: " << jobsPending();
    return std::string();
}

// Gives -1 when pdfinfo reports no page count, for instance for an unreadable file.
int PrinterTest::pages(const std::string &pdf) {
    std::smatch m;
    std::string info = shell("pdfinfo " + shellQuoted(pdf));
    return std::regex_search(info, m, std::regex("Pages:\\s+(\\d+)")) ? std::stoi(m[1].str()) : -1;
}
std::string PrinterTest::title(const std::string &pdf) {
    std::smatch m;
    std::string info = shell("pdfinfo " + shellQuoted(pdf));
    return std::regex_search(info, m, std::regex("Title:\\s+([^\r\n]*)")) ? m[1].str() : "";
}
std::vector<std::string> PrinterTest::pageLines(const std::string &pdf, int page, bool layout) {
    std::string p = std::to_string(page);
    std::vector<std::string> all =
        lines(shell("pdftotext " + std::string(layout ? "-layout " : "") + "-f " + p + " -l " + p + " " + shellQuoted(pdf) + " -"));
    // Empty lines are dropped, so an index into the result counts lines with text, not positions
    // on the page.
    all.erase(std::remove(all.begin(), all.end(), std::string()), all.end());
    return all;
}
// The words of a page with their places (points from the top left).
std::vector<Word> PrinterTest::words(const std::string &pdf, int page) {
    std::string p = std::to_string(page);
    std::string html = shell("pdftotext -bbox -f " + p + " -l " + p + " " + shellQuoted(pdf) + " -");
    std::vector<Word> out;
    // Takes the left and top edges from the -bbox markup; character entities in the text stay
    // undecoded.
    std::regex word("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>");
    for (std::sregex_iterator it(html.begin(), html.end(), word), end; it != end; ++it)
        out.push_back(Word{std::stod((*it)[1].str()), std::stod((*it)[2].str()), (*it)[3].str()});
    return out;
}

std::vector<std::string> PrinterTest::fontNames(const std::string &pdf) {
    // Two heading lines, then one font a line, its name first.
    std::vector<std::string> listed = lines(shell("pdffonts " + shellQuoted(pdf))), names;
    for (size_t i = 2; i < listed.size(); ++i) {
        if (listed[i].empty()) continue;
        std::string name = listed[i].substr(0, listed[i].find(' '));
        // "ABCDEF+Arial" has its plus at 6 and is cut from 7. Without a plus, npos + 1 wraps to 0
        // and the whole name stays.
        names.push_back(name.substr(name.find('+') + 1));
    }
    return names;
}

bool PrinterTest::nothingPrinted(DWORD ms) {
    DWORD start = GetTickCount();
    // The unsigned difference stays right when the tick count wraps round.
    while (GetTickCount() - start < ms) {
        if (pdfs() != before_ || !jobsPending().empty()) return false;
        Sleep(200);
    }
    return true;
}

Picture PrinterTest::render(const std::string &pdf, int page, int dpi) {
    Picture p;
    std::string unixBase = "/tmp/q9render-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(page);
    std::string p2 = std::to_string(page);
    // With -singlefile pdftoppm adds no page number, so the output is exactly unixBase plus .pgm.
    shell("pdftoppm -gray -r " + std::to_string(dpi) + " -f " + p2 + " -l " + p2 + " -singlefile " + shellQuoted(pdf) + " " +
          shellQuoted(unixBase));
    std::wstring file = windowsPath(toWide((unixBase + ".pgm").c_str()));
    std::string bytes = readAll(file);
    DeleteFileW(file.c_str());
    // P5, width, height, maximum, one blank, then the bytes.
    int width = 0, height = 0, maximum = 0, used = 0;
    // %n is not counted in sscanf's result, so 3 means that all three numbers were read. On
    // failure the picture stays 0 x 0, which callers must check before at().
    if (std::sscanf(bytes.c_str(), "P5 %d %d %d%n", &width, &height, &maximum, &used) != 3 || width <= 0 || height <= 0)
        return p;
    // For "P5 850 1100 255" used is 15, the blank is byte 15 and the pixels start at 16.
    size_t start = (size_t)used + 1;
    if (bytes.size() < start + (size_t)width * height) return p;
    p.width = width;
    p.height = height;
    p.grey.assign(bytes.begin() + start, bytes.begin() + start + (size_t)width * height);
    return p;
}

} // namespace printjobs
