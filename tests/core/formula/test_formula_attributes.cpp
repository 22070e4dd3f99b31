// An object's formula attributes: worked results in its row's entries, errors, abandoned runs,
// the "***" of a recalculation, and the lookup tables a recalculation's scope keeps.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "formula/formula_attributes.h"
#include "formula/formula_entries.h"
#include "formula/formula_sizes.h"
#include "list/los.h"
#include "test_formula_fixture.h"

namespace {

class RowFormulas : public Formulas {
protected:
    // The attribute entries of the object's row (after its ID), and convertAttributes' result.
    std::vector<std::string> attributeEntries(Process *p, int *result = nullptr) {
        Q9List *r = lons_create(8);
        int done = convertAttributes(r, p->attributes, p);
        if (result) *result = done;
        std::vector<std::string> out;
        for (uint32_t i = 0; i < r->count; ++i) out.push_back(static_cast<const char *>(r->elements[i]));
        lons_freeDeep(r);
        return out;
    }
};

TEST_F(RowFormulas, WorkedResultsEnterTheRow) {
    Process *p1 = process("p1");
    Process *p2 = process("p2");
    row(p2, "PRIS", "40");
    row(p1, "ANTAL", "3");
    row(p1, "SUMMA", "=$ANTAL * $p2.PRIS");
    row(p1, "PROCENT", "=7 % 50");
    row(p1, "KVOT", "=10 / -3");
    row(p1, "EJFORM", "=-9 / 2");
    row(p1, "LIKA", "=abc = abc");
    row(p1, "MAX", "=#max 3 x 5 $ANTAL");
    row(p1, "CNT", "=#cnt a b c");
    row(p1, "SUM", "=#sum 1 2 x 3");
    row(p1, "VEM", "=@max $p1.ANTAL $p2.PRIS");
    row(p1, "TEXT", "=inget tal");
    std::vector<std::string> entries = attributeEntries(p1);
    EXPECT_EQ(entries, (std::vector<std::string>{"ID=p1", "ANTAL=3", "SUMMA=120", "PROCENT=3", "KVOT=-3",
                                                 "EJFORM=-9 / 2", "LIKA=1", "MAX=5", "CNT=4", "SUM=x3", "VEM=p2",
                                                 "TEXT=inget tal"}));
    EXPECT_TRUE(t.boxes.empty());
    // The values are stored, the non-numeric one with its comment.
    EXPECT_STREQ(findObjAttr("SUMMA", p1)->value, "120");
    EXPECT_STREQ(findObjAttr("TEXT", p1)->comment, "Ickenumeriskt värde i formel");

    // One attribute alone, also one to be computed.
    char buffer[64];
    findObjAttr("SUMMA", p1)->flags &= ~(uint32_t)ATTR_PRESENT;
    EXPECT_STREQ(attribute_to_named_value(buffer, sizeof buffer, findObjAttr("SUMMA", p1),
                                          findObjAttrIndex("SUMMA", p1), p1),
                 "SUMMA=120");
    EXPECT_STREQ(attribute_to_named_value(buffer, 7, findObjAttr("ANTAL", p1), 1, p1), "ANTAL=");
    // A column too long for the buffer is cut, not a reason to end the process.
    EXPECT_STREQ(attribute_to_named_value(buffer, 4, findObjAttr("ANTAL", p1), 1, p1), "AN=");
}

TEST_F(RowFormulas, DivisionByZeroAndDeviationWarning) {
    Process *p = process("p1");
    row(p, "N", "0");
    row(p, "D", "=7 / $N");
    findObjAttr("N", p)->flags |= ATTR_DEVIATION;
    EXPECT_EQ(attributeEntries(p),
              (std::vector<std::string>{"ID=p1", "N=0", "Varning=Avvikelse i formel eller värde", "D=0"}));
    EXPECT_EQ(t.boxes.size(), 1u); // the division box
    // Once only: the flag was cleared.
    EXPECT_EQ(attributeEntries(p), (std::vector<std::string>{"ID=p1", "N=0", "D=0"}));
}

TEST_F(RowFormulas, CancelEndsTheConversionWithTheEntriesSoFar) {
    Process *p = process("p1");
    row(p, "A", "1");
    row(p, "B", "=$nowhere.X");
    row(p, "C", "2");
    t.answers = {Q9_IDCANCEL};
    int result = 1;
    EXPECT_EQ(attributeEntries(p, &result), (std::vector<std::string>{"ID=p1", "A=1"}));
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(findObjAttr("B", p)->flags & ATTR_PRESENT);
}

TEST_F(RowFormulas, DepthLimitAt255And256ThroughRecalculation) {
    Process *shortChain = process("short");
    Process *longChain = process("long");
    for (int i = 0; i < 256; ++i) {
        std::string column = "R" + std::to_string(i);
        std::string next = "=$R" + std::to_string(i + 1);
        row(longChain, column.c_str(), next.c_str());
        if (i < 255) row(shortChain, column.c_str(), next.c_str());
    }
    row(shortChain, "R255", "42");
    row(longChain, "R256", "42");
    recalc_all_attributes(env);
    attribute *s0 = findObjAttr("R0", shortChain);
    EXPECT_STREQ(s0->value, "42");
    attribute *l0 = findObjAttr("R0", longChain);
    EXPECT_STREQ(l0->value, "***");
    EXPECT_STREQ(l0->comment, "Ej beräkningsbar formel");
    EXPECT_TRUE(l0->flags & ATTR_PRESENT);
    // Only R0 of the long chain is too deep; R1 on has room and is computed in its own turn.
    EXPECT_STREQ(findObjAttr("R1", longChain)->value, "42");
    ASSERT_EQ(t.boxes.size(), 1u);
    EXPECT_EQ(t.boxes[0].title, "Q9 - För djup rekursion");

    // Computed attributes enter the row as they are; recalculating starts afresh.
    t.boxes.clear();
    std::vector<std::string> entries = attributeEntries(longChain);
    EXPECT_EQ(entries[1], "R0=***");
    EXPECT_TRUE(t.boxes.empty());
    recalc_all_attributes(env);
    EXPECT_EQ(t.boxes.size(), 1u);
}

// A result is compared with the value its row holds while it is written: a held value that differs
// anywhere, is longer or shorter, is replaced; one that is the same stays.
TEST_F(RowFormulas, AResultReplacesAHeldValueThatDiffersAnywhere) {
    Process *p = process("p1");
    row(p, "A", "5");
    row(p, "F", "=$A + 118");
    attribute *f = findObjAttr("F", p);
    for (const char *held : {"12", "1234", "124", "0123", "123 ", "-123", "", "123"}) {
        setAttributeText(f, ATTR_TEXT_VALUE, held);
        f->flags &= ~(uint32_t)ATTR_PRESENT;
        EXPECT_EQ(recalc_object_attributes(p), 1) << held;
        EXPECT_STREQ(f->value, "123") << held;
        EXPECT_TRUE(f->flags & ATTR_PRESENT) << held;
    }
    EXPECT_TRUE(t.boxes.empty());
}

// What a property window does before it lists an object's rows: only that object's formulas
// without a value are computed, and one that cannot be becomes "***".
TEST_F(RowFormulas, OneObjectsFormulasWithoutValueAreComputed) {
    Process *p = process("p1");
    Process *q = process("p2");
    row(p, "A", "5");
    row(p, "B", "=$A + 1");
    row(p, "C", "=$C");
    row(q, "D", "=$p1.A * 2");
    EXPECT_EQ(recalc_object_attributes(p), 2);
    EXPECT_STREQ(findObjAttr("B", p)->value, "6");
    EXPECT_STREQ(findObjAttr("C", p)->value, "***");
    EXPECT_STREQ(findObjAttr("C", p)->comment, "Ej beräkningsbar formel");
    EXPECT_FALSE(findObjAttr("D", q)->flags & ATTR_PRESENT);
    EXPECT_EQ(recalc_object_attributes(p), 0);
    EXPECT_EQ(recalc_object_attributes(nullptr), 0);
}

} // namespace

