// object_fields.h: where each kind keeps the fields every object has in some form: its role or
// text record, its trailing flag words, its marked and inside words. NULL for kinds without one.
#pragma once
#include <cstdint>

#include "model/objects.h"
#include "model/properties.h"

namespace model_detail {
const role_record *roleOf(const Q9Obj *object);
const text_record *textOf(const Q9Obj *object);
// The three trailing flag words of the kinds that have them (not links, the border apart).
Q9Flags *flagsOf(Q9Obj *object);
int32_t *markedField(Q9Obj *object);
int32_t *insideField(Q9Obj *object);
} // namespace model_detail
