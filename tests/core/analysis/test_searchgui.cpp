// The list window's record without a window: page 0 and its columns, the title, the column
// choice with its check and wildcard, column drags and widths, the sort keys of header clicks
// and of "sorteringslista".
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "analysis/macro.h"
#include "analysis/macro_engine.h"
#include "list/alloc.h"
#include "list/los.h"
#include "test_searchgui_fixture.h"
#include "analysis/searchgui_record.h"

namespace {

using Strings = std::vector<std::string>;

// ANTAL has a text value, BELOPP only numbers, KOMMENTAR is empty everywhere.
const std::vector<Strings> kRows = {
    {"TYP=process", "NAMN=p1", "BETECKNING=Plock", "ANTAL=10", "BELOPP=200"},
    {"TYP=lager", "NAMN=s1", "BETECKNING=Order", "ANTAL=3", "KOMMENTAR="},
    {"TYP=process", "NAMN=p2", "BETECKNING=Pack", "ANTAL=x2", "BELOPP=-5.5"},
};

class SearchRecord : public SearchGuiTest {};

} // namespace

// KOMMENTAR is empty wherever it occurs, so page 0 leaves it out, while the column combo offers
// all six names.
TEST_F(SearchRecord, PageZeroShowsTheColumnsThatHoldValuesInByteOrder) {
    ASSERT_TRUE(open(kRows));
    EXPECT_EQ(fake.columns, (Strings{"ANTAL", "BELOPP", "BETECKNING", "NAMN", "TYP"}));
    EXPECT_EQ(column("NAMN"), (Strings{"p1", "s1", "p2"}));
    EXPECT_EQ(fake.titles.back(), "Sök i Orderflode.q9: <Visa alla rader>");
    EXPECT_EQ(fake.labels.back(), "Antal rader: 3          ");
    EXPECT_EQ(fake.combos[SEARCH_COLUMN_COMBO], (Strings{"ANTAL", "BELOPP", "BETECKNING", "KOMMENTAR", "NAMN", "TYP"}));
    EXPECT_EQ(fake.combos[SEARCH_VIEW_COMBO], Strings{"<Visa alla kolumner>"});
    EXPECT_EQ(fake.texts[SEARCH_VIEW_COMBO], "<Visa alla kolumner>");
    EXPECT_EQ(fake.combos[SEARCH_RESULT_COMBO], Strings{"<Visa alla rader>"});
    EXPECT_EQ(fake.emptyPage, 0);
    EXPECT_TRUE(isSearchGuiOpen());
}

// One value that is no number decides: ANTAL has 10 and 3 but also x2, and becomes a. BELOPP stays
// n although row 1 lacks it.
TEST_F(SearchRecord, ColumnTypesFollowTheValuesAnEmptyValueCountingAsANumber) {
    ASSERT_TRUE(open(kRows));
    run({"egenskap ANTAL BELOPP KOMMENTAR TYP OKÄND"});
    EXPECT_EQ(fake.written, (Strings{"ANTAL=a", "BELOPP=n", "KOMMENTAR=n", "TYP=a", "finns ej"}));
}

// The row without slots is dropped, leaving two; the last keeps TYP=x and NAMN=c but not the null
// between them. NAMN occurs three times and is listed once.
TEST_F(SearchRecord, EmptySlotsRowsAndRepeatedNamesAreNotKept) {
    Q9List *set = rowsOf({{"NAMN=a", "NAMN=b"}, {}, {"TYP=x"}});
    Q9List *holed = static_cast<Q9List *>(set->elements[2]);
    los_appendCopy(holed, nullptr); // a missing slot
    los_appendCopy(holed, "NAMN=c");
    registerDiagram();
    setSearchGuiWindows(window, list);
    ctrls *c = nullptr;
    ASSERT_EQ(newSearchRecord(list, window, set, nullptr, "d.q9", &c), SEARCH_FILLED);
    // The input is freed before the page is read, so the page must be the record's own copy.
    lolons_free(set);
    EXPECT_EQ(currentPage(c)->count, 2u);
    EXPECT_EQ(static_cast<Q9List *>(currentPage(c)->elements[1])->count, 2u);
    ASSERT_EQ(c->allColumns->count, 2u);
    EXPECT_STREQ(static_cast<char *>(c->allColumns->elements[0]), "NAMN");
    searchWindowGone(list);
}

