// The diagram file reader: the lexer, the records and their blocks, connection lines, the
// messages, and what damaged files get.
#include <string>

#include "model/childtable.h"
#include "frame/sm_stack.h"
#include "frame/strlist.h"
#include "items/article_tree.h"
#include "list/alloc.h"
#include "list/los.h"
#include "model/connections.h"
#include "output/xml.h"
#include "reader/lexer.h"
#include "test_reader_fixture.h"

namespace {
const char *const kFormatError = "Formatfel i diagramfil";
const char *const kReadProblem = "Inläsningsproblem";

std::string many(const char *keyword, int from, int to) {
    std::string s = keyword;
    for (int i = from; i <= to; ++i) s += " f" + std::to_string(i);
    return s + "\n";
}
} // namespace

TEST(DiagramLexer, LinesTokensAndLimits) {
    struct Case {
        const char *what;
        std::string text;
        std::vector<std::string> tokens; // of the first significant line
    };
    const Case cases[] = {
        {"comments and blank lines are skipped", "# a\n\n   \n\t\nprocess p1\n", {"process", "p1"}},
        {"indented lines read as if not", "  \t process  p1   10  \n", {"process", "p1", "10"}},
        {"a blank before '#' makes no comment", " #x y\n", {"#x", "y"}},
        {"a tab after the first token is part of a token", "a b\tc\n", {"a", "b\tc"}},
        {"CR before LF is dropped", "process p1\r\n", {"process", "p1"}},
        {"a lone CR is a character", "a\rb\n", {"a\rb"}},
        {"no line end at the end", "diagram", {"diagram"}},
    };
    for (const Case &c : cases) {
        FILE *f = std::tmpfile();
        std::fwrite(c.text.data(), 1, c.text.size(), f);
        std::rewind(f);
        DiagramLexer lx{};
        lx.stream = f;
        ASSERT_EQ(lexNextLine(&lx), (int)c.tokens.size()) << c.what;
        for (size_t i = 0; i < c.tokens.size(); ++i) EXPECT_EQ(lx.tokens[i], c.tokens[i]) << c.what;
        EXPECT_EQ(lexNextLine(&lx), 0) << c.what;
        EXPECT_EQ(lx.tokens[0], nullptr);
        std::fclose(f);
    }
}

TEST(DiagramLexer, LongLinesAndManyTokensAreCutNeverOverrun) {
    FILE *f = std::tmpfile();
    std::string longLine(5000, 'x');
    std::string tokens;
    for (int i = 0; i < 40; ++i) tokens += "t" + std::to_string(i) + " ";
    std::string text = longLine + "\n" + tokens + "\n";
    std::fwrite(text.data(), 1, text.size(), f);
    std::rewind(f);
    DiagramLexer lx{};
    lx.stream = f;
    ASSERT_EQ(lexNextLine(&lx), 1);
    EXPECT_EQ(std::strlen(lx.raw), 4095u);
    ASSERT_EQ(lexNextLine(&lx), 1); // the rest of the long line is the next line
    EXPECT_EQ(std::strlen(lx.raw), 5000u - 4095u);
    EXPECT_EQ(lexNextLine(&lx), DIAGRAM_TOKENS);
    EXPECT_STREQ(lx.tokens[23], "t23");
    std::fclose(f);
}

TEST(DiagramLexer, TheFirstTokenTestAgreesWithCutting) {
    // The integrity check cuts only a line whose first token the quick test names.
    const char *const lines[] = {"checksum 5", "  checksum 5", "\tchecksum", "checksum", "#checksum 5",
                                 "checksum\t5", "checksums 5", "checksu", "x checksum", " #checksum", "", " \t "};
    for (const char *line : lines) {
        DiagramLexer lx{};
        std::snprintf(lx.raw, sizeof lx.raw, "%s", line);
        const bool cut = lexCutLine(&lx) > 0 && std::strcmp(lx.tokens[0], "checksum") == 0;
        EXPECT_EQ(lexFirstTokenIs(line, "checksum") != 0, cut) << "'" << line << "'";
    }
}

TEST(DiagramLexer, NumbersAreClampedToThirtyTwoBits) {
    EXPECT_EQ(parseInt32(" -12x"), -12);
    EXPECT_EQ(parseInt32("+7"), 7);
    EXPECT_EQ(parseInt32("abc"), 0);
    EXPECT_EQ(parseInt32("99999999999999999999"), INT32_MAX);
    EXPECT_EQ(parseInt32("-99999999999999999999"), INT32_MIN);
    EXPECT_EQ(parseInt32("-2147483648"), INT32_MIN);
}

using DiagramReader = ReaderTest;

TEST_F(DiagramReader, TheWorkedExampleOfAStoreFeedingAProcess) {
    ASSERT_EQ(read(signText("diagram\n"
                            "border d1 0 0 2000 1500\n"
                            "store s1 100 175\n"
                            "outstream f1\n"
                            "process p1 300 100 500 250\n"
                            "instream f1\n"
                            "attribut\n"
                            "process_info Order^mottagning Order\n"
                            "flow f1 150 175 225 175 225 175 300 175\n")),
              READ_DONE);
    Store *s1 = find<Store>(STORE_Q9, "s1");
    Process *p1 = find<Process>(PROCESS_Q9, "p1");
    Pipe *f1 = find<Pipe>(PIPE_Q9, "f1");
    ASSERT_TRUE(s1 && p1 && f1);
    EXPECT_EQ(env->nextObj, 5);
    EXPECT_STREQ(env->objTab[1]->name, "d1");
    EXPECT_EQ(env->border, env->objTab[1]);
    EXPECT_EQ(s1->cx, 100);
    EXPECT_EQ(s1->colour, 10284011u);
    EXPECT_EQ(f1->source, s1);
    EXPECT_EQ(f1->target, p1);
    EXPECT_EQ(s1->outFlows[0], f1);
    EXPECT_EQ(p1->inFlows[0], f1);
    EXPECT_STREQ(p1->props.designation, "Order mottagning");
    EXPECT_STREQ(p1->props.shortDesignation, "Order");
    EXPECT_EQ(f1->mK[3].x, 300);
    EXPECT_EQ(std::string(env->Filename), path);
    // The example's route has no drop in its middle segment; the flow geometry wants 15.
    EXPECT_EQ(titles(), std::vector<std::string>{kReadProblem});
}

