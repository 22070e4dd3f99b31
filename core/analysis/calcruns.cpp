// calcruns.cpp: what the calculation dialog's OK runs: the calculus, then for max and min the end
// points, the traced route and the report; for sum and profit the search window of the rows.
#include <initializer_list>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "analysis/analysis_iface.h"
#include "analysis/calculi.h"
#include "analysis/calculi_passes.h"
#include "items/article_tree.h"
#include "model/childtable.h"
#include "frame/diag.h"
#include "frame/options.h"
#include "frame/strlist.h"
#include "frame/terms.h"
#include "frame/utility.h"
#include "list/alloc.h"
#include "list/los.h"
#include "model/attribute.h"
#include "model/diagram.h"
#include "model/env.h"
#include "formula/formula.h"
#include "model/object_utility.h"
#include "model/objects.h"
#include "analysis/rows.h"
#include "analysis/reports_rows.h"

namespace {

bool isFlowNode(const Q9Obj *o) { return o && (o->id == PROCESS_Q9 || o->id == STORE_Q9); }

Q9Obj **outFlows(Q9Obj *o, int *n) {
    *n = 0;
    Q9Obj **list = o ? object_flows(o, CONN_LIST_OUT, n) : nullptr;
    if (*n > Q9_CONN_MAX) *n = Q9_CONN_MAX;
    if (!list) *n = 0;
    return list;
}

bool contains(Q9Obj *const *set, int count, const Q9Obj *o) {
    for (int i = 0; i < count; ++i)
        if (set[i] == o) return true;
    return false;
}

const char *value(const Q9List *row, const char *name) {
    const char *e = lons_find(name, row);
    return e ? ns_value(e) : nullptr;
}

// ---- tracing ----------------------------------------------------------------------------------
enum { TRACE_UNKNOWN = -1, TRACE_NO = 0, TRACE_YES = 1, TRACE_COMPUTING = 2 };

struct Trace {
    const char *n;
    Q9Obj *const *ends;
    int endCount;
};

// A flow met again while it is being computed (a cycle of flows) counts as not traced.
bool flowTraced(const Trace &t, Pipe *f) {
    if (f->traceState == TRACE_COMPUTING) return false;
    if (f->traceState == TRACE_NO || f->traceState == TRACE_YES) return f->traceState == TRACE_YES;
    f->traceState = TRACE_COMPUTING;
    bool traced = false;
    int row = findObjAttrIndex(t.n, f);
    if (row >= 0) {
        refTraceStep first{nullptr, f, row, static_cast<attribute *>(f->attributes->elements[row]), nullptr};
        char result[FORMULA_TEXT_SIZE];
        evaluateAttribute(result, sizeof result, getCalcDepth(), f, t.n, f, &first, first.attr);
        Q9Obj *target = f->target;
        if (result[0] != '0' && isFlowNode(target)) {
            if (contains(t.ends, t.endCount, target)) {
                traced = true;
            } else {
                int n = 0;
                Q9Obj **out = outFlows(target, &n);
                for (int i = 0; i < n && !traced; ++i)
                    if (out[i] && out[i]->id == PIPE_Q9) traced = flowTraced(t, static_cast<Pipe *>(out[i]));
            }
        }
    }
    f->traceState = traced ? TRACE_YES : TRACE_NO;
    return traced;
}

void markRows(Q9List *rows, const char *name, const char *traced) {
    const char *key = translate("NAMN");
    char entry[ROW_ENTRY_SIZE];
    make_namedstring(entry, sizeof entry, traced, "1");
    for (uint32_t i = 0; rows && i < rows->count; ++i) {
        Q9List *row = static_cast<Q9List *>(rows->elements[i]);
        const char *named = row ? value(row, key) : nullptr;
        if (!named || std::strcmp(named, name) != 0) continue;
        int at = lons_index(traced, row);
        if (at >= 0) wfree(lons_replaceCopy(row, entry, (uint32_t)at));
        else lons_appendCopy(row, entry);
    }
}

void markTraced(Env *env, Q9List *rows, Pipe *f, const char *traced) {
    for (Q9Obj *end : {f->source, f->target}) {
        if (!isFlowNode(end)) continue;
        set_marked_object(end, 1);
        insertMarked(end, env);
    }
    for (Q9Obj *o : {static_cast<Q9Obj *>(f), f->source, f->target}) {
        if (!o) continue;
        setObjAttr(o, traced, "1");
        markRows(rows, o->name, traced);
    }
}


// Marks off, trace marks cleared, all drawn anew and the focus back, when the window is there.
void abandonedView(Q9Window window, bool clearTrace) {
    if (!isChildWindow(window)) return;
    Env *env = GetChildEnv(window);
    if (!env) return;
    unmarkmarked(env);
    if (clearTrace) clearFlowArticleMarks(env);
    redraw_all_objects(env);
    calcHooks().focusDiagram(window);
}

} // namespace

