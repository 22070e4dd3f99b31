// items.h: articles (items) and products, shared by every open diagram. An item is a named
// record whose attributes are named strings (entry 0 "NAMN=<name>"); a product lists its
// articles (type=name) and the names of its sub-products. Items are served through the
// standard handler's table of 24 entry points; both tables live from start-up to exit.
#pragma once
#include <cstdint>
#include <cstdio>

#include "list/list.h"
#include "q9types.h"

enum : uint32_t { ITEM_GUARD = 0xABABABABu };
enum {
    ITEM_TABLE_CAPACITY = 10240,
    ITEM_SLOTS = 24,
    ITEM_NAME_ENTRY_MAX = 1023, // the whole "NAMN=<name>" entry
    PRODUCT_NAME_SIZE = 4096,   // a name from a line of a diagram file fits
};

struct item_record {
    int32_t refCount;
    int32_t reserved;
    int32_t released;
    char *name; // into the value of attribute entry 0; NULL while that entry is taken out
    uint8_t reservedFlag;
    uint8_t named;
    uint8_t unnamed;
    Q9List *attributes; // named strings
    Q9List *second;     // texts; kept, copied and compared only
    uint32_t guard;
};

struct product_record {
    int32_t refCount;
    int32_t reserved1; // 1 at creation
    int32_t reserved2;
    char *name;
    uint8_t reservedFlags[2];
    uint8_t walking; // set while a walk is below this product, so a cycle of names ends
    Q9List *articles;    // named strings type=name
    Q9List *subProducts; // texts
    uint32_t guard;
};

// One entry point of an item handler; the arguments are the slot's own (see items.cpp).
typedef int (*ItemEntry)(void *first, void *second);
struct ItemHandlerInterface {
    ItemEntry slot[ITEM_SLOTS];
};
enum {
    ITEM_NEW = 0, ITEM_INIT = 1, ITEM_WRITE_ATTRIBUTES = 2, ITEM_WRITE = 3, ITEM_READ_ATTRIBUTES = 4,
    ITEM_FIND = 5, ITEM_READ = 6, ITEM_FREE = 7, ITEM_DELETE_BY_NAME = 8, ITEM_DELETE = 9, ITEM_RELEASE = 10,
    ITEM_RELEASE_BY_NAME = 11, ITEM_EDIT_TYPE = 12, ITEM_ALWAYS = 13, ITEM_GET_ATTRIBUTES = 14,
    ITEM_SET_ATTRIBUTES = 15, ITEM_GET_SECOND = 16, ITEM_SET_SECOND = 17, ITEM_ADD_REF = 18, ITEM_DROP_REF = 19,
    ITEM_COMPARE = 20, ITEM_REF_COUNT = 21, ITEM_COPY_AS = 22,
};

// ---- the standard handler and the item table ------------------------------------------------
int initStandardItemHandler();
void freeItemTable();
// The standard entry points, whatever the type.
void copyStandardItemInterface(ItemHandlerInterface *table, const char *type);
// The stream the read and write entry points use (the diagram file while it is read).
void setItemFile(FILE *stream);
FILE *getItemFile();
void setInstance(Q9Instance instance);
Q9List *getItemList(); // a new list sharing the records; the caller frees the list
int getItemCount();
// The record of that name, or NULL (does not change the current item).
item_record *findItemRecord(const char *name);

// The attribute window of the type (entry point 12) belongs to the object dialogs; they
// register it here. Without it the entry point panics and answers 0.
typedef int (*ItemTypeEditor)(void *block, Q9Window owner, Q9Instance instance, const char *caption,
                              const char *nameLabel);
void setItemTypeEditor(ItemTypeEditor editor);
ItemTypeEditor itemTypeEditor();

// ---- products -------------------------------------------------------------------------------
int createProductTable();
void freeProductTable();
Q9List *getProductList();
int getProductCount();
product_record *findProduct(const char *name);
// The product of that name, made when missing with lists for the given numbers + 1; its
// reference count is raised (with its tree). Counts above PRODUCT_COUNT_MAX are refused (NULL).
enum { PRODUCT_COUNT_MAX = 100000 };
product_record *getOrCreateProduct(const char *name, int subProducts, int articles);
// 1 while the record stands in the product table.
int productIsLive(const product_record *product);
// Called with every product record about to be freed, after the flows of the open diagram
// windows have let go of it. Returns the previous hook.
typedef void (*ProductFreedHook)(product_record *product);
ProductFreedHook setProductFreedHook(ProductFreedHook hook);

// Walks that follow sub-product names stop at this depth and this many visits, so a file whose
// names form a cycle or an enormous fan cannot run away.
enum { PRODUCT_WALK_DEPTH = 128, PRODUCT_WALK_VISITS = 100000 };