TEST_F(DiagramReader, RecordsAndTheirDefaults) {
    read("diagram\n"
         "process p1\n"
         "process p2 10 20 110 120 1 7 255\n"
         "process p2 0 0 5 5\n" // the same id again: one process, the first record's rectangle
         "attribut\n"
         "process_info Andra Andra\n"
         "event e1 1 2 3 4 9 65280\n"
         "store s1 40 50 1\n"
         "note n1 10 10 200 60\n"
         "note n1 0 0 1 1\n"
         "note n2 10 10\n" // a note needs its whole rectangle
         "filter x\n"
         "switch y\n");
    Process *p1 = find<Process>(PROCESS_Q9, "p1");
    Process *p2 = find<Process>(PROCESS_Q9, "p2");
    Event *e1 = find<Event>(EVENT_Q9, "e1");
    Store *s1 = find<Store>(STORE_Q9, "s1");
    TextNote *n1 = find<TextNote>(TEXTNOTE_Q9, "n1");
    ASSERT_TRUE(p1 && p2 && e1 && s1 && n1);
    EXPECT_EQ(env->nextRect, 2);
    EXPECT_EQ(p1->mRect.right, 1024);
    EXPECT_EQ(p1->mRect.bottom, 768);
    EXPECT_EQ(p1->colour, 10284011u);
    EXPECT_EQ(p2->mRect.left, 10);
    EXPECT_EQ(p2->mRect.bottom, 120);
    EXPECT_EQ(p2->props.environmentObject, 1);
    EXPECT_EQ(p2->reserved, 7);
    EXPECT_EQ(p2->colour, 255u);
    EXPECT_STREQ(p2->props.designation, "Andra");
    EXPECT_EQ(e1->environment, 9);
    EXPECT_EQ(e1->colour, 65280u);
    EXPECT_EQ(s1->props.environmentObject, 1);
    EXPECT_EQ(n1->mRect.right, 200);
    EXPECT_EQ(find<TextNote>(TEXTNOTE_Q9, "n2"), nullptr);
    int notes = 0;
    for (int32_t i = 0; i < env->nextObj; ++i) notes += env->objTab[i]->id == TEXTNOTE_Q9;
    EXPECT_EQ(notes, 1);
    EXPECT_EQ(titles(), (std::vector<std::string>{"Utv.meddelande", "Utv.meddelande"}));
    EXPECT_NE(host.boxes[0].text.find("eFilter"), std::string::npos);
}

TEST_F(DiagramReader, ConnectionsGetBothEndsWhateverTheOrder) {
    const char *parts[3] = {"process a 0 0 100 100\noutstream f1\n", "process b 300 300 400 400\ninstream f1\n",
                            "flow f1 100 30 200 30 200 330 300 330\n"};
    const int orders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    for (const auto &order : orders) {
        std::string text = "diagram\n";
        for (int i : order) text += parts[i];
        read(text);
        Pipe *f1 = find<Pipe>(PIPE_Q9, "f1");
        ASSERT_TRUE(f1);
        EXPECT_STREQ(f1->source->name, "a");
        EXPECT_STREQ(f1->target->name, "b");
        EXPECT_TRUE(listed(f1));
        EXPECT_EQ(f1->mK[2].y, 330);
        EXPECT_EQ(titles(), std::vector<std::string>{});
        resetDiagram();
    }
}

TEST_F(DiagramReader, PlaceholdersWaitForTheirRecords) {
    read("diagram\n"
         "process p1 300 100 500 250\n"
         "instream f1 f2\n"
         "reference r1 600 300 700 400\n"
         "inlinks l1\n"
         "flow f1 100 130 200 130 200 150 300 150\n"
         "link l1 0 0 650 300\n");
    Process *p1 = find<Process>(PROCESS_Q9, "p1");
    Pipe *f1 = find<Pipe>(PIPE_Q9, "f1");
    Pipe *f2 = find<Pipe>(PIPE_Q9, "f2");
    Reference *r1 = find<Reference>(REFERENCE_Q9, "r1");
    Link *l1 = find<Link>(LINK_Q9, "l1");
    ASSERT_TRUE(p1 && f1 && f2 && r1 && l1);
    EXPECT_EQ(p1->inFlowCount, 2);
    EXPECT_EQ(f2->target, p1);
    EXPECT_TRUE(listed(f1));
    EXPECT_FALSE(listed(f2)); // named in a block, never given its record
    EXPECT_EQ(r1->inLinks[0], l1);
    EXPECT_EQ(l1->target, r1);
    EXPECT_EQ(l1->mx2, 650);
    // The audit names what is missing from the object table, then the reader's own box.
    ASSERT_FALSE(titles().empty());
    EXPECT_EQ(titles().back(), kReadProblem);
    // The fixture's destroyDiagramObjects frees the placeholder too; ASan and the count tell.
}

TEST_F(DiagramReader, FieldLinesActOnTheCurrentObjectOfTheirKind) {
    read("diagram\n"
         "event e1 0 0 100 100\n"
         "process p1 300 100 500 250\n"
         "attribut\n"
         "event_fritext 1\n"
         "för händelsen\n"
         "process_fritext 1\n"
         "för processen\n");
    Event *e1 = find<Event>(EVENT_Q9, "e1");
    Process *p1 = find<Process>(PROCESS_Q9, "p1");
    ASSERT_TRUE(e1 && p1);
    char line[64];
    strlist_get(e1->props.lines, 0, line, sizeof line);
    EXPECT_STREQ(line, "för händelsen");
    strlist_get(p1->props.freeText, 0, line, sizeof line);
    EXPECT_STREQ(line, "för processen");
}

TEST_F(DiagramReader, ChildAndAncestorTakeTheNextLinesFirstToken) {
    read("diagram\n"
         "border d1 0 0 2000 1500\n"
         "ancestor\n"
         "Hela^företaget.q9 resten\n"
         "process p1\n"
         "child\n"
         "Detalj.q9\n");
    border = nullptr; // replaced by the file's
    Process *p1 = find<Process>(PROCESS_Q9, "p1");
    ASSERT_TRUE(p1);
    EXPECT_STREQ(p1->detailFile, "Detalj.q9");
    EXPECT_STREQ(static_cast<Border *>(env->border)->ancestor, "Hela företaget.q9");
}

