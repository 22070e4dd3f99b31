// compactrows.cpp: rows in one text block.
#include "list/compactrows.h"

#include <cstring>

#include "list/alloc.h"
#include "list/los.h"

Q9List *compactRowCopy(const Q9List *row) {
    uint32_t n = 0;
    std::size_t bytes = 0;
    for (uint32_t i = 0; row && i < row->count; ++i)
        if (const char *t = static_cast<const char *>(row->elements[i])) {
            ++n;
            bytes += std::strlen(t) + 1;
        }
    if (!n) return nullptr;
    Q9List *copy = los_create(n);
    if (!copy) return nullptr;
    char *text = static_cast<char *>(wmalloc2(bytes));
    for (uint32_t i = 0; i < row->count; ++i)
        if (const char *t = static_cast<const char *>(row->elements[i])) {
            std::size_t length = std::strlen(t) + 1;
            std::memcpy(text, t, length);
            copy->elements[copy->count++] = text;
            text += length;
        }
    return copy;
}

void freeCompactRow(Q9List *row) {
    if (!row) return;
    if (row->count) wfree(row->elements[0]);
    los_free(row);
}

void freeCompactRows(Q9List *rows) {
    if (!rows) return;
    for (uint32_t i = 0; i < rows->count; ++i) freeCompactRow(static_cast<Q9List *>(rows->elements[i]));
    listfree(rows);
}
