// los.cpp: string lists, named strings, rows and the lists of them, with the text form.
#include "list/los.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "host.h"
#include "list/alloc.h"
#include "list/shadow.h"

namespace {

void *cloneText(const void *text) { return wstrdup(static_cast<const char *>(text)); }
void freeText(void *text) { wfree(text); }
void *cloneTextList(const void *list) { return los_deepCopy(static_cast<const Q9List *>(list)); }
void freeTextList(void *list) { los_freeDeep(static_cast<Q9List *>(list)); }
void *cloneRowSet(const void *rows) { return lolons_deepCopy(static_cast<const Q9List *>(rows)); }

int textsEqual(const void *a, const void *b) {
    return los_streq(static_cast<const char *>(a), static_cast<const char *>(b));
}
int textListsEqual(const void *a, const void *b) {
    return los_equal(static_cast<const Q9List *>(a), static_cast<const Q9List *>(b));
}

int clampInt(uint32_t n) { return n > (uint32_t)INT_MAX ? INT_MAX : (int)n; }

// Empties the list, freeing its texts, and fills it with the given texts in order. The texts
// to keep are copied before anything is freed, so a source that shares texts with the list
// (or is the list) is read while still alive. With values set, each copy is of the value part.
int refill(Q9List *list, const Q9List *from, bool values) {
    uint32_t n = from ? from->count : 0;
    char **copies = n ? static_cast<char **>(wcalloc(n, sizeof(char *))) : nullptr;
    for (uint32_t k = 0; k < n; ++k) {
        const char *text = static_cast<const char *>(from->elements[k]);
        if (values && text) text = ns_value(text);
        copies[k] = wstrdup(text);
    }
    for (uint32_t k = 0; k < list->count; ++k) {
        wfree(list->elements[k]);
        list->elements[k] = nullptr;
    }
    list->count = 0;
    int done = 1;
    for (uint32_t k = 0; k < n; ++k) {
        if (done && !appendlist(list, copies[k])) done = 0;
        if (!done) wfree(copies[k]);
    }
    wfree(copies);
    return done;
}

// Lines of the text form: read in binary, one CR before LF dropped, at most LOS_LINE_MAX
// characters a chunk. A line of exactly LOS_LINE_MAX characters is one chunk, not two.
struct LineReader {
    FILE *stream;
    int carry; // a lone CR that began the next chunk, or -1
};

// The next chunk into buffer (LOS_LINE_MAX + 1 bytes), ended; -1 at the end of the stream.
int readChunk(LineReader &r, char *buffer) {
    int len = 0;
    bool any = false;
    if (r.carry >= 0) {
        buffer[len++] = (char)r.carry;
        r.carry = -1;
        any = true;
    }
    for (;;) {
        int c = streamGetc(r.stream);
        if (c == EOF) {
            if (!any) return -1;
            break;
        }
        any = true;
        if (c == '\n') break;
        if (c == '\r') {
            int d = streamGetc(r.stream);
            if (d == '\n') break;
            if (d != EOF) streamUngetc(d, r.stream);
        }
        if (len == LOS_LINE_MAX) {
            // The chunk is full and c begins the next one. A CR cannot go back into the
            // stream behind the character already pushed back, so it is carried.
            if (c == '\r')
                r.carry = c;
            else
                streamUngetc(c, r.stream);
            break;
        }
        buffer[len++] = (char)c;
    }
    buffer[len] = 0;
    return len;
}

// Leading blanks, an optional sign and the digits up to the first other character; a number
// too large for an int stays at the largest.
int parseCount(const char *text) {
    while (*text == ' ' || (*text >= '\t' && *text <= '\r')) ++text;
    bool negative = *text == '-';
    if (*text == '-' || *text == '+') ++text;
    long long n = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        n = n * 10 + (*text - '0');
        if (n > INT_MAX) n = INT_MAX;
    }
    return negative ? -(int)n : (int)n;
}

// The count line that opens a stored list; 0 when the stream has none.
int readCount(LineReader &r, char *line) { return readChunk(r, line) < 0 ? 0 : parseCount(line); }

// The name part of a named string, compared byte by byte; ties by position keep the first
// element of a name first.
struct NamedEntry {
    const char *text;
    std::size_t nameLength;
    uint32_t index;
};

