// formula_objects.h: the objects and steps of the chain an evaluation reads: an attribute by row,
// a step's attribute, an object's diagram.
#pragma once
#include <cstdint>

#include "model/childtable.h"
#include "model/env.h"
#include "formula/formula.h"
#include "model/object_utility.h"

namespace formula_detail {

inline attribute *attributeAt(const Q9Obj *object, int32_t row) {
    Q9List *list = object ? getQ9ObjAttr(object) : nullptr;
    if (!list || row < 0 || (uint32_t)row >= list->count) return nullptr;
    return static_cast<attribute *>(list->elements[row]);
}

// The step's attribute record, or for a step that holds only a row the attribute at that row.
inline attribute *stepAttribute(const refTraceStep *step) {
    if (!step) return nullptr;
    if (step->attr) return step->attr;
    return attributeAt(step->object, step->row);
}

// The objects of the diagram window that shows the object.
inline Env *diagramOf(const Q9Obj *object) {
    Q9Window window = object ? get_object_window(object) : nullptr;
    return window ? GetChildEnv(window) : nullptr;
}

} // namespace formula_detail
