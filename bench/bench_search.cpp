// bench_search: the search language ("sök") over 10,000 attribute-list rows, beside a plain
// loop that does the same comparisons on the same rows in the same run. The rows are list
// records in the benchmark's own storage with their texts in one arena (a row set of the
// reader's limits is far smaller; this one is for timing). When the system has SQLite, the
// same searches over the same data in an in-memory table are a second baseline.
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "analysis/search.h"
#include "list/alloc.h"
#include "list/los.h"

namespace {

// Builds one random row set and puts it to three engines: searchRows over Q9List records,
// hand-written predicates over the same records, and optionally SQLite over the same values.
// makeRows must finish before main lists the records, because they point into the vectors of Rows.
// Each Case states one condition in three forms, and main compares how many rows each form keeps
// as well as its time. A count that differs from the loop's, or a search error, makes the exit
// status 1; a slow ratio or a differing SQLite count is only printed.
constexpr uint32_t kRows = 10000;
constexpr int kFields = 7;
constexpr int kRepeats = 200;
const char *const kNames[kFields] = {"OBJEKT", "RADNUMMER", "KOLUMN", "VÄRDE", "SORT", "FORMEL", "KOMMENTAR"};

using Clock = std::chrono::steady_clock;

// Each layer points into the one before it: a row's elements are slots, and a slot points at a
// text in arena. Growing or moving arena or slots after makeRows would leave the rows dangling.
struct Rows {
    std::vector<char> arena;
    std::vector<void *> slots;
    std::vector<Q9List> rows;
    std::vector<std::vector<std::string>> values; // the same data for the baselines
};

// An attribute list as the report builds it: object, row number, column, value, sort, formula,
// comment.
void makeRows(Rows &r, unsigned seed) {
    // The generator is seeded by the caller and reduced with %, so the same seed gives the same
    // rows and kept counts can be compared between runs on one build.
    std::mt19937 random(seed);
    const char *const columns[] = {"ACC", "ACC_MAX", "ACCEPT", "A", "B", "BELOPP", "TID", "KOSTNAD"};
    const char *const sorts[] = {"tal", "text", "datum"};
    std::vector<size_t> offsets;
    for (uint32_t i = 0; i < kRows; ++i) {
        std::vector<std::string> v(kFields);
        v[0] = "Process " + std::to_string(random() % 254);
        v[1] = std::to_string(random() % 40);
        v[2] = columns[random() % 8];
        // The four kinds of value decide how much each search keeps. A whole number from 0 to 20
        // comes in a quarter of the rows, so "10" is expected in about 1 of 84 rows, some 119 of
        // 10,000. Half of the "ab" values end in "cd", which is about 1 row in 8.
        switch (random() % 4) {
        case 0: v[3] = std::to_string(random() % 21); break;
        case 1: v[3] = "ab" + std::to_string(random() % 1000) + (random() % 2 ? "cd" : "ce"); break;
        case 2: v[3] = std::to_string(random() % 100000) + "." + std::to_string(random() % 100); break;
        default: v[3] = ""; break;
        }
        v[4] = sorts[random() % 3];
        // A formula's own text starts with "=", so the stored field reads for example
        // "FORMEL==Process 12.TID". The first "=" belongs to the field and the second to the
        // value.
        v[5] = random() % 3 ? "" : "=Process " + std::to_string(random() % 254) + (random() % 2 ? ".ACC_MAX_t" : ".TID");
        v[6] = random() % 5 ? "" : "kontrollerad";
        for (int k = 0; k < kFields; ++k) {
            std::string s = std::string(kNames[k]) + "=" + v[k];
            // Offsets are kept instead of pointers because the arena still grows and may move its
            // bytes at any insert.
            offsets.push_back(r.arena.size());
            r.arena.insert(r.arena.end(), s.begin(), s.end());
            r.arena.push_back(0);
        }
        r.values.push_back(v);
    }
    // The slots get their final size before any row takes an address among them. Row i owns slots
    // i * 7 to i * 7 + 6, so row 2 starts at slot 14.
    r.slots.resize(offsets.size());
    for (size_t k = 0; k < offsets.size(); ++k) r.slots[k] = r.arena.data() + offsets[k];
    r.rows.resize(kRows);
    for (uint32_t i = 0; i < kRows; ++i) r.rows[i] = Q9List{&r.slots[(size_t)i * kFields], kFields, kFields};
}

// The baseline's own column lookup and comparisons, written out by hand.
const char *column(const Q9List &row, const char *name) {
    std::size_t n = std::strlen(name);
    for (uint32_t i = 0; i < row.count; ++i) {
        const char *s = static_cast<const char *>(row.elements[i]);
        // The "=" check demands the whole field name, not just a beginning. For "FORMEL" n is 6,
        // s[6] is "=", and the value starts at s + 7. Reading s[n] is within the text because
        // strncmp has already matched n characters.
        if (std::strncmp(s, name, n) == 0 && s[n] == '=') return s + n + 1;
    }
    // A missing column gives null, which begins, ends and equals all treat as no match; an empty
    // value is a valid pointer to an empty text.
    return nullptr;
}
bool begins(const char *v, const char *k) { return v && std::strncmp(v, k, std::strlen(k)) == 0; }
bool ends(const char *v, const char *k) {
    if (!v) return false;
    std::size_t n = std::strlen(v), t = std::strlen(k);
    // The length test comes first, since for a value shorter than the ending v + n - t would point
    // before the start of the text.
    return n >= t && std::strcmp(v + n - t, k) == 0;
}
bool equals(const char *v, const char *k) { return v && std::strcmp(v, k) == 0; }

struct Case {
    const char *expression;
    bool (*plain)(const Q9List &);
    const char *sql;
};

// The clock is read once more here, so the call must directly follow the timed loop; anything
// placed between them would be counted in the average.
double usPer(Clock::time_point start, int n) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / n;
}

