// The search window's words through its command loop, without a window: pages made by "sök"
// and "stryk" and stepped through, the history's limits, the boxes of unknown words and of a
// lost diagram, the command history and its reserved words, the start commands, the controls'
// lines, "framhäv" on the diagram's objects, and the rows of the tool windows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/analysis_iface.h"
#include "model/childtable.h"
#include "frame/strlist.h"
#include "list/alloc.h"
#include "list/compactrows.h"
#include "list/los.h"
#include "model/attribute.h"
#include "analysis/rows.h"
#include "test_searchgui_fixture.h"
#include "analysis/macro_engine.h"

namespace {

using Strings = std::vector<std::string>;

// X = 1 finds a, c and e, and Y = 1 finds a, b, d and e, so one search after the other leaves a
// and e. Row d has no X entry at all, which lets the cases below see that a row lacking the column
// is not found by a search on it.
const std::vector<Strings> kRows = {
    {"NAMN=a", "X=1", "Y=1"}, {"NAMN=b", "X=2", "Y=1"}, {"NAMN=c", "X=1", "Y=2"},
    {"NAMN=d", "Y=1"},        {"NAMN=e", "X=1", "Y=1"},
};

class SearchCommands : public SearchGuiTest {
protected:
    // The page's name as the last title shows it: what follows the first ": ", or an empty text
    // when the title has none. At least one title must have been recorded, since back() is
    // undefined on an empty vector.
    std::string lastTitleSuffix() const {
        const std::string &t = fake.titles.back();
        std::size_t at = t.find(": ");
        return at == std::string::npos ? "" : t.substr(at + 2);
    }
    // Adds up the comparisons, each worth 0 or 1, over the boxes recorded so far in the test.
    int boxesTitled(const std::string &title) const {
        int n = 0;
        for (const HostBox &b : host.boxes) n += b.title == title;
        return n;
    }
};

} // namespace

// A step count below 1 counts as one step and one past the end stops at the end page. With pages 0
// (every row), 1 (x) and 2 (y), "backa -3" goes from 2 to 1, "backa 99" to 0, and a "nästa" number
// too large for an integer goes to 2. In the last case the new search looks in page 1, where c
// still is, and not in page 2, which lacks it.
TEST_F(SearchCommands, SearchesMakePagesThatBackaAndNastaStepThrough) {
    const std::string x = "sök $X = 1", y = "sök $Y = 1";
    struct {
        Strings lines;
        Strings names;
        std::string suffix;
    } cases[] = {
        {{x}, {"a", "c", "e"}, x},
        {{x, y}, {"a", "e"}, y},
        {{x, "backa"}, {"a", "b", "c", "d", "e"}, "<Visa alla rader>"},
        {{x, y, "backa 0"}, {"a", "c", "e"}, x},
        {{x, y, "backa -3"}, {"a", "c", "e"}, x},
        {{x, y, "backa 99"}, {"a", "b", "c", "d", "e"}, "<Visa alla rader>"},
        {{x, y, "backa 99", "nästa"}, {"a", "c", "e"}, x},
        {{x, y, "backa 99", "nästa 99999999999999999999"}, {"a", "e"}, y},
        {{x, "nästa"}, {"a", "c", "e"}, x},
        {{"backa"}, {"a", "b", "c", "d", "e"}, "<Visa alla rader>"},
        {{x, y, "backa", "sök $NAMN = c"}, {"c"}, "sök $NAMN = c"},
    };
    // Each case gets a new window, but open() keeps the old titles and labels, so only the last of
    // each belongs to the case. The cells can be read after run() has closed the window because
    // they stay until the next refill.
    for (const auto &k : cases) {
        ASSERT_TRUE(open(kRows));
        run(k.lines);
        EXPECT_EQ(column("NAMN"), k.names) << k.lines.back();
        EXPECT_EQ(lastTitleSuffix(), k.suffix) << k.lines.back();
        EXPECT_EQ(fake.labels.back(), "Antal rader: " + std::to_string(k.names.size()) + "          ");
    }
    // Boxes pile up over the cases, so this one check after the loop covers them together: a step
    // too far is cut short without a message.
    EXPECT_TRUE(host.boxes.empty());
}