// A name too long for its field is never cut to another file's: the field stays empty and the
// line is a format error.
TEST_F(DiagramReader, AChildNameTooLongIsAFormatErrorNotACutName) {
    const std::string name = std::string(Q9_DETAIL_SIZE - 3, 'd') + ".q9"; // 261 characters
    read("diagram\nprocess p1\nchild\n" + name + "\n");
    Process *p1 = find<Process>(PROCESS_Q9, "p1");
    ASSERT_TRUE(p1);
    EXPECT_STREQ(p1->detailFile, "");
    const auto t = titles();
    EXPECT_EQ(std::count(t.begin(), t.end(), std::string(kFormatError)), 1);
    ASSERT_FALSE(host.boxes.empty());
    EXPECT_NE(host.boxes[0].text.find(name), std::string::npos);
}

TEST_F(DiagramReader, SignalKindsAreCountedWhereTheyAreKnown) {
    read("diagram\n"
         "event e1 0 0 100 100\n"
         "outsignal s1 s2 s3\n"
         "process p1 300 300 500 400\n"
         "insignal s1 s2 s3\n"
         "signal s1 50 100 50 200 50 200 350 200 350 200 350 300 0\n"
         "signal s2 60 100 60 200 60 200 450 200 450 200 450 300 2\n"
         "signal s3 60 100 60 200 60 200 450 200 450 200 450 300 9\n");
    Process *p1 = find<Process>(PROCESS_Q9, "p1");
    ASSERT_TRUE(p1);
    EXPECT_EQ(p1->inSignalCount, 3);
    EXPECT_EQ(p1->startSignals, 1);
    EXPECT_EQ(p1->generalSignals, 1);
    EXPECT_EQ(p1->stopSignals, 0); // kind 9 counts nowhere, and is reported as impossible
    EXPECT_EQ(panicCount(), 1);
    Signal *s1 = find<Signal>(SIGNAL_Q9, "s1");
    ASSERT_TRUE(s1);
    EXPECT_STREQ(s1->source->name, "e1");
    EXPECT_EQ(s1->sourceKind, EVENT_Q9);
    EXPECT_EQ(s1->last.my2, 300);
}

TEST_F(DiagramReader, AnUnknownLineAndTheThreeAnswers) {
    const std::string text = "diagram\n"
                             "process p1\n"
                             "okänd rad\n"
                             "process p2\n"
                             "process p3\n";
    // Ja shows the box again for each record line after it; Nej skips them silently; Avbryt
    // stops. The records after the line are never read.
    const std::pair<int, size_t> cases[] = {{Q9_IDYES, 3}, {Q9_IDNO, 1}, {Q9_IDCANCEL, 1}};
    for (const auto &c : cases) {
        host.answers = {c.first, c.first, c.first, c.first};
        read(text);
        const auto t = titles();
        EXPECT_EQ((size_t)std::count(t.begin(), t.end(), std::string(kFormatError)), c.second) << c.first;
        EXPECT_TRUE(find<Process>(PROCESS_Q9, "p1"));
        EXPECT_FALSE(find<Process>(PROCESS_Q9, "p2"));
        EXPECT_FALSE(find<Process>(PROCESS_Q9, "p3"));
        resetDiagram();
    }
    host.answers = {Q9_IDYES};
    read("diagram\nprocess p1\nfel\n");
    ASSERT_FALSE(host.boxes.empty());
    EXPECT_EQ(host.boxes[0].flags & 0xFF, (unsigned)(Q9_MB_YESNOCANCEL | Q9_MB_ICONEXCLAMATION));
    EXPECT_EQ(host.boxes[0].text,
              "Diagramfilen " + path +
                  " innehåller ett formatfel vid raden:\nfel\n\nSka detta felmeddelande visas igen?\n\nTryck\n\tJa  \tför "
                  "att fortsätta inläsningen och visa detta felmeddelande igen\n\tNej \tför att fortsätta inläsningen "
                  "och inte visa detta felmeddelande igen\n\tAvbryt \tför att avbryta inläsningen efter denna "
                  "rad.\n\nI samtliga fall kommer diagrammet att vara ofullständigt.");
}

// A diagram asked for while a box of another's read is up (an open from inside that box) is
// neither checked nor read, and nothing of the first read is touched: it goes on past its box to
// the end of its file, from the check's copy of the file as before.
TEST_F(DiagramReader, AReadInsideAnotherIsRefusedAndTheFirstReadsOn) {
    const std::string other = folder + "andra.q9";
    writeFile(other, signText("diagram\nprocess p9 300 100 500 250\n"));
    path = folder + "d.q9";
    writeFile(path, signText("diagram\nokänd rad\ndiagram\nprocess p1 300 100 500 250\nprocess p2 600 100 800 250\n"));
    ASSERT_EQ(checkDiagramPath(path.c_str()), INTEGRITY_PASSED);
    int check = -1, nested = -1;
    host.answers = {Q9_IDYES, Q9_IDYES};
    host.whileBoxUp(1, [&] {
        check = checkDiagramPath(other.c_str());
        nested = readDiagramFile(window, env, other.c_str());
    });
    EXPECT_EQ(readDiagramFile(window, env, path.c_str()), READ_DONE);
    EXPECT_EQ(check, INTEGRITY_REFUSED);
    EXPECT_EQ(nested, READ_REFUSED);
    EXPECT_TRUE(find<Process>(PROCESS_Q9, "p1"));
    EXPECT_TRUE(find<Process>(PROCESS_Q9, "p2"));
    EXPECT_FALSE(find<Process>(PROCESS_Q9, "p9"));
    EXPECT_EQ(titles(), std::vector<std::string>{kFormatError});
    EXPECT_FALSE(diagramBeingRead(nullptr));
    // Once the read is done, the other diagram is checked and read.
    resetDiagram();
    EXPECT_EQ(checkDiagramPath(other.c_str()), INTEGRITY_PASSED);
    EXPECT_EQ(readDiagramFile(window, env, other.c_str()), READ_DONE);
    EXPECT_TRUE(find<Process>(PROCESS_Q9, "p9"));
}