int compareNames(const NamedEntry &a, const NamedEntry &b) {
    std::size_t n = std::min(a.nameLength, b.nameLength);
    int c = std::memcmp(a.text, b.text, n);
    if (c) return c;
    return a.nameLength < b.nameLength ? -1 : a.nameLength > b.nameLength ? 1 : 0;
}

// The elements of a row that are named strings, sorted by name then position; the count into n.
NamedEntry *namedEntries(const Q9List *row, uint32_t *n) {
    *n = 0;
    if (!row->count) return nullptr;
    NamedEntry *entries = static_cast<NamedEntry *>(wcalloc(row->count, sizeof(NamedEntry)));
    for (uint32_t k = 0; k < row->count; ++k) {
        const char *text = static_cast<const char *>(row->elements[k]);
        const char *eq = text ? std::strchr(text, '=') : nullptr;
        if (!eq) continue; // without '=' an element has no value to take part with
        entries[(*n)++] = NamedEntry{text, (std::size_t)(eq - text), k};
    }
    std::sort(entries, entries + *n, [](const NamedEntry &a, const NamedEntry &b) {
        int c = compareNames(a, b);
        return c ? c < 0 : a.index < b.index;
    });
    return entries;
}

} // namespace

// ---- string lists ---------------------------------------------------------------------------

Q9List *los_create(uint32_t capacity) { return createlist(capacity); }
void los_free(Q9List *list) { listfree(list); }
void los_freeDeep(Q9List *list) { freeDeeplist(list, freeText); }
uint32_t los_append(Q9List *list, char *text) { return appendlist(list, text); }
uint32_t los_appendCopy(Q9List *list, const char *text) { return appendDeeplist(list, text, cloneText); }
uint32_t los_appendCopy2(Q9List *list, const char *text) { return los_appendCopy(list, text); }
uint32_t los_appendCopy3(Q9List *list, const char *text) { return los_appendCopy(list, text); }
Q9List *los_concat(Q9List *list1, const Q9List *list2) { return concatlist(list1, list2); }
Q9List *los_concatCopies(Q9List *list1, const Q9List *list2) { return concatDeeplist(list1, list2, cloneText); }
int los_put(Q9List *list, char *text, uint32_t i) { return putlist(list, text, i); }

int los_putCopy(Q9List *list, const char *text, uint32_t i) {
    if (!list) return 0;
    // An index past the capacity gets room rather than a copy that is stored nowhere.
    if (i >= list->capacity && i < UINT32_MAX) resizelist(list, i + 1);
    char *copy = wstrdup(text);
    if (!putlist(list, copy, i)) {
        wfree(copy);
        return 0;
    }
    return 1;
}

char *los_replace(Q9List *list, char *text, uint32_t i) {
    return static_cast<char *>(replacelist(list, text, i));
}

char *los_replaceCopy(Q9List *list, const char *text, uint32_t i) {
    return static_cast<char *>(replaceDeeplist(list, text, i, cloneText));
}

void los_clearSlot(Q9List *list, uint32_t i) { clearSlotlist(list, i); }
void los_freeSlot(Q9List *list, uint32_t i) { freeSlotlist(list, i, freeText); }
char *los_shift(Q9List *list) { return static_cast<char *>(shiftlist(list)); }
void los_compact(Q9List *list) { compactlist(list); }

void los_foreach(const Q9List *list, void (*function)(char *text)) {
    if (!list || !function) return;
    for (uint32_t i = 0; i < list->count; ++i)
        if (list->elements[i]) function(static_cast<char *>(list->elements[i]));
}

Q9List *los_copy(const Q9List *list) { return copylist(list); }

Q9List *los_deepCopy(const Q9List *list) {
    if (!list) return nullptr;
    Q9List *copy = createlist(list->capacity);
    if (!copy) return nullptr;
    for (uint32_t i = 0; i < list->count; ++i)
        los_appendCopy(copy, static_cast<const char *>(list->elements[i]));
    return copy;
}

int los_streq(const char *a, const char *b) {
    if (a == b) return 1;
    if (!a || !b) return 0;
    return std::strcmp(a, b) == 0;
}

int los_equal(const Q9List *a, const Q9List *b) { return equallist(a, b, textsEqual); }

