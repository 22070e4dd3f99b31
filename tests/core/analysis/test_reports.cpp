// The reports: the walk's labels and marks over small flow graphs, the rows of every kind on
// small diagrams, the material list's depreciation on the worked examples, the sums of the sum
// window, and the start commands' column lines.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "analysis/ancestors.h"
#include "analysis/joblist.h"
#include "analysis/reports.h"
#include "analysis/reports_rows.h"
#include "frame/diag.h"
#include "frame/strlist.h"
#include "list/compactrows.h"
#include "list/los.h"
#include "model/attribute.h"
#include "model/properties.h"
#include "analysis/rows.h"
#include "test_model_fixture.h"

// Checks the report code from the object graph up to the finished text. The Reports fixture builds
// small diagrams whose flows are entered by hand on both ends, runs a walk or a row builder over
// them, and turns the result into plain strings that can be compared. The marked objects, the walk
// and the material list's year are state outside the single call, so the helpers begin and end a
// walk themselves and TearDown resets the year. The material arithmetic, column sums, column lines
// and done marks need no diagram and are tested on bare rows.
void setMaterialListYear(int year);

namespace {

using Strings = std::vector<std::string>;

// A null row gives an empty vector and a null element the text "<NULL>", so a broken row shows up
// as a failed comparison instead of a crash.
Strings texts(const Q9List *row) {
    Strings out;
    for (uint32_t i = 0; row && i < row->count; ++i)
        out.push_back(row->elements[i] ? static_cast<const char *>(row->elements[i]) : "<NULL>");
    return out;
}

// The row holds copies of the entries and belongs to the caller, who releases it with
// lons_freeDeep.
Q9List *rowOf(const Strings &entries) {
    Q9List *row = lons_create(8);
    for (const std::string &e : entries) los_appendCopy(row, e.c_str());
    return row;
}

std::string valueIn(const Strings &row, const std::string &name) {
    for (const std::string &e : row)
        if (e.compare(0, name.size() + 1, name + "=") == 0) return e.substr(name.size() + 1);
    return "<none>";
}

class Reports : public ModelTest {
protected:
    // The rows go first, while the model still stands. The year is put back to 0 because it
    // outlives the fixture and would otherwise reach the next test.
    void TearDown() override {
        freeCompactRows(rows);
        setMaterialListYear(0);
        ModelTest::TearDown();
    }
    Process *proc(const char *name) { return process(name, 100, 100, 200, 200); }
    Store *store(const char *name) { return add(newStore(window, env, name, 300, 300, env->pens[PEN_BLACK])); }
    Resource *resource(const char *name) {
        return add(newResource(window, env, name, 400, 400, 500, 500, env->pens[PEN_BLACK]));
    }
    // A flow from a to b entered in a's out-flows and b's in-flows.
    Pipe *flow(Q9Obj *a, Q9Obj *b) {
        // The counter is static, so flow names stay unique within a diagram and go on counting
        // from one test to the next; no test may rely on a particular flow name.
        static int n = 0;
        char name[16];
        std::snprintf(name, sizeof name, "f%d", ++n);
        Pipe *f = add(newPipeBetween(window, env, name, a, b, nullptr));
        // Only processes and stores get an out-flow entry; for another kind of source the flow is
        // created but not entered at that end.
        auto out = [&](Q9Obj *o) {
            if (o->id == PROCESS_Q9) static_cast<Process *>(o)->outFlows[static_cast<Process *>(o)->outFlowCount++] = f;
            if (o->id == STORE_Q9) static_cast<Store *>(o)->outFlows[static_cast<Store *>(o)->outFlowCount++] = f;
        };
        auto in = [&](Q9Obj *o) {
            if (o->id == PROCESS_Q9) static_cast<Process *>(o)->inFlows[static_cast<Process *>(o)->inFlowCount++] = f;
            if (o->id == STORE_Q9) static_cast<Store *>(o)->inFlows[static_cast<Store *>(o)->inFlowCount++] = f;
            // A resource has one delivery slot, not a table: a second flow into the same resource
            // would replace the first, and the count would stay 1.
            if (o->id == RESOURCE_Q9) {
                static_cast<Resource *>(o)->deliveryFlow = f;
                static_cast<Resource *>(o)->deliveryCount = 1;
            }
        };
        out(a);
        in(b);
        return f;
    }
    // Marking takes two steps, the entry in the environment's marked table and the flag on the
    // object. The order of the arguments becomes the order of the table.
    void markAll(std::initializer_list<Q9Obj *> objects) {
        for (Q9Obj *o : objects) {
            insertMarked(o, env);
            set_marked_object(o, 1);
        }
    }
    // name:label of every visited object in visit order.
    Strings walk(bool successors, std::initializer_list<Q9Obj *> starts) {
        // Names and labels are copied into strings before endAncestorWalk, since the visited list
        // belongs to the walk. Each start takes the next letter, even when an earlier start led
        // nowhere.
        beginAncestorWalk(env);
        int n = 0;
        for (Q9Obj *o : starts) successors ? visitSuccessorObject(o, walkLetter(n++)) : visitObject(o, walkLetter(n++));
        Strings out;
        for (int i = 0; i < visitedCount(); ++i) out.push_back(std::string(visitedAt(i)->name) + ":" + pathLabelAt(i));
        endAncestorWalk();
        return out;
    }
    std::vector<Strings> rowsOfKind(int kind) {
        // Frees what an earlier call left, so a test can ask for several kinds in turn; TearDown
        // frees the last list. The returned strings are copies and stay valid after that.
        freeCompactRows(rows);
        rows = createlist(8);
        PrepareLOLONS(env, rows, kind);
        std::vector<Strings> out;
        for (uint32_t i = 0; i < rows->count; ++i) out.push_back(texts(static_cast<Q9List *>(rows->elements[i])));
        return out;
    }
    Q9List *rows = nullptr;
};

// ---- the walk -------------------------------------------------------------------------------
TEST_F(Reports, PredecessorLabelsSpellTheRouteFirstFoundAndEveryVisitedObjectIsMarked) {
    Process *x = proc("X"), *p = proc("P"), *q = proc("Q"), *r = proc("R");
    flow(p, x);
    flow(q, x);
    flow(r, p);
    flow(r, q); // R is reached through P first and keeps that label
    // X starts with A, and its in-flows add a letter each in the order they were entered: P
    // becomes AA, Q becomes AB. R comes before Q because the walk goes to the end of P's branch
    // first, and the second route through Q, which would spell ABA, changes nothing.
    EXPECT_EQ(walk(false, {x}), (Strings{"X:A", "P:AA", "R:AAA", "Q:AB"}));
    for (Q9Obj *o : {(Q9Obj *)x, (Q9Obj *)p, (Q9Obj *)q, (Q9Obj *)r}) EXPECT_TRUE(get_marked_object(o)) << o->name;
    // The walk itself filled the marked table: four objects, although R was reached twice.
    EXPECT_EQ(env->nextMarked, 4);
}

TEST_F(Reports, CyclesVisitEachObjectOnceAndStoresAreWalkedButOtherKindsAreNot) {
    Process *a = proc("A"), *b = proc("B");
    Store *s = store("S");
    Resource *res = resource("Res");
    flow(a, b);
    flow(b, s);
    flow(s, a);
    flow(a, res); // a delivery flow: the resource is no successor
    // Forward the route is A, B, S, and the flow from S back to A ends there because A is already
    // visited. Upstream the same cycle is met the other way round, so S comes before B.
    EXPECT_EQ(walk(true, {a}), (Strings{"A:A", "B:AA", "S:AAA"}));
    EXPECT_EQ(walk(false, {a}), (Strings{"A:A", "S:AA", "B:AAA"}));
}

TEST_F(Reports, AResourceStartsAWalkUpstreamOnlyAndSecondStartsGetTheNextLetter) {
    Process *a = proc("A"), *b = proc("B"), *c = proc("C");
    Resource *res = resource("Res");
    flow(a, res);
    flow(b, c);
    // The delivery flow leads from the resource back to A. Forward the resource gives only itself,
    // yet it uses up the letter A, so the second start b is labelled B and its successor BA.
    EXPECT_EQ(walk(false, {res}), (Strings{"Res:A", "A:AA"}));
    EXPECT_EQ(walk(true, {res, b}), (Strings{"Res:A", "B:B", "C:BA"}));
}

TEST_F(Reports, LettersWrapWithinAByteButNeverToTheEndMark) {
    EXPECT_EQ(walkLetter(0), 'A');
    EXPECT_EQ(walkLetter(25), 'Z');
    for (int n = 0; n < 1000; ++n) EXPECT_NE(walkLetter(n), 0) << n;
    // A byte has 256 values, and leaving out 0, which would end the label string early, makes the
    // letters repeat after 255.
    EXPECT_EQ(walkLetter(255), walkLetter(0));
}

TEST_F(Reports, ALongChainGoesOneLetterDeeperPerObject) {
    // As long a chain as the object table holds with its flows.
    std::vector<Process *> chain;
    char name[16];
    for (int i = 0; i < 120; ++i) {
        std::snprintf(name, sizeof name, "p%d", i);
        chain.push_back(proc(name));
        // Each flow runs from the newer process to the one before it, so the walk upstream from p0
        // passes through all 120. The 120 processes and 119 flows make 239 objects.
        if (i) flow(chain[(size_t)i], chain[(size_t)i - 1]);
    }
    Strings visited = walk(false, {chain.front()});
    ASSERT_EQ(visited.size(), 120u);
    // Every process has at most one in-flow, so each step takes the first letter again and the
    // label grows to 120 times A.
    EXPECT_EQ(visited.back(), "p119:" + std::string(120, 'A'));
}

TEST_F(Reports, NextVisitedWalksInOrderThenFreesItsState) {
    Process *x = proc("X"), *p = proc("P");
    flow(p, x);
    beginAncestorWalk(env);
    visitObject(x, 'A');
    // The iterator must start as null; it is null again after the call that finds no more objects,
    // so it can start a new round.
    void *it = nullptr;
    EXPECT_EQ(nextVisited(&it), x);
    EXPECT_EQ(nextVisited(&it), p);
    EXPECT_EQ(nextVisited(&it), nullptr);
    EXPECT_EQ(it, nullptr);
    // Running the iterator to its end does not end the walk: X still counts as visited, and the
    // call returns 0 without giving it the new letter.
    EXPECT_EQ(visitObject(x, 'B'), 0); // visited already
    endAncestorWalk();
}

TEST_F(Reports, SuccessorRowsOfAMarkedResourceListOnlyItAndTheOtherStartsSuccessors) {
    Process *a = proc("A"), *b = proc("B"), *c = proc("C");
    Resource *res = resource("Res");
    flow(a, res);
    flow(b, c);
    // A delivers to Res, so a row for A would mean that the resource had been walked upstream.
    // Only B contributes a successor, which gives three rows.
    markAll({res, b});
    std::vector<Strings> got = rowsOfKind(REPORT_KIND_SUCCESSORS);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(valueIn(got[0], "NAMN"), "Res");
    EXPECT_EQ(valueIn(got[1], "NAMN"), "B");
    EXPECT_EQ(valueIn(got[2], "NAMN"), "C");
    EXPECT_EQ(valueIn(got[2], "TYP"), "process");
}

// ---- rows of the kinds -----------------------------------------------------------------------
TEST_F(Reports, AnAttributeListWithoutAttributesHasOneRowOfSixEmptyColumns) {
    // The diagram object carries an ID attribute of its own, which would give a row and hide the
    // empty case.
    deleteObjAttr(border, "ID");
    std::vector<Strings> got = rowsOfKind(REPORT_KIND_ATTRIBUTES);
    ASSERT_EQ(got.size(), 1u);
    // The placeholder row has no OBJEKT column, as there is no object to name.
    EXPECT_EQ(got[0], (Strings{"RADNUMMER=", "KOLUMN=", "VÄRDE=", "SORT=", "FORMEL=", "KOMMENTAR="}));
}

TEST_F(Reports, AttributeRowsEndWithTheirObjectAndTheFirstRowKnowsEveryColumn) {
    Process *p = proc("P");
    deleteObjAttr(border, "ID");
    // Both ID attributes have to go, or they would add rows before the ones under test.
    deleteObjAttr(p, "ID");
    addAttribute(p->attributes, "Kostnad", "12", ATTR_VALUE_ROW, nullptr);
    addAttribute(p->attributes, "Dubbel", "$Kostnad * 2", ATTR_FORMULA_ROW, "c");
    std::vector<Strings> got = rowsOfKind(REPORT_KIND_ATTRIBUTES);
    ASSERT_EQ(got.size(), 2u);
    // The entries after OBJEKT are empty columns: SORT, FORMEL and KOMMENTAR are added to the
    // first row so that it names columns which only a later row may fill, here the comment "c".
    EXPECT_EQ(got[0], (Strings{"RADNUMMER=1", "KOLUMN=Kostnad", "VÄRDE=12", "OBJEKT=P", "SORT=", "FORMEL=",
                               "KOMMENTAR="}));
    // The row shows the formula's result and not its text: Kostnad is 12, times 2 gives 24.
    EXPECT_EQ(valueIn(got[1], "VÄRDE"), "24");
    EXPECT_EQ(valueIn(got[1], "KOMMENTAR"), "c");
}

// A box lets the user close the window (a formula's, or the checklist's question): the rows
// end there, nothing of the diagram is read again, and no list opens for it (the loud default
// opener would show a second box).
TEST_F(Reports, ClosingTheWindowUnderABoxEndsTheRows) {
    const char *const division = "Q9 - formelfel, division med 0";
    struct Case {
        const char *road;
        std::function<void()> run;
        const char *box;
    } cases[] = {
        {"Attributlista", [this] { toolsAttributeList(env); }, division},
        {"kind 1 (Sök, Summera, Jobblista)",
         [this] {
             rows = createlist(8);
             EXPECT_EQ(PrepareLOLONS(env, rows, REPORT_KIND_OBJECTS), 0);
         },
         division},
        {"Checklista, two marked",
         [this] {
             markAll({env->objTab[2], env->objTab[3]});
             host.answers.push_back(Q9_IDYES);
             checklistReport(env);
         },
         "Q9 - 1 markerat objekt"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.road);
        // The case before closed the window and left env null, so every case after the first needs
        // a new environment.
        if (!env) makeEnv();
        registerWindow();
        host.boxes.clear();
        Process *a = proc("a1"), *b = proc("b1");
        addAttribute(a->attributes, "Z", "0", ATTR_VALUE_ROW, nullptr);
        // Z is 0, so V divides by zero and raises the box. W and U both build on V: going on with
        // the rows after the close would evaluate it again and could raise more boxes than the one
        // expected.
        addAttribute(a->attributes, "V", "100 / $Z", ATTR_FORMULA_ROW, nullptr);
        addAttribute(a->attributes, "W", "$V + 1", ATTR_FORMULA_ROW, nullptr);
        addAttribute(b->attributes, "U", "$a1.V * 2", ATTR_FORMULA_ROW, nullptr);
        const int panics = panicCount();
        // Has to be set up before the road runs, because the box appears inside that call.
        closeWhileBoxUp(1);
        c.run();
        // Shows that the close really happened; without this check a road that never reached the
        // box would look like one that ended properly.
        EXPECT_EQ(env, nullptr) << "the window was closed";
        ASSERT_EQ(host.boxes.size(), 1u);
        EXPECT_EQ(host.boxes[0].title, c.box);
        EXPECT_EQ(panicCount(), panics);
        // Only one of the roads fills `rows`. The pointer is cleared after the free because the
        // next case and TearDown would otherwise free the same list again.
        freeCompactRows(rows);
        rows = nullptr;
        host.answers.clear();
    }
}

TEST_F(Reports, PictureSlotsGiveTheirThreeStates) {
    Process *p = proc("P");
    std::string folder = makeTempFolder("pictures");
    std::string present = folder + "finns.bmp", missing = folder + "saknas.bmp";
    writeFile(present, "BM");
    // The place in the list decides the position: entry 0 is Objekt, 1 Ägare, 2 Ansvarig and 3
    // Service. With the diagram object's four rows in front, entry i is found in row 4 + i.
    los_appendCopy(p->props.pictures, present.c_str());
    los_appendCopy(p->props.pictures, missing.c_str());
    los_appendCopy(p->props.pictures, "");
    los_appendCopy(p->props.pictures, "\\\\server\\share\\a.bmp"); // never opened
    std::vector<Strings> got = rowsOfKind(REPORT_KIND_PICTURES);
    // The diagram object's four slots come first, then the process's.
    ASSERT_EQ(got.size(), 8u);
    // The fourth position is called Författare on the diagram object but Service on a process.
    EXPECT_EQ(valueIn(got[3], "Position"), "Författare");
    EXPECT_EQ(valueIn(got[3], "BILD"), "-"); // beyond the stored pictures
    struct Case {
        int row;
        const char *bild, *position, *status;
    } cases[] = {
        {4, present.c_str(), "Objekt", "Ok"},
        {5, missing.c_str(), "Ägare", "saknas"},
        {6, "-", "Ansvarig", "<Ingen bild>"}, // an empty entry
        {7, "\\\\server\\share\\a.bmp", "Service", "saknas"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(valueIn(got[(size_t)c.row], "BILD"), c.bild) << c.row;
        EXPECT_EQ(valueIn(got[(size_t)c.row], "Position"), c.position) << c.row;
        EXPECT_EQ(valueIn(got[(size_t)c.row], "Status"), c.status) << c.row;
    }
}

TEST_F(Reports, ContactRowsComeOnePerObjectAndRoleAndPlainFlowsGiveNone) {
    Process *p = proc("P");
    // The replace call hands back the entry it displaced, and the caller has to free it.
    wfree(los_replaceCopy(p->props.owner, "ÄGAR.NAMN=Anna Berg", 0));
    Process *q = proc("Q");
    flow(p, q); // not an "Avancerat" flow
    std::vector<Strings> got = rowsOfKind(REPORT_KIND_CONTACTS);
    // The diagram object's three roles, then P's three (Q's three); no flow rows.
    ASSERT_EQ(got.size(), 9u);
    EXPECT_EQ(valueIn(got[3], "Namn"), "anna berg"); // the field lower case after its first letter
    EXPECT_EQ(valueIn(got[3], "Roll"), "Ägare");
    EXPECT_EQ(valueIn(got[2], "Roll"), "Författare");
}

TEST_F(Reports, DocumentRowsCoverEveryObjectWhateverIsMarked) {
    Process *p = proc("P");
    Process *q = proc("Q");
    Q9List *ref = los_create(3);
    // The order carries the meaning: caption, path, then the summary.
    los_appendCopy(ref, "Rutin");
    los_appendCopy(ref, "C:\\doc\\rutin.doc");
    los_appendCopy(ref, "Hur det går till");
    appendlist(p->props.documentReferences, ref);
    // The reference belongs to P while only Q is marked, so a report limited to the marked objects
    // would come out empty.
    markAll({q});
    std::vector<Strings> got = rowsOfKind(REPORT_KIND_DOCREFS);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], (Strings{"LEDTEXT=Rutin", "SÖKVÄG=C:\\doc\\rutin.doc", "SAMMANFATTNING=Hur det går till",
                               "TYP=process", "BETECKNING=P", "ID=P", "NAMN=P"}));
}

