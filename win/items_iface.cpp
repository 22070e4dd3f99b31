// items_iface.cpp: no item-handler library yet; the cursors.
#include "items_iface.h"

namespace {
// Loads three of the system's shared cursors and hands out the arrow, which is null until
// loadCursors has run; the item-handler calls do nothing.
HCURSOR g_arrow, g_sizeAll, g_cross;
}

void loadCursors() {
    g_arrow = LoadCursorW(nullptr, IDC_ARROW);
    g_sizeAll = LoadCursorW(nullptr, IDC_SIZEALL);
    g_cross = LoadCursorW(nullptr, IDC_CROSS);
}

HCURSOR arrowCursor() { return g_arrow; }
void setItemsFile(const char *) {}
void createItemHandlerLists() {}
void loadItemHandlers() {}
void exitItemHandlers() {}
