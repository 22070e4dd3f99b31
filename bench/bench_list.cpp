// bench_list: appending, sorting by keys and searching over 100,000 rows of named strings.
// The counting allocator allows 49,152 live blocks, fewer than 100,000 row lists need, so the
// rows here are list records in the benchmark's own storage with their texts in one arena;
// the row set, and everything the list library does with it, is the library's own.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "list/alloc.h"
#include "list/los.h"
#include "list/sortkeys.h"

namespace {

constexpr uint32_t kRows = 100000;
constexpr int kFields = 6;

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void report(const char *what, double ms, double ops, const char *op) {
    std::printf("%-44s %10.2f ms %10.1f ns/%s\n", what, ms, ms * 1e6 / ops, op);
}

const char *const kTowns[] = {"Umeå", "Luleå", "Göteborg", "Malmö", "Örebro", "Kiruna", "Visby", "Ystad"};

struct Rows {
    std::vector<char> arena;
    std::vector<void *> slots; // kFields per row
    std::vector<Q9List> rows;
};

// Every row: ID, NAMN, ORT, BELOPP (a number), DATUM, STATUS.
void makeRows(Rows &r, uint32_t n, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<size_t> offsets;
    char text[128];
    auto add = [&](const char *name, const char *value) {
        make_namedstring(text, sizeof text, name, value);
        offsets.push_back(r.arena.size());
        r.arena.insert(r.arena.end(), text, text + std::strlen(text) + 1);
    };
    for (uint32_t i = 0; i < n; ++i) {
        char value[64];
        std::snprintf(value, sizeof value, "%u", i);
        add("ID", value);
        std::snprintf(value, sizeof value, "Objekt %u", (unsigned)(random() % 50000));
        add("NAMN", value);
        add("ORT", kTowns[random() % 8]);
        std::snprintf(value, sizeof value, "%d", (int)(random() % 2000001) - 1000000);
        add("BELOPP", value);
        std::snprintf(value, sizeof value, "2024-%02u-%02u", (unsigned)(random() % 12 + 1), (unsigned)(random() % 28 + 1));
        add("DATUM", value);
        add("STATUS", random() % 3 ? "öppen" : "stängd");
    }
    r.slots.resize(offsets.size());
    for (size_t k = 0; k < offsets.size(); ++k) r.slots[k] = r.arena.data() + offsets[k];
    r.rows.resize(n);
    for (uint32_t i = 0; i < n; ++i) r.rows[i] = Q9List{&r.slots[(size_t)i * kFields], kFields, kFields};
}

Q9List *rowSetOf(Rows &r) {
    Q9List *set = createlist(1);
    for (Q9List &row : r.rows) appendlist(set, &row);
    return set;
}

long long g_compares = 0;
int countingCompare(const void *a, const void *b) {
    ++g_compares;
    return compareRecords(a, b);
}

// The plain exchange sort, for comparison with the library's.
void exchangeSort(Q9List *list, ListCompare compare) {
    for (uint32_t i = 0; i < list->count; ++i)
        for (uint32_t j = i + 1; j < list->count; ++j)
            if (compare(list->elements[i], list->elements[j]) > 0) std::swap(list->elements[i], list->elements[j]);
}

} // namespace

