// End to end: attribute import by the menu and by the text command "importera": the letters'
// exact boxes, the question after the third and tenth shown error with Ja, Nej and Avbryt, the
// summary's counts, marked objects only, the cancel and cannot-open boxes, ".imp" added, a
// line too long refused whole; what was imported read back through the XML export; the changed
// mark and the formulas computed again after an import; the diagram closed under the question
// or the file dialog (with -debug: no panic).
#include <gtest/gtest.h>

#include <functional>

#include "e2e.h"

namespace {

using q9drive::Box;

const int kImport = 40180, kExport = 45094, kFileClose = 40060;

using Reply = e2e::CommandReply;

// Sends the command and answers its boxes until the reply comes: each question of the import
// with the next of the answers, every other box with its first button.
Reply importAnswering(e2e::DiagramSession &r, const std::string &line, std::vector<int> answers = {}) {
    std::size_t next = 0;
    return e2e::sendAnswering(r, line, [&](const Box &b) {
        const bool question = b.text.rfind(L"Antal importfel", 0) == 0;
        return question && next < answers.size() ? answers[next++] : 0;
    });
}

using e2e::cp1252;

std::wstring lineTag(int number) {
    wchar_t tag[16];
    std::swprintf(tag, 16, L"[%3d ]", number);
    return tag;
}

std::vector<std::wstring> texts(const std::vector<Box> &boxes) {
    std::vector<std::wstring> t;
    for (const Box &b : boxes) t.push_back(b.text);
    return t;
}

// The diagram exported into the folder: its bytes.
std::string exported(e2e::DiagramSession &r, const wchar_t *name) {
    const std::wstring path = r.folder + name;
    if (!e2e::postCommandWhenReady(*r.q9, r.main, kExport)) return std::string();
    if (!r.q9->fileDialog(L"Q9 - Spara 'Orderflöde' som XML", path, true)) return std::string();
    return e2e::waitForFile(path);
}

std::string value(const char *name, const char *text) {
    return std::string("\t\t\t\t<key>\r\n\t\t\t\t\t") + name + "\r\n\t\t\t\t</key>\r\n\t\t\t\t<value>\r\n\t\t\t\t\t" + text +
           "\r\n";
}

std::wstring question(int errors, int shown) {
    return L"Antal importfel hitintills är " + std::to_wstring(errors) + L" (varav " + std::to_wstring(shown) +
           L" är redovisade och " + std::to_wstring(errors - shown) +
           L" är oredovisade). \n\nVill du se fler felmeddelanden \nTryck \n\nJa     \t om du vill fortsätta importen och "
           L"se fler felmeddelande \n\nNej    \t om du vill fortsätta importen men inte se fler felmeddelande \t \n\n"
           L"Avbryt \t om du vill avbryta importen\n\n\n\nFör mer information: Tryck F1 över valet \"Importera\" i menyn "
           L"\"Verktyg\".";
}

// What the attribute page of the property window of the object at the model point shows in
// the column "Värde" of the named row, read when the page is built; the window is closed again.
std::wstring valueOnPage(e2e::DiagramSession &r, int mx, int my, const wchar_t *noun, const wchar_t *row) {
    const e2e::ViewMap map = e2e::readViewMap(*r.q9, r.diagram, r.bar);
    if (!map.ok || !e2e::pointAt(*r.q9, r.diagram, r.bar, map, mx, my, noun)) return L"(not pointed at)";
    const POINT p = map.client(mx, my);
    r.q9->postMouse(r.diagram, WM_LBUTTONDBLCLK, p.x, p.y, MK_LBUTTON);
    r.q9->postMouse(r.diagram, WM_LBUTTONUP, p.x, p.y);
    HWND dialog = r.q9->waitWindow(L"ObjectDialog", nullptr, 20000);
    // It shows once it has its tabs and its first page.
    if (dialog) e2e::waitFor([&] { return IsWindowVisible(dialog) != 0; });
    HWND tab = dialog ? e2e::childOfClass(dialog, WC_TABCONTROLW) : nullptr;
    if (!tab) return L"(no property window)";
    PostMessageW(tab, TCM_SETCURFOCUS, 1, 0);
    HWND list = nullptr;
    e2e::waitFor([&] { return (list = e2e::descendant(dialog, WC_LISTVIEWW, 200)) && e2e::listViewCount(list) > 0; });
    std::wstring value = L"(no row)";
    for (int i = 0; list && i < e2e::listViewCount(list); ++i)
        if (e2e::listViewText(*r.q9, list, i, 1) == row) value = e2e::listViewText(*r.q9, list, i, 2);
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(e2e::waitFor([&] { return !IsWindow(dialog); }));
    return value;
}

bool titleMarked(HWND w) {
    const std::wstring t = q9drive::Q9::title(w);
    return !t.empty() && t.back() == L'*';
}

} // namespace

