// Fuzzing the command language engine with macro text: the input is loaded as a macro file
// (every ".mcr" the macro asks for reads the same bytes), run with arguments, and then typed
// line by line. The writer, the history hook, program starts and boxes record; the log is kept
// in memory on a disk the input's first byte sizes; the run is bounded by the number of lines
// read. Afterwards every block is back and the log is closed.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

#include "analysis/macro.h"
#include "analysis/macro_engine.h"
#include "host.h"
#include "list/alloc.h"
#include "fuzz_files.h"
#include "fuzz_input.h"

namespace {

constexpr size_t kMaxInput = 8 * 1024;
constexpr int kReads = 3000;

const uint8_t *g_data;
size_t g_size;
std::deque<std::string> g_typed;
int g_reads;
macro_client *g_client;

void check(bool ok, const char *what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz_macro: %s\n", what);
        std::abort();
    }
}

bool isMacroName(const char *path) {
    size_t n = std::strlen(path);
    while (n && (path[n - 1] == '.' || path[n - 1] == ' ')) --n;
    if (n < 4) return false;
    const char *e = path + n - 4;
    return e[0] == '.' && (e[1] | 0x20) == 'm' && (e[2] | 0x20) == 'c' && (e[3] | 0x20) == 'r';
}

FILE *openFake(const char *path, const char *mode) {
    if (!path || !mode) return nullptr;
    if (mode[0] != 'r') return nullptr; // every file is written through the writers
    if (!isMacroName(path)) return nullptr;
    if (g_size == 0) return std::tmpfile();
    return fmemopen(const_cast<uint8_t *>(g_data), g_size, "rb");
}

int recordBox(Q9Window, unsigned, const char *title, const char *text) {
    check(title && text, "a box without texts");
    return Q9_IDOK;
}
int recordStart(const char *line) {
    check(line != nullptr, "a start without a line");
    return (int)(std::strlen(line) % 7); // statuses beyond 5 too
}
void fixedTime(Q9LocalTime *t) { *t = Q9LocalTime{2024, 1, 5, 5, 9, 3, 7}; }
const char *noProgramFolder() { return "/nonexistent-q9-program/"; }

int reader(char *buffer, int size, Q9Window) {
    if (++g_reads >= kReads) {
        macroOwnerClosed(g_client);
        return 0;
    }
    if (g_client->inputReady) {
        g_client->inputReady = 0;
        return 0;
    }
    if (g_client->workPending) return 0;
    if (g_typed.empty()) { // nothing more to type: the user closes the window
        macroOwnerClosed(g_client);
        return 0;
    }
    std::snprintf(buffer, (size_t)size, "%s", g_typed.front().c_str());
    g_typed.pop_front();
    return 1;
}
int writer(const char *text, Q9Window) {
    check(text && std::strlen(text) < 2 * MACRO_LINE_SIZE, "a written text out of bounds");
    return 0;
}
int hook(const char *text, Q9Window) {
    check(text && std::strlen(text) < MACRO_LINE_SIZE, "a history line out of bounds");
    return 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > kMaxInput) return 0;
    fuzzinput::ForOneInput kept(g_typed);
    static bool installed = false;
    if (!installed) {
        Q9Host h = defaultHost();
        h.openFile = openFake;
        h.messageBox = recordBox;
        h.startProgram = recordStart;
        h.localTime = fixedTime;
        h.programFolder = noProgramFolder;
        fuzzfiles::install(h);
        setHost(h);
        installed = true;
    }
    fuzzfiles::begin(size ? (std::size_t)data[0] * 16 : SIZE_MAX);
    g_data = data;
    g_size = size;
    g_reads = 0;
    g_typed.clear();
    g_typed.push_back("ladda fuzz");
    g_typed.push_back("kör fuzz a=1 b=värde c");
    std::string line;
    for (size_t i = 0; i <= size; ++i) {
        if (i == size || data[i] == '\n') {
            g_typed.push_back(line);
            line.clear();
        } else {
            line += (char)data[i];
        }
    }

    int blocks = wallocCount();
    check(initMacroEngine() == 0, "no engine");
    g_client = createMacroClient(nullptr, reader, writer, nullptr);
    check(g_client != nullptr, "no client");
    g_client->hook = hook;
    char buffer[MACRO_LINE_SIZE];
    g_client->running = 1;
    for (int steps = 0; steps < kReads; ++steps) {
        char *got = editorModuleLoop(buffer, sizeof buffer, g_client);
        if (!got) break;
        check(std::strlen(got) < MACRO_LINE_SIZE, "a line past its buffer");
        if (std::strncmp(got, "stopp", 5) == 0) break;
        check(g_client->queue->count <= MACRO_QUEUE_MAX + 1, "the queue past its limit");
        check(g_client->frames->count <= MACRO_FRAMES_MAX, "frames past their limit");
        g_client->running = 1;
    }
    destroyMacroClient(g_client);
    check(closeMacroEngine() == 0, "a client left behind");
    check(wallocCount() == blocks, "blocks leaked");
    fuzzfiles::end();
    return 0;
}