// A recalculation finds other objects by "ID" through a table made once; it must answer what a
// scan of the object table answers, also when IDs repeat, when an "ID" is itself a formula that
// the recalculation changes, and when a box's loop changes an ID or adds an object.
TEST_F(RowFormulas, ReferencesByIdAnswerAsTheTableScanDoes) {
    Process *a = process("a");
    Process *b = process("b");
    row(a, "K", "1");
    row(b, "K", "2");
    Process *reader = process("reader");
    row(reader, "X", "=$a.K + 0");
    row(reader, "Y", "=$b.K + 0");
    row(reader, "Z", "=$c.K + 0");
    recalc_all_attributes(env);
    EXPECT_STREQ(findObjAttr("X", reader)->value, "1");
    EXPECT_STREQ(findObjAttr("Y", reader)->value, "2");
    ASSERT_EQ(t.boxes.size(), 1u) << "no object c";
    EXPECT_NE(t.boxes[0].text.find("kan inte lösas upp"), std::string::npos);

    // b takes the ID a while the box about c is up: W, after it, sees both.
    t.boxes.clear();
    row(reader, "W", "=$a.K + 0");
    t.whileUp = [&](const HostBox &) { setObjAttr(b, "ID", "a"); };
    recalc_all_attributes(env);
    t.whileUp = nullptr;
    EXPECT_STREQ(findObjAttr("Y", reader)->value, "2") << "before the box";
    ASSERT_EQ(t.boxes.size(), 2u);
    EXPECT_NE(t.boxes[1].text.find("mångtydighet"), std::string::npos) << t.boxes[1].text;

    // An "ID" that is a formula: a's L finds b by its old ID, then the recalculation gives b the
    // ID e, and reader finds b only under that.
    t.boxes.clear();
    setObjAttr(b, "ID", "b");
    row(a, "L", "=$b.K + 0");
    attribute *id = findObjAttr("ID", b);
    setAttributeText(id, ATTR_TEXT_FORMULA, "e");
    id->flags = 0;
    row(reader, "U", "=$e.K + 0");
    recalc_all_attributes(env);
    EXPECT_STREQ(findObjAttr("L", a)->value, "2");
    EXPECT_STREQ(id->value, "e");
    EXPECT_STREQ(findObjAttr("U", reader)->value, "2") << "b found under its new ID";
    EXPECT_STREQ(findObjAttr("W", reader)->value, "1");
    ASSERT_EQ(t.boxes.size(), 2u) << "no b for Y, no c for Z";

    // An object added while a box is up is found by the references after it.
    t.boxes.clear();
    Process *late = nullptr;
    t.whileUp = [&](const HostBox &) {
        if (late) return;
        late = process("d");
        row(late, "K", "4");
    };
    row(reader, "V", "=$d.K + 0");
    recalc_all_attributes(env);
    t.whileUp = nullptr;
    EXPECT_STREQ(findObjAttr("V", reader)->value, "4");
}

