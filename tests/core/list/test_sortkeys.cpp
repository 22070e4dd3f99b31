// Sorting: the in-place sort, text order, and rows ordered by named keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "list/alloc.h"
#include "list/los.h"
#include "list/sortkeys.h"

namespace {

typedef std::vector<std::string> Texts;

Q9List *textList(const Texts &items) {
    Q9List *l = los_create(4);
    for (const std::string &t : items) los_appendCopy(l, t.c_str());
    return l;
}

// Meant for lists without NULL entries: a std::string cannot be made from a null pointer. The list
// itself must not be NULL either.
Texts contents(const Q9List *l) {
    Texts out;
    for (uint32_t i = 0; i < l->count; ++i) out.push_back(static_cast<const char *>(l->elements[i]));
    return out;
}

// A row set from rows written "A=1,B=x" (an empty text is a row without elements).
Q9List *rowSet(const Texts &rows) {
    Q9List *set = los_create(4);
    for (const std::string &r : rows) {
        Q9List *row = lons_create(4);
        std::size_t start = 0;
        // For "A=1,B=x" the comma at 3 gives "A=1" and start 4; no further comma is found, so the
        // end, 7, gives "B=x" and start 8 ends the loop. Values therefore cannot contain a comma.
        while (start < r.size()) {
            std::size_t comma = r.find(',', start);
            if (comma == std::string::npos) comma = r.size();
            lons_appendCopy(row, r.substr(start, comma - start).c_str());
            start = comma + 1;
        }
        // The row goes in itself, not as a copy, so freeing the set with lolons_free frees it too.
        appendlist(set, row);
    }
    return set;
}

// Turns the rows back into the notation rowSet reads, so results can be compared with plain texts.
// A row without elements becomes "" again; a NULL row is not allowed.
Texts rowsAsTexts(const Q9List *set) {
    Texts out;
    for (uint32_t i = 0; i < set->count; ++i) {
        const Q9List *row = static_cast<const Q9List *>(set->elements[i]);
        std::string r;
        for (uint32_t k = 0; k < row->count; ++k) r += (k ? "," : "") + std::string(static_cast<const char *>(row->elements[k]));
        out.push_back(r);
    }
    return out;
}

// The sort keys are state shared by setSortKeys, sortRecords and compareRecords, and they stay set
// from one call to the next. Tests therefore set the keys before they sort, and TearDown unsets
// them so that no later test starts with keys left over. Like the string-list tests, each test
// must leave the block count as it found it.
class Sorting : public ::testing::Test {
protected:
    void SetUp() override { blocks_ = wallocCount(); }
    void TearDown() override {
        // Before the count, so that blocks are compared with no keys set, as they were at the
        // start.
        setSortKeys(nullptr, nullptr);
        EXPECT_EQ(wallocCount(), blocks_) << "blocks leaked";
    }

    // Sorts the rows by the keys and types (an empty types list stands for none at all).
    Texts sorted(const Texts &rows, const Texts &keys, const std::vector<const char *> *types) {
        Q9List *set = rowSet(rows);
        Q9List *keyList = textList(keys);
        Q9List *typeList = nullptr;
        if (types) {
            typeList = los_create(4);
            for (const char *t : *types) los_appendCopy(typeList, t);
        }
        // Keys first, then the sort. The key and type lists are freed only when the sort is over,
        // so whoever sorts again must set keys again.
        setSortKeys(keyList, typeList);
        sortRecords(set);
        Texts out = rowsAsTexts(set);
        lolons_free(set);
        los_freeDeep(keyList);
        los_freeDeep(typeList);
        return out;
    }

private:
    int blocks_ = 0;
};

// Gets the list elements themselves, which are pointers to int, and not pointers to the slots as a
// qsort comparator would.
int compareInts(const void *a, const void *b) {
    int x = *static_cast<const int *>(a), y = *static_cast<const int *>(b);
    return x < y ? -1 : x > y ? 1 : 0;
}

} // namespace

TEST_F(Sorting, TextOrderIsByteOrder) {
    Q9List *l = textList({"b", "a", "c"});
    los_sort(l);
    EXPECT_EQ(contents(l), (Texts{"a", "b", "c"}));
    los_freeDeep(l);
}

TEST_F(Sorting, SortlistOrdersShortAndLongLists) {
    for (int n : {0, 1, 2, 5, 24, 25, 1000}) {
        std::vector<int> values(n);
        // Seeding with the length makes a failing list come out the same on the next run. The
        // values lie between -25 and 24, so the long list has many equal ones.
        std::srand(n);
        for (int &v : values) v = std::rand() % 50 - 25;
        // The capacity is kept at 1 or more even for the empty list.
        Q9List *l = createlist(n ? n : 1);
        for (int &v : values) appendlist(l, &v);
        sortlist(l, compareInts);
        std::vector<int> got;
        for (uint32_t i = 0; i < l->count; ++i) got.push_back(*static_cast<int *>(l->elements[i]));
        // The elements point into values, so the sorted numbers had to be copied to got first;
        // sorting the vector earlier would change what the list shows.
        std::sort(values.begin(), values.end());
        EXPECT_EQ(got, values) << n << " elements";
        // Frees the list alone, since the ints belong to the vector.
        listfree(l);
    }
}

