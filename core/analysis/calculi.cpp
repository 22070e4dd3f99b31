// calculi.cpp: the min/max, sum and profit calculi: generated attributes along the flows, the
// passes of the update list, the rows of the visited objects and the collected flows.
#include "analysis/calculi.h"
#include "analysis/calculi_passes.h"
#include "analysis/calculi_run.h"

#include <cstdarg>
#include <initializer_list>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "analysis/analysis_iface.h"
#include "analysis/reports.h"
#include "analysis/reports_rows.h"
#include "analysis/ancestors.h"
#include "model/childtable.h"
#include "frame/command_ids.h"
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
#include "hook_table.h"

namespace {

// ---- the hooks --------------------------------------------------------------------------------
int noMainWindow() {
    Q9_PANIC();
    return 0;
}
void noFocus(Q9Window) { Q9_PANIC(); }
void noArticleText(const char *, int) { Q9_PANIC(); }
int libraryRandom(int n) { return n > 0 ? std::rand() % n : 0; }

CalcHooks hookDefaults() { return CalcHooks{noMainWindow, noFocus, noArticleText, libraryRandom}; }
CalcHooks g_hooks = hookDefaults();

} // namespace

namespace calc_detail {

// ---- small texts ------------------------------------------------------------------------------
void cut(char *buffer, std::size_t size, const char *format, ...) {
    va_list ap;
    va_start(ap, format);
    int n = std::vsnprintf(buffer, size, format, ap);
    va_end(ap);
    if (n < 0 && size) buffer[0] = 0;
}

bool isFlowNode(const Q9Obj *o) { return o && (o->id == PROCESS_Q9 || o->id == STORE_Q9); }

const char *idOf(const Q9Obj *o) {
    const char *id = o ? getObjAttrValue("ID", o) : nullptr;
    return id && *id ? id : nullptr;
}

// The flows into (or out of) a process or store; none for another object.
Q9Obj **inFlowsOf(Q9Obj *o, int *count) {
    *count = 0;
    return isFlowNode(o) ? object_flows(o, CONN_LIST_IN, count) : nullptr;
}

Q9Obj **outFlowsOf(Q9Obj *o, int *count) {
    *count = 0;
    return isFlowNode(o) ? object_flows(o, CONN_LIST_OUT, count) : nullptr;
}

Pipe *asFlow(Q9Obj *o) { return o && o->id == PIPE_Q9 ? static_cast<Pipe *>(o) : nullptr; }

} // namespace calc_detail

using namespace calc_detail;

