// Attribute import: the letters and their errors, the boxes and the question after the third,
// tenth and twentieth shown error, the summary, marked objects, long lines refused whole,
// file names, the stop when the allocator has no room for more rows, and the end of an import
// whose window is closed under one of its boxes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/childtable.h"
#include "list/alloc.h"
#include "model/object_utility.h"
#include "output/import.h"
#include "test_output_fixture.h"

namespace {

class Import : public OutputTest {
protected:
    void SetUp() override {
        OutputTest::SetUp();
        p1 = process("p1");
        row(p1, "K", "1");
    }
    // One line through a run of its own, errors shown.
    int line(const std::string &text) {
        ImportRun run;
        importRunBegin(&run, window, env, 1);
        run.lineNumber = 1;
        const int result = importLine(&run, text.c_str());
        errors = run.errors;
        shown = run.shown;
        importRunEnd(&run);
        return result;
    }
    int importText(const std::string &bytes, const char *name = "in.imp") {
        writeFile(folder + name, bytes);
        return importFromFile(window, env, (folder + name).c_str());
    }
    const char *value(const char *name) {
        const attribute *a = findObjAttr(name, p1);
        return a ? a->value : nullptr;
    }
    Process *p1 = nullptr;
    int errors = 0, shown = 0;
};

} // namespace