// refuseEmptyRows answers 1 when it has shown the box. newSearchRecord refuses such a set by
// itself as well and leaves the caller's pointer null.
TEST_F(SearchRecord, ARowSetWithoutRowsIsRefusedWithItsBox) {
    Q9List *none = createlist(1);
    EXPECT_EQ(refuseEmptyRows(window, none), 1);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].title, "Q9 - sökverktyg");
    EXPECT_EQ(host.boxes[0].text, "Det finns ingen information att visa för den valda rapporten.");
    ctrls *c = nullptr;
    EXPECT_EQ(newSearchRecord(list, window, none, nullptr, "d.q9", &c), SEARCH_NO_ROWS);
    EXPECT_EQ(c, nullptr);
    listfree(none);
}

// A loop whose window is gone is still ending while its engine lives: a list opened from the
// messages it reads meanwhile is refused, and none is once the engine is closed.
TEST_F(SearchRecord, ASecondListIsRefusedUntilTheLoopBeforeItHasEnded) {
    ASSERT_EQ(initMacroEngine(), 0);
    EXPECT_EQ(refuseSecondListWindow(), 1);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].title, "Q9: sök/summera/jobblista");
    EXPECT_EQ(closeMacroEngine(), 0);
    EXPECT_EQ(refuseSecondListWindow(), 0);
    EXPECT_EQ(host.boxes.size(), 1u);
}

TEST_F(SearchRecord, TheCopyOfTheRowsIsBudgetedAndRefusedNearTheAllocatorsLimit) {
    // Copying this takes at least 600 blocks, 400 strings and 200 row lists, against about 1200
    // left free. It is made before the filling loop, whose count of live blocks therefore includes
    // it.
    Q9List *set = rowsOf(std::vector<Strings>(200, Strings{"NAMN=a", "TYP=b"}));
    // What is left is less than the copy and the reserve the rest of the program needs.
    std::vector<void *> held;
    while (wallocCount() < WMALLOC_LIMIT - 1200) held.push_back(wmalloc2(1));
    int before = wallocCount();
    ctrls *c = nullptr;
    EXPECT_EQ(newSearchRecord(list, window, set, nullptr, "d.q9", &c), SEARCH_NO_MEMORY);
    // A refused copy must give back whatever it had taken.
    EXPECT_EQ(wallocCount(), before);
    for (void *b : held) wfree(b);
    lolons_free(set);
    EXPECT_EQ(c, nullptr);
}

// A null prefix becomes "Sök i", and a long one is cut to 31 characters, here inside "trettioett".
// The marked count is left out at 0, singular at 1 and plural at 3; an empty suffix takes the
// colon with it.
TEST_F(SearchRecord, TheTitleNamesPrefixDiagramMarkedObjectsAndSuffix) {
    struct {
        const char *prefix;
        int marked;
        const char *suffix;
        const char *title;
    } cases[] = {
        {nullptr, 0, "", "Sök i Orderflode.q9"},
        {"Artiklar i", 1, "sök $A = b", "Artiklar i Orderflode.q9, 1 markerat objekt: sök $A = b"},
        {nullptr, 3, "<Visa alla rader>", "Sök i Orderflode.q9, 3 markerade objekt: <Visa alla rader>"},
        {"ett prefix som är längre än trettioett tecken", 0, "", "ett prefix som är längre än tre Orderflode.q9"},
    };
    for (const auto &k : cases) {
        // Set before open(), because the new record takes the count and resets it to 0.
        setSearchGuiMarkedCount(k.marked);
        ASSERT_TRUE(open(kRows, k.prefix));
        ctrls *c = searchRecord(list);
        char title[SEARCH_LINE_SIZE];
        EXPECT_EQ(std::string(buildSearchTitle(c, title, sizeof title, k.suffix)), k.title);
        EXPECT_EQ(takeSearchGuiMarkedCount(), 0) << "the count is taken by the record";
        searchWindowGone(list);
        fake.exists = false;
    }
    ASSERT_TRUE(open(kRows));
    char title[SEARCH_LINE_SIZE];
    EXPECT_EQ(std::strlen(buildSearchTitle(searchRecord(list), title, sizeof title, std::string(3000, 'x').c_str())),
              (std::size_t)SEARCH_TEXT_MAX);
}