TEST_F(DiagramReader, AChecksumLineEndsTheReading) {
    read("diagram\nprocess p1\nchecksum 1\nprocess p2\n");
    EXPECT_TRUE(find<Process>(PROCESS_Q9, "p1"));
    EXPECT_FALSE(find<Process>(PROCESS_Q9, "p2"));
    // Met while reading, the record is checked again; the name under check is empty then.
    ASSERT_EQ(titles(), std::vector<std::string>{"Q9: Kontroll av diagramautencitet"});
    EXPECT_NE(host.boxes[0].text.find("filen\t\t :  \n"), std::string::npos);
}

// The record at the end of the file is checked again while reading: a file changed after it
// passed the check is warned about there, whatever the change; an unchanged one is not, also
// when it is read again without a check between.
TEST_F(DiagramReader, AFileChangedAfterItsCheckIsWarnedAboutAtItsRecord) {
    const std::string good = signText("diagram\nprocess p1 300 100 500 250\n");
    std::string sameLength = good;
    sameLength[sameLength.find("p1") + 1] = '2';
    struct Case {
        const char *what;
        std::string text;
        bool checkFirst;
        size_t boxes;
        const char *process;
    };
    const Case cases[] = {
        {"unchanged", good, true, 0, "p1"},
        {"read again, unchecked", good, false, 0, "p1"},
        {"one letter changed", sameLength, true, 1, "p2"},
        {"an empty line added", good + "\n", true, 1, "p1"},
        {"cut short", good.substr(0, good.size() - 3), true, 1, "p1"},
    };
    path = folder + "d.q9";
    for (const Case &c : cases) {
        resetDiagram();
        if (c.checkFirst) {
            writeFile(path, good);
            ASSERT_EQ(checkDiagramPath(path.c_str()), INTEGRITY_PASSED) << c.what;
        }
        writeFile(path, c.text);
        readDiagramFile(window, env, path.c_str());
        EXPECT_EQ(host.boxes.size(), c.boxes) << c.what;
        EXPECT_TRUE(find<Process>(PROCESS_Q9, c.process)) << c.what;
    }
}

TEST_F(DiagramReader, OnlyCommentsGiveAnEmptyDiagramAndNoMessage) {
    read("# inget\n\n   \n# alls\n");
    EXPECT_EQ(env->nextObj, 2);
    EXPECT_TRUE(host.boxes.empty());
}

TEST_F(DiagramReader, AMissingFileGivesAnEmptyDiagramNamedAfterIt) {
    sm_clear();
    sm_push("ChildRead");
    sm_push("läser");
    const std::string missing = folder + "Inköp.v2.q9";
    EXPECT_EQ(readDiagramFile(window, env, missing.c_str()), READ_DONE);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].title, "Q9");
    EXPECT_EQ(host.boxes[0].text, "Kan inte öppna filen \"" + missing + "\". Ett nytt tomt diagram skapas.");
    EXPECT_EQ(std::string(env->Filename), missing);
    EXPECT_STREQ(border->props.shortDesignation, "Inköp.v2");
    EXPECT_EQ(sm_depth(), 2); // ChildRead's own two pops stay balanced
    sm_clear();
}

TEST_F(DiagramReader, AFullObjectTableAbandonsTheReadAndClosesTheFile) {
    std::string text = "diagram\n";
    for (int i = 0; i < 255; ++i) text += "process p" + std::to_string(i) + " 0 0 10 10\n";
    text += "process efter\n";
    EXPECT_EQ(read(text), READ_TABLE_FULL);
    EXPECT_EQ(env->nextObj, ENV_TABLE_SIZE);
    EXPECT_FALSE(find<Process>(PROCESS_Q9, "efter"));
    EXPECT_EQ(getItemFile(), nullptr);
    EXPECT_EQ(std::remove(path.c_str()), 0); // closed: Windows would refuse to remove it otherwise
}

TEST_F(DiagramReader, KindTableLimitsShowTheirBoxOncePerLine) {
    std::string text = "diagram\nprocess p 0 0 10 10\ninstream";
    for (int i = 0; i < 20; ++i) text += " f" + std::to_string(i);
    text += "\n";
    for (int k = 0; k < 13; ++k) {
        text += "process q" + std::to_string(k) + " 0 0 10 10\ninstream";
        for (int i = 0; i < 20; ++i) text += " g" + std::to_string(k) + "_" + std::to_string(i);
        text += "\n";
    }
    read(text);
    EXPECT_EQ(env->nextPipe, ENV_TABLE_SIZE);
    const auto t = titles();
    // One box for the line that fills the table and one for the line after: 280 names, 2 boxes.
    EXPECT_EQ(std::count(t.begin(), t.end(), std::string("RESOURCE")), 2);
    EXPECT_EQ(host.boxes[0].text, "Can not create more flows");
}

TEST_F(DiagramReader, OverfullConnectionListsIgnoreTheExcess) {
    read("diagram\n"
         "process p1 300 100 500 250\n" +
         many("instream", 1, 8) +
         "terminal t1 0 0 100 100\n"
         "outstream g1 g2\n");
    Process *p1 = find<Process>(PROCESS_Q9, "p1");
    ASSERT_TRUE(p1);
    EXPECT_EQ(p1->inFlowCount, Q9_CONN_MAX);
    EXPECT_EQ(p1->inFlows[Q9_CONN_MAX - 1], find<Pipe>(PIPE_Q9, "f6"));
    Pipe *f7 = find<Pipe>(PIPE_Q9, "f7");
    ASSERT_TRUE(f7);
    EXPECT_EQ(std::find(p1->inFlows, p1->inFlows + Q9_CONN_MAX, f7), p1->inFlows + Q9_CONN_MAX);
    Terminal *t1 = find<Terminal>(TERMINAL_Q9, "t1");
    ASSERT_TRUE(t1);
    EXPECT_EQ(t1->outFlow, find<Pipe>(PIPE_Q9, "g1"));
    EXPECT_EQ(t1->outFlowCount, 1);
}

