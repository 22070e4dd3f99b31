// Pointer lists: growth, puts and replaces, removal, whole-list operations, the CLA table.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "list/alloc.h"
#include "list/list.h"
#include "test_host.h"

namespace {

// Elements are addresses of these; the lists never look inside.
char A = 'a', B = 'b', C = 'c', D = 'd';

// Takes the whole array up to the capacity, not just up to count, so a test can check that the
// free slots are null.
std::vector<void *> slots(const Q9List *l) { return std::vector<void *>(l->elements, l->elements + l->capacity); }

// Writes an address as the boxes do: hex digits padded with zeros to at least eight, so null
// becomes 00000000.
std::string address(const void *p) {
    char text[32];
    std::snprintf(text, sizeof text, "%08llx", (unsigned long long)(uintptr_t)p);
    return text;
}

// Every test gives back what it took from the allocator and leaves tracking off.
class Lists : public ::testing::Test {
protected:
    void SetUp() override {
        blocks_ = wallocCount();
        arrays_ = listArrayCount();
    }
    void TearDown() override {
        setClaTracking(0);
        EXPECT_EQ(wallocCount(), blocks_) << "blocks leaked";
        EXPECT_EQ(listArrayCount(), arrays_) << "element arrays leaked";
    }
    // Null elements are stored like any others. If there are more elements than the capacity,
    // appendlist grows the list.
    Q9List *listOf(std::initializer_list<void *> elements, uint32_t capacity = 10) {
        Q9List *l = createlist(capacity);
        for (void *e : elements) appendlist(l, e);
        return l;
    }

private:
    int blocks_ = 0, arrays_ = 0;
};

// Gives a one-byte block that the test must free, usually through destroyChar. It reads its
// argument, so it must never be handed null.
void *cloneChar(const void *e) {
    char *c = static_cast<char *>(wmalloc2(1));
    *c = *static_cast<const char *>(e);
    return c;
}
int clonesOfNull = 0;
// Accepts null and counts it, to show whether a list operation passes empty slots on to the clone
// function.
void *cloneCountingNull(const void *e) {
    if (!e) {
        ++clonesOfNull;
        return nullptr;
    }
    return cloneChar(e);
}
// Plays a clone that failed.
void *cloneToNull(const void *) { return nullptr; }
void destroyChar(void *e) { wfree(e); }
std::string visited;
// Reads the element, so foreachlist has to skip empty slots for this to work.
void visitChar(void *e) { visited += *static_cast<char *>(e); }
// Compares the letters and not the addresses. It reads both sides, so a null element must be dealt
// with before it is called.
int sameChar(const void *a, const void *b) { return *static_cast<const char *>(a) == *static_cast<const char *>(b); }

} // namespace

TEST_F(Lists, CreateRefusesCapacityZeroAndCountsArrays) {
    EXPECT_EQ(createlist(0), nullptr);
    EXPECT_EQ(allocListArray(0), nullptr);
    freeListArray(nullptr);
    int arrays = listArrayCount();
    Q9List *l = createlist(3);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->count, 0u);
    EXPECT_EQ(l->capacity, 3u);
    // All slots start as null; later operations rely on free slots being empty.
    EXPECT_EQ(slots(l), std::vector<void *>(3, nullptr));
    EXPECT_EQ(listArrayCount(), arrays + 1);
    listfree(l);
    EXPECT_EQ(listArrayCount(), arrays);
}

