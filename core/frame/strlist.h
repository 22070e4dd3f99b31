// strlist.h: the frame's own growable list of texts, for the lines of object texts and role
// lists, the internal text window and print texts. It always stores copies and carries a
// "changed" flag for editors and writers. Also the window class index.
#pragma once
#include <cstddef>
#include <cstdint>

struct strlist {
    char **items;     // capacity slots; items 0 .. count-1 are the list's own copies
    int32_t count;
    int32_t capacity;
    int32_t changed;  // 1 after any change through the operations, or as strlist_setChanged says
    void *texts;      // the blocks the copies lie in, several to a block; only the operations touch it
};

// 1 and a new empty list, or 0 and NULL (a negative capacity).
int strlist_create(strlist **list, int32_t capacity);
// Same capacity, copies of every text in order, the same changed flag. NULL for NULL.
strlist *strlist_clone(const strlist *list);
// Frees every text; count 0, changed 1. Returns 1 (also for NULL).
int strlist_clear(strlist *list);
void strlist_free(strlist *list);
void strlist_setChanged(strlist *list, int32_t value);
// Appends a copy, growing when full; sets changed. 0 for a NULL list or text.
int strlist_append(strlist *list, const char *text);
// Inserts a copy before item i (appends for i >= count); grows when full; sets changed.
// 0 for a NULL list or text.
int strlist_insert(strlist *list, int32_t i, const char *text);
// Clears the buffer and copies at most size-1 characters of item i. Returns the length of what
// was copied + 1, or 0 for a NULL list or buffer, a size of 0 or i outside 0 .. count-1.
int strlist_get(const strlist *list, int32_t i, char *buffer, std::size_t size);
int32_t strlist_count(const strlist *list); // -1 for NULL

// The program's window classes by a fixed number.
enum WindowClassIndex {
    WINDOW_CLASS_OBJECT_DIALOG = 0, // "ObjectDialog"
    WINDOW_CLASS_EDIT = 1,          // "Edit"
    WINDOW_CLASS_EDIT_CLASS = 2,    // "EditClass"
    WINDOW_CLASS_DIALOG = 3,        // "#32770"
    WINDOW_CLASS_DIAGRAM = 4,       // "DiagramWindow"
    WINDOW_CLASS_LIST_BOX = 5,      // "ListBox"
    WINDOW_CLASS_MAIN = 6,          // "Q9"
    WINDOW_CLASS_MENU = 7,          // "#32768"
    WINDOW_CLASS_SEARCH_GUI = 8,    // "SearchGUI"
};
// window_class_index(window) is the front end's: it reads the window's class name and asks
// this table. -1 for a name not in it.
int window_class_index_of(const char *className);