// ---- the material list ------------------------------------------------------------------------
TEST(MaterialPower, RepeatedMultiplicationWithoutRepeatingIt) {
    struct Case {
        double x;
        int64_t n;
        // The expected values are those of multiplying one factor at a time, rounding included.
        // Near the bottom of the range 0.8 times 2 smallest steps is 1.6, which rounds back to 2,
        // so the product never reaches 0; 0.5 does reach it. Exponents of 0 and below give 1.
        // Several exponents do not fit in 32 bits, and the sign of a negative base depends on
        // whether the exponent is odd.
        double expected;
    } cases[] = {
        {0.8, 0, 1},   {0.8, -3, 1},    {0.8, 1, 0.8},        {0.8, 2, 0.8 * 0.8}, {2, 10, 1024},
        {-1, 7, -1},   {-1, 8, 1},      {0.5, 5000000000, 0}, {1, 4000000000, 1},  {-2, 2000000001, -INFINITY},
        {3, 4000000000, INFINITY},
        // The rounding keeps the smallest number: the product stays there, its sign by parity.
        {0.8, 4000000000, 2 * std::numeric_limits<double>::denorm_min()},
        {-0.8, 4000000001, -2 * std::numeric_limits<double>::denorm_min()},
    };
    // Compared exactly and not within a tolerance, because the rounding is part of what is tested.
    for (const Case &c : cases) EXPECT_EQ(powInt(c.x, c.n), c.expected) << c.x << "^" << c.n;
    // NaN is unequal to itself, so it cannot stand in the table above.
    EXPECT_TRUE(std::isnan(powInt(NAN, 3)));
}

