// "Skriv ut" of a list window in the real q9.exe: the material list of the workshop example
// printed on the test printer as the job "Q9", its header and rows in tab-aligned columns with
// the sum row last, then the box that says it is done, and no temporary file left; without a
// printer the box of the failed preparations and no job.
#include <gtest/gtest.h>
#include <windows.h>

#include <regex>
#include <string>
#include <vector>

#include "e2e.h"
#include "print_jobs.h"
#include "print_session.h"

namespace {

using namespace printjobs;

enum { ID_MATERIAL_LIST = 45098, COMMANDS = 600, PRINT = 900 };

class ListWindowPrint : public ProgramPrint {
protected:
    // The material list of the diagram once its start commands have run; the workshop's narrowed
    // to as many columns as a page takes without wrapping.
    HWND openMaterialList(const std::string &diagram, const wchar_t *fileName, bool workshop) {
        start(diagram, fileName);
        if (!session_.diagram) return nullptr;
        PostMessageW(session_.main, WM_COMMAND, ID_MATERIAL_LIST, 0);
        HWND list = e2e::waitListWindow(*session_.q9);
        if (!list) return nullptr;
        for (int i = 0; i < 200 && e2e::comboItems(GetDlgItem(list, COMMANDS)).size() < 3; ++i) q9drive::pause(50);
        if (workshop) {
            EXPECT_TRUE(e2e::typeListCommand(list, L"kolumnlista BETECKNING ANTAL TOTALT_INGÅENDE_RESTVÄRDE ÅRETS_AVSKRIVNING"));
        }
        return list;
    }
    q9drive::Box printAndAnswer(HWND list) {
        PostMessageW(GetDlgItem(list, PRINT), BM_CLICK, 0, 0);
        q9drive::Box box;
        EXPECT_TRUE(session_.q9->waitBox(box, 60000)) << "no box after Skriv ut";
        if (box.window) session_.q9->answer(box, IDOK);
        return box;
    }
    void closeList(HWND list) {
        PostMessageW(list, WM_CLOSE, 0, 0);
        EXPECT_TRUE(gone(list));
    }
};

class PrintListWindow : public ListWindowPrint {};

TEST_F(PrintListWindow, TheTablePrintsInColumnsAsTheJobQ9) {
    HWND list = openMaterialList(q9drive::readFile(q9drive::programFolder() + L"examples\\Verkstad.q9"), L"Verkstad.q9", true);
    ASSERT_TRUE(list);
    before_ = pdfs();
    const q9drive::Box box = printAndAnswer(list);
    EXPECT_EQ(box.title, L"Q9: utskrift");
    EXPECT_EQ(box.text, L"\n          Utskrift klar          \n\n");
    std::string pdf = waitForPdf();
    ASSERT_FALSE(pdf.empty());
    EXPECT_EQ(title(pdf), "Q9");
    std::vector<std::string> printed = pageLines(pdf, 1, true);
    ASSERT_GE(printed.size(), 5u);
    EXPECT_TRUE(std::regex_match(printed[0], std::regex("BETECKNING +ANTAL +TOTALT_INGÅENDE_RESTVÄRDE +ÅRETS_AVSKRIVNING")))
        << printed[0];
    EXPECT_TRUE(std::regex_match(printed[1], std::regex("Lager +2 +1600 +320"))) << printed[1];
    EXPECT_TRUE(std::regex_match(printed[2], std::regex("Transport +1 +500 +50"))) << printed[2];
    // The text tool reads the font's hyphens as soft ones.
    EXPECT_TRUE(std::regex_match(printed[3], std::regex("Summa +[-\\xAD]{3} +2100 +370"))) << printed[3];
    EXPECT_EQ(printed.back(), "1"); // the page number
    // The cells start at their column's tab stop, as the header's names do.
    std::vector<Word> all = words(pdf, 1);
    auto x = [&](const std::string &text) {
        for (const Word &w : all)
            if (w.text == text) return w.xMin;
        return -1.0;
    };
    EXPECT_NEAR(x("ANTAL"), x("2"), 0.5);
    EXPECT_NEAR(x("ÅRETS_AVSKRIVNING"), x("320"), 0.5);
    closeList(list);
}

class NoPrinterListWindow : public ListWindowPrint {};

// A resource with material lines of its own: these tests run without the program folder's examples.
const char *const kResource = "resource r1 450 600 650 700 0 13434879\n"
                              "attribut\n"
                              "resource_info Lagerpersonal Lager 1718000500 0 1 0\n"
                              "resource_fritext 2\n"
                              "$m: ANTAL=2\n"
                              "$m: INKÖPSVÄRDE=1000\n";

TEST_F(NoPrinterListWindow, SkrivUtSaysThePreparationsFailedAndPrintsNothing) {
    HWND list = openMaterialList(diagramWith(kResource), L"Lager.q9", false);
    ASSERT_TRUE(list);
    before_ = pdfs();
    const q9drive::Box box = printAndAnswer(list);
    EXPECT_EQ(box.title, L"Q9: utskrift");
    EXPECT_EQ(box.text, L"Kunde inte slutföra förberedelser\nför utskrift");
    EXPECT_TRUE(nothingPrinted(2000));
    closeList(list);
}

} // namespace