// "backa" goes from page 2 to page 1, and the next search puts its result in the place of the old
// page 2. The closing "nästa" then has no page ahead and stays on c. The combo lists the newest
// page first and must lose the item of the cut page, or its items would no longer match the pages.
TEST_F(SearchCommands, ASearchAfterBackaCutsTheLaterPagesAndTheirItems) {
    ASSERT_TRUE(open(kRows));
    run({"sök $X = 1", "sök $Y = 1", "backa", "sök $NAMN = c", "nästa"});
    EXPECT_EQ(fake.combos[SEARCH_RESULT_COMBO], (Strings{"sök $NAMN = c", "sök $X = 1", "<Visa alla rader>"}));
    EXPECT_EQ(column("NAMN"), Strings{"c"});
}

// X = 9 finds nothing and makes an empty page 1. The three lines after it would each add an item
// if they made a page, so a combo with only two items shows that they did not.
TEST_F(SearchCommands, SearchAndStrykOnAnEmptyPageDoNothing) {
    ASSERT_TRUE(open(kRows));
    run({"sök $X = 9", "sök $X = 1", "stryk", "stryk $X = 1"});
    EXPECT_EQ(fake.emptyPage, 1);
    EXPECT_TRUE(fake.cells.empty());
    EXPECT_EQ(fake.combos[SEARCH_RESULT_COMBO], (Strings{"sök $X = 9", "<Visa alla rader>"}));
    EXPECT_TRUE(host.boxes.empty());
}

TEST_F(SearchCommands, ASearchWithAnErrorGivesItsLineBackAndNoPage) {
    ASSERT_TRUE(open(kRows));
    run({"sök $OKÄND = 1"});
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].title, "Q9 rapport");
    // rfind from position 0 tests for a prefix, so the message may go on after the column name.
    EXPECT_EQ(host.boxes[0].text.rfind("Syntaxfel: okänt kolumnnamn \"OKÄND\"", 0), 0u);
    EXPECT_EQ(fake.texts[SEARCH_COMMAND_COMBO], "sök $OKÄND = 1");
    EXPECT_EQ(fake.combos[SEARCH_RESULT_COMBO], Strings{"<Visa alla rader>"});
    // open() clears the edit fields, so the text given back by the search is gone before "stryk"
    // is tried. The field must then stay empty: unlike "sök", "stryk" with an error does not hand
    // its line back, and its box has another title.
    ASSERT_TRUE(open(kRows));
    run({"stryk $OKÄND = 1"});
    EXPECT_EQ(host.boxes.back().title, "Q9 rapport - Systemfel");
    EXPECT_EQ(fake.texts[SEARCH_COMMAND_COMBO], "");
}

// With a condition, "stryk" takes the matching rows out of the page shown: from a, c and e, Y = 1
// removes a and e and leaves c. Without one it shows the rows of the page before that the last
// search did not find, here b and d. On page 0 there is no search to take back, so the rows stay
// as they are.
TEST_F(SearchCommands, StrykRemovesTheFoundRowsOrTheLastSearchsRows) {
    struct {
        Strings lines;
        Strings names;
    } cases[] = {
        {{"stryk $X = 1"}, {"b", "d"}},
        {{"sök $X = 1", "stryk"}, {"b", "d"}},
        {{"sök $X = 1", "stryk $Y = 1"}, {"c"}},
        // The last page sorted otherwise: matched by identity, the complement stays true.
        {{"sök $X = 1", "sorteringslista NAMN=fallande", "stryk"}, {"b", "d"}},
        {{"stryk"}, {"a", "b", "c", "d", "e"}},
    };
    for (const auto &k : cases) {
        ASSERT_TRUE(open(kRows));
        run(k.lines);
        EXPECT_EQ(column("NAMN"), k.names) << k.lines.back();
    }
    EXPECT_TRUE(host.boxes.empty());
}

