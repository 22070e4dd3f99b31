// formula_attributes.cpp: an object's formula attributes evaluated: as the column = value entries
// of its row, in place, one object's that have no value yet, or every one of a diagram anew.
#include "formula/formula_attributes.h"

#include "formula/formula.h"
#include "formula/formula_direct.h"
#include "formula/formula_entries.h"
#include "frame/diag.h"
#include "frame/terms.h"
#include "frame/timers.h"
#include "frame/utility.h"
#include "list/los.h"
#include "model/attribute.h"
#include "model/childtable.h"
#include "model/env.h"
#include "model/object_utility.h"

namespace {

// A formula attribute's evaluation under its own recovery point, after its attempt straight from
// the text declined; 0 when abandoned.
int runRow(Q9Obj *object, int index, attribute *record, char *value, std::size_t size) {
    refTraceStep first{nullptr, object, index, record, nullptr};
    return runFormula([&] { calculateAttributeGeneral(&first, value, size, object); }) == 0;
}

// One evaluation of a formula attribute, straight from its text where it can; 0 when abandoned.
int evaluateRow(Q9Obj *object, int index, attribute *record, char *value, std::size_t size) {
    value[0] = 0;
    if (calculateFormulaDirectly(object, record, value, size)) return 1;
    return runRow(object, index, record, value, size);
}

// convertAttributes; without a row (evaluateAttributes) only the values and flags.
int computeAttributes(Q9List *row, bool entries, Q9List *attributes, Q9Obj *object) {
    static int timer = 0;
    if (!timer) timer = createTimer("convertAttributes()");
    startTimer(timer);
    int done = 1;
    bool following = false; // the formula before was worked out straight: the lists stand as they were
    for (uint32_t i = 0; attributes && (row || !entries) && i < attributes->count; ++i) {
        attribute *a = static_cast<attribute *>(attributes->elements[i]);
        if (!a) continue;
        char value[FORMULA_TEXT_SIZE];
        const char *text = a->value ? a->value : "";
        if (!(a->flags & ATTR_PRESENT)) {
            if (!a->formula) {
                Q9_PANIC();
                text = "";
            } else if (calculateFormulaDirectly(object, a, value, sizeof value, following)) {
                following = true;
                text = value;
            } else {
                following = false;
                if (!runRow(object, (int)i, a, value, sizeof value)) {
                    done = 0;
                    break;
                }
                text = value;
            }
        }
        if (entries) {
            char entry[ROW_ATTRIBUTE_SIZE];
            make_namedstring(entry, sizeof entry, a->column ? a->column : "", text);
            los_appendCopy(row, entry);
        }
        if (a->flags & ATTR_DEVIATION) {
            if (entries)
                lons_appendNamed(row, translate("Varning"), translate("Avvikelse i formel eller värde"),
                                 ROW_ENTRY_SIZE);
            a->flags &= ~(uint32_t)ATTR_DEVIATION;
        }
    }
    stopTimer(timer);
    return done;
}

} // namespace

int convertAttributes(Q9List *row, Q9List *attributes, Q9Obj *object) {
    return computeAttributes(row, true, attributes, object);
}

int evaluateAttributes(Q9List *attributes, Q9Obj *object) { return computeAttributes(nullptr, false, attributes, object); }

char *attribute_to_named_value(char *buffer, std::size_t size, attribute *record, int index, Q9Obj *object) {
    if (!buffer || size == 0) return buffer;
    buffer[0] = 0;
    if (!record || size < 2) return buffer;
    // The name is cut to leave room for "=": the caller's buffer may be small.
    char column[ROW_ATTRIBUTE_SIZE];
    copyBounded(column, size - 1 < sizeof column ? size - 1 : sizeof column, record->column ? record->column : "");
    char value[FORMULA_TEXT_SIZE];
    value[0] = 0;
    if (record->flags & ATTR_PRESENT) {
        copyBounded(value, sizeof value, record->value ? record->value : "");
    } else if (record->formula) {
        evaluateRow(object, index, record, value, sizeof value);
    } else {
        Q9_PANIC();
    }
    return make_namedstring(buffer, size, column, value);
}

int recalc_object_attributes(Q9Obj *object) {
    Q9List *list = object ? getQ9ObjAttr(object) : nullptr;
    // A formula's box lets the program run: the window may be closed meanwhile, the object with it.
    const DiagramWatch diagram = watchDiagram(object ? get_object_window(object) : nullptr);
    int computed = 0;
    bool following = false; // the formula before was worked out straight
    for (uint32_t j = 0; list && j < list->count; ++j) {
        attribute *a = static_cast<attribute *>(list->elements[j]);
        if (!a || (a->flags & ATTR_PRESENT) || !a->formula) continue;
        ++computed;
        char value[FORMULA_TEXT_SIZE];
        // No box comes of a formula worked out straight: the window cannot have closed.
        if (calculateFormulaDirectly(object, a, value, sizeof value, following)) {
            following = true;
            continue;
        }
        following = false;
        value[0] = 0;
        const bool evaluated = runRow(object, (int)j, a, value, sizeof value);
        if (diagramGone(diagram)) return computed;
        if (evaluated) continue;
        setAttributeText(a, ATTR_TEXT_COMMENT, translate("Ej beräkningsbar formel"));
        setAttributeText(a, ATTR_TEXT_VALUE, "***");
        a->flags |= ATTR_PRESENT;
    }
    return computed;
}

void recalc_all_attributes(Env *env) {
    if (!env) return;
    const DiagramWatch diagram = watchDiagram(env->hwnd);
    FormulaLookupScope lookups; // a reference to another object costs no scan of the table
    invalidateFormulaAttrs(env->objTab, env->nextObj);
    for (int32_t i = 0; i < env->nextObj; ++i) {
        recalc_object_attributes(env->objTab[i]);
        if (diagramGone(diagram)) return;
    }
}