// ---- SQLite, when the system has it ---------------------------------------------------------

struct Sqlite {
    // The library is opened at run time and its functions are reached through these pointers, so
    // the program starts without SQLite too. Database and statement handles are passed as plain
    // void pointers.
    void *lib = nullptr, *db = nullptr;
    int (*open)(const char *, void **) = nullptr;
    int (*exec)(void *, const char *, void *, void *, char **) = nullptr;
    int (*prepare)(void *, const char *, int, void **, const char **) = nullptr;
    int (*bindText)(void *, int, const char *, int, void (*)(void *)) = nullptr;
    int (*step)(void *) = nullptr;
    int (*reset)(void *) = nullptr;
    int (*finalize)(void *) = nullptr;
    int (*close)(void *) = nullptr;

    bool load(const Rows &r) {
        lib = dlopen("libsqlite3.so.0", RTLD_NOW);
        if (!lib) return false;
        open = (decltype(open))dlsym(lib, "sqlite3_open");
        exec = (decltype(exec))dlsym(lib, "sqlite3_exec");
        prepare = (decltype(prepare))dlsym(lib, "sqlite3_prepare_v2");
        bindText = (decltype(bindText))dlsym(lib, "sqlite3_bind_text");
        step = (decltype(step))dlsym(lib, "sqlite3_step");
        reset = (decltype(reset))dlsym(lib, "sqlite3_reset");
        finalize = (decltype(finalize))dlsym(lib, "sqlite3_finalize");
        close = (decltype(close))dlsym(lib, "sqlite3_close");
        // All the entry points are checked before the first call. On a false return the destructor
        // still closes whatever was opened.
        if (!open || !exec || !prepare || !bindText || !step || !reset || !finalize || !close) return false;
        if (open(":memory:", &db) != 0) return false;
        exec(db, "CREATE TABLE r(objekt TEXT, radnummer TEXT, kolumn TEXT, varde TEXT, sort TEXT, formel TEXT, "
                 "kommentar TEXT)",
             nullptr, nullptr, nullptr);
        // One transaction surrounds all the inserts; otherwise SQLite would commit after each of
        // the 10,000 rows.
        exec(db, "BEGIN", nullptr, nullptr, nullptr);
        void *insert = nullptr;
        prepare(db, "INSERT INTO r VALUES(?,?,?,?,?,?,?)", -1, &insert, nullptr);
        for (const auto &v : r.values) {
            // SQLite numbers parameters from 1, hence k + 1. The length -1 means up to the
            // terminating zero, and the destructor value -1 tells SQLite to make its own copy of
            // the text.
            for (int k = 0; k < kFields; ++k) bindText(insert, k + 1, v[k].c_str(), -1, (void (*)(void *))-1);
            step(insert);
            // A statement must be reset before it can take the next row's values and run again.
            reset(insert);
        }
        finalize(insert);
        exec(db, "COMMIT", nullptr, nullptr, nullptr);
        return true;
    }
    // Rows the query gives, all read.
    int run(void *statement) {
        // sqlite3_step returns 100 for each row it has ready. Any other code ends the loop,
        // whether the query is finished or has failed.
        int n = 0;
        while (step(statement) == 100) ++n;
        reset(statement);
        return n;
    }
    // The database is closed before the library is unloaded, because close points into that
    // library. Statements have to be finalized earlier, or sqlite3_close refuses to close.
    ~Sqlite() {
        if (db) close(db);
        if (lib) dlclose(lib);
    }
};

} // namespace