struct MaterialCase {
    const char *what;
    Strings lines;
    Strings expected; // NAME=value entries the completed row holds
    Strings absent;   // names it must not hold
};

class Material : public ::testing::TestWithParam<MaterialCase> {};

TEST_P(Material, Depreciation) {
    // The names must be in place before a row is completed; this suite has no diagram fixture that
    // would do it.
    setMaterialColumnNames();
    const MaterialCase &c = GetParam();
    Q9List *row = rowOf(c.lines);
    // 2026 is the list's year and counts for rows without an ÅR of their own; the cases with
    // ÅR=2005 are reckoned for 2005.
    completeMaterialRow(row, 2026);
    Strings got = texts(row);
    // The row can go before the checks because `got` holds copies.
    lons_freeDeep(row);
    for (const std::string &e : c.expected) {
        std::string name = e.substr(0, e.find('='));
        EXPECT_EQ(valueIn(got, name), e.substr(e.find('=') + 1)) << c.what << ": " << name;
    }
    for (const std::string &name : c.absent) EXPECT_EQ(valueIn(got, name), "<none>") << c.what << ": " << name;
}

// The calculated columns are filled in where the row already names them with an empty value. A row
// that leaves one out does not gain it, as the first case shows with TOTALT_INKÖPSVÄRDE.
const Strings kNamed = {"INGÅENDE_RESTVÄRDE=", "UTGÅENDE_RESTVÄRDE=", "TOTALT_INGÅENDE_RESTVÄRDE=",
                        "TOTALT_UTGÅENDE_RESTVÄRDE=", "ÅRETS_AVSKRIVNING="};
