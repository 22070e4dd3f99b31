// Fuzzing the diagram file reader: the input is a diagram file, read into an initiated diagram
// whose frame must stay, and everything is freed again. No input may crash, overrun, leak or end
// the process. The first byte chooses the answer given to every box (Ja, Nej or Avbryt).
// An input with a "checksum" record of its own goes through the integrity check and then, the
// check bypassed, through the whole read. Any other input is signed, so that it passes the
// check, and read once from the file, the check bypassed, and once from the check's copy of its
// bytes: both reads must give the same diagram, boxes and blocks. The signed file is the input's
// lines and then the record, so those reads go over all that reading the input as it stands
// would; that third read of up to 64 KiB cost a third of a run and reached nothing new.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "fuzz_diagram.h"
#include "fuzz_input.h"
#include "fuzz_sign.h"
#include "reader/integrity.h"

using namespace fuzzdiagram;

namespace {
// Every box of a read, title and text, in order: as a count and a hash of them all, and the
// first ones as text for the message when two reads differ. A damaged file can show hundreds of
// thousands of boxes in one read (the audit after every line names each connection still
// waiting for its record); kept whole as text they took most of a run and tens of megabytes.
constexpr size_t kBoxesAsText = 32;
struct Boxes {
    size_t count = 0;
    uint64_t hash = 0;
    std::string first;
};
Boxes g_boxes;

uint64_t mixed(uint64_t hash, std::string_view piece) {
    return (hash ^ std::hash<std::string_view>{}(piece)) * 0x100000001b3ull + piece.size();
}

int recordBox(Q9Window owner, unsigned flags, const char *title, const char *text) {
    const std::string_view t = title ? title : "", x = text ? text : "";
    g_boxes.hash = mixed(mixed(g_boxes.hash, t), x);
    if (g_boxes.count++ < kBoxesAsText) g_boxes.first.append(t).append("|").append(x).append("\n");
    return answer(owner, flags, title, text);
}

void checkFrame(const Env *env) {
    if (!env->border || env->nextObj < 2 || env->nextObj > ENV_TABLE_SIZE) fail("the diagram lost its frame");
}

// What a read gave: its result, the blocks it holds, its boxes and its objects by kind and name.
std::string readOnce(bool checkFirst) {
    dropCheckedCopy();
    if (checkFirst && checkDiagramPath(g_path) != INTEGRITY_PASSED) fail("a signed file was refused");
    const int before = wallocCount();
    g_boxes.count = 0;
    g_boxes.hash = 0;
    g_boxes.first.clear();
    Env *env = newDiagram();
    const int result = readDiagramFile(kWindow, env, g_path);
    std::string seen = std::to_string(result) + " " + std::to_string(wallocCount() - before) + "\n" +
                       std::to_string(g_boxes.count) + " boxes " + std::to_string(g_boxes.hash) + "\n" + g_boxes.first;
    for (int32_t i = 1; i < env->nextObj; ++i) // the margin's name counts the windows made
        seen.append(std::to_string(env->objTab[i]->id) + " " + env->objTab[i]->name + "\n");
    checkFrame(env);
    freeDiagram(env, before);
    return seen;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1 || size > kMaxInput) return 0;
    static bool once = [] {
        installHost("fuzz_reader");
        Q9Host h = host();
        h.messageBox = recordBox;
        setHost(h);
        return true;
    }();
    (void)once;
    fuzzinput::ForOneInput kept(g_boxes.first);
    takeInput(data, size, 1);
    std::string text(reinterpret_cast<const char *>(g_data), g_size);
    if (!fuzzsign::signInput(text)) {
        const int before = wallocCount();
        checkDiagramPath(g_path);
        Env *env = newDiagram();
        readDiagramFile(kWindow, env, g_path);
        checkFrame(env);
        freeDiagram(env, before);
        return 0;
    }
    g_data = reinterpret_cast<const uint8_t *>(text.data());
    g_size = text.size();
    const std::string fromFile = readOnce(false), fromCopy = readOnce(true);
    if (fromFile != fromCopy) {
        std::fprintf(stderr, "from the file:\n%s\nfrom the copy:\n%s\n", fromFile.c_str(), fromCopy.c_str());
        fail("the file and the check's copy read differently");
    }
    dropCheckedCopy();
    return 0;
}
