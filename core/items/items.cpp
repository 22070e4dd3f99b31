// items.cpp: the standard item handler "Std", the item table and the product table.
#include "items/items.h"

#include <cstdio>
#include <cstring>

#include "frame/diag.h"
#include "frame/terms.h"
#include "frame/utility.h"
#include "items/article_tree.h"
#include "items/items_inner.h"
#include "items/walk.h"
#include "list/alloc.h"
#include "list/los.h"
#include "list/shadow.h"
#include "model/properties.h"

namespace {
// Keeps the shared tables of items and products and serves the items through a table of entry
// points. The entry points pass state to one another through two records: g_newRecord, set by sNew
// and filled by sInit and sReadAttributes, and g_current, set by find and used by calls that take
// no name. Reading and writing go through g_itemFile, which has to be set first. Products refer to
// items and sub-products by name, so releasing a product looks each of them up again and frees
// records whose count runs out.
Q9List *g_items = nullptr;
Q9List *g_products = nullptr;
// Borrowed from the caller of setItemFile; nothing here opens or closes it. While it is NULL the
// read and write entry points skip the file work.
FILE *g_itemFile = nullptr;
Q9Instance g_instance = nullptr;
item_record *g_current = nullptr;
int g_currentIndex = -1;
item_record *g_newRecord = nullptr;
// Set by findProduct and cleared in releaseWalk before that record is freed, so it does not
// dangle.
product_record *g_lastProduct = nullptr;
int g_lastProductIndex = -1;
ItemTypeEditor g_editor = nullptr;
ItemHandlerInterface g_standard{};
ProductFreedHook g_freedHook = nullptr;
bool g_standardBuilt = false;

const char *nameKey() { return translate("NAMN"); }

item_record *recordAt(uint32_t i) { return static_cast<item_record *>(g_items->elements[i]); }

int indexOfRecord(const item_record *r) {
    if (!g_items || !r) return -1;
    for (uint32_t i = 0; i < g_items->count; ++i)
        if (recordAt(i) == r) return (int)i;
    return -1;
}

// The comparison is exact, case included, and the first match wins. A record whose name is taken
// out has a NULL name and is passed over.
int indexOfName(const char *name) {
    if (!g_items || !name) return -1;
    for (uint32_t i = 0; i < g_items->count; ++i) {
        item_record *r = recordAt(i);
        if (r && r->name && std::strcmp(r->name, name) == 0) return (int)i;
    }
    return -1;
}

// Entry 0 out: the name pointer goes with it.
void takeOutName(item_record *r) {
    // Without the named flag entry 0 may be an ordinary attribute, which must stay in the list.
    if (!r->named || !r->attributes || r->attributes->count == 0) return;
    // r->name points into this entry, so it is dead from here on; a caller that still needs the
    // name has to copy it beforehand.
    wfree(shiftlist(r->attributes));
    r->name = nullptr;
    r->named = 0;
    r->unnamed = 1;
}

void putBackName(item_record *r, const char *name) {
    char entry[ITEM_NAME_ENTRY_MAX + 1];
    // Formatted here: make_namedstring ends the process for an over-long name part.
    std::snprintf(entry, sizeof entry, "%s=%s", nameKey(), name ? name : "");
    char *copy = wstrdup(entry);
    Q9List *a = r->attributes;
    bool stored;
    if (a->count == 0) {
        stored = appendlist(a, copy) != 0;
    } else {
        // The name has to be entry 0, because takeOutName removes the first entry and
        // sSetAttributes reads the name from there; the other attributes keep their order behind
        // it.
        insertSlotlist(a, 0);
        a->elements[0] = copy;
        stored = true;
    }
    if (!stored) {
        wfree(copy);
        return;
    }
    // The name is a pointer into the list's own entry, not a second block, which is why freeRecord
    // does not free it separately.
    r->name = ns_value(copy);
    r->named = 1;
    r->unnamed = 0;
}

void freeRecord(item_record *r) {
    if (!r) return;
    los_freeDeep(r->attributes);
    los_freeDeep(r->second);
    wfree(r);
}

// Has to run before the record is freed, since the entry points use g_current and g_newRecord
// without checking them against the table.
void forget(const item_record *r) {
    if (g_current == r) {
        g_current = nullptr;
        g_currentIndex = -1;
    }
    if (g_newRecord == r) g_newRecord = nullptr;
}

void deleteRecord(item_record *r) {
    int i = indexOfRecord(r);
    // A record that is NULL or not in the table is left alone, so a pointer already deleted is not
    // freed twice.
    if (i < 0) return;
    forget(r);
    freeRecord(r);
    g_items->elements[i] = nullptr;
    compactlist(g_items);
}

// Drops one reference and deletes the record at 0 or below. With a count of 2 the first release
// leaves 1 and keeps the record, the second deletes it. The name is saved first because
// takeOutName frees the text it lives in.
void releaseRecord(item_record *r) {
    char saved[ITEM_NAME_ENTRY_MAX + 1] = "";
    if (r->named && r->name) copyBounded(saved, sizeof saved, r->name);
    takeOutName(r);
    if (r->released == 0) r->released = 1;
    --r->refCount;
    putBackName(r, saved);
    if (r->refCount <= 0) deleteRecord(r);
}

// Makes the match the current item, which sWrite, sDeleteByName and sReleaseByName rely on. A miss
// leaves the previous current item in place; findItemRecord is the lookup without this side
// effect.
item_record *find(const char *name) {
    int i = indexOfName(name);
    if (i < 0) return nullptr;
    g_current = recordAt((uint32_t)i);
    g_currentIndex = i;
    return g_current;
}

// The target's texts are freed before the source is read, so the two must be different lists. A
// NULL source just empties the target.
void replaceTexts(Q9List *target, const Q9List *source) {
    for (uint32_t i = 0; i < target->count; ++i) wfree(target->elements[i]);
    target->count = 0;
    if (source)
        for (uint32_t i = 0; i < source->count; ++i) los_appendCopy(target, static_cast<const char *>(source->elements[i]));
}

// ---- the 24 entry points ----
int sNew(void *, void *) {
    if (!g_items && !initStandardItemHandler()) return 0;
    item_record *r = static_cast<item_record *>(wcalloc(1, sizeof(item_record)));
    r->attributes = los_create(7);
    r->second = los_create(7);
    r->guard = ITEM_GUARD;
    if (!appendlist(g_items, r)) {
        // The record never got into the table, so it is freed directly and not through
        // deleteRecord.
        freeRecord(r);
        return 0;
    }
    g_newRecord = r;
    return 1;
}
int sInit(void *record, void *) {
    // Without a record the one sNew made last is meant, which lets sRead call sNew and sInit in a
    // row without passing a pointer.
    item_record *r = record ? static_cast<item_record *>(record) : g_newRecord;
    if (!r) return 0;
    r->refCount = r->reserved = r->released = 0;
    r->reservedFlag = r->named = r->unnamed = 0;
    r->name = nullptr;
    if (!r->attributes) r->attributes = los_create(7);
    if (!r->second) r->second = los_create(7);
    r->guard = ITEM_GUARD;
    return 1;
}
int sWriteAttributes(void *, void *) {
    if (g_current && g_itemFile) los_write(g_current->attributes, g_itemFile);
    return 1;
}
int sWrite(void *name, void *) {
    item_record *r = find(static_cast<const char *>(name));
    if (!r || !g_itemFile) return 1;
    char saved[ITEM_NAME_ENTRY_MAX + 1];
    // takeOutName below frees the text r->name points to, so both the header line and putBackName
    // work from this copy.
    copyBounded(saved, sizeof saved, r->name);
    char *encoded = encodeBlanks(saved);
    std::fprintf(g_itemFile, "item Std %s\n", encoded);
    wfree(encoded);
    // The name already stands in the item line, so the attributes are written without it; sRead
    // puts it back as entry 0 in the same way.
    takeOutName(r);
    sWriteAttributes(nullptr, nullptr);
    putBackName(r, saved);
    return 1;
}
// Whether the next line of the item stream is a count line (a number, not negative). The
// stream stays where it was: a following item or product line, or any other line, is left for
// the diagram reader instead of being swallowed.
bool nextIsCountLine(int *count) {
    long at = streamTell(g_itemFile);
    char line[260];
    if (at < 0 || !streamGets(line, sizeof line, g_itemFile)) return false;
    // The position is restored before the line is judged, so a refused line is still there for the
    // next reader and an accepted count line is there for los_read.
    streamSeek(g_itemFile, at);
    int32_t n = 0;
    if (std::strstr(line, "item Std") || std::strstr(line, "product")) return false;
    if (!scanInt32(line, &n) || n < 0) return false;
    if (count) *count = n;
    return true;
}

int sReadAttributes(void *, void *) {
    // Without a count line the item simply has no attributes in the file, which counts as success.
    if (!g_itemFile || !g_newRecord || !nextIsCountLine(nullptr)) return 1;
    const uint32_t before = g_newRecord->attributes->count;
    los_read(g_newRecord->attributes, g_itemFile);
    if (g_newRecord->attributes->count > before) g_newRecord->unnamed = 1;
    return 1;
}
int sFind(void *name, void *) { return find(static_cast<const char *>(name)) ? 1 : 0; }

// Reads the item of the given name from the stream and takes one reference. A new name gets a
// record; a known one has its attributes replaced if the file brings some. An item read twice has
// a count of 2 and needs two releases.
int sRead(void *argument, void *) {
    const char *given = static_cast<const char *>(argument);
    char name[ITEM_NAME_ENTRY_MAX + 1];
    copyBounded(name, sizeof name, given ? given : "");
    item_record *r = find(name);
    if (!r) {
        if (!sNew(nullptr, nullptr)) return 0;
        sInit(nullptr, nullptr);
        r = g_newRecord;
        g_current = r;
        g_currentIndex = indexOfRecord(r);
        // The attributes go in before the name, so that putBackName can set the name in front of
        // them.
        sReadAttributes(nullptr, nullptr);
        putBackName(r, name);
    } else if (g_itemFile) {
        int count = 0;
        if (nextIsCountLine(&count)) {
            // The count comes from the file, so it sizes the list only up to a limit: 3 gives room
            // for 4, while 50000 gives 1024.
            Q9List *read = los_create(count < 1023 ? (uint32_t)count + 1 : 1024);
            los_read(read, g_itemFile);
            // Reading into a separate list lets an empty result leave the known item's attributes
            // as they were.
            if (read->count > 0) {
                takeOutName(r);
                replaceTexts(r->attributes, read);
                putBackName(r, name);
            }
            los_freeDeep(read);
        }
    }
    ++r->refCount;
    return 1;
}
int sFree(void *record, void *) {
    item_record *r = static_cast<item_record *>(record);
    forget(r);
    freeRecord(r);
    return 1;
}
int sDelete(void *record, void *) {
    deleteRecord(static_cast<item_record *>(record));
    return 1;
}
int sDeleteByName(void *name, void *) {
    if (find(static_cast<const char *>(name))) deleteRecord(g_current);
    return 1;
}
int sRelease(void *record, void *) {
    if (record) releaseRecord(static_cast<item_record *>(record));
    return 1;
}
int sReleaseByName(void *name, void *) {
    if (find(static_cast<const char *>(name))) releaseRecord(g_current);
    return 1;
}
int sEditType(void *first, void *second) {
    if (!g_editor) {
        Q9_PANIC(); // never registered
        return 0;
    }
    struct Block {
        void *first;
        int one;
    } block{first, 1};
    // The second argument is optional: a pair of pointers, owner window first, then instance.
    // Without it the window has no owner and uses the instance given to setInstance.
    Q9Window owner = nullptr;
    Q9Instance instance = g_instance;
    if (second) {
        void **pair = static_cast<void **>(second);
        owner = static_cast<Q9Window>(pair[0]);
        instance = static_cast<Q9Instance>(pair[1]);
    }
    return g_editor(&block, owner, instance, "Artikeltyp Standard", "Artikelnamn:") ? 1 : 0;
}
int sAlways(void *, void *) { return 1; }
int sGetAttributes(void *name, void *list) {
    item_record *r = find(static_cast<const char *>(name));
    if (!r || !list) return 0;
    replaceTexts(static_cast<Q9List *>(list), r->attributes);
    return 1;
}
int sSetAttributes(void *list, void *) {
    if (!g_current || !list) return 1;
    replaceTexts(g_current->attributes, static_cast<const Q9List *>(list));
    // replaceTexts freed the text the old name pointed into, so the name is taken anew from entry
    // 0, which must be the name entry. An empty list leaves the item unnamed, and lookups by name
    // then miss it.
    g_current->name = g_current->attributes->count ? ns_value(static_cast<char *>(g_current->attributes->elements[0])) : nullptr;
    g_current->named = g_current->name ? 1 : 0;
    return 1;
}
int sGetSecond(void *name, void *list) {
    item_record *r = find(static_cast<const char *>(name));
    if (!r || !list) return 0;
    replaceTexts(static_cast<Q9List *>(list), r->second);
    return 1;
}
int sSetSecond(void *list, void *) {
    if (g_current && list) replaceTexts(g_current->second, static_cast<const Q9List *>(list));
    return 1;
}
int sAddRef(void *, void *) {
    if (g_current) ++g_current->refCount;
    return 0;
}
int sDropRef(void *, void *) {
    // Unlike releaseRecord, this only counts: a record that reaches 0 stays in the table.
    if (g_current) --g_current->refCount;
    return 0;
}
// Names without a record compare as different, and a record always equals itself. Otherwise the
// counts, the name flags and both lists must agree. The current item does not change.
int sCompare(void *a, void *b) {
    item_record *x = findItemRecord(static_cast<const char *>(a));
    item_record *y = findItemRecord(static_cast<const char *>(b));
    if (!x || !y) return 0;
    if (x == y) return 1;
    return x->refCount == y->refCount && x->reserved == y->reserved && x->released == y->released &&
                   x->named == y->named && x->unnamed == y->unnamed && los_equal(x->attributes, y->attributes) &&
                   los_equal(x->second, y->second)
               ? 1
               : 0;
}
int sRefCount(void *name, void *) {
    item_record *r = findItemRecord(static_cast<const char *>(name));
    return r ? r->refCount : 0;
}
// The source becomes the current item and stays so, because sNew, sInit and findItemRecord leave
// g_current alone.
int sCopyAs(void *name, void *newName) {
    item_record *r = find(static_cast<const char *>(name));
    if (!r || !newName) return 0;
    const int32_t released = r->released, refs = r->refCount;
    if (!sNew(nullptr, nullptr)) return 0;
    sInit(nullptr, nullptr);
    putBackName(g_newRecord, static_cast<const char *>(newName));
    if (item_record *copy = findItemRecord(static_cast<const char *>(newName))) {
        copy->released = released;
        copy->refCount = refs;
    }
    return 0;
}

// The sub-product list holds names only, so freeing it does not touch the sub-products' own
// records.
void freeProduct(product_record *p) {
    if (!p) return;
    los_freeDeep(p->articles);
    los_freeDeep(p->subProducts);
    clearProductLists(p);
    wfree(p->name);
    wfree(p);
}

// Takes one reference off the product and everything below it. If A names B and B names A, each
// with count 1, the walk enters A, then B, and is refused at A because it is still marked; B drops
// to 0 and is freed, then A. The mark also keeps A from being freed while its own name list is
// being looped over.
void releaseWalk(product_record *p, int depth, ProductWalk &walk) {
    if (!enterProduct(p, depth, walk)) return;
    if (p->articles && p->articles->count) {
        ItemHandlerInterface std{};
        copyStandardItemInterface(&std, "Std");
        for (uint32_t i = 0; i < p->articles->count; ++i) {
            const char *entry = static_cast<const char *>(p->articles->elements[i]);
            const char *value = entry ? ns_value(entry) : nullptr;
            // The entry is type=name and only the name is used; the standard handler serves every
            // type.
            if (value) std.slot[ITEM_RELEASE_BY_NAME](const_cast<char *>(value), nullptr);
        }
    }
    if (p->subProducts)
        for (uint32_t i = 0; i < p->subProducts->count; ++i)
            releaseWalk(findProduct(static_cast<const char *>(p->subProducts->elements[i])), depth + 1, walk);
    // From here on p's lists are no longer read by the walk, so the mark can go before the count
    // decides whether the record is freed.
    leaveProduct(p);
    if (--p->refCount > 0) return;
    for (uint32_t i = 0; g_products && i < g_products->count; ++i) {
        if (g_products->elements[i] != p) continue;
        // The record leaves the table before the hook runs, so productIsLive already answers 0 for
        // it there.
        g_products->elements[i] = nullptr;
        compactlist(g_products);
        break;
    }
    if (g_lastProduct == p) {
        g_lastProduct = nullptr;
        g_lastProductIndex = -1;
    }
    // Reference counts reached through names can run short in a damaged file: whoever still
    // points at the record lets go of it rather than keep a dangling pointer.
    forgetProductInOpenDiagrams(p);
    if (g_freedHook) g_freedHook(p);
    freeProduct(p);
}
} // namespace

