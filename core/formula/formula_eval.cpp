// formula_eval.cpp: the general evaluator: a row's formula worked out and stored, an attribute's
// value, "$" references and the operator form, down to the depth limit.
#include "formula/formula_eval.h"

#include <cstring>

#include "model/childtable.h"
#include "frame/diag.h"
#include "frame/options.h"
#include "frame/terms.h"
#include "frame/utility.h"
#include "list/alloc.h"
#include "list/los.h"
#include "formula/formula_cleanup.h"
#include "formula/formula_direct.h"
#include "formula/formula_functions.h"
#include "formula/formula_ids.h"
#include "formula/formula_messages.h"
#include "formula/formula_names.h"
#include "formula/formula_numbers.h"
#include "formula/formula_objects.h"
#include "formula/formula_run.h"
#include "formula/formula_run_values.h"
#include "formula/formula_scan.h"
#include "formula/formula_scratch.h"
#include "formula/formula_sizes.h"
#include "formula/formula_store.h"

namespace formula_detail {
namespace {
// Works out one attribute's formula and stores the result in that attribute. calculateAttributeIn
// tries the direct road first and otherwise goes through calculateAttributeGeneralIn to
// dispatchFormula; a reference then leads from evaluatenAIn to evaluateAttributeIn and back to
// dispatchFormula, so the evaluators call one another. The depth count passed down falls along the
// way, which is what ends a cycle. Values of referenced attributes go to the run's memory, not
// into those attributes. An abandoned run is noticed through runAbandoned() after a nested call,
// and what the result buffer then holds is not stored.
void freeListOnly(void *list) {
    if (list) listfree(static_cast<Q9List *>(list));
}
} // namespace

char *dispatchFormula(char *result, std::size_t size, int depth, Q9Obj *object, const char *attributeName,
                      Q9Obj *firstObject, const refTraceStep *step, const char *formula) {
    // The operator form is tested before the first character, since "$A + 1" also begins with '$'
    // and would otherwise be looked up as one long reference.
    if (isBinaryFormula(formula))
        return calculatenAIn(result, formula, size, depth, object, attributeName, firstObject, step);
    switch (formula[0]) {
    case '$': return evaluatenAIn(result, formula, size, depth, object, attributeName, firstObject, step);
    case '#': return evaluateHashFunctionIn(result, formula, size, depth, object, attributeName, firstObject, step);
    case '@': return evaluateAtFunctionIn(result, formula, size, depth, object, attributeName, firstObject, step);
    default: copyBounded(result, size, formula); return result;
    }
}

char *calculateAttributeGeneralIn(const refTraceStep *first, char *result, std::size_t size, Q9Obj *object) {
    if (!result || size == 0) return result;
    result[0] = 0;
    attribute *a = first ? first->attr : nullptr;
    if (!a) return result;
    DiagramOfRun diagram(object);
    char formula[FORMULA_TEXT_SIZE];
    copyBounded(formula, sizeof formula, a->formula);
    dispatchFormula(result, size, CALC_DEPTH_DEFAULT, object, a->column ? a->column : "", object, first, formula);
    // Leaving here keeps the attribute's earlier value, comment and flags: the buffer may hold a
    // partial result or the text of a reference.
    if (runAbandoned()) return result;
    // The result is read first: most are numbers, and then the formula need not be searched.
    if (textNumber(result) == 0 && !isSignedZeroNumber(result) && !std::strstr(formula, "@max")) {
        // A result such as "abc" reads as 0 without being a written zero, so the row gets the
        // comment; a formula with "@max" yields an object's name and is exempt.
        setAttributeText(a, ATTR_TEXT_COMMENT, translate("Ickenumeriskt värde i formel"));
    }
    setAttributeText(a, ATTR_TEXT_VALUE, result);
    // While the flag is set, evaluateAttributeIn copies the stored value for this row and does not
    // look at its formula.
    a->flags |= ATTR_PRESENT;
    if (debugOn() && !recordSound(a)) Q9_PANIC();
    return result;
}

char *calculateAttributeIn(const refTraceStep *first, char *result, std::size_t size, Q9Obj *object) {
    if (!result || size == 0) return result;
    result[0] = 0;
    attribute *a = first ? first->attr : nullptr;
    if (a && calculateDirectly(a, object, result, size)) return result;
    return calculateAttributeGeneralIn(first, result, size, object);
}

char *evaluateAttributeIn(char *result, std::size_t size, int depth, Q9Obj *object, const char *attributeName,
                        Q9Obj *firstObject, const refTraceStep *step, attribute *attr) {
    if (!result || size == 0) return result;
    result[0] = 0;
    if (!attr) return result;
    // Called on its own (the calculation tool's tracing), the run watches the object's window.
    DiagramOfRun diagram(object, true);
    if (attr->flags & ATTR_PRESENT) {
        copyBounded(result, size, attr->value);
        return result;
    }
    if (!attr->formula) {
        // A value without its flag is still the value; only a row with neither cannot be had.
        if (attr->value) {
            copyBounded(result, size, attr->value);
            return result;
        }
        lockedBoxF(runWindow(), nullptr, Q9_MB_OK | Q9_MB_ICONEXCLAMATION, translate("Calculation error"), "%s",
                    translate("An attribute with neither value or formula was found.\nThis calculation cannot be trusted"));
        lookUpAfterBox();
        return result;
    }
    // A value remembered from earlier in the run spares a second walk through the same references.
    // The size goes with it, as a value worked out into a smaller buffer may have been cut.
    if (const char *known = runValue(attr, object, size)) {
        copyBounded(result, size, known);
        return result;
    }
    dispatchFormula(result, size, depth, object, attributeName, firstObject, step, attr->formula);
    // An abandoned evaluation must not be remembered: at the depth limit evaluatenAIn leaves the
    // reference's own text in the buffer.
    if (runAbandoned()) return result;
    rememberRunValue(attr, object, size, result);
    return result;
}

char *calculatenAIn(char *result, const char *formula, std::size_t size, int depth, Q9Obj *object,
                  const char *attributeName, Q9Obj *firstObject, const refTraceStep *step) {
    if (!result || size == 0) return result;
    result[0] = 0;
    if (!formula) return result;
    // Out of depth ends the run here as at a reference: going on with the other operand
    // would double the work at every level of a cycle.
    if (--depth <= 0) {
        showDepthBox(object, step);
        abandonRun();
        return result;
    }

    struct Work {
        char copy[FORMULA_TEXT_SIZE];
        char left[FORMULA_OPERAND_SIZE];
        char right[FORMULA_OPERAND_SIZE];
    };
    Scratch<Work> work;
    copyBounded(work->copy, sizeof work->copy, formula);
    char *pieces[4];
    // Room for a fourth piece makes "1 + 2 + 3" fail the test for exactly three instead of being
    // taken as "1 + 2".
    if (splitAtChar(work->copy, pieces, 4, ' ') != 3) {
        showMalformedFormula(formula, object, attributeName, step);
        if (runAbandoned()) return result;
        copyBounded(result, size, formula);
        return result;
    }
    // Row -1 marks a step that is an expression and not a row of the attribute list;
    // formatRefTrace then reads the formula from the step's attribute. The step lives in this
    // frame, so the chain holds only while the operands are being evaluated.
    refTraceStep here{step, object, -1, step ? step->attr : nullptr, formula};
    char *operands[2] = {pieces[0], pieces[2]};
    char *values[2] = {work->left, work->right};
    for (int i = 0; i < 2; ++i) {
        if (operands[i][0] == '$') {
            evaluatenAIn(values[i], operands[i], FORMULA_OPERAND_SIZE, depth, object, attributeName, firstObject, &here);
            if (runAbandoned()) return result;
        } else {
            copyBounded(values[i], FORMULA_OPERAND_SIZE, operands[i]);
        }
    }
    // Text that is no number counts as 0, so a word as divisor leads to the division box as well.
    const int32_t a = textNumber(work->left), b = textNumber(work->right);
    // The arithmetic is done unsigned because signed overflow is undefined: 2147483647 + 1 becomes
    // -2147483648.
    const uint32_t ua = (uint32_t)a, ub = (uint32_t)b;
    switch (pieces[1][0]) {
    case '+': writeNumber(result, size, wrapped(ua + ub)); break;
    case '-': writeNumber(result, size, wrapped(ua - ub)); break;
    case '*': writeNumber(result, size, wrapped(ua * ub)); break;
    case '/':
        // "0" is written before the box, which names the step's object and attribute, or the
        // current object when there is no step.
        if (b == 0) {
            copyBounded(result, size, "0");
            showDivisionByZeroIn(step ? step->object : object, stepAttribute(step));
        } else {
            // INT32_MIN / -1 wraps to INT32_MIN.
            writeNumber(result, size, wrapped((uint32_t)((int64_t)a / (int64_t)b)));
        }
        break;
    // Takes b hundredths of a: 250 % 20 gives 5000 / 100 = 50, and 5 % 30 gives 150 / 100 = 1, cut
    // towards zero.
    case '%': writeNumber(result, size, wrapped(ua * ub) / 100); break;
    // Compares the texts, not the numbers: "1" and "01" are unequal.
    case '=': copyBounded(result, size, std::strcmp(work->left, work->right) == 0 ? "1" : "0"); break;
    default: break;
    }
    return result;
}

char *evaluatenAIn(char *result, const char *reference, std::size_t size, int depth, Q9Obj *object,
                 const char *attributeName, Q9Obj *firstObject, const refTraceStep *step) {
    if (!result || size == 0) return result;
    // The operator form and the reference both take a level: "$COST + 1" entered with depth 5 goes
    // on with 4, and the lookup of $COST with 3. At the limit the reference's own text is the
    // result.
    if (--depth <= 0) {
        showDepthBox(object, step);
        copyBounded(result, size, reference);
        abandonRun();
        return result;
    }
    result[0] = 0;
    if (!reference || reference[0] != '$') return result;
    const char *key = reference + 1;

    Q9List *own = object ? getQ9ObjAttr(object) : nullptr;
    // The whole text after '$' is tried as an own key first, so an own attribute named "P1.COST"
    // wins over the key COST of an object P1.
    int ownRow = findAttributeInRun(key, own);
    if (ownRow >= 0)
        return evaluateAttributeIn(result, size, depth, object, attributeName, firstObject, step,
                                 static_cast<attribute *>(own->elements[ownRow]));

    struct Parts {
        char object[FORMULA_PART_SIZE];
        char key[FORMULA_PART_SIZE];
    };
    Scratch<Parts> parts;
    parts->object[0] = parts->key[0] = 0;
    // A part too long for its buffer is left untaken rather than cut, since a cut name could match
    // another object or key.
    bool objectTaken = false, keyTaken = false;
    if (const char *dot = std::strchr(key, '.')) {
        std::size_t objectLength = (std::size_t)(dot - key), keyLength = std::strlen(dot + 1);
        if (objectLength < FORMULA_PART_SIZE) {
            std::memcpy(parts->object, key, objectLength);
            parts->object[objectLength] = 0;
            objectTaken = true;
        }
        if (keyLength < FORMULA_PART_SIZE) {
            std::memcpy(parts->key, dot + 1, keyLength + 1);
            keyTaken = true;
        }
    }

    Env *env = objectTaken ? diagramOf(object) : nullptr;
    const int32_t count = env ? envObjectCount(env) : 0;
    if (Lookups *l = env && keyTaken ? currentLookups() : nullptr) {
        int matches = 0;
        Q9Obj *target = objectById(l, env, count, parts->object, &matches);
        // A reference resolves only with exactly one object of that ID; with two or none, or no
        // such key, the scan below runs and supplies the list for the box.
        const int row = matches == 1 ? findAttributeInRun(parts->key, getQ9ObjAttr(target)) : -1;
        if (row >= 0) {
            refTraceStep next{step, target, row, nullptr, reference};
            return evaluateAttributeIn(result, size, depth, target, parts->key, firstObject, &next,
                                     attributeAt(target, row));
        }
    }

    Q9List *found = createlist(ATTR_LIST_CAPACITY);
    // Registered at once, so that a run ended by a box still frees the list.
    int foundId = pushCleanup(found, freeListOnly);
    if (objectTaken && found && env) findObjectById(found, parts->object, env->objTab, count);
    const uint32_t matches = found ? found->count : 0;
    Q9Obj *target = matches == 1 ? static_cast<Q9Obj *>(found->elements[0]) : nullptr;
    int row = target && keyTaken ? findAttribute(parts->key, getQ9ObjAttr(target)) : -1;

    if (target && row >= 0) {
        popCleanup(foundId);
        refTraceStep next{step, target, row, nullptr, reference};
        return evaluateAttributeIn(result, size, depth, target, parts->key, firstObject, &next, attributeAt(target, row));
    }

    result[0] = 0;
    // reportUnresolved settles the list's cleanup, so it must not be popped again here.
    reportUnresolved(found, foundId, reference, object, firstObject, step);
    return result;
}

} // namespace formula_detail
