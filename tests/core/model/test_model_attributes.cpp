// Attribute rows and lists, the "ID" row, reading from a file, equality, conversions, and
// the accessors by object.
#include <cstdio>
#include <cstring>
#include <string>

#include "list/los.h"
#include "model/attribute.h"
#include "test_model_fixture.h"

namespace {
// Makes a record without allocating a block, which the block counts further down rely on. Formula
// comes before sort in the parameters here, while setAttributeFields takes sort first.
attribute row(uint32_t flags, int32_t n, const char *column, const char *value, const char *formula = nullptr,
              const char *sort = nullptr, const char *comment = nullptr) {
    attribute a{};
    setAttributeFields(&a, flags, n, const_cast<char *>(column), const_cast<char *>(value), const_cast<char *>(sort),
                       const_cast<char *>(formula), const_cast<char *>(comment));
    return a;
}
const attribute *at(const Q9List *list, uint32_t i) { return static_cast<const attribute *>(list->elements[i]); }
} // namespace

TEST(ModelAttributes, IdGoesFirstAndTheRowsKeepTheirNumbers) {
    TestHost host;
    Q9List *list = createlist(2);
    addAttribute(list, "A", "1", ATTR_VALUE_ROW, nullptr);
    addAttribute(list, "B", "x+1", ATTR_FORMULA_ROW, nullptr);
    // An unknown kind gives 0 and adds nothing, so the list holds three rows after the ID row and
    // not four.
    EXPECT_EQ(addAttribute(list, "C", "?", 2, nullptr), 0); // no such row kind
    addIdAttribute(list, "process_001");
    ASSERT_EQ(list->count, 3u);
    EXPECT_STREQ(at(list, 0)->column, "ID");
    EXPECT_STREQ(at(list, 0)->comment, "Genererad av Q9Forge");
    // The ID row is put in front with number 1 and the others are not touched, so two rows have
    // number 1 until renumberAttributes numbers them by position.
    EXPECT_EQ(at(list, 0)->row, 1);
    EXPECT_EQ(at(list, 1)->row, 1);
    EXPECT_EQ(at(list, 2)->row, 2);
    // For a formula row the text goes into formula and the flags start at 0, meaning that no value
    // has been computed yet.
    EXPECT_EQ(at(list, 2)->flags, 0u);
    EXPECT_STREQ(at(list, 2)->formula, "x+1");
    renumberAttributes(list);
    EXPECT_EQ(at(list, 2)->row, 3);
    EXPECT_EQ(findAttribute("B", list), 2);
    // Names are compared with case, and -1 means not found, since 0 is a valid position.
    EXPECT_EQ(findAttribute("b", list), -1);
    freeAttributeList(list);
}

TEST(ModelAttributes, Equality) {
    attribute a = row(1, 1, "K", "v");
    attribute b = row(1, 7, "K", "v"); // row numbers are not compared
    attribute c = row(0, 1, "K", "v");
    attribute f1 = row(1, 1, "K", "v", "2*3");
    attribute f2 = row(0, 1, "K", "w", "2*3");
    attribute d = row(1, 1, "K", "v", nullptr, "kr");
    EXPECT_TRUE(equalAttribute(&a, &b));
    EXPECT_FALSE(equalAttribute(&a, &c)); // flags differ and no formula
    // The values differ as well, "v" and "w". With the same formula on both sides they don't
    // count, because they are results of it.
    EXPECT_TRUE(equalAttribute(&f1, &f2)); // flags differ, the same formula
    EXPECT_FALSE(equalAttribute(&a, &d));  // sorts differ
}