// ---- the standard handler -------------------------------------------------------------------
static void buildStandardItemInterface(ItemHandlerInterface *t) {
    // The order must match the ITEM_ slot numbers: sDeleteByName is 8 and sDelete 9, for example.
    // The last slot, 23, is NULL and must not be called.
    const ItemEntry slots[ITEM_SLOTS] = {sNew, sInit, sWriteAttributes, sWrite, sReadAttributes, sFind, sRead, sFree,
                                         sDeleteByName, sDelete, sRelease, sReleaseByName, sEditType, sAlways,
                                         sGetAttributes, sSetAttributes, sGetSecond, sSetSecond, sAddRef, sDropRef,
                                         sCompare, sRefCount, sCopyAs, nullptr};
    for (int i = 0; i < ITEM_SLOTS; ++i) t->slot[i] = slots[i];
}

int initStandardItemHandler() {
    buildStandardItemInterface(&g_standard);
    g_standardBuilt = true;
    // An existing table is kept, so calling this again loses no items.
    if (!g_items) g_items = createlist(ITEM_TABLE_CAPACITY);
    return g_items ? 1 : 0;
}

void freeItemTable() {
    if (g_items) {
        for (uint32_t i = 0; i < g_items->count; ++i) freeRecord(recordAt(i));
        listfree(g_items);
    }
    g_items = nullptr;
    g_current = g_newRecord = nullptr;
    g_currentIndex = -1;
}

