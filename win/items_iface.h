// items_iface.h: the item-handler libraries and the cursors as start-up and shut-down make
// and free them (the standard handler, items, products and traced articles are in
// items/items.h and items/article_tree.h). Until the libraries are built none is loaded; the
// cursors are loaded.
#pragma once
#include <windows.h>

void loadCursors();
HCURSOR arrowCursor();
void setItemsFile(const char *name);
void createItemHandlerLists();
void loadItemHandlers();
void exitItemHandlers();
