// formula_cleanup.cpp: the cleanup stack of a run: what is registered on it is freed when the
// run ends, also when it is abandoned.
#include "formula/formula_cleanup.h"

#include <cstring>

#include "frame/diag.h"
#include "list/alloc.h"
#include "formula/formula.h"
#include "formula/formula_numbers.h"

using formula_detail::wrapped;

namespace {
enum { CLEANUP_INITIAL_ROOM = 50 };

struct CleanupStack {
    cleanupEntry *entries;
    int count;
    int room;
};
// One stack at a time: its record stays put, and its entries are made at the first push, since
// most runs register nothing.
CleanupStack g_stackRecord{nullptr, 0, 0};
CleanupStack *g_stack = nullptr;
uint32_t g_nextId = 0; // never reset

void makeStack() {
    g_stackRecord = CleanupStack{nullptr, 0, 0};
    g_stack = &g_stackRecord;
}
} // namespace

void initCleanupStack() {
    if (g_stack) {
        Q9_PANIC();
        return;
    }
    makeStack();
}

void freeCleanupStack() {
    if (!g_stack) return;
    CleanupStack *stack = g_stack;
    g_stack = nullptr;
    for (int i = 0; i < stack->count; ++i)
        if (stack->entries[i].free) stack->entries[i].free(stack->entries[i].pointer);
    wfree(stack->entries);
    stack->entries = nullptr;
}

int pushCleanup(void *pointer, CleanupFree free) {
    if (!g_stack) makeStack();
    if (g_stack->count == g_stack->room) {
        int room = g_stack->room ? g_stack->room * 2 : CLEANUP_INITIAL_ROOM;
        cleanupEntry *entries = static_cast<cleanupEntry *>(wmalloc2(sizeof(cleanupEntry) * (std::size_t)room));
        if (g_stack->count) std::memcpy(entries, g_stack->entries, sizeof(cleanupEntry) * (std::size_t)g_stack->count);
        wfree(g_stack->entries);
        g_stack->entries = entries;
        g_stack->room = room;
    }
    int id = wrapped(g_nextId++);
    g_stack->entries[g_stack->count++] = cleanupEntry{pointer, free, id};
    return id;
}

int popCleanup(int id) {
    if (!g_stack) return 0;
    for (int i = g_stack->count - 1; i >= 0; --i) {
        if (g_stack->entries[i].id != id) continue;
        cleanupEntry entry = g_stack->entries[i];
        std::memmove(&g_stack->entries[i], &g_stack->entries[i + 1],
                     sizeof(cleanupEntry) * (std::size_t)(g_stack->count - i - 1));
        g_stack->count--;
        if (entry.free) entry.free(entry.pointer);
        return 1;
    }
    return 0;
}

int cleanupCount() { return g_stack ? g_stack->count : -1; }
