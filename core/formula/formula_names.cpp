// formula_names.cpp: the name tables of the attribute lists, made, checked and asked.
#include "formula/formula_names.h"

#include <cstring>

#include "frame/diag.h"
#include "list/alloc.h"

namespace formula_detail {
namespace {
// NULL outside a scope, which sends every lookup to the plain scan.
NameIndex *g_nameIndexes = nullptr; // NAME_INDEXES of them while a scope lives
uint64_t g_nameAsks = 0;            // numbers the questions to the tables

// The caller sets x->list first, because nameBucket reads earlier columns through it. With at most
// 64 rows in 128 buckets, a row fits int8_t and a probe always meets a free bucket.
void makeNameIndex(NameIndex *x, const Q9List *list) {
    x->none = false;
    for (int8_t &b : x->bucket) b = -1;
    for (uint32_t i = 0; i < list->count; ++i) {
        const char *column = columnAt(list, (int32_t)i);
        if (!column) continue;
        NameKey k{0};
        std::size_t n = 0;
        for (; column[n]; ++n) addToKey(&k, (unsigned char)column[n]);
        if (n > NAME_LONGEST) {
            x->none = true;
            return;
        }
        // A later row of the same name finds its bucket taken and is left out, so the table
        // answers with the first row as findAttribute does.
        if (int8_t *b = nameBucket(x, column, n, k); *b < 0) {
            x->length[i] = (uint8_t)n;
            x->tail[i] = k.tail;
            *b = (int8_t)i;
        }
    }
}

// The two tables a list may sit in.
NameIndex *nameSetOf(const Q9List *list) {
    // The product's top four bits pick the set: 3 gives entries 6 and 7.
    const uint64_t h = (uint64_t)(uintptr_t)list * 0x9E3779B97F4A7C15ull;
    return &g_nameIndexes[2 * (h >> 60 & (NAME_SETS - 1))];
}
} // namespace

NameIndex *nameIndexOf(const Q9List *list, uint64_t formula) {
    if (!g_nameIndexes || !list || list->count > NAME_INDEX_ROWS) return nullptr;
    NameIndex *set = nameSetOf(list);
    // An entry already holding the list wins; otherwise the one asked longer ago is reused, the
    // first on a tie.
    NameIndex *x = set[1].list == list ? &set[1] : set[0].list == list || set[0].used <= set[1].used ? &set[0] : &set[1];
    x->used = ++g_nameAsks;
    // The list is compared too, since a reused entry may carry this stretch's number from the list
    // it held before.
    if (!formula || x->checkedFor != formula || x->list != list) {
        const uint32_t boxes = messageBoxesShown(), keys = attributeKeyChanges();
        // The count is compared before the elements, so memcmp stays within both arrays.
        if (x->list != list || x->elements != list->elements || x->count != list->count || x->boxes != boxes ||
            x->keys != keys || std::memcmp(x->snapshot, list->elements, sizeof(void *) * list->count) != 0) {
            x->list = list;
            x->elements = list->elements;
            x->count = list->count;
            x->boxes = boxes;
            x->keys = keys;
            std::memcpy(x->snapshot, list->elements, sizeof(void *) * list->count);
            makeNameIndex(x, list);
        }
        // A question with formula 0 clears the mark, so nameIndexHeld passes over the table until
        // a numbered stretch checks it again.
        x->checkedFor = formula;
    }
    return x->none ? nullptr : x;
}

NameIndex *nameIndexHeld(const Q9List *list, uint64_t formula) {
    if (!g_nameIndexes || !list || !formula) return nullptr;
    NameIndex *set = nameSetOf(list);
    for (int i = 0; i < 2; ++i)
        if (set[i].list == list && set[i].checkedFor == formula && !set[i].none) {
            set[i].used = ++g_nameAsks;
            return &set[i];
        }
    return nullptr;
}

// name[length] must be readable: a terminator there lets the name be passed on without a copy.
int scanForName(const char *name, std::size_t length, const Q9List *list) {
    if (!name[length]) return findAttribute(name, list);
    char copy[FORMULA_TEXT_SIZE];
    if (length >= sizeof copy) return -1; // no caller has such a name
    std::memcpy(copy, name, length);
    copy[length] = 0;
    return findAttribute(copy, list);
}

int findNameInRun(const char *name, std::size_t length, const Q9List *list, uint64_t formula) {
    if (!name || !list) return -1;
    if (NameIndex *x = nameIndexOf(list, formula)) return rowInIndex(x, name, length);
    return scanForName(name, length, list);
}

int findAttributeInRun(const char *name, const Q9List *list) {
    return findNameInRun(name, name ? std::strlen(name) : 0, list, 0);
}

// The other fields can stay unset: a NULL list matches no question, so the first use fills them
// before they are read.
void makeNameIndexes() {
    g_nameIndexes = static_cast<NameIndex *>(wmalloc2(sizeof(NameIndex) * NAME_INDEXES));
    for (int i = 0; i < NAME_INDEXES; ++i) {
        g_nameIndexes[i].list = nullptr;
        g_nameIndexes[i].checkedFor = 0;
        g_nameIndexes[i].used = 0;
    }
}

void freeNameIndexes() {
    wfree(g_nameIndexes);
    g_nameIndexes = nullptr;
}

} // namespace formula_detail
