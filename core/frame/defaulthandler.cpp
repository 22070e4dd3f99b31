// defaulthandler.cpp: the search-path stack and the lookup of a folder by its key.
#include "frame/defaulthandler.h"
#include "frame/filename.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frame/utility.h"
#include "host.h"
#include "list/alloc.h"

// Finds a folder by pushing candidates onto a small stack, the least important first, and then
// walking down from the top to the first one that is not empty. The stack copies each text, so one
// local buffer can serve all the sources in turn. Its blocks are counted when taken and given
// back, and an exit handler checks that the count is 0 again. The session file's path is built
// from the folder found for the key "session".
static const char *const sessionFileName = "q9dwsp.txt";

namespace {

int g_liveBlocks = 0;

void checkLiveBlocksAtExit() {
    if (g_liveBlocks != 0) host().beep(660, 200);
}

void *stackBlock(std::size_t n) {
    // The exit check is registered once, with the first block, so a process that never makes a
    // stack has none.
    static bool registered = false;
    if (!registered) {
        registered = true;
        std::atexit(checkLiveBlocksAtExit);
    }
    void *block = wmalloc2(n); // never NULL: a failed allocation ends the process
    ++g_liveBlocks;
    return block;
}

void freeStackBlock(void *block) {
    // A stack of capacity 0 has NULL items; returning here keeps the count from dropping for a
    // block never taken.
    if (!block) return;
    wfree(block);
    --g_liveBlocks;
}

// The first argument of a command line: its text without the quotes, into out.
const char *firstArgument(const char *line, const char **rest, char *out, std::size_t size) {
    const char *p = line;
    while (*p == ' ' || *p == '\t') ++p;
    std::size_t n = 0;
    bool quoted = false;
    for (; *p; ++p) {
        // A quote switches the state and is dropped, so blanks between quotes stay in the
        // argument: "C:\My Tools\q9.exe" is read as one.
        if (*p == '"') {
            quoted = !quoted;
            continue;
        }
        if (!quoted && (*p == ' ' || *p == '\t')) break;
        // Characters that do not fit are dropped, but the scan goes on, so rest still points
        // behind the whole argument.
        if (n + 1 < size) out[n++] = *p;
    }
    out[n] = 0;
    if (rest) *rest = p;
    return out;
}

} // namespace

strstack *strstack_create(int32_t capacity) {
    if (capacity < 0) capacity = 0;
    strstack *stack = static_cast<strstack *>(stackBlock(sizeof(strstack)));
    stack->count = 0;
    stack->capacity = capacity;
    stack->iterator = -1;
    stack->items = capacity ? static_cast<char **>(stackBlock(sizeof(char *) * (std::size_t)capacity)) : nullptr;
    for (int32_t i = 0; i < capacity; ++i) stack->items[i] = nullptr;
    return stack;
}

int strstack_push(strstack *stack, const char *text) {
    if (!stack || stack->count >= stack->capacity) return 0;
    if (!text) text = "";
    std::size_t n = std::strlen(text);
    char *copy = static_cast<char *>(stackBlock(n + 1));
    std::memcpy(copy, text, n + 1);
    stack->items[stack->count++] = copy;
    return 1;
}

const char *strstack_top(strstack *stack) {
    if (!stack || stack->count == 0) return nullptr;
    stack->iterator = stack->count - 1;
    return stack->items[stack->iterator];
}

const char *strstack_next(strstack *stack) {
    if (!stack || stack->iterator <= 0) {
        // Past the bottom the iterator is parked at -1, so further calls keep giving NULL until
        // strstack_top starts again.
        if (stack) stack->iterator = -1;
        return nullptr;
    }
    return stack->items[--stack->iterator];
}

void strstack_free(strstack *stack) {
    if (!stack) return;
    for (int32_t i = 0; i < stack->count; ++i) freeStackBlock(stack->items[i]);
    freeStackBlock(stack->items);
    freeStackBlock(stack);
}

int strstack_liveBlocks() { return g_liveBlocks; }

const char *searchPathArgument(const char *argument, const char *key) {
    if (!argument || !key) return nullptr;
    const std::size_t k = std::strlen(key);
    // The length is tested first so that argument[k] lies within the text. With the key "session",
    // "SESSION=D:\w" has its '=' at index 7 and gives "D:\w".
    if (std::strlen(argument) <= k || argument[k] != '=') return nullptr;
    for (std::size_t i = 0; i < k; ++i)
        if (std::tolower((unsigned char)argument[i]) != std::tolower((unsigned char)key[i])) return nullptr;
    // Points into the argument itself, so it lives only as long as that text.
    return argument + k + 1;
}

char *find_search_path(strstack *stack, const char *key, char *buffer, std::size_t size) {
    if (!stack || !key || !buffer || size == 0) return nullptr;
    char text[SESSION_FOLDER_SIZE];

    if (!host().currentFolder(text, sizeof text)) text[0] = 0;
    // Up to four pushes follow in rising priority. A stack with less room would ignore the last
    // ones, which are the most important.
    strstack_push(stack, text);

    const char *line = host().commandLine();
    if (!line) line = "";
    const char *rest = line;
    firstArgument(line, &rest, text, sizeof text);
    char *cut = nullptr;
    for (char *p = text; *p; ++p)
        if (isPathSeparator(*p)) cut = p;
    if (cut) {
        *cut = 0;
        // A program named without a separator adds no entry, nor does one whose only separator is
        // its first character.
        if (text[0]) strstack_push(stack, text);
    }

    const unsigned got = host().getEnvironment(key, text, sizeof text);
    if (got == Q9_ENV_REFUSED) {
        buffer[0] = 0; // the folder asked for cannot be named: no other stands in for it
        return nullptr;
    }
    if (got > 0) strstack_push(stack, text);

    firstArgument(rest, nullptr, text, sizeof text);
    if (const char *folder = searchPathArgument(text, key)) strstack_push(stack, folder);

    const char *chosen = nullptr;
    // If no entry has text, chosen ends as the bottom one and the result is an empty text, not
    // NULL.
    for (const char *item = strstack_top(stack); item; item = strstack_next(stack)) {
        chosen = item;
        if (item[0]) break;
    }
    std::snprintf(buffer, size, "%s", chosen ? chosen : "");
    return buffer;
}

char *sessionFilePath(char *buffer, std::size_t size) {
    if (!buffer || size == 0) return buffer;
    char folder[SESSION_FOLDER_SIZE];
    strstack *stack = strstack_create(4);
    const char *found = find_search_path(stack, "session", folder, sizeof folder);
    // The folder was copied into the local buffer, so the stack can go before the path is built.
    strstack_free(stack);
    if (!found) {
        buffer[0] = 0;
        return nullptr;
    }
    std::size_t n = std::strlen(folder);
    int written;
    if (n == 0)
        written = std::snprintf(buffer, size, "%s", sessionFileName);
    else if (isPathSeparator(folder[n - 1]))
        written = std::snprintf(buffer, size, "%s%s", folder, sessionFileName);
    else
        written = std::snprintf(buffer, size, "%s%c%s", folder, PATH_SEPARATOR, sessionFileName);
    // snprintf returns the length the whole path would need, so a value of size or more means it
    // was cut. The longest folder takes 1,023 + 1 + 10 characters and the closing 0, 1,035 in all.
    if (written < 0 || (std::size_t)written >= size) {
        buffer[0] = 0;
        refuseLongFileName(folder, size - std::strlen(sessionFileName) - 1);
        return nullptr;
    }
    return buffer;
}