int main() {
    Rows data;
    makeRows(data, 20240105);
    Q9List *rows = createlist(kRows);
    for (Q9List &row : data.rows) appendlist(rows, &row);
    Q9List *result = createlist(kRows), *errors = los_create(4);
    setSearchErrorList(errors);
    Sqlite sqlite;
    bool haveSqlite = sqlite.load(data);

    // The loop and the SQL must mean exactly what the search expression means, or the counts
    // differ. GLOB is used for the patterns because it is case-sensitive, while LIKE ignores ASCII
    // case by default.
    const Case cases[] = {
        {"$VÄRDE = 10", [](const Q9List &r) { return equals(column(r, "VÄRDE"), "10"); },
         "SELECT rowid FROM r WHERE varde = '10'"},
        {"$KOLUMN ^= ACC", [](const Q9List &r) { return begins(column(r, "KOLUMN"), "ACC"); },
         "SELECT rowid FROM r WHERE kolumn GLOB 'ACC*'"},
        {"$FORMEL $= .ACC_MAX_t", [](const Q9List &r) { return ends(column(r, "FORMEL"), ".ACC_MAX_t"); },
         "SELECT rowid FROM r WHERE formel GLOB '*.ACC_MAX_t'"},
        {"$VÄRDE %= ab%cd",
         [](const Q9List &r) {
             const char *v = column(r, "VÄRDE");
             // The two tests cannot be met by overlapping characters, as "ab" and "cd" share none,
             // so a match has at least four.
             return begins(v, "ab") && ends(v, "cd");
         },
         "SELECT rowid FROM r WHERE varde GLOB 'ab*cd'"},
        {"$KOLUMN = A | $VÄRDE = 2 & $KOLUMN = B",
         [](const Q9List &r) {
             const char *k = column(r, "KOLUMN");
             // The expected reading is from left to right, with no precedence of & over |. As a
             // column cannot be both A and B, only rows with column B and value 2 remain, about 15
             // of 10,000. With & binding tighter, every row with column A would be kept too.
             return (equals(k, "A") || equals(column(r, "VÄRDE"), "2")) && equals(k, "B");
         },
         "SELECT rowid FROM r WHERE (kolumn = 'A' OR varde = '2') AND kolumn = 'B'"},
    };

    std::printf("bench_search: %u attribute-list rows, %d searches each\n", kRows, kRepeats);
    std::printf("%-42s %8s %12s %12s %7s %12s %7s\n", "expression", "kept", "sök us", "loop us", "ratio", "sqlite us",
                "ratio");
    int failures = 0;
    for (const Case &c : cases) {
        // One untimed search supplies the count that the loop and SQLite are held against.
        searchRows(result, rows, c.expression);
        uint32_t kept = result->count;
        std::vector<const Q9List *> plainKept;
        auto start = Clock::now();
        for (int i = 0; i < kRepeats; ++i) searchRows(result, rows, c.expression);
        double searchUs = usPer(start, kRepeats);
        start = Clock::now();
        for (int i = 0; i < kRepeats; ++i) {
            // Clearing keeps the vector's capacity, so the repeats after the first need no new
            // memory for the kept rows.
            plainKept.clear();
            for (const Q9List &row : data.rows)
                if (c.plain(row)) plainKept.push_back(&row);
        }
        double plainUs = usPer(start, kRepeats);
        if (errors->count || plainKept.size() != kept) {
            std::printf("  %s: %u rows kept, the loop kept %zu, %u errors\n", c.expression, kept, plainKept.size(),
                        errors->count);
            ++failures;
        }
        if (haveSqlite) {
            void *statement = nullptr;
            sqlite.prepare(sqlite.db, c.sql, -1, &statement, nullptr);
            // The first run gives the count and is left out of the timing; preparing the statement
            // is not timed either.
            int sqlKept = sqlite.run(statement);
            start = Clock::now();
            for (int i = 0; i < kRepeats; ++i) sqlite.run(statement);
            double sqlUs = usPer(start, kRepeats);
            sqlite.finalize(statement);
            if ((uint32_t)sqlKept != kept) std::printf("  sqlite kept %d\n", sqlKept);
            std::printf("%-42s %8u %12.1f %12.1f %6.2fx %12.1f %6.2fx\n", c.expression, kept, searchUs, plainUs,
                        searchUs / plainUs, sqlUs, searchUs / sqlUs);
        } else {
            std::printf("%-42s %8u %12.1f %12.1f %6.2fx %12s\n", c.expression, kept, searchUs, plainUs,
                        searchUs / plainUs, "(no sqlite)");
        }
    }
    std::printf("ratio: time of one sök divided by the baseline's time for the same rows (goal: at most 3x the loop)\n");
    // The search is detached from the error list before that list is freed, so it holds no pointer
    // to freed memory.
    setSearchErrorList(nullptr);
    los_freeDeep(errors);
    listfree(result);
    // The records and their texts belong to data, so this list must not be freed with its
    // elements.
    listfree(rows);
    return failures ? 1 : 0;
}
