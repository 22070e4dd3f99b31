// bench_list: appending, sorting by keys and searching over 100,000 rows of named strings.
// The counting allocator allows 49,152 live blocks, fewer than 100,000 row lists need, so the
// rows here are list records in the benchmark's own storage with their texts in one arena;
// the row set, and everything the list library does with it, is the library's own. Each row is
// measured against a plain loop doing the same work on the same data without the library.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench_timing.h"

#include "list/alloc.h"
#include "list/los.h"
#include "list/sortkeys.h"

namespace {

// The printed labels and the text sought by los_index spell this number out ("100,000",
// "ID=99999"), so they have to change with it. IDs run from 0 to kRows - 1, which makes ID=99999
// the last one.
constexpr uint32_t kRows = 100000;
// Has to equal the number of add calls makeRows does for one row: the flat array of texts is cut
// into rows by this step alone, and a mismatch would shift fields into the neighbouring row.
constexpr int kFields = 6;

// makeRows picks with random() % 8, so the table needs eight entries. The search below relies on
// Kiruna and Visby being here and Stockholm not.
const char *const kTowns[] = {"Umeå", "Luleå", "Göteborg", "Malmö", "Örebro", "Kiruna", "Visby", "Ystad"};

// Three layers that point downwards: rows into slots, slots into arena. None of the vectors may
// grow once the layer above has been filled, and a copied Rows would still point into the storage
// of the one it was copied from.
struct Rows {
    std::vector<char> arena;
    std::vector<void *> slots; // kFields per row
    std::vector<Q9List> rows;
};

// Every row: ID, NAMN, ORT, BELOPP (a number), DATUM, STATUS.
void makeRows(Rows &r, uint32_t n, unsigned seed) {
    // The fixed seed gives a build the same rows on each run, so timings can be compared between
    // runs.
    std::mt19937 random(seed);
    // Offsets are kept instead of pointers because each insert may move the arena to new memory.
    std::vector<size_t> offsets;
    char text[128];
    auto add = [&](const char *name, const char *value) {
        make_namedstring(text, sizeof text, name, value);
        offsets.push_back(r.arena.size());
        // The + 1 takes the closing zero along, so each text in the arena is a complete C string.
        r.arena.insert(r.arena.end(), text, text + std::strlen(text) + 1);
    };
    for (uint32_t i = 0; i < n; ++i) {
        char value[64];
        std::snprintf(value, sizeof value, "%u", i);
        add("ID", value);
        // With 50,000 possible names for 100,000 rows, duplicates are certain, and the text sort
        // has equal entries to deal with.
        std::snprintf(value, sizeof value, "Objekt %u", (unsigned)(random() % 50000));
        add("NAMN", value);
        add("ORT", kTowns[random() % 8]);
        // Gives -1000000 to 1000000. The cast comes before the subtraction, which in unsigned
        // arithmetic would wrap instead of going negative.
        std::snprintf(value, sizeof value, "%d", (int)(random() % 2000001) - 1000000);
        add("BELOPP", value);
        // Days stop at 28 so that the date exists in whichever month is drawn.
        std::snprintf(value, sizeof value, "2024-%02u-%02u", (unsigned)(random() % 12 + 1), (unsigned)(random() % 28 + 1));
        add("DATUM", value);
        add("STATUS", random() % 3 ? "öppen" : "stängd");
    }
    r.slots.resize(offsets.size());
    // The arena has its final size here, so addresses into it now stay valid.
    for (size_t k = 0; k < offsets.size(); ++k) r.slots[k] = r.arena.data() + offsets[k];
    r.rows.resize(n);
    // Row i starts at slot i * 6, so row 2 covers slots 12 to 17. The records borrow the vector's
    // storage, so only the sets built over them are handed to the library to free, not the rows
    // themselves.
    for (uint32_t i = 0; i < n; ++i) r.rows[i] = Q9List{&r.slots[(size_t)i * kFields], kFields, kFields};
}

// The set holds pointers to the records in r.rows, so r has to outlive it. The caller frees the
// set with listfree, which leaves the rows usable for the next set.
Q9List *rowSetOf(Rows &r) {
    Q9List *set = createlist(1);
    for (Q9List &row : r.rows) appendlist(set, &row);
    return set;
}

// Counts only the one sortlist call that gets countingCompare. The timed rows call sortRecords
// instead, so the figure printed later is for a single sort.
long long g_compares = 0;
int countingCompare(const void *a, const void *b) {
    ++g_compares;
    return compareRecords(a, b);
}

// The plain exchange sort, for comparison with the library's.
void exchangeSort(Q9List *list, ListCompare compare) {
    // After pass i, position i holds the smallest of the elements from i on. This takes n(n - 1)/2
    // compares whatever the order, which is 12,497,500 for 5,000 rows.
    for (uint32_t i = 0; i < list->count; ++i)
        for (uint32_t j = i + 1; j < list->count; ++j)
            if (compare(list->elements[i], list->elements[j]) > 0) std::swap(list->elements[i], list->elements[j]);
}

// ---- the plain loops ----
const char *fieldValue(const Q9List *row, const char *name, size_t len) {
    // Returns a pointer into the row's own text, not a copy, and null when no field has the name.
    // With "ORT" and len 3, "ORT=Visby" gives the address of "Visby", four characters in.
    for (uint32_t k = 0; k < row->count; ++k) {
        const char *e = static_cast<const char *>(row->elements[k]);
        // The test for '=' keeps a name from matching a longer one that begins the same way.
        // Reading e[len] is within the text, since the first len characters have just matched.
        if (std::strncmp(e, name, len) == 0 && e[len] == '=') return e + len + 1;
    }
    return nullptr;
}

// Pointers stored into an array that doubles when full.
void plainAppend(const std::vector<void *> &items) {
    // Starts at one place, so 100,000 items take 17 doublings, up to a capacity of 131,072. It
    // uses malloc directly and so leaves the library's block count alone.
    size_t capacity = 1, count = 0;
    void **a = static_cast<void **>(std::malloc(capacity * sizeof *a));
    for (void *p : items) {
        // Room is made before the store, so a[count] is inside the array even when the last place
        // has just been used.
        if (count == capacity) a = static_cast<void **>(std::realloc(a, (capacity *= 2) * sizeof *a));
        a[count++] = p;
    }
    std::free(a);
}

// The two keys read once from every row, then std::sort: ORT ascending, BELOPP descending.
struct Keyed {
    // Points into the row's text in the arena, so sorting moves small records and copies no
    // strings.
    const char *town;
    long amount;
    Q9List *row;
};
void plainKeySort(Rows &r) {
    std::vector<Keyed> keyed;
    keyed.reserve(r.rows.size());
    // Both values are used without a null check, which relies on makeRows having given each row an
    // ORT and a BELOPP.
    for (Q9List &row : r.rows)
        keyed.push_back(Keyed{fieldValue(&row, "ORT", 3), std::strtol(fieldValue(&row, "BELOPP", 6), nullptr, 10), &row});
    // Sorts the keyed records and leaves r.rows as it was, so each timed run starts from the same
    // order. Swapping the sides of the amount test makes it descending, and two rows equal in both
    // keys compare false either way, as std::sort requires.
    std::sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
        const int c = std::strcmp(a.town, b.town);
        return c != 0 ? c < 0 : a.amount > b.amount;
    });
}