TEST_F(DiagramReader, BorderRecordsNeverFreeOrRetypeALiveObject) {
    read("diagram\n"
         "border\n" // without an id: nothing is deleted
         "process p1 0 0 10 10\n"
         "border d1 0 0 3000 2000\n" // the first with an id replaces the window's diagram object
         "border p1\n"               // names a process: not taken as the diagram object
         "border d2 0 0 5 5\n"       // a second diagram object: none is made
         "attribut\n"
         "border_info Huvud Huvud\n");
    border = nullptr; // replaced and freed by the reader
    ASSERT_TRUE(env->border);
    EXPECT_EQ(env->objTab[1], env->border);
    EXPECT_STREQ(env->border->name, "d1");
    EXPECT_EQ(static_cast<Border *>(env->border)->mRect.right, 3000);
    EXPECT_STREQ(static_cast<Border *>(env->border)->props.designation, "Huvud");
    Process *p1 = find<Process>(PROCESS_Q9, "p1");
    ASSERT_TRUE(p1);
    EXPECT_EQ(p1->id, PROCESS_Q9);
    int borders = 0;
    for (int32_t i = 0; i < env->nextObj; ++i) borders += env->objTab[i]->id == BORDER_Q9;
    EXPECT_EQ(borders, 1);
}

TEST_F(DiagramReader, LinesWithoutAFittingOwnerAreFormatErrors) {
    host.answers = {Q9_IDYES, Q9_IDYES, Q9_IDYES};
    read("diagram\n"
         "process\n"     // no id: no area object yet
         "instream f1\n" // nothing to connect to
         "store s1 500 500\n"
         "insignal g1\n" // a store has no signal lists: the box of the missing code (below)
         "process\n"     // no id: the store stays the area object
         "inlinks l1\n"  // a store takes no links
         "event e1 0 0 10 10\n"
         "resource\n"
         "indeliverystream d1\n"); // no flow can stand at an event
    EXPECT_EQ(find<Pipe>(PIPE_Q9, "f1"), nullptr);
    EXPECT_EQ(find<Link>(LINK_Q9, "l1"), nullptr);
    EXPECT_EQ(find<Pipe>(PIPE_Q9, "d1"), nullptr);
    const auto t = titles();
    EXPECT_EQ(std::count(t.begin(), t.end(), std::string(kFormatError)), 3);
    EXPECT_EQ(std::count(t.begin(), t.end(), std::string("Missing code")), 1);
}

// Every connection line under every kind of area object: a format error, a placeholder that
// connects nothing (with the box of the missing code for a signal at a store), or the list of
// the owner that keeps it.
TEST_F(DiagramReader, EachConnectionLineConnectsOnlyWhereItsOwnerKeepsIt) {
    const char *const owners[] = {"process o 0 0 100 100",     "event o 0 0 100 100",
                                  "store o 500 500",           "terminal o 0 0 100 100",
                                  "resource o 300 300 400 400", "reference o 600 300 700 400"};
    const int ownerKinds[] = {PROCESS_Q9, EVENT_Q9, STORE_Q9, TERMINAL_Q9, RESOURCE_Q9, REFERENCE_Q9};
    struct Case {
        const char *line;
        int kind;
        // By owner, in the order above.
        const char *outcome[6];
    };
    const char *const F = "format error", *const P = "placeholder", *const M = "placeholder, missing code";
    const Case cases[] = {
        {"instream", PIPE_Q9, {"in flow", F, "in flow", "in flow", F, "in flow"}},
        {"outstream", PIPE_Q9, {"out flow", F, "out flow", "out flow", F, "out flow"}},
        {"insignal", SIGNAL_Q9, {"in signal", F, M, "in signal", F, "in signal"}},
        {"outsignal", SIGNAL_Q9, {"out signal", "out signal", M, "out signal", F, "out signal"}},
        {"inlinks", LINK_Q9, {"in link", F, F, "in link", F, "in link"}},
        {"outlinks", LINK_Q9, {F, F, F, "out link", "out link", F}},
        {"outdeliverystream", PIPE_Q9, {"out flow", F, P, P, P, P}},
        {"indeliverystream", PIPE_Q9, {P, F, P, P, "in flow", P}},
    };
    const char *const roles[] = {"in flow", "out flow", "in signal", "out signal", "in link", "out link"};
    for (const Case &c : cases)
        for (int o = 0; o < 6; ++o) {
            SCOPED_TRACE(std::string(c.line) + " under " + owners[o]);
            resetDiagram();
            host.answers = {Q9_IDYES, Q9_IDYES, Q9_IDYES};
            // A record without an id keeps the area object and opens the block that has the line.
            const bool resourceLine = std::strcmp(c.line, "outlinks") == 0 || std::strcmp(c.line, "indeliverystream") == 0;
            read(std::string("diagram\n") + owners[o] + "\n" + (resourceLine ? "resource\n" : "process\n") + c.line +
                 " c1\n");
            Q9Obj *owner = find<Q9Obj>(ownerKinds[o], "o");
            ASSERT_NE(owner, nullptr);
            Q9Obj *c1 = find<Q9Obj>(c.kind, "c1");
            const auto t = titles();
            std::string outcome;
            if (std::count(t.begin(), t.end(), std::string(kFormatError))) {
                outcome = F;
                EXPECT_EQ(c1, nullptr);
            } else {
                ASSERT_NE(c1, nullptr);
                for (int r = CONN_IN_FLOW; r <= CONN_OUT_LINK; ++r)
                    if (endKeepsLine(owner, static_cast<ConnRole>(r), c1)) outcome += roles[r];
                if (outcome.empty())
                    outcome = std::count(t.begin(), t.end(), std::string("Missing code")) ? M : P;
            }
            EXPECT_EQ(outcome, c.outcome[o]);
        }
}