TEST_F(Sorting, NumbersAndTexts) {
    // In a code the first letter gives the direction, 'a' or 'd', and the second 'n' for numbers
    // or 'a' for text; "d" alone sorts numbers downwards. nullEntry is a type list whose one entry
    // is NULL, which is not the same as having no list.
    std::vector<const char *> number{"an"}, text{"aa"}, nullEntry{nullptr}, shortCode{"d"};
    // A number is read from its leading blanks, sign and digits, and what follows is ignored:
    // "12abc" is 12, " -5" is -5, and "x" has no digits and counts as 0. That puts "N=x" between
    // -5 and +3.
    struct Case {
        const char *name;
        Texts rows;
        const std::vector<const char *> *types;
        Texts expected;
    } cases[] = {
        {"as numbers", {"N=10", "N=9", "N=100"}, &number, {"N=9", "N=10", "N=100"}},
        {"as text", {"N=10", "N=9", "N=100"}, &text, {"N=10", "N=100", "N=9"}},
        {"no type list: text", {"N=10", "N=9", "N=100"}, nullptr, {"N=10", "N=100", "N=9"}},
        {"a NULL entry: text", {"N=10", "N=9", "N=100"}, &nullEntry, {"N=10", "N=100", "N=9"}},
        {"a one-letter code: descending numbers", {"N=10", "N=9", "N=100"}, &shortCode, {"N=100", "N=10", "N=9"}},
        {"signs, blanks and trailing text",
         {"N=12abc", "N= -5", "N=+3", "N=x"},
         &number,
         {"N= -5", "N=x", "N=+3", "N=12abc"}},
        // Values too long for any integer type still compare by their digits.
        {"no overflow",
         {"N=99999999999999999999999999", "N=-99999999999999999999999999", "N=100000000000000000000000000",
          "N=9223372036854775807", "N=-9223372036854775808", "N=0007"},
         &number,
         {"N=-99999999999999999999999999", "N=-9223372036854775808", "N=0007", "N=9223372036854775807",
          "N=99999999999999999999999999", "N=100000000000000000000000000"}},
        {"bytes unsigned", {"N=Ö", "N=z", "N=A"}, &text, {"N=A", "N=z", "N=Ö"}},
    };
    for (const Case &c : cases) EXPECT_EQ(sorted(c.rows, {"N"}, c.types), c.expected) << c.name;
}

TEST_F(Sorting, KeysDirectionsAndMissingValues) {
    std::vector<const char *> descFirst{"da", "aa"}, bothAsc{"aa", "aa"}, onlyFirst{"dn"}, desc{"dn"};
    const Texts rows{"A=1,B=y", "A=2,B=x", "A=1,B=x", "A=2,B=y"};
    EXPECT_EQ(sorted(rows, {"A", "B"}, &bothAsc), (Texts{"A=1,B=x", "A=1,B=y", "A=2,B=x", "A=2,B=y"}));
    // 'd' turns its own key only.
    EXPECT_EQ(sorted(rows, {"A", "B"}, &descFirst), (Texts{"A=2,B=x", "A=2,B=y", "A=1,B=x", "A=1,B=y"}));
    // A key past the type list is ascending text.
    EXPECT_EQ(sorted(rows, {"A", "B"}, &onlyFirst), (Texts{"A=2,B=x", "A=2,B=y", "A=1,B=x", "A=1,B=y"}));

    // The row "X=1" has no N. It ranks below the rows that do, so a descending key moves it from
    // the front to the end.
    const Texts gaps{"N=2", "X=1", "N=1"};
    EXPECT_EQ(sorted(gaps, {"N"}, nullptr), (Texts{"X=1", "N=1", "N=2"})) << "missing first ascending";
    EXPECT_EQ(sorted(gaps, {"N"}, &desc), (Texts{"N=2", "N=1", "X=1"})) << "missing last descending";
    // The first element of a name is the row's value.
    EXPECT_EQ(sorted({"N=5,N=1", "N=3"}, {"N"}, &onlyFirst), (Texts{"N=5,N=1", "N=3"}));
}

TEST_F(Sorting, CompareRecordsAnswersOneOrZero) {
    Q9List *set = rowSet({"N=1", "N=100"});
    const void *small = set->elements[0], *large = set->elements[1];
    // Relies on no keys being set yet. The larger row stands first and the answer is still 0.
    EXPECT_EQ(compareRecords(large, small), 0) << "no keys: nothing moves";
    Q9List *keys = textList({"N"});
    Q9List *types = textList({"an"});
    setSortKeys(keys, types);
    // 1 means that the first row belongs after the second. 0 covers both "before" and "equal", so
    // telling those apart takes a second call with the rows swapped.
    EXPECT_EQ(compareRecords(large, small), 1);
    EXPECT_EQ(compareRecords(small, large), 0);
    EXPECT_EQ(compareRecords(small, small), 0);
    // "-0", a text without digits and "0" after blanks are the same number, so none of the nine
    // pairs may ask for a move.
    Q9List *zeros = rowSet({"N=-0", "N=x", "N=  0"});
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_EQ(compareRecords(zeros->elements[i], zeros->elements[j]), 0);
    lolons_free(zeros);
    Q9List *noKeys = los_create(1);
    // An empty key list acts like no keys, even with a type list beside it.
    setSortKeys(noKeys, types);
    EXPECT_EQ(compareRecords(large, small), 0);
    los_free(noKeys);
    los_freeDeep(keys);
    los_freeDeep(types);
    lolons_free(set);
}

