// list.cpp: pointer lists and the CLA table of live list headers.
#include "list/list.h"

#include <cstring>

#include "host.h"
#include "list/alloc.h"

namespace {

int g_arrayCount = 0;
int g_tracking = 0;
const Q9List *g_cla[CLA_LIMIT];
int g_claCount = 0;

// Addresses in the developer boxes: at least eight hex digits, never cut to 32 bits.
unsigned long long addressOf(const void *p) { return (unsigned long long)(uintptr_t)p; }

int claFind(const Q9List *header) {
    for (int i = 0; i < g_claCount; ++i)
        if (g_cla[i] == header) return i;
    return -1;
}

// A header in the table at creation was released without listfree; refuse it. Also refuse
// once the table is full. Answers 1 when the header was registered.
int claRegister(const Q9List *header) {
    int at = claFind(header);
    if (at >= 0) {
        listMessageBox(0, "CLA",
                       "createlist(): konflikt i cla-tabellen, nytt element (%08llx) "
                       "överensstämmer med element (%08llx) på plats %d",
                       addressOf(header), addressOf(g_cla[at]), at);
        return 0;
    }
    if (g_claCount >= CLA_LIMIT) {
        listMessageBox(0, "CLA", "createlist(): cla-tabellen är full (%d > %d)", g_claCount, (int)CLA_LIMIT);
        return 0;
    }
    g_cla[g_claCount++] = header;
    return 1;
}

void claRelease(const Q9List *header) {
    int at = claFind(header);
    if (at < 0) {
        listMessageBox(0, "listfree()", "Kunde inte hitta %08llx", addressOf(header));
    } else {
        std::memmove(&g_cla[at], &g_cla[at + 1], (size_t)(g_claCount - at - 1) * sizeof g_cla[0]);
        --g_claCount;
    }
    // Now and then the whole table is checked for an address held twice.
    if (g_claCount >= 101 && g_claCount % 100 == 1) {
        for (int i = 0; i < g_claCount; ++i) {
            if (!g_cla[i]) continue;
            for (int j = i + 1; j < g_claCount; ++j) {
                if (g_cla[j] == g_cla[i]) {
                    listMessageBox(0, "Fel i list",
                                   "Dubbla minnesreferenser i cla %08llx finns på position %d och %d, count_cla %d",
                                   addressOf(header), i, j, g_claCount);
                    break;
                }
            }
        }
    }
}

} // namespace

// ---- creation and release -------------------------------------------------------------------

void **allocListArray(uint32_t n) {
    if (n == 0) return nullptr;
    void **array = static_cast<void **>(wcalloc(n, sizeof(void *)));
    ++g_arrayCount;
    return array;
}

void freeListArray(void **array) {
    if (!array) return;
    --g_arrayCount;
    wfree(array);
}

int listArrayCount() { return g_arrayCount; }

void setClaTracking(int on) { g_tracking = on != 0; }
int claCount() { return g_claCount; }
const Q9List *const *claTable() { return g_cla; }

// Ends the process at once with exit code 1, without a message.
void listPanic() { hostExit(1); }

Q9List *createlist(uint32_t capacity) {
    if (capacity == 0) return nullptr;
    Q9List *list = static_cast<Q9List *>(wmalloc2(sizeof(Q9List)));
    if (g_tracking && !claRegister(list)) {
        wfree(list);
        return nullptr;
    }
    list->elements = allocListArray(capacity);
    list->count = 0;
    list->capacity = capacity;
    return list;
}

void listfree(Q9List *list) {
    if (g_tracking) claRelease(list);
    if (!list) return;
    freeListArray(list->elements);
    wfree(list);
}

void freeDeeplist(Q9List *list, ListDestroy destroy) {
    if (!list) return;
    if (destroy)
        for (uint32_t i = 0; i < list->count; ++i)
            if (list->elements[i]) destroy(list->elements[i]);
    listfree(list);
}

// ---- capacity -------------------------------------------------------------------------------

void resizelist(Q9List *list, uint32_t capacity) {
    if (!list || capacity == list->capacity || capacity <= list->count) return;
    void **array = allocListArray(capacity);
    if (!array) return;
    if (list->count) std::memcpy(array, list->elements, list->count * sizeof(void *));
    freeListArray(list->elements);
    list->elements = array;
    list->capacity = capacity;
}

Q9List *growlist(Q9List *list, uint32_t n) {
    if (!list) return nullptr;
    if (n == 0) {
        n = list->capacity / 5;
        if (n == 0) n = 20;
    }
    // A capacity that would wrap cannot be had; the list stays as it is.
    if (n > UINT32_MAX - list->capacity) return list;
    resizelist(list, list->capacity + n);
    return list;
}

// ---- adding and removing --------------------------------------------------------------------

uint32_t appendlist(Q9List *list, void *element) {
    if (!list) return 0;
    if (list->count >= list->capacity) growlist(list, 0);
    if (list->count >= list->capacity) return 0;
    uint32_t free = list->capacity - list->count;
    list->elements[list->count++] = element;
    return free;
}

