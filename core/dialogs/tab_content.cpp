// tab_content.cpp: the content page's changes to the product table and its change test.
#include "dialogs/tab_content.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "frame/diag.h"
#include "frame/terms.h"
#include "frame/utility.h"
#include "items/article_tree.h"
#include "items/items.h"
#include "items/product_iface.h"
#include "list/alloc.h"
#include "list/los.h"
#include "model/object_utility.h"
#include "model/objects.h"
#include "model/properties.h"

namespace {
const char kFile[] = "tab_content.cpp";

// The ways the product is reached: what a child below it gains or loses.
int32_t pathsTo(const product_record *p) { return p && p->refCount > 0 ? p->refCount : 1; }

// A null list and a list with count 0 both mean empty, and so does a null product.
// giveBackUnusedTree and contentTreeDiffers use this to tell a tree that was merely created from
// one that holds something.
bool emptyTree(const product_record *p) {
    return !p || ((!p->articles || p->articles->count == 0) && (!p->subProducts || p->subProducts->count == 0));
}

// Returns CONTENT_NOTHING so that a caller can refuse a key and leave in one statement; a null key
// is shown as an empty text.
int keyBox(const char *key) {
    messageBoxF(nullptr, 0, translate("Fel"), translate("Typen på det tillagda är varken produkt eller artikel... key:%s."),
                key ? key : "");
    return CONTENT_NOTHING;
}

// All refusals come before the first change: length, empty name and cycle are settled while the
// counts and the list are still untouched. A name that already stands in the list gets a second
// entry and raises the count again, which matches removeSubProduct taking out one entry at a time.
int addProduct(product_record *target, const char *value) {
    char name[PRODUCT_NAME_SIZE];
    // The raw value must fit with its terminator, so the bounded copy below never cuts a name into
    // that of another product.
    if (!value || std::strlen(value) >= sizeof name) {
        messageBoxF(nullptr, 0, translate("Fel"), "%s", translate("Produktens namn är för långt."));
        return CONTENT_NOTHING;
    }
    copyBounded(name, sizeof name, value);
    decodeBlanks(name);
    if (!*name) return keyBox(value);
    // Null means the table has no such product yet; it is made further down, once the cycle test
    // has passed.
    product_record *sub = findProduct(name);
    // A product never becomes a part of itself, however its name was chosen.
    Q9List *holders = los_create(4);
    // The sub-product must neither be the target nor contain it at any depth, or the tree would
    // hold a cycle. The holders list is only scratch space for the walk and is freed right after
    // it.
    const bool loop = sub && (sub == target || productContains(sub, target->name, holders));
    los_freeDeep(holders);
    // The comparison by name also refuses the target's own name when the lookup above gave no
    // record for it.
    if (loop || std::strcmp(name, target->name ? target->name : "") == 0) {
        messageBoxF(nullptr, 0, translate("Fel"), "%s", translate("En produkt kan inte ingå i sig själv."));
        return CONTENT_NOTHING;
    }
    // The child gains one reference for each way the target is reached. With a target count of 3,
    // a product already in the table is raised three times; a new one is made with one reference
    // and raised twice, so it also gains 3.
    const int32_t paths = pathsTo(target);
    int32_t raise = paths;
    if (!sub) {
        sub = getOrCreateProduct(name, 0, 0); // its first reference
        if (!sub) return CONTENT_NOTHING;
        --raise;
    }
    for (int32_t i = 0; i < raise; ++i) articleTreeAddRef(sub);
    if (!target->subProducts) target->subProducts = los_create(4);
    // The entry is a copy of the record's name, not a pointer to the record, so later code has to
    // go through findProduct to reach the product.
    los_appendCopy(target->subProducts, sub->name);
    return CONTENT_SUBPRODUCT;
}

// The text is split at its first '=' only: "A=B=C" gives handler "A" and article "B=C", while
// plain "B" becomes the entry "Std=B". The stored entry always carries the handler, which
// removeArticle needs to find the interface again.
int addArticle(product_record *target, const char *value) {
    const char *eq = value ? std::strchr(value, '=') : nullptr;
    const std::string handler = eq ? std::string(value, (std::size_t)(eq - value)) : std::string("Std");
    const std::string article = eq ? std::string(eq + 1) : std::string(value ? value : "");
    const std::string entry = handler + "=" + article;
    if (article.empty()) return keyBox(value);
    // The limit applies to the whole entry, with handler and '=' included, and the box reports
    // that same length.
    if (entry.size() > ARTICLE_ENTRY_MAX) {
        messageBoxF(nullptr, 0, translate("Fel"), translate("Artikelns namn är för långt (%d tecken).\nMax längd är %d tecken."),
                    (int)entry.size(), (int)ARTICLE_ENTRY_MAX);
        return CONTENT_NOTHING;
    }
    ItemHandlerInterface h{};
    copyStandardItemInterface(&h, handler.c_str());
    char *name = const_cast<char *>(article.c_str());
    // Same arithmetic as for a sub-product: a target reached 3 ways adds 3 references to a known
    // article, or 2 after a read that already gave the first.
    int32_t raise = pathsTo(target);
    if (!h.slot[ITEM_FIND](name, nullptr)) {
        if (!h.slot[ITEM_READ](name, nullptr)) return CONTENT_NOTHING; // made with its first reference
        --raise;
    }
    // No name is passed here, so the item must come from the find or read just before. Keep other
    // calls to this handler out of the gap.
    for (int32_t i = 0; i < raise; ++i) h.slot[ITEM_ADD_REF](nullptr, nullptr);
    if (!target->articles) target->articles = los_create(4);
    los_appendCopy(target->articles, entry.c_str());
    return CONTENT_ARTICLE;
}

// Only Yes lets the removal go on; No and Cancel both return false. The name is shown as it
// stands, while the texts around it are translated.
bool askLastTime(Q9Window owner, const char *what, const char *name, const char *tail) {
    const int answer = messageBoxF(owner, Q9_MB_YESNOCANCEL, translate("Varning"), "%s '%s' %s\n%s", translate(what),
                                   name, translate(tail), translate("Vill du verkligen fortsätta?"));
    return answer == Q9_IDYES;
}
} // namespace

