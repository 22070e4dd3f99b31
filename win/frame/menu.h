// menu.h: every change to the main window's menu bar goes through menu_handler, which
// addresses a popup of the menu bar by position and an item by command id.
#pragma once
#include <windows.h>

enum MenuOperation {
    MENU_ADD = 1, MENU_DELETE = 2, MENU_ENABLE = 3, MENU_GREY = 4, MENU_ADD_RECENT = 5,
    MENU_ENABLE_POSITION = 6, MENU_GREY_POSITION = 7,
};
enum { MENU_FILE = 0, MENU_EDIT = 1, MENU_VIEW = 2, MENU_TOOLS = 3, MENU_WINDOW = 4, MENU_HELP = 5,
       RECENT_FOLDERS_POSITION = 15, MAX_NUMBERED_ITEMS = 10 };
// The popups of the menus by position: File's Alternativ and its Öka diagramytan, the Tools
// menu's Bildlista and Samband, the Help menu's Hjälp mig med att...
enum { OPTIONS_POSITION = 17, ENLARGE_POSITION = 0, PICTURES_POSITION = 20, ANCESTORS_POSITION = 22,
       HELPME_POSITION = 5 };

void menu_handler(int operation, HWND window, const char *text, int position, UINT id);
// 1 when an item i of the popup reads "&<i+1>. " followed by the text.
int menuItemExists(HMENU popup, const char *text);
// The item's text by command with every '&' removed, cut to size-1.
char *menuItemText(HWND window, UINT id, int position, char *buffer, int size);
// The translated name of the menu-bar title at the position ("" and panic for another).
char *menuName(HWND window, int position, char *buffer, int size);
// The recent-folders popup of the File menu, NULL while it is a plain item.
HMENU recentFoldersPopup(HWND window);
// One field of an item, by position (or by command where byPosition is FALSE).
void setMenuEntryText(HMENU menu, UINT item, BOOL byPosition, const char *text);
void setMenuEntryId(HMENU menu, UINT position, UINT id);
void setMenuEntrySubmenu(HMENU menu, UINT position, HMENU sub);
// Counters of numbered items per popup position, for tests and a fresh menu.
int numberedItemCount(int position);
void resetNumberedItemCounts();
