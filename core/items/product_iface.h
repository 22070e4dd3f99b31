// product_iface.h: what the diagram model does with a flow's article tree: it shares the tree
// by reference count. By default the article trees' own operations (items/article_tree.h).
#pragma once

struct product_record;

struct Q9ProductOps {
    void (*retainProduct)(product_record *tree);  // one reference more
    void (*releaseProduct)(product_record *tree); // one fewer; the last frees the tree
};

const Q9ProductOps &productOps();
Q9ProductOps setProductOps(const Q9ProductOps &table);
// Through the table; NULL trees are ignored.
void retainProduct(product_record *tree);
void releaseProduct(product_record *tree);