namespace {

int kindIndex(int kind) { return kind == CALC_SUM ? 1 : kind == CALC_PROFIT ? 2 : 0; }
const char *calculusName(int kind) {
    static const char *const names[] = {"min/max-kalkyl", "summerings-kalkyl", "vinst-kalkyl"};
    return translate(names[kindIndex(kind)]);
}

const char *calcHint(Q9Window owner) { return menuHelpHint(owner, ID_SADTTOOLS_CALC); }

bool wasMarkedBefore(const Run &r, const Q9Obj *o) {
    for (int i = 0; i < r.startMarkedCount; ++i)
        if (r.startMarked[i] == o) return true;
    return false;
}

// ---- limits checked before the first pass -------------------------------------------------------
// A formula the engine could not hold refuses the run, naming the object. 1 when all fit.
int formulasFit(Run &r) {
    char formula[FORMULA_TEXT_SIZE * 2];
    for (int v = 0; v < visitedCount(); ++v) {
        Q9Obj *o = visitedAt(v);
        expectedBFormula(r, o, formula, sizeof formula);
        if (std::strlen(formula) > CALC_FORMULA_MAX) {
            messageBoxF(r.window, Q9_MB_ICONEXCLAMATION, translate("Q9 - Fel vid kalkyl"), "%s %s \"%s\".",
                        translate("För lång formel att generera för"), object_kind_name(o, KIND_NOUN_DEFINITE), get_object_label(o));
            return 0;
        }
    }
    return 1;
}

// Blocks a run may need at most: the generated attributes (record and three texts), a row per
// visited object and collected flow with every attribute of it, and the update list; three
// row sets and their merge for the profit calculus.
long blocksNeeded(const Run &r) {
    long attributes = 0, rowEntries = 0, rows = 0;
    for (int v = 0; v < visitedCount(); ++v) {
        Q9Obj *o = visitedAt(v);
        Q9List *list = getQ9ObjAttr(o);
        if (!list) continue;
        attributes += 4;
        rowEntries += (long)list->count + 4 + 8;
        ++rows;
        int n = 0;
        Q9Obj **in = inFlowsOf(o, &n);
        for (int i = 0; i < n; ++i) {
            Q9List *fl = getQ9ObjAttr(in[i]);
            if (!fl) continue;
            attributes += 5;
            rowEntries += (long)fl->count + 5 + 8;
            ++rows;
        }
    }
    long perSet = rowEntries + rows * 2 + 4;
    long sets = r.kind == CALC_PROFIT ? 4 : 1;
    // The attributes' list arrays grow; the update list is a list of the same rows.
    return attributes * 4 + rows * 2 + perSet * sets + (rows + 4) + 256;
}

int budgetFits(const Run &r) {
    long free = (long)WMALLOC_LIMIT - (long)wallocCount();
    // Room stays for what the user does while the update list is open.
    return blocksNeeded(r) + 2048 < free;
}

// ---- rows ---------------------------------------------------------------------------------------
bool endsWithAspect(const char *entry, const char *aspect) {
    const char *eq = std::strchr(entry, '=');
    if (!eq) return false;
    std::size_t nameLength = (std::size_t)(eq - entry), aspectLength = std::strlen(aspect);
    if (nameLength < aspectLength + 1) return false;
    return entry[nameLength - aspectLength - 1] == '_' && std::strncmp(entry + nameLength - aspectLength, aspect, aspectLength) == 0;
}

bool isIdEntry(const char *entry) { return entry && std::strncmp(entry, "ID=", 3) == 0; }

// The object's attributes evaluated into `all`, then only ID and the aspect's entries kept in
// the row; `all` is left empty. 0 on cancel.
int evaluatedRow(Q9Obj *o, const char *aspect, Q9List *row, Q9List *all) {
    int done = convertAttributes(all, getQ9ObjAttr(o), o);
    if (done) {
        bool hasId = false;
        for (uint32_t i = 0; i < all->count; ++i) {
            const char *e = static_cast<const char *>(all->elements[i]);
            if (!e) continue;
            // A kept entry moves to the row as it is: the same text in the same block.
            if (isIdEntry(e)) {
                if (hasId) continue;
                hasId = true;
            } else if (!endsWithAspect(e, aspect)) {
                continue;
            }
            los_append(row, const_cast<char *>(e));
            all->elements[i] = nullptr;
        }
        if (!hasId) {
            if (const char *id = idOf(o)) lons_appendNamed(row, "ID", id, ROW_ENTRY_SIZE);
        }
    }
    while (all->count > 0) wfree(poplist(all));
    return done;
}

bool isTerminator(const Run &r, Q9Obj *o) {
    if (wasMarkedBefore(r, o)) return true;
    int n = 0;
    Q9Obj **out = outFlowsOf(o, &n);
    for (int i = 0; i < n; ++i) {
        Pipe *f = asFlow(out[i]);
        if (f && isFlowNode(f->target)) return false;
    }
    return true;
}

bool isChanged(const Run &r, const Q9Obj *o) {
    for (int i = 0; i < r.changedCount; ++i)
        if (r.changed[i] == o) return true;
    return false;
}

void addNamed(Q9List *row, const char *key, const char *value) {
    char buffer[ROW_ENTRY_SIZE];
    add_named_value(buffer, sizeof buffer, key, value, row);
}

const char *shortDesignation(Q9Obj *o) {
    role_record *p = get_object_properties(o);
    return p ? p->shortDesignation : get_object_label(o);
}

// Rows of the visited objects, then of the collected flows. 0 when cancelled.
int rowsOfRun(Run &r, Q9List *rows, Q9List *update) {
    // One list takes every object's evaluated attributes in turn.
    struct Entries {
        Q9List *list = lons_create(50);
        ~Entries() { lons_freeDeep(list); }
    } all;
    if (!all.list) return 0;
    for (int v = 0; v < visitedCount(); ++v) {
        Q9Obj *o = visitedAt(v);
        if (!getQ9ObjAttr(o)) continue;
        Q9List *row = lons_create(20);
        if (!row) return 0;
        if (!evaluatedRow(o, r.aspect, row, all.list)) {
            lons_freeDeep(row);
            return 0;
        }
        if (row->count == 0) {
            lons_freeDeep(row);
            continue;
        }
        addNamed(row, "TYP", object_kind_name(o, KIND_NOUN_BARE));
        addNamed(row, "NAMN", o->name);
        addNamed(row, "BETECKNING", shortDesignation(o));
        addNamed(row, "TOPSORTORDNING", pathLabelAt(v));
        if (isTerminator(r, o)) addNamed(row, "TERMINATOR", "1");
        appendlist(rows, row);
        if (update && isChanged(r, o)) appendlist(update, row);
    }
    int result = 1;
    for (int i = 0; i < r.flowCount; ++i) {
        Pipe *f = static_cast<Pipe *>(r.flows[i]);
        Q9List *row = lons_create(20);
        if (!row) return 0;
        result = evaluatedRow(f, r.aspect, row, all.list);
        if (!result || row->count == 0) {
            lons_freeDeep(row);
            // A cancelled flow leaves the next one to follow, unless its box let the window close.
            if (!result && !diagramStillOpen(r.window, r.env)) return 0;
            continue;
        }
        addNamed(row, "TYP", object_kind_name(f, KIND_NOUN_BARE));
        addNamed(row, "NAMN", f->name);
        addNamed(row, "BETECKNING", f->props.shortDesignation);
        addNamed(row, "TILL", f->target ? get_object_label(f->target) : "");
        addNamed(row, "FRÅN", f->source ? get_object_label(f->source) : "");
        appendlist(rows, row);
        if (update) appendlist(update, row);
    }
    return result;
}

// What converting the object's attributes to a row stores: each formula not worked out yet,
// worked out as the row's evaluation does it.
void workOut(Q9Obj *o) {
    Q9List *list = getQ9ObjAttr(o);
    for (uint32_t i = 0; list && i < list->count; ++i) {
        attribute *a = static_cast<attribute *>(list->elements[i]);
        if (!a || (a->flags & ATTR_PRESENT) || !a->formula) continue;
        refTraceStep first{nullptr, o, (int)i, a, nullptr};
        char value[FORMULA_TEXT_SIZE];
        calculateAttribute(&first, value, sizeof value, o);
    }
}

// The visit index of each visited object, found by its address.
struct VisitIndex {
    enum { SLOTS = 2 * CALC_TABLE_SIZE };
    const Q9Obj *objects[SLOTS] = {};
    int16_t at[SLOTS] = {};
    static uint32_t slotOf(const Q9Obj *o) {
        return (uint32_t)(((uint64_t)(uintptr_t)o >> 4) * 0x9E3779B97F4A7C15ull >> 32) & (SLOTS - 1);
    }
    VisitIndex() {
        for (int v = 0; v < visitedCount() && v < CALC_TABLE_SIZE; ++v) {
            uint32_t i = slotOf(visitedAt(v));
            while (objects[i]) i = (i + 1) & (SLOTS - 1);
            objects[i] = visitedAt(v);
            at[i] = (int16_t)v;
        }
    }
    int find(const Q9Obj *o) const {
        for (uint32_t i = slotOf(o); objects[i]; i = (i + 1) & (SLOTS - 1))
            if (objects[i] == o) return at[i];
        return -1;
    }
};

// The visited objects' formulas worked out with the visited processes and stores its in-flows
// come from first, so that each reference finds its value stored.
void workOutUpstream(const VisitIndex &index, Q9Obj *o, bool *done, int at) {
    done[at] = true;
    int n = 0;
    Q9Obj **in = inFlowsOf(o, &n);
    for (int i = 0; i < n; ++i) {
        Pipe *f = asFlow(in[i]);
        const int v = f && isFlowNode(f->source) ? index.find(f->source) : -1;
        if (v >= 0 && !done[v]) workOutUpstream(index, f->source, done, v);
    }
    workOut(o);
}

int prepareRows(Run &r, Q9List *rows, Q9List *update) {
    FormulaLookupScope lookups; // the rows' references to other objects cost no scan of the table
    if (!formulasEvaluateAlike(r.env)) return rowsOfRun(r, rows, update);
    // No formula of the diagram can show a box, be cut or meet the depth: a value is the same
    // whenever and from wherever it is worked out. So the formulas the rows store are worked
    // out first along the flows, each finding what it refers to stored (a tree's root would
    // otherwise walk every subtree again for each object), and all in one run, which works
    // any other referenced attribute out once, not once per row that reaches it.
    int result = 0;
    if (runFormula([&] {
            const VisitIndex index;
            bool done[CALC_TABLE_SIZE] = {};
            for (int v = 0; v < visitedCount() && v < CALC_TABLE_SIZE; ++v)
                if (!done[v]) workOutUpstream(index, visitedAt(v), done, v);
            for (int i = 0; i < r.flowCount; ++i) workOut(r.flows[i]);
            result = rowsOfRun(r, rows, update);
        }))
        return 0;
    return result;
}


void appendColumn(char *line, std::size_t size, const char *base, const char *aspect) {
    char word[CALC_NAME_SIZE + 64];
    cut(word, sizeof word, "%s_%s", translate(base), aspect);
    appendCalcWord(line, size, word);
}

strlist *updateCommands(const Run &r, const Q9List *update) {
    strlist *commands = nullptr;
    if (!strlist_create(&commands, 4) || !commands) return nullptr;
    char line[2048] = "kolumnlista";
    bool processes = calcRowsOfType(update, "process"), stores = calcRowsOfType(update, "lager"),
         flows = calcRowsOfType(update, "flöde");
    appendCalcWord(line, sizeof line, translate("BETECKNING"));
    if (processes) appendColumn(line, sizeof line, "PROCESS", r.aspect);
    if (stores) appendColumn(line, sizeof line, "LAGER", r.aspect);
    if (flows) appendColumn(line, sizeof line, "TRANSPORT", r.aspect);
    if (r.kind == CALC_PROFIT) {
        for (const char *a : {"INTÄKT", "KOSTNAD"}) {
            if (processes) appendColumn(line, sizeof line, "PROCESS", translate(a));
            if (stores) appendColumn(line, sizeof line, "LAGER", translate(a));
            if (flows) appendColumn(line, sizeof line, "TRANSPORT", translate(a));
        }
    }
    if (r.kind != CALC_MINMAX && flows) appendColumn(line, sizeof line, "PROCENTANDEL", r.aspect);
    appendCalcWord(line, sizeof line, translate("TYP"));
    if (processes || stores) appendCalcWord(line, sizeof line, translate("TOPSORTORDNING"));
    appendCalcWord(line, sizeof line, "ID");
    if (anyRowHas(update, translate("TERMINATOR"))) appendCalcWord(line, sizeof line, translate("TERMINATOR"));
    strlist_append(commands, line);
    return commands;
}

void emptyRows(Q9List *rows) {
    while (rows->count > 0) lons_freeDeep(static_cast<Q9List *>(poplist(rows)));
}

enum PrepareResult { PREPARED = 0, PREPARE_FAILED = 1 };

// Edits made through the update list may delete objects the run visited: the walk's order and
// labels rest on them, so the run cannot go on without every one of them.
bool visitedStillThere(Env *env) {
    for (int v = 0; v < visitedCount(); ++v)
        if (findPtrIndex(env->objTab, &env->nextObj, visitedAt(v)) < 0) return false;
    return true;
}

// The passes. PREPARED with the rows in the set, else PREPARE_FAILED (the window may be gone:
// nothing of the run's diagram may be touched then).
int minmaxIterate(Run &r, Q9List *rows) {
    int rowsSinceEmptied = 0;
    for (;;) {
        if (!enforceAttributes(r)) break;
        Q9List *update = createlist(64);
        if (!update) return PREPARE_FAILED;
        uint32_t before = rows->count;
        if (!prepareRows(r, rows, update)) {
            listfree(update);
            return PREPARE_FAILED;
        }
        rowsSinceEmptied += (int)(rows->count - before);
        if (update->count == 0) {
            listfree(update);
            continue;
        }
        strlist *commands = updateCommands(r, update);
        int32_t changesBefore = r.env->changeCount;
        Q9Window window = r.window;
        openListWindowWithCommands(window, r.instance, update, commands, translate("Processer att uppdatera"));
        strlist_free(commands);
        listfree(update);
        // The diagram may have been closed meanwhile: looked up again before anything is used.
        if (!isChildWindow(window) || GetChildEnv(window) != r.env || !g_hooks.mainWindowAlive()) return PREPARE_FAILED;
        if (!visitedStillThere(r.env)) {
            calcDiagramGoneBox();
            return PREPARE_FAILED;
        }
        invalidateFormulaAttrs(r.env->objTab, r.env->nextObj);
        if (r.env->changeCount != changesBefore) {
            // The run holds the visited objects across the question: no input may reach them.
            int answer = lockedBoxF(window, nullptr, Q9_MB_YESNO | Q9_MB_ICONQUESTION, translate("Kalkyler, kontrollfråga"),
                                    "%s", translate("Vill du kontrollera ett varv till?"));
            emptyRows(rows);
            rowsSinceEmptied = 0;
            if (!isChildWindow(window) || GetChildEnv(window) != r.env || !g_hooks.mainWindowAlive()) return PREPARE_FAILED;
            if (answer != Q9_IDYES) break;
        }
    }
    if (rowsSinceEmptied == 0) {
        if (!prepareRows(r, rows, nullptr)) return PREPARE_FAILED;
        setChildModified(r.env, 1);
    }
    return PREPARED;
}

// Processes marked by flag agree with the marked table.
bool marksAgree(const Env *env) {
    int flagged = 0, listed = 0;
    for (int i = 0; i < env->nextObj && i < ENV_TABLE_SIZE; ++i)
        if (env->objTab[i] && env->objTab[i]->id == PROCESS_Q9 && get_marked_object(env->objTab[i])) ++flagged;
    for (int i = 0; i < env->nextMarked && i < ENV_TABLE_SIZE; ++i)
        if (env->markTab[i] && env->markTab[i]->id == PROCESS_Q9) ++listed;
    return flagged == listed;
}

int liveListsBesides(const Q9List *rows) { return claCount() - (rows ? (int)rows->count : 0); }

} // namespace

