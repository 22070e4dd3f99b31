// bench_reader.cpp: reading a diagram file of 254 objects (the most a diagram holds beside the
// margin and the diagram object) and about 70 kB: the integrity check alone, and the check
// with the whole read into a diagram and the freeing of it, per read.
#include <cstdio>
#include <string>

#include "bench_diagram.h"
#include "items/items.h"
#include "reader/checksum.h"
#include "reader/integrity.h"
#include "reader/reader.h"
#include "headless_tables.h"

namespace {
std::string n(int v) { return std::to_string(v); }

// The bench_diagram.h layout written as a file: processes in a chain of flows, an event and
// a signal above each, resources with links below, stores, terminals, references and notes,
// every object with texts and attribute rows as real diagrams carry them.
std::string diagramText() {
    std::string t = "# 254 objekt\ndiagram\nborder d 0 0 6500 4500\nattribut\nborder_info Prestanda Prest\n";
    auto texts = [&](const char *kind, const std::string &id) {
        t += "attribut\n";
        t += std::string(kind) + "_fritext 2\n";
        for (int k = 0; k < 2; ++k) t += "Beskrivande rad nummer " + n(k) + " för objektet " + id + " i diagrammet.\n";
        t += std::string(kind) + "_attributes\n3\n1\n1\nID\n" + id + "\n\n\nGenererad av Q9\n";
        t += "1\n2\nKostnad\n" + n(100 + id.size()) + "\n\n\n\n0\n3\nSumma\n\n\n$Kostnad * 2\nFormel\n";
    };
    for (int i = 0; i < 40; ++i) {
        const int x = 150 * i, y = 90 * i + 100;
        t += "process p" + n(i) + " " + n(x) + " " + n(y) + " " + n(x + 100) + " " + n(y + 60) + "\n";
        if (i > 0) t += "instream f" + n(i - 1) + "\n";
        if (i < 39) t += "outstream f" + n(i) + "\n";
        t += "insignal s" + n(i) + "\n";
        if (i < 30) t += "inlinks l" + n(i) + "\n";
        t += "attribut\nprocess_info Process^" + n(i) + " P" + n(i) + "\n";
        texts("process", "p" + n(i));
        t += "event e" + n(i) + " " + n(x + 10) + " " + n(y - 80) + " " + n(x + 70) + " " + n(y - 45) + "\n";
        t += "outsignal s" + n(i) + "\n";
        texts("event", "e" + n(i));
    }
    for (int i = 0; i < 30; ++i) {
        const int x = 150 * i, y = 90 * i + 100;
        t += "resource r" + n(i) + " " + n(x) + " " + n(y + 100) + " " + n(x + 100) + " " + n(y + 140) + "\n";
        t += "outlinks l" + n(i) + "\n";
        texts("resource", "r" + n(i));
    }
    for (int i = 0; i < 10; ++i) {
        t += "store st" + n(i) + " " + n(150 * i + 50) + " " + n(90 * i + 330) + "\n";
        texts("store", "st" + n(i));
        t += "terminal t" + n(i) + " " + n(150 * (i + 10)) + " " + n(90 * (i + 10) + 300) + " " +
             n(150 * (i + 10) + 60) + " " + n(90 * (i + 10) + 360) + "\n";
        texts("terminal", "t" + n(i));
        t += "reference rf" + n(i) + " " + n(150 * (i + 20)) + " " + n(90 * (i + 20) + 300) + " " +
             n(150 * (i + 20) + 100) + " " + n(90 * (i + 20) + 360) + "\n";
        texts("reference", "rf" + n(i));
    }
    for (int i = 0; i < 5; ++i) {
        const int x = 150 * (i + 30), y = 90 * (i + 30) + 300;
        t += "note n" + n(i) + " " + n(x) + " " + n(y) + " " + n(x + 200) + " " + n(y + 60) + "\n";
        t += "attribut\nnote_info n" + n(i) + " Notering Arial 10 1\nnote_text 1\nText i en notering\n";
    }
    for (int i = 0; i < 39; ++i) {
        const int x = 150 * i, y = 90 * i + 100;
        t += "flow f" + n(i) + " " + n(x + 100) + " " + n(y + 30) + " " + n(x + 125) + " " + n(y + 30) + " " +
             n(x + 125) + " " + n(y + 120) + " " + n(x + 150) + " " + n(y + 120) + "\n";
        texts("pipe", "f" + n(i));
        t += "product Paket" + n(i % 5) + " 2 0\nitem Std Skruv" + n(i % 7) + "\n1\nLängd=40\nitem Std Mutter\n1\nM=8\n";
    }
    for (int i = 0; i < 40; ++i) {
        const int x = 150 * i, y = 90 * i + 100;
        t += "signal s" + n(i) + " " + n(x + 40) + " " + n(y - 45) + " " + n(x + 40) + " " + n(y - 25) + " " + n(x + 40) +
             " " + n(y - 25) + " " + n(x + 60) + " " + n(y - 25) + " " + n(x + 60) + " " + n(y - 25) + " " + n(x + 60) +
             " " + n(y) + " 0\n";
        texts("signal", "s" + n(i));
    }
    for (int i = 0; i < 30; ++i) {
        const int x = 150 * i, y = 90 * i + 100;
        t += "link l" + n(i) + " " + n(x + 50) + " " + n(y + 100) + " " + n(x + 50) + " " + n(y + 60) + "\n";
        texts("link", "l" + n(i));
    }
    FILE *f = std::tmpfile();
    std::fwrite(t.data(), 1, t.size(), f);
    uint32_t digest = 0;
    streamDigest(f, &digest);
    std::fclose(f);
    return t + "checksum " + n(checksumWord(digest)) + "\n";
}

Env *newEnv(Q9Window window) {
    Env *env = new Env();
    initEnvDefaults(env, window, nullptr, 1, 0);
    env->length = 1024;
    env->width = 768;
    env->height = 100;
    env->Px = 512;
    env->Py = 384;
    env->dia_maxX = 6500;
    env->dia_maxY = 4500;
    env->screenWidth = 1024;
    env->screenHeight = 768;
    env->closed = 0;
    bench::addFrameObjects(env, window);
    return env;
}
} // namespace

int main() {
    installHeadlessTables(); // no windows: the stand-ins of the tests
    const std::string text = diagramText();
    const char *path = "bench_reader.q9";
    FILE *out = std::fopen(path, "wb");
    if (!out) return 1;
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
    std::printf("diagram file: %zu bytes\n", text.size());

    Q9Window window = reinterpret_cast<Q9Window>(uintptr_t(0x1000));
    Env *env = newEnv(window);
    if (checkDiagramPath(path) != INTEGRITY_PASSED || readDiagramFile(window, env, path) != READ_DONE) return 1;
    std::printf("objects read: %d of %d\n", env->nextObj, (int)ENV_TABLE_SIZE);
    destroyDiagramObjects(env);
    delete env;

    const int runs = 200;
    auto start = bench::Clock::now();
    for (int i = 0; i < runs; ++i)
        if (checkDiagramPath(path) != INTEGRITY_PASSED) return 1;
    bench::report("integrity check", bench::msSince(start), runs);

    start = bench::Clock::now();
    for (int i = 0; i < runs; ++i) {
        Env *e = newEnv(window);
        if (checkDiagramPath(path) != INTEGRITY_PASSED) return 1;
        readDiagramFile(window, e, path);
        destroyDiagramObjects(e);
        delete e;
    }
    bench::report("check, read and free of the diagram", bench::msSince(start), runs);
    freeProductTable();
    freeItemTable();
    std::remove(path);
    return 0;
}
