// bench_report: the diagram report of a 254-object diagram whose objects carry 40 attributes
// each, collected, ordered and written as print markup into a file, beside writing the same
// bytes into the same kind of file with fwrite; the figure, the baseline and their ratio.
#include <cstdio>
#include <string>
#include <vector>

#include "bench_diagram.h"
#include "fsm/layer_hooks.h"
#include "model/childtable.h"
#include "list/alloc.h"
#include "model/attribute.h"
#include "output/printorder.h"
#include "output/report.h"

namespace {
constexpr int kRounds = 9, kRuns = 5;
constexpr int kAttributes = 40;

void addAttributes(Env *env) {
    for (int i = 0; i < env->nextObj; ++i) {
        Q9Obj *o = env->objTab[i];
        if (!getQ9ObjAttr(o)) continue;
        for (int a = 0; a < kAttributes; ++a) {
            std::string name = "Egenskap " + std::to_string(a), value = std::to_string(1000 + a * 37) + " kr";
            addAttribute(getQ9ObjAttr(o), name.c_str(), value.c_str(), ATTR_VALUE_ROW, "Uppskattad kostnad");
        }
    }
}

// The report collected, ordered and written from the start of the file.
void writeReport(Q9Window window, FILE *out) {
    Q9Obj *objects[PRINT_OBJECTS_MAX];
    char title[REPORT_TITLE_MAX + 1];
    int n = collect_print_objects(window, objects, "Orderflöde", title);
    std::rewind(out);
    write_report(out, objects, n, 0, REPORT_OWN_PAGES, "Orderflöde");
    std::fflush(out);
}

// The bytes of the report written once.
std::string writeOnce(Q9Window window, FILE *out) {
    writeReport(window, out);
    long size = std::ftell(out);
    std::string bytes((size_t)(size > 0 ? size : 0), '\0');
    std::rewind(out);
    if (size > 0 && std::fread(&bytes[0], 1, bytes.size(), out) != bytes.size()) bytes.clear();
    return bytes;
}
} // namespace

int main() {
    installCoreLayerHooks(); // the model reaches the higher core layers through its tables
    Q9Window window = reinterpret_cast<Q9Window>(static_cast<uintptr_t>(0x1000));
    Env *env = bench::newDiagramWindow(window);
    int objects = bench::buildDiagram254(env, window);
    addAttributes(env);
    FILE *out = std::tmpfile();
    if (!out) return 1;
    const std::string bytes = writeOnce(window, out);
    std::printf("%d objects, %d attributes each; the report is %zu bytes\n", objects, kAttributes, bytes.size());

    const bench::Timing t = bench::timeAgainst(
        kRounds, kRuns, [&](int) { writeReport(window, out); },
        [&](int) {
            std::rewind(out);
            std::fwrite(bytes.data(), 1, bytes.size(), out);
            std::fflush(out);
        });
    bench::printHeader();
    bench::printRow("the report collected, ordered and written", t, "the same bytes with fwrite");
    std::fclose(out);
    return 0;
}