// Unknown names are reported and skipped; if no name is left, the view stays as it was. The *
// stands for the columns not yet named, in byte order: after TYP NAMN it adds ANTAL, BELOPP and
// BETECKNING, but the empty KOMMENTAR is not shown.
TEST_F(SearchRecord, ColumnListChecksNamesExpandsTheWildcardAndKeepsTheViewHistory) {
    struct {
        const char *line;
        Strings columns;
        int unknownBoxes;
    } cases[] = {
        {"kolumnlista NAMN TYP", {"NAMN", "TYP"}, 0},
        {"kolumnlista OKÄND", {"NAMN", "TYP"}, 1},     // unchanged
        {"kolumnlista BELOPP OKÄND", {"BELOPP"}, 1},   // the rest shown
        {"kolumnlista TYP NAMN *", {"TYP", "NAMN", "ANTAL", "BELOPP", "BETECKNING"}, 0},
        {"kolumnlista", {"ANTAL", "BELOPP", "BETECKNING", "NAMN", "TYP"}, 0},
        {"kolumnlista <Visa alla kolumner>", {"ANTAL", "BELOPP", "BETECKNING", "NAMN", "TYP"}, 0},
        {"kolumnlista   NAMN    TYP   ", {"NAMN", "TYP"}, 0},
    };
    // Each case on a fresh window that shows NAMN TYP first, so "unchanged" is visible.
    for (const auto &k : cases) {
        ASSERT_TRUE(open(kRows));
        // Boxes pile up over the cases, so only those after this mark are counted.
        std::size_t before = host.boxes.size();
        run({"kolumnlista NAMN TYP", k.line});
        EXPECT_EQ(fake.columns, k.columns) << k.line;
        int unknown = 0;
        for (std::size_t i = before; i < host.boxes.size(); ++i) unknown += host.boxes[i].title == "Q9: okänt kolumnnamn";
        EXPECT_EQ(unknown, k.unknownBoxes) << k.line;
    }
    ASSERT_TRUE(open(kRows));
    run({"kolumnlista NAMN TYP *"});
    // The history holds the expanded line, including KOMMENTAR, which is not shown, and a blank
    // after the last name. It goes in ahead of the standing entry.
    EXPECT_EQ(fake.combos[SEARCH_VIEW_COMBO], (Strings{"NAMN TYP ANTAL BELOPP BETECKNING KOMMENTAR ", "<Visa alla kolumner>"}));
    EXPECT_EQ(fake.texts[SEARCH_VIEW_COMBO], "");
}

TEST_F(SearchRecord, AColumnWithABlankInItsNameIsNotShownInPieces) {
    // The wildcard adds "X Y" whole; as words it comes apart into names that are no columns.
    ASSERT_TRUE(open({{"A=1", "X Y=2", "B=3"}}));
    run({"kolumnlista B *"});
    EXPECT_EQ(fake.columns, (Strings{"B", "A"}));
}

// Known names on the same line still take effect: ANTAL goes away, and NAMN, already shown, is
// added a second time at the end. The box text is singular for one unknown name and plural for
// two.
TEST_F(SearchRecord, UnknownColumnsAreNamedOnePerLine) {
    ASSERT_TRUE(open(kRows));
    run({"läggtill NAMN OKÄND", "tabort ANTAL X Y"});
    ASSERT_EQ(host.boxes.size(), 2u);
    EXPECT_EQ(host.boxes[0].text, "Denna kolumn finns ej\n\nOKÄND");
    EXPECT_EQ(host.boxes[1].text, "Dessa kolumner finns ej\n\nX\nY");
    EXPECT_EQ(fake.columns, (Strings{"BELOPP", "BETECKNING", "NAMN", "TYP", "NAMN"}));
}

// visatomma shows six columns and the four lines ask for 1200 more; the list must end at exactly
// SEARCH_COLUMNS_MAX.
TEST_F(SearchRecord, AddedColumnsStopAtTheLimitWithABox) {
    ASSERT_TRUE(open(kRows));
    std::string line = "läggtill";
    for (int i = 0; i < 300; ++i) line += " NAMN";
    run({"visatomma", line, line, line, line});
    EXPECT_EQ(fake.columns.size(), (std::size_t)SEARCH_COLUMNS_MAX);
    ASSERT_FALSE(host.boxes.empty());
    EXPECT_EQ(host.boxes.back().title, "Q9: internt fel");
    EXPECT_EQ(host.boxes.back().text, "Kan inte utföra kommandot");
}

TEST_F(SearchRecord, ShowingAllColumnsAddsTheEmptyOnesAndHidingTakesThemAway) {
    ASSERT_TRUE(open(kRows));
    run({"visatomma"});
    EXPECT_EQ(fake.columns, (Strings{"ANTAL", "BELOPP", "BETECKNING", "KOMMENTAR", "NAMN", "TYP"}));
    EXPECT_EQ(fake.showAll, 1);
    // A new window starts without KOMMENTAR, so visatomma has to run again before döljtomma has
    // anything to hide.
    ASSERT_TRUE(open(kRows));
    run({"visatomma", "döljtomma"});
    EXPECT_EQ(fake.columns, (Strings{"ANTAL", "BELOPP", "BETECKNING", "NAMN", "TYP"}));
    EXPECT_EQ(fake.showAll, 0);
}

