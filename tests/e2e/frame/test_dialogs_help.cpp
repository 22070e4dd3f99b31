// End to end: F1 over a control of the simple property window, of a description editor and of
// the note dialog opens that control's page and anchor through the program registered for html
// pages (the test recorder stands in for it; the shipped pages are copied into a program folder
// of the test's own).
#include <gtest/gtest.h>

#include "e2e.h"
#include "html_handler.h"

#include <string>
#include <vector>

namespace {

using q9drive::Q9;

class DialogHelp : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(handler_.install()) << "could not register the html recorder"; }
    e2e::HtmlHandler handler_;
};

// The dialog once its thread has done building it and reads messages again.
HWND waitDialog(const e2e::DiagramSession &r, const wchar_t *cls, const std::wstring &titleStart) {
    HWND found = nullptr;
    e2e::waitFor([&] {
        for (HWND w : r.q9->windows())
            if (Q9::className(w) == cls && IsWindowVisible(w) && Q9::title(w).rfind(titleStart, 0) == 0) found = w;
        return found != nullptr;
    });
    return found && e2e::answered(found) ? found : nullptr;
}

} // namespace

TEST_F(DialogHelp, F1OverAControlOpensItsAnchor) {
    const std::wstring log = q9drive::makeTempFolder(L"dialoghelp_rec") + L"opened.txt";
    const std::wstring folder = e2e::makeProgramFolder(L"dialoghelp", {}, {L"language.txt"});
    CreateDirectoryW((folder + L"help").c_str(), nullptr);
    for (const wchar_t *page : {L"Q9GuiObjectS.html", L"Q9GuiDialogEditor.html", L"Q9GuiDialogTextNote.html"}) {
        const std::wstring shipped = q9drive::programFolder() + L"help\\" + page;
        ASSERT_TRUE(CopyFileW(shipped.c_str(), (folder + L"help\\" + page).c_str(), FALSE)) << e2e::utf8(shipped);
    }
    e2e::SessionStart how;
    how.tag = L"dialoghelp";
    how.exe = folder + L"q9.exe";
    how.env = {L"Q9_RECORD_FILE=" + log};
    e2e::DiagramSession r = e2e::startDiagram(how);
    ASSERT_TRUE(r.diagram && r.bar);
    const e2e::ViewMap map = e2e::readViewMap(*r.q9, r.diagram, r.bar);
    const std::wstring help = e2e::lower(folder + L"help\\");

    ASSERT_TRUE(e2e::pointAt(*r.q9, r.diagram, r.bar, map, 180, 150, L"händelse"));
    PostMessageW(r.diagram, WM_COMMAND, 42240, 0);
    HWND d = waitDialog(r, L"#32770", L"Diagram ");
    ASSERT_TRUE(d);
    EXPECT_EQ(e2e::helpOver(d, GetDlgItem(d, 42008), log), help + L"q9guiobjects.html#editdesignation\n");
    EXPECT_EQ(e2e::helpOver(d, GetDlgItem(d, 42103), log), help + L"q9guiobjects.html#checkl\n");
    PostMessageW(d, WM_COMMAND, 42002, 0);
    e2e::waitGone(d);

    ASSERT_TRUE(e2e::pointAt(*r.q9, r.diagram, r.bar, map, 1500, 850, L"terminal"));
    ASSERT_TRUE(e2e::postCommandWhenReady(*r.q9, r.main, 43130, r.diagram));
    HWND e = waitDialog(r, L"EditClass", L"Diagram ");
    ASSERT_TRUE(e);
    EXPECT_EQ(e2e::helpOver(e, GetDlgItem(e, 42003), log), help + L"q9guidialogeditor.html#print\n");
    PostMessageW(e, WM_COMMAND, 42002, 0);
    e2e::waitGone(e);
    e2e::closeProgram(r);
}
