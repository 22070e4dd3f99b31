// The frame's string list: growth, insertion, bounded reads, the changed flag, and the window
// class table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/strlist.h"
#include "list/alloc.h"

namespace {

// Exercises a growing list of C strings that owns copies of its texts, and a lookup from window
// class name to number. The list tests create a list, change it through the strlist functions and
// then read its fields directly or compare it with a vector made here. The fixture notes the
// number of allocated blocks before each test and expects the same number afterwards, so each test
// has to free its lists and clones before it ends.
std::vector<std::string> items(const strlist *l) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < l->count; ++i) out.push_back(l->items[i]);
    return out;
}

class StrList : public ::testing::Test {
protected:
    void SetUp() override { blocks_ = wallocCount(); }
    void TearDown() override { EXPECT_EQ(wallocCount(), blocks_) << "blocks leaked"; }

private:
    int blocks_ = 0;
};

} // namespace

// The loop appends one text more than the capacity, which forces exactly one growth. Capacity 4
// becomes 8 and 1 becomes 2; 0 cannot be doubled and becomes 10.
TEST_F(StrList, GrowsByDoublingOrToTen) {
    struct Case {
        int32_t capacity, grown;
    } cases[] = {{4, 8}, {0, 10}, {1, 2}};
    for (const Case &c : cases) {
        strlist *l = nullptr;
        ASSERT_EQ(strlist_create(&l, c.capacity), 1);
        EXPECT_EQ(l->changed, 0);
        for (int32_t i = 0; i <= c.capacity; ++i) ASSERT_EQ(strlist_append(l, "x"), 1);
        EXPECT_EQ(l->capacity, c.grown) << c.capacity;
        EXPECT_EQ(l->count, c.capacity + 1);
        EXPECT_EQ(l->changed, 1);
        strlist_free(l);
    }
    // The pointer starts as a value that is not null, so the check proves that a refused create
    // sets it to null.
    strlist *refused = reinterpret_cast<strlist *>(1);
    EXPECT_EQ(strlist_create(&refused, -1), 0);
    EXPECT_EQ(refused, nullptr);
}

TEST_F(StrList, InsertKeepsCopiesInOrder) {
    strlist *l = nullptr;
    strlist_create(&l, 2);
    char text[] = "b";
    strlist_append(l, text);
    text[0] = 'z'; // the list holds its own copy
    strlist_insert(l, 0, "a");
    // The list holds "a" and "b" here, so 99 puts "d" at index 2. The next insert at 2 then moves
    // it up to 3.
    strlist_insert(l, 99, "d"); // beyond count: appended
    strlist_insert(l, 2, "c");
    EXPECT_EQ(items(l), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(strlist_insert(l, 0, nullptr), 0);
    EXPECT_EQ(strlist_append(l, nullptr), 0);
    EXPECT_EQ(strlist_insert(nullptr, 0, "x"), 0);

    // The inserts above have set the flag. It is cleared first to show that a clone does not come
    // out as changed through being filled.
    strlist_setChanged(l, 0);
    strlist *copy = strlist_clone(l);
    EXPECT_EQ(items(copy), items(l));
    EXPECT_EQ(copy->capacity, l->capacity);
    EXPECT_EQ(copy->changed, 0);
    EXPECT_NE(copy->items[0], l->items[0]);
    strlist_free(copy);
    strlist_free(l);
}

// Texts of every size, some taken from the list itself: each copy keeps its text while the
// list grows, and a long text costs a few blocks, not one per line.
TEST_F(StrList, CopiesStayPutAndShareBlocks) {
    const int before = wallocCount();
    strlist *l = nullptr;
    strlist_create(&l, 20);
    std::vector<std::string> want;
    std::vector<const char *> first;
    for (int i = 0; i < 1000; ++i) {
        std::string text = "rad " + std::to_string(i);
        if (i % 97 == 0) text.assign(5000 + i, 'x'); // longer than any block
        if (i % 10 == 5) text = l->items[i / 2];        // one of its own texts
        strlist_append(l, text.c_str());
        want.push_back(text);
        if (i < 10) first.push_back(l->items[i]);
    }
    // The source is the list's own pointer, passed in while the insert moves the entries up. The
    // text must be read correctly all the same.
    strlist_insert(l, 0, l->items[999]);
    want.insert(want.begin(), want.back());
    EXPECT_EQ(items(l), want);
    // Pointers are compared, not texts: callers may keep an item's address while the array grows.
    // The index is one higher because of the insert at 0.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(l->items[i + 1], first[i]) << "copy " << i << " moved";
    EXPECT_LT(wallocCount() - before, 40);
    strlist *copy = strlist_clone(l);
    EXPECT_EQ(items(copy), want);
    strlist_clear(l);
    strlist_free(l);
    // The original is gone by now, so the clone can share no text with it.
    EXPECT_EQ(items(copy), want);
    strlist_free(copy);
}

// The result counts the characters written with the closing NUL: "sexton" gives 7, or 4 when cut
// to "sex" in four bytes. A bad index, a null argument or a size of 0 gives 0.
TEST_F(StrList, GetIsBounded) {
    strlist *l = nullptr;
    strlist_create(&l, 4);
    strlist_append(l, "sexton");
    char buffer[4] = {'q', 'q', 'q', 'q'};
    EXPECT_EQ(strlist_get(l, 0, buffer, sizeof buffer), 4);
    EXPECT_STREQ(buffer, "sex");
    char big[16];
    EXPECT_EQ(strlist_get(l, 0, big, sizeof big), 7);
    EXPECT_STREQ(big, "sexton");
    EXPECT_EQ(strlist_get(l, 1, big, sizeof big), 0);
    EXPECT_EQ(strlist_get(l, -1, big, sizeof big), 0);
    EXPECT_EQ(strlist_get(l, 0, nullptr, 4), 0);
    EXPECT_EQ(strlist_get(l, 0, big, 0), 0);
    EXPECT_EQ(strlist_get(nullptr, 0, big, sizeof big), 0);
    EXPECT_EQ(strlist_count(nullptr), -1);
    EXPECT_EQ(strlist_count(l), 1);
    strlist_free(l);
}

// Clearing reports success even for a null list, whereas strlist_count gives -1 for one.
TEST_F(StrList, ClearSetsChangedEvenWhenEmpty) {
    strlist *l = nullptr;
    strlist_create(&l, 3);
    EXPECT_EQ(strlist_clear(l), 1);
    EXPECT_EQ(l->changed, 1);
    strlist_append(l, "a");
    strlist_clear(l);
    EXPECT_EQ(l->count, 0);
    EXPECT_EQ(strlist_clear(nullptr), 1);
    strlist_free(l);
    strlist_free(nullptr);
    EXPECT_EQ(strlist_clone(nullptr), nullptr);
}

// The comparison is exact, including case: "Q9" is 6 but "q9" is unknown and gives -1, like an
// empty or null name.
TEST(WindowClassIndex, NamesByNumber) {
    struct Case {
        const char *name;
        int index;
    } cases[] = {{"ObjectDialog", 0}, {"Edit", 1},      {"EditClass", 2}, {"#32770", 3}, {"DiagramWindow", 4},
                 {"ListBox", 5},      {"Q9", 6},        {"#32768", 7},    {"SearchGUI", 8}, {"Button", -1},
                 {"q9", -1},          {"", -1}};
    for (const Case &c : cases) EXPECT_EQ(window_class_index_of(c.name), c.index) << c.name;
    EXPECT_EQ(window_class_index_of(nullptr), -1);
}
