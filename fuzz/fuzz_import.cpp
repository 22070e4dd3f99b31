// Fuzzing attribute import files: the input is an ".imp" file, read into a small diagram whose
// objects the lines name. The first byte answers every box (OK, Ja, Nej or Avbryt); the second
// repeats the rest up to 255 times more, so short inputs reach lines past 10,239 characters.
// No file may crash, overrun, leak or end the process.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frame/childtable.h"
#include "frame/diag.h"
#include "frame/options.h"
#include "host.h"
#include "list/alloc.h"
#include "model/attribute.h"
#include "model/diagram.h"
#include "model/env.h"
#include "model/objects.h"
#include "output/import.h"
#include "reader/reader.h"

namespace {
constexpr size_t kMaxFile = 48 * 1024;
const char *const kPath = "fuzz.imp";
Q9Window const kWindow = reinterpret_cast<Q9Window>(uintptr_t(0x4712));
std::string g_file;
int g_answer = Q9_IDOK;

[[noreturn]] void fail(const char *why) {
    std::fprintf(stderr, "fuzz_import: %s\n", why);
    std::abort();
}
FILE *openInput(const char *path, const char *) {
    if (std::strcmp(path, kPath) != 0) return nullptr;
    static const char nothing[1] = {0};
    return g_file.empty() ? fmemopen((void *)nothing, 1, "r") : fmemopen(&g_file[0], g_file.size(), "rb");
}
int answer(Q9Window, unsigned, const char *, const char *) { return g_answer; }
void noBeep(unsigned, unsigned) {}
[[noreturn]] void exitCalled(int) { fail("the process was ended"); }

void install() {
    Q9Host h = defaultHost();
    h.openFile = openInput;
    h.messageBox = answer;
    h.beep = noBeep;
    h.exitProcess = exitCalled;
    setHost(h);
    gOptions.debug.current = 0;
}

Env *smallDiagram() {
    Env *env = addChild(kWindow);
    if (!env) fail("no window");
    initEnvDefaults(env, kWindow, nullptr, 1, 0);
    insertObject(newMargin(kWindow, env, nullptr, 0, 0, 0, 0, nullptr), env);
    Border *b = newBorder(kWindow, env, nullptr, 0, 0, 2000, 1500, nullptr);
    insertObject(b, env);
    env->border = b;
    env->closed = 0;
    auto put = [&](Q9Obj *o) {
        insertObject(o, env);
        insertKindTable(env, o);
    };
    Process *p1 = newProcess(kWindow, env, "p1", 100, 100, 200, 160, nullptr);
    put(p1);
    addObjAttr(p1, "K", "1", ATTR_VALUE_ROW, nullptr);
    Process *twin = newProcess(kWindow, env, "twin", 300, 100, 400, 160, nullptr);
    put(twin);
    setObjAttr(twin, "ID", "p2");
    Process *p2 = newProcess(kWindow, env, "p2", 300, 300, 400, 360, nullptr);
    put(p2);
    put(newStore(kWindow, env, "s1", 500, 500, nullptr));
    return env;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static bool once = (install(), true);
    (void)once;
    if (size < 2) return 0;
    const int answers[4] = {Q9_IDOK, Q9_IDYES, Q9_IDNO, Q9_IDCANCEL};
    g_answer = answers[data[0] % 4];
    const std::string piece(reinterpret_cast<const char *>(data + 2), size - 2);
    g_file.clear();
    for (int i = 0; i <= data[1] && g_file.size() + piece.size() <= kMaxFile; ++i) g_file += piece;
    const int before = wallocCount();
    Env *env = smallDiagram();
    const int32_t objects = env->nextObj;
    importFromFile(kWindow, env, kPath);
    if (env->nextObj != objects) fail("the import changed the object table");
    destroyDiagramObjects(env);
    removeChild(kWindow);
    if (wallocCount() != before) fail("blocks not freed");
    return 0;
}
