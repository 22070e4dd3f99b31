// bench_xml: the XML export of 127 processes and of the 254-object diagram, 40 attributes per
// object (every fourth a formula, some reaching into the object before), each beside a plain
// write of the same bytes to a file in the same run, so that the growth with the objects shows,
// and the export's formula work alone beside the same write, for its share; then the
// allocator's blocks at that size and how many rows an import can still add before it stops
// with its box (the blocks of a diagram with every text the reader takes are bench_reader's).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_diagram.h"
#include "headless_tables.h"
#include "model/childtable.h"
#include "frame/diag.h"
#include "host.h"
#include "list/alloc.h"
#include "model/attribute.h"
#include "formula/formula.h"
#include "model/objects.h"
#include "output/import.h"
#include "output/xml.h"

namespace {
constexpr int kRounds = 7, kRuns = 3;
constexpr double kGoal = 2.0; // times a plain write of the document
constexpr int kAttributes = 40;
constexpr int kImportLines = 40000; // more rows than the allocator has room for

int addAttributes(Env *env) {
    int formulas = 0;
    Q9Obj *previous = nullptr;
    for (int i = 0; i < env->nextObj; ++i) {
        Q9Obj *o = env->objTab[i];
        if (!getQ9ObjAttr(o)) continue;
        for (int a = 1; a < kAttributes; ++a) {
            const std::string name = "A" + std::to_string(a);
            if (a % 4 == 0) {
                std::string f = "$A" + std::to_string(a - 1) + " * 2";
                if (a == 20 && previous) f = "$" + std::string(getObjAttrValue("ID", previous)) + ".A19 + 1";
                addObjAttr(o, name.c_str(), f.c_str(), ATTR_FORMULA_ROW, nullptr);
                ++formulas;
            } else {
                addObjAttr(o, name.c_str(), std::to_string(a * 10 + i).c_str(), ATTR_VALUE_ROW, nullptr);
            }
        }
        previous = o;
    }
    return formulas;
}

int answerOk(Q9Window, unsigned, const char *, const char *) { return Q9_IDOK; }
std::string g_shown;
int recordBox(Q9Window, unsigned, const char *, const char *text) {
    g_shown = text;
    return Q9_IDOK;
}

std::string readAll(const std::string &path) {
    std::string bytes;
    if (FILE *f = std::fopen(path.c_str(), "rb")) {
        char buffer[1 << 16];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
        std::fclose(f);
    }
    return bytes;
}

// The export of the diagram beside a plain write of the same bytes to a new file; false when
// a write failed.
bool exportBesideWrite(Env *env, const std::string &folder, const char *what) {
    const std::string exported = folder + "q9_bench_xml_export.xml", plain = folder + "q9_bench_xml_plain.xml";
    FileWriter writer;
    if (xmlWriteFile(env, exported.c_str(), &writer) != XML_WRITTEN) return false;
    const std::string bytes = readAll(exported);
    bool written = true;
    const auto plainWrite = [&](int) {
        FILE *f = std::fopen(plain.c_str(), "wb");
        written = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && written;
        if (f) std::fclose(f);
    };
    const bench::Timing t = bench::timeAgainst(
        kRounds, kRuns, [&](int) { written = xmlWriteFile(env, exported.c_str(), &writer) == XML_WRITTEN && written; },
        plainWrite);
    char row[96];
    std::snprintf(row, sizeof row, "xmlWriteFile, %s (%zu KiB)", what, bytes.size() / 1024);
    bench::printRow(row, t, "fwrite of the same bytes to a new file", kGoal);
    // What the export asks of the formula engine where the formulas evaluate alike: the check,
    // then each object's attributes worked out once after every formula is forgotten.
    const bench::Timing formulas = bench::timeAgainst(
        kRounds, kRuns,
        [&](int) {
            FormulaLookupScope lookups;
            formulasEvaluateAlike(env);
            invalidateFormulaAttrs(env->objTab, env->nextObj);
            for (int i = 0; i < env->nextObj; ++i)
                if (Q9List *attributes = getQ9ObjAttr(env->objTab[i])) evaluateAttributes(attributes, env->objTab[i]);
        },
        plainWrite);
    bench::printRow("  of which its formula work alone", formulas, "the same fwrite");
    std::remove(exported.c_str());
    std::remove(plain.c_str());
    return written;
}

// n processes on a grid, each with the attributes above.
bool processesOfSize(int n, const std::string &folder) {
    Q9Window window = reinterpret_cast<Q9Window>(static_cast<uintptr_t>(0x2000));
    Env *env = bench::newDiagramWindow(window);
    bench::addProcessGrid(env, window, n);
    addAttributes(env);
    char what[64];
    std::snprintf(what, sizeof what, "%d processes", env->nextObj - 2);
    const bool written = exportBesideWrite(env, folder, what);
    destroyAllObjects(env);
    removeChild(window);
    return written;
}
} // namespace

int main() {
    installHeadlessTables(); // no windows: the stand-ins of the tests
    Q9Host h = defaultHost();
    h.messageBox = answerOk;
    setHost(h);
    const char *tmp = std::getenv("TMPDIR");
    const std::string folder = std::string(tmp ? tmp : "/tmp") + "/";

    Q9Window window = reinterpret_cast<Q9Window>(static_cast<uintptr_t>(0x1000));
    Env *env = bench::newDiagramWindow(window);
    const int objects = bench::buildDiagram254(env, window);
    const int formulas = addAttributes(env);
    std::printf("%d objects, %d attributes each, %d formulas; the formulas evaluate alike: %s\n", objects, kAttributes,
                formulas, formulasEvaluateAlike(env) ? "yes, worked out once per export" : "no, afresh per object");
    bench::printHeader();
    if (!processesOfSize(127, folder)) return 1;
    if (!exportBesideWrite(env, folder, "254 objects of every kind")) return 1;

    // The allocator at this size, and the rows an import adds before it stops.
    const int blocks = wallocCount();
    std::printf("allocator: %d blocks outstanding of %d (reserve %d kept free)\n", blocks, (int)WMALLOC_LIMIT,
                (int)WALLOC_RESERVE);
    std::string lines;
    for (int i = 0; i < kImportLines; ++i) lines += "a ID=" + std::string(env->objTab[2 + i % objects]->name) + " I" +
                                              std::to_string(i) + "=1\n";
    const std::string importPath = folder + "q9_bench_xml.imp";
    if (FILE *f = std::fopen(importPath.c_str(), "wb")) {
        std::fwrite(lines.data(), 1, lines.size(), f);
        std::fclose(f);
    }
    h.messageBox = recordBox;
    setHost(h);
    importFromFile(window, env, importPath.c_str());
    int added = 0;
    for (int i = 0; i < kImportLines; ++i)
        if (findObjAttr(("I" + std::to_string(i)).c_str(), env->objTab[2 + i % objects])) ++added;
    std::printf("import: %d rows added, then stopped at %d blocks: \"%.40s...\"\n", added, wallocCount(), g_shown.c_str());
    std::remove(importPath.c_str());
    return 0;
}