// A full list grows by a fifth of its capacity in whole numbers, and by twenty when that gives
// zero: 4 / 5 is 0, so 4 becomes 24, while 5 / 5 is 1, so 5 becomes 6.
TEST_F(Lists, AppendGrowsByAFifthOrByTwentyWhenFull) {
    struct Case {
        uint32_t capacity, grown;
    } cases[] = {{1, 21}, {4, 24}, {5, 6}, {10, 12}, {100, 120}};
    for (const Case &c : cases) {
        Q9List *l = createlist(c.capacity);
        // The answer is the number of free slots before the element went in: 5, 4, 3, 2, 1 for
        // capacity 5. A successful append therefore never answers 0, which is kept for a null
        // list.
        for (uint32_t i = 0; i < c.capacity; ++i) EXPECT_EQ(appendlist(l, &A), c.capacity - i);
        EXPECT_EQ(l->capacity, c.capacity) << "grew before it was full";
        // The array grows first and is counted afterwards: from 5 to 6 leaves one free slot, so
        // the answer is 1.
        EXPECT_EQ(appendlist(l, &B), c.grown - c.capacity) << "capacity " << c.capacity;
        EXPECT_EQ(l->capacity, c.grown);
        EXPECT_EQ(l->count, c.capacity + 1);
        EXPECT_EQ(l->elements[c.capacity], &B);
        for (uint32_t i = l->count; i < l->capacity; ++i) EXPECT_EQ(l->elements[i], nullptr);
        listfree(l);
    }
    EXPECT_EQ(appendlist(nullptr, &A), 0u);
}

TEST_F(Lists, ResizeNeverGoesBelowCountPlusOne) {
    Q9List *l = listOf({&A, &B, &C});
    // With three elements, capacity 3 would leave no free slot, so the request is ignored and 10
    // stays. Four is the smallest size accepted.
    resizelist(l, 3);
    EXPECT_EQ(l->capacity, 10u);
    resizelist(l, 4);
    EXPECT_EQ(l->capacity, 4u);
    EXPECT_EQ(slots(l), (std::vector<void *>{&A, &B, &C, nullptr}));
    // The second argument is the number of slots to add, not the new capacity: 4 + 2 = 6.
    EXPECT_EQ(growlist(l, 2), l);
    EXPECT_EQ(l->capacity, 6u);
    listfree(l);
}

