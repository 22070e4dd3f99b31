// los.h: the textual shapes on top of the pointer list. A string list holds texts (or NULL); a
// named string is NAME=value; a row is a string list of named strings (the first element of a
// name counts); and lists of these: lists of string lists (lolos_), row sets (lolons_) and lists
// of row sets (lololons_). Copying operations make wmalloc2 copies; the caller frees as it filled.
#pragma once
#include <cstddef>
#include <cstdio>

#include "list/list.h"
#include "list/sortkeys.h"

// Longest line los_read takes at once; a longer one comes in chunks of this many characters.
enum { LOS_LINE_MAX = 1023 };

// ---- string lists ---------------------------------------------------------------------------
Q9List *los_create(uint32_t capacity);
void los_free(Q9List *list);     // texts not freed
void los_freeDeep(Q9List *list); // texts and list
// Stores the pointer itself; not 0 on success.
uint32_t los_append(Q9List *list, char *text);
// Appends a copy; a NULL text is appended as NULL. The three are one operation.
uint32_t los_appendCopy(Q9List *list, const char *text);
uint32_t los_appendCopy2(Q9List *list, const char *text);
uint32_t los_appendCopy3(Q9List *list, const char *text);
Q9List *los_concat(Q9List *list1, const Q9List *list2);       // pointers shared
Q9List *los_concatCopies(Q9List *list1, const Q9List *list2); // copies appended
int los_put(Q9List *list, char *text, uint32_t i);
// Stores a copy at i as putlist does, making room when i is past the capacity; 1 when stored,
// 0 (copy freed) otherwise. The text must not be NULL.
int los_putCopy(Q9List *list, const char *text, uint32_t i);
char *los_replace(Q9List *list, char *text, uint32_t i); // the old text
// Slot i := a copy; returns the old text for the caller to free. A bad index or a NULL text
// ends the process (exit code 1).
char *los_replaceCopy(Q9List *list, const char *text, uint32_t i);
void los_clearSlot(Q9List *list, uint32_t i);
void los_freeSlot(Q9List *list, uint32_t i);
char *los_shift(Q9List *list);
void los_compact(Q9List *list);
void los_foreach(const Q9List *list, void (*function)(char *text));
Q9List *los_copy(const Q9List *list);     // same capacity, shared texts
Q9List *los_deepCopy(const Q9List *list); // same capacity, copied texts
int los_streq(const char *a, const char *b);
int los_equal(const Q9List *a, const Q9List *b);  // two NULL lists are equal
int los_equal2(const Q9List *a, const Q9List *b); // two NULL lists are not equal
// Frees list1's texts, empties it and appends copies of list2's texts. Not 0 when done; 0 for
// a NULL list1.
int los_assignDeep(Q9List *list1, const Q9List *list2);
// The same, but list1 takes list2's pointers (and shares its texts).
int los_assign(Q9List *list1, const Q9List *list2);
char *los_find(const char *text, const Q9List *list); // first equal non-NULL element, or NULL
int los_index(const char *text, const Q9List *list);  // its index, or -1

// Text form: the count ("%d\n", 0 for a NULL list), then one element per line (NULL: empty line).
void los_write(const Q9List *list, FILE *stream);
void los_writeItems(const Q9List *list, FILE *stream); // the element lines alone
// Reads the count, then that many lines as copies; stops early at the end of the stream.
// Returns the result of the last append, or the count read when below 1.
int los_read(Q9List *list, FILE *stream);
// Every line to the end of the stream, appended as copies.
void los_readAll(Q9List *list, FILE *stream);
// The non-NULL elements joined by the separator (0: a blank), cut to size-1 characters.
char *los_join(const Q9List *list, char *buffer, std::size_t size, char separator);

// ---- named strings --------------------------------------------------------------------------
// name=value cut to size-1 characters. A name of size-1 characters or more ends the process
// (message on stderr, exit code 1).
char *make_namedstring(char *buffer, std::size_t size, const char *name, const char *value);
// Appends to the row, in one block, the copy of what make_namedstring writes into a buffer of
// that size (ending the process where it does); the result of the append. Nothing without a row.
uint32_t lons_appendNamed(Q9List *row, const char *name, const char *value, std::size_t size);
// The character after the first '=', or NULL. No copy.
const char *ns_value(const char *text);
char *ns_value(char *text);
// The first '=', or NULL. The name is copied into the buffer only when there is a '=' and the
// name is shorter than size-1; otherwise the buffer is left as it was.
const char *ns_name(char *buffer, std::size_t size, const char *text);