// Page 0 takes one of the places, so with a limit of 100 only 99 searches fit. Of the 102 typed,
// the last three are refused, each with its own box, and the combo stays at 100 items.
TEST_F(SearchCommands, TheHistoryHoldsAHundredPagesThenRefusesWithABox) {
    ASSERT_TRUE(open(kRows));
    run(Strings(SEARCH_HISTORY_MAX + 2, "sök $X = 1"));
    EXPECT_EQ(fake.combos[SEARCH_RESULT_COMBO].size(), (std::size_t)SEARCH_HISTORY_MAX);
    ASSERT_EQ(host.boxes.size(), 3u);
    EXPECT_EQ(host.boxes[0].title, "Systemfel");
    EXPECT_EQ(host.boxes[0].text, "Kan inte utöka sökhistoriken.");
}

// The % signs must come through in the box unchanged, which they would not if the typed line were
// used as a format. The line is typed again after a search and must move to the front of the
// history without a second item; left in its old place it would come after "sök $X = 1".
TEST_F(SearchCommands, AnUnknownWordIsBoxedAndStillRecorded) {
    ASSERT_TRUE(open(kRows));
    run({"okänt ord %s %n", "sök $X = 1", "okänt ord %s %n"});
    ASSERT_EQ(boxesTitled("Macro i sök"), 2);
    EXPECT_EQ(host.boxes[0].text, "Okänt kommando [okänt ord %s %n]");
    EXPECT_EQ(fake.combos[SEARCH_COMMAND_COMBO], (Strings{"okänt ord %s %n", "sök $X = 1"}));
}

// Two "No" words need two "Yes" words before a line is recorded, so a and b are left out and c is
// the first one in. "Reset" lifts the following "No" at once, so d is recorded, and the second c
// moves to the front.
TEST_F(SearchCommands, ReservedWordsCountAndOnlyOtherLinesAreRecorded) {
    ASSERT_TRUE(open(kRows));
    for (const char *line : {"_internalCmdHistoryNo_", "_internalCmdHistoryNo_", "a", "_internalCmdHistoryYes_", "b",
                             "_internalCmdHistoryYes_", "c", "_internalCmdHistoryNo_", "_internalCmdHistoryReset_", "d",
                             "c"})
        cmdHistoryHook(line, list);
    EXPECT_EQ(fake.combos[SEARCH_COMMAND_COMBO], (Strings{"c", "d"}));
    // The loop gives 101 lines, rad 0 to rad 100. The oldest items fall out at the back, so c, d
    // and rad 0 are gone and exactly 100 remain.
    for (int i = 0; i < SEARCH_HISTORY_MAX + 1; ++i) cmdHistoryHook(("rad " + std::to_string(i)).c_str(), list);
    const Strings &items = fake.combos[SEARCH_COMMAND_COMBO];
    ASSERT_EQ(items.size(), (std::size_t)SEARCH_HISTORY_MAX);
    EXPECT_EQ(items.front(), "rad 100");
    EXPECT_EQ(items.back(), "rad 1");
    // A saturated counter still counts: no wrap past the range makes recording start again.
    for (int i = 0; i < 3; ++i) cmdHistoryHook("_internalCmdHistoryYes_", list);
    EXPECT_GE(historyCounter(), 1);
}

// A window closed while its macro runs never hears the macro's end: the next window records
// its lines all the same.
TEST_F(SearchCommands, AWindowClosedInsideAMacroLeavesTheNextOneRecording) {
    ASSERT_TRUE(open(kRows));
    // This "No" never gets its "Yes". The fixture resets the counter only in SetUp, so recording
    // in the second window depends on the program's own code setting it back.
    cmdHistoryHook("_internalCmdHistoryNo_", list);
    run({"stopp"});
    ASSERT_FALSE(fake.exists);
    ASSERT_TRUE(open(kRows));
    run({"sök $X = 1"});
    EXPECT_EQ(fake.combos[SEARCH_COMMAND_COMBO], (Strings{"sök $X = 1"}));
}

