// product_blocks.cpp: reading the product blocks of flows into product records.
#include "reader/product_blocks.h"

#include <cstdio>
#include <cstring>

#include "model/childtable.h"
#include "frame/utility.h"
#include "items/article_tree.h"
#include "items/items.h"
#include "items/product_iface.h"
#include "list/alloc.h"
#include "list/los.h"
#include "model/env.h"
#include "model/objects.h"
#include "reader/reader_state.h"
#include "reader/records.h"

using namespace reader_detail;

namespace {
// Flows that point at a product about to be freed, in every open diagram and in this one.
struct Noted {
    Q9List *flows = createlist(8);
    ~Noted() { listfree(flows); }
};

void noteFlows(Env *e, product_record *p, Q9List *flows) {
    if (!e) return;
    for (int32_t i = 0; i < e->nextPipe && i < ENV_TABLE_SIZE; ++i) {
        Pipe *f = static_cast<Pipe *>(e->pipeTab[i]);
        if (f && f->articles == p) appendlist(flows, f);
    }
}

// An item line and the attribute lines its handler reads after it. The entry goes to the item
// list of the product (or of its last sub-product); without a product the item is let go again,
// so a refused block leaves the item table as it was.
void readItemLine(product_record *top) {
    if (tok(1) && tok(2)) {
        ItemHandlerInterface handler{};
        copyStandardItemInterface(&handler, tok(1));
        char name[DIAGRAM_LINE_SIZE];
        copyBounded(name, sizeof name, tok(2));
        decodeBlanks(name);
        if (handler.slot[ITEM_READ]) handler.slot[ITEM_READ](name, nullptr);
        if (!top) {
            if (handler.slot[ITEM_READ] && handler.slot[ITEM_RELEASE_BY_NAME]) handler.slot[ITEM_RELEASE_BY_NAME](name, nullptr);
            readDiagramLine();
            return;
        }
        product_record *into = top;
        if (top->subProducts && top->subProducts->count) {
            product_record *last = findProduct(static_cast<const char *>(top->subProducts->elements[top->subProducts->count - 1]));
            if (last) into = last;
        }
        // Built here, not with make_namedstring: a handler name from a file may be long.
        const std::size_t n = std::strlen(tok(1)) + std::strlen(name) + 2;
        char *entry = static_cast<char *>(wmalloc2(n));
        std::snprintf(entry, n, "%s=%s", tok(1), name);
        if (!into->articles) into->articles = los_create(2);
        if (!los_append(into->articles, entry)) wfree(entry);
    }
    readDiagramLine();
}

int64_t countToken(int token) { return tok(token) && num(token, 0) > 0 ? num(token, 0) : 0; }

// A refused block still owns the lines its counts claim: its item lines and its nested blocks,
// whose first lines are product lines whatever their keywords. They are read past without
// building anything, however deep: a block's nested blocks follow its own lines, so the number
// of blocks still to come is all there is to keep.
void skipRefusedBlock() {
    int64_t lines = countToken(2), blocks = countToken(3);
    readDiagramLine();
    while (g_reader.lexer.count > 0 && (lines > 0 || blocks > 0)) {
        if (lines > 0) {
            --lines;
            readItemLine(nullptr);
            continue;
        }
        --blocks;
        lines = countToken(2);
        blocks += countToken(3); // stays far below the range: each count is at most 2^31
        readDiagramLine();
    }
}

void readProductBlock() {
    char name[PRODUCT_NAME_SIZE];
    copyBounded(name, sizeof name, tok(1) ? tok(1) : "");
    decodeBlanks(name);
    const bool bothCounts = tok(2) && tok(3);
    const int items = tok(2) && num(2, 0) > 0 ? num(2, 0) : 0;
    const int subs = tok(3) && num(3, 0) > 0 ? num(3, 0) : 0;
    if (g_reader.depth >= PRODUCT_STACK_SIZE || items > PRODUCT_COUNT_MAX || subs > PRODUCT_COUNT_MAX) {
        formatError();
        skipRefusedBlock();
        return;
    }
    // Read again, a product is made anew: every flow of every open diagram (this one too) and
    // every open level that held the old record moves to the new one, with its references.
    Noted noted;
    bool heldBy[PRODUCT_STACK_SIZE] = {};
    int32_t again = 0;
    if (product_record *old = bothCounts ? findProduct(name) : nullptr) {
        for (int c = 0; c < getNumberOfChildren(); ++c) {
            Env *other = GetChildEnv(childByIndex(c));
            if (other != env()) noteFlows(other, old, noted.flows);
        }
        noteFlows(env(), old, noted.flows);
        for (int d = 0; d < g_reader.depth; ++d) heldBy[d] = g_reader.stack[d].product == old;
        again = old->refCount;
        for (int32_t i = 0; i < again && productIsLive(old); ++i) releaseProduct(old);
    }
    product_record *p = getOrCreateProduct(name, subs, items);
    Pipe *const *flows = reinterpret_cast<Pipe *const *>(noted.flows->elements);
    for (uint32_t i = 0; i < noted.flows->count; ++i) flows[i]->articles = p;
    for (int d = 0; d < g_reader.depth; ++d)
        if (heldBy[d]) g_reader.stack[d].product = p;
    if (!p) {
        readDiagramLine();
        return;
    }

    ProductLevel level{false, nullptr, p, nullptr, false};
    ProductLevel *top = g_reader.depth ? &g_reader.stack[g_reader.depth - 1] : nullptr;
    if (!top || (top->flowLevel && !top->flow->articles)) {
        Pipe *flow = top ? top->flow : static_cast<Pipe *>(g_reader.current[PIPE_Q9]);
        if (top) --g_reader.depth;
        if (!flow) {
            level.orphan = true;
        } else if (flow->articles == p) {
            articleTreeRelease(p); // the flow holds this record already
        } else {
            // A flow carries one tree: the one it had is let go once this block is read.
            level.letGo = flow->articles;
            flow->articles = p;
        }
    } else {
        product_record *parent = top->flowLevel ? top->flow->articles : top->product;
        if (parent) {
            if (!parent->subProducts) parent->subProducts = los_create(2);
            los_appendCopy(parent->subProducts, name);
        }
    }
    const int at = g_reader.depth;
    g_reader.stack[g_reader.depth++] = level;
    // The level settles what it owes however its block ends: "Avbryt" in the box of a nested
    // block ends the read through here.
    auto close = [&] {
        level = g_reader.stack[at]; // what is still alive of it
        g_reader.depth = at;
        for (int32_t i = 0; i < again && level.product; ++i) articleTreeAddRef(level.product);
        if (level.orphan && level.product) releaseProduct(level.product);
        if (level.letGo && productIsLive(level.letGo)) releaseProduct(level.letGo);
    };
    try {
        readDiagramLine();
        for (int i = 0; i < items && g_reader.lexer.count > 0 && g_reader.stack[at].product; ++i)
            readItemLine(g_reader.stack[at].product);
        for (int j = 0; j < subs && g_reader.lexer.count > 0; ++j) readProductBlock();
    } catch (...) {
        close();
        throw;
    }
    close();
}
} // namespace

namespace reader_detail {
void forgetFreedProduct(product_record *gone) {
    Env *e = env();
    for (int32_t i = 0; e && i < e->nextPipe && i < ENV_TABLE_SIZE; ++i) {
        Pipe *f = static_cast<Pipe *>(e->pipeTab[i]);
        if (f && f->articles == gone) f->articles = nullptr;
    }
    for (int d = 0; d < g_reader.depth; ++d) {
        ProductLevel &l = g_reader.stack[d];
        if (l.product == gone) l.product = nullptr;
        if (l.letGo == gone) l.letGo = nullptr;
    }
}

int hProduct() {
    readProductBlock();
    return 0;
}
} // namespace reader_detail
