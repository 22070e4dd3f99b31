// Counting allocator: fill bytes, counts, and the ends of the process.
#include <gtest/gtest.h>

#include <cstdint>

#include "list/alloc.h"
#include "test_host.h"

// Counts are compared with the value at the start, since other code in the process may hold
// blocks.
TEST(CountingAllocator, FillsNewBlocksAndCounts) {
    int before = wallocCount();
    unsigned char *a = static_cast<unsigned char *>(wmalloc2(5));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(a[i], 0xCD);
    unsigned char *z = static_cast<unsigned char *>(wcalloc(5, 1));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(z[i], 0);
    // A block of size zero counts like any other, which makes three; freeing null below must not
    // lower the count.
    void *empty = wmalloc2(0);
    EXPECT_EQ(wallocCount(), before + 3);
    wfree(a);
    wfree(z);
    wfree(empty);
    wfree(nullptr);
    EXPECT_EQ(wallocCount(), before);
}

TEST(CountingAllocator, StrdupCopiesAndKeepsNull) {
    EXPECT_EQ(wstrdup(nullptr), nullptr);
    // An empty text gets a block of its own, so it can be told from null and has to be freed.
    char *e = wstrdup("");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e[0], 0);
    char *s = wstrdup("Ändrade");
    EXPECT_STREQ(s, "Ändrade");
    wfree(e);
    wfree(s);
}

TEST(CountingAllocator, ImpossibleSizesEndLikeAnExhaustedHeap) {
    TestHost t;
    int before = wallocCount();
    try {
        // The product does not fit: (SIZE_MAX / 2) * 4 wraps round to SIZE_MAX - 3, the same size
        // the next call asks for directly.
        wcalloc(SIZE_MAX / 2, 4);
        FAIL() << "no exit";
    } catch (const HostExit &e) {
        EXPECT_EQ(e.code, 1);
    }
    try {
        wmalloc2(SIZE_MAX - 3);
        FAIL() << "no exit";
    } catch (const HostExit &e) {
        EXPECT_EQ(e.code, 1);
    }
    // Unlike a call past the limit, a failed one here leaves the count as it was, and no box is
    // shown.
    EXPECT_EQ(wallocCount(), before);
    EXPECT_TRUE(t.boxes.empty());
}

TEST(CountingAllocator, OneFreeTooManyEndsTheProcess) {
    // The body runs in a child process, so running the count down to zero does not disturb this
    // one. The default host is set to get a real exit instead of a HostExit.
    EXPECT_EXIT(
        {
            setHost(defaultHost());
            // Blocks of the plain heap stand in for the ones the count no longer covers.
            while (wallocCount() > 0) wfree(std::malloc(1));
            wfree(std::malloc(1));
        },
        ::testing::ExitedWithCode(1), "");
}

TEST(CountingAllocator, TheBlockPastTheLimitShowsItsBoxAndEnds) {
    TestHost t;
    std::vector<void *> blocks;
    int start = wallocCount();
    // Fills up to exactly the limit, counting the blocks that already existed, so the next call is
    // the first one refused.
    for (int i = start; i < WMALLOC_LIMIT; ++i) blocks.push_back(wmalloc2(1));
    try {
        wmalloc2(1);
        FAIL() << "no exit";
    } catch (const HostExit &e) {
        EXPECT_EQ(e.code, 1);
    }
    ASSERT_EQ(t.boxes.size(), 1u);
    EXPECT_EQ(t.boxes[0].title, "In wmalloc2()");
    EXPECT_EQ(t.boxes[0].text, "Panic in wmalloc2 after 49153 memory allocations, tbl overflow\n");
    // The refused allocation raised the count; a free brings it back in line.
    EXPECT_EQ(wallocCount(), WMALLOC_LIMIT + 1);
    for (void *b : blocks) wfree(b);
    // Freeing LIMIT - start blocks from LIMIT + 1 leaves start + 1. The refused call has no block
    // to free, which is why tests compare with a count of their own.
    EXPECT_EQ(wallocCount(), start + 1);
}