int calcEndPoints(Env *env, const Q9List *rows, int choice, const char *n, Q9Obj **out, int max) {
    if (!env || !rows || !out || max <= 0) return 0;
    char acc[CALC_NAME_SIZE + 16];
    std::snprintf(acc, sizeof acc, "ACC_%s", n);
    const char *terminator = translate("TERMINATOR");
    bool any = false;
    long best = 0;
    for (uint32_t i = 0; i < rows->count; ++i) {
        const Q9List *row = static_cast<const Q9List *>(rows->elements[i]);
        const char *v = row && lons_find(terminator, row) ? value(row, acc) : nullptr;
        if (!v) continue;
        long x = std::strtol(v, nullptr, 10);
        if (!any || (choice == CALC_MIN ? x < best : x > best)) best = x;
        any = true;
    }
    int count = 0;
    for (uint32_t i = 0; any && i < rows->count && count < max; ++i) {
        const Q9List *row = static_cast<const Q9List *>(rows->elements[i]);
        const char *v = row && lons_find(terminator, row) ? value(row, acc) : nullptr;
        if (!v || std::strtol(v, nullptr, 10) != best) continue;
        Q9Obj *o = findRowObject(env, row);
        if (!o || (o->id != PROCESS_Q9 && o->id != STORE_Q9 && o->id != TERMINAL_Q9)) continue;
        if (!contains(out, count, o)) out[count++] = o;
    }
    // Only the last objects of a chain stay.
    bool drop[CALC_TABLE_SIZE * 4] = {false};
    for (int i = 0; i < count; ++i) {
        int k = 0;
        Q9Obj **flows = outFlows(out[i], &k);
        for (int j = 0; j < k && !drop[i]; ++j) {
            Pipe *f = flows[j] && flows[j]->id == PIPE_Q9 ? static_cast<Pipe *>(flows[j]) : nullptr;
            if (f && f->target != out[i] && contains(out, count, f->target)) drop[i] = true;
        }
    }
    int kept = 0;
    for (int i = 0; i < count; ++i)
        if (!drop[i]) out[kept++] = out[i];
    return kept;
}

int traceAllFlows(Env *env, Q9List *rows, const char *n, Q9Obj *const *ends, int endCount) {
    if (!env) return 0;
    for (int i = 0; i < env->nextObj && i < ENV_TABLE_SIZE; ++i)
        if (env->objTab[i] && env->objTab[i]->id == PIPE_Q9) static_cast<Pipe *>(env->objTab[i])->traceState = TRACE_UNKNOWN;
    Trace t{n, ends, endCount};
    for (int i = 0; i < env->nextObj && i < ENV_TABLE_SIZE; ++i) {
        Q9Obj *o = env->objTab[i];
        if (!o || o->id != PIPE_Q9 || static_cast<Pipe *>(o)->traceState != TRACE_UNKNOWN) continue;
        if (runFormula([&] { flowTraced(t, static_cast<Pipe *>(o)); })) {
            if (gOptions.debug.current) awBeep(440, 20, fileNamePart(__FILE__), __LINE__);
            return 0;
        }
    }
    const char *traced = translate("SPÅRAD");
    for (int i = 0; i < env->nextObj && i < ENV_TABLE_SIZE; ++i) {
        Q9Obj *o = env->objTab[i];
        if (o && o->id == PIPE_Q9 && static_cast<Pipe *>(o)->traceState == TRACE_YES) markTraced(env, rows, static_cast<Pipe *>(o), traced);
    }
    redraw_all_objects(env);
    return 1;
}

