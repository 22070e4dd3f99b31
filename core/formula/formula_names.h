// formula_names.h: attributes found by name through a small table per attribute list.
#pragma once
#include <cstddef>
#include <cstdint>

#include "list/los.h"
#include "model/attribute.h"
#include "formula/formula.h"
#include "formula/formula_inline.h"

namespace formula_detail {

// Inside a scope an attribute is found by name through a small table per attribute list, made
// once, instead of a scan of the list at every reference. A table holds while no column and no
// "ID" value changes, no box has run, and the list holds the same records in the same order
// (checked against a copy of its elements); otherwise it is made again. Nothing changes a list
// while formulas are worked out straight from their texts one after the other, so a table
// checked in such a stretch is not checked again in it. The tables are kept two to a set, the
// one used longer ago giving way: lists made one after the other can share a set, and a formula
// reading its own list and another's must keep both.
enum { NAME_INDEX_ROWS = 64, NAME_BUCKETS = 2 * NAME_INDEX_ROWS, NAME_SETS = 16, NAME_INDEXES = 2 * NAME_SETS };
enum { NAME_LONGEST = 254 }; // a list with a longer column gets no table: findAttribute answers
struct NameIndex {
    const Q9List *list; // NULL: not made
    void **elements;
    uint64_t checkedFor; // the stretch of formulas worked out straight it was last checked in, 0: none
    uint64_t used;       // when it was last asked
    uint32_t count, boxes, keys;
    bool none;                        // a column too long: no table
    void *snapshot[NAME_INDEX_ROWS];
    uint64_t tail[NAME_INDEX_ROWS];   // the last eight bytes of each row's column, zero before its start
    uint8_t length[NAME_INDEX_ROWS];  // of each row's column
    int8_t bucket[NAME_BUCKETS];      // the first row of a name, -1 for none
};

// Names are short: compared in place, not by a call.
inline bool sameBytes(const char *a, const char *b, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

inline const char *columnAt(const Q9List *list, int32_t i) {
    const attribute *a = static_cast<const attribute *>(list->elements[i]);
    return a ? a->column : nullptr;
}

// A name as the tables compare it: its last eight bytes, gathered a character at a time, and a
// hash of them and its length.
struct NameKey {
    uint64_t tail;
};

inline void addToKey(NameKey *k, unsigned char c) { k->tail = k->tail << 8 | c; }

inline uint32_t keyHash(const NameKey &k, std::size_t length) {
    return (uint32_t)(((k.tail ^ length) * 0x9E3779B97F4A7C15ull) >> 40);
}

Q9_INLINE NameKey keyOf(const char *name, std::size_t length) {
    NameKey k{0};
    for (std::size_t i = 0; i < length; ++i) addToKey(&k, (unsigned char)name[i]);
    return k;
}

// The bucket of the name: the one holding its first row, or the free one where it would go. The
// bytes before the last eight are compared with the column as it stands: a column's text may
// move when its record's texts are laid anew, but it keeps its bytes while the table holds.
Q9_INLINE int8_t *nameBucket(NameIndex *x, const char *name, std::size_t length, const NameKey &k) {
    for (uint32_t i = keyHash(k, length) & (NAME_BUCKETS - 1);; i = (i + 1) & (NAME_BUCKETS - 1)) {
        int8_t &b = x->bucket[i];
        if (b < 0) return &b;
        if (x->length[b] == length && x->tail[b] == k.tail &&
            (length <= 8 || sameBytes(columnAt(x->list, b), name, length - 8)))
            return &b;
    }
}

// The table of the list, made or checked as above; NULL outside a scope or for a list that gets
// none. formula: the stretch of formulas worked out straight that asks, 0 for any other
// question.
NameIndex *nameIndexOf(const Q9List *list, uint64_t formula);

Q9_INLINE int rowInIndex(NameIndex *x, const char *name, std::size_t length) {
    if (length > NAME_LONGEST) return -1; // longer than every column
    return *nameBucket(x, name, length, keyOf(name, length));
}

// The list's table if one checked in that stretch of formulas holds it, without making one.
NameIndex *nameIndexHeld(const Q9List *list, uint64_t formula);

// findAttribute's answer for the name of that length (followed by anything), by a scan of the list.
int scanForName(const char *name, std::size_t length, const Q9List *list);

// findAttribute's answer for the name of that length (followed by anything): the first row of
// that name, -1 for none. formula as for nameIndexOf.
int findNameInRun(const char *name, std::size_t length, const Q9List *list, uint64_t formula);

// findAttribute's answer: the first row of that name, -1 for none.
int findAttributeInRun(const char *name, const Q9List *list);

// The tables of a FormulaLookupScope, made when the outermost scope starts and freed when it ends.
void makeNameIndexes();
void freeNameIndexes();

} // namespace formula_detail
