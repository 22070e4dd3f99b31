// sortkeys.cpp: sorting lists in place, text order and the multi-key row comparator.
#include "list/sortkeys.h"

#include <cstdint>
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

namespace {
// A row's place in the keyed sort with its first keys folded into 64 bits each that order as the
// key compares: a text's first eight bytes as one big-endian number, or a number of up to 18
// digits with its sign. Only rows whose folds tie are compared key by key.
enum { kFolds = 2, kFoldDigits = 18 }; // below 10^18 a magnitude and its sign fit in 64 bits

struct Head {
    uint64_t fold[kFolds];
    uint32_t index;
    uint8_t present[kFolds]; // the row has the key
    uint8_t whole[kFolds];   // the fold holds the whole key: a tie on it is a tie of the key
};

// The fold of key k; false for a number too long to fold.
bool foldKey(const KeyValue &v, bool number, Head *h, int k) {
    h->present[k] = v.text != nullptr;
    h->fold[k] = 0;
    h->whole[k] = 1;
    if (!v.text) return true;
    if (number) {
        if (v.number.length > kFoldDigits) return false;
        int64_t magnitude = 0;
        for (std::size_t i = 0; i < v.number.length; ++i) magnitude = magnitude * 10 + (v.number.digits[i] - '0');
        const int64_t value = v.number.negative ? -magnitude : magnitude;
        h->fold[k] = (uint64_t)value ^ (UINT64_C(1) << 63);
        return true;
    }
    // strcmp compares unsigned bytes and a shorter text first: the zero bytes after the end do both.
    const unsigned char *t = reinterpret_cast<const unsigned char *>(v.text);
    int i = 0;
    uint64_t fold = 0;
    for (; i < 8 && t[i]; ++i) fold |= (uint64_t)t[i] << (56 - 8 * i);
    h->fold[k] = fold;
    h->whole[k] = i < 8;
    return true;
}
} // namespace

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
    Head *heads = static_cast<Head *>(wcalloc(n, sizeof(Head)));
    for (uint32_t k = 0; k < keys; ++k) types[k] = keyType(k);
    const uint32_t foldable = keys < kFolds ? keys : kFolds;
    bool folds[kFolds] = {true, true}, descending[kFolds] = {};
    for (uint32_t k = 0; k < foldable; ++k) descending[k] = directed(1, types[k]) < 0;
    for (uint32_t i = 0; i < n; ++i) {
        const Q9List *row = static_cast<const Q9List *>(rows->elements[i]);
        KeyValue *v = values + (std::size_t)i * keys;
        for (uint32_t k = 0; k < keys; ++k) v[k] = readKey(row, static_cast<const char *>(g_keys->elements[k]), types[k]);
        heads[i].index = i;
        for (uint32_t k = 0; k < foldable; ++k) folds[k] = foldKey(v[k], byNumber(types[k]), &heads[i], (int)k) && folds[k];
    }
    // The keys whose every row folded, from the first on.
    uint32_t folded = 0;
    while (folded < foldable && folds[folded]) ++folded;
    // Key by key from the first key that may still differ.
    auto after = [&](uint32_t x, uint32_t y, uint32_t from) {
        const KeyValue *a = values + (std::size_t)x * keys, *b = values + (std::size_t)y * keys;
        int r = 0;
        for (uint32_t k = from; k < keys && r == 0; ++k) r = directed(compareKey(a[k], b[k], types[k]), types[k]);
        return r > 0;
    };
    sortArray(heads, n, [&](const Head &x, const Head &y) {
        for (uint32_t k = 0; k < folded; ++k) {
            if (x.present[k] != y.present[k] || x.fold[k] != y.fold[k])
                return (x.present[k] != y.present[k] ? x.present[k] > y.present[k] : x.fold[k] > y.fold[k]) != descending[k];
            if (!x.whole[k] || !y.whole[k]) return after(x.index, y.index, k);
        }
        return after(x.index, y.index, folded);
    });
    void **sorted = static_cast<void **>(wcalloc(n, sizeof(void *)));
    for (uint32_t i = 0; i < n; ++i) sorted[i] = rows->elements[heads[i].index];
    std::memcpy(rows->elements, sorted, n * sizeof(void *));
    wfree(sorted);
    wfree(heads);
    wfree(values);
    wfree(types);
}