int los_equal2(const Q9List *a, const Q9List *b) {
    if (!a || !b || a->count != b->count) return 0;
    for (uint32_t i = 0; i < a->count; ++i) {
        const char *x = static_cast<const char *>(a->elements[i]);
        const char *y = static_cast<const char *>(b->elements[i]);
        if (x == y) continue;
        if (!x || !y || std::strcmp(x, y) != 0) return 0;
    }
    return 1;
}

int los_assignDeep(Q9List *list1, const Q9List *list2) {
    if (!list1) return 0;
    if (list1 == list2) return 1;
    return refill(list1, list2, false);
}

int los_assign(Q9List *list1, const Q9List *list2) {
    if (!list1) return 0;
    if (list1 == list2) return 1;
    uint32_t n = list2 ? list2->count : 0;
    // A text that list2 also holds is about to be shared, not freed.
    for (uint32_t k = 0; k < list1->count; ++k) {
        void *text = list1->elements[k];
        bool kept = false;
        for (uint32_t j = 0; j < n && !kept; ++j) kept = list2->elements[j] == text;
        if (!kept) wfree(text);
        list1->elements[k] = nullptr;
    }
    list1->count = 0;
    for (uint32_t k = 0; k < n; ++k)
        if (!appendlist(list1, list2->elements[k])) return 0;
    return 1;
}

char *los_find(const char *text, const Q9List *list) {
    int i = los_index(text, list);
    return i < 0 ? nullptr : static_cast<char *>(list->elements[i]);
}

int los_index(const char *text, const Q9List *list) {
    if (!text || !list) return -1;
    for (uint32_t i = 0; i < list->count; ++i) {
        const char *e = static_cast<const char *>(list->elements[i]);
        if (e && std::strcmp(e, text) == 0) return clampInt(i);
    }
    return -1;
}

void los_write(const Q9List *list, FILE *stream) {
    if (!stream) return;
    std::fprintf(stream, "%u\n", list ? (unsigned)list->count : 0u);
    los_writeItems(list, stream);
}

void los_writeItems(const Q9List *list, FILE *stream) {
    if (!list || !stream) return;
    for (uint32_t i = 0; i < list->count; ++i) {
        const char *e = static_cast<const char *>(list->elements[i]);
        if (e) std::fputs(e, stream);
        std::fputc('\n', stream);
    }
}

int los_read(Q9List *list, FILE *stream) {
    if (!stream) return 0;
    LineReader r{stream, -1};
    char line[LOS_LINE_MAX + 1];
    int n = readCount(r, line);
    if (n < 1) return n;
    int result = 0;
    // The stream may end early: the lines that are there are kept.
    for (int k = 0; k < n && readChunk(r, line) >= 0; ++k) result = clampInt(los_appendCopy(list, line));
    return result;
}

void los_readAll(Q9List *list, FILE *stream) {
    if (!stream) return;
    LineReader r{stream, -1};
    char line[LOS_LINE_MAX + 1];
    while (readChunk(r, line) >= 0) los_appendCopy(list, line);
}

char *los_join(const Q9List *list, char *buffer, std::size_t size, char separator) {
    if (!buffer || size == 0) return buffer;
    if (separator == 0) separator = ' ';
    std::size_t pos = 0;
    bool gave = false;
    uint32_t n = list ? list->count : 0;
    uint32_t k = 0;
    for (; k < n && pos < size; ++k) {
        const char *text = static_cast<const char *>(list->elements[k]);
        if (!text) continue;
        gave = true;
        std::size_t len = std::strlen(text);
        std::memcpy(buffer + pos, text, std::min(len, size - pos));
        pos = len < size - pos ? pos + len : size;
        if (pos < size) buffer[pos++] = separator;
    }
    if (!gave)
        buffer[0] = 0;
    else if (k == n && pos < size)
        buffer[pos - 1] = 0; // the last separator
    else
        buffer[size - 1] = 0;
    return buffer;
}

// ---- named strings --------------------------------------------------------------------------

