// formula_attributes.h: one attribute's named string, its formula computed under a run of its
// own; formula.h declares the rest of an object's formula attributes.
#pragma once
#include <cstddef>

#include "formula/formula.h"

// The named string of one attribute's column and value, computed when it has no value.
char *attribute_to_named_value(char *buffer, std::size_t size, attribute *record, int index, Q9Obj *object);
