// print_jobs.h: the print tests' side of the test printer (scripts/printer-env.sh's CUPS server
// with a cups-pdf queue): the PDF files of finished jobs, read back with pdfinfo, pdftotext and
// pdftoppm through the Unix shell, and the running of programs.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <set>
#include <string>
#include <vector>

namespace printjobs {

std::wstring env(const wchar_t *name);
// A Unix path as a Windows one, through Wine's Z: drive.
std::wstring windowsPath(const std::wstring &unix);
// A fresh folder of the Windows temporary folder, with a trailing backslash.
std::wstring tempFolder();
std::string readAll(const std::wstring &path);
// Runs a command line with stdout and stderr into a file; the exit code, -1 when it did not end.
long run(const std::wstring &commandLine, const std::wstring &output);
// A Unix shell command's output, in Windows-1252 (the tools write UTF-8).
std::string shell(const std::string &command);
std::string shellQuoted(const std::string &s);
// The folder of the test program, with a trailing backslash.
std::wstring testFolder();
// The lines of a text, blanks and form feeds at their ends dropped.
std::vector<std::string> lines(const std::string &text);

struct Word {
    double xMin, yMin;
    std::string text;
};

// A page rendered in grey levels (0 black .. 255 white).
struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> grey;
    int at(int x, int y) const { return grey[(size_t)y * width + x]; }
};

class PrinterTest : public ::testing::Test {
protected:
    void SetUp() override;

    std::set<std::wstring> pdfs();
    std::string jobsPending();
    // The PDF of the job just printed (the files before it in before_), once CUPS has finished
    // every job; "" after 90 s.
    std::string waitForPdf();
    // True when, within ms, no job and no new PDF came.
    bool nothingPrinted(DWORD ms);
    int pages(const std::string &pdf);
    std::string title(const std::string &pdf);
    std::vector<std::string> pageLines(const std::string &pdf, int page, bool layout = false);
    // The words of a page with their places (points from the top left).
    std::vector<Word> words(const std::string &pdf, int page);
    // The names of the fonts the document uses (pdffonts), without a subset's "ABCDEF+".
    std::vector<std::string> fontNames(const std::string &pdf);
    // The page rendered at the resolution (dots per inch).
    Picture render(const std::string &pdf, int page, int dpi);

    std::wstring pdfDir_, cupsServer_, folder_;
    std::set<std::wstring> before_;
};

} // namespace printjobs