uint32_t appendDeeplist(Q9List *list, const void *element, ListClone clone) {
    if (!list) return 0;
    return appendlist(list, element ? clone(element) : nullptr);
}

uint32_t appendDeeplist2(Q9List *list, const void *element, ListClone clone) {
    return appendDeeplist(list, element, clone);
}

Q9List *insertSlotlist(Q9List *list, uint32_t i) {
    if (!list) return nullptr;
    if (list->count >= list->capacity - 1) growlist(list, 0);
    // Only a slot inside the list or right after it can be opened.
    if (i > list->count || list->count >= list->capacity) return list;
    std::memmove(&list->elements[i + 1], &list->elements[i], (list->count - i) * sizeof(void *));
    list->elements[i] = nullptr;
    ++list->count;
    return list;
}

int putlist(Q9List *list, void *element, uint32_t i) {
    if (!list || i >= list->capacity) return 0;
    if (i >= list->count) {
        list->elements[i] = element;
        list->count = i + 1;
        return 1;
    }
    if (list->elements[i]) insertSlotlist(list, i);
    list->elements[i] = element;
    return 1;
}

void *replacelist(Q9List *list, void *element, uint32_t i) {
    // Slots past count are not the list's: an element stored there would be lost by the next
    // append, and what they held may already belong to someone else.
    if (!list || i >= list->count) return nullptr;
    void *old = list->elements[i];
    list->elements[i] = element;
    return old;
}

void *replaceDeeplist(Q9List *list, const void *element, uint32_t i, ListClone clone) {
    if (!list || i >= list->count) listPanic();
    void *copy = clone(element);
    if (!copy) listPanic();
    void *old = list->elements[i];
    list->elements[i] = copy;
    return old;
}

void clearSlotlist(Q9List *list, uint32_t i) {
    if (list && i < list->count) list->elements[i] = nullptr;
}

void freeSlotlist(Q9List *list, uint32_t i, ListDestroy destroy) {
    if (!list || i >= list->count) return;
    if (destroy && list->elements[i]) destroy(list->elements[i]);
    list->elements[i] = nullptr;
}

void *poplist(Q9List *list) {
    if (!list || list->count == 0) return nullptr;
    void *last = list->elements[--list->count];
    // Cleared so that a later put past count cannot bring the popped pointer back.
    list->elements[list->count] = nullptr;
    return last;
}

void *shiftlist(Q9List *list) {
    if (!list || list->count == 0) return nullptr;
    void *first = list->elements[0];
    list->elements[0] = nullptr;
    compactlist(list);
    return first;
}

void compactlist(Q9List *list) {
    if (!list) return;
    uint32_t to = 0;
    for (uint32_t from = 0; from < list->count; ++from)
        if (list->elements[from]) list->elements[to++] = list->elements[from];
    for (uint32_t k = to; k < list->count; ++k) list->elements[k] = nullptr;
    list->count = to;
}

Q9List *concatlist(Q9List *list1, const Q9List *list2) {
    if (!list1 || !list2) return list1;
    // The count is taken first and the array read afresh, so appending a list to itself
    // doubles it instead of running away.
    uint32_t n = list2->count;
    for (uint32_t k = 0; k < n; ++k)
        if (!appendlist(list1, list2->elements[k])) break;
    return list1;
}

Q9List *concatDeeplist(Q9List *list1, const Q9List *list2, ListClone clone) {
    if (!list1 || !list2) return list1;
    uint32_t n = list2->count;
    for (uint32_t k = 0; k < n; ++k)
        if (!appendDeeplist(list1, list2->elements[k], clone)) break;
    return list1;
}

// ---- whole-list operations ------------------------------------------------------------------

void foreachlist(const Q9List *list, ListVisit function) {
    if (!list || !function) return;
    for (uint32_t i = 0; i < list->count; ++i)
        if (list->elements[i]) function(list->elements[i]);
}

Q9List *copylist(const Q9List *list) {
    if (!list) return nullptr;
    Q9List *copy = createlist(list->capacity);
    if (!copy) return nullptr;
    std::memcpy(copy->elements, list->elements, list->count * sizeof(void *));
    copy->count = list->count;
    return copy;
}

Q9List *copyDeeplist(const Q9List *list, ListClone clone) {
    if (!list) return nullptr;
    Q9List *copy = createlist(list->capacity);
    if (!copy) return nullptr;
    for (uint32_t i = 0; i < list->count; ++i) copy->elements[i] = clone(list->elements[i]);
    copy->count = list->count;
    return copy;
}

int equallist(const Q9List *a, const Q9List *b, ListCompare compare) {
    if (a == b) return 1;
    if (!a || !b) return 0;
    if (a->count != b->count) return 0;
    if (a->elements == b->elements) return 1;
    for (uint32_t i = 0; i < a->count; ++i) {
        const void *x = a->elements[i], *y = b->elements[i];
        if (x == y) continue;
        if (!x || !y || !compare || compare(x, y) == 0) return 0;
    }
    return 1;
}
