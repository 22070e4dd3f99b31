// Fuzzing the diagram-group reader: at most 200 entries, each a terminated path of at most 260
// characters with its base name, an index in byte order of the base names, lookups that find
// what the table holds, and list lines that stay within their buffer.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frame/groups.h"
#include "list/alloc.h"

namespace {

constexpr size_t kMaxInput = 128 * 1024;

void check(bool ok, const char *what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz_groups: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > kMaxInput) return 0;
    int blocks = wallocCount();
    clearGroup();
    FILE *f = fmemopen(const_cast<uint8_t *>(data), size, "rb");
    if (!f) return 0;
    read_diagram_group_stream(f);
    std::fclose(f);
    int n = groupEntryCount();
    check(n >= 0 && n <= GROUP_MAX_ENTRIES, "entry count out of range");
    check(groupBadLines() >= 0, "negative bad-line count");
    check(isGroupOpen() == 1, "a read group is open");
    for (int i = 0; i < n; ++i) {
        const char *path = groupEntryPath(i);
        check(path && std::strlen(path) < GROUP_PATH_SIZE, "entry path too long");
        check(std::strcmp(groupEntryBaseName(i), group_base_name(path)) == 0, "stale base name");
        int found = find_group_entry(path, 1);
        check(found >= i && std::strcmp(groupEntryPath(found), path) == 0, "path lookup missed");
        check(find_group_entry(groupEntryBaseName(i), 2) >= 0, "base-name lookup missed");
    }
    char line[2 * GROUP_PATH_SIZE + 4];
    for (int i = 0; i < n; ++i) {
        const group_entry *e = groupEntryAt(2, i);
        check(e != nullptr, "sorted entry missing");
        if (i > 0) check(std::strcmp(groupEntryAt(2, i - 1)->baseName, e->baseName) <= 0, "index out of order");
        groupListLine(i, line, sizeof line);
        check(std::strlen(line) < sizeof line, "list line overran");
    }
    check(groupEntryAt(2, n) == nullptr && groupEntryPath(n) == nullptr, "entry beyond the count");
    clearGroup();
    check(wallocCount() == blocks, "blocks leaked");
    return 0;
}
