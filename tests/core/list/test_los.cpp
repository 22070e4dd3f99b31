// String lists, named strings, rows and lists of them; the text form read from files.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "list/alloc.h"
#include "list/los.h"
#include "test_host.h"

namespace {

const char *const NUL = nullptr;
// Stands for a NULL entry in what contents() returns, so that NULL and "" compare as different
// texts. A list under test must not hold this very text.
const std::string kNull = "<NULL>";

// A string list of copies; NULL entries stay NULL.
Q9List *texts(const std::vector<const char *> &items, uint32_t capacity = 10) {
    // The capacity is no limit: texts({"old1", "old2"}, 1) puts two texts into a list made for
    // one. List and copies belong to the caller, who has to see both freed.
    Q9List *l = los_create(capacity);
    for (const char *t : items) los_appendCopy(l, t);
    return l;
}

std::vector<std::string> contents(const Q9List *l) {
    std::vector<std::string> out;
    // A NULL list gives no texts, just like an empty one, so a check that must tell those two
    // apart cannot rest on this function.
    for (uint32_t i = 0; l && i < l->count; ++i) {
        const char *t = static_cast<const char *>(l->elements[i]);
        out.push_back(t ? t : kNull);
    }
    return out;
}

typedef std::vector<std::string> Texts;

// Gives each test its own folder and watches its allocations. GoogleTest builds a new object for
// each test, so folder_ and files_ start afresh; SetUp notes the block count and TearDown demands
// the same one. Lists, copied texts and texts handed back by a replace call must therefore all be
// freed before the test ends, exactly once, even where several lists share them.
class StringLists : public ::testing::Test {
protected:
    void SetUp() override { blocks_ = wallocCount(); }
    // Runs even when an ASSERT has left the test body early. Blocks the body then had no chance to
    // free are reported too, as a consequence of the first failure.
    void TearDown() override { EXPECT_EQ(wallocCount(), blocks_) << "blocks leaked"; }

    // A file holding exactly these bytes, opened for binary reading.
    FILE *fileOf(const std::string &bytes) {
        // The number is shared with written(), so no two files of a test get the same one.
        // WriteAndReadBack makes out1 to out4 and then in5.
        std::string path = folder_ + "in" + std::to_string(++files_) + ".txt";
        writeFile(path, bytes);
        // Binary mode keeps CR and LF as they were written, which the CRLF cases depend on. The
        // caller closes the stream.
        FILE *f = std::fopen(path.c_str(), "rb");
        // EXPECT, because an ASSERT returns without a value and cannot stand in a function that
        // has a result.
        EXPECT_NE(f, nullptr);
        return f;
    }
    std::string rest(FILE *f) {
        std::string s;
        // An int, since EOF lies outside the range of a byte; kept in a signed char, a 0xFF byte
        // would look like the end.
        for (int c; (c = std::getc(f)) != EOF;) s += (char)c;
        return s;
    }
    // The writer is a parameter, so los_write and los_writeItems go through the same steps and
    // differ only in the bytes they leave.
    std::string written(void (*write)(const Q9List *, FILE *), const Q9List *l) {
        std::string path = folder_ + "out" + std::to_string(++files_) + ".txt";
        FILE *f = std::fopen(path.c_str(), "wb");
        write(l, f);
        // Closing flushes the stream's buffer. Reading the file back before that could miss the
        // last bytes.
        std::fclose(f);
        return readFile(path);
    }

private:
    int blocks_ = 0;
    int files_ = 0;
    std::string folder_ = makeTempFolder("los");
};

} // namespace

// ---- the text form --------------------------------------------------------------------------

