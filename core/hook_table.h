// hook_table.h: how every hook and service table of function pointers takes a new table: each
// entry given replaces the one in force; an entry left NULL takes the fallback's, which is the
// entry in force or the table's default as each table says.
#pragma once
#include <cstddef>
#include <cstring>
#include <type_traits>

// Returns the table as it was before.
template <class Table> Table takeHookEntries(Table &table, const Table &given, const Table &fallback) {
    using Entry = void (*)();
    static_assert(std::is_trivially_copyable<Table>::value && sizeof(Table) % sizeof(Entry) == 0,
                  "a table of function pointers only");
    Table next = fallback;
    for (std::size_t at = 0; at < sizeof(Table); at += sizeof(Entry)) {
        Entry entry = nullptr;
        std::memcpy(&entry, reinterpret_cast<const char *>(&given) + at, sizeof entry);
        if (entry) std::memcpy(reinterpret_cast<char *>(&next) + at, &entry, sizeof entry);
    }
    Table previous = table;
    table = next;
    return previous;
}