void calcNoMemoryBox(Q9Window owner) {
    messageBoxF(owner, Q9_MB_ICONHAND, translate("Q9 - slut på arbetsminne"), "%s.",
                translate("Slut på arbetsminne, stäng ett eller flera program och försök igent"));
}

int calcRowsOfType(const Q9List *rows, const char *noun) {
    return lolons_contains(rows, translate("TYP"), translate(noun));
}

void appendCalcWord(char *line, std::size_t size, const char *word) {
    std::size_t n = std::strlen(line), length = std::strlen(word);
    if (n + 1 + length + 1 > size) return;
    line[n] = ' ';
    std::memcpy(line + n + 1, word, length + 1);
}

const CalcHooks &calcHooks() { return g_hooks; }
CalcHooks defaultCalcHooks() { return hookDefaults(); }

CalcHooks setCalcHooks(const CalcHooks &t) { return takeHookEntries(g_hooks, t, hookDefaults()); }

int checkAspectName(const char *text, Q9Window owner) {
    if (!text || !*text) {
        messageBoxF(owner, Q9_MB_ICONEXCLAMATION, translate("Q9: kalkyl"), "%s", translate("Du måste ange en aspekt för kalkylen."));
        return 0;
    }
    if (std::strchr(text, ' ')) {
        messageBoxF(owner, Q9_MB_OK, translate("Felaktigt format"), "%s", translate("En aspekt får ej innehålla blanka"));
        return 0;
    }
    if (std::strpbrk(text, "+-*/%=")) {
        messageBoxF(owner, Q9_MB_OK, translate("Felaktigt format"), "%s \"%s\"",
                    translate("En aspekt får ej innehålla någon av följande specialtecken"), "+-*/%=");
        return 0;
    }
    // The longest generated name, PROCENTANDEL_ and the aspect, must fit a formula's key part.
    if (std::strlen("PROCENTANDEL_") + std::strlen(text) >= CALC_NAME_SIZE) {
        messageBoxF(owner, Q9_MB_OK, translate("Felaktigt format"), "%s %d %s",
                    translate("En aspekt får vara högst"), (int)(CALC_NAME_SIZE - 1 - std::strlen("PROCENTANDEL_")),
                    translate("tecken lång"));
        return 0;
    }
    return 1;
}