// A store has no signal lists: each id gets the "Missing code" box, and still its placeholder,
// which becomes the current signal and connects nothing; the audit after the step reports the
// signal that never entered the object table.
TEST_F(DiagramReader, SignalLinesUnderAStoreMakeTheirPlaceholders) {
    read("diagram\n"
         "store s1 500 500\n"
         "outsignal g1 g2\n"
         "attribut\n"
         "signal_designation Larm\n");
    Store *s1 = find<Store>(STORE_Q9, "s1");
    Signal *g1 = find<Signal>(SIGNAL_Q9, "g1"), *g2 = find<Signal>(SIGNAL_Q9, "g2");
    ASSERT_TRUE(s1 && g1 && g2);
    EXPECT_EQ(env->nextSignal, 2);
    EXPECT_FALSE(listed(g1));
    EXPECT_EQ(g1->source, s1);
    EXPECT_EQ(g1->target, s1);
    EXPECT_STREQ(g2->props.designation, "Larm"); // the line's last id is the current signal
    EXPECT_STRNE(g1->props.designation, "Larm");
    const auto t = titles();
    EXPECT_EQ(std::count(t.begin(), t.end(), std::string("Missing code")), 2);
    EXPECT_GE(std::count(t.begin(), t.end(), std::string(kReadProblem)), 1);
}

TEST_F(DiagramReader, DeliveryLinesMarkTheirFlows) {
    read("diagram\n"
         "process p1 0 0 100 100\n"
         "outdeliverystream d1 d2\n"
         "resource r1 300 300 400 400\n"
         "indeliverystream d1\n"
         "flow d1 100 50 200 50 200 320 300 320\n");
    Process *p1 = find<Process>(PROCESS_Q9, "p1");
    Resource *r1 = find<Resource>(RESOURCE_Q9, "r1");
    Pipe *d1 = find<Pipe>(PIPE_Q9, "d1");
    ASSERT_TRUE(p1 && r1 && d1);
    EXPECT_EQ(d1->delivery, 1);
    EXPECT_EQ(p1->deliveryFlow, d1); // one delivery flow per process: d2 is left out
    EXPECT_EQ(r1->deliveryFlow, d1);
    EXPECT_EQ(d1->source, p1);
    EXPECT_EQ(d1->target, r1);
}

TEST_F(DiagramReader, AConnectionRecordReadTwiceEntersTheTableOnce) {
    read("diagram\n"
         "flow f1 0 0 20 0 20 20 40 20\n"
         "flow f1 1 1 21 1 21 21 41 21\n"
         "link l1 1 2 3 4\n"
         "link l1 5 6 7 8\n");
    int entries = 0;
    for (int32_t i = 0; i < env->nextObj; ++i)
        entries += env->objTab[i]->id == PIPE_Q9 || env->objTab[i]->id == LINK_Q9;
    EXPECT_EQ(entries, 2);
    EXPECT_EQ(find<Pipe>(PIPE_Q9, "f1")->mK[0].x, 1);
    EXPECT_EQ(find<Link>(LINK_Q9, "l1")->mx1, 5);
}

TEST_F(DiagramReader, TwoHundredFlowsWithoutProducts) {
    std::string text = "diagram\n";
    for (int i = 0; i < 200; ++i) text += "flow f" + std::to_string(i) + " 0 0 20 0 20 20 40 20\n";
    EXPECT_EQ(read(text), READ_DONE);
    EXPECT_EQ(env->nextPipe, 200);
    EXPECT_EQ(getProductCount(), 0);
}

// ---- product blocks -------------------------------------------------------------------------
TEST_F(DiagramReader, AProductReadAgainKeepsEveryFlowOnTheLiveRecord) {
    const std::string block = "product Paket 1 0\nitem Std Skruv\n1\nLängd=40\n";
    read("diagram\nflow f1 0 0 20 0 20 20 40 20\n" + block + "flow f2 0 0 20 0 20 20 40 20\n" + block +
         "flow f3 0 0 20 0 20 20 40 20\n" + block);
    Pipe *f1 = find<Pipe>(PIPE_Q9, "f1");
    Pipe *f2 = find<Pipe>(PIPE_Q9, "f2");
    Pipe *f3 = find<Pipe>(PIPE_Q9, "f3");
    ASSERT_TRUE(f1 && f2 && f3);
    product_record *p = findProduct("Paket");
    ASSERT_TRUE(p);
    EXPECT_EQ(f1->articles, p);
    EXPECT_EQ(f2->articles, p);
    EXPECT_EQ(f3->articles, p);
    EXPECT_EQ(p->refCount, 3);
    EXPECT_EQ(getProductCount(), 1);
    EXPECT_EQ(findItemRecord("Skruv")->refCount, 3);
    // Each flow lets go as it is destroyed: the last frees the product and its article.
    destroyDiagramObjects(env);
    EXPECT_EQ(getProductCount(), 0);
    EXPECT_EQ(getItemCount(), 0);
}

TEST_F(DiagramReader, NestedProductsAndTheirItems) {
    read("diagram\n"
         "flow f1 0 0 20 0 20 20 40 20\n"
         "product Hel^bil 1 2\n"
         "item Std Ratt\n"
         "0\n"
         "product Motor 1 0\n"
         "item Std Kolv\n"
         "product Kaross 0 0\n"
         "flow f2 0 0 20 0 20 20 40 20\n");
    Pipe *f1 = find<Pipe>(PIPE_Q9, "f1");
    ASSERT_TRUE(f1 && f1->articles);
    EXPECT_STREQ(f1->articles->name, "Hel bil");
    ASSERT_EQ(f1->articles->subProducts->count, 2u);
    EXPECT_STREQ(static_cast<char *>(f1->articles->subProducts->elements[0]), "Motor");
    EXPECT_STREQ(static_cast<char *>(f1->articles->subProducts->elements[1]), "Kaross");
    EXPECT_EQ(countArticles(f1->articles), 2);
    EXPECT_TRUE(find<Pipe>(PIPE_Q9, "f2"));
    // The item directly followed by a product line took no line that was not its own.
    EXPECT_TRUE(findProduct("Kaross"));
}

