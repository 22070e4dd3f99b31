// Fuzzing the formula engine: the input gives the attribute rows of three processes of one
// diagram window (one row a line, "COLUMN:text", a text beginning with '=' a formula) and the
// answers to the boxes. Every formula is calculated as a row's evaluation does and once more at
// the deepest -calcdepth, with -debug's check of every stored record; then the diagram is
// recalculated as after a change, and where the check the export and the calculi make says every
// formula evaluates alike, one pass over the diagram must give each object the values a fresh
// evaluation of that object alone gives, without a box. Nothing may crash or overflow, every
// result must be a terminated text within its buffer, every run must end with its cleanup stack
// gone, and freeing the diagram must give every block back.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_diagram.h"
#include "model/childtable.h"
#include "model/draw_iface.h"
#include "fsm/fsm_iface.h"
#include "fsm/layer_hooks.h"
#include "frame/diag.h"
#include "frame/options.h"
#include "host.h"
#include "list/alloc.h"
#include "model/attribute.h"
#include "model/env.h"
#include "formula/formula.h"
#include "formula/formula_cleanup.h"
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

Q9Window const kWindow = reinterpret_cast<Q9Window>((uintptr_t)0x7300);

// The window side as q9.exe installs it: the one diagram window is the current one, its lock is
// its Env's, it lies on the screen, and the lock mark has nowhere to show.
Q9Window currentDiagram() { return kWindow; }
void noMark(int, int) {}

void installHost() {
    static bool done = false;
    if (done) return;
    Q9Host h{};
    h.messageBox = scriptedBox;
    h.exitProcess = noExit;
    setHost(h);
    installCoreLayerHooks();
    FrameHooks frame = fuzzdiagram::diagramFrame(currentDiagram);
    frame.fsmTraceOn = fsmTraceSwitch;
    frame.markStatusPart = noMark;
    setFrameHooks(frame);
    Q9ModelDraw draw{};
    draw.windowRect = fuzzdiagram::windowRect;
    setModelDraw(draw);
    gOptions.debug.current = 1; // every stored record is checked, a panic ends the process
    done = true;
}

void checkText(const char *buffer, size_t size) {
    check(std::memchr(buffer, 0, size) != nullptr, "a result without its end inside the buffer");
}

// The values of an object's rows, in order ("" for a row without one).
std::vector<std::string> valuesOf(Process *object) {
    std::vector<std::string> values;
    Q9List *list = getQ9ObjAttr(object);
    for (uint32_t r = 0; list && r < list->count; ++r) {
        const attribute *a = static_cast<const attribute *>(list->elements[r]);
        values.emplace_back(a && a->value ? a->value : "");
    }
    return values;
}

// Where every formula evaluates alike, the export writes the values of one evaluation of the
// diagram and the calculi work the formulas out once along the flows: each object's values
// must be those it gets worked out afresh on its own, and no box may come of either.
void checkAlike(Env *env, Process *const *objects, int count) {
    FormulaLookupScope lookups;
    if (!formulasEvaluateAlike(env)) return;
    const int boxes = g_boxes;
    invalidateFormulaAttrs(env->objTab, env->nextObj);
    for (int i = 0; i < count; ++i) evaluateAttributes(getQ9ObjAttr(objects[i]), objects[i]);
    std::vector<std::string> once[3];
    for (int i = 0; i < count; ++i) once[i] = valuesOf(objects[i]);
    for (int i = 0; i < count; ++i) {
        invalidateFormulaAttrs(env->objTab, env->nextObj);
        evaluateAttributes(getQ9ObjAttr(objects[i]), objects[i]);
        check(valuesOf(objects[i]) == once[i], "a diagram said to evaluate alike gave other values afresh");
    }
    check(g_boxes == boxes, "a diagram said to evaluate alike showed a box");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0 || size > kMaxInput) return 0;
    installHost();
    g_answers = data[0];
    g_boxes = 0;
    int blocks = wallocCount();

    Q9Window window = kWindow;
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

    recalc_all_attributes(env);
    check(cleanupCount() == -1, "a recalculation left its cleanup stack");
    checkAlike(env, objects, 3);

    for (int i = 0; i < 3; ++i) freeKind(objects[i]);
    removeChild(window);
    resetPanicCounter();
    check(wallocCount() == blocks, "blocks leaked");
    return 0;
}
