// Fuzzing the diagram-group reader as the program opens a group: the input is the file of the
// group's path, read through the host. At most 200 entries, each a terminated path of at most 260
// characters with its base name, an index in byte order of the base names, lookups that find
// what the table holds, list lines that stay within their buffer, and a double click on an entry
// that opens a record of exactly the entry's path. A group that cannot be opened keeps the
// entries it had, the new-group name opens the group without a file, and the empty path empties
// the table.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frame/groups.h"
#include "frame/session.h"
#include "frame/terms.h"
#include "host.h"
#include "list/alloc.h"

namespace {

constexpr size_t kMaxInput = 128 * 1024;
const char *const kGroupPath = "C:\\Q9\\fuzz.pws";
const uint8_t *g_data = nullptr;
size_t g_size = 0;

void check(bool ok, const char *what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz_groups: %s\n", what);
        std::abort();
    }
}

// The group's path is the one file there is; fmemopen refuses a size of 0.
FILE *openInput(const char *path, const char *) {
    static const char nothing[1] = {0};
    if (std::strcmp(path, kGroupPath) != 0) return nullptr;
    return g_size ? fmemopen(const_cast<uint8_t *>(g_data), g_size, "rb") : fmemopen((void *)nothing, 1, "r");
}

std::string g_opened;
Q9Window noWindowShowing(void *, const char *) { return nullptr; }
int openRecord(void *, const session_window *record) {
    check(std::memchr(record->path, 0, sizeof record->path) != nullptr, "record path without terminator");
    g_opened = record->path;
    return 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const bool once = [] {
        Q9Host h = defaultHost();
        h.openFile = openInput;
        setHost(h);
        return true;
    }();
    (void)once;
    if (size > kMaxInput) return 0;
    g_data = data;
    g_size = size;
    int blocks = wallocCount();
    clearGroup();
    check(read_diagram_group(kGroupPath) == 1, "the group's file was not read");
    check(std::strcmp(getGroupPath(), kGroupPath) == 0, "the group's path not kept");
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
    GroupOpenHooks hooks{nullptr, noWindowShowing, nullptr, openRecord, nullptr, nullptr};
    for (int i = 0; i < n; ++i) {
        const group_entry *e = groupEntryAt(2, i);
        check(e != nullptr, "sorted entry missing");
        if (i > 0) check(std::strcmp(groupEntryAt(2, i - 1)->baseName, e->baseName) <= 0, "index out of order");
        groupListLine(i, line, sizeof line);
        check(std::strlen(line) < sizeof line, "list line overran");
        g_opened.clear();
        check(openGroupEntry(i, hooks) == 1 && g_opened == e->path, "a double click opened another path");
    }
    check(groupEntryAt(2, n) == nullptr && groupEntryPath(n) == nullptr, "entry beyond the count");
    check(openGroupEntry(n, hooks) == 0, "a double click beyond the entries opened one");

    // The other roads of a group's name, each on the entries just read.
    std::string first = n ? groupEntryPath(0) : "";
    check(read_diagram_group("C:\\Q9\\missing.pws") == 0, "a missing group was read");
    check(groupEntryCount() == n && (!n || first == groupEntryPath(0)), "a missing group changed the entries");
    clearGroup();
    check(read_diagram_group(translate(newGroupName)) == 1 && isGroupOpen() == 1, "the new group did not open");
    check(read_diagram_group("") == 1 && groupEntryCount() == 0, "the empty path left entries");
    clearGroup();
    check(wallocCount() == blocks, "blocks leaked");
    return 0;
}
