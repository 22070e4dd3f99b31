// bench_formulas: recomputing every formula of a 254-object diagram whose objects carry 40
// attributes each, in chains of references within an object and across objects, and turning
// every object into its row (formulas computed on the way).
#include <cstdio>
#include <string>

#include "bench_diagram.h"
#include "frame/childtable.h"
#include "list/alloc.h"
#include "list/los.h"
#include "model/attribute.h"
#include "model/rows.h"
#include "headless_tables.h"

namespace {
constexpr int kRuns = 20;
constexpr int kAttributes = 40;

// A0 a value; then chains: A(i) = A(i-1) + i, a "#sum" every tenth, and A20 reaching into the
// object before (its A39, itself at the end of a chain).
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
        previous = o;
    }
    return formulas;
}
} // namespace

int main() {
    installHeadlessTables(); // no windows: the stand-ins of the tests
    Q9Window window = reinterpret_cast<Q9Window>(static_cast<uintptr_t>(0x1000));
    Env *env = addChild(window);
    initEnvDefaults(env, window, nullptr, 1, 0);
    env->dia_maxX = 8000;
    env->dia_maxY = 6000;
    bench::addFrameObjects(env, window);
    env->closed = 0;
    int objects = bench::buildDiagram254(env, window);
    int formulas = addFormulas(env);
    std::printf("%d objects, %d formula attributes\n", objects, formulas);

    auto start = bench::Clock::now();
    for (int run = 0; run < kRuns; ++run) recalc_all_attributes(env);
    bench::report("recalc_all_attributes (every formula of the diagram)", bench::msSince(start), kRuns);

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
