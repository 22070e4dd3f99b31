// Fuzzing the diagram file reader: the input is a diagram file. It goes through the
// integrity check and then, the check bypassed, through the whole read into an initiated
// diagram, and everything is freed again. No input may crash, overrun, leak or end the
// process. The first byte chooses the answer given to every box (Ja, Nej or Avbryt).
#include "fuzz_diagram.h"
#include "reader/integrity.h"

using namespace fuzzdiagram;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1 || size > kMaxInput) return 0;
    static bool once = (installHost("fuzz_reader"), true);
    (void)once;
    takeInput(data, size, 1);
    const int before = wallocCount();

    checkDiagramPath(g_path);

    Env *env = newDiagram();
    readDiagramFile(kWindow, env, g_path);
    if (!env->border || env->nextObj < 2 || env->nextObj > ENV_TABLE_SIZE) fail("the diagram lost its frame");
    freeDiagram(env, before);
    return 0;
}
