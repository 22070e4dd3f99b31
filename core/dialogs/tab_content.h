// tab_content.h: the content page of an advanced flow's property window over the product table:
// the tree a flow without articles gets, adding a sub-product or an article to a product of the
// tree, removing one, the counts the page shows and whether the page changed the copy.
//
// Reference counts: a product's count is the number of ways it is reached from the flows that
// carry it (and the working copies of open windows), one per path through its parents, and an
// article's count likewise. Adding below a product therefore raises the new child by the
// product's count, removing lowers it by as much, and a window's copy holds one reference on
// its whole tree, which commit hands to the flow and closing gives back.
#pragma once
#include <cstddef>

#include "list/list.h"
#include "q9types.h"

struct Q9Obj;
struct product_record;
struct role_record;

enum { ARTICLE_ENTRY_MAX = 260 };
enum { CONTENT_NOTHING = 0, CONTENT_SUBPRODUCT = 1, CONTENT_ARTICLE = 2 };

// 1 for the file name of a diagram that was never saved.
int isNewDiagramPath(const char *fileName);
// The diagram's path without the part from its last '.', "/", then the label.
char *contentTopProductName(char *buffer, std::size_t size, const char *fileName, const char *label);
// The copy's tree, made for a flow that has none (the copy's one reference); NULL for a copy
// that is not a flow or when the product could not be made.
product_record *makeCopyArticleTree(Q9Obj *copy, const char *fileName);
// A tree made for the copy that is still empty is given back before the commit, so a look at
// the page gives the flow nothing.
void giveBackUnusedTree(Q9Obj *copy, const Q9Obj *source);

// The names that may not be added to the product: itself and every product that holds it.
Q9List *contentExclusionList(const product_record *product);
// The key "PRODUCT=name" or "ITEM=[handler=]article" added to the product; CONTENT_NOTHING after
// its box for another key, a too long article, or a product that would hold itself.
int addProductOrItem(product_record *product, const char *key);
// The sub-product of that name (or the article entry handler=name) taken out of the parent,
// asking first when this takes its last references; 1 when it went.
int removeSubProduct(Q9Window owner, product_record *parent, const char *name);
int removeArticle(Q9Window owner, product_record *parent, const char *entry);

struct ContentCounts {
    int subProducts, articles, total;
};
ContentCounts contentCounts(product_record *tree);

void storeContentPage(const Q9Obj *copy, const Q9Obj *source, role_record *record);
int contentPageChanged(const Q9Obj *copy, const Q9Obj *source, const role_record *record);
