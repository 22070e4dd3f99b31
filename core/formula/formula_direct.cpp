// formula_direct.cpp: the direct road of the common operator form and of "#sum".
#include "formula/formula_direct.h"

#include <cstring>

#include "frame/diag.h"
#include "frame/options.h"
#include "frame/utility.h"
#include "formula/formula_ids.h"
#include "formula/formula_names.h"
#include "formula/formula_numbers.h"
#include "formula/formula_objects.h"
#include "formula/formula_scan.h"
#include "formula/formula_sizes.h"
#include "formula/formula_store.h"

// Most formulas of a diagram are "operand op operand" of numbers and references to attributes
// that already hold their value. Such a formula is worked out here straight from its text: no
// working copies, no levels of reference, the numbers read where they stand. Anything else (a
// reference still to be worked out or finding nothing, a division by zero, "=", a text long
// enough to be cut, an unusual blank) goes the general way, which then starts afresh: nothing
// has been done here by then, and no box can come of this path.

namespace formula_detail {
namespace {
uint64_t g_directFormula = 0; // numbers the stretches of formulas worked out straight

// An operand as the operator form reads it: its number, as read from a buffer of the operand's
// size; false when that buffer would have cut what is read.
Q9_INLINE bool operandNumber(const char *text, int32_t *value) {
    const char *end = scanNumber(text, value);
    return !end || end - text <= FORMULA_OPERAND_SIZE - 1;
}

enum { DIRECT_REFERENCE_SIZE = 2 * FORMULA_PART_SIZE + 2 };

// The object whose formula is worked out straight, and its own list with that list's table,
// fetched when an operand first asks.
struct DirectObject {
    uint64_t stretch; // the stretch of formulas worked out straight it serves, 0: none
    Q9Obj *object;
    Q9List *own;
    NameIndex *index; // NULL: none (outside a scope, a long list)
    bool fetched;
};
// Kept from formula to formula of the same object in one stretch: nothing changes the lists then.
DirectObject g_direct{0, nullptr, nullptr, nullptr, false};

// The row of the name (its key made as the tables make it) in the object's own list, as
// findNameInRun finds it.
Q9_INLINE int ownRow(DirectObject *d, const char *key, std::size_t length, const NameKey &k) {
    if (!d->fetched) {
        d->own = getQ9ObjAttr(d->object);
        d->index = nameIndexOf(d->own, g_directFormula);
        d->fetched = true;
    }
    // Another list's question may have taken the table's place meanwhile (a "#sum" of several).
    if (d->index && d->index->list == d->own && !d->index->none)
        return length > NAME_LONGEST ? -1 : *nameBucket(d->index, key, length, k);
    return findNameInRun(key, length, d->own, g_directFormula);
}

// The attribute the key of that length reaches as $OBJ.KEY, as evaluatenA finds it, or NULL.
Q9_NOINLINE const attribute *otherObjectAttribute(Q9Obj *object, const char *key, std::size_t length) {
    const char *dot = static_cast<const char *>(std::memchr(key, '.', length));
    if (!dot) return nullptr;
    const std::size_t objectLength = (std::size_t)(dot - key), keyLength = length - objectLength - 1;
    if (objectLength >= FORMULA_PART_SIZE || keyLength >= FORMULA_PART_SIZE) return nullptr;
    Env *env = diagramOf(object);
    Lookups *l = env ? currentLookups() : nullptr;
    if (!l) return nullptr;
    char id[FORMULA_PART_SIZE];
    std::memcpy(id, key, objectLength);
    id[objectLength] = 0;
    int matches = 0;
    Q9Obj *target = objectById(l, env, envObjectCount(env), id, &matches);
    const int row = matches == 1 ? findNameInRun(dot + 1, keyLength, getQ9ObjAttr(target), g_directFormula) : -1;
    return row >= 0 ? attributeAt(target, row) : nullptr;
}

// The attribute the "$" piece of that length (its key, after the "$", made into k) reaches when
// it holds its value, as evaluatenA finds it, or NULL.
Q9_INLINE const attribute *presentAttribute(DirectObject *d, const char *start, std::size_t length, const NameKey &k) {
    if (length >= DIRECT_REFERENCE_SIZE) return nullptr;
    const attribute *a;
    if (const int row = ownRow(d, start + 1, length - 1, k); row >= 0)
        a = static_cast<attribute *>(d->own->elements[row]);
    else
        a = otherObjectAttribute(d->object, start + 1, length - 1);
    return a && (a->flags & ATTR_PRESENT) ? a : nullptr;
}

// One operand's number; false when the general way must take the formula. k: the key of a "$"
// piece's name.
Q9_INLINE bool directOperand(DirectObject *d, const char *start, std::size_t length, const NameKey &k, int32_t *value) {
    if (start[0] != '$') {
        // A leading control blank would let the number be read past the operand's end.
        if (start[0] >= '\t' && start[0] <= '\r') return false;
        return operandNumber(start, value);
    }
    const attribute *a = presentAttribute(d, start, length, k);
    return a && operandNumber(a->value ? a->value : "", value);
}

// "#sum" of numbers and attributes holding numbers, its value as evaluateHashFunction writes it,
// or false. Only a number written as such, or an attribute whose value reads as a number in full
// or is a zero, is taken; quotes and a rest go the general way.
bool directSum(const char *formula, DirectObject *d, std::size_t size, int32_t *sum) {
    // The general road cuts each argument to the caller's room before reading it: a smaller
    // room goes that way.
    // A quote anywhere, or a text long enough to be cut, goes that way too: seen as it is read.
    if (size < FORMULA_TEXT_SIZE || !sameBytes(formula, "#sum ", 5)) return false;
    uint32_t total = 0;
    int pieces = 1;
    const char *p = formula + 5;
    for (;;) {
        while (*p == ' ') ++p;
        if (!*p) break;
        const char *start = p;
        for (; *p && *p != ' '; ++p)
            if (*p == '"') return false;
        if (++pieces >= FORMULA_HASH_ARGUMENTS) return false;
        const std::size_t length = (std::size_t)(p - start);
        int32_t value = 0;
        if (start[0] == '$') {
            const attribute *a =
                presentAttribute(d, start, length, keyOf(start + 1, length < DIRECT_REFERENCE_SIZE ? length - 1 : 0));
            if (!a) return false;
            const char *text = a->value ? a->value : "";
            if (strnlen(text, FORMULA_TEXT_SIZE) >= FORMULA_TEXT_SIZE - 1) return false;
            value = textNumber(text);
            if (value == 0 && !isSignedZeroNumber(text)) return false; // the texts are joined
        } else {
            const char *digits = start + (start[0] == '+' || start[0] == '-');
            if (digits == p) return false;
            for (const char *q = digits; q < p; ++q)
                if (*q < '0' || *q > '9') return false;
            scanInt32(start, &value);
        }
        total += (uint32_t)value;
    }
    if (pieces <= 1 || (std::size_t)(p - formula) >= FORMULA_TEXT_SIZE) return false;
    *sum = wrapped(total); // a number's text fits the room of a sum
    return true;
}

// The operator applied as calculatenA applies it; false for a division by zero (the box).
Q9_INLINE bool applyOperator(char op, int32_t a, int32_t b, int32_t *value) {
    const uint32_t ua = (uint32_t)a, ub = (uint32_t)b;
    switch (op) {
    case '+': *value = wrapped(ua + ub); return true;
    case '-': *value = wrapped(ua - ub); return true;
    case '*': *value = wrapped(ua * ub); return true;
    case '/':
        if (b == 0) return false;
        *value = wrapped((uint32_t)((int64_t)a / (int64_t)b));
        return true;
    default: *value = wrapped(ua * ub) / 100; return true;
    }
}

bool arithmeticOperator(char op) { return op == '+' || op == '-' || op == '*' || op == '/' || op == '%'; }

// The value of the operator form of those pieces as calculatenA gives it, or false.
bool directOperatorForm(const FormulaPieces &x, DirectObject *d, int32_t *value) {
    if (x.count != 3 || x.textLength >= FORMULA_TEXT_SIZE) return false;
    const char op = x.start[1][0];
    if (!arithmeticOperator(op)) return false;
    int32_t a = 0, b = 0;
    const bool keyed[2] = {x.start[0][0] == '$' && x.length[0] < DIRECT_REFERENCE_SIZE,
                           x.start[2][0] == '$' && x.length[2] < DIRECT_REFERENCE_SIZE};
    return directOperand(d, x.start[0], x.length[0], keyOf(x.start[0] + 1, keyed[0] ? x.length[0] - 1 : 0), &a) &&
           directOperand(d, x.start[2], x.length[2], keyOf(x.start[2] + 1, keyed[1] ? x.length[2] - 1 : 0), &b) &&
           applyOperator(op, a, b, value);
}

// One operand of the common shape read up to its end (a blank or the text's end): its length,
// the key of a "$" piece's name made on the way, and the class of the character it stopped at
// (an operator inside it stops it too).
Q9_INLINE uint8_t scanShapeOperand(const char *start, std::size_t *length, NameKey *k) {
    const char *p = start;
    uint8_t c;
    *k = NameKey{0};
    if (*p == '$')
        for (++p; !(c = charClass(*p)); ++p) addToKey(k, (unsigned char)*p);
    else
        for (; !(c = charClass(*p)); ++p) {
        }
    *length = (std::size_t)(p - start);
    return c;
}

enum { SHAPE_DECLINED = 0, SHAPE_VALUE = 1, SHAPE_OTHER = -1 };

// The common shape, "X op Y" with single blanks, nothing before and blanks at most after, worked
// out in one pass over its text as readPieces and directOperatorForm take it: SHAPE_VALUE with
// the value, SHAPE_DECLINED where directOperatorForm declines, SHAPE_OTHER for another shape.
Q9_INLINE int commonShape(const char *formula, DirectObject *d, int32_t *value) {
    if (charClass(*formula) == PIECE_END) return SHAPE_OTHER;
    std::size_t firstLength;
    NameKey firstKey;
    // The first operator must stand alone, as the second piece.
    if (scanShapeOperand(formula, &firstLength, &firstKey) != PIECE_END) return SHAPE_OTHER;
    const char *p = formula + firstLength;
    if (!*p || !operatorCharacter(p[1]) || p[2] != ' ' || charClass(p[3]) == PIECE_END) return SHAPE_OTHER;
    const char op = p[1], *second = p + 3;
    // An operator inside the second piece is a character like any other there.
    NameKey secondKey{0};
    p = second;
    if (*p == '$')
        for (++p; charClass(*p) != PIECE_END; ++p) addToKey(&secondKey, (unsigned char)*p);
    else
        while (charClass(*p) != PIECE_END) ++p;
    const std::size_t secondLength = (std::size_t)(p - second);
    while (*p == ' ') ++p;
    if (*p) return SHAPE_OTHER;
    if ((std::size_t)(p - formula) >= FORMULA_TEXT_SIZE || !arithmeticOperator(op)) return SHAPE_DECLINED;
    int32_t a = 0, b = 0;
    return directOperand(d, formula, firstLength, firstKey, &a) && directOperand(d, second, secondLength, secondKey, &b) &&
                   applyOperator(op, a, b, value)
               ? SHAPE_VALUE
               : SHAPE_DECLINED;
}
} // namespace

bool calculateDirectly(attribute *a, Q9Obj *object, char *result, std::size_t size, bool following) {
    if (!object || !a->formula || size < 2) return false;
    if (!following) ++g_directFormula;
    DirectObject *d = &g_direct;
    if (!following || d->stretch != g_directFormula || d->object != object)
        *d = DirectObject{g_directFormula, object, nullptr, nullptr, false};
    // As dispatchFormula tells the forms apart.
    const char *formula = a->formula;
    int32_t value = 0;
    if (const int shape = commonShape(formula, d, &value); shape != SHAPE_VALUE) {
        if (shape == SHAPE_DECLINED) return false;
        // A "#" formula is most likely a sum: its form is told without reading its pieces.
        const bool hash = formula[0] == '#', binary = hash && isBinaryFormula(formula);
        if (hash && !binary) {
            if (!directSum(formula, d, size, &value)) return false;
        } else {
            FormulaPieces pieces;
            readPieces(formula, &pieces);
            if (!(binary || (pieces.binary >= 0 ? pieces.binary != 0 : isBinaryFormula(formula) != 0)) ||
                !directOperatorForm(pieces, d, &value))
                return false;
        }
    }
    storeNumber(a, value, result, size);
    a->flags |= ATTR_PRESENT;
    if (debugOn() && !recordSound(a)) Q9_PANIC();
    return true;
}

uint64_t newDirectStretch() { return ++g_directFormula; }

void forgetDirectObject() { g_direct.stretch = 0; }

} // namespace formula_detail

using namespace formula_detail;

int calculateFormulaDirectly(Q9Obj *object, attribute *attr, char *result, std::size_t size, int following) {
    return attr && result && calculateDirectly(attr, object, result, size, following != 0) ? 1 : 0;
}