TEST_F(DiagramReader, DeepOrAbsurdProductBlocksAreRefusedWithTheirOwnLines) {
    // p0 .. p127 fill the 128 levels; p128 is refused, and so is everything its counts claim:
    // its item with the attribute lines the handler reads, and its nested blocks.
    std::string deep = "diagram\nflow f1 0 0 20 0 20 20 40 20\n";
    for (int i = 0; i < 128; ++i) deep += "product p" + std::to_string(i) + " 0 1\n";
    deep += "product p128 1 2\nitem Std Skruv\n1\nL=4\nproduct p129 0 1\nproduct p130 1 0\nitem Std Mutter\n0\n"
            "product p131 0 0\nflow f2 0 0 20 0 20 20 40 20\nproduct Efter 0 0\n";
    host.answers = {Q9_IDNO};
    EXPECT_EQ(read(deep), READ_DONE);
    EXPECT_EQ(titles(), std::vector<std::string>{kFormatError});
    Pipe *f1 = find<Pipe>(PIPE_Q9, "f1");
    ASSERT_TRUE(f1 && f1->articles);
    EXPECT_STREQ(f1->articles->name, "p0");
    for (const char *refused : {"p128", "p129", "p130", "p131", "Skruv", "Mutter", "L=4", "1", "item"})
        EXPECT_EQ(findProduct(refused), nullptr) << refused;
    EXPECT_EQ(getItemCount(), 0);
    // What follows the refused block is read as ever.
    Pipe *f2 = find<Pipe>(PIPE_Q9, "f2");
    ASSERT_TRUE(f2 && f2->articles);
    EXPECT_STREQ(f2->articles->name, "Efter");
    resetDiagram();
    host.answers = {Q9_IDYES, Q9_IDYES};
    read("diagram\nflow f1 0 0 20 0 20 20 40 20\nproduct huge 2147483647 2147483647\n");
    EXPECT_EQ(findProduct("huge"), nullptr);
    EXPECT_EQ(titles(), std::vector<std::string>{kFormatError});
}

// "Avbryt" in the box of a nested block ends the read through every open level, and each still
// settles its references: the other window keeps the product it shares, the tree the flow had
// is let go.
TEST_F(DiagramReader, AvbrytInsideNestedProductBlocksSettlesEveryLevel) {
    Q9Window w = fakeWindow(0x7100);
    Env *other = addChild(w);
    ASSERT_TRUE(other);
    initEnvDefaults(other, w, nullptr, 1, 0);
    Pipe *theirs = newPipe(w, other, "g1", 0, 0, 100, 200, nullptr);
    insertKindTable(other, theirs);
    theirs->articles = getOrCreateProduct("Delad", 0, 0);
    host.answers = {Q9_IDCANCEL};
    read("diagram\nflow f1 0 0 20 0 20 20 40 20\nproduct Gammal 0 0\n"
         "product Yttre 0 1\nproduct Delad 1 1\nitem Std Skruv\n0\nproduct Trasig 2147483647 0\n"
         "flow f2 0 0 20 0 20 20 40 20\n");
    EXPECT_EQ(titles(), std::vector<std::string>{kFormatError});
    EXPECT_EQ(find<Pipe>(PIPE_Q9, "f2"), nullptr); // the read ended there
    Pipe *f1 = find<Pipe>(PIPE_Q9, "f1");
    ASSERT_TRUE(f1 && f1->articles);
    EXPECT_STREQ(f1->articles->name, "Yttre");
    EXPECT_EQ(findProduct("Gammal"), nullptr);
    ASSERT_TRUE(productIsLive(theirs->articles));
    EXPECT_EQ(theirs->articles, findProduct("Delad"));
    EXPECT_EQ(theirs->articles->refCount, 2); // Yttre's sub-product and the other window's flow
    resetDiagram();                           // f1 lets go of Yttre and so of one hold on Delad
    ASSERT_TRUE(productIsLive(theirs->articles));
    EXPECT_EQ(countArticles(theirs->articles), 1);
    destroyPipe(theirs);
    removeChild(w);
    EXPECT_EQ(getProductCount(), 0);
}

TEST_F(DiagramReader, ACycleOfProductNamesEnds) {
    read("diagram\n"
         "flow f1 0 0 20 0 20 20 40 20\n"
         "product A 1 1\n"
         "item Std x\n"
         "product B 0 1\n"
         "product A\n"); // not both counts: the same A, which now names itself through B
    Pipe *f1 = find<Pipe>(PIPE_Q9, "f1");
    ASSERT_TRUE(f1 && f1->articles);
    EXPECT_EQ(countArticles(f1->articles), 1);
    Q9List *names = los_create(2);
    EXPECT_EQ(collectArticleNames(f1->articles, names), 1);
    los_freeDeep(names);
}

// Found by fuzzing: a product read again under an open level of the same name, and a flow's
// tree replaced while its old tree still named the new record's product, freed records that
// were still in use.
TEST_F(DiagramReader, ProductsReadAgainInsideTheirOwnBlocksFreeNothingInUse) {
    const char *const files[] = {
        "diagram\nflow f1 0 0 20 0 20 20 40 20\n"
        "product Paket 1 1\nitem Std Skruv\n1\nL=4\nproduct Del 1 0\nitem Std Mutter\n0\n"
        "product Del 0 0\n", // at the flow's level: replaces Paket, which names Del
        "diagram\nflow f1 0 0 20 0 20 20 40 20\n"
        "product Paket 1 1\nitem Std a\n0\nproduct Mellan 0 1\nproduct Paket 1 1\nitem Std b\n0\n"
        "flow f2 0 0 20 0 20 20 40 20\nproduct Mellan 0 0\n",
    };
    for (const char *text : files) {
        read(text);
        for (const char *name : {"f1", "f2"}) {
            Pipe *f = find<Pipe>(PIPE_Q9, name);
            if (f && f->articles) {
                EXPECT_TRUE(productIsLive(f->articles)) << name;
                EXPECT_GE(countArticles(f->articles), 0);
            }
        }
        resetDiagram(); // destroying the flows releases what they hold: ASan watches
        freeProductTable();
        freeItemTable();
    }
}

TEST_F(DiagramReader, CoordinatesAtTheEndsOfThirtyTwoBitsCannotOverflow) {
    read("diagram\n"
         "process p1 -2147483648 -2147483648 2147483647 2147483647\n"
         "store s1 2147483647 2147483647\n"
         "flow f1 2147483647 1 2147483647 1 2147483647 1 2147483647 1\n"
         "note n1 2147483647 2147483647 2147483647 2147483647\n");
    Process *p1 = find<Process>(PROCESS_Q9, "p1");
    ASSERT_TRUE(p1);
    EXPECT_EQ(p1->mRect.left, -(1 << 29));
    EXPECT_EQ(p1->mRect.right, 1 << 29);
    EXPECT_EQ(find<Pipe>(PIPE_Q9, "f1")->mK[0].x, 1 << 29);
}

