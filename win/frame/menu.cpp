// menu.cpp: the menu handler.
#include "win/frame/menu.h"

#include <cstdio>
#include <string>

#include "frame/diag.h"
#include "frame/menustatus.h"
#include "frame/terms.h"
#include "frame/utility.h"
#include "win/wtext.h"
#include "win/frame/window_order.h"

namespace {
// Changes the menu bar and reads its texts, finding a popup by its place in the bar and an item by
// command id or position. menu_handler is the entry for changes: it resolves the popup, then adds,
// deletes, enables or greys an item. Adding goes through addNumbered, which takes the next number
// from g_counters, the state these calls share. Deleting lowers the same counter, so adds and
// deletes for a popup must pass the same position.
int g_counters[16];

HMENU popupAt(HWND window, int position) { return GetSubMenu(GetMenu(window), position); }

// The buffer starts zeroed, so an item that isn't there reads as an empty string. Texts are cut at
// 1023 characters.
std::string itemString(HMENU menu, UINT item, UINT flag) {
    wchar_t buf[1024] = {0};
    GetMenuStringW(menu, item, buf, 1024, flag);
    return fromWide(buf);
}

void addNumbered(HWND window, HMENU popup, int counterPosition, int barPosition, const char *text, UINT id) {
    // The mask keeps the index within 0..15, so positions 16 apart, such as 1 and 17, share one
    // counter.
    int &counter = g_counters[counterPosition & 15];
    int old = counter++;
    // The counter has already moved when the limit is tested, so it also counts adds that put
    // nothing in the menu. With old at 9 the item reads "&10. ..."; with old at 10 nothing is
    // inserted, yet the count is now 11.
    if (old >= MAX_NUMBERED_ITEMS) return;
    char item[1024];
    std::snprintf(item, sizeof item, "&%d. %s", old + 1, text ? text : "");
    HMENU bar = popupAt(window, barPosition);
    int at = GetMenuItemCount(bar) - 1;
    if (!InsertMenuW(popup, (UINT)at, MF_BYPOSITION | MF_STRING, id, toWide(item).c_str())) Q9_PANIC();
}
// Takes the struct by value so that the size can be filled in here; fMask decides which one field
// changes, and the others stay as they are.
void setEntry(HMENU menu, UINT item, BOOL byPosition, MENUITEMINFOW info) {
    info.cbSize = sizeof info;
    SetMenuItemInfoW(menu, item, byPosition, &info);
}
} // namespace

void setMenuEntryText(HMENU menu, UINT item, BOOL byPosition, const char *text) {
    // The wide copy must outlive the setEntry call, as dwTypeData only points into it.
    std::wstring w = toWide(text);
    MENUITEMINFOW info{};
    info.fMask = MIIM_STRING;
    info.dwTypeData = const_cast<wchar_t *>(w.c_str());
    setEntry(menu, item, byPosition, info);
}

void setMenuEntryId(HMENU menu, UINT position, UINT id) {
    MENUITEMINFOW info{};
    info.fMask = MIIM_ID;
    info.wID = id;
    setEntry(menu, position, TRUE, info);
}

void setMenuEntrySubmenu(HMENU menu, UINT position, HMENU sub) {
    MENUITEMINFOW info{};
    info.fMask = MIIM_SUBMENU;
    info.hSubMenu = sub;
    setEntry(menu, position, TRUE, info);
}

int numberedItemCount(int position) { return g_counters[position & 15]; }
void resetNumberedItemCounts() {
    for (int &c : g_counters) c = 0;
}

HMENU recentFoldersPopup(HWND window) { return GetSubMenu(popupAt(window, MENU_FILE), RECENT_FOLDERS_POSITION); }

int menuItemExists(HMENU popup, const char *text) {
    int n = GetMenuItemCount(popup);
    for (int i = 0; i < n; ++i) {
        char want[1100];
        // The number is part of the comparison: "abc" as third item matches only as "&3. abc", so
        // the same text under another number counts as absent.
        std::snprintf(want, sizeof want, "&%d. %s", i + 1, text);
        if (itemString(popup, (UINT)i, MF_BYPOSITION) == want) return 1;
    }
    return 0;
}

void menu_handler(int operation, HWND window, const char *text, int position, UINT id) {
    HMENU popup = popupAt(window, position);
    switch (operation) {
    case MENU_ADD:
        addNumbered(window, popup, position, position, text, id);
        break;
    case MENU_DELETE:
        DeleteMenu(popup, id, MF_BYCOMMAND);
        g_counters[position & 15]--;
        break;
    case MENU_ENABLE:
        EnableMenuItem(popup, id, MF_BYCOMMAND | MF_ENABLED);
        break;
    case MENU_GREY:
        EnableMenuItem(popup, id, MF_BYCOMMAND | MF_GRAYED);
        break;
    case MENU_ADD_RECENT: {
        HMENU file = popupAt(window, MENU_FILE);
        HMENU recent = GetSubMenu(file, RECENT_FOLDERS_POSITION);
        // The entry is a plain item until the first recent folder arrives; then a popup is made
        // and attached. A text already listed leaves before addNumbered, so its counter doesn't
        // move.
        if (!recent) {
            recent = CreatePopupMenu();
            setMenuEntrySubmenu(file, RECENT_FOLDERS_POSITION, recent);
        } else if (menuItemExists(recent, text)) {
            break;
        }
        addNumbered(window, recent, position, position, text, id);
        break;
    }
    case MENU_ENABLE_POSITION:
        // In the two position operations id holds the item's position in the popup, not a command
        // id.
        EnableMenuItem(popup, id, MF_BYPOSITION | MF_ENABLED);
        break;
    case MENU_GREY_POSITION:
        EnableMenuItem(popup, id, MF_BYPOSITION | MF_GRAYED | MF_DISABLED);
        break;
    default:
        modalMessageBox(window, L"Programfel", L"Error", MB_OK);
        break;
    }
    // Every change is inside a popup, which shows its items as they are when it opens; the bar
    // itself is not redrawn (that cost a frame repaint of the main window per call).
}

char *menuItemText(HWND window, UINT id, int position, char *buffer, int size) {
    // "&1. A&B" comes back as "1. AB"; a missing item gives an empty buffer.
    std::string text = itemString(popupAt(window, position), id, MF_BYCOMMAND), plain;
    for (char c : text)
        if (c != '&') plain += c;
    std::snprintf(buffer, size, "%s", plain.c_str());
    return buffer;
}

char *menuName(HWND, int position, char *buffer, int size) {
    const char *term = menuTopTerm(position);
    if (!term) {
        Q9_PANIC();
        if (size > 0) buffer[0] = 0;
        return buffer;
    }
    std::snprintf(buffer, size, "%s", translate(term));
    return buffer;
}