// Takes `lines` by value, so the caller's list and the shared kNamed stay as they are.
Strings with(Strings lines, const Strings &more) {
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
}

// In the first case the purchase is 2 years old at 20 percent: the opening value has one year's
// reduction, 1000 * 0.8 = 800, and the closing value two, 640. Two pieces make 1600 and 1280, and
// the year's depreciation is the difference, 320. Bought in the list's year or later, the powers
// are 0 or negative and count as 1, so both values stay at 1000. A value that is typed in is kept
// and only multiplied by the count.
INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, Material,
    ::testing::Values(
        MaterialCase{"all given",
                     with({"ANTAL=2", "INKÖPSVÄRDE=1000", "ÅRLIG_AVSKRIVNING=20", "INKÖPSÅR=2003", "ÅR=2005"}, kNamed),
                     {"INGÅENDE_RESTVÄRDE=800", "UTGÅENDE_RESTVÄRDE=640", "TOTALT_INGÅENDE_RESTVÄRDE=1600",
                      "TOTALT_UTGÅENDE_RESTVÄRDE=1280", "ÅRETS_AVSKRIVNING=320"},
                     {"TOTALT_INKÖPSVÄRDE", "KOMMENTAR"}},
        MaterialCase{"no price",
                     with({"ANTAL=2", "ÅRLIG_AVSKRIVNING=20", "INKÖPSÅR=2003", "ÅR=2005"}, kNamed),
                     {"INGÅENDE_RESTVÄRDE=", "UTGÅENDE_RESTVÄRDE=", "TOTALT_INGÅENDE_RESTVÄRDE=",
                      "ÅRETS_AVSKRIVNING=",
                      "KOMMENTAR=INGÅENDE_RESTVÄRDE kan inte beräknas. Uppgift om ÅRLIG_AVSKRIVNING, INKÖPSÅR eller "
                      "INKÖPSVÄRDE saknas."},
                     {}},
        MaterialCase{"a typed opening value",
                     with({"ANTAL=2", "INKÖPSVÄRDE=1000", "ÅRLIG_AVSKRIVNING=20", "INKÖPSÅR=2003", "ÅR=2005",
                           "INGÅENDE_RESTVÄRDE=500"},
                          {"TOTALT_INGÅENDE_RESTVÄRDE="}),
                     {"INGÅENDE_RESTVÄRDE=500", "TOTALT_INGÅENDE_RESTVÄRDE=1000"},
                     {"KOMMENTAR"}},
        MaterialCase{"a typed opening value without a price",
                     {"ANTAL=2", "ÅRLIG_AVSKRIVNING=20", "INKÖPSÅR=2003", "ÅR=2005", "INGÅENDE_RESTVÄRDE=500",
                      "UTGÅENDE_RESTVÄRDE=", "TOTALT_INGÅENDE_RESTVÄRDE="},
                     {"UTGÅENDE_RESTVÄRDE=", "TOTALT_INGÅENDE_RESTVÄRDE=",
                      "KOMMENTAR=UTGÅENDE_RESTVÄRDE kan inte beräknas. Uppgift om ÅRLIG_AVSKRIVNING, INKÖPSÅR eller "
                      "INKÖPSVÄRDE saknas."},
                     {}},
        MaterialCase{"no count", {"INKÖPSVÄRDE=1000", "TOTALT_INKÖPSVÄRDE="}, {"ANTAL=1", "TOTALT_INKÖPSVÄRDE=1000"}, {}},
        MaterialCase{"an empty count",
                     with({"ANTAL=", "INKÖPSVÄRDE=1000", "TOTALT_INKÖPSVÄRDE=1000", "ÅRLIG_AVSKRIVNING=50",
                           "INKÖPSÅR=2003", "ÅR=2005"},
                          kNamed),
                     {"TOTALT_INGÅENDE_RESTVÄRDE=500", "TOTALT_UTGÅENDE_RESTVÄRDE=250", "ÅRETS_AVSKRIVNING=250"},
                     {}},
        MaterialCase{"bought in the list's year",
                     with({"INKÖPSVÄRDE=1000", "ÅRLIG_AVSKRIVNING=20", "INKÖPSÅR=2026"}, kNamed),
                     {"INGÅENDE_RESTVÄRDE=1000", "UTGÅENDE_RESTVÄRDE=1000", "ÅRETS_AVSKRIVNING=0"},
                     {}},
        MaterialCase{"bought after the list's year",
                     with({"INKÖPSVÄRDE=1000", "ÅRLIG_AVSKRIVNING=20", "INKÖPSÅR=2030"}, kNamed),
                     {"INGÅENDE_RESTVÄRDE=1000", "UTGÅENDE_RESTVÄRDE=1000", "ÅRETS_AVSKRIVNING=0"},
                     {}},
        MaterialCase{"years past the range",
                     with({"INKÖPSVÄRDE=1000", "ÅRLIG_AVSKRIVNING=20", "INKÖPSÅR=-1e300"}, kNamed),
                     {"INGÅENDE_RESTVÄRDE=0", "UTGÅENDE_RESTVÄRDE=0"},
                     {}}));

