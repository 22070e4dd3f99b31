// menu_window_hndlr.cpp: the Window-menu list: a fixed table of 100 entries with an index
// rebuilt after every change before it is walked.
#include "win/frame/menu_window_hndlr.h"

#include "frame/diag.h"
#include "frame/utility.h"

// Keeps window, id and text triples packed in insertion order in g_entries, with g_index pointing
// at them for walks. Adding, removing and clearing set g_changed, and the next walk or renumbering
// rebuilds the index first. One cursor, g_iterator, serves all callers, so two walks can't be
// interleaved.
int windowMenuItemCount = 0;

namespace {
window_menu_entry g_entries[WINDOW_MENU_MAX];
window_menu_entry *g_index[WINDOW_MENU_MAX];
int g_count = 0;
int g_changed = 1;
int g_iterator = 0;

// The answer for a removal that matched nothing; its id is 0xFFFFFFFF.
const window_menu_entry kNone{nullptr, (uint32_t)-1, nullptr};

void rebuildIndex() {
    if (!g_changed) return;
    for (int i = 0; i < g_count; ++i) g_index[i] = &g_entries[i];
    g_changed = 0;
}

// Expects a position within 0..g_count-1. The entry is copied out before the shift overwrites it,
// which lets the caller still reach its text. Removing position 1 of 4 moves 2 to 1 and 3 to 2, so
// order is kept, but pointers from an earlier walk then show other entries.
void take(window_menu_entry *result, int position) {
    if (result) *result = g_entries[position];
    for (int i = position; i + 1 < g_count; ++i) g_entries[i] = g_entries[i + 1];
    --g_count;
    g_changed = 1;
}
} // namespace

int count_window_menu_entries() { return g_count; }

void add_window_menu_entry(window_menu_entry *result, HWND window, uint32_t id, char *text) {
    if (g_count < WINDOW_MENU_MAX) {
        g_entries[g_count++] = window_menu_entry{window, id, text};
        g_changed = 1;
    }
    // A full table stores nothing, yet the result looks the same; only the count shows the
    // difference.
    if (result) *result = window_menu_entry{window, id, text};
}

int index_of_window_menu_id(uint32_t id) {
    for (int i = 0; i < g_count; ++i)
        if (g_entries[i].id == id) return i;
    return -1;
}

void remove_window_menu_hwnd(window_menu_entry *result, HWND window, uint32_t id) {
    for (int i = 0; i < g_count; ++i)
        if (window ? g_entries[i].window == window : g_entries[i].id == id) {
            take(result, i);
            return;
        }
    if (result) *result = kNone;
}

void renumber_window_menu(uint32_t base) {
    rebuildIndex();
    // Ids follow stored order: base 500 with three entries gives 500, 501 and 502.
    for (int i = 0; i < g_count; ++i) g_index[i]->id = base + (uint32_t)i;
}

const window_menu_entry *first_window_menu_entry() {
    g_iterator = 0;
    return next_window_menu_entry();
}

const window_menu_entry *next_window_menu_entry() {
    rebuildIndex();
    if (g_iterator >= g_count) return nullptr;
    // The cursor isn't adjusted by removals, so taking out an entry already passed makes the walk
    // skip one.
    return g_index[g_iterator++];
}

HWND window_of_window_menu_id(uint32_t id) {
    int i = index_of_window_menu_id(id);
    return i < 0 ? nullptr : g_entries[i].window;
}

void clear_window_menu_entries() {
    g_count = 0;
    g_changed = 1;
    g_iterator = 0;
}

void remove_window_menu_entry(window_menu_entry *result, int position) {
    if (position < 0 || position >= g_count) {
        Q9_PANIC();
        if (result) *result = kNone;
        return;
    }
    take(result, position);
}