// n aligns right and a left. A new setting replaces the old: after 50 rounds of ANTAL=nb80 a
// single ANTAL=a rules, and the query line writes one entry per column. The settings themselves
// write nothing.
TEST_F(SearchRecord, ATypeSetByEgenskapRulesAloneAndAlignsAtOnce) {
    ASSERT_TRUE(open(kRows));
    std::vector<std::string> lines(50, "egenskap BELOPP=n ANTAL=nb80");
    lines.push_back("egenskap ANTAL=a");
    lines.push_back("egenskap BELOPP ANTAL");
    run(lines);
    EXPECT_EQ(fake.aligned.front(), "BELOPP right");
    EXPECT_EQ(fake.aligned.back(), "ANTAL left");
    EXPECT_EQ(fake.written, (Strings{"BELOPP=n", "ANTAL=a"}));
}

// The dragged column ends at the target's index in both directions. A moved right to 2 lets B and
// C slide left; D moved left to 1 pushes B and C right.
TEST_F(SearchRecord, ADraggedColumnTakesTheTargetsPlace) {
    struct {
        const char *dragged, *target;
        int from, to;
        Strings order;
    } cases[] = {
        {"A", "C", 0, 2, {"B", "C", "A", "D"}},
        {"D", "B", 3, 1, {"A", "D", "B", "C"}},
        {"B", "B", 1, 1, {"A", "B", "C", "D"}},
        {"A", "D", 0, 3, {"B", "C", "D", "A"}},
    };
    for (const auto &k : cases) {
        ASSERT_TRUE(open({{"A=1", "B=2", "C=3", "D=4"}}));
        ctrls *c = searchRecord(list);
        EXPECT_EQ(columnDragged(c, k.dragged, k.target, k.from, k.to), 1);
        Strings order;
        for (uint32_t i = 0; i < c->chosenColumns->count; ++i) order.push_back((char *)c->chosenColumns->elements[i]);
        EXPECT_EQ(order, k.order) << k.dragged << " to " << k.target;
        EXPECT_EQ(columnDragged(c, "X", "A", 0, 1), 0);
        searchWindowGone(list);
        fake.exists = false;
    }
}

// A setting is the name, =, an optional type letter, then b and the width. ANTAL gets a and BELOPP
// n from their values, while NY, which is no column, gets no letter. A later width replaces the
// earlier one, and 1 << 30 is held to 32767.
TEST_F(SearchRecord, AnEdgeDragStoresTheWidthBesideTheType) {
    ASSERT_TRUE(open(kRows));
    ctrls *c = searchRecord(list);
    storeColumnWidth(c, "ANTAL", 80);
    EXPECT_STREQ(columnSetting(c, "ANTAL"), "ANTAL=ab80");
    storeColumnWidth(c, "ANTAL", 120);
    EXPECT_STREQ(columnSetting(c, "ANTAL"), "ANTAL=ab120");
    storeColumnWidth(c, "NY", 40);
    EXPECT_STREQ(columnSetting(c, "NY"), "NY=b40");
    storeColumnWidth(c, "BELOPP", 1 << 30);
    EXPECT_STREQ(columnSetting(c, "BELOPP"), "BELOPP=nb32767");
    // -1 means no width, also for a b without digits. In abcb7 the b before c is passed over and
    // the one before 7 is used; a number too large becomes SEARCH_WIDTH_MAX.
    struct {
        const char *setting;
        int width;
    } widths[] = {{"X=nb120", 120}, {"X=a", -1}, {"X=b", -1}, {"X=nb99999999999999999999", SEARCH_WIDTH_MAX}, {"X=abcb7", 7}};
    for (const auto &w : widths) EXPECT_EQ(settingWidth(w.setting), w.width) << w.setting;
}

