// Taking a new hook table: entries given replace those in force, the others come from the
// fallback, and the table as it was comes back.
#include <gtest/gtest.h>

#include "hook_table.h"

namespace {
// Checks how takeHookEntries fills a table of three function pointers. The functions are not
// called: their addresses show where an entry came from, with two in force, one as the default and
// three newly given. Each case starts from a fresh copy of the table in force, then compares both
// the returned table and the changed one.
int one() { return 1; }
int two() { return 2; }
int three() { return 3; }

struct Table {
    int (*first)();
    int (*second)();
    int (*third)();
};
} // namespace

TEST(HookTable, GivenEntriesReplaceAndTheOthersComeFromTheFallback) {
    struct Case {
        const char *name;
        Table given;
        bool fallbackIsDefault;
        Table expected;
    };
    const Table inForce{two, two, two};
    const Table defaults{one, one, one};
    const Case cases[] = {
        {"all given", {three, three, three}, false, {three, three, three}},
        {"none given, keep", {nullptr, nullptr, nullptr}, false, {two, two, two}},
        {"some given, keep", {three, nullptr, one}, false, {three, two, one}},
        {"none given, default", {nullptr, nullptr, nullptr}, true, {one, one, one}},
        {"some given, default", {nullptr, three, nullptr}, true, {one, three, one}},
    };
    for (const Case &c : cases) {
        Table table = inForce;
        // In the keep cases the fallback is the very table being changed: {three, null, one} over
        // {two, two, two} must give {three, two, one}.
        const Table previous = takeHookEntries(table, c.given, c.fallbackIsDefault ? defaults : table);
        EXPECT_EQ(previous.first, inForce.first) << c.name;
        EXPECT_EQ(previous.second, inForce.second) << c.name;
        EXPECT_EQ(previous.third, inForce.third) << c.name;
        EXPECT_EQ(table.first, c.expected.first) << c.name;
        EXPECT_EQ(table.second, c.expected.second) << c.name;
        EXPECT_EQ(table.third, c.expected.third) << c.name;
    }
}
