// sortkeys.cpp: sorting lists in place, text order and the multi-key row comparator.
#include "list/sortkeys.h"

#include <cstring>

#include "list/alloc.h"
#include "list/los.h"

namespace {

const Q9List *g_keys = nullptr;
const Q9List *g_types = nullptr;

enum { kInsertionRun = 24 };

// Stable: an element moves before another only when after(x, y) says x belongs after y. The
// one algorithm serves pointers and the keyed rows alike, so both give the same order.
template <class T, class After> void insertionSort(T *a, uint32_t n, After after) {
    for (uint32_t i = 1; i < n; ++i) {
        T x = a[i];
        uint32_t j = i;
        for (; j > 0 && after(a[j - 1], x); --j) a[j] = a[j - 1];
        a[j] = x;
    }
}

template <class T, class After> void mergeSort(T *a, T *scratch, uint32_t n, After after) {
    if (n <= kInsertionRun) {
        insertionSort(a, n, after);
        return;
    }
    uint32_t half = n / 2;
    mergeSort(a, scratch, half, after);
    mergeSort(a + half, scratch, n - half, after);
    if (!after(a[half - 1], a[half])) return; // already in order
    std::memcpy(scratch, a, half * sizeof(T));
    uint32_t i = 0, j = half, k = 0;
    while (i < half && j < n) a[k++] = after(scratch[i], a[j]) ? a[j++] : scratch[i++];
    while (i < half) a[k++] = scratch[i++];
}

template <class T, class After> void sortArray(T *a, uint32_t n, After after) {
    if (n < 2) return;
    if (n <= kInsertionRun) {
        insertionSort(a, n, after);
        return;
    }
    T *scratch = static_cast<T *>(wcalloc(n / 2 + 1, sizeof(T)));
    mergeSort(a, scratch, n, after);
    wfree(scratch);
}

int compareTexts(const void *a, const void *b) {
    const char *x = static_cast<const char *>(a), *y = static_cast<const char *>(b);
    if (!x || !y) return (x != nullptr) - (y != nullptr);
    return std::strcmp(x, y);
}

bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// A whole number as written: optional sign and leading digits after leading blanks, no
// digits being 0. Compared digit by digit, so no value is too long and nothing overflows.
struct Number {
    bool negative;
    const char *digits;
    std::size_t length;
};

Number readNumber(const char *text) {
    while (isBlank(*text)) ++text;
    bool negative = *text == '-';
    if (*text == '-' || *text == '+') ++text;
    while (*text == '0') ++text;
    const char *digits = text;
    while (*text >= '0' && *text <= '9') ++text;
    std::size_t length = (std::size_t)(text - digits);
    return Number{negative && length > 0, digits, length};
}


} // namespace

void sortlist(Q9List *list, ListCompare compare) {
    if (!list || !compare || list->count < 2) return;
    sortArray(list->elements, list->count, [compare](void *x, void *y) { return compare(x, y) > 0; });
}

void los_sort(Q9List *list) { sortlist(list, compareTexts); }

void setSortKeys(const Q9List *keys, const Q9List *types) {
    g_keys = keys;
    g_types = types;
}

namespace {
// One key of one row as the comparator reads it: the value (NULL when the row lacks the key),
// and for a number key its number.
struct KeyValue {
    const char *text;
    Number number;
};

// The code of key k: NULL for ascending text.
const char *keyType(uint32_t k) {
    const char *type = g_types && k < g_types->count ? static_cast<const char *>(g_types->elements[k]) : nullptr;
    return type && type[0] ? type : nullptr; // an empty code says no more than a missing one
}

bool byNumber(const char *type) { return type && type[1] != 'a'; }

KeyValue readKey(const Q9List *row, const char *key, const char *type) {
    const char *e = lons_find(key, row);
    if (!e) return KeyValue{nullptr, Number{false, nullptr, 0}};
    const char *value = ns_value(e);
    return KeyValue{value, byNumber(type) ? readNumber(value) : Number{false, nullptr, 0}};
}

int compareNumbers(const Number &x, const Number &y) {
    if (x.negative != y.negative) return x.negative ? -1 : 1;
    int magnitude = x.length < y.length ? -1 : x.length > y.length ? 1 : std::memcmp(x.digits, y.digits, x.length);
    if (magnitude) magnitude = magnitude < 0 ? -1 : 1;
    return x.negative ? -magnitude : magnitude;
}

// The comparison of one key, before its direction.
int compareKey(const KeyValue &a, const KeyValue &b, const char *type) {
    if (a.text && b.text) {
        if (byNumber(type)) return compareNumbers(a.number, b.number);
        int c = std::strcmp(a.text, b.text);
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    return a.text ? 1 : b.text ? -1 : 0;
}

int directed(int r, const char *type) { return type && type[0] == 'd' ? -r : r; }
} // namespace

int compareRecords(const void *a, const void *b) {
    if (!g_keys) return 0;
    const Q9List *rowA = static_cast<const Q9List *>(a), *rowB = static_cast<const Q9List *>(b);
    int r = 0;
    for (uint32_t k = 0; k < g_keys->count && r == 0; ++k) {
        const char *key = static_cast<const char *>(g_keys->elements[k]);
        const char *type = keyType(k);
        r = directed(compareKey(readKey(rowA, key, type), readKey(rowB, key, type), type), type);
    }
    return r > 0 ? 1 : 0;
}

// The keys of every row are read once, not at every comparison; the rows are then sorted by
// the same comparison and the same algorithm as sortlist with compareRecords, so the order is
// the same, equal rows included.
void sortRecords(Q9List *rows) {
    if (!rows || rows->count < 2 || !g_keys || g_keys->count == 0) {
        sortlist(rows, compareRecords);
        return;
    }
    const uint32_t n = rows->count, keys = g_keys->count;
    const char **types = static_cast<const char **>(wcalloc(keys, sizeof(const char *)));
    KeyValue *values = static_cast<KeyValue *>(wcalloc((std::size_t)n * keys, sizeof(KeyValue)));
    uint32_t *order = static_cast<uint32_t *>(wcalloc(n, sizeof(uint32_t)));
    for (uint32_t k = 0; k < keys; ++k) types[k] = keyType(k);
    for (uint32_t i = 0; i < n; ++i) {
        order[i] = i;
        const Q9List *row = static_cast<const Q9List *>(rows->elements[i]);
        for (uint32_t k = 0; k < keys; ++k)
            values[(std::size_t)i * keys + k] = readKey(row, static_cast<const char *>(g_keys->elements[k]), types[k]);
    }
    sortArray(order, n, [&](uint32_t x, uint32_t y) {
        const KeyValue *a = values + (std::size_t)x * keys, *b = values + (std::size_t)y * keys;
        int r = 0;
        for (uint32_t k = 0; k < keys && r == 0; ++k) r = directed(compareKey(a[k], b[k], types[k]), types[k]);
        return r > 0;
    });
    void **sorted = static_cast<void **>(wcalloc(n, sizeof(void *)));
    for (uint32_t i = 0; i < n; ++i) sorted[i] = rows->elements[order[i]];
    std::memcpy(rows->elements, sorted, n * sizeof(void *));
    wfree(sorted);
    wfree(order);
    wfree(values);
    wfree(types);
}
