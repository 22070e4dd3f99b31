// article_tree.cpp: reference counts, walks, comparison, tracing and the report rows of
// article trees.
#include "items/article_tree.h"

#include <cstdio>
#include <cstring>

#include "model/childtable.h"
#include "items/items_inner.h"
#include "items/walk.h"
#include "list/alloc.h"
#include "list/los.h"
#include "model/diagram.h"
#include "model/env.h"
#include "model/objects.h"
#include "model/properties.h"

namespace {
// Null until createTracedArticleList makes the list and again after freeTracedArticleList. It owns
// its strings, which are freed either with the whole list or one by one in clearFlowArticleMarks.
Q9List *g_traced = nullptr;

// The index is not checked, so it must lie below the list's count. The entry itself may be null,
// which callers test before using it.
const char *textAt(const Q9List *l, uint32_t i) { return static_cast<const char *>(l->elements[i]); }

// Sub-products are held as names, not pointers, so every step down a tree looks the record up
// again and follows whatever the name finds at that moment.
product_record *subAt(const product_record *p, uint32_t i) { return findProduct(textAt(p->subProducts, i)); }
uint32_t subCount(const product_record *p) { return p->subProducts ? p->subProducts->count : 0; }
uint32_t articleCount(const product_record *p) { return p->articles ? p->articles->count : 0; }

// Adding and releasing share this walk, with delta +1 or -1, so a release visits a tree by the
// same rules as the add it undoes. The record's own count changes before its articles and
// sub-products are visited.
void refWalk(product_record *p, int delta, int depth, ProductWalk &walk) {
    if (!enterProduct(p, depth, walk)) return;
    p->refCount += delta;
    ItemHandlerInterface std{};
    for (uint32_t i = 0; i < articleCount(p); ++i) {
        const char *entry = textAt(p->articles, i);
        if (!entry) continue;
        char type[256] = "";
        ns_name(type, sizeof type, entry);
        // The handler table is fetched anew for each entry because the entry's type decides which
        // functions sit in the slots.
        copyStandardItemInterface(&std, type);
        char *value = const_cast<char *>(ns_value(entry));
        // ITEM_FIND is the only one of these calls that gets the article's name; the reference
        // call after it gets two nulls. The find must therefore come first, and when it fails no
        // count may be touched.
        if (value && std.slot[ITEM_FIND](value, nullptr))
            std.slot[delta > 0 ? ITEM_ADD_REF : ITEM_DROP_REF](nullptr, nullptr);
    }
    for (uint32_t i = 0; i < subCount(p); ++i) refWalk(subAt(p, i), delta, depth + 1, walk);
    leaveProduct(p);
}

// Counts entries, not distinct names: a product used twice below p adds its entries for each visit
// the walk admits. With articles false, a product with 2 sub-products, one of which has 3 of its
// own, gives 2 + 3 = 5.
int countWalk(product_record *p, bool articles, int depth, ProductWalk &walk) {
    if (!enterProduct(p, depth, walk)) return 0;
    int n = (int)(articles ? articleCount(p) : subCount(p));
    for (uint32_t i = 0; i < subCount(p); ++i) n += countWalk(subAt(p, i), articles, depth + 1, walk);
    leaveProduct(p);
    return n;
}

// The output list doubles as the record of what was seen, so names the caller put there beforehand
// are not added again. A product's own articles come before those of its sub-products.
void namesWalk(product_record *p, Q9List *names, int depth, ProductWalk &walk) {
    if (!enterProduct(p, depth, walk)) return;
    for (uint32_t i = 0; i < articleCount(p); ++i) {
        const char *value = textAt(p->articles, i) ? ns_value(textAt(p->articles, i)) : nullptr;
        if (value && los_index(value, names) < 0) los_appendCopy(names, value);
    }
    for (uint32_t i = 0; i < subCount(p); ++i) namesWalk(subAt(p, i), names, depth + 1, walk);
    leaveProduct(p);
}

// Does not stop at the first hit: the other branches are still searched so that each product found
// to contain the name gets into the list.
int containsWalk(product_record *p, const char *name, Q9List *list, int depth, ProductWalk &walk) {
    if (!enterProduct(p, depth, walk)) return 0;
    int found = 0;
    for (uint32_t i = 0; i < subCount(p); ++i) {
        const char *sub = textAt(p->subProducts, i);
        // A direct match is not descended into; only the other sub-products are searched further
        // down.
        if (sub && std::strcmp(sub, name) == 0) found = 1;
        else if (containsWalk(findProduct(sub), name, list, depth + 1, walk)) found = 1;
    }
    leaveProduct(p);
    // Appended after the children, so inner products come first. If A holds B and B holds the
    // name, the list receives B and then A.
    if (found && p->name && los_index(p->name, list) < 0) los_appendCopy(list, p->name);
    return found;
}

// Compares by position, so the same entries in another order count as different. Product names are
// not compared: two differently named products with equal contents are equal.
int compareWalk(product_record *a, product_record *b, int depth, ProductWalk &walk) {
    // Also settles two nulls as equal, which lets the next line treat a single null as a
    // difference.
    if (a == b) return 1;
    if (!a || !b) return 0;
    if (articleCount(a) != articleCount(b) || subCount(a) != subCount(b)) return 0;
    ItemHandlerInterface std{};
    copyStandardItemInterface(&std, "Std");
    for (uint32_t i = 0; i < articleCount(a); ++i) {
        const char *x = textAt(a->articles, i), *y = textAt(b->articles, i);
        if (!x || !y) {
            if (x != y) return 0;
            continue;
        }
        // Only the values are compared, through the Std handler and whatever type the entries
        // carry. A zero from ITEM_COMPARE means they differ.
        if (!std.slot[ITEM_COMPARE](const_cast<char *>(ns_value(x)), const_cast<char *>(ns_value(y)))) return 0;
    }
    // Entered only after the checks above, so their early returns owe no leaveProduct. The walk
    // follows a's side alone, and a refused entry makes the trees unequal.
    if (!enterProduct(a, depth, walk)) return 0;
    int equal = 1;
    for (uint32_t i = 0; i < subCount(a) && equal; ++i)
        equal = compareWalk(subAt(a, i), subAt(b, i), depth + 1, walk);
    leaveProduct(a);
    return equal;
}

// Stops at the first hit, unlike containsWalk, since only a yes or no is wanted. The loops end
// through held instead of returning, so leaveProduct still runs.
int holdsWalk(product_record *p, const char *name, int depth, ProductWalk &walk) {
    if (!enterProduct(p, depth, walk)) return 0;
    int held = 0;
    for (uint32_t i = 0; i < articleCount(p) && !held; ++i) {
        const char *value = textAt(p->articles, i) ? ns_value(textAt(p->articles, i)) : nullptr;
        held = value && std::strcmp(value, name) == 0;
    }
    // The names are checked before any descent, so a sub-product's name counts by itself, whatever
    // findProduct gives for it.
    if (!held) held = los_index(name, p->subProducts) >= 0;
    for (uint32_t i = 0; i < subCount(p) && !held; ++i) held = holdsWalk(subAt(p, i), name, depth + 1, walk);
    leaveProduct(p);
    return held;
}

// Adds one row per distinct Std article. The caller passes the same seen list for every flow, so
// an article carried by several flows is listed once.
void itemRowsWalk(product_record *p, Q9List *rows, Q9List *seen, int depth, ProductWalk &walk) {
    if (!enterProduct(p, depth, walk)) return;
    ItemHandlerInterface std{};
    copyStandardItemInterface(&std, "Std");
    for (uint32_t i = 0; i < articleCount(p); ++i) {
        const char *entry = textAt(p->articles, i);
        if (!entry) continue;
        char type[256] = "";
        ns_name(type, sizeof type, entry);
        const char *value = ns_value(entry);
        if (!value || std::strcmp(type, "Std") != 0 || los_index(value, seen) >= 0) continue;
        // Marked as seen before its attributes are asked for, so an article that yields none is
        // not tried again at its next occurrence.
        los_appendCopy(seen, value);
        Q9List *row = lons_create(8);
        // On success the row belongs to rows; otherwise it must be freed here, as nothing else
        // refers to it.
        if (std.slot[ITEM_GET_ATTRIBUTES](const_cast<char *>(value), row))
            appendlist(rows, row);
        else
            lons_freeDeep(row);
    }
    for (uint32_t i = 0; i < subCount(p); ++i) itemRowsWalk(subAt(p, i), rows, seen, depth + 1, walk);
    leaveProduct(p);
}

// Every flow of every open diagram window.
template <class F> void forEachOpenFlow(F each) {
    for (int c = 0; c < getNumberOfChildren(); ++c) {
        Env *env = GetChildEnv(childByIndex(c));
        if (!env) continue;
        // Slots below nextPipe can be empty, and the second bound keeps the index inside the table
        // whatever nextPipe says.
        for (int32_t i = 0; i < env->nextPipe && i < ENV_TABLE_SIZE; ++i)
            if (env->pipeTab[i]) each(static_cast<Pipe *>(env->pipeTab[i]));
    }
}
} // namespace