// sortRecords reads each row's keys once; its order must be the comparator's own, equal rows
// included: random row sets with ties, rows lacking keys, empty rows and a NULL row, against
// sortlist with compareRecords, for every kind of code. The first key's values reach past what
// fits in 64 bits: texts alike in their first eight bytes or shorter, bytes above 127, numbers
// with signs, blanks and leading zeros, and in every other set numbers of 18 digits and more;
// the second key's now and then.
TEST_F(Sorting, KeyedSortKeepsTheComparatorsOrder) {
    const char *codes[][2] = {{"an", "aa"}, {"dn", "da"}, {"aa", "dn"}, {"d", nullptr}, {"", "n"}};
    const char *values[] = {"",   "abcdefgh", "abcdefg", "abcdefghi", "abcdefghj", "abcdefgh\xe5", "\xe5",
                            "\x7f", "a\xe5",   "a\x7f",   "a",         " 7",        "+7",           "-0",
                            "007", "-12",      "-120",    "999999999999999999",    "-999999999999999999"};
    const char *longNumbers[] = {"1000000000000000000", "-1000000000000000000", "9999999999999999999",
                                 "-9999999999999999999", "99999999999999999999"};
    // A fixed seed, so a failure at a given size and row can be repeated.
    std::srand(7);
    int round = 0;
    for (int n : {2, 3, 24, 25, 26, 100, 700}) {
        for (auto &code : codes) {
            // Odd and even rounds alternate, and as there are five kinds of code, the turn shifts
            // with each size: a code that had long numbers at one size goes without them at the
            // next.
            const bool withLong = ++round % 2 == 0;
            Texts rows;
            for (int i = 0; i < n; ++i) {
                std::string r;
                // 0 to 2 take a listed value, 3 a long number in the sets that have them, and 9
                // leaves the row without K. The rest, and 3 in the other sets, give a number from
                // -3 to 3, so ties are frequent; about one in four of these has an "x" behind it.
                const int pick = std::rand() % 10;
                if (pick < 3) r += std::string("K=") + values[std::rand() % (sizeof values / sizeof *values)];
                else if (pick == 3 && withLong) r += std::string("K=") + longNumbers[std::rand() % 5];
                else if (pick < 9) r += "K=" + std::to_string(std::rand() % 7 - 3) + (std::rand() % 4 ? "" : "x");
                if (std::rand() % 4) {
                    const int second = std::rand() % 8;
                    r += std::string(r.empty() ? "" : ",") + "L=" +
                         (second == 0 ? values[std::rand() % (sizeof values / sizeof *values)]
                          : second == 1 && withLong ? longNumbers[std::rand() % 5]
                                                    : std::string(1, char('a' + std::rand() % 3)));
                }
                r += std::string(r.empty() ? "" : ",") + "I=" + std::to_string(i);
                rows.push_back(std::rand() % 9 ? r : "");
            }
            Q9List *keys = textList({"K", "L"});
            Q9List *types = los_create(2);
            // The copies go straight into the list, which then owns them; los_freeDeep releases
            // them below. A nullptr code becomes a NULL entry.
            for (const char *t : code) appendlist(types, t ? wstrdup(t) : nullptr);
            setSortKeys(keys, types);
            Q9List *keyed = rowSet(rows), *plain = rowSet(rows);
            for (Q9List *set : {keyed, plain}) {
                // Puts a NULL row at the same place in both sets. The row there is freed first,
                // because nothing would point to it afterwards.
                lons_freeDeep(static_cast<Q9List *>(set->elements[n / 2]));
                set->elements[n / 2] = nullptr;
            }
            sortRecords(keyed);
            sortlist(plain, compareRecords);
            for (uint32_t i = 0; i < (uint32_t)n; ++i) {
                const Q9List *a = static_cast<const Q9List *>(keyed->elements[i]);
                const Q9List *b = static_cast<const Q9List *>(plain->elements[i]);
                // Settles first that both rows are NULL or neither is, since contents() cannot
                // take a NULL list.
                ASSERT_EQ(a == nullptr, b == nullptr) << n << " rows, at " << i;
                if (a) {
                    ASSERT_EQ(contents(a), contents(b)) << n << " rows, at " << i;
                }
            }
            // The keys are unset before their lists are freed, so the next round does not begin
            // with keys whose lists are gone.
            setSortKeys(nullptr, nullptr);
            lolons_free(keyed);
            lolons_free(plain);
            los_freeDeep(keys);
            los_freeDeep(types);
        }
    }
}
