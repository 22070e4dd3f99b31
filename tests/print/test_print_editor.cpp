// "Skriv ut" of a description editor in the real q9.exe: the text's lines printed on the test
// printer under the editor's title with the page number, a line that looks like print markup
// printed as text, the box that says it is done; without a printer its box and no job.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "e2e.h"
#include "print_jobs.h"
#include "print_session.h"

namespace {

using namespace printjobs;

enum { ID_DESCRIPTION = 43130, ID_EDITOR_PRINT = 42003, ID_EDITOR_CANCEL = 42002 };

// A process whose description holds lines the print markup would read as its own.
const char *const kProcess = "process p1 500 300 750 450 0 0 10284011\n"
                             "attribut\n"
                             "process_info Granska Granska 0 0 1 0 0 0 0 0 0\n"
                             "process_fritext 4\n"
                             "Granska ordern på måndag\n"
                             "COMMAND FORMFEED\n"
                             "HEADING H1 rubrik\n"
                             "C:\\data\\\n";

const wchar_t kTitle[] = L"Diagram Inköp.q9, beskrivning för en process Granska";

class EditorPrint : public ProgramPrint {
protected:
    // The description editor of the process, opened from the diagram window's command.
    HWND openEditor() {
        const e2e::ViewMap map = e2e::readViewMap(*session_.q9, session_.diagram, session_.bar);
        EXPECT_TRUE(map.ok);
        if (!map.ok || !e2e::pointAt(*session_.q9, session_.diagram, session_.bar, map, 625, 375, L"process"))
            return nullptr;
        PostMessageW(session_.diagram, WM_COMMAND, ID_DESCRIPTION, 0);
        return session_.q9->waitWindow(L"EditClass", kTitle, 10000);
    }
    // Presses "Skriv ut" and answers the box that comes; the box.
    q9drive::Box printAndAnswer(HWND editor) {
        PostMessageW(editor, WM_COMMAND, ID_EDITOR_PRINT, 0);
        q9drive::Box box;
        EXPECT_TRUE(session_.q9->waitBox(box, 30000)) << "no box after Skriv ut";
        if (box.window) session_.q9->answer(box, IDOK);
        return box;
    }
    void closeEditor(HWND editor) {
        PostMessageW(editor, WM_COMMAND, ID_EDITOR_CANCEL, 0);
        EXPECT_TRUE(gone(editor));
    }
};

class PrintEditor : public EditorPrint {};

TEST_F(PrintEditor, SkrivUtPrintsTheLinesAsTextUnderTheTitleWithThePageNumber) {
    start(diagramWith(kProcess));
    HWND editor = openEditor();
    ASSERT_TRUE(editor);
    before_ = pdfs();
    const q9drive::Box box = printAndAnswer(editor);
    EXPECT_EQ(box.title, L"Q9: utskrift");
    EXPECT_EQ(box.text, L"\n          Utskrift klar          \n\n");
    std::string pdf = waitForPdf();
    ASSERT_FALSE(pdf.empty());
    EXPECT_EQ(pages(pdf), 1) << "COMMAND FORMFEED began a page";
    EXPECT_EQ(title(pdf), "Q9");
    EXPECT_EQ(pageLines(pdf, 1), (std::vector<std::string>{"Diagram Inköp.q9, beskrivning för en process Granska",
                                                           "Granska ordern på måndag", "COMMAND FORMFEED",
                                                           "HEADING H1 rubrik", "C:\\data\\", "1"}));
    closeEditor(editor);
}

class NoPrinterEditor : public EditorPrint {};

TEST_F(NoPrinterEditor, SkrivUtSaysThereIsNoPrinterAndPrintsNothing) {
    start(diagramWith(kProcess));
    HWND editor = openEditor();
    ASSERT_TRUE(editor);
    before_ = pdfs();
    const q9drive::Box box = printAndAnswer(editor);
    EXPECT_EQ(box.title, L"Q9 - fel vid utskrift");
    EXPECT_EQ(box.text.rfind(L"Hittade inte någon skrivare.", 0), 0u) << e2e::utf8(box.text);
    EXPECT_TRUE(nothingPrinted(2000));
    closeEditor(editor);
}

} // namespace