// Results stored in a volatile have to be written, which keeps the compiler from dropping the
// plain loops as having no effect.
volatile long g_sink = 0;
} // namespace

int main() {
    std::printf("bench_list: %u rows of %d named strings\n\n", kRows, kFields);
    Rows rows;
    makeRows(rows, kRows, 1);
    std::vector<void *> rowPointers, texts;
    for (Q9List &row : rows.rows) rowPointers.push_back(&row);
    // Row after row, so field f of row k is texts[k * kFields + f], with ID at 0 and NAMN at 1.
    texts.assign(rows.slots.begin(), rows.slots.end());
    bench::printHeader();

    // ---- append ----
    const char *doubling = "pointers stored into a plain array doubled when full";
    bench::printRow("appendlist: 100,000 rows to a row set", bench::timeAgainst(9, 5, [&](int) { listfree(rowSetOf(rows)); },
                                                                                 [&](int) { plainAppend(rowPointers); }),
                    doubling);
    bench::printRow("los_append: 100,000 named strings",
                    bench::timeAgainst(
                        9, 5,
                        [&](int) {
                            Q9List *row = los_create(1);
                            // Takes the first 100,000 of the 600,000 texts, which are all fields
                            // of 16,666 rows and four of the next. They stay the arena's, hence
                            // los_free below and not the deep free.
                            for (uint32_t k = 0; k < kRows; ++k) los_append(row, static_cast<char *>(texts[k]));
                            los_free(row);
                        },
                        [&](int) {
                            std::vector<void *> first(texts.begin(), texts.begin() + kRows);
                            plainAppend(first);
                        }),
                    doubling);

    constexpr uint32_t kCopies = 40000; // within the allocator's live-block limit
    bench::printRow("lons_appendCopy and lons_freeDeep: 40,000",
                    bench::timeAgainst(
                        9, 3,
                        [&](int) {
                            Q9List *row = los_create(1);
                            for (uint32_t k = 0; k < kCopies; ++k) lons_appendCopy(row, static_cast<char *>(texts[k]));
                            // The copies belong to the list, so they have to go with it. Left
                            // behind, they would use up the allocator's blocks within two runs.
                            lons_freeDeep(row);
                        },
                        [&](int) {
                            std::vector<char *> copies;
                            for (uint32_t k = 0; k < kCopies; ++k) {
                                const char *t = static_cast<const char *>(texts[k]);
                                const size_t n = std::strlen(t) + 1;
                                // memcpy returns its destination, so the expression yields the new
                                // block.
                                copies.push_back(static_cast<char *>(std::memcpy(std::malloc(n), t, n)));
                            }
                            for (char *c : copies) std::free(c);
                        }),
                    "malloc and memcpy of each text into a vector, then free of each");

    // ---- sort by keys ----
    Q9List *keys = los_create(2), *types = los_create(2);
    los_appendCopy(keys, "ORT");
    los_appendCopy(types, "aa");
    los_appendCopy(keys, "BELOPP");
    los_appendCopy(types, "dn");
    setSortKeys(keys, types);

    Q9List *set = rowSetOf(rows);
    g_compares = 0;
    sortlist(set, countingCompare);
    for (uint32_t i = 1; i < set->count; ++i)
        if (compareRecords(set->elements[i - 1], set->elements[i])) {
            std::printf("rows out of order at %u\n", i);
            return 1;
        }
    Rows ordered;
    ordered.arena = rows.arena;
    // Copies the records in sorted order before the set that holds this order is freed. The copies
    // still point at the slots of rows, so rows has to outlive ordered.
    for (uint32_t i = 0; i < set->count; ++i) ordered.rows.push_back(*static_cast<Q9List *>(set->elements[i]));
    listfree(set);
    const char *keySort = "the two keys read once from each row, then std::sort";
    bench::printRow("sortRecords: ORT asc text, BELOPP desc number",
                    bench::timeAgainst(
                        3, 1,
                        [&](int) {
                            // Built anew in each run, because sortRecords reorders the set and a
                            // second run would otherwise start from sorted rows.
                            Q9List *s = rowSetOf(rows);
                            sortRecords(s);
                            listfree(s);
                        },
                        [&](int) { plainKeySort(rows); }),
                    keySort, 3.0);
    std::printf("    %lld compares for 100,000 rows\n", g_compares);
    bench::printRow("sortRecords: the same rows again, in order",
                    bench::timeAgainst(
                        3, 1,
                        [&](int) {
                            Q9List *s = createlist(1);
                            for (Q9List &row : ordered.rows) appendlist(s, &row);
                            sortRecords(s);
                            listfree(s);
                        },
                        [&](int) { plainKeySort(ordered); }),
                    keySort);

    std::vector<const char *> names;
    // Offset 1 is the NAMN field, so row 2 gives texts[13].
    for (uint32_t k = 0; k < kRows; ++k) names.push_back(static_cast<const char *>(texts[(size_t)k * kFields + 1]));
    bench::printRow("los_sort: 100,000 texts",
                    bench::timeAgainst(
                        5, 1,
                        [&](int) {
                            Q9List *l = los_create(kRows);
                            for (const char *n : names) los_append(l, const_cast<char *>(n));
                            los_sort(l);
                            los_free(l);
                        },
                        [&](int) {
                            // A fresh copy for each run: sorting names itself would hand sorted
                            // input to later runs of both sides.
                            std::vector<const char *> v = names;
                            std::sort(v.begin(), v.end(), [](const char *a, const char *b) { return std::strcmp(a, b) < 0; });
                        }),
                    "std::sort of the same texts with strcmp");

    // The exchange sort grows with the square of the rows: measured on 5,000 only.
    constexpr uint32_t kSmall = 5000;
    Rows few;
    makeRows(few, kSmall, 2);
    bench::printRow("sortRecords, 5,000 rows", bench::timeAgainst(5, 1,
                                                                  [&](int) {
                                                                      Q9List *s = rowSetOf(few);
                                                                      sortRecords(s);
                                                                      listfree(s);
                                                                  },
                                                                  [&](int) { plainKeySort(few); }),
                    keySort);
    // Timed once only, as one sort already makes about 12.5 million compares.
    bench::printRow("exchange sort, the same 5,000 rows", bench::timeAgainst(1, 1,
                                                                             [&](int) {
                                                                                 Q9List *s = rowSetOf(few);
                                                                                 exchangeSort(s, compareRecords);
                                                                                 listfree(s);
                                                                             },
                                                                             [&](int) { plainKeySort(few); }),
                    keySort);

    // ---- search ----
    set = rowSetOf(rows);
    // The two towns that exist are met early, while the missing one forces a pass over all 100,000
    // rows and makes up nearly all of the work.
    const char *wanted[] = {"Kiruna", "Visby", "Stockholm"};
    int found = 0;
    const char *scan = "a plain loop over the rows' named strings with strncmp and strcmp";
    bench::printRow("lolons_contains: ORT, 3 towns (1 missing)",
                    bench::timeAgainst(
                        9, 3,
                        [&](int) {
                            // Set back in each run, so the number printed at the end is that of
                            // one run and not a sum over all of them. The same goes for hits
                            // below.
                            found = 0;
                            for (const char *town : wanted) found += lolons_contains(set, "ORT", town);
                        },
                        [&](int) {
                            long n = 0;
                            for (const char *town : wanted)
                                for (Q9List &row : rows.rows) {
                                    const char *v = fieldValue(&row, "ORT", 3);
                                    if (v && std::strcmp(v, town) == 0) {
                                        ++n;
                                        // Leaves only the loop over rows: one match settles this
                                        // town and the next one starts from the first row.
                                        break;
                                    }
                                }
                            g_sink = n;
                        }),
                    scan);

    uint32_t hits = 0;
    bench::printRow("lons_find: STATUS in every row",
                    bench::timeAgainst(
                        9, 3,
                        [&](int) {
                            hits = 0;
                            for (uint32_t i = 0; i < set->count; ++i) {
                                const char *e = lons_find("STATUS", static_cast<Q9List *>(set->elements[i]));
                                // lons_find gives the whole named string, so ns_value is needed to
                                // reach the part after '='. fieldValue on the plain side returns
                                // that part directly.
                                if (e && std::strcmp(ns_value(e), "stängd") == 0) ++hits;
                            }
                        },
                        [&](int) {
                            long n = 0;
                            for (Q9List &row : rows.rows) {
                                const char *v = fieldValue(&row, "STATUS", 6);
                                if (v && std::strcmp(v, "stängd") == 0) ++n;
                            }
                            g_sink = n;
                        }),
                    scan);

    int index = -1;
    Q9List *all = los_create(kRows);
    // Offset 0 is the ID field, so the text sought stands at index 99,999 and both searches have
    // to pass over all the others.
    for (uint32_t k = 0; k < kRows; ++k) los_append(all, static_cast<char *>(texts[(size_t)k * kFields]));
    bench::printRow("los_index: the last of 100,000 texts",
                    bench::timeAgainst(
                        9, 5, [&](int) { index = los_index("ID=99999", all); },
                        [&](int) {
                            long at = -1;
                            for (uint32_t k = 0; k < kRows; ++k)
                                if (std::strcmp(static_cast<const char *>(texts[(size_t)k * kFields]), "ID=99999") == 0) {
                                    at = k;
                                    break;
                                }
                            g_sink = at;
                        }),
                    "a plain strcmp loop over the same texts");
    los_free(all);
    listfree(set);

    std::printf("\n(found %d towns, %u closed rows, last ID at %d)\n", found, hits, index);
    // These lists were filled with los_appendCopy and own their texts, so they need the deep free.
    // It comes after the last sort that uses the keys.
    los_freeDeep(keys);
    los_freeDeep(types);
    // The exit code reports blocks still held, so each library list made above has to be freed
    // before this line.
    return wallocCount() == 0 ? 0 : 1;
}