// Texts replaced one after the other, each in its own way: every field keeps what was last
// set, whatever moved, and the record never holds more than its block and one for its texts.
TEST(ModelAttributes, ReplacingATextKeepsTheOthers) {
    TestHost host;
    struct Step {
        AttributeText which;
        const char *text; // nullptr: none
        // Passes the record a text that lies in its own memory. Setting it may move or free that
        // memory, so the source must be read before it is overwritten.
        int ownField;     // >= 0: the record's own text of that field instead
    };
    const Step steps[] = {
        {ATTR_TEXT_VALUE, "12", -1},                              // shorter: in its place
        {ATTR_TEXT_VALUE, "en mycket längre text än förut", -1}, // longer: the texts move
        {ATTR_TEXT_COLUMN, nullptr, -1},                          // the first text goes
        {ATTR_TEXT_COLUMN, "K", -1},                              // and comes back
        {ATTR_TEXT_SORT, nullptr, ATTR_TEXT_VALUE},               // a longer own text
        {ATTR_TEXT_VALUE, nullptr, ATTR_TEXT_COLUMN},             // a shorter own text
        {ATTR_TEXT_FORMULA, nullptr, ATTR_TEXT_FORMULA},          // itself
        {ATTR_TEXT_COMMENT, "", -1},
        {ATTR_TEXT_FORMULA, nullptr, -1},
        {ATTR_TEXT_COMMENT, "kommentar efter allt", -1},
    };
    const int before = wallocCount();
    attribute a = row(1, 4, "KOSTNAD", "1200", "$A * 2", "kr", "räknat");
    attribute *r = cloneAttribute(&a);
    EXPECT_EQ(wallocCount() - before, 1) << "a copy holds its texts in its own block";
    // The new value has 11 characters against 4 in "1200" and still needs no new block.
    setAttributeText(r, ATTR_TEXT_VALUE, "-2147483648");
    EXPECT_EQ(wallocCount() - before, 1) << "a formula's value has room for any number";
    // What the record should hold, in the order of the AttributeText values, which index this
    // array and the two below.
    std::string model[5] = {"KOSTNAD", "-2147483648", "kr", "$A * 2", "räknat"};
    // Kept apart from the texts because no text and an empty text are different: the first must
    // read back as a null pointer, the second as "".
    bool present[5] = {true, true, true, true, true};
    char *attribute::*fields[5] = {&attribute::column, &attribute::value, &attribute::sort, &attribute::formula,
                                   &attribute::comment};
    for (const Step &step : steps) {
        const char *text = step.ownField >= 0 ? r->*fields[step.ownField] : step.text;
        present[step.which] = text != nullptr;
        // The expected text is copied before the call below, since text may point into the record
        // and be stale afterwards.
        model[step.which] = text ? text : "";
        setAttributeText(r, step.which, text);
        for (int f = 0; f < 5; ++f) {
            if (present[f])
                EXPECT_STREQ(r->*fields[f], model[f].c_str()) << "field " << f << " after setting " << step.which;
            else
                EXPECT_EQ(r->*fields[f], nullptr) << "field " << f << " after setting " << step.which;
        }
        // One block for the record and at most one for its texts: a replaced text block has to be
        // freed each time, or the count would climb with the steps.
        EXPECT_LE(wallocCount() - before, 2) << "after setting " << step.which;
    }
    EXPECT_EQ(r->flags, 1u);
    EXPECT_EQ(r->row, 4);
    setAttributeTexts(r, "A", nullptr, nullptr, "1", nullptr);
    EXPECT_STREQ(r->column, "A");
    EXPECT_EQ(r->value, nullptr);
    EXPECT_STREQ(r->formula, "1");
    freeAttribute(r);
    // Freeing the record must release its separate text block as well.
    EXPECT_EQ(wallocCount(), before);
}

TEST(ModelAttributes, ReadFromAFile) {
    TestHost host;
    const std::string path = makeTempFolder("attr") + "a.txt";
    // After the count come seven lines for each row: flags, number, column, value, sort, formula
    // and comment. The count says 3, but the last row ends after its column. The "\r\n" after the
    // count shows that both line endings are read.
    writeFile(path, "3\r\n1\n2\nKOSTNAD\n\nkr\n\n\n1\n3\nTID\n5\n\n\nkommentar\n0\n9\nX\n");
    // Binary mode hands the "\r" to the reader unchanged on every platform.
    FILE *in = std::fopen(path.c_str(), "rb");
    Q9List *list = createlist(1);
    EXPECT_EQ(readAttributeList(list, in), 2); // the third row is cut short
    std::fclose(in);
    ASSERT_EQ(list->count, 2u);
    EXPECT_EQ(at(list, 0)->flags, 1u);
    EXPECT_STREQ(at(list, 0)->value, ""); // an empty value stays a text
    EXPECT_STREQ(at(list, 0)->sort, "kr");
    // An empty line gives no formula at all, whereas an empty value is kept as a text. The
    // difference matters because a row with a formula is treated as a formula row.
    EXPECT_EQ(at(list, 0)->formula, nullptr);
    EXPECT_STREQ(at(list, 1)->comment, "kommentar");
    freeAttributeList(list);
}