TEST_F(Reports, MaterialRowsComeOncePerResourceOfTheMarkedProcessesLinks) {
    setMaterialListYear(2005);
    Resource *res = resource("R1");
    // Only the line with the "$m: " prefix becomes an entry; the plain line after it must not
    // appear in the row.
    strlist_append(res->props.freeText, "$m: INKÖPSVÄRDE=1000");
    strlist_append(res->props.freeText, "vanlig rad");
    snprintf(res->props.shortDesignation, sizeof res->props.shortDesignation, "%s", "Svarv");
    Process *a = proc("A"), *b = proc("B");
    // Both processes link to the same resource, which must still give a single row.
    for (Process *p : {a, b}) {
        Link *l = add(newLink(window, env, p == a ? "l1" : "l2", 0, 0, 10, 10));
        // The ends and the process's link table are set by hand, since the report has to find the
        // resource from the marked process.
        l->source = res;
        l->target = p;
        p->links[p->linkCount++] = l;
    }
    TextNote *note = add(newTextNote(window, env, "n", "d", 0, 0, 10, 10, 0, 0, 10, 10, "Arial", 10, 0));
    markAll({a, b});
    // The note is in the marked table but is no process, so it must add no row.
    insertMarked(note, env);
    std::vector<Strings> got = rowsOfKind(REPORT_KIND_MATERIAL);
    ASSERT_EQ(got.size(), 1u);
    // BETECKNING comes from the short designation, and ANTAL=1 is supplied because the resource's
    // line gives no count.
    EXPECT_EQ(got[0], (Strings{"INKÖPSVÄRDE=1000", "BETECKNING=Svarv", "ANTAL=1"}));
}

