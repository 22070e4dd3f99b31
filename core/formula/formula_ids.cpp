// formula_ids.cpp: the table of the objects' "ID" values a FormulaLookupScope keeps.
#include "formula/formula_ids.h"

#include <cstring>

#include "frame/diag.h"
#include "list/alloc.h"
#include "model/attribute.h"
#include "model/object_utility.h"

namespace formula_detail {
enum { ID_BUCKETS = 2 * ENV_TABLE_SIZE };
struct Lookups {
    uint32_t boxes, keys;
    const Env *env; // whose objects the "ID" table holds; NULL: not made
    int32_t count;
    Q9Obj *objects[ENV_TABLE_SIZE];
    const char *ids[ENV_TABLE_SIZE];
    int16_t next[ENV_TABLE_SIZE];   // the next object with the same "ID", in table order
    int16_t bucket[ID_BUCKETS];     // the first object of an "ID", -1 for none
};

namespace {
Lookups *g_lookups = nullptr;

uint32_t pieceHash(const char *text, std::size_t length) {
    uint32_t h = 2166136261u;
    for (std::size_t i = 0; i < length; ++i) h = (h ^ (unsigned char)text[i]) * 16777619u;
    return h;
}
} // namespace

// The table, dropped when what it was made from may have changed.
Lookups *currentLookups() {
    Lookups *l = g_lookups;
    if (!l) return nullptr;
    if (l->boxes != messageBoxesShown() || l->keys != attributeKeyChanges()) {
        l->env = nullptr;
        l->boxes = messageBoxesShown();
        l->keys = attributeKeyChanges();
    }
    return l;
}

namespace {
int16_t *idBucket(Lookups *l, const char *id) {
    for (uint32_t i = pieceHash(id, std::strlen(id)) & (ID_BUCKETS - 1);; i = (i + 1) & (ID_BUCKETS - 1)) {
        int16_t &b = l->bucket[i];
        if (b < 0 || std::strcmp(l->ids[b], id) == 0) return &b;
    }
}
} // namespace

Q9Obj *objectById(Lookups *l, const Env *env, int32_t count, const char *id, int *matches, int32_t *index) {
    // The table changes only where the tables are made again anyway; the slots used are checked.
    int16_t *slot = nullptr; // the id's bucket in the table as it stands
    if (l->env == env && l->count == count) {
        slot = idBucket(l, id);
        for (int16_t i = *slot; i >= 0; i = l->next[i])
            if (l->objects[i] != env->objTab[i]) {
                l->env = nullptr;
                break;
            }
    }
    if (l->env != env || l->count != count) {
        l->env = env;
        l->count = count;
        for (int16_t &b : l->bucket) b = -1;
        int16_t last[ENV_TABLE_SIZE];
        for (int32_t i = 0; i < count; ++i) {
            Q9Obj *o = env->objTab[i];
            l->objects[i] = o;
            l->ids[i] = nullptr;
            l->next[i] = -1;
            if (!o || !objectAttributeSlot(o)) continue;
            const attribute *a = findObjAttr("ID", o);
            if (!a || !a->value) continue;
            l->ids[i] = a->value;
            int16_t *b = idBucket(l, a->value);
            if (*b < 0)
                *b = (int16_t)i;
            else
                l->next[last[*b]] = (int16_t)i;
            last[*b] = (int16_t)i;
        }
        slot = nullptr;
    }
    const int16_t first = *(slot ? slot : idBucket(l, id));
    *matches = 0;
    for (int16_t i = first; i >= 0 && *matches < 2; i = l->next[i]) ++*matches;
    if (index) *index = first;
    return first < 0 ? nullptr : l->objects[first];
}

void makeIdTable() {
    Lookups *l = static_cast<Lookups *>(wmalloc2(sizeof(Lookups)));
    l->boxes = messageBoxesShown();
    l->keys = attributeKeyChanges();
    l->env = nullptr;
    l->count = 0;
    g_lookups = l;
}

void freeIdTable() {
    Lookups *l = g_lookups;
    g_lookups = nullptr;
    if (!l) return;
    wfree(l);
}

} // namespace formula_detail