// The start commands go through the same history as typed lines, newest first, while the empty
// ones leave no item. No line is typed, so the reader closes the window when the start list is
// used up. The list stays the test's own and is freed after the loop has ended.
TEST_F(SearchCommands, StartCommandsRunInOrderEmptyOnesSkipped) {
    strlist *start = nullptr;
    ASSERT_TRUE(strlist_create(&start, 4));
    for (const char *line : {"", "kolumnlista NAMN X", "", "sorteringslista NAMN=fallande"}) strlist_append(start, line);
    ASSERT_TRUE(open(kRows));
    run({}, start);
    strlist_free(start);
    EXPECT_EQ(fake.columns, (Strings{"NAMN", "X"}));
    EXPECT_EQ(column("NAMN"), (Strings{"e", "d", "c", "b", "a"}));
    EXPECT_EQ(fake.combos[SEARCH_COMMAND_COMBO], (Strings{"sorteringslista NAMN=fallande", "kolumnlista NAMN X"}));
}

TEST_F(SearchCommands, ALostDiagramDropsEveryWordButStopp) {
    ASSERT_TRUE(open(kRows));
    removeChild(window);
    // The test has removed the diagram itself, so TearDown must not remove it again.
    registered = false;
    run({"sök $X = 1", "stopp", "sök $X = 1"});
    EXPECT_EQ(boxesTitled("Q9 - diagramfönster saknas"), 1);
    EXPECT_EQ(host.boxes[0].text,
              "Diagrammet som sökverktyget visar finns inte kvar på ritbordet.\n\nStäng sökverktyget, öppna diagrammet och "
              "starta sökverktyget igen.");
    // The third line is still waiting, so the loop ended at "stopp" and not because the lines ran
    // out.
    EXPECT_EQ(fake.typed.size(), 1u) << "stopp ended the loop";
    EXPECT_FALSE(fake.exists);
    EXPECT_FALSE(isSearchGuiOpen());
}

// "hjälp -" opens the page directly, while "hjälp" with a word runs help.mcr, which writes its
// text and then opens the page with its own "hjälp -". The written texts are kept between the two
// windows, so a single "hjälpen" at the end shows that the first command did not run the macro.
TEST_F(SearchCommands, HjalpOpensThePageOrRunsTheHelpMacro) {
    writeFile(host.programFolder + "help.mcr", "skriv hjälpen\nhjälp -\n");
    ASSERT_TRUE(open(kRows));
    run({"hjälp -"});
    EXPECT_EQ(fake.helpOpened, 1);
    ASSERT_TRUE(open(kRows));
    run({"hjälp sök"});
    EXPECT_EQ(fake.written, Strings{"hjälpen"});
    EXPECT_EQ(fake.helpOpened, 2);
}