// ---- reference counting ---------------------------------------------------------------------
product_record *getPipeArticles(const Pipe *flow) { return flow ? flow->articles : nullptr; }

void articleTreeAddRef(product_record *p) {
    // Each public call starts its own walk at depth 0, and the recursive calls share it by
    // reference.
    ProductWalk walk;
    refWalk(p, +1, 0, walk);
}
void articleTreeRelease(product_record *p) {
    ProductWalk walk;
    refWalk(p, -1, 0, walk);
}
// Hands the same pointer back, so a reference can be taken within an assignment.
product_record *retainArticleTree(product_record *p) {
    articleTreeAddRef(p);
    return p;
}
void releaseArticleTree(product_record *p) { articleTreeRelease(p); }

// Drops the pointers without freeing the lists, so the caller must have freed them or passed them
// on first.
void clearProductLists(product_record *p) {
    if (!p) return;
    p->articles = nullptr;
    p->subProducts = nullptr;
}

// Clears only flows whose top product is p. Trees that reach p through a sub-product name are left
// alone, and no reference count changes.
void forgetProductInOpenDiagrams(const product_record *p) {
    forEachOpenFlow([&](Pipe *f) {
        if (f->articles == p) f->articles = nullptr;
    });
}

// ---- walks and counts -----------------------------------------------------------------------
int countSubProducts(product_record *p) {
    ProductWalk walk;
    return countWalk(p, false, 0, walk);
}
int countArticles(product_record *p) {
    ProductWalk walk;
    return countWalk(p, true, 0, walk);
}
// The returned count includes names that were in the list before the call.
int collectArticleNames(product_record *p, Q9List *names) {
    if (!names) return 0;
    ProductWalk walk;
    namesWalk(p, names, 0, walk);
    return (int)names->count;
}
int collectAllArticleNames(Q9List *names) {
    if (!names) return 0;
    Q9List *all = getProductList();
    for (uint32_t i = 0; i < all->count; ++i) collectArticleNames(static_cast<product_record *>(all->elements[i]), names);
    // A plain listfree, not a deep one: the elements are product records, not strings made for
    // this list.
    listfree(all);
    return (int)names->count;
}
// Unlike the article names, these are not checked for duplicates, and a product without a name
// adds an empty string. The list thus gains one entry per product, in the order of getProductList.
int collectAllProductNames(Q9List *names) {
    if (!names) return 0;
    Q9List *all = getProductList();
    for (uint32_t i = 0; i < all->count; ++i) {
        const product_record *p = static_cast<const product_record *>(all->elements[i]);
        char name[261];
        copyBounded(name, sizeof name, p && p->name ? p->name : "");
        los_appendCopy(names, name);
    }
    listfree(all);
    return (int)names->count;
}
int productContains(product_record *p, const char *name, Q9List *list) {
    if (!p || !name || !list) return 0;
    ProductWalk walk;
    return containsWalk(p, name, list, 0, walk);
}
void collectProductsContaining(const char *name, Q9List *list, const Q9List *products) {
    if (!products) return;
    for (uint32_t i = 0; i < products->count; ++i) {
        product_record *p = static_cast<product_record *>(products->elements[i]);
        // Results from all products gather in one list; containsWalk's own check keeps a name from
        // entering twice.
        if (p && subCount(p)) productContains(p, name, list);
    }
}
int compareArticleTrees(product_record *a, product_record *b) {
    ProductWalk walk;
    return compareWalk(a, b, 0, walk);
}
// 1 when the tree holds one of the names as an article or a sub-product, at any depth.
static int treeHoldsArticle(product_record *p, const Q9List *names) {
    if (!p || !names) return 0;
    for (uint32_t i = 0; i < names->count; ++i) {
        const char *name = textAt(names, i);
        // A fresh walk for each name, as each search starts again from the top of the tree.
        ProductWalk walk;
        if (name && holdsWalk(p, name, 0, walk)) return 1;
    }
    return 0;
}

