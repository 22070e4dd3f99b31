// The diagram report as markup: the contents page and the sections of each kind, with the
// blocks' edge cases written out exactly, and user text that reads back as text whatever it
// holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/attribute.h"
#include "output/markup.h"
#include "test_report_fixture.h"

namespace {

// The second name, Inköp, is the designation that headings show. The last two numbers, 2 and 3,
// come out as version 2.3, and the two 1s before them as the two Diagramtyp lines. Other diagrams
// in these tests are appended to this text.
const char *const kBorder = "diagram\n"
                            "border d1 0 0 2000 1500\n"
                            "attribut\n"
                            "border_info Inköpsplan Inköp 0 1 0 1 0 2 3\n";

// Takes every attribute row of the object away.
void noAttributes(Q9Obj *o) {
    // Loading gives each object a row of its own with its name as "ID", which would otherwise
    // print in the sections under test. The list may be absent, hence the check in the loop.
    Q9List *rows = getQ9ObjAttr(o);
    while (rows && rows->count) freeAttribute(static_cast<attribute *>(rows->elements[--rows->count]));
}

// Adds nothing to the shared fixture; it only gives these tests a suite name of their own.
class Report : public ReportTest {};

// A diagram of nothing but its border still gets a contents page, then a form feed and a section
// for the diagram itself.
TEST_F(Report, BorderAloneGivesContentsAndItsSection) {
    diagram(kBorder);
    // The name passed in, "Plan", stands where the object's name d1 would, in the contents entry
    // and in the heading of the properties; the other headings use the designation. A label ends
    // in a backslash and a line break, and its value follows as an INDENT 30 line. An attribute
    // row closes with an empty label and an empty value.
    EXPECT_EQ(report("Plan"), "HEADING H3 Innehållsförteckning\n"
                              "\n"
                              "STRINGS 1 Plan - 'Inköp'\n"
                              "\n"
                              "\n"
                              "COMMAND FORMFEED\n"
                              "HEADING H3 Diagram 'Inköp'\n"
                              "\n"
                              "HEADING H2 Egenskaper för 'Plan'\n"
                              "Beteckning:\\\n"
                              "INDENT 30 Inköp\n"
                              "Diagramversion:\\\n"
                              "INDENT 30 2.3\n"
                              "Diagramtyp:\\\n"
                              "INDENT 30 Projekt\n"
                              "Diagramtyp:\\\n"
                              "INDENT 30 Planering\n"
                              "\n"
                              "HEADING H2 Attribut till 'Inköp'\n"
                              "Kolumn:\\\n"
                              "INDENT 30 ID\n"
                              "Värde:\\\n"
                              "INDENT 30 DIAGRAM\n"
                              "Kommentar:\\\n"
                              "INDENT 30 Genererad av Q9Forge\n"
                              "\\\n"
                              "INDENT 30 \n");
}

TEST_F(Report, ProcessWithNothingButPropertiesHasNoNeighbours) {
    // A '^' in a name of the file stands for a blank, so that the name stays one word. The long
    // name is not printed here; the report shows the second one, Granska.
    diagram(std::string(kBorder) + "process p1 100 100 300 200 0 0 10284011\n"
                                   "attribut\n"
                                   "process_info Granska^order Granska 0 0 1 1 0 0 1 0 0\n");
    // Without its rows the process has nothing but properties to print, which is the case under
    // test.
    noAttributes(object<Process>(PROCESS_Q9, "p1"));
    std::string markup = report();
    // Only properties that are set get a line, and no heading appears for a block without content.
    EXPECT_EQ(section(markup, "HEADING H3 Process"), "HEADING H3 Process 'Granska'\n"
                                                      "\n"
                                                      "HEADING H2 Egenskaper för 'Granska'\n"
                                                      "Beteckning:\\\n"
                                                      "INDENT 30 Granska\n"
                                                      "Ur funktion:\\\n"
                                                      "INDENT 30 Ja\n"
                                                      "Verksamhetskritisk:\\\n"
                                                      "INDENT 30 Ja\n"
                                                      "\n");
    // Looks through the whole report, not just the section, so a neighbour heading printed
    // elsewhere would be found too.
    EXPECT_EQ(markup.find("Grannar"), std::string::npos);
    // The entry for the process closes with two blank lines at once, because it has no summary to
    // show under it.
    EXPECT_NE(markup.find("STRINGS 1 p1 - 'Granska'\n\n\n"), std::string::npos) << markup;
}

TEST_F(Report, SummaryPrintsInPairsOnTheContentsPage) {
    // The number after process_shorttext counts the lines that follow, the empty one included: a,
    // b, an empty line and c.
    diagram(std::string(kBorder) + "process p1 100 100 300 200 0 0 10284011\n"
                                   "attribut\n"
                                   "process_info Granska Gr 0 0 1 0 0 0 0 0 0\n"
                                   "process_shorttext 4\n"
                                   "a\n"
                                   "b\n"
                                   "\n"
                                   "c\n");
    // The four lines print two by two: "a b", then the empty line with c, which gives "c" with no
    // blank before it. The font goes back to BODY afterwards, so the entries that follow are not
    // set in italics.
    EXPECT_NE(report().find("STRINGS 1 p1 - 'Gr'\n"
                            "COMMAND FONT I\n"
                            "STRINGS 1 a b\n"
                            "STRINGS 1 c\n"
                            "COMMAND FONT BODY\n"
                            "\n"
                            "\n"),
              std::string::npos);
}

TEST_F(Report, AttributeFieldsPrintWhenPresentAndEndInASeparator) {
    // After the count of 2, each row takes seven lines: two numbers, then column, value, unit,
    // formula and comment. The first row has only the value 5; the second has no value but fills
    // the other four. Leaving out an empty line would shift each field after it.
    diagram(std::string(kBorder) + "process p1 100 100 300 200 0 0 10284011\n"
                                   "attribut\n"
                                   "process_info Granska Gr 0 0 1 0 0 0 0 0 0\n"
                                   "process_attributes\n"
                                   "2\n"
                                   "1\n1\n\n5\n\n\n\n"
                                   "0\n2\nTid\n\ntimmar\n$a + 1\nberäknad\n");
    // After the row every object has: its name as "ID".
    EXPECT_EQ(section(report(), "HEADING H2 Attribut till 'Gr'"), "HEADING H2 Attribut till 'Gr'\n"
                                                                  "Kolumn:\\\n"
                                                                  "INDENT 30 ID\n"
                                                                  "Värde:\\\n"
                                                                  "INDENT 30 p1\n"
                                                                  "Kommentar:\\\n"
                                                                  "INDENT 30 Genererad av Q9Forge\n"
                                                                  "\\\n"
                                                                  "INDENT 30 \n"
                                                                  "Värde:\\\n"
                                                                  "INDENT 30 5\n"
                                                                  "\\\n"
                                                                  "INDENT 30 \n"
                                                                  "Kolumn:\\\n"
                                                                  "INDENT 30 Tid\n"
                                                                  "Värde:\\\n"
                                                                  "INDENT 30 \n"
                                                                  "Sort:\\\n"
                                                                  "INDENT 30 timmar\n"
                                                                  "Formel:\\\n"
                                                                  "INDENT 30 $a + 1\n"
                                                                  "Kommentar:\\\n"
                                                                  "INDENT 30 beräknad\n"
                                                                  "\\\n"
                                                                  "INDENT 30 \n");
}

TEST_F(Report, PersonsPrintTheirCutFieldsAndAnEmptyListWithATimeItsHeading) {
    // The owner block has time 0 and three lines, the service block a time and no lines. The
    // employee number is longer than the field that prints, and the telephone number is just a
    // tab.
    diagram(std::string(kBorder) + "process p1 100 100 300 200 0 0 10284011\n"
                                   "attribut\n"
                                   "process_info Granska Gr 0 0 1 0 0 0 0 0 0\n"
                                   "process_owner 0\n"
                                   "3\n"
                                   "ÄGAR.NAMN=Anna Berg\n"
                                   "ÄGAR.ANSTÄLLNINGSNR=1234567\n"
                                   "ÄGAR.TELEFONNR=\t\n"
                                   "process_service 1718000000\n"
                                   "0\n");
    // Takes away the ID row, so no attribute block mixes with the blocks for persons.
    noAttributes(object<Process>(PROCESS_Q9, "p1"));
    std::string markup = report();
    // 1234567 prints as its first five digits, 12345, and the blank telephone number gives no line
    // at all. With time 0 the owner block shows no line of change. The service block has no
    // persons, but its time alone is enough for a heading and that line.
    EXPECT_EQ(section(markup, "HEADING H2 Ägare"), "HEADING H2 Ägare till 'Gr'\n"
                                                  "Namn:\\\n"
                                                  "INDENT 30 Anna Berg\n"
                                                  "Anställningsnummer:\\\n"
                                                  "INDENT 30 12345\n"
                                                  "\n"
                                                  "HEADING H2 Service till 'Gr'\n" +
                                                      changed(1718000000) + "\n");
    // A person block that the diagram does not hold gives no heading, unlike the empty one with a
    // time above.
    EXPECT_EQ(markup.find("Ansvarig"), std::string::npos);
}

} // namespace

