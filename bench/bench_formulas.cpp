// bench_formulas: recomputing every formula of a 254-object diagram whose objects carry 40
// attributes each, in chains of references within an object and across objects, beside the
// floor of that work: one pass that reads every attribute's value once. Then every object
// turned into its row (formulas computed on the way).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench_diagram.h"
#include "frame/childtable.h"
#include "list/alloc.h"
#include "list/los.h"
#include "model/attribute.h"
#include "model/formula.h"
#include "model/rows.h"
#include "headless_tables.h"

namespace {
constexpr int kRuns = 50;
constexpr int kAttributes = 40;

// A0 a value; then chains: A(i) = A(i-1) + i, a "#sum" every tenth, and A20 reaching into the
// process before (its A39, itself at the end of a chain). Processes make their rows with their
// attributes, so the chains across objects stay as short in the rows as in a recalculation.
int addFormulas(Env *env) {
    int formulas = 0;
    Q9Obj *previous = nullptr;
    for (int i = 0; i < env->nextObj; ++i) {
        Q9Obj *o = env->objTab[i];
        if (!getQ9ObjAttr(o)) continue;
        addObjAttr(o, "A0", "1", ATTR_VALUE_ROW, nullptr);
        for (int a = 1; a < kAttributes; ++a) {
            std::string f;
            if (a == 20 && previous)
                f = "$" + std::string(getObjAttrValue("ID", previous)) + ".A39 + $A19";
            else if (a % 10 == 0)
                f = "#sum $A" + std::to_string(a - 1) + " $A" + std::to_string(a - 2) + " 3";
            else
                f = "$A" + std::to_string(a - 1) + " + " + std::to_string(a);
            addObjAttr(o, ("A" + std::to_string(a)).c_str(), f.c_str(), ATTR_FORMULA_ROW, nullptr);
            ++formulas;
        }
        if (o->id == PROCESS_Q9) previous = o;
    }
    return formulas;
}

// The floor: every attribute of the diagram, its value read once as a number.
long long readEveryValueOnce(Env *env) {
    long long sum = 0;
    for (int i = 0; i < env->nextObj; ++i) {
        Q9List *list = getQ9ObjAttr(env->objTab[i]);
        for (uint32_t j = 0; list && j < list->count; ++j) {
            const attribute *a = static_cast<const attribute *>(list->elements[j]);
            if (a && a->value) sum += std::strtol(a->value, nullptr, 10);
        }
    }
    return sum;
}

// What the engine's lookups alone cost: every reference of every formula found as the engine
// finds it, its name among the object's own attributes, then an $OBJ.KEY's object over the
// object table by "ID" and its key among that object's attributes. The recalculation cannot go
// below this.
int lookUpEveryReference(Env *env, Q9List *objects) {
    int found = 0;
    char reference[FORMULA_TEXT_SIZE];
    for (int i = 0; i < env->nextObj; ++i) {
        Q9List *list = getQ9ObjAttr(env->objTab[i]);
        for (uint32_t j = 0; list && j < list->count; ++j) {
            const attribute *a = static_cast<const attribute *>(list->elements[j]);
            for (const char *p = a && a->formula ? a->formula : ""; *p;) {
                std::size_t n = std::strcspn(p, " ");
                if (p[0] == '$' && n < sizeof reference) {
                    std::memcpy(reference, p + 1, n - 1);
                    reference[n - 1] = 0;
                    char *dot = nullptr;
                    if (findAttribute(reference, list) >= 0) {
                        ++found;
                    } else if ((dot = std::strchr(reference, '.'))) {
                        *dot = 0;
                        objects->count = 0;
                        findObjectById(objects, reference, env->objTab, env->nextObj);
                        if (objects->count == 1 &&
                            findAttribute(dot + 1, getQ9ObjAttr(static_cast<Q9Obj *>(objects->elements[0]))) >= 0)
                            ++found;
                    }
                }
                p += n;
                while (*p == ' ') ++p;
            }
        }
    }
    return found;
}

} // namespace

int main() {
    installHeadlessTables(); // no windows: the stand-ins of the tests
    Q9Window window = reinterpret_cast<Q9Window>(static_cast<uintptr_t>(0x1000));
    Env *env = bench::newDiagramWindow(window);
    int objects = bench::buildDiagram254(env, window);
    int formulas = addFormulas(env);
    std::printf("%d objects, %d formula attributes\n", objects, formulas);

    auto start = bench::Clock::now();
    for (int run = 0; run < kRuns; ++run) recalc_all_attributes(env);
    const double recalc = bench::msSince(start);
    long long sum = 0;
    start = bench::Clock::now();
    for (int run = 0; run < kRuns; ++run) sum += readEveryValueOnce(env);
    const double floor = bench::msSince(start);
    bench::reportAgainst("recalc_all_attributes (every formula of the diagram)", recalc, "floor: every attribute's value read once", floor,
            kRuns);
    std::printf("%lld summed\n", sum / kRuns);
    int references = 0;
    Q9List *found = createlist(ENV_TABLE_SIZE);
    start = bench::Clock::now();
    for (int run = 0; run < kRuns; ++run) references = lookUpEveryReference(env, found);
    bench::reportAgainst("the lookups alone (every reference found)", bench::msSince(start), "floor: every attribute's value read once",
            floor, kRuns);
    std::printf("%d references found\n", references);
    listfree(found);

    int entries = 0;
    start = bench::Clock::now();
    for (int run = 0; run < kRuns; ++run) {
        invalidateFormulaAttrs(env->objTab, env->nextObj);
        entries = 0;
        for (int i = 0; i < env->nextObj; ++i) {
            Q9List *row = lons_create(64);
            object_to_named_values(env->objTab[i], row);
            entries += (int)row->count;
            lons_freeDeep(row);
        }
    }
    bench::report("object rows of every object, formulas computed", bench::msSince(start), kRuns);
    std::printf("%d row entries per run\n", entries);

    destroyAllObjects(env);
    removeChild(window);
    return wallocCount() == 0 ? 0 : 1;
}