int minmaxCalculus(Env *env, int kind, const char *aspect, const char *op, Q9List *rows) {
    if (!env || !rows || !aspect || !op) {
        Q9_PANIC();
        return 0;
    }
    if (!marksAgree(env)) {
        Q9_PANIC();
        return 0;
    }
    const bool debug = gOptions.debug.current != 0;
    const int listsBefore = debug ? liveListsBesides(rows) : 0;

    Run *r = static_cast<Run *>(wcalloc(1, sizeof(Run)));
    r->env = env;
    r->window = env->hwnd;
    r->instance = env->instance;
    r->kind = kind;
    cut(r->aspect, sizeof r->aspect, "%s", aspect);
    cut(r->op, sizeof r->op, "%s", op);
    cut(r->lowOp, sizeof r->lowOp, "%s", op);
    for (char *c = r->lowOp; *c; ++c)
        if (*c >= 'A' && *c <= 'Z') *c = (char)(*c - 'A' + 'a');
    cut(r->transportName, sizeof r->transportName, "TRANSPORT_%s", r->aspect);
    cut(r->shareName, sizeof r->shareName, "PROCENTANDEL_%s", r->aspect);
    cut(r->accName, sizeof r->accName, "ACC_%s_%s", r->op, r->aspect);
    cut(r->bName, sizeof r->bName, "B_%s_%s", r->op, r->aspect);
    cut(r->opName, sizeof r->opName, "%s_%s", r->op, r->aspect);
    cut(r->idName, sizeof r->idName, "ID_%s_%s", r->op, r->aspect);
    cut(r->baseName[0], sizeof r->baseName[0], "%s_%s", translate("PROCESS"), r->aspect);
    cut(r->baseName[1], sizeof r->baseName[1], "%s_%s", translate("LAGER"), r->aspect);
    r->simulation = gOptions.simulation.current;
    for (int i = 0; i < env->nextMarked && i < ENV_TABLE_SIZE; ++i) r->startMarked[r->startMarkedCount++] = env->markTab[i];

    int result = 0;
    Q9Window window = env->hwnd;
    beginAncestorWalk(env);
    invalidateFormulaAttrs(env->objTab, env->nextObj);
    int n = 0;
    for (int i = 0; i < env->nextObj && i < ENV_TABLE_SIZE; ++i) {
        Q9Obj *o = env->objTab[i];
        if (!isFlowNode(o)) continue;
        if (r->startMarkedCount > 0 && !get_marked_object(o)) continue;
        visitObject(o, walkLetter(n));
        ++n;
    }
    char title[512];
    const int visited = visitedCount();
    if (visited == 0) {
        messageBoxF(window, Q9_MB_OK, translate("Q9 - Fel vid kalkyl"), "%s.\n%s", translate("Inga processer markerade"), calcHint(window));
    } else if (visited == 1) {
        cut(title, sizeof title, "%s %s", translate("Min- och maximumkalkyler för"), fileNamePart(env->Filename));
        messageBoxF(window, Q9_MB_OK, title, "%s %s.\n%s", translate("Det finns inte tillräckligt underlag för att skapa en "),
                    calculusName(kind), calcHint(window));
    } else if (!formulasFit(*r)) {
        result = 0;
    } else if (!budgetFits(*r)) {
        calcNoMemoryBox(window);
        result = 1;
    } else if (minmaxIterate(*r, rows) != PREPARED) {
        result = 1;
    } else if (rows->count == 0) {
        messageBoxF(window, Q9_MB_OK, translate("Q9 - Fel vid kalkyl"), "%s %s.\n%s",
                    translate("Det finns inget underlag för att skapa en "), calculusName(kind), calcHint(window));
    }
    endAncestorWalk();
    wfree(r);
    if (debug && liveListsBesides(rows) != listsBefore) Q9_PANIC();
    return result;
}

