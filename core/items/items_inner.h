// items_inner.h: what the item files share and nothing outside calls: the product's release
// behind the product table and the flows' forgetting behind the item list.
#pragma once

struct product_record;

// Releases the articles and the sub-products, then one reference of the product; the product
// is freed when none is left. (releaseProduct of product_iface.h comes here.)
void releaseProductRecord(product_record *product);
// Every flow of every open diagram window that carries the product carries nothing after it.
void forgetProductInOpenDiagrams(const product_record *product);
