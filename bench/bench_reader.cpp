// bench_reader.cpp: reading a diagram file of 254 objects (the most a diagram holds beside the
// margin and the diagram object) and about 76 kB: the integrity check alone, and the check
// with the whole read into a diagram and the freeing of it, per read. Both are measured against
// the floor of reading the file: its lines through a 4096-byte fgets and the check's arithmetic
// over their bytes.
#include <cstdio>
#include <cstring>
#include <string>

#include "bench_diagram.h"
#include "bench_file.h"
#include "items/items.h"
#include "reader/checksum.h"
#include "reader/integrity.h"
#include "reader/lexer.h"
#include "reader/reader.h"
#include "headless_tables.h"

namespace {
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

uint32_t plainScan(const char *path) {
    FILE *f = std::fopen(path, "rb");
    if (!f) return 0;
    char line[DIAGRAM_LINE_SIZE];
    ChecksumState s = checksumStart();
    while (std::fgets(line, sizeof line, f)) {
        size_t n = std::strlen(line);
        if (n && line[n - 1] == '\n') line[--n] = 0;
        if (n && line[n - 1] == '\r') line[--n] = 0;
        checksumFoldLine(&s, line);
    }
    std::fclose(f);
    return s.digest;
}
} // namespace

int main() {
    installHeadlessTables(); // no windows: the stand-ins of the tests
    const std::string text = bench::diagramText();
    const char *path = "bench_reader.q9";
    FILE *out = std::fopen(path, "wb");
    if (!out) return 1;
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
    std::printf("diagram file: %zu bytes\n", text.size());

    Q9Window window = reinterpret_cast<Q9Window>(uintptr_t(0x1000));
    Env *env = newEnv(window);
    if (checkDiagramPath(path) != INTEGRITY_PASSED || readDiagramFile(window, env, path) != READ_DONE) return 1;
    std::printf("objects read: %d of %d\n\n", env->nextObj, (int)ENV_TABLE_SIZE);
    destroyDiagramObjects(env);
    delete env;

    const int rounds = 41, runs = 5;
    volatile uint32_t sink = 0;
    bool passed = true;
    auto plain = [&](int) { sink = sink + plainScan(path); };
    const bench::Timing check = bench::timeAgainst(
        rounds, runs, [&](int) { passed = checkDiagramPath(path) == INTEGRITY_PASSED && passed; }, plain);
    const bench::Timing read = bench::timeAgainst(
        rounds, runs,
        [&](int) {
            Env *e = newEnv(window);
            passed = checkDiagramPath(path) == INTEGRITY_PASSED && passed;
            readDiagramFile(window, e, path);
            destroyDiagramObjects(e);
            delete e;
        },
        plain);
    if (!passed) return 1;
    bench::printHeader();
    bench::printRow("integrity check", check, "fgets (4096 bytes) and the check's arithmetic over the bytes", 1.2);
    bench::printRow("check, read into a diagram and free it", read, "the same plain scan", 3.0);
    freeProductTable();
    freeItemTable();
    std::remove(path);
    return 0;
}
