// List-printer jobs through the real default printer: scripts/printer-env.sh's CUPS server with
// a cups-pdf queue. Each test prints a markup file with q9_listprint.exe, waits until CUPS has
// no job left and the new PDF is there, and reads it back with pdfinfo and pdftotext. The
// NoPrinter tests run with CUPS_SERVER pointing where no server answers.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "output/markup.h"
#include "output/pageband.h"
#include "print_jobs.h"
#include "win/wtext.h"

namespace {

using namespace printjobs;

class PrintJobs : public PrinterTest {
protected:
    // Writes the markup and prints it; the exit code of q9_listprint.
    long print(const std::string &markup, const std::wstring &options) {
        std::wstring file = folder_ + L"in.txt";
        FILE *f = _wfopen(file.c_str(), L"wb");
        std::fwrite(markup.data(), 1, markup.size(), f);
        std::fclose(f);
        before_ = pdfs();
        std::wstring out = folder_ + L"listprint.txt";
        long code = run(L"\"" + testFolder() + L"q9_listprint.exe\" \"" + file + L"\" " + options, out);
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

// The faces asked for are missing under Wine on Debian: each pitch must still get a face of its
// family (Courier a fixed one, Times New Roman a serif one), never the default sans face.
TEST_F(PrintJobs, EachPitchPrintsInAFaceOfItsFamily) {
    const struct {
        const wchar_t *options;
        std::vector<std::string> kinds; // one of them is in every font's name
    } cases[] = {{L"--fixed --header 0 --footer 0", {"Mono", "Courier"}},
                 {L"--header 0 --footer 0", {"Serif", "Times"}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(fromWide(c.options));
        ASSERT_EQ(print("COMMAND FONT BODY\nKörsbär och blåbär\n", c.options), 0);
        std::string pdf = waitForPdf();
        ASSERT_FALSE(pdf.empty());
        const std::vector<std::string> names = fontNames(pdf);
        ASSERT_FALSE(names.empty());
        for (const std::string &name : names) {
            bool ofFamily = false;
            for (const std::string &kind : c.kinds) ofFamily = ofFamily || name.find(kind) != std::string::npos;
            EXPECT_TRUE(ofFamily) << name;
        }
    }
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
