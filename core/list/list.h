// list.h: the program's one growable collection, an array of untyped element pointers with a
// count and a capacity, and the developer's table of live list headers (the CLA table).
// The list never owns its elements: plain operations move pointers, the "deep" ones take the
// caller's clone or destroy callback.
#pragma once
#include <cstdint>

struct Q9List {
    void **elements;   // capacity slots; slots count .. capacity-1 are 0 after creation and growth
    uint32_t count;    // slots 0 .. count-1 in use
    uint32_t capacity; // at least 1
};

typedef void *(*ListClone)(const void *element);
typedef void (*ListDestroy)(void *element);
typedef void (*ListVisit)(void *element);
// Answers > 0 when a belongs after b (sorting); not 0 when a and b are equal (equallist).
typedef int (*ListCompare)(const void *a, const void *b);

enum { CLA_LIMIT = 4096 }; // list headers the CLA table holds

// ---- creation and release -------------------------------------------------------------------
// NULL for capacity 0, and while tracking when the CLA table refuses the header.
Q9List *createlist(uint32_t capacity);
// Frees the element array and the header, never the elements.
void listfree(Q9List *list);
// destroy(element) for every non-NULL element in order, then listfree. NULL list ignored.
void freeDeeplist(Q9List *list, ListDestroy destroy);

// The CLA table: every header made by createlist while tracking is on, in order of creation.
void setClaTracking(int on);
int claCount();
const Q9List *const *claTable();

// Element arrays, counted while alive. allocListArray(0) is NULL; freeListArray(NULL) is ignored.
void **allocListArray(uint32_t n);
void freeListArray(void **array);
int listArrayCount();

// Ends the process at once with exit code 1, without a message.
[[noreturn]] void listPanic();

// ---- capacity -------------------------------------------------------------------------------
// Acts only when the capacity differs and exceeds count (so it can shrink, never below count+1).
void resizelist(Q9List *list, uint32_t capacity);
// By n slots; n = 0 grows by a fifth, or by 20 below capacity 5.
Q9List *growlist(Q9List *list, uint32_t n);

// ---- adding and removing --------------------------------------------------------------------
// Free slots before the append (after any growth); 0 when nothing was appended.
uint32_t appendlist(Q9List *list, void *element);
// Appends clone(element); a NULL element is appended as NULL without calling clone.
uint32_t appendDeeplist(Q9List *list, const void *element, ListClone clone);
uint32_t appendDeeplist2(Q9List *list, const void *element, ListClone clone);
// Opens slot i (i < count): slots i.. move up by one, slot i becomes NULL.
Q9List *insertSlotlist(Q9List *list, uint32_t i);
// Stores at i: beyond count (within capacity) it extends count to i+1; onto an occupied slot
// it first opens the slot. 1 when stored; 0 (nothing stored) at or beyond the capacity.
int putlist(Q9List *list, void *element, uint32_t i);
// The old element of slot i, which takes the new one; NULL and no change when i >= count.
void *replacelist(Q9List *list, void *element, uint32_t i);
// Slot i := clone(element); returns the old element for the caller to free. An index at or
// beyond count, or a clone answering NULL, ends the process (listPanic).
void *replaceDeeplist(Q9List *list, const void *element, uint32_t i, ListClone clone);
void clearSlotlist(Q9List *list, uint32_t i);
void freeSlotlist(Q9List *list, uint32_t i, ListDestroy destroy);
// The last element, NULL for an empty list.
void *poplist(Q9List *list);
// The first element; the others move down. NULL for an empty list.
void *shiftlist(Q9List *list);
// Non-NULL elements move down in their order; the freed slots become NULL.
void compactlist(Q9List *list);
// list2 must be another list than list1.
Q9List *concatlist(Q9List *list1, const Q9List *list2);
Q9List *concatDeeplist(Q9List *list1, const Q9List *list2, ListClone clone);

// ---- whole-list operations ------------------------------------------------------------------
void foreachlist(const Q9List *list, ListVisit function);
// Same capacity, same count, the same element pointers.
Q9List *copylist(const Q9List *list);
// Same capacity; slot i := clone(slot i) for every i < count, NULL elements included.
Q9List *copyDeeplist(const Q9List *list, ListClone clone);
// 1 when equal: the same list (two NULLs too), or equal counts and every pair of slots the same
// pointer or two non-NULL elements that compare answers not 0 for.
int equallist(const Q9List *a, const Q9List *b, ListCompare compare);
