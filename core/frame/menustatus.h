// menustatus.h: what status part 0 says while the user moves through the main window's menus.
// The text is pushed as names on the state path, shown, and popped again, so the line reads as
// the path of menus down to the item, ending in the item's text and the F1 hint.
#pragma once
#include <cstdint>

#include "frame/command_ids.h"

// What menuItemStatusText needs to know of the menu being shown.
struct MenuItemQuery {
    int isPopup;               // MF_POPUP in the flags
    const char *popupText;     // the popup's own text by position ('&' kept), for isPopup
    int recentFolderCount;     // entries of the recent-folders popup
    const char *(*recentFolder)(int n);     // the path of recent folder n
    int windowEntryCount;      // entries of the Window-menu list
    const char *windowEntryText;            // the menu text of the selected Window entry
};

// System-menu command ids (the Win32 SC_ values).
enum : unsigned {
    MS_SC_SIZE = 0xF000, MS_SC_MOVE = 0xF010, MS_SC_MINIMIZE = 0xF020, MS_SC_MAXIMIZE = 0xF030,
    MS_SC_CLOSE = 0xF060, MS_SC_RESTORE = 0xF120,
};

// Shows the status text of one selected item (a command id, or a popup's position).
void menuItemStatusText(unsigned item, const MenuItemQuery &query);

// The names of the menu-bar titles by position 0..5, NULL for another position.
const char *menuTopTerm(int position);