int isNewDiagramPath(const char *fileName) {
    if (!fileName) return 0;
    // Both the raw and the translated base name are looked for, so the answer holds whichever of
    // the two the path was built with.
    return std::strstr(fileName, newDiagramBaseName) || std::strstr(fileName, translate(newDiagramBaseName)) ? 1 : 0;
}

char *contentTopProductName(char *buffer, std::size_t size, const char *fileName, const char *label) {
    if (!buffer || !size) return buffer;
    std::string path = fileName ? fileName : "";
    const std::size_t dot = path.rfind('.');
    // Only the last '.' cuts: "a.b.c" with the label "F" gives "a.b/F". A path without a '.' is
    // used whole, and the result is cut to the buffer's size.
    if (dot != std::string::npos) path.resize(dot);
    std::snprintf(buffer, size, "%s/%s", path.c_str(), label ? label : "");
    return buffer;
}

product_record *makeCopyArticleTree(Q9Obj *copy, const char *fileName) {
    if (!copy || copy->id != PIPE_Q9) return nullptr;
    Pipe *flow = static_cast<Pipe *>(copy);
    // A copy that already has a tree keeps it, so repeated calls neither make a second product nor
    // take another reference.
    if (flow->articles) return flow->articles;
    char name[PRODUCT_NAME_SIZE];
    contentTopProductName(name, sizeof name, fileName, get_object_label(copy));
    flow->articles = getOrCreateProduct(name, 0, 0);
    return flow->articles;
}