// A text note has no role record: each report over the whole diagram passes it by, without an
// impossible state.
TEST_F(Reports, ATextNoteIsPassedByWithoutAPanic) {
    proc("A");
    add(newTextNote(window, env, "n", "d", 0, 0, 10, 10, 0, 0, 10, 10, "Arial", 10, 0));
    for (int kind : {REPORT_KIND_OBJECTS, REPORT_KIND_CONTACTS, REPORT_KIND_DOCREFS, REPORT_KIND_PICTURES,
                     REPORT_KIND_ATTRIBUTES}) {
        // Read afresh for each kind, so that a failure points to the kind that caused it.
        const int panics = panicCount();
        rowsOfKind(kind);
        EXPECT_EQ(panicCount(), panics) << kind;
    }
}

TEST_F(Reports, MaterialBoxesWithoutResourcesOrLines) {
    EXPECT_EQ(rowsOfKind(REPORT_KIND_MATERIAL).size(), 0u);
    // The second round has a resource but no material line on it, which must give another message
    // than a diagram without resources.
    resource("R1");
    EXPECT_EQ(rowsOfKind(REPORT_KIND_MATERIAL).size(), 0u);
    ASSERT_EQ(host.boxes.size(), 2u);
    EXPECT_EQ(host.boxes[0].title, "Q9 - Matriellista - ");
    // rfind with position 0 tests only the beginning, so the rest of the message may change
    // freely.
    EXPECT_EQ(host.boxes[0].text.rfind("Det finns inga resurser att skapa en matriellista från. ", 0), 0u);
    EXPECT_EQ(host.boxes[1].text.rfind("Ingen resurs innehöll något underlag", 0), 0u);
}

