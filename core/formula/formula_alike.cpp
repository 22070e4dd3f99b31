// formula_alike.cpp: whether every formula of a diagram evaluates alike wherever it is worked
// out, read from the texts and the objects' "ID" values without evaluating anything.
#include <cstring>

#include "list/alloc.h"
#include "model/env.h"
#include "formula/formula.h"
#include "formula/formula_direct.h"
#include "formula/formula_functions.h"
#include "formula/formula_ids.h"
#include "formula/formula_names.h"
#include "formula/formula_numbers.h"
#include "formula/formula_objects.h"
#include "formula/formula_scan.h"
#include "formula/formula_scratch.h"
#include "formula/formula_sizes.h"
#include "model/object_utility.h"

using namespace formula_detail;

namespace {
// Read from the texts alone, what an evaluation of every formula of a diagram would meet. A
// formula settles when no box can come of it (a malformed operator form, a division by zero,
// an unknown function, a reference that finds no attribute, a row with neither value nor
// formula), its references form no cycle, the depth it uses stays far from the limit, and no
// text is long enough to be cut in an operand's buffer: then its value is the same at any
// depth, in any buffer, with or without other values already stored.
enum { SETTLED_DEPTH = CALC_DEPTH_DEFAULT / 2, ROW_UNSEEN = -1, ROW_ON_PATH = -2 };
// A list gets its name table made for the check from so many formulas of its own and rows on.
enum { TABLE_FORMULAS = 8, TABLE_ROWS = 17 };

struct SettledCheck {
    Env *env;
    int32_t count;
    Lookups *lookups;
    const Q9List **lists; // per object, its attributes
    int32_t *first; // per object, where its rows begin in depth, then (from count on) its formulas
    int32_t *depth; // per row: ROW_UNSEEN, ROW_ON_PATH, or the depth its evaluation uses
    uint64_t stretch; // names are found through the lists' tables, checked once in the check
    bool unsettled;

    int fail() {
        unsettled = true;
        return SETTLED_DEPTH;
    }
    int row(int32_t object, int32_t index, int used);
    int name(int32_t object, const Q9List *list, const char *key, std::size_t length);
    int reference(int32_t object, const char *key, std::size_t length, int used);
    int formula(int32_t object, const char *formula, int used);
    template <int MAX> int arguments(int32_t object, const SplitArguments<MAX> *split, int used);
};

bool textFitsOperand(const char *text) { return !text || std::strlen(text) < FORMULA_OPERAND_SIZE - 1; }

// The depth a row's evaluation uses below its own level: 0 for a value.
int SettledCheck::row(int32_t object, int32_t index, int used) {
    const Q9List *list = lists[object];
    const attribute *a = list && index >= 0 && (uint32_t)index < list->count
                             ? static_cast<const attribute *>(list->elements[index])
                             : nullptr;
    if (!a || !a->formula) return 0;
    int32_t &known = depth[first[object] + index];
    if (known >= 0) return known;
    if (known == ROW_ON_PATH || used >= SETTLED_DEPTH) return fail(); // a cycle, or too deep
    known = ROW_ON_PATH;
    const int uses = formula(object, a->formula, used);
    if (uses >= SETTLED_DEPTH) return fail();
    known = uses;
    return uses;
}

// findAttribute's answer for the key in the list of that object. A table pays where the object's
// own formulas ask it many times; a list asked a few times (the short lists of a calculus,
// reached along its flows) is scanned, unless its table is at hand.
int SettledCheck::name(int32_t object, const Q9List *list, const char *key, std::size_t length) {
    if (!list) return -1;
    if (NameIndex *x = nameIndexHeld(list, stretch)) return rowInIndex(x, key, length);
    if (first[count + object] >= TABLE_FORMULAS && list->count >= TABLE_ROWS)
        return findNameInRun(key, length, list, stretch);
    return scanForName(key, length, list);
}

// As evaluatenA resolves it: an own attribute by the whole key (the text after '$', of that
// length, read in place), else OBJ.KEY by "ID".
int SettledCheck::reference(int32_t object, const char *key, std::size_t length, int used) {
    const int own = name(object, lists[object], key, length);
    if (own >= 0) return 1 + row(object, own, used + 1);
    const char *dot = static_cast<const char *>(std::memchr(key, '.', length));
    if (!dot) return fail();
    const std::size_t idLength = (std::size_t)(dot - key), keyLength = length - idLength - 1;
    if (idLength >= FORMULA_PART_SIZE || keyLength >= FORMULA_PART_SIZE) return fail();
    char id[FORMULA_PART_SIZE];
    std::memcpy(id, key, idLength);
    id[idLength] = 0;
    int matches = 0;
    int32_t at = -1;
    Q9Obj *target = objectById(lookups, env, count, id, &matches, &at);
    const int index = matches == 1 && at >= 0 ? name(at, getQ9ObjAttr(target), dot + 1, keyLength) : -1;
    if (index < 0 || at < 0) return fail();
    return 1 + row(at, index, used + 1);
}

template <int MAX> int SettledCheck::arguments(int32_t object, const SplitArguments<MAX> *split, int used) {
    int uses = 0;
    for (int i = 1; i < split->count && !unsettled; ++i)
        if (split->pieces[i][0] == '$') {
            const int u = reference(object, split->pieces[i] + 1, std::strlen(split->pieces[i] + 1), used);
            if (u > uses) uses = u;
        }
    return uses;
}

// As dispatchFormula takes it apart.
int SettledCheck::formula(int32_t object, const char *text, int used) {
    if (isBinaryFormula(text)) {
        // Its pieces at blanks as splitAtChar cuts a copy of it (the check has seen that the
        // formula fits an operand's buffer uncut), read where they stand.
        const char *piece[4];
        std::size_t size[4];
        int pieces = 0;
        for (const char *p = text; pieces < 4;) {
            while (*p == ' ') ++p;
            if (!*p) break;
            piece[pieces] = p;
            while (*p && *p != ' ') ++p;
            size[pieces] = (std::size_t)(p - piece[pieces]);
            ++pieces;
        }
        if (pieces != 3 || !std::strchr("+-*/%=", piece[1][0])) return fail();
        // Only blanks follow the divisor: read in place it is the number of its split copy.
        if (piece[1][0] == '/' && (piece[2][0] == '$' || textNumber(piece[2]) == 0)) return fail();
        int uses = 0;
        for (int i = 0; i < 3; i += 2)
            if (piece[i][0] == '$') {
                const int u = reference(object, piece[i] + 1, size[i] - 1, used + 1);
                if (u > uses) uses = u;
            }
        return 1 + uses;
    }
    switch (text[0]) {
    case '$': return reference(object, text + 1, std::strlen(text + 1), used);
    case '#': {
        Scratch<HashArguments> split;
        splitFormula(split.get(), text, FORMULA_HASH_ARGUMENTS);
        if (split->count <= 1) return 0;
        if (functionKind(split->pieces[0] + 1, true) == FUNCTION_UNKNOWN) return fail();
        return arguments(object, split.get(), used);
    }
    case '@': {
        Scratch<AtArguments> split;
        const int length = (int)std::strlen(text);
        splitFormula(split.get(), text, length > 0 ? length : 1);
        if (split->count <= 1) return 0;
        if (functionKind(split->pieces[0] + 1, false) == FUNCTION_UNKNOWN) return fail();
        return arguments(object, split.get(), used);
    }
    default: return 0;
    }
}
} // namespace