// An import changes the diagram: its window's title takes the mark, and a formula over an
// imported value shows the new result (the page shows what was computed last).
TEST(ImportRuns, AnImportMarksTheDiagramChangedAndComputesItsFormulasAgain) {
    for (bool menu : {true, false}) {
        SCOPED_TRACE(menu ? "Verktyg, Importera" : "importera");
        e2e::SessionStart how;
        how.tag = menu ? L"import_mark_menu" : L"import_mark_command";
        e2e::DiagramSession r = e2e::startDiagram(how);
        ASSERT_TRUE(r.main && r.diagram && r.bar);
        // p1: Totalt = $Kostnad * $Antal, 1200 * 15.
        ASSERT_EQ(valueOnPage(r, 525, 375, L"process", L"Totalt"), L"18000");
        EXPECT_FALSE(titleMarked(r.diagram)) << e2e::utf8(q9drive::Q9::title(r.diagram));
        const std::wstring file = r.folder + L"antal.imp";
        q9drive::writeFile(file, "s ID=p1 Antal=20\r\n");
        if (menu) {
            r.q9->postCommand(r.main, kImport);
            ASSERT_TRUE(r.q9->fileDialog(L"Öppna", file, true));
            EXPECT_TRUE(e2e::idleWithoutBox(*r.q9, r.main));
        } else {
            const Reply reply = importAnswering(r, "importera \"" + cp1252(file) + "\"");
            EXPECT_EQ(reply.value, 1);
            EXPECT_TRUE(reply.boxes.empty());
        }
        EXPECT_TRUE(e2e::waitFor([&] { return titleMarked(r.diagram); })) << e2e::utf8(q9drive::Q9::title(r.diagram));
        EXPECT_EQ(valueOnPage(r, 525, 375, L"process", L"Totalt"), L"24000");
        e2e::closeProgram(r);
    }
}

TEST(ImportRuns, TheMenuImportsWithItsBoxesQuestionsAndSummary) {
    e2e::SessionStart how;
    how.tag = L"import_menu";
    e2e::DiagramSession r = e2e::startDiagram(how);
    ASSERT_TRUE(r.main && r.diagram);
    // Three errors of different letters, the question (Ja), seven more, the question (Nej), then
    // two that are only counted.
    std::string file = "c Orderflödets priser\r\n\r\ns ID=p1 Antal=20\r\nS ID=p1 Ny=\"två ord\"\r\n"
                       "U ID=p1 Saknas=1\r\nS ID=p1 Kostnad\r\nx ID=p1 K=2\r\n";
    for (int i = 1; i <= 8; ++i) file += "A ID=p1 Kostnad=" + std::to_string(i) + "\r\n";
    file += "d ID=p2 Saknas=\r\n";
    q9drive::writeFile(r.folder + L"priser.imp", file);

    r.q9->postCommand(r.main, kImport);
    ASSERT_TRUE(r.q9->fileDialog(L"Öppna", r.folder + L"priser.imp", true));
    std::vector<Box> boxes;
    std::vector<int> answers = {IDYES, IDNO};
    // Each box comes in its turn up to the summary; after it none is left once the program reads
    // its messages with none open.
    auto summaryShown = [&] { return !boxes.empty() && boxes.back().text.rfind(L"Filen ", 0) == 0; };
    for (std::size_t next = 0; boxes.size() < 20;) {
        if (summaryShown() && e2e::idleWithoutBox(*r.q9, r.main)) break;
        Box b;
        if (!r.q9->waitBox(b, 20000)) break;
        boxes.push_back(b);
        const bool isQuestion = b.text.rfind(L"Antal importfel", 0) == 0;
        r.q9->answer(b, isQuestion ? answers[next++] : b.buttons.front().id);
    }
    std::vector<std::wstring> want = {
        L"Attributet \"Saknas\" finns ej.\n\n[  5 ]  [U ID=p1 Saknas=1]\n",
        L"Ogiltig indatasyntax.\n\nIndataelementet\"Kostnad\" saknar likhetstecken (=).\n\n[  6 ]  [S ID=p1 Kostnad]\n",
        L"Otillåtet kommando \"x\" på raden \n\n[  7 ]  [x ID=p1 K=2]\n",
        question(3, 3),
    };
    for (int i = 1; i <= 7; ++i)
        want.push_back(L"Attributet \"Kostnad\" finns redan \n\n" + lineTag(7 + i) + L"  [A ID=p1 Kostnad=" +
                       std::to_wstring(i) + L"]\n");
    want.push_back(question(10, 10));
    // The eleventh error is no longer shown, the lower-case one of the last line never: both count.
    want.push_back(L"Filen \n\n\t" + r.folder + L"priser.imp \n\nhar importerats med totalt 12 fel varav\n\n      10 "
                   L"redovisade och \n       2 ej redovisade \n\n\nFör mer information om ej redovisade fel: Tryck F1 över "
                   L"valet \"Importera\" i menyn \"Verktyg\".");
    EXPECT_EQ(texts(boxes), want);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.front().title, L"Import");
    EXPECT_EQ(boxes.back().title, L"Import");
    EXPECT_EQ(boxes[3].buttons.size(), 3u) << "Ja, Nej, Avbryt";

    const std::string xml = exported(r, L"efter.xml");
    EXPECT_NE(xml.find(value("Antal", "20")), std::string::npos);
    EXPECT_NE(xml.find(value("Ny", "två ord") + "\t\t\t\t</value>\r\n\t\t\t\t<comment>\r\n\t\t\t\t\timporterat\r\n"),
              std::string::npos);
    EXPECT_NE(xml.find(value("Kostnad", "1200")), std::string::npos);

    // A cancelled dialog says so.
    ASSERT_TRUE(e2e::postCommandWhenReady(*r.q9, r.main, kImport));
    ASSERT_TRUE(r.q9->fileDialog(L"Öppna", L"", false));
    Box box;
    ASSERT_TRUE(r.q9->waitBox(box, 5000));
    EXPECT_EQ(box.title + L" | " + box.text, L"Import | Importen avbruten av användaren     ");
    r.q9->answer(box, IDOK);
    e2e::closeProgram(r);
}