TEST_F(SearchCommands, TheControlsLinesGoToTheQueue) {
    ASSERT_TRUE(open(kRows));
    ctrls *c = searchRecord(list);
    macro_client *client = newMacroClient();
    ASSERT_TRUE(client);
    // Reads the queue from front to back and empties it, so the next check sees only what came
    // after. Each text is copied before los_shift takes it out, and whoever takes it out must free
    // it with wfree.
    auto queue = [&] {
        Strings v;
        for (uint32_t i = 0; i < client->queue->count; ++i) v.push_back((char *)client->queue->elements[i]);
        while (client->queue->count) wfree(los_shift(client->queue));
        return v;
    };
    // On page 0 a blank line queues nothing, but the client is still marked as having input.
    runClicked(c, client, " \t");
    EXPECT_EQ(queue(), Strings{});
    EXPECT_EQ(client->inputReady, 1);
    // The page number is set by hand. From page 2 an empty line becomes "backa 2", the two steps
    // back to page 0, while a line with words adds nothing to the queue.
    c->current = 2;
    runClicked(c, client, "");
    EXPECT_EQ(queue(), Strings{"backa 2"});
    runClicked(c, client, "sök $X = 1");
    EXPECT_EQ(queue(), Strings{});
    applyViewClicked(c, client, "NAMN X");
    showAllClicked(client, 1);
    showAllClicked(client, 0);
    rowSelected(client, 3);
    sortColumn(c, client, "NAMN", 0, 0);
    // Each control puts its line at the front, so the queue shows the calls in reverse: the sort
    // came last and stands first.
    EXPECT_EQ(queue(), (Strings{"sorteringslista NAMN=stigande", "framhäv 3", "döljtomma", "visatomma", "kolumnlista NAMN X"}));
    sortColumn(c, nullptr, "NAMN", 0, 0);
    EXPECT_EQ(host.boxes.back().text, "Kan inte hämta kontrollblock för kolumnsortering");
    // Page 2 was never made, so the number goes back to the one page the record has before
    // TearDown closes the window.
    c->current = 0;
    freeMacroClient(client);
    char out[SEARCH_LINE_SIZE];
    // The text for every column and an empty view are replaced by the chosen name; a view that
    // already names columns gets the name after a blank.
    struct {
        const char *view, *name, *text;
    } chosen[] = {{"<Visa alla kolumner>", "NAMN", "NAMN"}, {"", "X", "X"}, {"NAMN", "X", "NAMN X"}};
    for (const auto &k : chosen) {
        ASSERT_EQ(addChosenColumn(c, k.view, k.name, out, sizeof out), 1);
        EXPECT_STREQ(out, k.text);
    }
    // 2045 letters, a blank and NAMN make 2050 characters, more than the line holds: the call must
    // return 0 and show the box.
    EXPECT_EQ(addChosenColumn(c, std::string(2045, 'A').c_str(), "NAMN", out, sizeof out), 0);
    EXPECT_EQ(host.boxes.back().text, "Max antal valda kolumner uppnått.\n\nKunde inte lägga till senaste val.");
}

// ---- the diagram's objects ------------------------------------------------------------------

namespace {
// Tests against the fixture's own objects: objectRows() gives the rows the tool windows would get,
// and drawn() tells which objects were drawn since it was last asked.
class SearchDiagram : public SearchGuiTest {
protected:
    // Rows of the diagram's objects, as the tool windows get them.
    std::vector<Strings> objectRows() {
        Q9List *rows = createlist(8);
        // EXPECT and not ASSERT, because an ASSERT can only be used in a function that returns
        // void.
        EXPECT_EQ(PrepareLOLONS(env, rows, 1), 1);
        std::vector<Strings> out;
        for (uint32_t i = 0; i < rows->count; ++i) {
            Strings r;
            const Q9List *row = static_cast<const Q9List *>(rows->elements[i]);
            for (uint32_t k = 0; k < row->count; ++k) r.push_back((char *)row->elements[k]);
            out.push_back(r);
        }
        freeCompactRows(rows);
        return out;
    }
    Strings drawn() {
        Strings v;
        for (const DrawCall &d : recorder.calls) v.push_back(d.name);
        recorder.calls.clear();
        return v;
    }
};
} // namespace

// With nothing marked the rows are the border, p1 and p2 in that order, so p1 is row 1. Marking p1
// narrows the same call to that single object. A null Env gives 0 and a box.
TEST_F(SearchDiagram, ToolRowsAreTheMarkedObjectsElseAllButTheMargin) {
    Process *p1 = process("p1", 100, 100, 200, 200);
    process("p2", 300, 100, 400, 200);
    std::vector<Strings> all = objectRows();
    ASSERT_EQ(all.size(), 3u) << "border and two processes";
    EXPECT_EQ(all[1][0], "TYP=process");
    EXPECT_EQ(all[1][1], "NAMN=p1");
    insertMarked(p1, env);
    std::vector<Strings> marked = objectRows();
    ASSERT_EQ(marked.size(), 1u);
    EXPECT_EQ(marked[0][1], "NAMN=p1");
    EXPECT_EQ(PrepareLOLONS(nullptr, nullptr, 1), 0);
    EXPECT_EQ(host.boxes.back().title, "PrepareLOLONS");
    EXPECT_EQ(host.boxes.back().text, "Systemfel - Hittade inte korrekt Env till hChild.");
}