namespace {
// The length of the name, ending the process when it leaves no room in a buffer of that size,
// and of the value as much of it as the rest holds.
std::size_t namedLengths(std::size_t size, const char *name, const char *value, std::size_t *kept) {
    const std::size_t n = std::strlen(name);
    if (size == 0 || n >= size - 1) {
        std::fputs("Panic in make_namedstring()\n", stderr);
        hostExit(1);
    }
    std::size_t v = std::strlen(value);
    *kept = v > size - 2 - n ? size - 2 - n : v;
    return n;
}
} // namespace

char *make_namedstring(char *buffer, std::size_t size, const char *name, const char *value) {
    if (!name) name = "";
    if (!value) value = "";
    // NAME=value, the value cut to what the buffer holds.
    std::size_t v = 0;
    const std::size_t n = namedLengths(buffer ? size : 0, name, value, &v);
    std::memmove(buffer, name, n);
    buffer[n] = '=';
    std::memmove(buffer + n + 1, value, v);
    buffer[n + 1 + v] = 0;
    return buffer;
}

uint32_t lons_appendNamed(Q9List *row, const char *name, const char *value, std::size_t size) {
    if (!row) return 0;
    if (!name) name = "";
    if (!value) value = "";
    std::size_t v = 0;
    const std::size_t n = namedLengths(size, name, value, &v);
    // Written in its own block: the copy make_namedstring's buffer would give.
    char *entry = static_cast<char *>(wmalloc2(n + v + 2));
    std::memcpy(entry, name, n);
    entry[n] = '=';
    std::memcpy(entry + n + 1, value, v);
    entry[n + 1 + v] = 0;
    return appendlist(row, entry);
}

const char *ns_value(const char *text) {
    const char *eq = text ? std::strchr(text, '=') : nullptr;
    return eq ? eq + 1 : nullptr;
}

char *ns_value(char *text) { return const_cast<char *>(ns_value(static_cast<const char *>(text))); }

const char *ns_name(char *buffer, std::size_t size, const char *text) {
    const char *eq = text ? std::strchr(text, '=') : nullptr;
    if (eq && buffer && size >= 2 && (std::size_t)(eq - text) < size - 1) {
        std::memcpy(buffer, text, (std::size_t)(eq - text));
        buffer[eq - text] = 0;
    }
    return eq;
}

// ---- rows -----------------------------------------------------------------------------------

char *lons_find(const char *name, const Q9List *row) {
    int i = lons_index(name, row);
    return i < 0 ? nullptr : static_cast<char *>(row->elements[i]);
}

int lons_index(const char *name, const Q9List *row) {
    if (!name || !row) return -1;
    std::size_t len = std::strlen(name);
    for (uint32_t i = 0; i < row->count; ++i) {
        const char *e = static_cast<const char *>(row->elements[i]);
        if (e && std::strncmp(e, name, len) == 0 && e[len] == '=') return clampInt(i);
    }
    return -1;
}

Q9List *lons_values(const Q9List *row, Q9List *values) {
    if (!values) return nullptr;
    refill(values, row, true);
    return values;
}

void lons_mergeValues(Q9List *row1, const Q9List *row2) {
    if (!row1 || !row2) return;
    // Sorted by name (not by whole text, where "A-x=..." would come before "A=..." and the walk
    // would miss names); ties keep the first element of a name first, as lookups do.
    uint32_t n1, n2;
    NamedEntry *a = namedEntries(row1, &n1);
    NamedEntry *b = namedEntries(row2, &n2);
    uint32_t i = 0, j = 0;
    while (i < n1 && j < n2) {
        int c = compareNames(a[i], b[j]);
        if (c < 0) {
            ++i;
        } else if (c > 0) {
            ++j;
        } else {
            // Later elements of the name are passed over before the old text goes.
            uint32_t at = a[i].index;
            const char *from = b[j].text;
            uint32_t i0 = i, j0 = j;
            while (i < n1 && compareNames(a[i], a[i0]) == 0) ++i;
            while (j < n2 && compareNames(b[j], b[j0]) == 0) ++j;
            if (row1->elements[at] != from) {
                char *copy = wstrdup(from);
                wfree(row1->elements[at]);
                row1->elements[at] = copy;
            }
        }
    }
    wfree(a);
    wfree(b);
}

// ---- lists of string lists ------------------------------------------------------------------

void lolos_free(Q9List *outer) { freeDeeplist(outer, freeTextList); }