TEST_F(Import, EachLetterActsOnItsObjectAndCountsItsErrors) {
    struct Case {
        const char *line;
        int result, errors; // result: 1 when the line changed the object
        const char *shownText; // "" when nothing is shown
        const char *k, *l;      // K and L afterwards (NULL: no such row)
    } cases[] = {
        {"a ID=p1 K=2", 0, 1, "", "1", nullptr},
        {"A ID=p1 K=2", 0, 1, "Attributet \"K\" finns redan \n\n[  1 ]  [A ID=p1 K=2]\n", "1", nullptr},
        {"a ID=p1 L=3", 1, 0, "", "1", "3"},
        {"s ID=p1 K=2", 1, 0, "", "2", nullptr},
        {"S ID=p1 L=\"två ord\"", 1, 0, "", "1", "två ord"},
        {"u ID=p1 K=5", 1, 0, "", "5", nullptr},
        {"u ID=p1 L=2", 0, 1, "", "1", nullptr},
        {"U ID=p1 L=2", 0, 1, "Attributet \"L\" finns ej.\n\n[  1 ]  [U ID=p1 L=2]\n", "1", nullptr},
        {"d ID=p1 K=", 1, 0, "", nullptr, nullptr},
        {"d ID=p1 L=", 0, 1, "", "1", nullptr},
        {"D ID=p1 L=", 0, 1, "Attributet \"L\" finns ej.\n\n[  1 ]  [D ID=p1 L=]\n", "1", nullptr},
        {"s ID=p1 K", 0, 0, "", "1", nullptr},
        {"S ID=p1 K", 0, 1,
         "Ogiltig indatasyntax.\n\nIndataelementet\"K\" saknar likhetstecken (=).\n\n[  1 ]  [S ID=p1 K]\n", "1",
         nullptr},
        {"x ID=p1 K=2", 0, 1, "Otillåtet kommando \"x\" på raden \n\n[  1 ]  [x ID=p1 K=2]\n", "1", nullptr},
        {"c ID=p1 K=9", 0, 0, "", "1", nullptr},
        {"aXID=p1 K=7", 0, 1, "", "1", nullptr}, // the second character is skipped whatever it is
        {"a ID=p9 K=2", 0, 1, "Kunde inte hitta angivet objekt\np9\n\n[  1 ]  [a ID=p9 K=2]\n", "1", nullptr},
        {"a p1 K=2", 0, 1,
         "Felaktig format på indataraden. Första uppgift på indataraden är ej ett nyckelbegreppet \n\n[  1 ]  [a p1 K=2]\n",
         "1", nullptr},
        {"a NAMN=p1 K=2", 0, 1,
         "Felaktig indatarad. Första uppgift har ej nyckelbegreppet \"ID\"\nNyckelbegrepp i första uppgiften är "
         "\"NAMN\"\n\n[  1 ]  [a NAMN=p1 K=2]\n",
         "1", nullptr},
        {"a ID=p1", 0, 1, "Ofullständig indatarad\n\n[  1 ]  [a ID=p1]\n", "1", nullptr},
        {"a", 0, 1, "Ofullständig indatarad\n\n[  1 ]  [a]\n", "1", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        // Every case starts from K = 1 and no L.
        deleteObjAttr(p1, "L");
        if (!findObjAttr("K", p1)) row(p1, "K", "1");
        setObjAttr(p1, "K", "1");
        host.boxes.clear();
        EXPECT_EQ(line(c.line), c.result);
        EXPECT_EQ(errors, c.errors);
        EXPECT_EQ(boxTexts(), *c.shownText ? std::vector<std::string>{c.shownText} : std::vector<std::string>{});
        EXPECT_EQ(shown, *c.shownText ? 1 : 0);
        EXPECT_STREQ(value("K"), c.k);
        EXPECT_STREQ(value("L"), c.l);
    }
    const attribute *added = (line("a ID=p1 M=4"), findObjAttr("M", p1));
    ASSERT_TRUE(added);
    EXPECT_STREQ(added->comment, "importerat");
    EXPECT_EQ(added->flags & ATTR_PRESENT, (uint32_t)ATTR_PRESENT);
    EXPECT_EQ(added->formula, nullptr);

    // Two objects with the one ID are no object.
    setObjAttr(process("twin"), "ID", "p1");
    host.boxes.clear();
    EXPECT_EQ(line("A ID=p1 K=2"), 0);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Kunde inte entydigt hitta angivet objekt\np1\n\n[  1 ]  [A ID=p1 K=2]\n"});
}

TEST_F(Import, AnUnknownLetterErrsOnEveryField) {
    EXPECT_EQ(line("x ID=p1 K=2 L=3"), 0);
    EXPECT_EQ(errors, 2);
    EXPECT_EQ(boxTexts().size(), 2u);
}

// Shown errors: boxes 1 to 3, the question, 4 to 10, the question, then at 20; Ja goes on,
// Nej stops showing, Avbryt stops reading. The summary counts every error.
TEST_F(Import, TheQuestionComesAfterTheThirdTenthAndTwentiethError) {
    const std::string question = "Antal importfel hitintills";
    struct Case {
        std::vector<int> answers; // for the questions, in turn
        int lines;
        std::vector<int> questionsAfter; // errors shown before each question
        int shownAtEnd;
        bool summary;
        int applied; // lines that were read and applied
    } cases[] = {
        {{Q9_IDYES, Q9_IDYES, Q9_IDYES}, 21, {3, 10, 20}, 21, true, 21},
        {{Q9_IDNO}, 12, {3}, 3, true, 12},
        {{Q9_IDCANCEL}, 12, {3}, 3, false, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lines);
        host.boxes.clear();
        host.answers.clear();
        int shownSoFar = 0;
        std::vector<int> seenQuestions;
        std::string text;
        for (int i = 0; i < c.lines; ++i) text += "A ID=p1 K=" + std::to_string(i) + " N" + std::to_string(i) + "=x\n";
        // Answers: OK for error boxes, the scripted answer for each question.
        // OK for the error boxes; each question comes after its count of them and the questions before.
        host.answers.assign(40, Q9_IDOK);
        for (std::size_t k = 0; k < c.questionsAfter.size(); ++k)
            host.answers[(std::size_t)c.questionsAfter[k] + k] = c.answers[k];
        importText(text);
        for (const HostBox &b : host.boxes) {
            if (b.text.find(question) == 0) seenQuestions.push_back(shownSoFar);
            else if (b.text.find("Attributet") == 0) ++shownSoFar;
        }
        EXPECT_EQ(seenQuestions, c.questionsAfter);
        EXPECT_EQ(shownSoFar, c.shownAtEnd);
        const bool summary = !host.boxes.empty() && host.boxes.back().text.find("har importerats med totalt") != std::string::npos;
        EXPECT_EQ(summary, c.summary);
        if (summary) {
            EXPECT_NE(host.boxes.back().text.find("totalt " + std::to_string(c.lines) + " fel varav\n\n     " +
                                                  (c.shownAtEnd < 10 ? "  " : " ") + std::to_string(c.shownAtEnd) +
                                                  " redovisade"),
                      std::string::npos)
                << host.boxes.back().text;
        }
        EXPECT_EQ(findObjAttr(("N" + std::to_string(c.applied - 1)).c_str(), p1) != nullptr, true);
        EXPECT_EQ(findObjAttr(("N" + std::to_string(c.applied)).c_str(), p1), nullptr);
        for (int i = 0; i < c.lines; ++i) deleteObjAttr(p1, ("N" + std::to_string(i)).c_str());
    }
    EXPECT_EQ(host.boxes.front().flags & 0xF0u, (unsigned)Q9_MB_ICONEXCLAMATION);
}

TEST_F(Import, TheFileAsAWhole) {
    // Comments and blank lines only: nothing changes, nothing shows, not marked changed.
    EXPECT_EQ(importText("c kommentar\n   \t \n\nC ID=p1 K=9\n"), 0);
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_EQ(env->modified, 0);
    // Errors only: nothing changed, and the diagram is not marked changed.
    EXPECT_EQ(importText("a ID=p1 K=2\nu ID=p1 Z=1\nd ID=p1 Z=\n"), 0);
    EXPECT_STREQ(value("K"), "1");
    EXPECT_EQ(env->modified, 0);
    host.boxes.clear();

    // Lower-case errors are counted in the summary though none is shown; CR before LF goes.
    EXPECT_NE(importText("a ID=p1 K=2\r\nu ID=p1 Z=1\r\ns ID=p1 K=3\r\n"), 0);
    EXPECT_STREQ(value("K"), "3");
    EXPECT_EQ(env->modified, 1);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_NE(host.boxes[0].text.find("totalt 2 fel varav\n\n       0 redovisade och \n       2 ej redovisade"),
              std::string::npos)
        << host.boxes[0].text;

    // With objects marked only they take changes, and a skipped object is no error.
    host.boxes.clear();
    Process *p2 = process("p2");
    Process *p3 = process("p3");
    insertMarked(p2, env);
    set_marked_object(p2, 1);
    insertMarked(p3, env);
    set_marked_object(p3, 1);
    EXPECT_NE(importText("s ID=p2 K=7\nS ID=p1 K=8\n"), 0);
    EXPECT_STREQ(getObjAttrValue("K", p2), "7");
    EXPECT_STREQ(value("K"), "3");
    EXPECT_TRUE(host.boxes.empty());
}

TEST_F(Import, LongLinesAreRefusedWholeUnderTheirNumber) {
    const std::string head = "A ID=p9 ";
    const std::string exact = head + std::string(IMPORT_LINE_MAX - head.size(), 'x');
    const std::string tooLong = "Indataraden är längre än 10239 tecken och läses inte\n\n[  1 ]  [A ID=p9 xxx";
    struct Case {
        std::string bytes;
        std::vector<std::string> lineNumbers; // of the boxes that name a line
        bool refused;                         // the first box refuses line 1 as too long
    } cases[] = {
        // Exactly 10,239 characters: one line, the next line is line 2.
        {exact + "\nA ID=p9 K=1\n", {"[  1 ]", "[  2 ]"}, false},
        {exact + "\r\nA ID=p9 K=1\r\n", {"[  1 ]", "[  2 ]"}, false},
        // More: refused whole; its tail is no line of its own, though it reads as a command.
        {exact + "xxxxx\nA ID=p9 K=1\n", {"[  1 ]", "[  2 ]"}, true},
        {exact + "s ID=p1 K=9\r\nA ID=p9 K=1\n", {"[  1 ]", "[  2 ]"}, true},
        // A comment too long is still a comment; a BOM is no part of the first line.
        {"C" + exact + "\nA ID=p9 K=1\n", {"[  2 ]"}, false},
        {"\xEF\xBB\xBF" + exact + "\n", {"[  1 ]"}, false},
    };
    for (const Case &c : cases) {
        host.boxes.clear();
        host.answers.assign(10, Q9_IDNO);
        host.answers[0] = host.answers[1] = Q9_IDOK;
        importText(c.bytes);
        std::vector<std::string> numbers;
        for (const HostBox &b : host.boxes) {
            const std::size_t at = b.text.find("\n\n[");
            if (at != std::string::npos && b.text.find("Antal importfel") != 0) numbers.push_back(b.text.substr(at + 2, 6));
        }
        EXPECT_EQ(numbers, c.lineNumbers) << c.bytes.size();
        ASSERT_FALSE(host.boxes.empty());
        EXPECT_EQ(host.boxes[0].text.rfind(tooLong, 0) == 0, c.refused) << host.boxes[0].text.substr(0, 80);
        EXPECT_STRNE(value("K"), "9");
    }
}

TEST_F(Import, NamesGetTheirTypeAndTheOnesThatCannotBeOpenedSaySo) {
    writeFile(folder + "plain.imp", "s ID=p1 K=5\n");
    EXPECT_NE(importFromFile(window, env, (folder + "plain").c_str()), 0);
    EXPECT_STREQ(value("K"), "5");
    const std::string dotted = folder + "ver.2" + folder.back(); // the platform's separator
    makeFolder(dotted);
    writeFile(dotted + "data.imp", "s ID=p1 K=6\n");
    EXPECT_NE(importFromFile(window, env, (dotted + "data").c_str()), 0);
    EXPECT_STREQ(value("K"), "6");

    host.boxes.clear();
    EXPECT_EQ(importFromFile(window, env, (folder + "saknas.txt").c_str()), 0);
    ASSERT_EQ(boxTexts(), std::vector<std::string>{"Kan inte öppna importfilen " + folder + "saknas.txt    \n"});
    // A name that would pass 260 characters with its type is never cut to another file's.
    const std::string longName = folder + std::string(260 - folder.size() - 3, 'n');
    writeFile(longName.substr(0, 260 - 4) + ".imp", "s ID=p1 K=7\n");
    host.boxes.clear();
    EXPECT_EQ(importFromFile(window, env, longName.c_str()), 0);
    EXPECT_STREQ(value("K"), "6");
    EXPECT_EQ(host.boxes.size(), 1u);
}

// Rows from outside stop before the allocator's limit: the import ends with its box, what it
// did stays, and the program goes on.
TEST_F(Import, AnImportStopsWithItsBoxBeforeTheAllocatorsLimit) {
    std::vector<void *> taken;
    while (wallocHasRoom(60)) taken.push_back(wmalloc2(1));
    std::string text;
    for (int i = 0; i < 100; ++i) text += "a ID=p1 R" + std::to_string(i) + "=1\n";
    EXPECT_NE(importText(text), 0);
    int added = 0;
    while (findObjAttr(("R" + std::to_string(added)).c_str(), p1)) ++added;
    EXPECT_GT(added, 5);
    EXPECT_LT(added, 100);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text.find("Det finns inte minne för fler attribut"), 0u);
    EXPECT_NE(host.boxes[0].text.find("[ " + std::to_string(added + 1) + " ]"), std::string::npos);
    EXPECT_EQ(env->modified, 1);
    for (void *b : taken) wfree(b);
}

