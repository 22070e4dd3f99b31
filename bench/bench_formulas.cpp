// bench_formulas: recomputing every formula of a 254-object diagram whose objects carry 40
// attributes each, in chains of references within an object and across objects, beside the
// floor of that work: one pass that reads every attribute's value once; then the plain lookups
// alone, and every object turned into its row (formulas computed on the way), beside the same
// floor. Work and floor are timed in alternating rounds.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench_diagram.h"
#include "model/childtable.h"
#include "list/alloc.h"
#include "list/los.h"
#include "model/attribute.h"
#include "formula/formula.h"
#include "analysis/rows.h"
#include "headless_tables.h"

namespace {
constexpr int kRounds = 9, kRuns = 5;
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

// What the plain lookups cost: every reference of every formula found by a scan, its name among
// the object's own attributes, then an $OBJ.KEY's object over the object table by "ID" and its
// key among that object's attributes. The engine finds them through tables made once per
// recalculation instead, so the recalculation now runs below this.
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

// recalc_all_attributes over a diagram of n processes with the attributes above, beside the
// same floor: two sizes, so that the growth with the objects shows.
void recalcOfSize(int n) {
    Q9Window window = reinterpret_cast<Q9Window>(static_cast<uintptr_t>(0x2000));
    Env *env = bench::newDiagramWindow(window);
    bench::addProcessGrid(env, window, n);
    const int formulas = addFormulas(env);
    volatile long long sink = 0;
    const bench::Timing t = bench::timeAgainst(
        kRounds, kRuns, [&](int) { recalc_all_attributes(env); }, [&](int) { sink = sink + readEveryValueOnce(env); });
    char what[96];
    std::snprintf(what, sizeof what, "recalc_all_attributes, %d objects (%d formulas)", env->nextObj - 2, formulas);
    bench::printRow(what, t, "every attribute's value read once", 5.0);
    destroyAllObjects(env);
    removeChild(window);
}

} // namespace

int main() {
    installHeadlessTables(); // no windows: the stand-ins of the tests
    std::printf("processes with %d attributes, chains within each and one reference to the process before\n", kAttributes);
    bench::printHeader();
    recalcOfSize(127);
    recalcOfSize(254);
    std::printf("\n");
    Q9Window window = reinterpret_cast<Q9Window>(static_cast<uintptr_t>(0x1000));
    Env *env = bench::newDiagramWindow(window);
    int objects = bench::buildDiagram254(env, window);
    int formulas = addFormulas(env);
    std::printf("%d objects, %d formula attributes\n", objects, formulas);

    volatile long long sink = 0; // the floor's sums, kept
    auto floor = [&](int) { sink = sink + readEveryValueOnce(env); };
    const bench::Timing recalc = bench::timeAgainst(kRounds, kRuns, [&](int) { recalc_all_attributes(env); }, floor);
    int references = 0;
    Q9List *found = createlist(ENV_TABLE_SIZE);
    const bench::Timing lookups =
        bench::timeAgainst(kRounds, kRuns, [&](int) { references = lookUpEveryReference(env, found); }, floor);
    listfree(found);
    int entries = 0;
    const bench::Timing rows = bench::timeAgainst(
        kRounds, kRuns,
        [&](int) {
            invalidateFormulaAttrs(env->objTab, env->nextObj);
            entries = 0;
            for (int i = 0; i < env->nextObj; ++i) {
                Q9List *row = lons_create(64);
                object_to_named_values(env->objTab[i], row);
                entries += (int)row->count;
                lons_freeDeep(row);
            }
        },
        floor);
    bench::printHeader();
    bench::printRow("recalc_all_attributes (every formula)", recalc, "every attribute's value read once");
    bench::printRow("the lookups alone (every reference found)", lookups, "the same");
    bench::printRow("object rows of every object, formulas computed", rows, "the same");
    std::printf("%lld summed per pass, %d references found, %d row entries per run\n", readEveryValueOnce(env),
                references, entries);

    destroyAllObjects(env);
    removeChild(window);
    return wallocCount() == 0 ? 0 : 1;
}