void lolos_freeSlot(Q9List *outer, uint32_t i) { freeSlotlist(outer, i, freeTextList); }

uint32_t lolos_appendCopy(Q9List *outer, const Q9List *inner) {
    return appendDeeplist(outer, inner, cloneTextList);
}

Q9List *lolos_copy(const Q9List *outer) {
    if (!outer) return nullptr;
    Q9List *copy = createlist(outer->capacity);
    if (!copy) return nullptr;
    std::memcpy(copy->elements, outer->elements, outer->capacity * sizeof(void *));
    copy->count = outer->count;
    return copy;
}

Q9List *lolos_deepCopy(const Q9List *outer) {
    if (!outer) return nullptr;
    Q9List *copy = createlist(outer->capacity);
    if (!copy) return nullptr;
    for (uint32_t i = 0; i < outer->count; ++i) {
        const Q9List *inner = static_cast<const Q9List *>(outer->elements[i]);
        Q9List *innerCopy = los_deepCopy(inner);
        if (inner && !innerCopy) {
            lolos_free(copy);
            return nullptr;
        }
        copy->elements[i] = innerCopy;
        copy->count = i + 1;
    }
    return copy;
}

void *lolos_replaceDeep(Q9List *outer, const Q9List *inner, uint32_t i, ListClone clone) {
    return replaceDeeplist(outer, inner, i, clone);
}

Q9List *lolos_grow(Q9List *outer, uint32_t n) { return growlist(outer, n); }

int lolos_equal(const Q9List *a, const Q9List *b) {
    if (a == b) return 1;
    if (!a || !b || a->count != b->count) return 0;
    for (uint32_t i = 0; i < a->count; ++i)
        if (!los_equal2(static_cast<const Q9List *>(a->elements[i]), static_cast<const Q9List *>(b->elements[i])))
            return 0;
    return 1;
}

int lolos_equal2(const Q9List *a, const Q9List *b) { return equallist(a, b, textListsEqual); }

int lolos_read(Q9List *outer, FILE *stream) {
    if (!outer || !stream) return 0;
    LineReader r{stream, -1};
    char line[LOS_LINE_MAX + 1];
    int n = readCount(r, line);
    if (n < 1) return n;
    int result = 0;
    for (int k = 0; k < n; ++k) {
        int c = streamGetc(stream);
        if (c == EOF) break; // nothing left for another list
        streamUngetc(c, stream);
        Q9List *inner = los_create(10);
        if (!inner) break;
        los_read(inner, stream);
        result = clampInt(appendlist(outer, inner));
        if (!result) {
            los_freeDeep(inner);
            break;
        }
    }
    return result;
}

// ---- row sets and lists of row sets ---------------------------------------------------------

void lolons_free(Q9List *rows) { freeDeeplist(rows, freeTextList); }

uint32_t lolons_appendCopy(Q9List *rows, const Q9List *row) { return appendDeeplist(rows, row, cloneTextList); }

Q9List *lolons_deepCopy(const Q9List *rows) {
    if (!rows) return nullptr;
    Q9List *copy = createlist(rows->capacity);
    if (!copy) return nullptr;
    for (uint32_t i = 0; i < rows->count; ++i) lolons_appendCopy(copy, static_cast<const Q9List *>(rows->elements[i]));
    return copy;
}

Q9List *lolons_pop(Q9List *rows) { return static_cast<Q9List *>(poplist(rows)); }

uint32_t lolons_truncate(Q9List *rows, uint32_t n) {
    if (!rows) return 0;
    while (rows->count > n) {
        Q9List *row = lolons_pop(rows);
        if (row) lons_free(row);
    }
    return rows->count;
}

int lolons_contains(const Q9List *rows, const char *name, const char *value) {
    if (!rows || !name || !value) return 0;
    for (uint32_t i = 0; i < rows->count; ++i) {
        const char *e = lons_find(name, static_cast<const Q9List *>(rows->elements[i]));
        if (e && std::strcmp(ns_value(e), value) == 0) return 1;
    }
    return 0;
}

int lololons_appendCopy(Q9List *sets, const Q9List *rows) {
    if (!sets) return 0;
    return appendDeeplist(sets, rows, cloneRowSet) ? 1 : 0;
}