void calcDiagramGoneBox() {
    messageBoxF(nullptr, Q9_MB_ICONHAND, translate("Q9 - Internt fel"), "%s.\t\n\n%s.",
                translate("Kalkylen kunde inte slutföras på grund av ett internt fel"), translate("Prova att starta om kalkylen"));
}

namespace {
// The calculus on the diagram the run was started for, while its window still shows that record;
// one that has closed is refused with the box and counts as abandoned.
int calculusOn(Q9Window window, Env *env, Q9List *rows, int kind, const char *aspect, const char *op) {
    if (!env) {
        Q9_PANIC();
        return 0;
    }
    if (!isChildWindow(window) || GetChildEnv(window) != env) {
        calcDiagramGoneBox();
        return 1;
    }
    return minmaxCalculus(env, kind, aspect, op, rows);
}

int erpOn(Q9Window window, Env *env, Q9List *rows, int choice) {
    const char *sum = translate("SUM");
    switch (choice) {
    case CALC_COST: return calculusOn(window, env, rows, CALC_SUM, translate("KOSTNAD"), sum);
    case CALC_REVENUE: return calculusOn(window, env, rows, CALC_SUM, translate("INTÄKT"), sum);
    case CALC_PROFIT_CHOICE: break;
    default: Q9_PANIC(); return 0;
    }
    Q9List *cost = createlist(64), *revenue = createlist(64);
    int result = 1;
    if (cost && revenue) {
        // Each part shows its lists: the diagram is looked up again before the next.
        result = erpOn(window, env, cost, CALC_COST);
        if (!result) result = erpOn(window, env, revenue, CALC_REVENUE);
        if (!result) result = calculusOn(window, env, rows, CALC_PROFIT, translate("VINST"), sum);
        if (!result) {
            mergeProfitRows(rows, cost);
            mergeProfitRows(rows, revenue);
        }
    }
    if (cost) lolons_free(cost);
    if (revenue) lolons_free(revenue);
    return result;
}
} // namespace

