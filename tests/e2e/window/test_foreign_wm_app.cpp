// End to end: WM_APP messages that another process posts to a diagram at the reader's limits.
// The diagram window's initiation from outside would insert a second diagram object into a
// full object table, say the memory ran out and end the program with every diagram's work.
#include <gtest/gtest.h>

#include "e2e.h"

namespace {

using q9drive::Q9;

TEST(ForeignWmApp, AFullDiagramStaysWholeAndTheProgramEndsCleanly) {
    const std::wstring folder = q9drive::makeTempFolder(L"foreign-wm-app");
    e2e::SessionStart how;
    how.tag = L"foreign-wm-app";
    how.path = e2e::writeFullDiagram(folder);
    how.cwd = folder;
    how.keepBoxes = true;
    e2e::DiagramSession r = e2e::startDiagram(how);
    ASSERT_TRUE(r.main && r.diagram);
    for (const q9drive::Box &b : r.boxes) ADD_FAILURE() << "at start: " << e2e::utf8(b.title + L": " + b.text);
    const std::wstring title = Q9::title(r.diagram);

    ASSERT_TRUE(e2e::postForeignWmApp(r.main, r.diagram));
    EXPECT_TRUE(e2e::noBoxFor(*r.q9, 0));
    ASSERT_FALSE(r.q9->waitExit(0)) << "exit code " << r.q9->exitCode();
    EXPECT_EQ(Q9::title(r.diagram), title);
    r.q9->postCommand(r.main, 45094); // Exportera till xml: named after the diagram object
    EXPECT_TRUE(r.q9->fileDialog(L"Q9 - Spara 'Kort d' som XML", folder + L"ut.xml", false));
    EXPECT_TRUE(e2e::noBoxFor(*r.q9, 0));
    e2e::closeProgram(r, e2e::Answer::No, true);
}

} // namespace
