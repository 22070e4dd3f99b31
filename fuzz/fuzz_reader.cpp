// Fuzzing the diagram file reader: the input is a diagram file. It goes through the
// integrity check and then, the check bypassed, through the whole read into an initiated
// diagram, and everything is freed again. No input may crash, overrun, leak or end the
// process. The first byte chooses the answer given to every box (Ja, Nej or Avbryt).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frame/childtable.h"
#include "frame/diag.h"
#include "frame/options.h"
#include "host.h"
#include "items/items.h"
#include "list/alloc.h"
#include "model/diagram.h"
#include "model/env.h"
#include "model/objects.h"
#include "reader/integrity.h"
#include "reader/reader.h"

namespace {
constexpr size_t kMaxInput = 64 * 1024;
const char *const kPath = "fuzz.q9";

const uint8_t *g_data = nullptr;
size_t g_size = 0;
int g_answer = Q9_IDYES;

FILE *openInput(const char *path, const char *) {
    if (std::strcmp(path, kPath) != 0) return nullptr;
    // fmemopen refuses a size of 0; an empty file is a file with nothing in it.
    static const char nothing[1] = {0};
    return g_size ? fmemopen(const_cast<uint8_t *>(g_data), g_size, "rb") : fmemopen((void *)nothing, 1, "r");
}
int answer(Q9Window, unsigned, const char *, const char *) { return g_answer; }
void noBeep(unsigned, unsigned) {}
[[noreturn]] void exitCalled(int code) {
    std::fprintf(stderr, "fuzz_reader: the process was ended (%d)\n", code);
    std::abort();
}

void installHost() {
    Q9Host h = defaultHost();
    h.openFile = openInput;
    h.messageBox = answer;
    h.beep = noBeep;
    h.exitProcess = exitCalled;
    setHost(h);
    gOptions.debug.current = 0;
}

// The diagram window's record, registered in the table of open windows as the program does.
Q9Window const kWindow = reinterpret_cast<Q9Window>(uintptr_t(0x4711));

Env *newDiagram() {
    Env *env = addChild(kWindow);
    if (!env) std::abort();
    initEnvDefaults(env, kWindow, nullptr, 1, 0);
    for (int i = 0; i < ENV_PENS; ++i) env->pens[i] = reinterpret_cast<Q9Gdi>(uintptr_t(0x100 + i));
    env->length = 1024;
    env->width = 768;
    env->height = 100;
    env->Px = 512;
    env->Py = 384;
    env->screenWidth = 1024;
    env->screenHeight = 768;
    Margin *margin = newMargin(kWindow, env, nullptr, 0, 0, 0, 0, env->pens[PEN_BLACK]);
    Border *border = newBorder(kWindow, env, nullptr, 0, 0, 2000, 1500, env->pens[PEN_RED]);
    insertObject(margin, env);
    insertObject(border, env);
    env->border = border;
    env->current_object = border;
    env->closed = 0;
    return env;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1 || size > kMaxInput) return 0;
    static bool once = (installHost(), true);
    (void)once;
    const int answers[3] = {Q9_IDYES, Q9_IDNO, Q9_IDCANCEL};
    g_answer = answers[data[0] % 3];
    g_data = data + 1;
    g_size = size - 1;
    const int before = wallocCount();

    checkDiagramPath(kPath);

    Env *env = newDiagram();
    readDiagramFile(kWindow, env, kPath);
    if (!env->border || env->nextObj < 2 || env->nextObj > ENV_TABLE_SIZE) {
        std::fprintf(stderr, "fuzz_reader: the diagram lost its frame\n");
        std::abort();
    }
    destroyDiagramObjects(env);
    removeChild(kWindow);
    freeProductTable();
    freeItemTable();
    if (wallocCount() != before) {
        std::fprintf(stderr, "fuzz_reader: %d blocks not freed\n", wallocCount() - before);
        std::abort();
    }
    return 0;
}
