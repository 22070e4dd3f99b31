// article_tree.h: the article trees flows carry. A tree is a product record; its children are
// its articles and the products its sub-product names find. Flows that carry the same product
// share the record through its reference count.
#pragma once
#include "items/items.h"
#include "list/list.h"

struct Env;
struct Pipe;

// ---- reference counting ---------------------------------------------------------------------
product_record *getPipeArticles(const Pipe *flow);
// One reference more (less) on the product, its articles and, depth first, its sub-products.
// Nothing is freed by the release; releaseProduct (product_iface.h) frees what falls to 0.
void articleTreeAddRef(product_record *product);
void articleTreeRelease(product_record *product);
product_record *retainArticleTree(product_record *product);
void releaseArticleTree(product_record *product);
void clearProductLists(product_record *product);

// ---- walks and counts -----------------------------------------------------------------------
int countSubProducts(product_record *product);
int countArticles(product_record *product);
// Appends every article name of the tree not yet in the list; returns the list's count.
int collectArticleNames(product_record *product, Q9List *names);
int collectAllArticleNames(Q9List *names);
int collectAllProductNames(Q9List *names);
// For each given product with sub-products: its name (once) when it contains the name at any
// depth, and every product on the way down that contains it.
void collectProductsContaining(const char *name, Q9List *list, const Q9List *products);
int productContains(product_record *product, const char *name, Q9List *list);
int compareArticleTrees(product_record *a, product_record *b);

// ---- article tracing ------------------------------------------------------------------------
Q9List *createTracedArticleList();
void freeTracedArticleList();
Q9List *tracedArticleList();
// The texts of the toolbar's article box in order: per product of the table, its distinct
// article names, then its distinct sub-product names, each text once. Appends copies.
int articleComboTexts(Q9List *texts);
// A flow's alternate-drawing flag becomes 1 when its tree holds one of the names, else 0; then
// the diagram is redrawn.
void markFlowsWithArticles(const Q9List *names, Env *env);
void clearFlowArticleMarks(Env *env);

// ---- rows of the article list and the product list, over every open diagram window ----------
int collect_item_list(Q9List *rows);
int collect_product_list(Q9List *rows);