TEST(ModelAttributes, NamedStringsThereAndBack) {
    TestHost host;
    Q9List *list = createlist(5);
    addAttribute(list, "A", "1", ATTR_VALUE_ROW, "c");
    addAttribute(list, "B", "f()", ATTR_FORMULA_ROW, nullptr);
    Q9List *named = los_create(5);
    attributesToLons(list, named);
    ASSERT_EQ(named->count, 2u);
    // The formula row has no computed value, so nothing follows the "="; its formula does not
    // travel in this form.
    EXPECT_STREQ(static_cast<char *>(named->elements[1]), "B=");
    los_appendCopy(named, "UTAN");
    // The rows are replaced and not added to: two from the old list and "UTAN" make three. What
    // the strings can't carry, such as B's formula, is lost.
    lonsToAttributes(named, list);
    ASSERT_EQ(list->count, 3u);
    EXPECT_EQ(at(list, 1)->row, 2);
    EXPECT_EQ(at(list, 1)->formula, nullptr);
    EXPECT_EQ(at(list, 1)->comment, nullptr);
    EXPECT_EQ(at(list, 2)->flags, 0u); // no '='
    EXPECT_STREQ(at(list, 2)->value, "");

    Q9List *texts = los_create(10);
    attributeToNamedStrings(at(list, 0), texts);
    ASSERT_EQ(texts->count, 3u);
    EXPECT_STREQ(static_cast<char *>(texts->elements[0]), "RADNUMMER=1");
    EXPECT_STREQ(static_cast<char *>(texts->elements[2]), "VÄRDE=1");

    Q9List *outer = createlist(4);
    attributesToLolos(list, outer);
    Q9List *back = createlist(4);
    lolosToAttributes(outer, back);
    ASSERT_EQ(back->count, 3u);
    EXPECT_TRUE(equalAttribute(at(list, 0), at(back, 0)));
    // This row had flags 0 when it was written out, so the flags are not carried over but set anew
    // on reading.
    EXPECT_EQ(at(back, 2)->flags, 1u); // without a formula a row is a value row
    // Each kind of list has its own release: lists within a list, lists of strings, and attribute
    // rows.
    lolos_free(outer);
    los_freeDeep(texts);
    los_freeDeep(named);
    freeAttributeList(list);
    freeAttributeList(back);
}

using ModelObjectAttributes = ModelTest;

TEST_F(ModelObjectAttributes, ByObject) {
    Process *p = process("p", 100, 100, 200, 160);
    addObjAttr(p, "KOSTNAD", "sum()", ATTR_FORMULA_ROW, nullptr);
    // A leading "$", as names are written in formulas, is skipped in the lookup.
    EXPECT_EQ(findObjAttr("$ID", p), findObjAttr("ID", p));
    // The process has its "ID" row from the start, so the first added row is at 1.
    EXPECT_EQ(findObjAttrIndex("$KOSTNAD", p), 1);
    // Replacing a value leaves its flags: a formula row stays not computed.
    EXPECT_EQ(setObjAttr(p, "KOSTNAD", "12"), 1);
    EXPECT_STREQ(findObjAttr("KOSTNAD", p)->value, "12");
    EXPECT_EQ(findObjAttr("KOSTNAD", p)->flags, 0u);
    // A name that is not there is added as a new row instead of being refused.
    setObjAttr(p, "NY", "x");
    EXPECT_STREQ(findObjAttr("NY", p)->comment, "Genererad av Q9Forge");
    // The text "12" is there, but flags 0 says it is not computed, so the accessor gives null and
    // counts a panic rather than hand out a stale value.
    EXPECT_EQ(getObjAttrValue("KOSTNAD", p), nullptr); // no present value: an impossible state
    EXPECT_EQ(panicCount(), 1);
    EXPECT_EQ(deleteObjAttr(p, "SAKNAS"), 0);
    EXPECT_EQ(deleteObjAttr(p, "KOSTNAD"), 1);
    // NY moves up from 2 to 1 when KOSTNAD goes, so positions must not be kept across a deletion.
    EXPECT_EQ(findObjAttrIndex("NY", p), 1);
    // The margin carries no attribute list; reading gives null and setting gives 0, without a
    // crash.
    EXPECT_EQ(getQ9ObjAttr(margin), nullptr);
    EXPECT_EQ(setObjAttr(margin, "A", "b"), 0);

    setAttributeText(findObjAttr("NY", p), ATTR_TEXT_FORMULA, "1");
    // Makes NY look like a formula row whose value is computed, which is the state the next call
    // has to undo.
    findObjAttr("NY", p)->flags = 1;
    invalidateFormulaAttrs(env->objTab, env->nextObj);
    EXPECT_EQ(findObjAttr("NY", p)->flags, 0u);

    Q9List *found = createlist(2);
    findObjectById(found, "p", env->objTab, env->nextObj);
    ASSERT_EQ(found->count, 1u);
    EXPECT_EQ(found->elements[0], p);
    // The list is released without its elements, which still belong to the diagram.
    listfree(found);

    Q9List *reportRow = los_create(4);
    los_appendCopy(reportRow, "TYP=process");
    los_appendCopy(reportRow, "NAMN=p");
    EXPECT_EQ(findObjectFromRow(env, reportRow), p);
    // With the NAMN text gone the row gives just a type, which is not enough to find an object.
    los_freeSlot(reportRow, 1);
    EXPECT_EQ(findRowObject(env, reportRow), nullptr);
    los_freeDeep(reportRow);
}