void giveBackUnusedTree(Q9Obj *copy, const Q9Obj *source) {
    if (!copy || copy->id != PIPE_Q9 || !source || source->id != PIPE_Q9) return;
    Pipe *flow = static_cast<Pipe *>(copy);
    // Three cases keep the tree: there is none, the source flow has one of its own, or something
    // was added to the copy's.
    if (!flow->articles || static_cast<const Pipe *>(source)->articles || !emptyTree(flow->articles)) return;
    product_record *tree = flow->articles;
    // The pointer is cleared before the release, so the copy never points at a record that may be
    // gone.
    flow->articles = nullptr;
    releaseProduct(tree);
}

// The caller owns the returned list and its copied names. A null product gives an empty list, and
// the product's own name comes first.
Q9List *contentExclusionList(const product_record *p) {
    Q9List *list = los_create(10);
    if (!list || !p) return list;
    los_appendCopy(list, p->name);
    Q9List *products = getProductList();
    collectProductsContaining(p->name, list, products);
    listfree(products);
    return list;
}

int addProductOrItem(product_record *product, const char *key) {
    if (!product || !key) return keyBox(key);
    char name[16] = "";
    const char *eq = std::strchr(key, '=');
    // A prefix of 16 characters or more is refused, which leaves room for the terminator in the
    // 16-byte buffer.
    if (!eq || (std::size_t)(eq - key) >= sizeof name) return keyBox(key);
    std::memcpy(name, key, (std::size_t)(eq - key));
    name[eq - key] = 0;
    if (std::strcmp(name, "PRODUCT") == 0) return addProduct(product, eq + 1);
    // Only the first '=' is used up here: "ITEM=A=B" hands "A=B" to addArticle, which splits it
    // again into handler and article.
    if (std::strcmp(name, "ITEM") == 0) return addArticle(product, eq + 1);
    return keyBox(key);
}

namespace {
// A product that holds its parent (a file can name one inside itself) was never counted through
// that entry: the walks stop at the cycle.
bool holdsParent(product_record *sub, product_record *parent) {
    if (!sub) return false;
    // The parent itself counts as holding the parent, so a product listed directly under itself is
    // caught before the walk.
    if (sub == parent) return true;
    Q9List *holders = los_create(4);
    const bool holds = productContains(sub, parent->name, holders) != 0;
    los_freeDeep(holders);
    return holds;
}
} // namespace

// Works in two passes around the question: the first decides whether to ask, the second looks
// everything up again, because the box may let other code change the table or the list. Returns 0
// with nothing changed when the entry is missing, the user declines or the parent has gone.
int removeSubProduct(Q9Window owner, product_record *parent, const char *name) {
    if (!parent || !name) return 0;
    const int at = los_index(name, parent->subProducts);
    if (at < 0) return 0;
    const std::string kept = name; // the text may be the entry itself
    product_record *sub = findProduct(kept.c_str());
    const int32_t paths = pathsTo(parent);
    // The question comes only when this removal would use up the child's count: with a parent
    // reached 2 ways, a child count of 2 asks and a count of 3 does not.
    if (sub && !holdsParent(sub, parent) && sub->refCount <= paths &&
        !askLastTime(owner, "Du är på väg att ta bort produkten ", kept.c_str(), " och dess nedbrytning för sista gången."))
        return 0;
    if (!productIsLive(parent)) return 0; // gone while the question was up
    const int index = los_index(kept.c_str(), parent->subProducts);
    if (index < 0) return 0;
    sub = findProduct(kept.c_str());
    // Through a cycle only the entry goes: nothing is freed that a tree above still holds.
    const bool counted = sub && !holdsParent(sub, parent);
    for (int32_t i = 1; counted && i < paths; ++i) articleTreeRelease(sub);
    // The entry leaves the list before the final release. From here on only the kept text may be
    // used, as the caller's name can be the string freed here.
    los_freeSlot(parent->subProducts, (uint32_t)index);
    los_compact(parent->subProducts);
    // The loop above gave back all but one of the parent's references and this call gives back the
    // last: 3 paths make two loop rounds plus this one.
    if (counted) releaseProduct(sub);
    return 1;
}