// ---- rows -----------------------------------------------------------------------------------
// The first non-NULL element that begins with name followed by '=', or NULL.
char *lons_find(const char *name, const Q9List *row);
int lons_index(const char *name, const Q9List *row);
// Empties the string list (freeing its texts), then appends a copy of every element's value
// (NULL for an element without '='). Returns the string list.
Q9List *lons_values(const Q9List *row, Q9List *values);
// For every name both rows hold, row1's element becomes a copy of row2's.
void lons_mergeValues(Q9List *row1, const Q9List *row2);

inline Q9List *lons_create(uint32_t capacity) { return los_create(capacity); }
inline void lons_free(Q9List *row) { los_free(row); }
inline void lons_freeDeep(Q9List *row) { los_freeDeep(row); }
inline uint32_t lons_append(Q9List *row, char *text) { return los_append(row, text); }
inline uint32_t lons_appendCopy(Q9List *row, const char *text) { return los_appendCopy(row, text); }
inline Q9List *lons_concatCopies(Q9List *row1, const Q9List *row2) { return los_concatCopies(row1, row2); }
inline int lons_put(Q9List *row, char *text, uint32_t i) { return los_put(row, text, i); }
inline int lons_putCopy(Q9List *row, const char *text, uint32_t i) { return los_putCopy(row, text, i); }
inline char *lons_replaceCopy(Q9List *row, const char *text, uint32_t i) { return los_replaceCopy(row, text, i); }
inline void lons_freeSlot(Q9List *row, uint32_t i) { los_freeSlot(row, i); }
inline void lons_compact(Q9List *row) { los_compact(row); }
inline void lons_foreach(const Q9List *row, void (*function)(char *text)) { los_foreach(row, function); }
inline Q9List *lons_copy(const Q9List *row) { return los_copy(row); }
inline Q9List *lons_deepCopy(const Q9List *row) { return los_deepCopy(row); }
inline int lons_assignDeep(Q9List *row1, const Q9List *row2) { return los_assignDeep(row1, row2); }
inline int lons_equal(const Q9List *a, const Q9List *b) { return los_equal(a, b); }
inline void lons_write(const Q9List *row, FILE *stream) { los_write(row, stream); }
inline int lons_read(Q9List *row, FILE *stream) { return los_read(row, stream); }
inline char *lons_join(const Q9List *row, char *buffer, std::size_t size, char separator) {
    return los_join(row, buffer, size, separator);
}

// ---- lists of string lists ------------------------------------------------------------------
void lolos_free(Q9List *outer);                   // every inner list deep, then the outer
void lolos_freeSlot(Q9List *outer, uint32_t i);   // inner list i deep, slot NULL
uint32_t lolos_appendCopy(Q9List *outer, const Q9List *inner); // a deep copy; NULL stays NULL
Q9List *lolos_copy(const Q9List *outer);          // shares the inner lists
Q9List *lolos_deepCopy(const Q9List *outer);      // deep copies of every inner list
void *lolos_replaceDeep(Q9List *outer, const Q9List *inner, uint32_t i, ListClone clone);
Q9List *lolos_grow(Q9List *outer, uint32_t n);
int lolos_equal(const Q9List *a, const Q9List *b);  // counts equal, every pair los_equal2
int lolos_equal2(const Q9List *a, const Q9List *b); // equallist with los_equal
// The number of string lists, then each in the string-list text form (inner capacity 10).
int lolos_read(Q9List *outer, FILE *stream);

// ---- row sets and lists of row sets ---------------------------------------------------------
void lolons_free(Q9List *rows);
uint32_t lolons_appendCopy(Q9List *rows, const Q9List *row);
Q9List *lolons_deepCopy(const Q9List *rows);
Q9List *lolons_pop(Q9List *rows);
// Pops rows until at most n remain; each popped row list is freed without its texts.
uint32_t lolons_truncate(Q9List *rows, uint32_t n);
// 1 when some row has an element of that name whose value is the text exactly.
int lolons_contains(const Q9List *rows, const char *name, const char *value);
// Appends a deep copy of the row set: 1 on success, 0 otherwise.
int lololons_appendCopy(Q9List *sets, const Q9List *rows);