namespace {

// A terminal with two flows into a process, a resource linked to it, an event's signal into it,
// and a reference at the end of its out-flow.
const char *const kNeighbours = "process p1 500 300 750 450 0 0 10284011\n"
                                "instream f1\n"
                                "instream f2\n"
                                "outstream f3\n"
                                "insignal s1\n"
                                "inlinks l1\n"
                                "attribut\n"
                                "process_info Granska Gr 0 0 1 0 0 0 0 0 0\n"
                                "terminal t1 100 100 300 200 1 15658734\n"
                                "outstream f1\n"
                                "outstream f2\n"
                                "attribut\n"
                                "terminal_designation Kund\n"
                                "terminal_fritext 1\n"
                                "Ringer in\n"
                                "resource r1 450 600 650 700 0 13434879\n"
                                "outlinks l1\n"
                                "attribut\n"
                                "resource_info Personal Pers 0 0 1 1\n"
                                "event e1 100 400 260 480 0 12639424\n"
                                "outsignal s1\n"
                                "attribut\n"
                                "event_designation Start\n"
                                "reference ref1 1000 300 1200 400 0 15658734\n"
                                "instream f3\n"
                                "attribut\n"
                                "reference_designation Faktura\n"
                                "flow f1 300 150 400 150 400 350 500 350 0\n"
                                "attribut\n"
                                "pipe_info Order Ord 0 0 1\n"
                                "flow f2 300 180 420 180 420 380 500 380 0\n"
                                "attribut\n"
                                "pipe_info Retur Ret 0 0 1\n"
                                "flow f3 750 350 850 350 850 350 1000 350 0\n"
                                "attribut\n"
                                "pipe_info Utdata Ut 0 0 1\n"
                                "signal s1 180 400 180 380 180 380 550 380 550 380 550 300 0\n"
                                "attribut\n"
                                "signal_designation Go\n"
                                "link l1 550 600 520 450\n"
                                "attribut\n"
                                "link_designation Bemanning\n";

// Loads one process with a neighbour of each kind around it and prints the report once per test;
// the tests then read different parts of the same markup.
class ReportNeighbours : public ReportTest {
protected:
    void SetUp() override {
        // The base class sets up first, because loading the diagram depends on what it prepares.
        ReportTest::SetUp();
        diagram(std::string(kBorder) + kNeighbours);
        // The process and the resource lose their ID rows, so that the blocks compared below
        // follow one another with no attribute block between them.
        noAttributes(find<Q9Obj>(PROCESS_Q9, "p1"));
        noAttributes(find<Q9Obj>(RESOURCE_Q9, "r1"));
        // A terminal holds one out-flow; the second flow from it is known only by the flow.
        find<Pipe>(PIPE_Q9, "f2")->source = find<Q9Obj>(TERMINAL_Q9, "t1");
        // Printed last, after the rows are gone and the second flow has its source. A change that
        // a test makes to the diagram later does not show in this text.
        markup = report();
    }
    std::string markup;
};

TEST_F(ReportNeighbours, OnlyTheProcessIsListed) {
    // The terminal, the event, the resource, the reference, the flows and the signal all hang on
    // p1 and print in its section, so they are missing from the order. The link stays in it.
    EXPECT_EQ(order(), (std::vector<std::string>{"d1", "p1", "l1"}));
    // The link has a place in the order but no entry in the contents: only the diagram and the
    // process are listed.
    EXPECT_EQ(section(markup, "HEADING H3 Inneh"), "HEADING H3 Innehållsförteckning\n"
                                                     "\n"
                                                     "STRINGS 1 Plan - 'Inköp'\n"
                                                     "\n"
                                                     "\n"
                                                     "STRINGS 1 p1 - 'Gr'\n"
                                                     "\n"
                                                     "\n");
}

// Compares the block of connections in one piece, so the order of the four lists and the blank
// lines between them count as well.
TEST_F(ReportNeighbours, ConnectionsListTheirEnds) {
    std::string s = section(markup, "HEADING H3 Process 'Gr'");
    // An in-flow or in-signal reads "source --> name" and an out-flow "name --> target", while a
    // resource shows only its name. The number in brackets is the length of the list. The second
    // line, Kund --> Ret, gets its source from the pointer that SetUp put into f2.
    EXPECT_NE(s.find("Inflöden   (2):\\\n"
                     "COMMAND INDENT 30\n"
                     "STRINGS 1 Kund --> Ord\n"
                     "STRINGS 1 Kund --> Ret\n"
                     "COMMAND INDENT 0\n"
                     "\n"
                     "Utflöden   (1):\\\n"
                     "COMMAND INDENT 30\n"
                     "STRINGS 1 Ut --> Faktura\n"
                     "COMMAND INDENT 0\n"
                     "\n"
                     "Insignaler (1):\\\n"
                     "COMMAND INDENT 30\n"
                     "STRINGS 1 Start --> Go\n"
                     "COMMAND INDENT 0\n"
                     "\n"
                     "Resurser   (1):\\\n"
                     "COMMAND INDENT 30\n"
                     "STRINGS 1 Pers\n"
                     "COMMAND INDENT 0\n"
                     "\n"),
              std::string::npos)
        << s;
}

// Neighbours come in the order of the connection lists: each in-flow with its source, the out-flow
// with its target, the signal with its event, and last the resource.
TEST_F(ReportNeighbours, TheirSectionsFollowInOrderAndATerminalReachedTwiceTwice) {
    // The line break in front belongs to the search text, since the comparison at the end of this
    // test also covers the blank line before the heading.
    std::string s = section(markup, "\nHEADING H2 Grannar till 'Gr'");
    std::vector<std::string> headings;
    // Collects each heading from the word HEADING up to the end of its line. The next search
    // starts one character further on, or it would find the same heading again.
    for (size_t at = s.find("HEADING"); at != std::string::npos; at = s.find("HEADING", at + 1))
        headings.push_back(s.substr(at, s.find('\n', at) - at));
    // Kund stands twice because two flows lead to it, and a terminal already shown is not left out
    // the second time. The resource alone brings a heading of its own for its properties.
    EXPECT_EQ(headings, (std::vector<std::string>{"HEADING H2 Grannar till 'Gr'",
                                                  "HEADING H2 Flöde 'Ord'",
                                                  "HEADING H2 Terminal 'Kund'",
                                                  "HEADING H2 Flöde 'Ret'",
                                                  "HEADING H2 Terminal 'Kund'",
                                                  "HEADING H2 Flöde 'Ut'",
                                                  "HEADING H2 Referens 'Faktura'",
                                                  "HEADING H2 Signal 'Go'",
                                                  "HEADING H2 Händelse 'Start'",
                                                  "HEADING H2 Resurs 'Pers'",
                                                  "HEADING H1 Egenskaper för 'Pers'"}));
    // The heading's line ends with the two blank lines that start the first section.
    const std::string start = "\nHEADING H2 Grannar till 'Gr'\n\nHEADING H2 Flöde 'Ord'\n\n";
    // Only the beginning is compared, to its exact length, so that missing or extra blank lines
    // around the first two headings are noticed.
    EXPECT_EQ(s.substr(0, start.size()), start);
}

TEST_F(ReportNeighbours, NeighbourSectionsOfEachKind) {
    // Two flows leave this terminal, but its section counts one: the list comes from the terminal,
    // which holds only Ord, not from the flows that name it as their source. The free text follows
    // as the description.
    EXPECT_NE(markup.find("\n\nHEADING H2 Terminal 'Kund'\n"
                          "\n"
                          "Omvärldsobjekt:\\\n"
                          "INDENT 30 Ja\n"
                          "Utflöden   (1):\\\n"
                          "COMMAND INDENT 30\n"
                          "STRINGS 1 Ord --> Gr\n"
                          "COMMAND INDENT 0\n"
                          "\n"
                          "Beskrivning:\\\n"
                          "COMMAND INDENT 30\n"
                          "STRINGS 1 Ringer in\n"
                          "COMMAND INDENT 0\n"
                          "\n"),
              std::string::npos)
        << markup;
    // A flow's section is a single line with both ends, source --> flow --> target, whereas the
    // process's own lists show only the end away from the process.
    EXPECT_NE(markup.find("\n\nHEADING H2 Flöde 'Ord'\n"
                          "\n"
                          "STRINGS 1 Kund --> Ord --> Gr\n"
                          "\n"
                          "\n"),
              std::string::npos);
    // "Kopplad till" names the process at the other end of link l1. The properties stand under a
    // smaller heading inside the section, and the designation shown is the second name, Pers.
    EXPECT_NE(markup.find("\n\nHEADING H2 Resurs 'Pers'\n"
                          "\n"
                          "HEADING H1 Egenskaper för 'Pers'\n"
                          "Beteckning:\\\n"
                          "INDENT 30 Pers\n"
                          "Existerar ej:\\\n"
                          "INDENT 30 Ja\n"
                          "\n"
                          "Kopplad till:\\\n"
                          "COMMAND INDENT 30\n"
                          "STRINGS 1 Gr\n"
                          "COMMAND INDENT 0\n"
                          "\n"),
              std::string::npos);
}

// A resource's one in-flow is its delivery flow, which its neighbour section shows apart.
TEST_F(ReportTest, AResourcesDeliveryFlowIsItsOwnBlock) {
    // The flow shares the name d1 with the border. That works because the delivery lines refer to
    // a flow, so the kind is known along with the name.
    diagram(std::string(kBorder) + "process p1 500 300 750 450 0 0 10284011\n"
                                   "outdeliverystream d1\n"
                                   "inlinks l1\n"
                                   "attribut\n"
                                   "process_info Granska Gr 0 0 1 0 0 0 0 0 0\n"
                                   "resource r1 450 600 650 700 0 13434879\n"
                                   "indeliverystream d1\n"
                                   "outlinks l1\n"
                                   "attribut\n"
                                   "resource_info Personal Pers 0 0 1 1\n"
                                   "flow d1 750 400 800 400 800 650 650 650 0\n"
                                   "attribut\n"
                                   "pipe_info Leverans Lev 0 0 1\n"
                                   "link l1 550 600 520 450\n");
    // Both ends of the link lose their ID rows, so only the blocks that the diagram text asks for
    // are left to print.
    noAttributes(find<Q9Obj>(PROCESS_Q9, "p1"));
    noAttributes(find<Q9Obj>(RESOURCE_Q9, "r1"));
    // Starts at the neighbour section of the resource, so a delivery flow listed among the
    // process's own connections could not satisfy the check.
    const std::string s = section(report(), "\nHEADING H2 Resurs 'Pers'");
    // The line reads from the process to the flow, Gr --> Lev, in the form of an in-flow but under
    // a label of its own and without a count.
    EXPECT_NE(s.find("Leveransflöde:\\\n"
                     "COMMAND INDENT 30\n"
                     "STRINGS 1 Gr --> Lev\n"
                     "COMMAND INDENT 0\n"),
              std::string::npos)
        << s;
}

} // namespace