// Follows the same two passes as removeSubProduct, but through the handler named before the '='.
// An entry without '=' or an article the handler cannot find stays in the list, and the result is
// 0.
int removeArticle(Q9Window owner, product_record *parent, const char *entry) {
    if (!parent || !entry || los_index(entry, parent->articles) < 0) return 0;
    const std::string kept = entry;
    const char *eq = std::strchr(kept.c_str(), '=');
    if (!eq) return 0;
    const std::string handler(kept.c_str(), (std::size_t)(eq - kept.c_str()));
    std::string article = eq + 1;
    ItemHandlerInterface h{};
    copyStandardItemInterface(&h, handler.c_str());
    char *name = &article[0];
    if (!h.slot[ITEM_FIND](name, nullptr)) return 0;
    const int32_t paths = pathsTo(parent);
    // The article goes for the last time when its count does not exceed the parent's paths; only
    // then is the user asked.
    if (h.slot[ITEM_REF_COUNT](name, nullptr) <= paths &&
        !askLastTime(owner, "Du är på väg att ta bort artiklen ", name, " för sista gången."))
        return 0;
    if (!productIsLive(parent)) return 0;
    const int index = los_index(kept.c_str(), parent->articles);
    // The second find checks that the article survived the question and also precedes the nameless
    // ITEM_DROP_REF calls, which have no other way to know their item.
    if (index < 0 || !h.slot[ITEM_FIND](name, nullptr)) return 0;
    for (int32_t i = 1; i < paths; ++i) h.slot[ITEM_DROP_REF](nullptr, nullptr);
    // The last reference goes by name, after paths - 1 nameless drops: with 3 paths the loop runs
    // twice.
    h.slot[ITEM_RELEASE_BY_NAME](name, nullptr);
    los_freeSlot(parent->articles, (uint32_t)index);
    los_compact(parent->articles);
    return 1;
}

ContentCounts contentCounts(product_record *tree) {
    ContentCounts c{};
    if (!tree) return c;
    c.subProducts = countSubProducts(tree);
    c.articles = countArticles(tree);
    // The sum is made in 64 bits and then clamped, since two large int counts could overflow an
    // int.
    const long long total = (long long)c.subProducts + c.articles;
    c.total = total > INT32_MAX ? INT32_MAX : (int)total;
    return c;
}

// The copy's tree against the source's (a beep when they differ): the page changed the copy
// when the flow had no tree and the copy has one with something in it, or the trees differ.
static int contentTreeDiffers(const Q9Obj *copy, const Q9Obj *source) {
    if (!copy || copy->id != PIPE_Q9 || !source || source->id != PIPE_Q9) return 0;
    product_record *mine = static_cast<const Pipe *>(copy)->articles;
    product_record *theirs = static_cast<const Pipe *>(source)->articles;
    // For a source flow without a tree, an empty tree in the copy is no change, so merely showing
    // the page marks nothing.
    if (!theirs) return mine && !emptyTree(mine);
    // A nonzero result from the comparison means that the trees are equal.
    if (compareArticleTrees(mine, theirs)) return 0;
    awBeep(1200, 40, kFile, __LINE__);
    return 1;
}

void storeContentPage(const Q9Obj *copy, const Q9Obj *source, role_record *record) {
    // The mark is only ever raised here; equal trees leave a mark set by another page standing.
    if (record && contentTreeDiffers(copy, source)) record->changed = 1;
}

int contentPageChanged(const Q9Obj *copy, const Q9Obj *source, const role_record *record) {
    // The trees are compared first, so the beep can sound even when the record is already marked.
    return contentTreeDiffers(copy, source) || (record && record->changed);
}