// ---- article tracing ------------------------------------------------------------------------
Q9List *createTracedArticleList() {
    if (!g_traced) g_traced = los_create(1);
    return g_traced;
}
void freeTracedArticleList() {
    los_freeDeep(g_traced);
    g_traced = nullptr;
}
Q9List *tracedArticleList() { return g_traced; }

int articleComboTexts(Q9List *texts) {
    if (!texts) return 0;
    Q9List *all = getProductList();
    for (uint32_t i = 0; i < all->count; ++i) {
        const product_record *p = static_cast<const product_record *>(all->elements[i]);
        for (uint32_t k = 0; k < articleCount(p); ++k) {
            const char *value = textAt(p->articles, k) ? ns_value(textAt(p->articles, k)) : nullptr;
            if (value && los_index(value, texts) < 0) los_appendCopy(texts, value);
        }
        // One level is enough, because a sub-product that is in the product list has its own turn
        // in the outer loop.
        for (uint32_t k = 0; k < subCount(p); ++k) {
            const char *sub = textAt(p->subProducts, k);
            if (sub && los_index(sub, texts) < 0) los_appendCopy(texts, sub);
        }
    }
    listfree(all);
    return (int)texts->count;
}

void markFlowsWithArticles(const Q9List *names, Env *env) {
    if (!env) return;
    for (int32_t i = 0; i < env->nextPipe && i < ENV_TABLE_SIZE; ++i) {
        Pipe *f = static_cast<Pipe *>(env->pipeTab[i]);
        // Flows without a match are reset to 0, so marks from an earlier trace do not linger. A
        // null names list clears every mark in the window.
        if (f) f->alternate = f->articles && treeHoldsArticle(f->articles, names) ? 1 : 0;
    }
    redrawEnv(env->windowDC, env->bufferDC, env, env->height, env->Px, env->Py);
}