// Arkiv, Stäng coming from outside while the import's question or its file dialog is up (the
// main window is disabled under them) leaves the diagram open, and the program ends as usual.
TEST(ImportRuns, ClosingTheDiagramWhileTheQuestionOrTheFileDialogIsUpLeavesItOpen) {
    struct Case {
        const wchar_t *tag;
        std::function<void(e2e::DiagramSession &)> upTo; // after the command, until it is up
    } cases[] = {
        {L"import_close_question",
         [](e2e::DiagramSession &r) {
             std::string file;
             for (int i = 1; i <= 6; ++i)
                 file += "A ID=p1 Kostnad=" + std::to_string(i) + "\r\ns ID=p1 Antal=" + std::to_string(i) + "\r\n";
             q9drive::writeFile(r.folder + L"stäng.imp", file);
             ASSERT_TRUE(r.q9->fileDialog(L"Öppna", r.folder + L"stäng.imp", true));
             for (int i = 0; i < 3; ++i) {
                 const Box error = e2e::answerBox(*r.q9, IDOK);
                 EXPECT_EQ(error.text.rfind(L"Attributet \"Kostnad\" finns redan", 0), 0u) << e2e::utf8(error.text);
             }
             Box asked;
             ASSERT_TRUE(r.q9->waitBox(asked, 20000));
             ASSERT_EQ(asked.text, question(3, 3));
         }},
        {L"import_close_dialog",
         [](e2e::DiagramSession &r) { ASSERT_TRUE(r.q9->waitWindow(L"#32770", L"Öppna", 20000)); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(e2e::utf8(c.tag));
        e2e::SessionStart how;
        how.tag = c.tag;
        how.options = L"-debug ";
        e2e::DiagramSession r = e2e::startDiagram(how);
        ASSERT_TRUE(r.main && r.diagram);
        r.q9->postCommand(r.main, kImport);
        c.upTo(r);
        if (::testing::Test::HasFatalFailure()) return;
        r.q9->postCommand(r.main, kFileClose);
        PostMessageW(r.diagram, WM_CLOSE, 0, 0);
        EXPECT_TRUE(e2e::answered(r.main));
        EXPECT_TRUE(e2e::answered(r.diagram));
        EXPECT_TRUE(IsWindow(r.diagram)) << "closed under the import's box or dialog";
        if (r.q9->waitWindow(L"#32770", L"Öppna", 0)) {
            EXPECT_TRUE(r.q9->fileDialog(L"Öppna", L"", false));
        }
        Box b;
        while (r.q9->waitBox(b, 2000)) r.q9->answer(b, b.buttons.empty() ? IDOK : b.buttons.front().id);
        EXPECT_TRUE(IsWindow(r.diagram));
        e2e::closeProgram(r);
    }
}

TEST(ImportRuns, TheTextCommandAnswersWithTheImportsResult) {
    e2e::SessionStart how;
    how.tag = L"import_command";
    e2e::DiagramSession r = e2e::startDiagram(how);
    ASSERT_TRUE(r.main && r.diagram);
    const std::string folder = cp1252(r.folder);
    q9drive::writeFile(r.folder + L"ett.imp", "s ID=p1 Antal=30\n");
    q9drive::writeFile(r.folder + L"kommentar.imp", "c bara en kommentar\n");
    std::string errors;
    for (int i = 0; i < 5; ++i) errors += "A ID=p2 X=1\n";
    q9drive::writeFile(r.folder + L"fem fel.imp", errors);
    const std::string head = "A ID=p9 ";
    // Its tail would set p1 if it were read as a line of its own.
    q9drive::writeFile(r.folder + L"lång.imp", head + std::string(10239 - head.size(), 'x') + "s ID=p1 Antal=99\n");

    EXPECT_EQ(importAnswering(r, "importera").value, 0) << "no name";
    EXPECT_EQ(importAnswering(r, "importera \"\"").value, 0) << "an empty name";
    // ".imp" is added to a name without a type; a file that applies something answers 1.
    Reply ett = importAnswering(r, "importera \"" + folder + "ett\"");
    EXPECT_EQ(ett.value, 1);
    EXPECT_TRUE(ett.boxes.empty());
    Reply comment = importAnswering(r, "importera \"" + folder + "kommentar.imp\"");
    EXPECT_EQ(comment.value, 0);
    EXPECT_TRUE(comment.boxes.empty());
    Reply missing = importAnswering(r, "importera \"" + folder + "saknas.imp\"");
    EXPECT_EQ(missing.value, 0);
    EXPECT_EQ(texts(missing.boxes), std::vector<std::wstring>{L"Kan inte öppna importfilen " + r.folder + L"saknas.imp    \n"});

    // Avbryt in the question stops at once: no summary.
    Reply cancelled = importAnswering(r, "importera \"" + folder + "fem fel.imp\"", {IDCANCEL});
    EXPECT_EQ(cancelled.boxes.size(), 4u);
    EXPECT_EQ(cancelled.value, 1) << "the lines before the question applied their fields";

    // A line too long is refused whole under its number (p1 keeps 30, below), then the summary.
    Reply tooLong = importAnswering(r, "importera \"" + folder + "lång.imp\"");
    ASSERT_EQ(tooLong.boxes.size(), 2u);
    EXPECT_EQ(tooLong.boxes[0].text.rfind(L"Indataraden är längre än 10239 tecken och läses inte\n\n[  1 ]  [A ID=p9 xxx", 0), 0u)
        << e2e::utf8(tooLong.boxes[0].text.substr(0, 80));
    EXPECT_EQ(tooLong.boxes[1].text.rfind(L"Filen \n\n\t" + r.folder + L"lång.imp \n\nhar importerats med totalt 1 fel", 0), 0u)
        << e2e::utf8(tooLong.boxes[1].text);

    // With an object marked only it takes changes.
    EXPECT_EQ(r.q9->sendCopyData(r.main, "markera ID=p2"), 1);
    q9drive::writeFile(r.folder + L"märkt.imp", "s ID=p1 Antal=40\ns ID=p2 Märkt=ja\n");
    Reply marked = importAnswering(r, "importera \"" + folder + "märkt.imp\"");
    EXPECT_EQ(marked.value, 1);
    EXPECT_TRUE(marked.boxes.empty());
    const std::string xml = exported(r, L"märkt.xml");
    EXPECT_NE(xml.find(value("Antal", "30")), std::string::npos) << "unmarked p1 keeps its value";
    EXPECT_NE(xml.find(value("Märkt", "ja")), std::string::npos);

    // No current diagram: nothing, and the reply 0.
    EXPECT_EQ(importAnswering(r, "stäng " + folder).value, 1);
    for (int i = 0; i < 50 && IsWindow(r.diagram); ++i) q9drive::pause(100);
    EXPECT_EQ(importAnswering(r, "importera \"" + folder + "ett.imp\"").value, 0);
    e2e::closeProgram(r);
}