// The example shipped beside Orderflode.q9 uses every letter, and runs without an error.
TEST_F(Import, TheShippedExampleUsesEveryLetterWithoutAnError) {
    ASSERT_EQ(read(readFile(examplesFolder() + "Orderflode.q9")), 0);
    const std::string example = examplesFolder() + "Orderflode.imp";
    const std::string text = "\n" + readFile(example);
    for (char letter : std::string("asudcASUDC")) EXPECT_NE(text.find(std::string("\n") + letter + " "), std::string::npos) << letter;
    host.boxes.clear();
    EXPECT_NE(importFromFile(window, env, example.c_str()), 0);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{});
    auto object = [&](const char *id) {
        Q9List *found = createlist(4);
        findObjectById(found, id, env->objTab, env->nextObj);
        Q9Obj *o = found->count == 1 ? static_cast<Q9Obj *>(found->elements[0]) : nullptr;
        listfree(found);
        return o;
    };
    ASSERT_TRUE(object("p1") && object("p2") && object("r1") && object("d1"));
    EXPECT_STREQ(getObjAttrValue("Antal", object("p1")), "20");
    EXPECT_STREQ(getObjAttrValue("Kostnad", object("p1")), "1250");
    EXPECT_EQ(findObjAttr("Ansvarig", object("p1")), nullptr);
    EXPECT_STREQ(getObjAttrValue("Kostnad", object("p2")), "800");
    EXPECT_EQ(findObjAttr("Timpris", object("r1")), nullptr);
    ASSERT_TRUE(findObjAttr("Version", object("d1")));
    EXPECT_STREQ(findObjAttr("Version", object("d1"))->value, "2.4");
}

