// alloc.cpp: the counting allocator.
#include "alloc.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host.h"

namespace {
int32_t g_outstanding = 0;
constexpr std::size_t kSlack = 8; // every block is this much larger than asked for
} // namespace

int listMessageBox(unsigned flags, const char *title, const char *format, ...) {
    char text[1024];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    return host().messageBox(nullptr, flags, title, text);
}

void *wmalloc2(std::size_t n) {
    // A size whose slack would wrap cannot be had: the same silent end as an exhausted heap.
    if (n > SIZE_MAX - kSlack) hostExit(1);
    void *block = std::malloc(n + kSlack);
    if (!block) hostExit(1);
    if (g_outstanding >= WMALLOC_LIMIT) {
        ++g_outstanding;
        listMessageBox(0, "In wmalloc2()", "Panic in wmalloc2 after %d memory allocations, tbl overflow\n",
                       g_outstanding);
        std::free(block);
        hostExit(1);
    }
    ++g_outstanding;
    std::memset(block, 0xCD, n);
    return block;
}

void *wcalloc(std::size_t count, std::size_t size) {
    // count × size that overflows is an impossible size, refused like an exhausted heap.
    if (size != 0 && count > SIZE_MAX / size) hostExit(1);
    std::size_t n = count * size;
    void *block = wmalloc2(n);
    std::memset(block, 0, n);
    return block;
}

char *wstrdup(const char *text) {
    if (!text) return nullptr;
    std::size_t n = std::strlen(text);
    char *copy = static_cast<char *>(wmalloc2(n + 1));
    std::memcpy(copy, text, n + 1);
    return copy;
}

void wfree(void *block) {
    if (!block) return;
    if (g_outstanding == 0) hostExit(1);
    --g_outstanding;
    std::free(block);
}

int wallocCount() { return g_outstanding; }

int wallocHasRoom(int blocks) {
    return blocks >= 0 && (int64_t)g_outstanding + blocks <= (int64_t)WMALLOC_LIMIT - WALLOC_RESERVE;
}
