// bench_reader.cpp: reading a diagram file of 254 objects (the most a diagram holds beside the
// margin and the diagram object), with the texts real diagrams carry (about 76 kB) and with every
// text the reader takes: the integrity check alone, and the check with the whole read into a
// diagram and the freeing of it, per read. Both are measured against the floor of reading the
// file: read in one piece, with the check's arithmetic over its bytes. Then the
// allocator's blocks each diagram and the shipped examples hold, beside the limit, and what the
// rows of reports and a list window's copy of them hold today beside the full diagram.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_diagram.h"
#include "bench_file.h"
#include "items/items.h"
#include "list/alloc.h"
#include "list/los.h"
#include "model/attribute.h"
#include "analysis/rows.h"
#include "reader/checksum.h"
#include "reader/integrity.h"
#include "reader/lexer.h"
#include "reader/reader.h"
#include "headless_tables.h"

namespace {
Env *newEnv(Q9Window window) {
    Env *env = bench::newShownEnv(window, 6500, 4500);
    env->screenWidth = 1024;
    env->screenHeight = 768;
    return env;
}

// The plain scan: the file read in one piece, its line ends (LF and one CR before it) left out,
// and the check's arithmetic written out in the loop over the bytes (no call per line or per
// byte), choosing between the product and the sum without a branch, by comparing the digest's
// two bits with what the rest of the rule needs, as the fastest fold does.
uint32_t plainScan(const char *path) {
    FILE *f = std::fopen(path, "rb");
    if (!f) return 0;
    static std::vector<unsigned char> bytes;
    if (bytes.size() < (1 << 16)) bytes.resize(1 << 16); // kept from run to run, as large as the file
    size_t length = 0;
    for (size_t got; (got = std::fread(bytes.data() + length, 1, bytes.size() - length, f)) > 0;) {
        length += got;
        if (length == bytes.size()) bytes.resize(bytes.size() * 2);
    }
    std::fclose(f);
    uint32_t digest = CHECKSUM_START;
    uint16_t counter = 0;
    for (size_t i = 0; i < length; ++i) {
        const unsigned char c = bytes[i];
        if (c == '\n' || (c == '\r' && i + 1 < length && bytes[i + 1] == '\n')) continue;
        const uint32_t v = ((uint32_t)c * CHECKSUM_CHAR_FACTOR + CHECKSUM_CHAR_OFFSET) | 1u;
        const uint32_t need = (0u - ((uint32_t)(counter % 13) + c)) & 3u;
        const uint32_t multiply = 0u - (uint32_t)(((digest >> 29) & 3u) == need);
        digest = ((digest * v) & multiply) | ((digest + v) & ~multiply);
        ++counter;
    }
    return digest;
}

const char *writeFile(const char *path, const std::string &text) {
    FILE *out = std::fopen(path, "wb");
    if (!out) return nullptr;
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
    return path;
}

// The blocks the diagram of the file holds once read; -1 when it is refused.
int blocksHeld(Q9Window window, const char *path) {
    Env *env = newEnv(window);
    const int before = wallocCount();
    const bool read = checkDiagramPath(path) == INTEGRITY_PASSED && readDiagramFile(window, env, path) == READ_DONE;
    const int held = wallocCount() - before;
    destroyDiagramObjects(env);
    delete env;
    return read ? held : -1;
}

void printBlocks(const char *what, int blocks) {
    std::printf("%-48s %12d %12d %7.2fx\n", what, blocks, (int)WMALLOC_LIMIT, (double)blocks / WMALLOC_LIMIT);
}

// What rows of the read diagram hold: one row per object, and one row per attribute row (the
// attribute list), each with a list window's copy beside it. The rows of attributes are made
// and freed object by object and summed: held all at once they could end the process.
void printRowBlocks(Q9Window window, const char *path) {
    Env *env = newEnv(window);
    if (readDiagramFile(window, env, path) != READ_DONE) {
        destroyDiagramObjects(env);
        delete env;
        return;
    }
    int before = wallocCount();
    Q9List *rows = createlist(ENV_TABLE_SIZE);
    for (int i = 2; i < env->nextObj; ++i) {
        Q9List *row = lons_create(16);
        object_to_named_values(env->objTab[i], row);
        appendlist(rows, row);
    }
    const int objectRows = wallocCount() - before;
    before = wallocCount();
    Q9List *copy = lolons_deepCopy(rows);
    const int objectCopy = wallocCount() - before;
    lolons_free(copy);
    lolons_free(rows);
    int attributeRows = 0, attributeCopy = 0;
    for (int i = 1; i < env->nextObj; ++i) {
        const Q9List *attributes = getQ9ObjAttr(env->objTab[i]);
        if (!attributes) continue;
        before = wallocCount();
        Q9List *set = attributesToReportRows(attributes, createlist(attributes->count + 1), "TYP=process");
        attributeRows += wallocCount() - before;
        before = wallocCount();
        Q9List *again = lolons_deepCopy(set);
        attributeCopy += wallocCount() - before;
        lolons_free(again);
        lolons_free(set);
    }
    destroyDiagramObjects(env);
    delete env;
    printBlocks("a row per object, the full diagram", objectRows);
    printBlocks("  a list window's copy of them", objectCopy);
    printBlocks("a row per attribute row, the full diagram", attributeRows);
    printBlocks("  a list window's copy of them", attributeCopy);
}

std::string examplesFolder() {
    std::string here = __FILE__;
    std::size_t cut = here.find_last_of("/\\");
    here.resize(cut == std::string::npos ? 0 : cut + 1);
    return here + "../dist/examples/";
}
} // namespace