namespace {
// In a scope, references find an object's own attributes through a table per list made once; it
// must answer what a scan of the list answers: the first of repeated names, also after rows were
// moved, renamed, added or removed meanwhile, with or without a call that notes it.
TEST_F(RowFormulas, OwnNamesInAScopeAnswerAsTheListScanDoes) {
    Process *p = process("p");
    row(p, "N", "1");
    row(p, "N", "2");
    row(p, "M", "3");
    Q9List *list = p->attributes;
    const int first = findAttribute("N", list);
    ASSERT_GE(first, 0);
    FormulaLookupScope scope;
    auto value = [&](const char *reference) {
        char out[FORMULA_OPERAND_SIZE] = "";
        refTraceStep start{nullptr, p, -1, nullptr, nullptr};
        EXPECT_EQ(runFormula([&] { evaluatenA(out, reference, sizeof out, 10, p, "X", p, &start); }), 0);
        return std::string(out);
    };
    EXPECT_EQ(value("$N"), "1");
    EXPECT_EQ(value("$M"), "3");
    std::swap(list->elements[first], list->elements[first + 2]); // M N N, nothing told
    EXPECT_EQ(value("$N"), "2");
    setAttributeText(static_cast<attribute *>(list->elements[first]), ATTR_TEXT_COLUMN, "K");
    EXPECT_EQ(value("$K"), "3");
    EXPECT_EQ(value("$M"), "") << t.boxes.size();
    t.boxes.clear();
    row(p, "M", "4");
    EXPECT_EQ(value("$M"), "4");
    ASSERT_TRUE(deleteObjAttr(p, "N"));
    EXPECT_EQ(value("$N"), "1");
    EXPECT_TRUE(t.boxes.empty());
}

// Names that share a length, a prefix, an ending or a bucket, repeated names, and a list past the
// tables' size: every reference in a scope, straight or the general way, finds the row the scan finds.
TEST_F(RowFormulas, NamesInAScopeAnswerAsTheScanOverManyRows) {
    for (int variant = 0; variant < 40; ++variant) {
        const int rows = variant % 8 ? 64 : 65;
        Process *p = process(("p" + std::to_string(variant)).c_str());
        std::vector<std::string> names;
        for (int i = 1; (int)p->attributes->count < rows - 1; ++i) { // F makes the rows
            const int k = i * 7 + variant * 13;
            const std::string name =
                variant % 4 == 3   ? std::string((std::size_t)(k % 37 + 1), 'N') // prefixes of each other
                : variant % 4 == 2 ? std::string(1, (char)('A' + k % 5)) + std::string((std::size_t)(k % 3), 'x') +
                                         "ABCDEFGH" // one ending, lengths shared
                                   : std::string(1, (char)('A' + k % 5)) + (k % 3 ? std::to_string(k % 23) : "");
            names.push_back(name);
            row(p, name.c_str(), std::to_string(i).c_str()); // a repeated name keeps its first row
        }
        FormulaLookupScope scope;
        for (const std::string &name : names) {
            const int at = findAttribute(name.c_str(), p->attributes);
            ASSERT_GE(at, 0);
            const std::string expected = static_cast<attribute *>(p->attributes->elements[at])->value;
            deleteObjAttr(p, "F");
            row(p, "F", ("=$" + name + " + 0").c_str());
            ASSERT_EQ((int)p->attributes->count, rows);
            EXPECT_EQ(recalc_object_attributes(p), 1);
            EXPECT_STREQ(findObjAttr("F", p)->value, expected.c_str()) << name << " of " << rows;
            char out[FORMULA_OPERAND_SIZE] = "";
            refTraceStep start{nullptr, p, -1, nullptr, nullptr};
            runFormula([&] { evaluatenA(out, ("$" + name).c_str(), sizeof out, 10, p, "X", p, &start); });
            EXPECT_EQ(std::string(out), expected) << name << " of " << rows;
        }
        EXPECT_TRUE(t.boxes.empty());
    }
}

// Formulas worked out straight one after another find names through tables checked once for the
// stretch; a formula that goes the general way ends the stretch, and rows its box moved without a
// word are found where they now stand by the straight ones after it.
TEST_F(RowFormulas, StraightFormulasAfterABoxSeeTheListsAsTheBoxLeftThem) {
    Process *p = process("p");
    Process *q = process("q");
    row(p, "N", "1");
    row(q, "N", "5");
    row(p, "M", "2");
    row(p, "F", "=$N + 0");
    row(p, "G", "=$q.N + 0");
    row(p, "BOX", "=$nowhere.X");
    row(p, "H", "=$N + 0");
    row(p, "I", "=$q.N + 0");
    auto swapRows = [](Q9List *list, const char *one, const char *other) {
        std::swap(list->elements[findAttribute(one, list)], list->elements[findAttribute(other, list)]);
    };
    t.whileUp = [&](const HostBox &) {
        swapRows(p->attributes, "N", "M");
        swapRows(q->attributes, "N", "ID");
    };
    recalc_all_attributes(env);
    t.whileUp = nullptr;
    EXPECT_STREQ(findObjAttr("F", p)->value, "1");
    EXPECT_STREQ(findObjAttr("G", p)->value, "5");
    EXPECT_STREQ(findObjAttr("H", p)->value, "1") << "N found in its new row";
    EXPECT_STREQ(findObjAttr("I", p)->value, "5");
    EXPECT_EQ(t.boxes.size(), 1u);
}
} // namespace
