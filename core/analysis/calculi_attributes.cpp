// calculi_attributes.cpp: the attributes a calculus generates on the visited processes and
// stores and on their in-flows, checked against what they are expected to hold on every pass.
#include "analysis/calculi_run.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "analysis/ancestors.h"
#include "frame/terms.h"
#include "model/attribute.h"
#include "formula/formula.h"
#include "model/object_utility.h"

namespace calc_detail {

namespace {

const char *baseOf(const Q9Obj *o) { return translate(o->id == STORE_Q9 ? "LAGER" : "PROCESS"); }

// The draw of -simulation: a negative N draws as its size does.
int simulatedValue(const Run &r) {
    int n = r.simulation < 0 ? (r.simulation == INT32_MIN ? INT32_MAX : -r.simulation) : r.simulation;
    return calcHooks().randomBelow(n);
}

} // namespace

// ---- expected contents ------------------------------------------------------------------------
void expectedBFormula(const Run &r, Q9Obj *o, char *out, std::size_t size) {
    out[0] = 0;
    int n = 0;
    Q9Obj **in = inFlowsOf(o, &n);
    std::size_t used = 0;
    // Appends the texts; false when they do not fit with the terminator.
    auto append = [&](std::initializer_list<const char *> texts) {
        for (const char *text : texts) {
            const std::size_t length = std::strlen(text);
            if (length >= size - used) return false;
            std::memcpy(out + used, text, length + 1);
            used += length;
        }
        return true;
    };
    for (int i = 0; i < n; ++i) {
        const char *id = idOf(in[i]);
        if (!id) continue;
        // "#op $ID.ACC_OP_A" for the first argument, " $ID.ACC_OP_A" for the others.
        const bool fits = used == 0 ? append({"#", r.lowOp, " $", id, ".ACC_", r.op, "_", r.aspect})
                                    : append({" $", id, ".ACC_", r.op, "_", r.aspect});
        if (!fits) {
            // Too long for the buffer: marked so that the length check refuses it.
            std::memset(out, 'x', size - 1);
            out[size - 1] = 0;
            return;
        }
    }
}

namespace {

// ---- ensuring ---------------------------------------------------------------------------------
attribute *findIn(Q9List *list, const char *name) {
    int i = findAttribute(name, list);
    return i >= 0 ? static_cast<attribute *>(list->elements[i]) : nullptr;
}

// Appends the attribute when absent; 1 when it was appended.
int ensure(Q9List *list, const char *name, const char *text, int kind) {
    if (findAttribute(name, list) >= 0) return 0;
    return addAttribute(list, name, text, kind, generatedByText());
}

// The same with its text written by text(buffer, size) only when it is appended.
template <class Text> int ensureWritten(Q9List *list, const char *name, int kind, Text &&text) {
    if (findAttribute(name, list) >= 0) return 0;
    char buffer[FORMULA_TEXT_SIZE];
    text(buffer, sizeof buffer);
    return addAttribute(list, name, buffer, kind, generatedByText());
}

// A generated value: a draw under -simulation (drawn whether or not the attribute is there),
// else "0".
int ensureValue(const Run &r, Q9List *list, const char *name) {
    if (!r.simulation) return ensure(list, name, "0", ATTR_VALUE_ROW);
    char text[16];
    cut(text, sizeof text, "%d", simulatedValue(r));
    return ensure(list, name, text, ATTR_VALUE_ROW);
}


bool same(const char *a, const char *b) { return a && b && std::strcmp(a, b) == 0; }

// B of a process or store against what is expected. 1 when it changed.
int compareB(attribute *b, const char *expectedValue, const char *expectedFormula) {
    if (expectedValue) {
        if (!b->formula) {
            if (same(b->value, expectedValue) || same(b->comment, expectedValue)) return 0;
            b->flags |= ATTR_DEVIATION;
            setAttributeText(b, ATTR_TEXT_COMMENT, expectedValue);
            return 1;
        }
        setAttributeText(b, ATTR_TEXT_FORMULA, nullptr);
        setAttributeText(b, ATTR_TEXT_VALUE, expectedValue);
        b->flags |= ATTR_PRESENT;
        return 1;
    }
    if (same(b->formula, expectedFormula) || same(b->comment, expectedFormula)) return 0;
    b->flags |= ATTR_DEVIATION;
    setAttributeText(b, ATTR_TEXT_COMMENT, expectedFormula);
    return 1;
}

// The ID attribute follows B's deviation with B's comment, '#' turned into '@'. 1 when changed.
int followDeviation(attribute *id, const attribute *b) {
    if (!id || !b || !(b->flags & ATTR_DEVIATION)) return 0;
    char comment[FORMULA_TEXT_SIZE];
    cut(comment, sizeof comment, "%s", b->comment ? b->comment : "");
    if (char *hash = std::strchr(comment, '#')) *hash = '@';
    if ((id->flags & ATTR_DEVIATION) && same(id->comment, comment)) return 0;
    id->flags |= ATTR_DEVIATION;
    setAttributeText(id, ATTR_TEXT_COMMENT, comment);
    return 1;
}

// The share of -simulation for a flow out of the source: of what the other out-flows leave.
int simulatedShare(const Run &r, Q9Obj *source, Q9Obj *flow, const char *name) {
    int n = 0;
    Q9Obj **out = outFlowsOf(source, &n);
    long remainder = 100;
    bool everyOtherHasOne = true;
    for (int i = 0; i < n; ++i) {
        if (!out[i] || out[i] == flow) continue;
        const char *v = getObjAttrValue(name, out[i]);
        long share = v ? std::strtol(v, nullptr, 10) : 0;
        if (share != 0) {
            if (remainder > -1000000 && remainder < 1000000) remainder -= share;
        } else {
            everyOtherHasOne = false;
        }
    }
    // Nothing left to share (the others hold 100 or more): this flow gets none.
    if (remainder <= 0) return 0;
    if (everyOtherHasOne) return (int)remainder;
    return calcHooks().randomBelow((int)remainder) / 3 + 1;
}

// The attributes of one in-flow; 1 when any was added.
int prepareAttributes(Run &r, Pipe *f) {
    Q9List *list = f->attributes;
    if (!list) return 0;
    Q9Obj *s = f->source, *t = f->target;
    const char *sid = idOf(s), *tid = idOf(t);
    char text[FORMULA_TEXT_SIZE];
    int added = 0;
    bool sum = r.kind != CALC_MINMAX;

    added |= ensureValue(r, list, r.transportName);

    if (sum && isFlowNode(s)) {
        if (findAttribute(r.shareName, list) < 0) {
            if (r.simulation) cut(text, sizeof text, "%d", simulatedShare(r, s, f, r.shareName));
            else cut(text, sizeof text, "0");
            added |= ensure(list, r.shareName, text, ATTR_VALUE_ROW);
        }
    }
    if (!sum) {
        added |= ensureWritten(list, r.accName, ATTR_FORMULA_ROW, [&](char *out, std::size_t size) {
            if (isFlowNode(s) && sid) cut(out, size, "$TRANSPORT_%s + $%s.ACC_%s_%s", r.aspect, sid, r.op, r.aspect);
            else cut(out, size, "$TRANSPORT_%s", r.aspect);
        });
    } else {
        // Only a process or store has the share and the accumulated value the formula reads.
        if (isFlowNode(s) && sid) {
            added |= ensureWritten(list, r.bName, ATTR_FORMULA_ROW, [&](char *out, std::size_t size) {
                cut(out, size, "$PROCENTANDEL_%s %% $%s.ACC_%s_%s", r.aspect, sid, r.op, r.aspect);
            });
        } else {
            added |= ensure(list, r.bName, "0", ATTR_VALUE_ROW);
        }
        added |= ensureWritten(list, r.accName, ATTR_FORMULA_ROW, [&](char *out, std::size_t size) {
            cut(out, size, "$TRANSPORT_%s + $B_%s_%s", r.aspect, r.op, r.aspect);
        });
    }
    if (!sum && tid) {
        added |= ensureWritten(list, r.opName, ATTR_FORMULA_ROW, [&](char *out, std::size_t size) {
            cut(out, size, "$ID = $%s.ID_%s_%s", tid, r.op, r.aspect);
        });
    }
    if (added) f->avancerat = 1;
    return added;
}

// The attributes of a visited process or store; 1 when any was added or changed.
int prepareObject(Run &r, Q9Obj *o) {
    Q9List *list = getQ9ObjAttr(o);
    if (!list) return 0;
    char text[FORMULA_TEXT_SIZE], formula[FORMULA_TEXT_SIZE];
    int changed = 0;
    const char *base = baseOf(o);

    changed |= ensureValue(r, list, r.baseName[o->id == STORE_Q9 ? 1 : 0]);

    expectedBFormula(r, o, formula, sizeof formula);
    const char *bName = r.bName;
    attribute *b = findIn(list, bName);
    if (!b) {
        changed |= formula[0] ? ensure(list, bName, formula, ATTR_FORMULA_ROW) : ensure(list, bName, "0", ATTR_VALUE_ROW);
        b = findIn(list, bName);
    } else {
        changed |= compareB(b, formula[0] ? nullptr : "0", formula);
    }

    if (r.kind == CALC_MINMAX) {
        const char *name = r.idName;
        attribute *id = findIn(list, name);
        if (!id) {
            if (b && b->formula) {
                cut(text, sizeof text, "%s", b->formula);
                if (char *hash = std::strchr(text, '#')) *hash = '@';
                changed |= ensure(list, name, text, ATTR_FORMULA_ROW);
            } else {
                changed |= ensure(list, name, "", ATTR_VALUE_ROW);
            }
            id = findIn(list, name);
        }
        // b stays where it was found: a record appended after it does not move it.
        changed |= followDeviation(id, b);
    }

    changed |= ensureWritten(list, r.accName, ATTR_FORMULA_ROW, [&](char *out, std::size_t size) {
        cut(out, size, "$B_%s_%s + $%s_%s", r.op, r.aspect, base, r.aspect);
    });
    return changed;
}

void addChanged(Run &r, Q9Obj *o) {
    for (int i = 0; i < r.changedCount; ++i)
        if (r.changed[i] == o) return;
    if (r.changedCount < CALC_TABLE_SIZE) r.changed[r.changedCount++] = o;
}

// VINST of an object or flow becomes revenue less cost.
void applyProfitFormula(Q9Obj *o) {
    Q9List *list = getQ9ObjAttr(o);
    if (!list) return;
    const char *base = o->id == PIPE_Q9 ? "TRANSPORT" : o->id == STORE_Q9 ? "LAGER" : "PROCESS";
    char name[64], text[160];
    cut(name, sizeof name, "%s_%s", translate(base), translate("VINST"));
    attribute *a = findIn(list, name);
    if (!a || a->formula) return;
    cut(text, sizeof text, "$%s_%s - $%s_%s", translate(base), translate("INTÄKT"), translate(base), translate("KOSTNAD"));
    setAttributeText(a, ATTR_TEXT_FORMULA, text);
    a->flags &= ~(uint32_t)ATTR_PRESENT;
}

} // namespace

int enforceAttributes(Run &r) {
    r.changedCount = 0;
    r.flowCount = 0;
    int any = 0;
    for (int v = 0; v < visitedCount(); ++v) {
        Q9Obj *o = visitedAt(v);
        if (!getQ9ObjAttr(o)) continue;
        int changed = prepareObject(r, o);
        int n = 0;
        Q9Obj **in = inFlowsOf(o, &n);
        for (int i = 0; i < n; ++i) {
            Pipe *f = asFlow(in[i]);
            if (!f) continue;
            if (r.flowCount < FLOWS_MAX) r.flows[r.flowCount++] = f;
            changed |= prepareAttributes(r, f);
        }
        if (changed) addChanged(r, o);
        any |= changed;
    }
    if (r.kind == CALC_PROFIT) {
        for (int i = 0; i < r.changedCount; ++i) applyProfitFormula(r.changed[i]);
        for (int i = 0; i < r.flowCount; ++i) applyProfitFormula(r.flows[i]);
    }
    return any;
}

} // namespace calc_detail