// ---- sums and column lines ------------------------------------------------------------------------
TEST(SumColumn, MostDecimalsFoundAndNonNumbersStopTheColumn) {
    // The sum takes the most decimals found in the column: 1.5, 2 and 0.25 give 3.75 with two.
    // Blanks around a number and empty values do no harm. A value that is no number, one too large
    // to read, a sum that overflows and a page without rows all give "---". The long fraction
    // comes out with 15 decimals.
    struct Case {
        Strings values;
        const char *expected;
    } cases[] = {
        {{"1.5", "2", "0.25"}, "X=3.75"}, {{"1", "2"}, "X=3"},         {{" 4 ", "\t1\t", ""}, "X=5"},
        {{"12 st", "1"}, "X=---"},        {{}, "X=---"},               {{"1e400"}, "X=---"},
        {{"1e308", "1e308"}, "X=---"},    {{"0.1234567890123456789"}, "X=0.123456789012346"},
        {{"-1", "+3"}, "X=2"},
    };
    for (const Case &c : cases) {
        Q9List *page = createlist(4);
        for (const std::string &v : c.values) {
            Q9List *row = rowOf({"X=" + v});
            // The page gets its own compact copy, so the source row is freed at once, and
            // freeCompactRows later releases the page with its rows.
            appendlist(page, compactRowCopy(row));
            lons_freeDeep(row);
        }
        char out[512];
        sumColumn(page, page->count, "X", out, sizeof out);
        EXPECT_STREQ(out, c.expected);
        freeCompactRows(page);
    }
}