void calcStartCommands(const Q9List *rows, const char *aspect, const char *n, strlist *commands) {
    if (!commands) return;
    char line[2048], word[CALC_NAME_SIZE + 64];
    strlist_append(commands, "dölj");
    std::snprintf(line, sizeof line, "%s", "kolumnlista");
    const char *traced = translate("SPÅRAD"), *terminator = translate("TERMINATOR");
    if (anyRowHas(rows, traced)) appendCalcWord(line, sizeof line, traced);
    if (anyRowHas(rows, terminator)) appendCalcWord(line, sizeof line, terminator);
    std::snprintf(word, sizeof word, "ACC_%s", n);
    appendCalcWord(line, sizeof line, word);
    appendCalcWord(line, sizeof line, translate("TYP"));
    appendCalcWord(line, sizeof line, translate("BETECKNING"));
    std::snprintf(word, sizeof word, "B_%s", n);
    appendCalcWord(line, sizeof line, word);
    if (calcRowsOfType(rows, "process")) {
        std::snprintf(word, sizeof word, "%s_%s", translate("PROCESS"), aspect);
        appendCalcWord(line, sizeof line, word);
    }
    if (calcRowsOfType(rows, "lager")) {
        std::snprintf(word, sizeof word, "%s_%s", translate("LAGER"), aspect);
        appendCalcWord(line, sizeof line, word);
    }
    if (calcRowsOfType(rows, "flöde")) {
        std::snprintf(word, sizeof word, "%s_%s", translate("TRANSPORT"), aspect);
        appendCalcWord(line, sizeof line, word);
        appendCalcWord(line, sizeof line, translate("FRÅN"));
        appendCalcWord(line, sizeof line, translate("TILL"));
    }
    appendCalcWord(line, sizeof line, translate("TOPSORTORDNING"));
    strlist_append(commands, line);
    std::snprintf(line, sizeof line, "%s %s=%s %s=%s ACC_%s=%s", "sorteringslista", traced, "fallande", terminator,
                  "fallande", n, "stigande");
    strlist_append(commands, line);
    strlist_append(commands, "visa");
}

void calculationsNow(Env *env, int choice, const char *aspect, const char *op) {
    if (!env) return;
    Q9Window window = env->hwnd;
    Q9Instance instance = env->instance;
    Q9List *rows = createlist(64);
    strlist *commands = nullptr;
    if (!rows || !strlist_create(&commands, 8) || !commands) {
        calcNoMemoryBox(window);
        if (rows) lolons_free(rows);
        return;
    }
    char n[CALC_NAME_SIZE + 32];
    std::snprintf(n, sizeof n, "%s_%s", op, aspect);
    clearFlowArticleMarks(env);
    int abandoned = minmaxCalculusCmd(env, rows, choice, aspect, op);
    if (abandoned) {
        abandonedView(window, false);
    } else if (!isChildWindow(window) || GetChildEnv(window) != env) {
        calcDiagramGoneBox();
    } else if (rows->count > 0) {
        Q9Obj *ends[CALC_TABLE_SIZE * 4];
        int endCount = calcEndPoints(env, rows, choice, n, ends, CALC_TABLE_SIZE * 4);
        unmarkmarked(env);
        if (!traceAllFlows(env, rows, n, ends, endCount)) {
            abandonedView(window, true);
        } else {
            calcStartCommands(rows, aspect, n, commands);
            char text[CALC_NAME_SIZE + 64];
            std::snprintf(text, sizeof text, "%s: %s", translate("Kalkyl"), n);
            calcHooks().showArticleText(text, 1);
            openReportWindow(window, instance, rows, commands, n);
        }
    }
    strlist_free(commands);
    lolons_free(rows);
}

namespace {
// Runs a calculus into new rows and lists them in a search window when the diagram window is
// still there. 1 when the calculus ran to its end.
template <typename Calculus> int listCalculusRows(Env *env, Calculus calculus) {
    Q9Window window = env->hwnd;
    Q9Instance instance = env->instance;
    Q9List *rows = createlist(64);
    if (!rows) {
        calcNoMemoryBox(window);
        return 0;
    }
    int done = !calculus(rows);
    if (!done) abandonedView(window, false);
    else if (rows->count > 0 && isChildWindow(window)) openSearchToolTitled(window, instance, rows);
    lolons_free(rows);
    return done;
}
} // namespace

void sumNow(Env *env, const char *aspect, const char *op) {
    if (!env) return;
    listCalculusRows(env, [&](Q9List *rows) { return sumCalculusCmd(env, rows, aspect, op); });
}

void erpNow(Env *env, int radioId) {
    if (!env) return;
    const char *word;
    int choice;
    switch (radioId) {
    case CALC_RADIO_COST: word = "KOSTNAD", choice = CALC_COST; break;
    case CALC_RADIO_REVENUE: word = "INTÄKT", choice = CALC_REVENUE; break;
    case CALC_RADIO_PROFIT: word = "VINST", choice = CALC_PROFIT_CHOICE; break;
    default: Q9_PANIC(); return;
    }
    Q9Window window = env->hwnd;
    if (listCalculusRows(env, [&](Q9List *rows) { return erpCalculus(env, rows, choice); }) && isChildWindow(window)) {
        char text[128];
        std::snprintf(text, sizeof text, "%s: %s", translate("Kalkyl"), translate(word));
        calcHooks().showArticleText(text, 0);
    }
}
