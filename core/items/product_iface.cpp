// product_iface.cpp: the table of article-tree reference operations; by default the article
// trees' own.
#include "items/items_inner.h"
#include "items/product_iface.h"

#include "items/article_tree.h"
#include "items/items.h"
#include "hook_table.h"

namespace {
// Sends the retaining and releasing of article trees through a replaceable table of two functions,
// which starts with the article trees' own. Callers use retainProduct and releaseProduct, which
// drop NULL trees, so a table entry reached that way gets a real tree.
void retainDefault(product_record *tree) { articleTreeAddRef(tree); }
void releaseDefault(product_record *tree) { releaseProductRecord(tree); }
Q9ProductOps defaults() { return Q9ProductOps{retainDefault, releaseDefault}; }
Q9ProductOps g_ops = defaults();
} // namespace

const Q9ProductOps &productOps() { return g_ops; }

Q9ProductOps setProductOps(const Q9ProductOps &table) {
    return takeHookEntries(g_ops, table, defaults());
}

void retainProduct(product_record *tree) {
    if (tree) g_ops.retainProduct(tree);
}
void releaseProduct(product_record *tree) {
    if (tree) g_ops.releaseProduct(tree);
}