TEST_F(StringLists, ReadTakesTheCountThenThatManyLines) {
    // The longest piece the reader puts in one entry; the cases sit just at this length and just
    // past it.
    const std::string x1023(1023, 'x');
    // A piece cut from an overlong line uses up one of the counted lines. In "long line in chunks"
    // the count is 2, the 1025 bytes before the LF fill both entries as 1023 and 2, and "z\n"
    // stays in the stream.
    struct Case {
        const char *name;
        std::string bytes;
        Texts expected;
        // For the list of capacity 10 made below, n stored lines answer 11 - n: three give 8, two
        // give 9, one gives 10. With nothing stored it is 0, or -1 for the negative count.
        int result;     // what los_read answers
        std::string left; // what stays in the stream
    } cases[] = {
        {"zero", "0\nx\n", {}, 0, "x\n"},
        {"negative", "-1\nx\n", {}, -1, "x\n"},
        {"no digits", "abc\nx\n", {}, 0, "x\n"},
        {"null written back", "3\na\n\nb\n", {"a", "", "b"}, 8, ""},
        {"blanks, digits up to another character", "  2xyz\nfoo\nbar\nrest\n", {"foo", "bar"}, 9, "rest\n"},
        {"one CR before LF dropped", "2\r\na\r\r\nb\rc\r\n", {"a\r", "b\rc"}, 9, ""},
        {"stream ends early", "5\na\nb", {"a", "b"}, 9, ""},
        {"nothing after the count", "3\n", {}, 0, ""},
        {"empty stream", "", {}, 0, ""},
        {"long line in chunks", "2\n" + x1023 + "yy\nz\n", {x1023, "yy"}, 9, "z\n"},
        // A line of exactly the limit is one line: no empty chunk shifts the following ones.
        {"line of exactly the limit", "2\n" + x1023 + "\nz\n", {x1023, "z"}, 9, ""},
        {"limit then CRLF", "2\n" + x1023 + "\r\nz\n", {x1023, "z"}, 9, ""},
        {"limit then a lone CR", "2\n" + x1023 + "\ry\n", {x1023, "\ry"}, 9, ""},
        {"two full chunks", "3\n" + x1023 + x1023 + "\nz\n", {x1023, x1023, "z"}, 8, ""},
        {"huge count", "99999999999999999999\na\n", {"a"}, 10, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FILE *f = fileOf(c.bytes);
        Q9List *l = los_create(10);
        EXPECT_EQ(los_read(l, f), c.result);
        EXPECT_EQ(contents(l), c.expected);
        // Reads on in the same stream, so it shows at which byte los_read stopped. It has to come
        // before the fclose.
        EXPECT_EQ(rest(f), c.left);
        std::fclose(f);
        los_freeDeep(l);
    }
}

// The text form does not keep NULL apart from "": the NULL entry is written as an empty line and
// comes back as an empty text. A NULL list is written like an empty one, as a count of 0.
TEST_F(StringLists, WriteAndReadBack) {
    EXPECT_EQ(written(los_write, nullptr), "0\n");
    Q9List *l = los_create(4);
    // The literals go in as they are, not as copies, so this list is released with los_free.
    // los_freeDeep would try to free the literals too.
    los_append(l, const_cast<char *>("a"));
    los_append(l, nullptr);
    los_append(l, const_cast<char *>("Ändrade"));
    EXPECT_EQ(written(los_write, l), "3\na\n\nÄndrade\n");
    EXPECT_EQ(written(los_writeItems, l), "a\n\nÄndrade\n");

    FILE *f = fileOf(written(los_write, l));
    // Made for one entry but given three lines, so reading has to enlarge the list.
    Q9List *back = los_create(1);
    los_read(back, f);
    std::fclose(f);
    EXPECT_EQ(contents(back), (Texts{"a", "", "Ändrade"}));
    los_free(l);
    los_freeDeep(back);

    FILE *none = fileOf("0\n");
    Q9List *empty = los_create(1);
    EXPECT_EQ(los_read(empty, none), 0);
    EXPECT_EQ(empty->count, 0u);
    std::fclose(none);
    los_free(empty);
}

// Without a count, lines are taken up to the end of the stream. An LF ends a line and starts none:
// "\n" is one empty entry, an empty file has no entry, and a last line lacking its LF still
// counts. The 1030 bytes split into 1023 and 7.
TEST_F(StringLists, ReadAllTakesEveryLine) {
    struct Case {
        std::string bytes;
        Texts expected;
    } cases[] = {
        {"", {}},
        {"a\r\nb\n\nc", {"a", "b", "", "c"}},
        {"\n", {""}},
        {std::string(1030, 'q') + "\n", {std::string(1023, 'q'), "qqqqqqq"}},
    };
    for (const Case &c : cases) {
        FILE *f = fileOf(c.bytes);
        Q9List *l = los_create(1);
        los_readAll(l, f);
        EXPECT_EQ(contents(l), c.expected);
        std::fclose(f);
        los_freeDeep(l);
    }
}

// The first number counts the lists, and each list follows in the form los_read takes, with a
// count of its own. In the first case 2 announces two lists, "2\na\nb\n" is the first, "0\n" the
// empty second, and "rest" is not touched.
TEST_F(StringLists, ReadListsOfStringLists) {
    struct Case {
        std::string bytes;
        std::vector<Texts> expected;
    } cases[] = {
        {"2\n2\na\nb\n0\nrest\n", {{"a", "b"}, {}}},
        {"3\n1\nx\n", {{"x"}}}, // ends early: no empty lists for the missing ones
        {"0\n1\nx\n", {}},
    };
    for (const Case &c : cases) {
        FILE *f = fileOf(c.bytes);
        Q9List *outer = los_create(1);
        lolos_read(outer, f);
        std::fclose(f);
        // An ASSERT, since the loop below indexes c.expected by the positions of outer and would
        // run past its end if there were more lists than expected.
        ASSERT_EQ(outer->count, c.expected.size());
        for (uint32_t i = 0; i < outer->count; ++i) {
            const Q9List *inner = static_cast<const Q9List *>(outer->elements[i]);
            // Inner lists get capacity 10 whatever their own count says; here they hold two, one
            // or no texts.
            EXPECT_EQ(inner->capacity, 10u);
            EXPECT_EQ(contents(inner), c.expected[i]);
        }
        // Frees the inner lists and their texts along with the outer list; the block count in
        // TearDown depends on it.
        lolos_free(outer);
    }
}

// ---- joining --------------------------------------------------------------------------------

TEST_F(StringLists, JoinCutsAtTheBuffer) {
    // The size includes the terminator: "ab,cd" needs 6, so 5 leaves "ab,c" and 4 leaves "ab,". A
    // NULL entry is passed over together with its separator, while an empty text keeps its own,
    // hence "-x". Separator 0 joins with a blank.
    struct Case {
        std::vector<const char *> items;
        char separator;
        std::size_t size;
        const char *expected;
    } cases[] = {
        {{"ab", "cd"}, ',', 10, "ab,cd"},
        {{"ab", "cd"}, ',', 4, "ab,"},
        {{"ab", "cd"}, ',', 6, "ab,cd"},
        {{"ab", "cd"}, ',', 5, "ab,c"},
        {{"abc"}, ',', 3, "ab"},
        {{"a"}, ',', 1, ""},
        {{}, ',', 10, ""},
        {{NUL, NUL}, ',', 10, ""},
        {{NUL, "a", NUL, "b"}, 0, 10, "a b"},
        {{"", "x"}, '-', 10, "-x"},
    };
    for (const Case &c : cases) {
        Q9List *l = texts(c.items);
        char buffer[16];
        // The filler makes a stray write visible: bytes from c.size on must still be '#'
        // afterwards. That works for sizes below 16.
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(los_join(l, buffer, c.size, c.separator), buffer);
        EXPECT_STREQ(buffer, c.expected);
        for (std::size_t k = c.size; k < sizeof buffer; ++k) EXPECT_EQ(buffer[k], '#') << "written past the size";
        los_freeDeep(l);
    }
}

// ---- named strings --------------------------------------------------------------------------

TEST_F(StringLists, NamedStringsAreCutToTheBuffer) {
    // The value is cut, the name and '=' are not. Size 8 has room for seven characters and the
    // terminator, so "12345" shrinks to "123"; size 5 is filled by "KEY=" and the terminator, and
    // nothing of "v" is left.
    struct Case {
        const char *name, *value;
        std::size_t size;
        const char *expected;
    } cases[] = {
        {"KEY", "12345", 8, "KEY=123"},
        {"KEY", "", 5, "KEY="},
        {"KEY", "v", 5, "KEY="},
        {"Färg", "röd", 64, "Färg=röd"},
    };
    Q9List *row = lons_create(2);
    for (const Case &c : cases) {
        char buffer[64];
        EXPECT_STREQ(make_namedstring(buffer, c.size, c.name, c.value), c.expected);
        // Appended straight into its block: the same text, one block more.
        const int blocks = wallocCount();
        // The row is made for two entries and gets four. Enlarging it must not change the number
        // of blocks, or the check for one more would fail at the third entry.
        lons_appendNamed(row, c.name, c.value, c.size);
        EXPECT_EQ(wallocCount(), blocks + 1);
        EXPECT_STREQ(static_cast<const char *>(row->elements[row->count - 1]), c.expected);
    }
    // A NULL row answers 0, and no block may stay behind, since nobody would hold the new text.
    EXPECT_EQ(lons_appendNamed(nullptr, "KEY", "v", 8), 0u);
    lons_freeDeep(row);
}

// The name, its '=' and the terminator must fit, or the call ends the process, seen here as a
// HostExit with code 1. "KEY" needs 5 and gets 4, "LONGNAME" needs 10 and gets 8, and the empty
// name needs 2 and gets 1.
TEST_F(StringLists, ANameThatDoesNotFitEndsTheProcess) {
    TestHost t;
    struct Case {
        const char *name;
        std::size_t size;
    } cases[] = {{"KEY", 4}, {"LONGNAME", 8}, {"", 1}};
    for (const Case &c : cases) {
        char buffer[16] = "untouched";
        try {
            make_namedstring(buffer, c.size, c.name, "v");
            ADD_FAILURE() << "no end for " << c.name;
        } catch (const HostExit &e) {
            EXPECT_EQ(e.code, 1);
        }
        Q9List *row = lons_create(2);
        // Counted after the row exists, so that the comparison below covers the failed append
        // alone: it may leave neither a block nor an entry.
        const int blocks = wallocCount();
        try {
            lons_appendNamed(row, c.name, "v", c.size);
            ADD_FAILURE() << "no end for an entry of " << c.name;
        } catch (const HostExit &e) {
            EXPECT_EQ(e.code, 1);
        }
        EXPECT_EQ(wallocCount(), blocks);
        EXPECT_EQ(row->count, 0u);
        lons_freeDeep(row);
    }
    EXPECT_TRUE(t.boxes.empty());
}

// The first '=' divides name from value, so "x=y=z" has the value "y=z". An empty value is "", a
// missing '=' is NULL; callers can tell the two apart.
TEST_F(StringLists, NameAndValueOfANamedString) {
    EXPECT_STREQ(ns_value("x=y=z"), "y=z");
    EXPECT_STREQ(ns_value("=v"), "v");
    EXPECT_STREQ(ns_value("x="), "");
    EXPECT_EQ(ns_value("xyz"), nullptr);
    EXPECT_EQ(ns_value(static_cast<const char *>(nullptr)), nullptr);

    // ns_name answers where the '=' stands even if the buffer is too small for the name. The size
    // must exceed the name's length by at least two: for "NAMN" 6 is enough, while 5 leaves the
    // buffer as it was.
    struct Case {
        const char *text;
        std::size_t size;
        const char *buffer; // afterwards
        int eqAt;           // -1: no '='
    } cases[] = {
        {"NAMN=v", 8, "NAMN", 4}, {"NAMN=v", 6, "NAMN", 4}, {"NAMN=v", 5, "old", 4},
        {"=v", 8, "", 0},         {"NAMN", 8, "old", -1},
    };
    for (const Case &c : cases) {
        char buffer[16] = "old";
        const char *eq = ns_name(buffer, c.size, c.text);
        // Compares addresses: the answer points into the text passed in, not into a copy.
        EXPECT_EQ(eq, c.eqAt < 0 ? nullptr : c.text + c.eqAt) << c.text;
        EXPECT_STREQ(buffer, c.buffer) << c.text << " in " << c.size;
    }
}

// ---- string-list operations -----------------------------------------------------------------

TEST_F(StringLists, CopiesAreTheListsOwn) {
    // An array rather than a pointer to a literal, because the test overwrites it below to show
    // that the list kept its own copy.
    char text[] = "abc";
    Q9List *l = los_create(2);
    los_appendCopy(l, text);
    los_appendCopy2(l, nullptr);
    los_appendCopy3(l, "d");
    text[0] = 'X';
    EXPECT_EQ(contents(l), (Texts{"abc", kNull, "d"}));

    Q9List *deep = los_deepCopy(l);
    EXPECT_EQ(deep->capacity, l->capacity);
    EXPECT_NE(deep->elements[0], l->elements[0]);
    EXPECT_EQ(contents(deep), contents(l));
    Q9List *shallow = los_copy(l);
    EXPECT_EQ(shallow->elements[0], l->elements[0]);

    // deep gets new copies and shallow gets l's own pointers. That decides the release at the end:
    // los_freeDeep for deep and l, los_free for shallow, or l's texts would be freed twice.
    los_concatCopies(deep, l);
    EXPECT_EQ(contents(deep), (Texts{"abc", kNull, "d", "abc", kNull, "d"}));
    los_concat(shallow, l);
    EXPECT_EQ(shallow->elements[3], l->elements[0]);

    los_freeSlot(deep, 0);
    EXPECT_EQ(deep->elements[0], nullptr);
    // deep now holds NULL, NULL, "d", "abc", NULL, "d". The shift takes off the first NULL, and
    // the compacting drops the other two, so three texts remain.
    char *first = los_shift(deep);
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(contents(deep), (Texts{"d", "abc", "d"})) << "shift compacts";

    los_free(shallow);
    los_freeDeep(deep);
    los_freeDeep(l);
}

TEST_F(StringLists, PutAndReplaceCopies) {
    TestHost t;
    Q9List *l = texts({"a", "b"}, 3);
    // Inserts rather than overwrites: "b" moves from index 1 to 2, which the replacement at index
    // 2 further down relies on.
    EXPECT_EQ(los_putCopy(l, "c", 1), 1);
    EXPECT_EQ(contents(l), (Texts{"a", "c", "b"}));
    // Past the capacity the list makes room instead of dropping the copy.
    uint32_t capacity = l->capacity;
    EXPECT_EQ(los_putCopy(l, "far", capacity + 2), 1);
    EXPECT_EQ(l->count, capacity + 3);
    EXPECT_STREQ(static_cast<char *>(l->elements[capacity + 2]), "far");

    // The replaced text is handed back and belongs to the caller from then on.
    char *old = los_replaceCopy(l, "B", 2);
    EXPECT_STREQ(old, "b");
    wfree(old);
    EXPECT_STREQ(static_cast<char *>(l->elements[2]), "B");
    // Both indexes are computed before the loop starts. The count itself is already out of range,
    // for replacing needs an existing element.
    for (uint32_t bad : {l->count, l->count + 5}) {
        try {
            los_replaceCopy(l, "x", bad);
            ADD_FAILURE() << "no end for index " << bad;
        } catch (const HostExit &e) {
            EXPECT_EQ(e.code, 1);
        }
    }
    try {
        lons_replaceCopy(l, nullptr, 0);
        ADD_FAILURE() << "no end for a NULL text";
    } catch (const HostExit &e) {
        EXPECT_EQ(e.code, 1);
    }
    EXPECT_STREQ(static_cast<char *>(l->elements[0]), "a");

    char mine[] = "mine";
    // los_replace stores the pointer itself, so slot 0 now refers to a local array and slot 1 to a
    // literal.
    char *was = los_replace(l, mine, 0);
    EXPECT_STREQ(was, "a");
    wfree(was);
    wfree(los_replace(l, const_cast<char *>("lit"), 1));
    // Empties the slots without freeing what they point to. Without this los_freeDeep would try to
    // free the array and the literal.
    los_clearSlot(l, 0);
    los_clearSlot(l, 1);
    los_freeDeep(l);
    EXPECT_TRUE(t.boxes.empty());
}

TEST_F(StringLists, FindAndEquality) {
    Q9List *l = texts({NUL, "a", "b", "a"});
    EXPECT_EQ(los_index("a", l), 1);
    EXPECT_EQ(los_find("a", l), l->elements[1]);
    EXPECT_EQ(los_index("c", l), -1);
    EXPECT_EQ(los_find("c", l), nullptr);
    // Looking for NULL finds nothing, although entry 0 is NULL.
    EXPECT_EQ(los_index(nullptr, l), -1);

    Q9List *same = texts({NUL, "a", "b", "a"});
    Q9List *other = texts({NUL, "a", "b", "A"});
    Q9List *shorter = texts({NUL, "a"});
    Q9List *empty = los_create(1);
    // The two functions part only over a pair of NULL lists: los_equal calls them equal,
    // los_equal2 does not. NULL entries at the same place count as equal in both, and a NULL list
    // differs from an empty one.
    struct Case {
        const Q9List *x, *y;
        int equal, equal2;
    } cases[] = {
        {l, same, 1, 1},     {l, other, 0, 0}, {l, shorter, 0, 0},     {nullptr, nullptr, 1, 0},
        {nullptr, empty, 0, 0}, {l, l, 1, 1},  {empty, empty, 1, 1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(los_equal(c.x, c.y), c.equal);
        EXPECT_EQ(los_equal2(c.x, c.y), c.equal2);
    }
    EXPECT_EQ(los_streq("Å", "Å"), 1);
    EXPECT_EQ(los_streq("a", "A"), 0);
    for (Q9List *x : {l, same, other, shorter, empty}) los_freeDeep(x);
}

TEST_F(StringLists, AssignReplacesTheContents) {
    Q9List *target = texts({"old1", "old2"}, 1);
    Q9List *source = texts({"n1", NUL, "n2"});
    EXPECT_EQ(los_assignDeep(target, source), 1);
    EXPECT_EQ(contents(target), (Texts{"n1", kNull, "n2"}));
    EXPECT_NE(target->elements[0], source->elements[0]);
    // A NULL source is allowed and empties the target, whereas a NULL target answers 0.
    EXPECT_EQ(los_assignDeep(target, nullptr), 1);
    EXPECT_EQ(target->count, 0u);
    EXPECT_EQ(los_assignDeep(nullptr, source), 0);

    // A source sharing the target's texts is read before they are freed.
    los_assignDeep(target, source);
    // view holds the same pointers as target. Once the assignment has freed those texts view must
    // not be read, so only its own block is released.
    Q9List *view = los_copy(target);
    EXPECT_EQ(los_assignDeep(target, view), 1);
    EXPECT_EQ(contents(target), (Texts{"n1", kNull, "n2"}));
    los_free(view);
    EXPECT_EQ(los_assignDeep(target, target), 1);
    EXPECT_EQ(contents(target), (Texts{"n1", kNull, "n2"}));

    // The shallow form frees what it no longer holds and shares the source's texts.
    Q9List *shared = los_copy(source);
    los_append(shared, wstrdup("extra"));
    EXPECT_EQ(los_assign(target, shared), 1);
    EXPECT_EQ(target->elements[0], source->elements[0]);
    EXPECT_EQ(contents(target), (Texts{"n1", kNull, "n2", "extra"}));
    // Each text has several holders but is freed once: "extra" here, the other three through
    // source at the end. shared and target give up just their list blocks.
    wfree(shared->elements[3]);
    los_free(shared);
    los_free(target);
    los_freeDeep(source);
}

TEST_F(StringLists, ForeachSkipsMissingTexts) {
    // Static, because the callbacks are plain function pointers and a lambda that captures cannot
    // become one. It outlives the test, so it is cleared first in case the test is repeated.
    static std::string seen;
    seen.clear();
    Q9List *l = texts({"a", NUL, "b"});
    los_foreach(l, [](char *t) { seen += t; });
    lons_foreach(l, [](char *t) { seen += t; });
    EXPECT_EQ(seen, "abab");
    los_compact(l);
    EXPECT_EQ(contents(l), (Texts{"a", "b"}));
    los_freeDeep(l);
}

// ---- rows -----------------------------------------------------------------------------------

TEST_F(StringLists, FindInARowMatchesTheWholeName) {
    Q9List *row = texts({NUL, "NAMNX=1", "namn=1", "NAMN", "NAMN=", "NAMN=2", "=tom"});
    // "NAMN" passes over "NAMNX=1", "namn=1" and the element without '=', and stops at index 4,
    // the first of two matches. The empty name matches "=tom".
    struct Case {
        const char *name;
        int index;
    } cases[] = {{"NAMN", 4}, {"NAMNX", 1}, {"namn", 2}, {"NAM", -1}, {"", 6}, {"X", -1}};
    for (const Case &c : cases) {
        EXPECT_EQ(lons_index(c.name, row), c.index) << c.name;
        EXPECT_EQ(lons_find(c.name, row), c.index < 0 ? nullptr : row->elements[c.index]);
    }
    EXPECT_EQ(lons_find(nullptr, row), nullptr);
    EXPECT_EQ(lons_find("NAMN", nullptr), nullptr);
    lons_freeDeep(row);
}

TEST_F(StringLists, ValuesOfARow) {
    Q9List *row = texts({"A=1", "B=x=y", "C", "D="});
    Q9List *values = texts({"stale"});
    EXPECT_EQ(lons_values(row, values), values);
    EXPECT_EQ(contents(values), (Texts{"1", "x=y", kNull, ""}));
    // The list now holds "1", "x=y", NULL and "". Only "x=y" has an '=', so the second round
    // leaves "y" and three NULL entries.
    lons_values(values, values); // its own source: read before freed
    EXPECT_EQ(contents(values), (Texts{kNull, "y", kNull, kNull}));
    los_freeDeep(values);
    lons_freeDeep(row);
}

TEST_F(StringLists, MergeValuesTakesRowTwosElementForEverySharedName) {
    const std::string longName(200, 'L');
    // Only the first element of a name is replaced, and by the first one in row2: K=1, K=2 with
    // K=8, K=9 becomes K=8, K=2. row1 keeps its order, and names found in row2 alone are not
    // added.
    struct Case {
        const char *name;
        std::vector<std::string> row1, row2;
        Texts expected;
    } cases[] = {
        {"shared names replaced, others kept", {"A=1", "B=2", "C=3"}, {"C=30", "A=10", "Z=9"}, {"A=10", "B=2", "C=30"}},
        // In whole-text order "A-x=..." comes before "A=..."; names must still meet.
        {"names that prefix others", {"A=1", "A-x=2", "AB=3"}, {"A=9", "AB=8"}, {"A=9", "A-x=2", "AB=8"}},
        {"first element of a name counts", {"K=1", "K=2"}, {"K=8", "K=9"}, {"K=8", "K=2"}},
        {"elements without '=' take no part", {"K", "L=1"}, {"K", "K=5", "L=2"}, {"K", "L=2"}},
        {"empty names are names", {"=1"}, {"=2"}, {"=2"}},
        {"long names", {longName + "=1", "S=1"}, {longName + "=2"}, {longName + "=2", "S=1"}},
        {"nothing shared", {"A=1"}, {"B=2"}, {"A=1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Q9List *row1 = lons_create(4), *row2 = lons_create(4);
        for (const std::string &t : c.row1) lons_appendCopy(row1, t.c_str());
        for (const std::string &t : c.row2) lons_appendCopy(row2, t.c_str());
        // row2 has to come out unchanged. As both rows are freed deeply, row1 must also have
        // received copies of its elements.
        Texts before2 = contents(row2);
        lons_mergeValues(row1, row2);
        EXPECT_EQ(contents(row1), c.expected);
        EXPECT_EQ(contents(row2), before2);
        lons_freeDeep(row1);
        lons_freeDeep(row2);
    }
    // With rows that share texts nothing is freed under the other's feet.
    Q9List *row = texts({"A=1", "B=2"});
    Q9List *view = lons_copy(row);
    lons_mergeValues(row, view);
    lons_mergeValues(row, row);
    EXPECT_EQ(contents(view), (Texts{"A=1", "B=2"}));
    lons_free(view);
    lons_freeDeep(row);
}

// Rows are ordered by their whole text, not by name: "A-B=1" comes before "A=2" because '-' is a
// smaller byte than '='.
TEST_F(StringLists, SortingStringListsAndRows) {
    Q9List *l = texts({"b", "a", "c", "Ä", "B"});
    los_sort(l);
    EXPECT_EQ(contents(l), (Texts{"B", "a", "b", "c", "Ä"})); // bytes, unsigned
    los_freeDeep(l);
    Q9List *row = texts({"NAMN=x", "A=2", "A-B=1"});
    lons_sort(row);
    EXPECT_EQ(contents(row), (Texts{"A-B=1", "A=2", "NAMN=x"}));
    lons_freeDeep(row);
}

// ---- lists of string lists and row sets -----------------------------------------------------

TEST_F(StringLists, ListsOfStringLists) {
    Q9List *outer = los_create(1);
    Q9List *ab = texts({"a", "b"});
    lolos_appendCopy(outer, ab);
    lolos_appendCopy(outer, nullptr);
    EXPECT_EQ(outer->count, 2u);
    EXPECT_NE(outer->elements[0], ab);
    EXPECT_EQ(outer->elements[1], nullptr);

    Q9List *deep = lolos_deepCopy(outer);
    Q9List *shallow = lolos_copy(outer);
    EXPECT_EQ(shallow->capacity, outer->capacity);
    EXPECT_EQ(shallow->elements[0], outer->elements[0]);
    EXPECT_NE(deep->elements[0], outer->elements[0]);
    // The names cross over: lolos_equal2 accepts a pair of NULL inner lists, as los_equal does,
    // while lolos_equal refuses it, as los_equal2 does.
    EXPECT_EQ(lolos_equal2(deep, outer), 1);
    EXPECT_EQ(lolos_equal(deep, outer), 0) << "NULL inner lists are never equal2";
    // Freeing a slot that is already NULL is allowed. Both lists are then compacted, which leaves
    // one inner list in each and lets lolos_equal succeed.
    lolos_freeSlot(deep, 1);
    lolos_freeSlot(outer, 1);
    compactlist(deep);
    compactlist(outer);
    EXPECT_EQ(lolos_equal(deep, outer), 1);
    los_free(shallow);

    Q9List *replacement = texts({"z"});
    // The callback makes the copy that goes into the slot, so replacement stays with the test. The
    // list that was there is handed back and must be freed by the caller.
    void *old = lolos_replaceDeep(deep, replacement, 0, [](const void *l) -> void * {
        return los_deepCopy(static_cast<const Q9List *>(l));
    });
    los_freeDeep(static_cast<Q9List *>(old));
    EXPECT_EQ(contents(static_cast<Q9List *>(deep->elements[0])), (Texts{"z"}));
    uint32_t capacity = deep->capacity;
    EXPECT_EQ(lolos_grow(deep, 3), deep);
    EXPECT_EQ(deep->capacity, capacity + 3);

    los_freeDeep(replacement);
    los_freeDeep(ab);
    lolos_free(deep);
    lolos_free(outer);
}

TEST_F(StringLists, RowSets) {
    Q9List *rows = los_create(2);
    Q9List *r1 = texts({"NAMN=Anna", "ORT=Umeå"});
    Q9List *r2 = texts({"NAMN=Bo", "ORT=", "ORT=Luleå"});
    lolons_appendCopy(rows, r1);
    lolons_appendCopy(rows, r2);
    lolons_appendCopy(rows, nullptr);
    // A row is judged by the first element of the name: r2 has "ORT=" before "ORT=Luleå", so "" is
    // found and "Luleå" is not. A missing name does not count as an empty value, and the NULL row
    // matches nothing.
    struct Case {
        const char *name, *value;
        int contains;
    } cases[] = {{"ORT", "Umeå", 1}, {"ORT", "", 1}, {"ORT", "Luleå", 0}, {"NAMN", "bo", 0}, {"X", "", 0}};
    for (const Case &c : cases) EXPECT_EQ(lolons_contains(rows, c.name, c.value), c.contains) << c.name << c.value;

    Q9List *copy = lolons_deepCopy(rows);
    EXPECT_EQ(copy->capacity, rows->capacity);
    EXPECT_EQ(lolos_equal2(copy, rows), 1);

    Q9List *sets = los_create(1);
    EXPECT_EQ(lololons_appendCopy(sets, rows), 1);
    EXPECT_EQ(lolos_equal2(static_cast<Q9List *>(sets->elements[0]), rows), 1);
    EXPECT_EQ(lololons_appendCopy(nullptr, rows), 0);

    // Truncating frees the row lists only: their texts live on in whoever else holds them.
    Q9List *texts0 = los_copy(static_cast<Q9List *>(copy->elements[0]));
    Q9List *texts1 = los_copy(static_cast<Q9List *>(copy->elements[1]));
    // A length beyond the count changes nothing and answers the present count, 3.
    EXPECT_EQ(lolons_truncate(copy, 5), 3u);
    EXPECT_EQ(lolons_truncate(copy, 0), 0u);
    EXPECT_EQ(copy->count, 0u);
    EXPECT_EQ(contents(texts1), (Texts{"NAMN=Bo", "ORT=", "ORT=Luleå"}));
    los_freeDeep(texts0);
    los_freeDeep(texts1);

    // The NULL row was appended last and so comes off first. A row taken off belongs to the
    // caller.
    EXPECT_EQ(lolons_pop(rows), nullptr);
    Q9List *last = lolons_pop(rows);
    EXPECT_EQ(contents(last), contents(r2));
    lons_freeDeep(last);

    // sets has one level more than lolons_free handles, so its row sets are freed one by one and
    // the outer list last.
    for (uint32_t i = 0; i < sets->count; ++i) lolons_free(static_cast<Q9List *>(sets->elements[i]));
    los_free(sets);
    lolons_free(copy);
    lolons_free(rows);
    lons_freeDeep(r1);
    lons_freeDeep(r2);
}
