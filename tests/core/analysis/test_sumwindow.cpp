// The sum window's rows through its command loop, without a window: the sum row of every page
// with rows (most decimals, "---" for text and for numbers of type N), kept last and out of the
// count through searches, removals and sorts, and freed with its page; and the own words of the
// sum, search and job windows beside each other once the diagram is gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "analysis/joblist.h"
#include "analysis/macro.h"
#include "analysis/macro_engine.h"
#include "host.h"
#include "list/los.h"
#include "model/childtable.h"
#include "test_searchgui_fixture.h"

namespace {

using Strings = std::vector<std::string>;

FakeListWindow *g_fake = nullptr;
void (*g_destroy)(Q9Window) = nullptr;

void sumDestroy(Q9Window list) {
    // The window's own end: the sum rows go before the pages.
    freeAllSumRows(searchRecord(list));
    g_destroy(list);
}
void deleteLast(ctrls *, int n) {
    for (int i = 0; i < n && !g_fake->cells.empty(); ++i) g_fake->cells.pop_back();
}
void appendItem(ctrls *, const Q9List *row) {
    Strings line;
    for (const std::string &name : g_fake->columns) {
        const char *entry = lons_find(name.c_str(), row);
        line.push_back(entry ? ns_value(entry) : "");
    }
    g_fake->cells.push_back(line);
}
void label(ctrls *) {
    if (!g_fake->cells.empty() && !g_fake->cells.back().empty() && g_fake->cells.back()[0] == "---")
        g_fake->cells.back()[0] = "Summa";
}

class SumWindow : public SearchGuiTest {
protected:
    void SetUp() override {
        SearchGuiTest::SetUp();
        g_fake = &fake;
        g_destroy = searchView().destroy;
        SearchView v = searchView();
        v.destroy = sumDestroy;
        setSearchView(v);
        previousSums = setJobSumView(JobSumView{nullptr, nullptr, nullptr, nullptr, nullptr, deleteLast, appendItem, label});
    }
    void TearDown() override {
        setJobSumView(previousSums);
        SearchGuiTest::TearDown();
    }
    // Opens the sum window on the rows, runs the lines, and keeps what the last line showed.
    void runSums(const std::vector<Strings> &rows, const Strings &lines) {
        ASSERT_TRUE(open(rows));
        ASSERT_TRUE(openSumRecord(searchRecord(list)));
        shownAtOpening = fake.cells;
        fake.typed.assign(lines.begin(), lines.end());
        // "stopp" closes the window the way the program does, sum rows first.
        fake.typed.push_back("stopp");
        runSumCommands(list, 0, nullptr);
    }
    std::string lastLabel() const { return fake.labels.empty() ? "" : fake.labels.back(); }
    Strings column(const std::string &name) const {
        Strings out;
        for (std::size_t j = 0; j < fake.columns.size(); ++j)
            if (fake.columns[j] == name)
                for (const Strings &row : fake.cells) out.push_back(row[j]);
        return out;
    }
    JobSumView previousSums{};
    std::vector<Strings> shownAtOpening;
};

const std::vector<Strings> kRows = {
    {"NAMN=a", "X=1.5", "Y=1", "Z=12 st"}, {"NAMN=b", "X=2", "Y=2", "Z=1"}, {"NAMN=c", "X=0.25", "Z=2"}};

TEST_F(SumWindow, TheSumRowAddsUpWithTheMostDecimalsAndLeavesTextOut) {
    runSums(kRows, {});
    ASSERT_EQ(shownAtOpening.size(), 5u); // three rows, the separator, the sums
    EXPECT_EQ(shownAtOpening[3], (Strings{"", "", "", ""}));
    EXPECT_EQ(shownAtOpening[4], (Strings{"Summa", "3.75", "3", "---"})); // NAMN is text, Z holds "12 st"
}

TEST_F(SumWindow, ANumberOfTypeNIsNotSummed) {
    runSums(kRows, {"egenskap Y=N"});
    EXPECT_EQ(column("Y").back(), "---");
    EXPECT_EQ(column("X").back(), "3.75");
}

TEST_F(SumWindow, TheSumRowStaysLastAndOutOfTheCount) {
    struct Case {
        Strings lines;
        Strings names; // the NAMN column at the end, the separator and the sum row included
        const char *label;
    } cases[] = {
        {{"sök $Y = 1"}, {"a", "", "Summa"}, "Antal rader: 1          "},
        {{"sorteringslista NAMN=fallande"}, {"c", "b", "a", "", "Summa"}, "Antal rader: 3          "},
        {{"tabort Y", "läggtill Y"}, {"a", "b", "c", "", "Summa"}, "Antal rader: 3          "},
        {{"stryk"}, {"a", "b", "c", "", "Summa"}, "Antal rader: 3          "}, // page 1: nothing
        {{"sök $X > 1", "sök $X = 2", "stryk"}, {"a", "", "Summa"}, "Antal rader: 1          "},
        {{"sök $NAMN = x"}, {}, "Antal rader: 0          "}, // an empty page has no sum rows
    };
    for (const Case &c : cases) {
        TearDown();
        SetUp();
        runSums(kRows, c.lines);
        EXPECT_EQ(column("NAMN"), c.names) << c.lines.back();
        EXPECT_EQ(lastLabel(), c.label) << c.lines.back();
    }
}

TEST_F(SumWindow, TheSumsOfAPageFollowItsRows) {
    runSums(kRows, {"sök $Z != '12 st'"});
    EXPECT_EQ(column("X").back(), "2.25");
    // Z is text by page 0's "12 st": its numbers here are not summed.
    EXPECT_EQ(column("Z").back(), "---");
}

// A box during a handler lets the program's messages run: closing the diagram then ends the
// window while the sum rows are hidden from the handler.
Q9Window g_closeOnBox = nullptr;
Q9Host g_recordingHost{};
int closingBox(Q9Window owner, unsigned flags, const char *title, const char *text) {
    if (Q9Window list = g_closeOnBox) {
        g_closeOnBox = nullptr;
        searchView().destroy(list);
    }
    return g_recordingHost.messageBox(owner, flags, title, text);
}

TEST_F(SumWindow, AWindowEndedDuringAHandlersBoxFreesEveryRowOnce) {
    for (const char *line : {"tabort Q", "läggtill Q", "kolumnlista Q"}) {
        TearDown();
        SetUp();
        ASSERT_TRUE(open(kRows));
        ASSERT_TRUE(openSumRecord(searchRecord(list)));
        g_recordingHost = ::host();
        Q9Host closing = g_recordingHost;
        closing.messageBox = closingBox;
        setHost(closing);
        g_closeOnBox = list;
        const std::size_t before = boxTitles().size();
        fake.typed.assign({line}); // an unknown column: the box comes while the handler runs
        runSumCommands(list, 0, nullptr);
        setHost(g_recordingHost);
        EXPECT_FALSE(fake.exists) << line;
        const Strings titles = boxTitles();
        EXPECT_EQ(Strings(titles.begin() + (long)before, titles.end()), (Strings{"Q9: okänt kolumnnamn"})) << line;
        // The fixture's end counts the blocks: the rows and the sum rows each freed once.
    }
}

// Each window names an unknown word in a box of its own title. With the diagram gone, the
// search window and the job list drop their own words (but "stopp") after the diagram's box;
// the sum window's own words still run on its rows.
TEST_F(SumWindow, OwnWordsOfEachWindowWithTheDiagramGone) {
    struct {
        void (*run)(Q9Window, int, const strlist *);
        bool sums;
        const char *unknownTitle;
        bool needsDiagram;
    } cases[] = {
        {runListWindow, false, "Macro i sök", true},
        {runJobWindow, false, "Macro i jobb", true},
        {runSumCommands, true, "Macro i sum", false},
    };
    for (const auto &k : cases) {
        TearDown();
        SetUp();
        ASSERT_TRUE(open(kRows));
        if (k.sums) {
            ASSERT_TRUE(openSumRecord(searchRecord(list)));
        }
        removeChild(window);
        registered = false;
        const std::size_t before = boxTitles().size();
        fake.typed.assign({"okänt ord", "tabort Y", "stopp"});
        k.run(list, 0, nullptr);
        const Strings titles = boxTitles();
        const Strings expected = k.needsDiagram ? Strings{k.unknownTitle, "Q9 - diagramfönster saknas"}
                                                : Strings{k.unknownTitle};
        EXPECT_EQ(Strings(titles.begin() + (long)before, titles.end()), expected) << k.unknownTitle;
        EXPECT_EQ(std::count(fake.columns.begin(), fake.columns.end(), "Y"), k.needsDiagram ? 1 : 0) << k.unknownTitle;
        EXPECT_FALSE(fake.exists) << "stopp ended the loop";
    }
}

} // namespace