int main() {
    installHeadlessTables(); // no windows: the stand-ins of the tests
    const std::string text = bench::diagramText(), full = bench::diagramText(true);
    const char *path = writeFile("bench_reader.q9", text), *fullPath = writeFile("bench_reader_full.q9", full);
    if (!path || !fullPath) return 1;
    std::printf("diagram file: %zu bytes; with every text: %zu bytes\n", text.size(), full.size());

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
    auto readAndFree = [&](const char *file) {
        Env *e = newEnv(window);
        passed = checkDiagramPath(file) == INTEGRITY_PASSED && passed;
        readDiagramFile(window, e, file);
        destroyDiagramObjects(e);
        delete e;
    };
    // BENCH_READER_ONLY=check, read or plain runs that work alone (BENCH_READER_TIMES times, 10
    // unless given) and prints nothing more: a profiler then sees one row.
    if (const char *only = std::getenv("BENCH_READER_ONLY")) {
        const char *times = std::getenv("BENCH_READER_TIMES");
        for (int i = 0, n = times ? std::atoi(times) : 10; i < n; ++i) {
            if (std::strcmp(only, "check") == 0) passed = checkDiagramPath(path) == INTEGRITY_PASSED && passed;
            if (std::strcmp(only, "read") == 0) readAndFree(path);
            if (std::strcmp(only, "plain") == 0) plain(0);
        }
        return passed ? 0 : 1;
    }
    const bench::Timing check = bench::timeAgainst(
        rounds, runs, [&](int) { passed = checkDiagramPath(path) == INTEGRITY_PASSED && passed; }, plain);
    const bench::Timing read = bench::timeAgainst(rounds, runs, [&](int) { readAndFree(path); }, plain);
    const bench::Timing readFull = bench::timeAgainst(
        rounds, runs, [&](int) { readAndFree(fullPath); }, [&](int) { sink = sink + plainScan(fullPath); });
    if (!passed) return 1;
    bench::printHeader();
    bench::printRow("integrity check", check, "the file read in one piece and the check's arithmetic written out in the loop over its bytes", 1.2);
    bench::printRow("check, read into a diagram and free it", read, "the same plain scan", 3.0);
    bench::printRow("the same with every text", readFull, "the same plain scan of that file");

    std::printf("\n%-48s %12s %12s %8s\n", "blocks held", "blocks", "limit", "share");
    printBlocks("the diagram file read", blocksHeld(window, path));
    printBlocks("the same with every text", blocksHeld(window, fullPath));
    for (const char *name : {"Orderflode.q9", "Reklamation.q9"}) {
        const std::string example = examplesFolder() + name;
        printBlocks(("example " + std::string(name)).c_str(), blocksHeld(window, example.c_str()));
    }
    printRowBlocks(window, fullPath);
    freeProductTable();
    freeItemTable();
    std::remove(path);
    std::remove(fullPath);
    return 0;
}
