// product_blocks.h: the product blocks of a flow record: the product tree the flow carries,
// its item lines and nested blocks.
#pragma once

struct product_record;

namespace reader_detail {
int hProduct();
// A product record freed while the file is read leaves no pointer to it behind: not in the
// flows of this diagram, not on the product stack. The reader's product-freed hook.
void forgetFreedProduct(product_record *gone);
} // namespace reader_detail
