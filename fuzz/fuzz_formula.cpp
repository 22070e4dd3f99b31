// Fuzzing the formula engine: the input gives the attribute rows of three processes of one
// diagram window (one row a line, "COLUMN:text", a text beginning with '=' a formula) and the
// answers to the boxes. Every formula is calculated as a row's evaluation does and once more at
// the deepest -calcdepth. Nothing may crash or overflow, every result must be a terminated text
// within its buffer, every run must end with its cleanup stack gone, and freeing the diagram
// must give every block back.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "model/childtable.h"
#include "fsm/layer_hooks.h"
#include "frame/diag.h"
#include "host.h"
#include "list/alloc.h"
#include "model/attribute.h"
#include "model/env.h"
#include "model/formula.h"
#include "model/objects.h"

namespace {

constexpr size_t kMaxInput = 16 * 1024;
constexpr int kMaxRows = 40;

void check(bool ok, const char *what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz_formula: %s\n", what);
        std::abort();
    }
}

uint8_t g_answers = 0;
int g_boxes = 0;

// Answers Ja, Nej, Avbryt or OK as the input's first byte says, two bits a box, for the first
// kScriptedBoxes boxes of an input; after them every box is answered Nej, which goes on as Ja
// does but shows no chain again. A chain of references down to the deepest depth asks at each
// of its thousand steps, and formatting the chain a thousand times over cost most of a run
// while it reached nothing the first boxes had not.
constexpr int kScriptedBoxes = 64;
int scriptedBox(Q9Window, unsigned, const char *title, const char *text) {
    check(title && text, "a box without title or text");
    static const int answers[4] = {Q9_IDNO, Q9_IDYES, Q9_IDCANCEL, Q9_IDOK};
    int answer = g_boxes < kScriptedBoxes ? answers[(g_answers >> (2 * (g_boxes % 4))) & 3] : Q9_IDNO;
    ++g_boxes;
    return answer;
}
[[noreturn]] void noExit(int code) {
    std::fprintf(stderr, "fuzz_formula: the process would end with code %d\n", code);
    std::abort();
}

void installHost() {
    static bool done = false;
    if (done) return;
    Q9Host h{};
    h.messageBox = scriptedBox;
    h.exitProcess = noExit;
    setHost(h);
    installCoreLayerHooks();
    done = true;
}

void checkText(const char *buffer, size_t size) {
    check(std::memchr(buffer, 0, size) != nullptr, "a result without its end inside the buffer");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0 || size > kMaxInput) return 0;
    installHost();
    g_answers = data[0];
    g_boxes = 0;
    int blocks = wallocCount();

    Q9Window window = reinterpret_cast<Q9Window>((uintptr_t)0x7300);
    Env *env = addChild(window);
    check(env != nullptr, "no room for the diagram window");
    initEnvDefaults(env, window, nullptr, 1, 0);
    const char *names[3] = {"p1", "p2", "p3"};
    Process *objects[3];
    for (int i = 0; i < 3; ++i) {
        objects[i] = newProcess(window, env, names[i], 10, 10, 110, 60, nullptr);
        env->objTab[env->nextObj++] = objects[i];
    }

    std::string input(reinterpret_cast<const char *>(data) + 1, size - 1);
    int rows = 0;
    for (size_t start = 0; start <= input.size() && rows < kMaxRows; ++rows) {
        size_t end = input.find('\n', start);
        if (end == std::string::npos) end = input.size();
        std::string line = input.substr(start, end - start);
        start = end + 1;
        line = line.substr(0, line.find('\0'));
        size_t colon = line.find(':');
        std::string column = colon == std::string::npos ? "C" + std::to_string(rows) : line.substr(0, colon);
        std::string text = colon == std::string::npos ? line : line.substr(colon + 1);
        bool formula = !text.empty() && text[0] == '=';
        addObjAttr(objects[rows % 3], column.c_str(), formula ? text.c_str() + 1 : text.c_str(),
                   formula ? ATTR_FORMULA_ROW : ATTR_VALUE_ROW, nullptr);
    }

    char result[FORMULA_TEXT_SIZE];
    char small[7];
    for (int i = 0; i < 3; ++i) {
        Q9List *list = getQ9ObjAttr(objects[i]);
        for (uint32_t r = 0; list && r < list->count; ++r) {
            attribute *a = static_cast<attribute *>(list->elements[r]);
            if (!a || !a->formula) continue;
            refTraceStep first{nullptr, objects[i], (int32_t)r, a, nullptr};
            // Deepest depth first, while the row is still without its value.
            runFormula(
                [&] { evaluateAttribute(small, sizeof small, 1023, objects[i], a->column, objects[i], &first, a); });
            checkText(small, sizeof small);
            check(cleanupCount() == -1, "a run left its cleanup stack");
            int abandoned = runFormula([&] { calculateAttribute(&first, result, sizeof result, objects[i]); });
            check(cleanupCount() == -1, "a run left its cleanup stack");
            if (!abandoned) {
                checkText(result, sizeof result);
                check(a->value && std::strcmp(a->value, result) == 0, "the stored value is not the result");
                check(a->flags & ATTR_PRESENT, "a calculated row without its value flag");
            }
        }
    }

    for (int i = 0; i < 3; ++i) destroyProcess(objects[i]);
    removeChild(window);
    resetPanicCounter();
    check(wallocCount() == blocks, "blocks leaked");
    return 0;
}