// The record is kept between clicks, so each line builds on the one before. A plain click moves
// the key to the front and flips it if it was already there; a new key starts as stigande. Ctrl
// adds a key last but no lower than third, which is why D lands before C. AltGr flips a key where
// it stands.
TEST_F(SearchRecord, HeaderClicksMakeTheKeysTheModifiersAsk) {
    struct Click {
        const char *name;
        int ctrl, altGr;
        const char *line;
    };
    const Click clicks[] = {
        {"A", 0, 0, "sorteringslista A=stigande"},
        {"A", 0, 0, "sorteringslista A=fallande"},
        {"A", 0, 0, "sorteringslista A=stigande"},
        {"B", 1, 0, "sorteringslista A=stigande B=stigande"},
        {"C", 1, 0, "sorteringslista A=stigande B=stigande C=stigande"},
        {"D", 1, 0, "sorteringslista A=stigande B=stigande D=stigande C=stigande"},
        {"B", 0, 1, "sorteringslista A=stigande B=fallande D=stigande C=stigande"},
        {"A", 0, 1, "sorteringslista A=fallande B=fallande D=stigande C=stigande"},
        {"C", 0, 0, "sorteringslista C=fallande A=fallande B=fallande D=stigande"},
    };
    ASSERT_TRUE(open({{"A=1", "B=2", "C=3", "D=4"}}));
    ctrls *c = searchRecord(list);
    for (const Click &k : clicks) {
        char line[SEARCH_LINE_SIZE];
        toggleSortKey(c, k.name, k.ctrl, k.altGr, line, sizeof line);
        EXPECT_STREQ(line, k.line) << k.name << " ctrl " << k.ctrl << " altgr " << k.altGr;
    }
}

// ANTAL holds only numbers, so 10 is above 9, which text order would reverse. Rows a and d tie on
// 10 and NAMN decides. In a mark the first letter is the direction, a or d, and the second the
// type, a or n.
TEST_F(SearchRecord, TheSortLineSortsThePageAndShowsItsKeys) {
    ASSERT_TRUE(open({{"NAMN=a", "ANTAL=10"}, {"NAMN=b", "ANTAL=9"}, {"NAMN=c"}, {"NAMN=d", "ANTAL=10"}}));
    run({"sorteringslista ANTAL=fallande NAMN=stigande"});
    EXPECT_EQ(column("NAMN"), (Strings{"a", "d", "b", "c"})) << "numbers, descending; a row without the key last";
    EXPECT_EQ(fake.marks, (Strings{"ANTAL=dn", "NAMN=aa"}));
    ASSERT_TRUE(open({{"NAMN=a", "ANTAL=10"}, {"NAMN=b", "ANTAL=9"}, {"NAMN=c"}}));
    run({"sorteringslista ANTAL=s"});
    EXPECT_EQ(column("NAMN"), (Strings{"c", "b", "a"})) << "a row without the key first";
}

// Blanks separate keys, so `X =s` comes apart into X and =s. The second is reported as =aa, its
// direction already rewritten into the stored letters. All bad keys of a line share one box.
TEST_F(SearchRecord, MalformedSortKeysAreReportedAndLeftOut) {
    struct {
        const char *line;
        const char *text;
    } cases[] = {
        {"sorteringslista NAMN=s OKÄND",
         "Sorteringsnyckeln \"OKÄND\" är felformaterad.\n\nTroligtvis innehåller kolumnnamnet ett mellanslag.\n"},
        {"sorteringslista X =s NAMN=",
         "Följande sorteringsnycklar är felformaterade.\n\nX\n=aa\nNAMN=\n\nTroligtvis innehåller kolumnnamnet ett "
         "mellanslag.\n"},
    };
    for (const auto &k : cases) {
        ASSERT_TRUE(open({{"NAMN=b"}, {"NAMN=a"}}));
        std::size_t before = host.boxes.size();
        run({k.line});
        ASSERT_EQ(host.boxes.size(), before + 1) << k.line;
        EXPECT_EQ(host.boxes.back().title, "Q9 - internt formatfel");
        EXPECT_EQ(host.boxes.back().text, k.text);
        // A key without =, such as X or OKÄND, must not reach the header.
        for (const std::string &m : fake.marks) EXPECT_NE(m.find('='), std::string::npos) << m;
    }
}

// Written out, each K key takes at least 31 characters: 21 for the name, 9 for =stigande and a
// blank, so 200 keys need over 6000. The clicked A goes first and therefore survives the cut.
TEST_F(SearchRecord, AKeyLineLongerThanALineLeavesKeysOut) {
    ASSERT_TRUE(open({{"A=1"}}));
    ctrls *c = searchRecord(list);
    for (int i = 0; i < 200; ++i) los_appendCopy(c->sortKeys, (std::string(20, 'K') + std::to_string(i) + "=an").c_str());
    char line[SEARCH_LINE_SIZE];
    toggleSortKey(c, "A", 0, 0, line, sizeof line);
    EXPECT_LT(std::strlen(line), (std::size_t)SEARCH_LINE_SIZE);
    EXPECT_EQ(std::string(line).rfind("sorteringslista A=stigande K", 0), 0u);
}