namespace {
// The help program named in the settings gets the page as one argument, also from a folder
// whose path holds blanks; a page the settings quote themselves stays as it is.
const char *g_helpSettings[2];
const char *helpSetting(int which) { return g_helpSettings[which]; }

TEST(JobSumHelp, TheHelpProgramGetsThePageAsOneArgument) {
    const struct {
        const char *program, *page, *line;
    } cases[] = {
        {"rec", "C:\\Program Files\\Q9\\help\\Q9GuiDialogSearchCommands.html",
         "exec rec \"C:\\Program Files\\Q9\\help\\Q9GuiDialogSearchCommands.html\""},
        {"rec", "C:\\Q9\\help\\sida.html", "exec rec \"C:\\Q9\\help\\sida.html\""},
        {"rec -x", "\"C:\\A B\\sida.html\"", "exec rec -x \"C:\\A B\\sida.html\""},
    };
    JobSumView view = defaultJobSumView();
    view.helpSetting = helpSetting;
    const JobSumView previous = setJobSumView(view);
    for (const auto &c : cases) {
        g_helpSettings[0] = c.program;
        g_helpSettings[1] = c.page;
        macro_client *client = newMacroClient();
        ASSERT_TRUE(client);
        char line[] = "hjälp";
        SearchContext context{};
        help_inJob(line, client, &context);
        ASSERT_EQ(client->queue->count, 1u) << c.page;
        EXPECT_STREQ((const char *)client->queue->elements[0], c.line);
        freeMacroClient(client);
    }
    setJobSumView(previous);
}
} // namespace
