// Fuzzing attribute import files: the input is an ".imp" file, read into a small diagram whose
// objects the lines name. The first byte answers every box (OK, Ja, Nej or Avbryt); the second
// repeats the rest up to 255 times more, so short inputs reach lines past 10,239 characters.
// No file may crash, overrun, leak or end the process.
#include <string>

#include "fuzz_diagram.h"
#include "fuzz_input.h"
#include "model/attribute.h"
#include "output/import.h"

using namespace fuzzdiagram;

namespace {
constexpr size_t kMaxFile = 48 * 1024;
Q9Window const kImportWindow = reinterpret_cast<Q9Window>(uintptr_t(0x4712));
std::string g_file;

void install() {
    g_path = "fuzz.imp";
    installHost("fuzz_import");
}

Env *smallDiagram() {
    Env *env = bareDiagram(kImportWindow);
    Process *p1 = newProcess(kImportWindow, env, "p1", 100, 100, 200, 160, nullptr);
    putObject(env, p1);
    addObjAttr(p1, "K", "1", ATTR_VALUE_ROW, nullptr);
    Process *twin = newProcess(kImportWindow, env, "twin", 300, 100, 400, 160, nullptr);
    putObject(env, twin);
    setObjAttr(twin, "ID", "p2");
    Process *p2 = newProcess(kImportWindow, env, "p2", 300, 300, 400, 360, nullptr);
    putObject(env, p2);
    putObject(env, newStore(kImportWindow, env, "s1", 500, 500, nullptr));
    return env;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static bool once = (install(), true);
    (void)once;
    if (size < 2) return 0;
    fuzzinput::ForOneInput kept(g_file);
    const int answers[4] = {Q9_IDOK, Q9_IDYES, Q9_IDNO, Q9_IDCANCEL};
    g_answer = answers[data[0] % 4];
    const std::string piece(reinterpret_cast<const char *>(data + 2), size - 2);
    g_file.clear();
    for (int i = 0; i <= data[1] && g_file.size() + piece.size() <= kMaxFile; ++i) g_file += piece;
    g_data = reinterpret_cast<const uint8_t *>(g_file.data());
    g_size = g_file.size();
    const int before = wallocCount();
    Env *env = smallDiagram();
    const int32_t objects = env->nextObj;
    importFromFile(kImportWindow, env, g_path);
    if (env->nextObj != objects) fail("the import changed the object table");
    closeDiagram(env, kImportWindow);
    checkFreed(before);
    return 0;
}
