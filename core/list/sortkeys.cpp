// sortkeys.cpp: sorting lists in place, text order and the multi-key row comparator.
#include "list/sortkeys.h"

#include <cstring>

#include "list/alloc.h"
#include "list/los.h"

namespace {

const Q9List *g_keys = nullptr;
const Q9List *g_types = nullptr;

enum { kInsertionRun = 24 };

// Stable: an element moves before another only when compare says it must.
void insertionSort(void **a, uint32_t n, ListCompare compare) {
    for (uint32_t i = 1; i < n; ++i) {
        void *x = a[i];
        uint32_t j = i;
        for (; j > 0 && compare(a[j - 1], x) > 0; --j) a[j] = a[j - 1];
        a[j] = x;
    }
}

void mergeSort(void **a, void **scratch, uint32_t n, ListCompare compare) {
    if (n <= kInsertionRun) {
        insertionSort(a, n, compare);
        return;
    }
    uint32_t half = n / 2;
    mergeSort(a, scratch, half, compare);
    mergeSort(a + half, scratch, n - half, compare);
    if (compare(a[half - 1], a[half]) <= 0) return; // already in order
    std::memcpy(scratch, a, half * sizeof(void *));
    uint32_t i = 0, j = half, k = 0;
    while (i < half && j < n) a[k++] = compare(scratch[i], a[j]) > 0 ? a[j++] : scratch[i++];
    while (i < half) a[k++] = scratch[i++];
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

int compareNumbers(const char *a, const char *b) {
    Number x = readNumber(a), y = readNumber(b);
    if (x.negative != y.negative) return x.negative ? -1 : 1;
    int magnitude = x.length < y.length ? -1 : x.length > y.length ? 1 : std::memcmp(x.digits, y.digits, x.length);
    if (magnitude) magnitude = magnitude < 0 ? -1 : 1;
    return x.negative ? -magnitude : magnitude;
}

} // namespace

void sortlist(Q9List *list, ListCompare compare) {
    if (!list || !compare || list->count < 2) return;
    if (list->count <= kInsertionRun) {
        insertionSort(list->elements, list->count, compare);
        return;
    }
    void **scratch = static_cast<void **>(wcalloc(list->count / 2 + 1, sizeof(void *)));
    mergeSort(list->elements, scratch, list->count, compare);
    wfree(scratch);
}

void los_sort(Q9List *list) { sortlist(list, compareTexts); }

void setSortKeys(const Q9List *keys, const Q9List *types) {
    g_keys = keys;
    g_types = types;
}

int compareRecords(const void *a, const void *b) {
    if (!g_keys) return 0;
    const Q9List *rowA = static_cast<const Q9List *>(a), *rowB = static_cast<const Q9List *>(b);
    int r = 0;
    for (uint32_t k = 0; k < g_keys->count && r == 0; ++k) {
        const char *key = static_cast<const char *>(g_keys->elements[k]);
        const char *type = g_types && k < g_types->count ? static_cast<const char *>(g_types->elements[k]) : nullptr;
        if (type && !type[0]) type = nullptr; // an empty code says no more than a missing one
        const char *va = lons_find(key, rowA), *vb = lons_find(key, rowB);
        if (va && vb) {
            const char *x = ns_value(va), *y = ns_value(vb);
            if (type && type[1] != 'a') {
                r = compareNumbers(x, y);
            } else {
                int c = std::strcmp(x, y);
                r = c < 0 ? -1 : c > 0 ? 1 : 0;
            }
        } else if (va) {
            r = 1;
        } else if (vb) {
            r = -1;
        }
        if (type && type[0] == 'd') r = -r;
    }
    return r > 0 ? 1 : 0;
}

void sortRecords(Q9List *rows) { sortlist(rows, compareRecords); }