TEST(ColumnLine, EndsAtTheLastWholeNameWithinItsLimit) {
    std::string long1(600, 'A'), long2(500, 'B');
    const char *names[] = {"NAMN", long1.c_str(), long2.c_str(), "TYP"};
    char line[2048];
    EXPECT_STREQ(columnLine(line, sizeof line, names, 1), "kolumnlista NAMN");
    columnLine(line, sizeof line, names, 4);
    // The prefix, NAMN and the 600 letters make 617 characters; the next name would bring them to
    // 1118. The line ends before that name, and TYP is left out too although it is short enough to
    // fit. The buffer of 2048 is not what stops it.
    EXPECT_EQ(std::string(line), "kolumnlista NAMN " + long1);
    EXPECT_LE(std::strlen(line), (size_t)REPORT_COLUMN_LINE_MAX);
}

TEST(DoneMark, TurnsInPlaceOnTheLastDoneElement) {
    Q9List *row = rowOf({"Åtgärdad=egen", "NAMN=a"});
    // The copy gets one more entry at its end for the mark. The row already has an "Åtgärdad" of
    // its own, which must be neither read as the mark nor changed.
    Q9List *compact = compactRowCopyWith(row, doneEntry());
    lons_freeDeep(row);
    EXPECT_EQ(rowDone(compact), 0);
    EXPECT_EQ(setRowDone(compact, 1), 1);
    EXPECT_EQ(texts(compact), (Strings{"Åtgärdad=egen", "NAMN=a", "Åtgärdad=JA"}));
    EXPECT_EQ(rowDone(compact), 1);
    setRowDone(compact, 0);
    // Two blanks take the same room as "JA", so the mark can be turned on and off without moving
    // the compact row.
    EXPECT_EQ(texts(compact).back(), "Åtgärdad=  ");
    freeCompactRow(compact);
}

} // namespace