// Fills the table on first use but does not create the item list; sNew does that when the first
// item is made.
void copyStandardItemInterface(ItemHandlerInterface *table, const char *) {
    if (!g_standardBuilt) {
        buildStandardItemInterface(&g_standard);
        g_standardBuilt = true;
    }
    if (table) *table = g_standard;
}

void setItemFile(FILE *stream) { g_itemFile = stream; }
FILE *getItemFile() { return g_itemFile; }
void setInstance(Q9Instance instance) { g_instance = instance; }
void setItemTypeEditor(ItemTypeEditor editor) { g_editor = editor; }
ItemTypeEditor itemTypeEditor() { return g_editor; }

Q9List *getItemList() {
    // Without a table the caller still gets a list, an empty one, and frees it the same way.
    if (!g_items) return createlist(1);
    Q9List *l = copylist(g_items);
    return l;
}

int getItemCount() { return g_items ? (int)g_items->count : 0; }

item_record *findItemRecord(const char *name) {
    int i = indexOfName(name);
    return i < 0 ? nullptr : recordAt((uint32_t)i);
}

// ---- products -------------------------------------------------------------------------------
int createProductTable() {
    if (!g_products) g_products = createlist(ITEM_TABLE_CAPACITY);
    return g_products ? 1 : 0;
}