int formulasEvaluateAlike(Env *env) {
    if (!env) return 0;
    FormulaLookupScope scope;
    // Nothing changes a list while the check reads the texts.
    SettledCheck c{env, envObjectCount(env), currentLookups(), nullptr, nullptr, nullptr, newDirectStretch(), false};
    if (!c.lookups) return 0;
    int32_t rows = 0;
    for (int32_t i = 0; i < c.count; ++i) {
        const Q9Obj *o = env->objTab[i];
        const Q9List *list = o && objectAttributeSlot(const_cast<Q9Obj *>(o)) ? getQ9ObjAttr(o) : nullptr;
        if (!list) continue;
        if (diagramOf(o) != env) return 0; // its references would look elsewhere
        for (uint32_t k = 0; k < list->count; ++k) {
            const attribute *a = static_cast<const attribute *>(list->elements[k]);
            if (!a) continue;
            // Neither value nor formula is the box of a referenced row; a formula "ID" changes
            // where references lead while the diagram is worked out.
            if ((!a->formula && !a->value) || !textFitsOperand(a->formula) || !textFitsOperand(a->value) ||
                (a->formula && isIdColumn(a->column)))
                return 0;
        }
        rows += (int32_t)list->count;
    }
    const std::size_t objects = (std::size_t)(c.count > 0 ? c.count : 1);
    c.lists = static_cast<const Q9List **>(wmalloc2(sizeof(const Q9List *) * objects));
    c.first = static_cast<int32_t *>(wmalloc2(sizeof(int32_t) * 2 * objects));
    c.depth = static_cast<int32_t *>(wmalloc2(sizeof(int32_t) * (std::size_t)(rows > 0 ? rows : 1)));
    for (int32_t i = 0, at = 0; i < c.count; ++i) {
        c.first[i] = at;
        const Q9List *list = env->objTab[i] && objectAttributeSlot(env->objTab[i]) ? getQ9ObjAttr(env->objTab[i]) : nullptr;
        c.lists[i] = list; // what the references reach: objects with attributes
        at += list ? (int32_t)list->count : 0;
        int32_t &formulas = c.first[c.count + i];
        formulas = 0;
        for (uint32_t k = 0; list && k < list->count; ++k)
            if (const attribute *a = static_cast<const attribute *>(list->elements[k]); a && a->formula) ++formulas;
    }
    for (int32_t r = 0; r < rows; ++r) c.depth[r] = ROW_UNSEEN;
    for (int32_t i = 0; i < c.count && !c.unsettled; ++i)
        for (uint32_t k = 0; c.lists[i] && k < c.lists[i]->count && !c.unsettled; ++k)
            if (const attribute *a = static_cast<const attribute *>(c.lists[i]->elements[k]); a && a->formula)
                c.row(i, (int32_t)k, 0);
    wfree(c.lists);
    wfree(c.first);
    wfree(c.depth);
    return c.unsettled ? 0 : 1;
}
