// strlist.cpp: the frame's string list and the window class table.
#include "frame/strlist.h"

#include <cstring>

#include "list/alloc.h"

namespace {
char **newItems(int32_t capacity) {
    std::size_t n = (std::size_t)capacity;
    char **items = static_cast<char **>(wmalloc2(n * sizeof(char *)));
    for (std::size_t i = 0; i < n; ++i) items[i] = nullptr;
    return items;
}

// The copies of a list's texts lie one after the other in blocks of their own, newest first; a
// copy never moves, and the blocks go only all together. A text of a hundred lines then costs
// the allocator a few blocks, not a hundred.
struct TextBlock {
    TextBlock *older;
    std::size_t used, size; // bytes of room behind the header
    char *room() { return reinterpret_cast<char *>(this + 1); }
};
enum : std::size_t { FIRST_TEXT_BLOCK = 1024, LARGEST_TEXT_BLOCK = 64 * 1024 };

TextBlock *newTextBlock(TextBlock *older, std::size_t size) {
    TextBlock *b = static_cast<TextBlock *>(wmalloc2(sizeof(TextBlock) + size));
    b->older = older;
    b->used = 0;
    b->size = size;
    return b;
}

// A copy of the text in the list's newest block, or in a new one twice as large as that (up to
// a limit, or as large as the text).
char *copyText(strlist *list, const char *text) {
    const std::size_t n = std::strlen(text) + 1;
    TextBlock *b = static_cast<TextBlock *>(list->texts);
    if (!b || b->size - b->used < n) {
        std::size_t size = b ? b->size * 2 : FIRST_TEXT_BLOCK;
        if (size > LARGEST_TEXT_BLOCK) size = LARGEST_TEXT_BLOCK;
        if (size < n) size = n;
        b = newTextBlock(b, size);
        list->texts = b;
    }
    char *copy = b->room() + b->used;
    std::memcpy(copy, text, n);
    b->used += n;
    return copy;
}

void freeTexts(strlist *list) {
    for (TextBlock *b = static_cast<TextBlock *>(list->texts); b;) {
        TextBlock *older = b->older;
        wfree(b);
        b = older;
    }
    list->texts = nullptr;
}
} // namespace

int strlist_create(strlist **list, int32_t capacity) {
    if (!list) return 0;
    *list = nullptr;
    if (capacity < 0) return 0;
    strlist *l = static_cast<strlist *>(wmalloc2(sizeof(strlist)));
    l->items = newItems(capacity);
    l->count = 0;
    l->capacity = capacity;
    l->changed = 0;
    l->texts = nullptr;
    *list = l;
    return 1;
}

strlist *strlist_clone(const strlist *list) {
    if (!list) return nullptr;
    strlist *copy = nullptr;
    if (!strlist_create(&copy, list->capacity)) return nullptr;
    // All the copies in one block.
    std::size_t bytes = 0;
    for (int32_t i = 0; i < list->count; ++i) bytes += std::strlen(list->items[i]) + 1;
    if (bytes) copy->texts = newTextBlock(nullptr, bytes);
    for (int32_t i = 0; i < list->count; ++i) copy->items[i] = copyText(copy, list->items[i]);
    copy->count = list->count;
    copy->changed = list->changed;
    return copy;
}

int strlist_clear(strlist *list) {
    if (!list) return 1;
    for (int32_t i = 0; i < list->count; ++i) list->items[i] = nullptr;
    freeTexts(list);
    list->count = 0;
    list->changed = 1;
    return 1;
}

void strlist_free(strlist *list) {
    if (!list) return;
    strlist_clear(list);
    wfree(list->items);
    wfree(list);
}

void strlist_setChanged(strlist *list, int32_t value) {
    if (list) list->changed = value;
}

// Capacity twice as large, 10 when it was 0. Returns 1.
static int strlist_grow(strlist *list) {
    if (!list) return 0;
    // Doubling stops short of the 32-bit limit; no list of texts comes near it.
    int32_t capacity = list->capacity == 0 ? 10 : list->capacity > INT32_MAX / 2 ? INT32_MAX : list->capacity * 2;
    char **items = newItems(capacity);
    for (int32_t i = 0; i < list->count; ++i) items[i] = list->items[i];
    wfree(list->items);
    list->items = items;
    list->capacity = capacity;
    return 1;
}

int strlist_append(strlist *list, const char *text) { return list ? strlist_insert(list, list->count, text) : 0; }

int strlist_insert(strlist *list, int32_t i, const char *text) {
    if (!list || !text) return 0;
    if (list->count >= list->capacity) {
        if (list->capacity == INT32_MAX) return 0;
        strlist_grow(list);
    }
    if (i < 0) i = 0;
    if (i > list->count) i = list->count;
    std::memmove(list->items + i + 1, list->items + i, (std::size_t)(list->count - i) * sizeof(char *));
    list->items[i] = copyText(list, text);
    ++list->count;
    list->changed = 1;
    return 1;
}

int strlist_get(const strlist *list, int32_t i, char *buffer, std::size_t size) {
    if (!list || !buffer || size == 0 || i < 0 || i >= list->count) return 0;
    std::memset(buffer, 0, size);
    std::size_t n = std::strlen(list->items[i]);
    if (n > size - 1) n = size - 1;
    std::memcpy(buffer, list->items[i], n);
    return (int)n + 1;
}

int32_t strlist_count(const strlist *list) { return list ? list->count : -1; }

int window_class_index_of(const char *className) {
    static const struct {
        const char *name;
        int index;
    } classes[] = {{"ObjectDialog", WINDOW_CLASS_OBJECT_DIALOG}, {"Edit", WINDOW_CLASS_EDIT},
                   {"EditClass", WINDOW_CLASS_EDIT_CLASS},       {"#32770", WINDOW_CLASS_DIALOG},
                   {"DiagramWindow", WINDOW_CLASS_DIAGRAM},      {"ListBox", WINDOW_CLASS_LIST_BOX},
                   {"Q9", WINDOW_CLASS_MAIN},                    {"#32768", WINDOW_CLASS_MENU},
                   {"SearchGUI", WINDOW_CLASS_SEARCH_GUI}};
    if (!className) return -1;
    for (const auto &c : classes)
        if (std::strcmp(c.name, className) == 0) return c.index;
    return -1;
}