namespace {

// The user closes the diagram window while one of the import's boxes is up.
struct ClosingCase {
    const char *name;
    const char *file;
    std::size_t closingBox; // the box it goes under: nothing is shown after it
    int result;             // whether the lines before it changed anything
};

class ImportClosing : public Import, public ::testing::WithParamInterface<ClosingCase> {};

} // namespace

// The import ends under the box: it shows nothing more and touches nothing of the diagram again
// (not the object's next field, the next line, the changed mark or the redraw); its result is
// what the lines before the box applied.
TEST_P(ImportClosing, TheImportEndsUnderTheBox) {
    const ClosingCase &c = GetParam();
    writeFile(folder + "in.imp", c.file);
    closeWhileBoxUp(c.closingBox);
    EXPECT_EQ(importFromFile(window, env, (folder + "in.imp").c_str()) != 0, c.result != 0);
    EXPECT_EQ(env, nullptr) << "the window was closed";
    EXPECT_EQ(host.boxes.size(), c.closingBox);
}

INSTANTIATE_TEST_SUITE_P(
    Import, ImportClosing,
    ::testing::Values(
        ClosingCase{"AnErrorBoxBeforeTheLinesNextField", "s ID=p1 L=1\nA ID=p1 K=2 M=3\ns ID=p1 N=1\n", 1, 1},
        ClosingCase{"TheQuestion", "A ID=p1 K=2\nA ID=p1 K=3\nA ID=p1 K=4\ns ID=p1 L=1\nA ID=p1 K=5\n", 4, 0},
        ClosingCase{"TheSummary", "s ID=p1 L=1\nA ID=p1 K=2\n", 2, 1}),
    [](const auto &info) { return std::string(info.param.name); });
