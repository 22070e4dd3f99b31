// formula_cleanup.h: the cleanup stack of a run: what is registered on it is freed when the run
// ends, also when it is abandoned. runFormula makes and frees it.
#pragma once

typedef void (*CleanupFree)(void *pointer);
struct cleanupEntry {
    void *pointer;
    CleanupFree free;
    int id;
};

// A second stack while one exists is a panic; the existing one stays.
void initCleanupStack();
// Frees every remaining entry, oldest first, then the stack. Nothing without a stack.
void freeCleanupStack();
// Registers a pointer with its free function; the id rises by one with every push, process-wide.
// Without a stack (an evaluator called outside a run) one is made.
int pushCleanup(void *pointer, CleanupFree free);
// Frees and removes the entry of that id: 1, or 0 when there is none.
int popCleanup(int id);
// Entries now registered; -1 while there is no stack.
int cleanupCount();