int main() {
    std::printf("bench_list: %u rows of %d named strings\n\n", kRows, kFields);
    Rows rows;
    makeRows(rows, kRows, 1);

    // ---- append ----
    auto t = Clock::now();
    Q9List *set = rowSetOf(rows);
    report("appendlist: 100,000 rows to a row set", msSince(t), kRows, "append");
    listfree(set);

    t = Clock::now();
    Q9List *row = los_create(1);
    for (uint32_t k = 0; k < kRows; ++k) los_append(row, static_cast<char *>(rows.slots[k]));
    report("los_append: 100,000 named strings", msSince(t), kRows, "append");
    los_free(row);

    constexpr uint32_t kCopies = 40000; // within the allocator's live-block limit
    t = Clock::now();
    row = los_create(1);
    for (uint32_t k = 0; k < kCopies; ++k) lons_appendCopy(row, static_cast<char *>(rows.slots[k]));
    double ms = msSince(t);
    report("lons_appendCopy: 40,000 named strings", ms, kCopies, "append");
    t = Clock::now();
    lons_freeDeep(row);
    report("lons_freeDeep: 40,000 named strings", msSince(t), kCopies, "text");

    // ---- sort by keys ----
    Q9List *keys = los_create(2), *types = los_create(2);
    los_appendCopy(keys, "ORT");
    los_appendCopy(types, "aa");
    los_appendCopy(keys, "BELOPP");
    los_appendCopy(types, "dn");
    setSortKeys(keys, types);

    set = rowSetOf(rows);
    g_compares = 0;
    t = Clock::now();
    sortlist(set, countingCompare);
    ms = msSince(t);
    report("sortRecords: ORT asc text, BELOPP desc number", ms, kRows, "row");
    std::printf("%-44s %10lld compares %6.1f ns/compare\n", "", g_compares, ms * 1e6 / (double)g_compares);
    t = Clock::now();
    sortRecords(set);
    report("sortRecords: the same rows again, in order", msSince(t), kRows, "row");
    for (uint32_t i = 1; i < set->count; ++i)
        if (compareRecords(set->elements[i - 1], set->elements[i])) {
            std::printf("rows out of order at %u\n", i);
            return 1;
        }
    listfree(set);

    Q9List *texts = los_create(kRows);
    for (uint32_t k = 0; k < kRows; ++k) los_append(texts, static_cast<char *>(rows.slots[(size_t)k * kFields + 1]));
    t = Clock::now();
    los_sort(texts);
    report("los_sort: 100,000 texts", msSince(t), kRows, "text");
    los_free(texts);

    // The exchange sort grows with the square of the rows: measured on 5,000 only.
    constexpr uint32_t kSmall = 5000;
    Rows few;
    makeRows(few, kSmall, 2);
    Q9List *small = rowSetOf(few);
    t = Clock::now();
    exchangeSort(small, compareRecords);
    report("exchange sort, 5,000 rows (for comparison)", msSince(t), kSmall, "row");
    listfree(small);
    small = rowSetOf(few);
    t = Clock::now();
    sortRecords(small);
    report("sortRecords, the same 5,000 rows", msSince(t), kSmall, "row");
    listfree(small);

    // ---- search ----
    set = rowSetOf(rows);
    const char *wanted[] = {"Kiruna", "Visby", "Stockholm"};
    int found = 0;
    t = Clock::now();
    for (const char *town : wanted) found += lolons_contains(set, "ORT", town);
    report("lolons_contains: ORT, 3 towns (1 missing)", msSince(t), 3.0 * kRows, "row");

    uint32_t hits = 0;
    t = Clock::now();
    for (uint32_t i = 0; i < set->count; ++i) {
        const char *e = lons_find("STATUS", static_cast<Q9List *>(set->elements[i]));
        if (e && std::strcmp(ns_value(e), "stängd") == 0) ++hits;
    }
    report("lons_find: STATUS in every row", msSince(t), kRows, "row");

    int index = -1;
    Q9List *all = los_create(kRows);
    for (uint32_t k = 0; k < kRows; ++k) los_append(all, static_cast<char *>(rows.slots[(size_t)k * kFields]));
    t = Clock::now();
    for (int k = 0; k < 10; ++k) index = los_index("ID=99999", all);
    report("los_index: the last of 100,000 texts, x10", msSince(t), 10.0 * kRows, "text");
    los_free(all);
    listfree(set);

    std::printf("\n(found %d towns, %u closed rows, last ID at %d)\n", found, hits, index);
    los_freeDeep(keys);
    los_freeDeep(types);
    return wallocCount() == 0 ? 0 : 1;
}
