// product_tree.h: a flow's article tree in a tree view (the root is the flow's product, then its
// articles, sorted, before its sub-products, sorted, at every level), its upkeep after the object
// dialog added to a product, and the dialog "Tillägg i produktlista" that chooses what to add.
// An item's parameter is the product's name (product items) or the article entry type=name
// (article items), in a copy of the program's own: the items outlive the records they show.
#pragma once
#include <windows.h>

#include <commctrl.h>

#include <cstddef>

#include "list/list.h"
#include "win/control_ids.h"
#include "win/resource.h"

struct product_record;

enum { PRODUCT_TREE_SUBPRODUCT_ADDED = 1, PRODUCT_TREE_ARTICLE_ADDED = 2 };

HWND createProductTreeControls(HWND parent, HINSTANCE instance, product_record *product, HWND *addButton,
                               HWND *deleteButton);
HTREEITEM buildProductTree(HWND tree, product_record *product);
HTREEITEM addProductNode(HWND tree, HTREEITEM parent, product_record *product);
HTREEITEM insertArticleItem(HWND tree, HTREEITEM productItem, const char *articleName, const char *entry);
void updateProductTree(HWND tree, HTREEITEM changed, product_record *product, int mode);
void renameArticleEverywhere(HWND tree, const char *newName, const char *oldEntry);
void deleteTreeItem(HWND tree, HTREEITEM item);
char *getTreeRootText(HWND tree, char *buffer, std::size_t size);
// 1 for an article item (its parameter holds '='), 0 for a product item.
int isArticleItem(HWND tree, HTREEITEM item);
INT_PTR CALLBACK AddToProductListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