namespace {

// What the user wrote, made to look like markup everywhere the report shows it.
const char *const kMarkupLike = "diagram\n"
                                "border d1 0 0 2000 1500\n"
                                "attribut\n"
                                "border_info x COMMAND^FORMFEED 0 0 0 0 0 1 0\n"
                                "border_fritext 2\n"
                                "STRINGS 3 a\n"
                                "\\\n"
                                "process HEADING 100 100 300 200 0 0 10284011\n"
                                "attribut\n"
                                "process_info x H1^x 0 0 1 0 0 0 0 0 0\n"
                                "process_fritext 4\n"
                                "COMMAND FORMFEED\n"
                                "C:\\data\\\n"
                                "INDENT 5 y\n"
                                "STRING\n"
                                "process_attributes\n"
                                "1\n"
                                "1\n2\nHEADING H3 z\nCOMMAND LINEFEED\n\n\nslut\\\n";

// Writes the report to a file and reads it back with the reader of the print commands. Each piece
// of user text must return as text; one that came back as a command or a heading of its own would
// upset one of the checks below.
TEST_F(Report, UserTextReadsBackAsTextWhateverItHolds) {
    diagram(kMarkupLike);
    std::string path = folder + "back.txt";
    // The document name is made to look like a command too, since it prints both in the contents
    // and in a heading.
    writeFile(path, report("COMMAND GOTO 5 5"));
    // Opened in binary mode, so line breaks reach the reader just as they were written.
    FILE *f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // The reader takes its input from this setting, so it must be in place before the first
    // command is read.
    setReportPrintInput(f);
    int formFeeds = 0;
    std::vector<std::string> headings, texts;
    // The reader gives a null pointer at the end of the input. What is needed of each command is
    // copied or counted before the next one is read.
    while (const print_command *c = read_next_print_command()) {
        if (c->type == PRINT_COMMAND) {
            // These are the three kinds that the report writes for itself. If the GOTO or LINEFEED
            // in the user's text were taken as a command, it would show up here as a fourth kind.
            EXPECT_TRUE(c->kind == CMD_FONT || c->kind == CMD_INDENT || c->kind == CMD_FORMFEED) << c->kind;
            // The comparison adds 1 for a form feed and 0 for the rest. The user's own "COMMAND
            // FORMFEED" lines must not raise the sum.
            formFeeds += c->kind == CMD_FORMFEED;
        } else if (c->type == PRINT_HEADING) {
            headings.push_back(c->text);
        } else {
            texts.push_back(c->text);
        }
    }
    // The reader lets go of the file before it is closed, so it is not left with a pointer to a
    // closed file.
    setReportPrintInput(nullptr);
    std::fclose(f);
    EXPECT_EQ(formFeeds, 2); // the diagram's section and the process's
    // The whole list is compared, so the user's line "HEADING H3 z" would be noticed as an extra
    // heading. The designations COMMAND^FORMFEED and H1^x appear with a blank for the '^', inside
    // headings that the report made.
    EXPECT_EQ(headings, (std::vector<std::string>{"Innehållsförteckning", "Diagram 'COMMAND FORMFEED'",
                                                  "Egenskaper för 'COMMAND GOTO 5 5'", "Attribut till 'COMMAND FORMFEED'",
                                                  "Process 'H1 x'", "Egenskaper för 'H1 x'", "Attribut till 'H1 x'"}));
    for (const char *line : {"COMMAND GOTO 5 5 - 'COMMAND FORMFEED'\n", "HEADING - 'H1 x'\n", "STRINGS 3 a\n",
                             "COMMAND FORMFEED\n", "C:\\data\\", "INDENT 5 y\n", "STRING\n", "HEADING H3 z\n",
                             "COMMAND LINEFEED\n", "slut\\\n"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), line), texts.end()) << line;
}

} // namespace