int anyCalculus(Env *env, Q9List *rows, int kind, const char *aspect, const char *op) {
    return calculusOn(env ? env->hwnd : nullptr, env, rows, kind, aspect, op);
}

int minmaxCalculusCmd(Env *env, Q9List *rows, int, const char *aspect, const char *op) {
    return anyCalculus(env, rows, CALC_MINMAX, aspect, op);
}

int sumCalculusCmd(Env *env, Q9List *rows, const char *aspect, const char *op) {
    return anyCalculus(env, rows, CALC_SUM, aspect, op);
}

void mergeProfitRows(Q9List *into, const Q9List *from) {
    if (!into || !from) return;
    const char *key = translate("NAMN");
    char name[ROW_ENTRY_SIZE];
    for (uint32_t i = 0; i < from->count; ++i) {
        const Q9List *row = static_cast<const Q9List *>(from->elements[i]);
        if (!row) continue;
        const char *named = lons_find(key, row);
        Q9List *match = nullptr;
        for (uint32_t j = 0; named && j < into->count && !match; ++j) {
            Q9List *candidate = static_cast<Q9List *>(into->elements[j]);
            const char *other = candidate ? lons_find(key, candidate) : nullptr;
            if (other && std::strcmp(other, named) == 0) match = candidate;
        }
        if (!match) {
            lolons_appendCopy(into, row);
            continue;
        }
        for (uint32_t k = 0; k < row->count; ++k) {
            const char *e = static_cast<const char *>(row->elements[k]);
            if (!e || !ns_name(name, sizeof name, e)) continue;
            if (!lons_find(name, match)) lons_appendCopy(match, e);
        }
    }
}

int erpCalculus(Env *env, Q9List *rows, int choice) { return erpOn(env ? env->hwnd : nullptr, env, rows, choice); }