TEST_F(DiagramReader, AProductSharedWithAnotherOpenDiagramMovesToTheRecordReadLast) {
    Q9Window w = fakeWindow(0x7100);
    Env *other = addChild(w);
    ASSERT_TRUE(other);
    initEnvDefaults(other, w, nullptr, 1, 0);
    Pipe *theirs = newPipe(w, other, "g1", 0, 0, 100, 200, nullptr);
    insertKindTable(other, theirs);
    theirs->articles = getOrCreateProduct("Paket", 0, 0);
    product_record *before = theirs->articles;
    read("diagram\nflow f1 0 0 20 0 20 20 40 20\nproduct Paket 1 0\nitem Std Skruv\n0\n");
    Pipe *f1 = find<Pipe>(PIPE_Q9, "f1");
    ASSERT_TRUE(f1);
    EXPECT_EQ(theirs->articles, f1->articles);
    EXPECT_FALSE(productIsLive(before) && before != f1->articles);
    EXPECT_EQ(f1->articles->refCount, 2);
    EXPECT_EQ(countArticles(theirs->articles), 1);
    destroyPipe(theirs);
    removeChild(w);
}

namespace {
// A diagram text with the edges of every line reader in it: text lines past a piece's room and
// with a CR right before its edge, NUL bytes, lone CRs, attribute lines past their 1,023
// characters, persons and pictures with CR LF and lone CRs, products with item lines and a
// sub-product, and a line the reader does not know.
std::string readerEdges() {
    const std::string nul(1, '\0');
    std::string t = "diagram\nprocess pe 10 10 50 50 0 0 255\nattribut\nprocess_fritext 5\n" + std::string(5000, 'a') +
                    "\n" + std::string(4094, 'b') + "\r\nx" + nul + "y\r\n\r\r\nsista\r";
    t += "\nprocess_owner 7\n3\r\nÄGAR.namn=Kim\r\nÄGAR.tel=1\r2\nÄGAR.epost=" + std::string(1100, 'e') + "\n";
    t += "process_pictures 2 3\n2\r\nbild.bmp\r\n#\n";
    t += "process_reference\n1\n2\nDok\r\nC:\\d.doc\n";
    t += "process_attributes\n3\n1\n1\nID\npe\n\n\nGenererad av Q9\n1\n2\n" + std::string(1500, 'k') +
         "\nV" + nul + "al\n\n\n" + std::string(1022, 'c') + "\r\n1\r\n3\r\nSumma\r\n\r\n\r\n$pe * 2\r\nFormel\r\n";
    t += "okänd rad här\n";
    t += "flow fe 50 30 60 30 60 30 70 30\nproduct Pk 2 1\nitem Std Skruv\n1\r\nLängd=40\r\nitem Std Mutter\n2\nM=8\nN=" +
         std::string(1200, 'n') + "\nproduct Sub 1 0\nitem Std Bricka\n1\nD=10\n";
    return t;
}

// The same text with CR LF line ends.
std::string withCrLf(const std::string &text) {
    std::string out;
    for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

// The bytes of the text with a few characters put in at places a seed picks: CRs, NULs, line
// feeds and runs that end around the readers' edges.
std::string shaken(std::string text, uint32_t seed) {
    auto next = [&](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    for (int k = 0; k < 12; ++k) {
        const std::size_t at = next((uint32_t)text.size());
        switch (next(5)) {
        case 0: text.insert(at, "\r"); break;
        case 1: text.insert(at, 1, '\0'); break;
        case 2: text.insert(at, "\n"); break;
        case 3: text.insert(at, std::string(1020 + next(8), 'r')); break;
        default: text.insert(at, std::string(4090 + next(10), 's')); break;
        }
    }
    return text;
}
} // namespace

// A file the check has just passed is read from the check's copy of its bytes: it reads as the
// file itself reads, with the same boxes in the same order, the same counted blocks and the
// same export, on every kind of line and at every edge of its readers.
TEST_F(DiagramReader, AFileReadFromTheChecksCopyReadsAsTheFileItself) {
    // The bench's diagrams come signed; their bodies are signed again below.
    auto body = [](const std::string &text) { return text.substr(0, text.rfind("checksum ")); };
    const std::string small = body(bench::diagramText()), full = body(bench::diagramText(true));
    std::vector<std::string> texts = {small, full, readerEdges(), withCrLf(readerEdges()), withCrLf(full)};
    for (uint32_t seed = 1; seed <= 12; ++seed) texts.push_back(shaken(seed % 2 ? readerEdges() : small, seed));
    struct Road {
        int result, blocks;
        std::vector<std::string> boxes;
        std::string xml;
    };
    auto road = [&](const std::string &text, bool checkFirst) {
        resetDiagram();
        freeProductTable();
        freeItemTable();
        path = folder + "d.q9";
        writeFile(path, text);
        if (checkFirst) {
            EXPECT_EQ(checkDiagramPath(path.c_str()), INTEGRITY_PASSED);
        }
        host.boxes.clear();
        Road r{};
        const int before = wallocCount();
        r.result = readDiagramFile(window, env, path.c_str());
        r.blocks = wallocCount() - before;
        for (const HostBox &b : host.boxes) r.boxes.push_back(b.title + "|" + b.text);
        const std::string xml = folder + "d.xml";
        FileWriter writer;
        EXPECT_EQ(xmlWriteFile(env, xml.c_str(), &writer), XML_WRITTEN);
        r.xml = readFile(xml);
        return r;
    };
    for (const std::string &text : texts) {
        const std::string file = signText(text);
        const Road fromFile = road(file, false), fromCopy = road(file, true);
        EXPECT_EQ(fromCopy.result, fromFile.result);
        EXPECT_EQ(fromCopy.blocks, fromFile.blocks);
        EXPECT_EQ(fromCopy.boxes, fromFile.boxes);
        EXPECT_EQ(fromCopy.xml, fromFile.xml);
        EXPECT_GT(fromFile.xml.size(), 100u);
    }
}