// The numbers are rows of the list, counted from 0 at the border. In the second case only 2 names
// a drawable row: -1, 3 and the huge number lie outside rows 0 to 2 and are skipped without ending
// the command.
TEST_F(SearchDiagram, FramhavDrawsTheRowsObjectsEmphasisedAndPutsTheirStateBack) {
    process("p1", 100, 100, 200, 200);
    process("p2", 300, 100, 400, 200);
    std::vector<Strings> rows = objectRows();
    struct {
        const char *line;
        Strings objects;
    } cases[] = {
        {"framhäv 1", {"p1"}},
        {"framhäv 2 x -1 3 99999999999999999999", {"p2"}}, // x is row 0, the border
        {"framhäv", {"p1", "p2"}}, // the border is never drawn this way
        {"framhäv 0", {}},
    };
    for (const auto &k : cases) {
        ASSERT_TRUE(open(rows));
        // Cleared after open(), so that only the command's own drawing is compared.
        recorder.calls.clear();
        run({k.line});
        EXPECT_EQ(drawn(), k.objects) << k.line;
    }
    // The objects from index 2 on must have no emphasis left after the commands above.
    for (int i = 2; i < env->nextObj; ++i) EXPECT_EQ(set_cursor_inside(env->objTab[i], 0), 0);
    // The selected row's emphasis goes with the window.
    ASSERT_TRUE(open(rows));
    // Row 2 is p2, which must be drawn once more as the window goes. The end is called directly
    // here, so exists is cleared by hand; otherwise TearDown would end the same window a second
    // time.
    fake.selection = 2;
    recorder.calls.clear();
    searchWindowGone(list);
    fake.exists = false;
    EXPECT_EQ(drawn(), Strings{"p2"});
}

// 254 processes and the border make 255 rows. A block for each attribute text would alone cost 254
// * 40 = 10160 blocks, so the bound of 255 * 3 + 8 = 773 holds only while a row's texts share
// their blocks.
TEST_F(SearchDiagram, AFullDiagramsRowsAndTheirCopyStayFarFromTheAllocatorsLimit) {
    // The reader's limits: 254 objects, 40 attributes each.
    for (int i = 0; i < 254; ++i) {
        Process *p = process(("p" + std::to_string(i)).c_str(), 10 * i, 10, 10 * i + 8, 18);
        for (int a = 0; a < 40; ++a)
            addObjAttr(p, ("ATTRIBUT" + std::to_string(a)).c_str(), std::to_string(i * a).c_str(), 1, nullptr);
    }
    // Counted after the model is built, so the differences below show the cost of the rows and of
    // the window's copy alone.
    int before = wallocCount();
    Q9List *rows = createlist(256);
    ASSERT_EQ(PrepareLOLONS(env, rows, 1), 1);
    int withRows = wallocCount();
    registerDiagram();
    setSearchGuiWindows(window, list);
    ctrls *c = nullptr;
    // The record is made without open(), which would build and free its rows itself and leave no
    // place to count between the steps.
    ASSERT_EQ(newSearchRecord(list, window, rows, nullptr, "d.q9", &c), SEARCH_FILLED);
    int withCopy = wallocCount();
    // The rows go before the window does: the record must live on its own copy and free only that.
    freeCompactRows(rows);
    searchWindowGone(list);
    // The model holds most of the allocator's blocks itself; the rows and the window's copy
    // cost three blocks a row each.
    EXPECT_LT(withRows - before, 255 * 3 + 8);
    EXPECT_LT(withCopy - withRows, 255 * 3 + 400) << "page 0 and three copies of each column name";
    EXPECT_LT(withCopy, WMALLOC_LIMIT - 1024);
}