void clearFlowArticleMarks(Env *env) {
    if (!env) return;
    for (int32_t i = 0; i < env->nextPipe && i < ENV_TABLE_SIZE; ++i)
        if (env->pipeTab[i]) static_cast<Pipe *>(env->pipeTab[i])->alternate = 0;
    if (g_traced && g_traced->count) {
        // The strings are freed but the list is kept with a count of 0, so pointers obtained from
        // createTracedArticleList stay valid.
        for (uint32_t i = 0; i < g_traced->count; ++i) wfree(g_traced->elements[i]);
        g_traced->count = 0;
    }
    redrawEnv(env->windowDC, env->bufferDC, env, env->height, env->Px, env->Py);
}

// ---- report rows ----------------------------------------------------------------------------
int collect_item_list(Q9List *rows) {
    if (!rows) return 0;
    // Rows may already hold entries; the answer tells whether this call added something, not
    // whether the list is non-empty.
    const uint32_t before = rows->count;
    Q9List *seen = los_create(16);
    forEachOpenFlow([&](Pipe *f) {
        ProductWalk walk;
        if (f->articles) itemRowsWalk(f->articles, rows, seen, 0, walk);
    });
    los_freeDeep(seen);
    return rows->count > before ? 1 : 0;
}

// Lists the products that no open flow carries directly. One used only as a sub-product of a
// carried product still gets a row.
int collect_product_list(Q9List *rows) {
    if (!rows) return 0;
    const uint32_t before = rows->count;
    Q9List *carried = los_create(16);
    // The carried names are gathered first from all windows, since a product can be left out only
    // once every flow has been looked at.
    forEachOpenFlow([&](Pipe *f) {
        if (f->articles && f->articles->name && los_index(f->articles->name, carried) < 0)
            los_appendCopy(carried, f->articles->name);
    });
    Q9List *all = getProductList();
    for (uint32_t i = 0; i < all->count; ++i) {
        const product_record *p = static_cast<const product_record *>(all->elements[i]);
        if (!p || !p->name || los_index(p->name, carried) >= 0) continue;
        Q9List *row = lons_create(subCount(p) + 2);
        char text[1024];
        make_namedstring(text, sizeof text, "Produkt", p->name);
        lons_appendCopy(row, text);
        for (uint32_t k = 0; k < subCount(p); ++k) {
            char key[32];
            // Positions count from 1, so the first sub-product gets the key pos_1. A null name
            // still yields an entry with an empty value, which keeps the numbering in step with
            // the list.
            std::snprintf(key, sizeof key, "pos_%u", (unsigned)(k + 1));
            make_namedstring(text, sizeof text, key, textAt(p->subProducts, k) ? textAt(p->subProducts, k) : "");
            lons_appendCopy(row, text);
        }
        appendlist(rows, row);
    }
    listfree(all);
    los_freeDeep(carried);
    return rows->count > before ? 1 : 0;
}