// Frees the records whatever their counts, without releasing the items they name.
void freeProductTable() {
    if (g_products) {
        for (uint32_t i = 0; i < g_products->count; ++i) freeProduct(static_cast<product_record *>(g_products->elements[i]));
        listfree(g_products);
    }
    g_products = nullptr;
    g_lastProduct = nullptr;
    g_lastProductIndex = -1;
}

Q9List *getProductList() { return g_products ? copylist(g_products) : createlist(1); }
int getProductCount() { return g_products ? (int)g_products->count : 0; }

product_record *findProduct(const char *name) {
    if (!g_products || !name) return nullptr;
    for (uint32_t i = 0; i < g_products->count; ++i) {
        product_record *p = static_cast<product_record *>(g_products->elements[i]);
        if (p && p->name && std::strcmp(p->name, name) == 0) {
            g_lastProduct = p;
            g_lastProductIndex = (int)i;
            return p;
        }
    }
    return nullptr;
}

product_record *getOrCreateProduct(const char *name, int subProducts, int articles) {
    if (!name || subProducts > PRODUCT_COUNT_MAX || articles > PRODUCT_COUNT_MAX) return nullptr;
    if (subProducts < 0) subProducts = 0;
    if (articles < 0) articles = 0;
    char decoded[PRODUCT_NAME_SIZE];
    copyBounded(decoded, sizeof decoded, name);
    // The table holds decoded names, so decoding has to come before the lookup.
    decodeBlanks(decoded);
    product_record *p = findProduct(decoded);
    if (!p) {
        if (!createProductTable()) return nullptr;
        p = static_cast<product_record *>(wcalloc(1, sizeof(product_record)));
        p->reserved1 = 1;
        p->name = wstrdup(decoded);
        p->articles = los_create((uint32_t)articles + 1);
        p->subProducts = los_create((uint32_t)subProducts + 1);
        p->guard = ITEM_GUARD;
        // A new product starts with a count of 0, and the articleTreeAddRef below gives it its
        // first reference. If it cannot be appended it is in no table yet and is freed here.
        if (!appendlist(g_products, p)) {
            freeProduct(p);
            return nullptr;
        }
    }
    articleTreeAddRef(p);
    return p;
}

// Compares addresses only and never reads through p, so it can be asked about a record that has
// already been freed.
int productIsLive(const product_record *p) {
    for (uint32_t i = 0; p && g_products && i < g_products->count; ++i)
        if (g_products->elements[i] == p) return 1;
    return 0;
}

ProductFreedHook setProductFreedHook(ProductFreedHook hook) {
    ProductFreedHook previous = g_freedHook;
    g_freedHook = hook;
    return previous;
}

void releaseProductRecord(product_record *p) {
    if (!p) return;
    // One visit count is shared by the whole walk, while the depth is counted per branch.
    ProductWalk walk;
    releaseWalk(p, 0, walk);
}