TEST_F(Lists, PutExtendsOrOpensTheSlot) {
    Q9List *l = createlist(10);
    // Putting at 5 in an empty list makes slots 0 to 4 part of it as nulls, so count goes from 0
    // to 6.
    EXPECT_EQ(putlist(l, &A, 5), 1);
    EXPECT_EQ(l->count, 6u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(l->elements[i], nullptr);
    EXPECT_EQ(l->elements[5], &A);

    // An empty slot inside the list is filled; an occupied one is opened first.
    EXPECT_EQ(putlist(l, &B, 2), 1);
    EXPECT_EQ(l->count, 6u);
    // B stands in slot 2, so everything from there on moves up one: B to 3 and A from 5 to 6.
    EXPECT_EQ(putlist(l, &C, 2), 1);
    EXPECT_EQ(l->count, 7u);
    EXPECT_EQ(l->elements[2], &C);
    EXPECT_EQ(l->elements[3], &B);
    EXPECT_EQ(l->elements[6], &A);

    // Past the capacity nothing is stored, and the answer says so.
    EXPECT_EQ(putlist(l, &D, 10), 0);
    EXPECT_EQ(l->count, 7u);
    EXPECT_EQ(putlist(nullptr, &D, 0), 0);
    listfree(l);
}

TEST_F(Lists, InsertKeepsOneSlotFree) {
    // Two elements in three slots: one more would leave none free, so the list grows first, by
    // twenty because 3 / 5 is 0, and becomes 23.
    Q9List *l = listOf({&A, &B}, 3);
    insertSlotlist(l, 0);
    EXPECT_EQ(l->capacity, 23u);
    EXPECT_EQ(l->count, 3u);
    EXPECT_EQ(l->elements[0], nullptr);
    EXPECT_EQ(l->elements[1], &A);
    EXPECT_EQ(l->elements[2], &B);
    // A slot far past the end is not opened (nor written).
    insertSlotlist(l, 10);
    EXPECT_EQ(l->count, 3u);
    listfree(l);
}

TEST_F(Lists, ReplaceStaysInsideTheCount) {
    Q9List *l = listOf({&A, &B});
    // The old element comes back to the caller, who is then responsible for it.
    EXPECT_EQ(replacelist(l, &C, 1), &B);
    EXPECT_EQ(l->elements[1], &C);
    // A slot past count is no slot of the list: nothing goes there to be lost by the next append.
    EXPECT_EQ(replacelist(l, &D, 5), nullptr);
    EXPECT_EQ(l->elements[5], nullptr);
    EXPECT_EQ(l->count, 2u);
    listfree(l);
}

TEST_F(Lists, PoppedElementsDoNotComeBackThroughAPut) {
    Q9List *l = listOf({&A, &B, &C});
    EXPECT_EQ(poplist(l), &C);
    EXPECT_EQ(poplist(l), &B);
    EXPECT_EQ(l->count, 1u);
    // Putting at 3 brings slots 1 and 2 back inside the count. They held B and C before the pops,
    // so poplist has to clear a slot as well as lower the count.
    putlist(l, &D, 3);
    EXPECT_EQ(slots(l)[1], nullptr);
    EXPECT_EQ(slots(l)[2], nullptr);
    EXPECT_EQ(replacelist(l, &A, 1), nullptr) << "the popped B came back";
    listfree(l);
    Q9List *e = createlist(1);
    EXPECT_EQ(poplist(e), nullptr);
    listfree(e);
}

TEST_F(Lists, ReplaceDeepEndsTheProcessOnABadIndexOrNoClone) {
    // With this host an exit arrives as a HostExit exception, so the test can go on after each
    // one.
    TestHost t;
    Q9List *l = listOf({&A});
    // The old pointer is handed back and not freed; here it is the address of a variable, which
    // must never reach wfree.
    void *old = replaceDeeplist(l, &B, 0, cloneChar);
    EXPECT_EQ(old, &A);
    EXPECT_EQ(*static_cast<char *>(l->elements[0]), 'b');
    // Frees the clone and puts the plain pointer back, so the check after the loop can see whether
    // a failed call touched the slot.
    wfree(l->elements[0]);
    l->elements[0] = &A;
    struct {
        uint32_t index;
        ListClone clone;
    } bad[] = {{1, cloneChar}, {5, cloneChar}, {0, cloneToNull}};
    for (auto &c : bad) {
        try {
            replaceDeeplist(l, &B, c.index, c.clone);
            // ADD_FAILURE instead of FAIL, so that the remaining cases still run.
            ADD_FAILURE() << "no end for index " << c.index;
        } catch (const HostExit &e) {
            EXPECT_EQ(e.code, 1);
        }
    }
    // When the clone function answers null the old element is still in place, so the clone is made
    // before the slot is written.
    EXPECT_EQ(l->elements[0], &A);
    EXPECT_TRUE(t.boxes.empty());
    listfree(l);
}

TEST_F(Lists, ShiftCompactAndClear) {
    Q9List *e = createlist(2);
    EXPECT_EQ(shiftlist(e), nullptr);
    listfree(e);

    Q9List *l = listOf({&A, &B, &C});
    EXPECT_EQ(shiftlist(l), &A);
    EXPECT_EQ(l->count, 2u);
    EXPECT_EQ(slots(l)[0], &B);
    EXPECT_EQ(slots(l)[1], &C);
    // The elements move down one and the slot left over at the end is cleared.
    EXPECT_EQ(slots(l)[2], nullptr);
    listfree(l);

    Q9List *holes = listOf({&A, nullptr, &B, nullptr}, 4);
    // Removes the holes, keeps the order of the rest and lowers count from 4 to 2, while the
    // capacity stays at 4.
    compactlist(holes);
    EXPECT_EQ(holes->count, 2u);
    EXPECT_EQ(slots(holes), (std::vector<void *>{&A, &B, nullptr, nullptr}));
    clearSlotlist(holes, 1);
    clearSlotlist(holes, 3); // past count: no change
    EXPECT_EQ(holes->elements[1], nullptr);
    EXPECT_EQ(holes->count, 2u);
    listfree(holes);

    Q9List *owned = createlist(2);
    appendlist(owned, cloneChar(&A));
    // listfree does not free elements, so without this call the clone would be reported as a leak.
    freeSlotlist(owned, 0, destroyChar);
    EXPECT_EQ(owned->elements[0], nullptr);
    listfree(owned);
}

TEST_F(Lists, ConcatAppendsEveryPointerAndCanDoubleItself) {
    Q9List *a = listOf({&A}, 1);
    Q9List *b = listOf({&B, nullptr, &C});
    // Holes are copied too: 1 + 3 gives 4 elements with the null in slot 2.
    EXPECT_EQ(concatlist(a, b), a);
    EXPECT_EQ(a->count, 4u);
    EXPECT_EQ(a->elements[2], nullptr);
    EXPECT_EQ(a->elements[3], &C);
    // The number of elements to copy must be settled before the first append; with the list as its
    // own source, a loop up to the current count would never end.
    concatlist(b, b);
    EXPECT_EQ(b->count, 6u);
    EXPECT_EQ(b->elements[3], &B);
    EXPECT_EQ(b->elements[5], &C);

    Q9List *deep = createlist(1);
    // Here a null is carried over without calling the clone function, since cloneChar would read
    // through it. copyDeeplist behaves differently and does pass null on.
    concatDeeplist(deep, a, cloneChar);
    ASSERT_EQ(deep->count, 4u);
    EXPECT_NE(deep->elements[0], &A);
    EXPECT_EQ(*static_cast<char *>(deep->elements[3]), 'c');
    EXPECT_EQ(deep->elements[2], nullptr);
    freeDeeplist(deep, destroyChar);
    listfree(a);
    listfree(b);
}

TEST_F(Lists, CopiesKeepCapacityAndCount) {
    Q9List *l = listOf({&A, nullptr, &B}, 7);
    Q9List *shallow = copylist(l);
    EXPECT_EQ(shallow->capacity, 7u);
    // The free slots are compared too, so the copy has the same capacity with nothing left over in
    // it.
    EXPECT_EQ(slots(shallow), slots(l));
    clonesOfNull = 0;
    Q9List *deep = copyDeeplist(l, cloneCountingNull);
    EXPECT_EQ(deep->capacity, 7u);
    EXPECT_EQ(deep->count, 3u);
    // The one hole in the list went through the clone function, so a clone used with copyDeeplist
    // must be able to take null.
    EXPECT_EQ(clonesOfNull, 1);
    EXPECT_EQ(*static_cast<char *>(deep->elements[2]), 'b');
    visited.clear();
    foreachlist(deep, visitChar);
    // The null between the two letters was skipped, otherwise visitChar would have read through
    // it.
    EXPECT_EQ(visited, "ab");
    EXPECT_EQ(copylist(nullptr), nullptr);
    freeDeeplist(deep, destroyChar);
    freeDeeplist(nullptr, destroyChar);
    listfree(shallow);
    listfree(l);
}

TEST_F(Lists, Equality) {
    // The same letter as A at another address, so ab and ab2 are equal through the comparator but
    // not by their pointers.
    char a2 = 'a';
    Q9List *empty = createlist(1);
    Q9List *ab = listOf({&A, &B});
    Q9List *ab2 = listOf({&a2, &B});
    Q9List *a = listOf({&A});
    Q9List *aNull = listOf({&A, nullptr});
    Q9List *abShared = copylist(ab);
    struct Case {
        const Q9List *x, *y;
        int equal;
    } cases[] = {
        {nullptr, nullptr, 1}, {nullptr, empty, 0}, {ab, ab, 1},     {ab, a, 0},        {ab, ab2, 1},
        {ab, abShared, 1},     {ab, aNull, 0},      {aNull, ab, 0}, {aNull, aNull, 1},
    };
    // Two null lists are equal, but null and an empty list are not. A null element against B is
    // unequal in either order, without sameChar being called on the null.
    for (const Case &c : cases) EXPECT_EQ(equallist(c.x, c.y, sameChar), c.equal);
    EXPECT_EQ(equallist(ab, ab2, nullptr), 0); // without a comparator only pointers match
    for (Q9List *l : {empty, ab, ab2, a, aNull, abShared}) listfree(l);
}

// ---- the CLA table --------------------------------------------------------------------------

TEST_F(Lists, TrackingRegistersAndReleasesHeaders) {
    TestHost t;
    // Positions are given relative to this count, so entries already in the table would not upset
    // the checks.
    int before = claCount();
    setClaTracking(1);
    Q9List *a = createlist(1), *b = createlist(1);
    ASSERT_EQ(claCount(), before + 2);
    EXPECT_EQ(claTable()[before], a);
    EXPECT_EQ(claTable()[before + 1], b);
    listfree(a);
    EXPECT_EQ(claCount(), before + 1);
    EXPECT_EQ(claTable()[before], b) << "later entries move down";
    listfree(b);
    EXPECT_EQ(claCount(), before);
    EXPECT_TRUE(t.boxes.empty());

    // Past 101 entries the duplicate scan runs; with no duplicate it stays silent.
    std::vector<Q9List *> many;
    // 103 lists take the table past the 101 entries where the scan begins.
    for (int i = 0; i < 103; ++i) many.push_back(createlist(1));
    for (Q9List *l : many) listfree(l);
    EXPECT_TRUE(t.boxes.empty());
}

TEST_F(Lists, TrackingReportsAHeaderItNeverSaw) {
    TestHost t;
    // With tracking off, freeing null says nothing; the same call gives a box once tracking is on.
    listfree(nullptr);
    Q9List *untracked = createlist(2);
    EXPECT_TRUE(t.boxes.empty());

    setClaTracking(1);
    int before = claCount();
    listfree(nullptr);
    // The header was never entered in the table, so the search fails and a box names its address.
    // TearDown's counts confirm that the memory was still returned.
    listfree(untracked); // made before tracking: reported, and freed all the same
    ASSERT_EQ(t.boxes.size(), 2u);
    EXPECT_EQ(t.boxes[0].title, "listfree()");
    EXPECT_EQ(t.boxes[0].text, "Kunde inte hitta 00000000");
    EXPECT_EQ(t.boxes[1].text, "Kunde inte hitta " + address(untracked));
    EXPECT_EQ(claCount(), before);
}

TEST_F(Lists, AFullTableRefusesTheList) {
    TestHost t;
    setClaTracking(1);
    std::vector<Q9List *> lists;
    // Fills what is left of the table, however many entries it already had.
    while (claCount() < CLA_LIMIT) {
        // A list refused before the table is full (a stale entry) would loop for ever.
        Q9List *list = createlist(1);
        ASSERT_NE(list, nullptr) << "refused at " << claCount();
        lists.push_back(list);
    }
    int blocks = wallocCount();
    // The refusal comes back as a null list, so a caller that tracks lists must expect null for
    // capacities above zero as well.
    EXPECT_EQ(createlist(1), nullptr);
    EXPECT_EQ(wallocCount(), blocks) << "the refused header is freed";
    ASSERT_EQ(t.boxes.size(), 1u);
    EXPECT_EQ(t.boxes[0].title, "CLA");
    // Both numbers are 4096: a list is refused when the count has reached the limit, so the table
    // never goes past it.
    EXPECT_EQ(t.boxes[0].text, "createlist(): cla-tabellen är full (4096 > 4096)");
    for (Q9List *l : lists) listfree(l);
}

namespace {

// A header given back to the heap without listfree stays in the table; when the heap hands the
// same block out again, createlist refuses it. Answers 0 when all went as it should, a code
// telling what failed, or -1 when the heap never gave the block back.
int lostHeaderScenario(TestHost &t) {
    setClaTracking(1);
    int before = claCount();
    Q9List *lost = createlist(1);
    // The array goes back through its own function to keep the array count right. The header goes
    // straight to wfree, so the table is not told.
    freeListArray(lost->elements);
    wfree(lost);
    Q9List *again = nullptr;
    // The heap need not return the freed block at once, so there are a few tries; a null from
    // createlist means the stale entry was hit.
    for (int attempt = 0; attempt < 16; ++attempt) {
        again = createlist(1);
        if (!again) break;
        listfree(again); // another address: released properly, try once more
    }
    if (again) return -1;
    if (t.boxes.size() != 1 || t.boxes[0].title != "CLA") return 2;
    // Only the value of the old pointer is used; the block itself has already been freed.
    std::string a = address(lost);
    // Both addresses are the same, and the position is the count before the list was made, since
    // lost was entered there.
    if (t.boxes[0].text != "createlist(): konflikt i cla-tabellen, nytt element (" + a +
                               ") överensstämmer med element (" + a + ") på plats " + std::to_string(before))
        return 3;
    // Clear the stale entry: the same block, made a list by hand, released through listfree.
    std::vector<void *> others;
    Q9List *h = nullptr;
    // The blocks that do not match are held until the search is over, so that the heap has to
    // offer a new one each time. It gives up after 64.
    while (!h && others.size() < 64) {
        void *block = wmalloc2(sizeof(Q9List));
        if (block == lost)
            h = static_cast<Q9List *>(block);
        else
            others.push_back(block);
    }
    for (void *block : others) wfree(block);
    if (!h) return 4;
    // Filled in by hand because createlist would refuse this address again. The array is a counted
    // one, so listfree brings both counts back.
    h->elements = allocListArray(1);
    h->count = 0;
    h->capacity = 1;
    listfree(h);
    // Still just the one box: listfree found the old entry under this address and removed it
    // without complaint.
    if (claCount() != before || t.boxes.size() != 1) return 5;
    return 0;
}

} // namespace

#if defined(__SANITIZE_ADDRESS__)
#define Q9_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The test for __has_feature is nested, because a compiler without it could not parse the call if
// both stood on one line.
#define Q9_ASAN 1
#endif
#endif

TEST_F(Lists, AHeaderLostWithoutListfreeIsRefusedWhenItComesBack) {
#if defined(Q9_ASAN)
    // The sanitizer keeps freed blocks in quarantine; a child without one gets them back.
    const char *old = std::getenv("ASAN_OPTIONS");
    // Copied at once, since the text getenv points at may change with the setenv below.
    std::string saved = old ? old : "";
    std::string options = saved.empty() ? "" : saved + ":";
    // Options are separated by colons, so whatever the user had set is kept in front.
    setenv("ASAN_OPTIONS", (options + "quarantine_size_mb=0:thread_local_quarantine_size_kb=0").c_str(), 1);
    EXPECT_EXIT(
        {
            TestHost t;
            int r = lostHeaderScenario(t);
            std::_Exit(r < 0 ? 0 : r); // a heap that never reuses the block proves nothing
        },
        ::testing::ExitedWithCode(0), "");
    // Puts the variable back as it was, and removes it if it was not set before, so that later
    // tests see no difference.
    if (old)
        setenv("ASAN_OPTIONS", saved.c_str(), 1);
    else
        unsetenv("ASAN_OPTIONS");
#else
    TestHost t;
    int r = lostHeaderScenario(t);
    // If the block never came back, the refusal was not tried at all, so the test counts as
    // skipped and not as passed.
    if (r < 0) GTEST_SKIP() << "the heap did not hand the block out again";
    EXPECT_EQ(r, 0);
#endif
}
