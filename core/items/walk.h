// walk.h: the guard every walk over sub-product names takes: a product already on the path,
// too deep a path or too many visits end that branch.
#pragma once
#include "items/items.h"

struct ProductWalk {
    int visits = 0;
};

inline bool enterProduct(product_record *p, int depth, ProductWalk &walk) {
    if (!p || p->walking || depth >= PRODUCT_WALK_DEPTH || ++walk.visits > PRODUCT_WALK_VISITS) return false;
    p->walking = 1;
    return true;
}
inline void leaveProduct(product_record *p) { p->walking = 0; }
