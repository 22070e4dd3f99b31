// menu_window_hndlr.h: the list behind the numbered entries of the Window menu ("Fönster"):
// which window each entry stands for, its command id (FIRST_WINDOW_ENTRY_ID upward) and its menu text.
#pragma once
#include <windows.h>

#include <cstdint>

#include "frame/command_ids.h"

enum { WINDOW_MENU_MAX = 100, WINDOW_MENU_FIRST_ID = FIRST_WINDOW_ENTRY_ID };

struct window_menu_entry {
    HWND window;
    uint32_t id;
    char *text; // not owned: a diagram's Filename, or a list window's copy its remover frees
};

// The number of diagram entries in the frame's Window menu (the open code and the commands).
extern int windowMenuItemCount;

int count_window_menu_entries();
// Appends the entry when fewer than 100 are stored; the result gets the triple in any case.
void add_window_menu_entry(window_menu_entry *result, HWND window, uint32_t id, char *text);
// The position of the entry with the id, -1 when none.
int index_of_window_menu_id(uint32_t id);
// With a window: removes its first entry; with NULL: the entry of the id. Nothing matched:
// nothing removed and the result {NULL, -1, NULL}.
void remove_window_menu_hwnd(window_menu_entry *result, HWND window, uint32_t id);
void renumber_window_menu(uint32_t base);
// Stored order; the first call restarts; NULL at the end.
const window_menu_entry *first_window_menu_entry();
const window_menu_entry *next_window_menu_entry();
// The window of the entry with the id, NULL when none has it.
HWND window_of_window_menu_id(uint32_t id);
// Empties the list (tests).
void clear_window_menu_entries();
// Removes the entry at the position; outside 0..count-1: panic and {NULL, -1, NULL}.
void remove_window_menu_entry(window_menu_entry *result, int position);
