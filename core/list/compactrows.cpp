// compactrows.cpp: rows in one block: the list record, then its slots, then the texts.
#include "list/compactrows.h"

#include <cstring>

#include "list/alloc.h"
#include "list/los.h"

namespace {

// Two passes over the row: the first counts the non-NULL texts and their bytes, the second copies
// them into a block of exactly that size. Both must skip the same elements, or the copies would
// overrun the block.
Q9List *packed(const Q9List *row, const char *extra, bool allowEmpty) {
    uint32_t n = 0;
    std::size_t bytes = 0;
    for (uint32_t i = 0; row && i < row->count; ++i)
        if (const char *t = static_cast<const char *>(row->elements[i])) {
            ++n;
            bytes += std::strlen(t) + 1;
        }
    if (extra) {
        ++n;
        bytes += std::strlen(extra) + 1;
    }
    if (!n && !allowEmpty) return nullptr;
    // An empty row still gets one slot, which keeps capacity at least 1 and gives the NULL stored
    // below a place.
    uint32_t slots = n ? n : 1;
    // With 8-byte pointers, "A=1", NULL, "B=22" give two slots and 9 text bytes: 16 + 16 + 9 = 41.
    std::size_t head = sizeof(Q9List) + slots * sizeof(void *);
    char *block = static_cast<char *>(wmalloc2(head + bytes));
    if (!block) return nullptr;
    Q9List *copy = reinterpret_cast<Q9List *>(block);
    copy->elements = reinterpret_cast<void **>(block + sizeof(Q9List));
    copy->count = 0;
    copy->capacity = slots;
    copy->elements[0] = nullptr;
    char *text = block + head;
    auto put = [&](const char *t) {
        std::size_t length = std::strlen(t) + 1;
        std::memcpy(text, t, length);
        copy->elements[copy->count++] = text;
        text += length;
    };
    for (uint32_t i = 0; row && i < row->count; ++i)
        if (const char *t = static_cast<const char *>(row->elements[i])) put(t);
    if (extra) put(extra);
    return copy;
}

} // namespace

Q9List *compactRowCopy(const Q9List *row) { return packed(row, nullptr, false); }
Q9List *compactRowCopyWith(const Q9List *row, const char *extra) { return packed(row, extra, false); }
Q9List *emptyCompactRow() { return packed(nullptr, nullptr, true); }

// The slots lie inside the block, so listfree would wrongly pass their address to wfree too.
void freeCompactRow(Q9List *row) { wfree(row); }

void freeCompactRows(Q9List *rows) {
    if (!rows) return;
    for (uint32_t i = 0; i < rows->count; ++i) freeCompactRow(static_cast<Q9List *>(rows->elements[i]));
    // The set itself is an ordinary list with a separate element array.
    listfree(rows);
}
