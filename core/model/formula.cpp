// formula.cpp: the formula engine: the forms of a formula, references within and across
// objects, the "#" and "@" functions, the boxes with the chain of references, and the cleanup
// stack of a run.
//
// Formula texts come from diagram files: every copy is bounded, arithmetic wraps in 32 bits
// without overflow, and the recursion keeps its frames small (working buffers live outside
// them), so the deepest accepted -calcdepth fits on the stack. A run ends in time proportional
// to its formulas: the depth box ends it wherever the depth runs out, and a referenced
// attribute is worked out once in it.
#include "model/formula.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "frame/childtable.h"
#include "frame/diag.h"
#include "frame/options.h"
#include "frame/terms.h"
#include "frame/utility.h"
#include "list/alloc.h"
#include "list/los.h"
#include "model/env.h"
#include "model/object_utility.h"

// The evaluators themselves; the ones the header declares hold an Evaluation around them.
static char *calculateAttributeIn(const refTraceStep *first, char *result, std::size_t size, Q9Obj *object);
static char *calculateAttributeGeneralIn(const refTraceStep *first, char *result, std::size_t size, Q9Obj *object);
static char *evaluateAttributeIn(char *result, std::size_t size, int depth, Q9Obj *object, const char *attributeName,
                                 Q9Obj *firstObject, const refTraceStep *step, attribute *attr);
static char *evaluatenAIn(char *result, const char *reference, std::size_t size, int depth, Q9Obj *object,
                          const char *attributeName, Q9Obj *firstObject, const refTraceStep *step);
static char *calculatenAIn(char *result, const char *formula, std::size_t size, int depth, Q9Obj *object,
                           const char *attributeName, Q9Obj *firstObject, const refTraceStep *step);
static char *evaluateHashFunctionIn(char *result, const char *formula, std::size_t size, int depth, Q9Obj *object,
                                    const char *attributeName, Q9Obj *firstObject, const refTraceStep *step);
static char *evaluateAtFunctionIn(char *result, const char *formula, std::size_t size, int depth, Q9Obj *object,
                                  const char *attributeName, Q9Obj *firstObject, const refTraceStep *step);
static void showRefTraceIn(const char *title, const char *text, const refTraceStep *step);
static void showDivisionByZeroIn(const Q9Obj *object, const attribute *attr);

namespace {

const char *const kInvalidExpression = "Ogiltigt uttryck";
const char *const kAdditionalInformation = "tilläggsinformation";
const char *const kPressYesFor = "Tryck Ja för";

enum { TRACE_BODY_SIZE = 10240, MESSAGE_PART_SIZE = 2048 };

#if defined(__GNUC__)
#define Q9_NOINLINE __attribute__((noinline))
#define Q9_INLINE inline __attribute__((always_inline))
#else
#define Q9_NOINLINE
#define Q9_INLINE inline
#endif

// ---- texts and numbers --------------------------------------------------------------------------

// The digits of a number (after a '-' when negative) written backwards so that they end at end;
// returns where they start.
inline char *writeDigitsBefore(char *end, int32_t value) {
    static const char pairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                                "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                                "8081828384858687888990919293949596979899";
    char *start = end;
    uint32_t magnitude = value < 0 ? 0u - (uint32_t)value : (uint32_t)value;
    while (magnitude >= 100) { // two digits a step
        const uint32_t pair = magnitude % 100;
        magnitude /= 100;
        *--start = pairs[2 * pair + 1];
        *--start = pairs[2 * pair];
    }
    if (magnitude >= 10) {
        *--start = pairs[2 * magnitude + 1];
        *--start = pairs[2 * magnitude];
    } else {
        *--start = (char)('0' + magnitude);
    }
    if (value < 0) *--start = '-';
    return start;
}

// How many characters the decimal text of a number takes.
inline std::size_t numberLength(int32_t value) {
    const uint32_t m = value < 0 ? 0u - (uint32_t)value : (uint32_t)value;
    const std::size_t sign = value < 0;
    if (m < 10) return sign + 1;
    if (m < 100) return sign + 2;
    if (m < 1000) return sign + 3;
    if (m < 10000) return sign + 4;
    std::size_t n = sign + 5;
    for (uint32_t rest = m / 100000; rest; rest /= 10) ++n;
    return n;
}

// The decimal text of a number, cut to size - 1 characters as a formatted one would be.
void writeNumber(char *buffer, std::size_t size, int32_t value) {
    if (!buffer || size == 0) return;
    const std::size_t n = numberLength(value);
    if (n <= size - 1) { // in place, the common case
        buffer[n] = 0;
        writeDigitsBefore(buffer + n, value);
        return;
    }
    char digits[12];
    std::memcpy(buffer, writeDigitsBefore(digits + sizeof digits, value), size - 1);
    buffer[size - 1] = 0;
}

void formatCut(char *buffer, std::size_t size, const char *format, ...) Q9_PRINTF(3, 4);
void formatCut(char *buffer, std::size_t size, const char *format, ...) {
    if (!buffer || size == 0) return;
    va_list ap;
    va_start(ap, format);
    int n = std::vsnprintf(buffer, size, format, ap);
    va_end(ap);
    if (n < 0) buffer[0] = 0;
}


// The decimal conversion held to 32 bits, as the platform's 32-bit long conversion reads it.
int32_t textNumber(const char *text) {
    int32_t value = 0;
    scanInt32(text, &value);
    return value;
}

int32_t wrapped(uint32_t value) { return (int32_t)value; }

// ---- working storage ----------------------------------------------------------------------------

// The working storage of one evaluator's frame, given back when the frame ends, also when a run
// is abandoned through it. The frames of the first levels take it from a few records kept for
// the purpose, as most runs go no deeper; deeper ones from the allocator. Frames end in the
// order opposite to their start, so the kept records are taken and given back as a stack.
template <class T> class Scratch {
    enum { KEPT = 8 };

public:
    Scratch() : block_(used_ < KEPT ? &kept_[used_++] : static_cast<T *>(wmalloc2(sizeof(T)))) {}
    ~Scratch() {
        if (used_ > 0 && block_ == &kept_[used_ - 1])
            --used_;
        else
            wfree(block_);
    }
    Scratch(const Scratch &) = delete;
    Scratch &operator=(const Scratch &) = delete;
    T *operator->() { return block_; }
    T *get() { return block_; }

private:
    static T kept_[KEPT];
    static int used_;
    T *block_;
};
template <class T> T Scratch<T>::kept_[Scratch<T>::KEPT];
template <class T> int Scratch<T>::used_ = 0;

// A text buffer from the allocator, the same way.
class ScratchText {
public:
    explicit ScratchText(std::size_t size) : text_(static_cast<char *>(wmalloc2(size))), size_(size) { text_[0] = 0; }
    ~ScratchText() { wfree(text_); }
    ScratchText(const ScratchText &) = delete;
    ScratchText &operator=(const ScratchText &) = delete;
    char *text() { return text_; }
    std::size_t size() const { return size_; }

private:
    char *text_;
    std::size_t size_;
};

// An abandoned run returns through every level at once, each leaving its result buffer as it
// stands; the outermost evaluator then throws what the run's recovery point catches, so a deep
// chain unwinds a few frames rather than thousands.
bool g_abandoned = false;
int g_evaluations = 0; // evaluators entered from outside the engine, in the innermost run

void abandonRun() { g_abandoned = true; }

// Held by every evaluator called from outside the engine.
class Evaluation {
public:
    Evaluation() { ++g_evaluations; }
    ~Evaluation() { --g_evaluations; }
    Evaluation(const Evaluation &) = delete;
    Evaluation &operator=(const Evaluation &) = delete;
    template <class T> T end(T value) {
        if (g_abandoned && g_evaluations == 1) {
            g_abandoned = false;
            throw FormulaAbandoned{1};
        }
        return value;
    }
};

// The diagram window whose objects the innermost running evaluation reads. Its boxes let the
// program run, and the user may close the window meanwhile, the objects with it: after each
// box the window is looked up again, and the run is abandoned when it is gone.
DiagramWatch g_runDiagram{nullptr, nullptr};

void lookUpAfterBox() {
    if (diagramGone(g_runDiagram)) abandonRun();
}

// The object's diagram window is the run's for the time of one evaluation. Inside a run that
// already watches a window (a reference's evaluation), the outer watch stays unless told.
class DiagramOfRun {
public:
    explicit DiagramOfRun(const Q9Obj *object, bool keepOuter = false) : previous_(g_runDiagram) {
        if (!keepOuter || !g_runDiagram.window) g_runDiagram = watchDiagram(object ? get_object_window(object) : nullptr);
    }
    ~DiagramOfRun() { g_runDiagram = previous_; }
    DiagramOfRun(const DiagramOfRun &) = delete;
    DiagramOfRun &operator=(const DiagramOfRun &) = delete;

private:
    DiagramWatch previous_;
};

// ---- objects and steps --------------------------------------------------------------------------

attribute *attributeAt(const Q9Obj *object, int32_t row) {
    Q9List *list = object ? getQ9ObjAttr(object) : nullptr;
    if (!list || row < 0 || (uint32_t)row >= list->count) return nullptr;
    return static_cast<attribute *>(list->elements[row]);
}

// The step's attribute record, or for a step that holds only a row the attribute at that row.
attribute *stepAttribute(const refTraceStep *step) {
    if (!step) return nullptr;
    if (step->attr) return step->attr;
    return attributeAt(step->object, step->row);
}

// The step's text, or in its place its attribute's formula.
const char *stepText(const refTraceStep *step) {
    if (!step) return "";
    if (step->text) return step->text;
    const attribute *a = stepAttribute(step);
    return a && a->formula ? a->formula : "";
}

const refTraceStep *firstStep(const refTraceStep *step) {
    while (step && step->previous) step = step->previous;
    return step;
}

// The value of the object's first attribute, its "ID".
const char *idValue(const Q9Obj *object) {
    const attribute *a = attributeAt(object, 0);
    return a && a->value ? a->value : "";
}

const char *kindNoun(const Q9Obj *object) { return object ? object_kind_name(object, 2) : ""; }
const char *label(const Q9Obj *object) { return object ? get_object_label(object) : ""; }

// The objects of the diagram window that shows the object.
Env *diagramOf(const Q9Obj *object) {
    Q9Window window = object ? get_object_window(object) : nullptr;
    return window ? GetChildEnv(window) : nullptr;
}

void freeListOnly(void *list) {
    if (list) listfree(static_cast<Q9List *>(list));
}

// Ja shows the chain, Nej goes on, Avbryt abandons the run.
void followAnswer(int answer, const char *traceTitle, const char *traceText, const refTraceStep *step) {
    lookUpAfterBox();
    if (g_abandoned) return;
    if (answer == Q9_IDCANCEL) {
        abandonRun();
        return;
    }
    if (answer == Q9_IDYES) showRefTraceIn(traceTitle, traceText, step);
}

// ---- the boxes ----------------------------------------------------------------------------------

Q9_NOINLINE void showDepthBox(const Q9Obj *object, const refTraceStep *step) {
    const Q9Obj *stepObject = step ? step->object : nullptr;
    int row = step ? wrapped((uint32_t)step->row + 1u) : 0;
    lockedBoxF(
        g_runDiagram.window, object ? get_object_window(object) : nullptr, Q9_MB_OK | Q9_MB_ICONHAND, translate("Q9 - För djup rekursion"),
        "%s %s %s \"%s\"\n%s %d %s %s \"%s\" %s.\n\n%s.\n\n%s:\n\n\t%s\n\t\t%s\n\t\t%s\n\n\t%s\n\t\t%s\n\t\t%s\n",
        translate("Attributreferensen"), stepText(step), translate("i formeln"), stepText(firstStep(step)),
        translate("på rad"), row, translate("i"), kindNoun(stepObject), label(stepObject),
        translate("kunde inte evalueras"), translate("Kontrollera att det inte finns några cirkulär referenskedjor"),
        translate("Exempel på cirkulär referenskedja"), translate("Attribut i processen process_001"), "A = $B",
        "B = $process_002.C", translate("Attribut i process process_002"), "C = $D", "D = $process_001.A");
}

// The operator form did not split into three pieces.
Q9_NOINLINE void showMalformedFormula(const char *formula, Q9Obj *object, const char *attributeName,
                                      const refTraceStep *step) {
    int answer;
    const char *title;
    const char *traceText;
    if (step && step->object == object) {
        title = translate("Fel i uttryck");
        traceText = formula;
        ScratchText detail(MESSAGE_PART_SIZE);
        formatCut(detail.text(), detail.size(),
                  translate("I %s \"%s\" har attributet \"%s\" %s. %s.\n\n %s\n\n\n%s %s\n\n"), kindNoun(object),
                  label(object), attributeName ? attributeName : "", translate("ej rätt utseende på formeln"),
                  translate("Måste vara på formen 'ref op ref'"), translate("T.ex: $DIAGRAM.STAM + $PROC.STAM"),
                  translate(kPressYesFor), translate(kAdditionalInformation));
        answer = lockedBoxF(g_runDiagram.window, get_object_window(object), Q9_MB_YESNOCANCEL, title, "%s:\t\"%s\"\n\n%s",
                             translate("Felaktig formel"), formula, detail.text());
    } else {
        title = translate("Unexpected event");
        traceText = "";
        answer = lockedBoxF(g_runDiagram.window, nullptr, Q9_MB_YESNOCANCEL, title, "%s",
                             translate("Unexpected event in calculatenA()\n\nTrace (if possible) Yes/No"));
    }
    followAnswer(answer, title, traceText, step);
}

// The reference found no object, several, or not the key: Ja shows the chain, Nej goes on,
// Avbryt abandons the run with the object list still registered for the recovery point. Kept
// out of evaluatenA so that the recursion's frames stay small.
Q9_NOINLINE void reportUnresolved(Q9List *found, int foundId, const char *reference, Q9Obj *object, Q9Obj *firstObject,
                                  const refTraceStep *step) {
    const uint32_t matches = found ? found->count : 0;
    Q9Obj *target = matches == 1 ? static_cast<Q9Obj *>(found->elements[0]) : nullptr;
    const unsigned flags = Q9_MB_YESNOCANCEL | Q9_MB_ICONEXCLAMATION;
    const char *title = translate(kInvalidExpression);
    const char *press = translate(kPressYesFor);
    const char *more = translate(kAdditionalInformation);
    refTraceStep missing{step, target, -1, nullptr, reference};
    const refTraceStep *shown = step;
    int answer;
    if (matches == 0) {
        if (firstObject)
            answer = lockedBoxF(g_runDiagram.window, nullptr, flags, title,
                                 translate("\nReferensen \"%s\" i %s \"%s\" kan inte lösas upp\n\n\n%s %s\n\n"),
                                 reference, kindNoun(firstObject), label(firstObject), press, more);
        else
            answer =
                lockedBoxF(g_runDiagram.window, nullptr, flags, title, translate("\nReferensen \"%s\" kan inte lösas upp\n\n\n%s %s\n\n"),
                            reference, press, more);
    } else if (matches > 1) {
        const Q9Obj *one = static_cast<Q9Obj *>(found->elements[0]);
        const Q9Obj *two = static_cast<Q9Obj *>(found->elements[1]);
        answer = lockedBoxF(g_runDiagram.window, nullptr, flags, title,
                             translate("\nReferensen \"%s\" i %s \"%s\" kan inte lösas upp p.g.a. mångtydighet, se "
                                       "objekten\n\n\t\"%s\" med ID='%s'\n\n\t\"%s\" med ID='%s'\n\n\n\n%s %s\n\n"),
                             reference, kindNoun(object), label(object), label(one), idValue(one), label(two),
                             idValue(two), press, more);
    } else {
        answer = lockedBoxF(g_runDiagram.window, nullptr, flags, title,
                             translate("Referensen \"%s\" kan inte lösas upp i %s \"%s\"\n\n\n%s %s\n\n"), reference,
                             kindNoun(target), label(target), press, more);
        shown = &missing;
    }
    if (answer == Q9_IDCANCEL) {
        abandonRun(); // the list stays registered: the end of the run frees it
        return;
    }
    popCleanup(foundId);
    followAnswer(answer, title, reference, shown);
}

// ---- the "#" and "@" functions ------------------------------------------------------------------

// A bounded copy of the formula split at blanks in place: one block for a whole level however
// many arguments it has, freed also when the run is abandoned through its frame.
template <int MAX> struct SplitArguments {
    char copy[FORMULA_TEXT_SIZE];
    char *pieces[MAX];
    int count;
};
// "#" functions take 32 arguments at most, "@" functions as many as the formula has characters.
typedef SplitArguments<FORMULA_HASH_ARGUMENTS> HashArguments;
typedef SplitArguments<FORMULA_TEXT_SIZE> AtArguments;

template <int MAX> void splitFormula(SplitArguments<MAX> *split, const char *formula, int max) {
    copyBounded(split->copy, sizeof split->copy, formula);
    split->count = splitArgumentsInPlace(split->copy, split->pieces, max < MAX ? max : MAX);
}

bool countsForExtreme(const char *text) {
    const char *s = text;
    while (*s == ' ' || *s == '\t') ++s;
    return textNumber(text) != 0 || s[0] == '0' || ((s[0] == '+' || s[0] == '-') && s[1] == '0');
}

enum FunctionKind { FUNCTION_UNKNOWN, FUNCTION_MAX, FUNCTION_MIN, FUNCTION_SUM, FUNCTION_CNT };

FunctionKind functionKind(const char *name, bool hash) {
    if (std::strcmp(name, "max") == 0) return FUNCTION_MAX;
    if (std::strcmp(name, "min") == 0) return FUNCTION_MIN;
    if (hash && std::strcmp(name, "sum") == 0) return FUNCTION_SUM;
    if (hash && std::strcmp(name, "cnt") == 0) return FUNCTION_CNT;
    return FUNCTION_UNKNOWN;
}

// The argument with the largest (or smallest) value among those that count; the first wins on
// equal values.
struct Extreme {
    bool largest;
    int chosen = -1;
    int32_t best = 0;
    bool see(int index, const char *text) {
        if (!countsForExtreme(text)) return false;
        const int32_t value = textNumber(text);
        if (chosen >= 0 && !(largest ? value > best : value < best)) return false;
        chosen = index;
        best = value;
        return true;
    }
};

// The decimal sum; from the first argument that is no number on, the arguments joined.
struct Sum {
    uint32_t total = 0;
    bool joining = false;
    char joined[FORMULA_SUM_SIZE] = "";
    std::size_t used = 0;
    void see(const char *text) {
        if (!joining) {
            const int32_t value = textNumber(text);
            if (value != 0 || isSignedZeroNumber(text)) {
                total += (uint32_t)value;
                return;
            }
            joining = true;
        }
        if (used < sizeof joined - 1) {
            copyBounded(joined + used, sizeof joined - used, text);
            used += std::strlen(joined + used);
        }
    }
    void write(char *out, std::size_t size) const {
        if (joining)
            copyBounded(out, size, joined);
        else
            writeNumber(out, size, wrapped(total));
    }
};

// Argument i from the second on: a reference resolved, anything else copied, into the result
// buffer, which then holds what the argument became.
template <int MAX>
const char *resolveArgument(const SplitArguments<MAX> *split, int i, char *result, std::size_t size, int depth,
                            Q9Obj *object, const char *attributeName, const refTraceStep *step) {
    const char *argument = split->pieces[i];
    if (argument[0] == '$')
        evaluatenAIn(result, argument, size, depth, object, attributeName, object, step);
    else
        copyBounded(result, size, argument);
    return result;
}

Q9_NOINLINE void showUnknownFunction(const char *name) {
    lockedBoxF(g_runDiagram.window, nullptr, Q9_MB_OK | Q9_MB_ICONEXCLAMATION, translate("Q9: okänd funktion"),
                translate("Okänd funktion \"%s\""), name ? name : "");
    lookUpAfterBox();
}

} // namespace

// ---- forms of a formula -------------------------------------------------------------------------

int isBinaryFormula(const char *formula) {
    if (!formula) return 0;
    const char *op = std::strpbrk(formula, "+-*/%=");
    if (!op || op == formula) return 0;
    return op[-1] == ' ' && op[1] == ' ';
}

int isSignedZeroNumber(const char *text) {
    if (!text) return 0;
    auto white = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; };
    const char *p = text;
    while (white(*p)) ++p;
    if (*p != '+' && *p != '-' && *p != '0') return 0;
    ++p;
    while (*p == '0') ++p;
    while (white(*p)) ++p;
    return *p == 0;
}

namespace {
char *dispatchFormula(char *result, std::size_t size, int depth, Q9Obj *object, const char *attributeName,
                      Q9Obj *firstObject, const refTraceStep *step, const char *formula) {
    if (isBinaryFormula(formula))
        return calculatenAIn(result, formula, size, depth, object, attributeName, firstObject, step);
    switch (formula[0]) {
    case '$': return evaluatenAIn(result, formula, size, depth, object, attributeName, firstObject, step);
    case '#': return evaluateHashFunctionIn(result, formula, size, depth, object, attributeName, firstObject, step);
    case '@': return evaluateAtFunctionIn(result, formula, size, depth, object, attributeName, firstObject, step);
    default: copyBounded(result, size, formula); return result;
    }
}

// ---- values worked out in a run ----------------------------------------------------------------
// An evaluation either ends the run (the depth ran out, or Avbryt) or gives what its formula
// gives at any depth, so a referenced attribute is worked out once in a run and its value taken
// again from here: a formula reached along many paths costs one evaluation, not one per path.
// The table and its texts are two blocks, registered on the run's cleanup stack.
struct RunValue {
    const attribute *attr; // NULL: a free slot
    const Q9Obj *object;
    std::size_t size; // the result buffer it was worked out for: a smaller one cuts sooner
    std::size_t text; // offset into the texts
};
struct RunValues {
    RunValue *slots;
    uint32_t room, used;
    char *texts;
    std::size_t textRoom, textUsed;
};
RunValues *g_runValues = nullptr;

void freeRunValues(void *pointer) {
    RunValues *v = static_cast<RunValues *>(pointer);
    if (!v) return;
    if (g_runValues == v) g_runValues = nullptr;
    wfree(v->slots);
    wfree(v->texts);
    wfree(v);
}

uint32_t firstSlot(const RunValues *v, const attribute *a, std::size_t size) {
    const uint64_t h = ((uint64_t)(uintptr_t)a >> 3) * 0x9E3779B97F4A7C15ull ^ ((uint64_t)size << 17);
    return (uint32_t)(h >> 32) & (v->room - 1);
}

RunValue *findSlot(RunValues *v, const attribute *a, const Q9Obj *o, std::size_t size) {
    for (uint32_t i = firstSlot(v, a, size);; i = (i + 1) & (v->room - 1)) {
        RunValue &slot = v->slots[i];
        if (!slot.attr || (slot.attr == a && slot.object == o && slot.size == size)) return &slot;
    }
}

const char *runValue(const attribute *a, const Q9Obj *o, std::size_t size) {
    if (!g_runValues) return nullptr;
    const RunValue *slot = findSlot(g_runValues, a, o, size);
    return slot->attr ? g_runValues->texts + slot->text : nullptr;
}

RunValue *newSlots(uint32_t room) {
    RunValue *slots = static_cast<RunValue *>(wmalloc2(sizeof(RunValue) * room));
    for (uint32_t i = 0; i < room; ++i) slots[i] = RunValue{nullptr, nullptr, 0, 0};
    return slots;
}

void rememberRunValue(const attribute *a, const Q9Obj *o, std::size_t size, const char *text) {
    if (!g_runValues) {
        if (cleanupCount() < 0) return; // outside a run nothing is kept
        RunValues *v = static_cast<RunValues *>(wmalloc2(sizeof(RunValues)));
        *v = RunValues{newSlots(64), 64, 0, static_cast<char *>(wmalloc2(4096)), 4096, 0};
        g_runValues = v;
        pushCleanup(v, freeRunValues);
    }
    RunValues *v = g_runValues;
    if ((v->used + 1) * 2 > v->room) {
        RunValue *old = v->slots;
        const uint32_t oldRoom = v->room;
        v->room *= 2;
        v->slots = newSlots(v->room);
        for (uint32_t i = 0; i < oldRoom; ++i)
            if (old[i].attr) *findSlot(v, old[i].attr, old[i].object, old[i].size) = old[i];
        wfree(old);
    }
    const std::size_t length = std::strlen(text) + 1;
    if (v->textUsed + length > v->textRoom) {
        std::size_t room = v->textRoom;
        while (v->textUsed + length > room) room *= 2;
        char *texts = static_cast<char *>(wmalloc2(room));
        std::memcpy(texts, v->texts, v->textUsed);
        wfree(v->texts);
        v->texts = texts;
        v->textRoom = room;
    }
    std::memcpy(v->texts + v->textUsed, text, length);
    RunValue *slot = findSlot(v, a, o, size);
    if (!slot->attr) ++v->used;
    *slot = RunValue{a, o, size, v->textUsed};
    v->textUsed += length;
}

// ---- lookups in a batch of runs ----------------------------------------------------------------
// Inside a FormulaLookupScope an object is found by "ID" through a table of the objects' "ID"
// values made once, instead of a scan of the object table at every reference. The table holds
// while no column and no "ID" value changes and no box has run its message loop (anything may
// change there); otherwise it is made again, so it always answers what the scan answers.
enum { ID_BUCKETS = 2 * ENV_TABLE_SIZE };
struct Lookups {
    uint32_t boxes, keys;
    const Env *env; // whose objects the "ID" table holds; NULL: not made
    int32_t count;
    Q9Obj *objects[ENV_TABLE_SIZE];
    const char *ids[ENV_TABLE_SIZE];
    int16_t next[ENV_TABLE_SIZE];   // the next object with the same "ID", in table order
    int16_t bucket[ID_BUCKETS];     // the first object of an "ID", -1 for none
};
Lookups *g_lookups = nullptr;
int g_lookupScopes = 0;

uint32_t pieceHash(const char *text, std::size_t length) {
    uint32_t h = 2166136261u;
    for (std::size_t i = 0; i < length; ++i) h = (h ^ (unsigned char)text[i]) * 16777619u;
    return h;
}

// The table, dropped when what it was made from may have changed.
Lookups *currentLookups() {
    Lookups *l = g_lookups;
    if (!l) return nullptr;
    if (l->boxes != messageBoxesShown() || l->keys != attributeKeyChanges()) {
        l->env = nullptr;
        l->boxes = messageBoxesShown();
        l->keys = attributeKeyChanges();
    }
    return l;
}

int16_t *idBucket(Lookups *l, const char *id) {
    for (uint32_t i = pieceHash(id, std::strlen(id)) & (ID_BUCKETS - 1);; i = (i + 1) & (ID_BUCKETS - 1)) {
        int16_t &b = l->bucket[i];
        if (b < 0 || std::strcmp(l->ids[b], id) == 0) return &b;
    }
}

// The objects of the table whose "ID" value is the text, as findObjectById finds them: the
// first in table order, and how many there are (counted to 2).
Q9Obj *objectById(Lookups *l, const Env *env, int32_t count, const char *id, int *matches, int32_t *index = nullptr) {
    // The table changes only where the tables are made again anyway; the slots used are checked.
    int16_t *slot = nullptr; // the id's bucket in the table as it stands
    if (l->env == env && l->count == count) {
        slot = idBucket(l, id);
        for (int16_t i = *slot; i >= 0; i = l->next[i])
            if (l->objects[i] != env->objTab[i]) {
                l->env = nullptr;
                break;
            }
    }
    if (l->env != env || l->count != count) {
        l->env = env;
        l->count = count;
        for (int16_t &b : l->bucket) b = -1;
        int16_t last[ENV_TABLE_SIZE];
        for (int32_t i = 0; i < count; ++i) {
            Q9Obj *o = env->objTab[i];
            l->objects[i] = o;
            l->ids[i] = nullptr;
            l->next[i] = -1;
            if (!o || !objectAttributeSlot(o)) continue;
            const attribute *a = findObjAttr("ID", o);
            if (!a || !a->value) continue;
            l->ids[i] = a->value;
            int16_t *b = idBucket(l, a->value);
            if (*b < 0)
                *b = (int16_t)i;
            else
                l->next[last[*b]] = (int16_t)i;
            last[*b] = (int16_t)i;
        }
        slot = nullptr;
    }
    const int16_t first = *(slot ? slot : idBucket(l, id));
    *matches = 0;
    for (int16_t i = first; i >= 0 && *matches < 2; i = l->next[i]) ++*matches;
    if (index) *index = first;
    return first < 0 ? nullptr : l->objects[first];
}

// Inside a scope an attribute is found by name through a small table per attribute list, made
// once, instead of a scan of the list at every reference. A table holds while no column and no
// "ID" value changes, no box has run, and the list holds the same records in the same order
// (checked against a copy of its elements); otherwise it is made again. Nothing changes a list
// while formulas are worked out straight from their texts one after the other, so a table
// checked in such a stretch is not checked again in it. The tables are kept two to a set, the
// one used longer ago giving way: lists made one after the other can share a set, and a formula
// reading its own list and another's must keep both.
enum { NAME_INDEX_ROWS = 64, NAME_BUCKETS = 2 * NAME_INDEX_ROWS, NAME_SETS = 16, NAME_INDEXES = 2 * NAME_SETS };
enum { NAME_LONGEST = 254 }; // a list with a longer column gets no table: findAttribute answers
struct NameIndex {
    const Q9List *list; // NULL: not made
    void **elements;
    uint64_t checkedFor; // the stretch of formulas worked out straight it was last checked in, 0: none
    uint64_t used;       // when it was last asked
    uint32_t count, boxes, keys;
    bool none;                        // a column too long: no table
    void *snapshot[NAME_INDEX_ROWS];
    uint64_t tail[NAME_INDEX_ROWS];   // the last eight bytes of each row's column, zero before its start
    uint8_t length[NAME_INDEX_ROWS];  // of each row's column
    int8_t bucket[NAME_BUCKETS];      // the first row of a name, -1 for none
};
NameIndex *g_nameIndexes = nullptr; // NAME_INDEXES of them while a scope lives
uint64_t g_directFormula = 0;       // numbers the stretches of formulas worked out straight
uint64_t g_nameAsks = 0;            // numbers the questions to the tables

// Names are short: compared in place, not by a call.
bool sameBytes(const char *a, const char *b, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

const char *columnAt(const Q9List *list, int32_t i) {
    const attribute *a = static_cast<const attribute *>(list->elements[i]);
    return a ? a->column : nullptr;
}

// A name as the tables compare it: its last eight bytes, gathered a character at a time, and a
// hash of them and its length.
struct NameKey {
    uint64_t tail;
};

inline void addToKey(NameKey *k, unsigned char c) { k->tail = k->tail << 8 | c; }

inline uint32_t keyHash(const NameKey &k, std::size_t length) {
    return (uint32_t)(((k.tail ^ length) * 0x9E3779B97F4A7C15ull) >> 40);
}

Q9_INLINE NameKey keyOf(const char *name, std::size_t length) {
    NameKey k{0};
    for (std::size_t i = 0; i < length; ++i) addToKey(&k, (unsigned char)name[i]);
    return k;
}

// The bucket of the name: the one holding its first row, or the free one where it would go. The
// bytes before the last eight are compared with the column as it stands: a column's text may
// move when its record's texts are laid anew, but it keeps its bytes while the table holds.
Q9_INLINE int8_t *nameBucket(NameIndex *x, const char *name, std::size_t length, const NameKey &k) {
    for (uint32_t i = keyHash(k, length) & (NAME_BUCKETS - 1);; i = (i + 1) & (NAME_BUCKETS - 1)) {
        int8_t &b = x->bucket[i];
        if (b < 0) return &b;
        if (x->length[b] == length && x->tail[b] == k.tail &&
            (length <= 8 || sameBytes(columnAt(x->list, b), name, length - 8)))
            return &b;
    }
}

void makeNameIndex(NameIndex *x, const Q9List *list) {
    x->none = false;
    for (int8_t &b : x->bucket) b = -1;
    for (uint32_t i = 0; i < list->count; ++i) {
        const char *column = columnAt(list, (int32_t)i);
        if (!column) continue;
        NameKey k{0};
        std::size_t n = 0;
        for (; column[n]; ++n) addToKey(&k, (unsigned char)column[n]);
        if (n > NAME_LONGEST) {
            x->none = true;
            return;
        }
        if (int8_t *b = nameBucket(x, column, n, k); *b < 0) {
            x->length[i] = (uint8_t)n;
            x->tail[i] = k.tail;
            *b = (int8_t)i;
        }
    }
}

// The table of the list, made or checked as above; NULL outside a scope or for a list that gets
// none. formula: the stretch of formulas worked out straight that asks, 0 for any other
// question.
// The two tables a list may sit in.
NameIndex *nameSetOf(const Q9List *list) {
    const uint64_t h = (uint64_t)(uintptr_t)list * 0x9E3779B97F4A7C15ull;
    return &g_nameIndexes[2 * (h >> 60 & (NAME_SETS - 1))];
}

NameIndex *nameIndexOf(const Q9List *list, uint64_t formula) {
    if (!g_nameIndexes || !list || list->count > NAME_INDEX_ROWS) return nullptr;
    NameIndex *set = nameSetOf(list);
    NameIndex *x = set[1].list == list ? &set[1] : set[0].list == list || set[0].used <= set[1].used ? &set[0] : &set[1];
    x->used = ++g_nameAsks;
    if (!formula || x->checkedFor != formula || x->list != list) {
        const uint32_t boxes = messageBoxesShown(), keys = attributeKeyChanges();
        if (x->list != list || x->elements != list->elements || x->count != list->count || x->boxes != boxes ||
            x->keys != keys || std::memcmp(x->snapshot, list->elements, sizeof(void *) * list->count) != 0) {
            x->list = list;
            x->elements = list->elements;
            x->count = list->count;
            x->boxes = boxes;
            x->keys = keys;
            std::memcpy(x->snapshot, list->elements, sizeof(void *) * list->count);
            makeNameIndex(x, list);
        }
        x->checkedFor = formula;
    }
    return x->none ? nullptr : x;
}

Q9_INLINE int rowInIndex(NameIndex *x, const char *name, std::size_t length) {
    if (length > NAME_LONGEST) return -1; // longer than every column
    return *nameBucket(x, name, length, keyOf(name, length));
}

// The list's table if one checked in that stretch of formulas holds it, without making one.
NameIndex *nameIndexHeld(const Q9List *list, uint64_t formula) {
    if (!g_nameIndexes || !list || !formula) return nullptr;
    NameIndex *set = nameSetOf(list);
    for (int i = 0; i < 2; ++i)
        if (set[i].list == list && set[i].checkedFor == formula && !set[i].none) {
            set[i].used = ++g_nameAsks;
            return &set[i];
        }
    return nullptr;
}

// findAttribute's answer for the name of that length (followed by anything), by a scan of the list.
int scanForName(const char *name, std::size_t length, const Q9List *list) {
    if (!name[length]) return findAttribute(name, list);
    char copy[FORMULA_TEXT_SIZE];
    if (length >= sizeof copy) return -1; // no caller has such a name
    std::memcpy(copy, name, length);
    copy[length] = 0;
    return findAttribute(copy, list);
}

// findAttribute's answer for the name of that length (followed by anything): the first row of
// that name, -1 for none. formula as for nameIndexOf.
int findNameInRun(const char *name, std::size_t length, const Q9List *list, uint64_t formula) {
    if (!name || !list) return -1;
    if (NameIndex *x = nameIndexOf(list, formula)) return rowInIndex(x, name, length);
    return scanForName(name, length, list);
}

// findAttribute's answer: the first row of that name, -1 for none.
int findAttributeInRun(const char *name, const Q9List *list) {
    return findNameInRun(name, name ? std::strlen(name) : 0, list, 0);
}

bool debugOn() { return gOptions.debug.current != 0; }


bool recordSound(const attribute *a) {
    uint32_t f = a->flags;
    if (f != 0 && f != 1 && f != 128 && f != 129) return false;
    if (a->row <= 0) return false;
    return (a->formula && !(f & ATTR_PRESENT)) || a->value;
}

// ---- the common operator form ------------------------------------------------------------------
// Most formulas of a diagram are "operand op operand" of numbers and references to attributes
// that already hold their value. Such a formula is worked out here straight from its text: no
// working copies, no levels of reference, the numbers read where they stand. Anything else (a
// reference still to be worked out or finding nothing, a division by zero, "=", a text long
// enough to be cut, an unusual blank) goes the general way, which then starts afresh: nothing
// has been done here by then, and no box can come of this path.

// scanInt32's answer, its common case (a sign at most, then up to nine digits) read without the
// clamp; anything else is left to it.
Q9_INLINE const char *scanNumber(const char *text, int32_t *value) {
    const char *p = text;
    uint32_t digit = (uint32_t)(unsigned char)*p - '0';
    bool negative = false;
    if (digit > 9) {
        if (*p != '-' && *p != '+') return scanInt32(text, value);
        negative = *p++ == '-';
        digit = (uint32_t)(unsigned char)*p - '0';
        if (digit > 9) return scanInt32(text, value);
    }
    uint32_t v = digit;
    int digits = 1; // counted, not bounded by a pointer that may reach past a short text
    while ((digit = (uint32_t)(unsigned char)*++p - '0') <= 9) {
        if (++digits > 9) return scanInt32(text, value);
        v = v * 10 + digit;
    }
    *value = negative ? (int32_t)(0u - v) : (int32_t)v;
    return p;
}

// An operand as the operator form reads it: its number, as read from a buffer of the operand's
// size; false when that buffer would have cut what is read.
Q9_INLINE bool operandNumber(const char *text, int32_t *value) {
    const char *end = scanNumber(text, value);
    return !end || end - text <= FORMULA_OPERAND_SIZE - 1;
}

enum { DIRECT_REFERENCE_SIZE = 2 * FORMULA_PART_SIZE + 2 };

// The object whose formula is worked out straight, and its own list with that list's table,
// fetched when an operand first asks.
struct DirectObject {
    uint64_t stretch; // the stretch of formulas worked out straight it serves, 0: none
    Q9Obj *object;
    Q9List *own;
    NameIndex *index; // NULL: none (outside a scope, a long list)
    bool fetched;
};
// Kept from formula to formula of the same object in one stretch: nothing changes the lists then.
DirectObject g_direct{0, nullptr, nullptr, nullptr, false};

// The row of the name (its key made as the tables make it) in the object's own list, as
// findNameInRun finds it.
Q9_INLINE int ownRow(DirectObject *d, const char *key, std::size_t length, const NameKey &k) {
    if (!d->fetched) {
        d->own = getQ9ObjAttr(d->object);
        d->index = nameIndexOf(d->own, g_directFormula);
        d->fetched = true;
    }
    // Another list's question may have taken the table's place meanwhile (a "#sum" of several).
    if (d->index && d->index->list == d->own && !d->index->none)
        return length > NAME_LONGEST ? -1 : *nameBucket(d->index, key, length, k);
    return findNameInRun(key, length, d->own, g_directFormula);
}

// The attribute the key of that length reaches as $OBJ.KEY, as evaluatenA finds it, or NULL.
Q9_NOINLINE const attribute *otherObjectAttribute(Q9Obj *object, const char *key, std::size_t length) {
    const char *dot = static_cast<const char *>(std::memchr(key, '.', length));
    if (!dot) return nullptr;
    const std::size_t objectLength = (std::size_t)(dot - key), keyLength = length - objectLength - 1;
    if (objectLength >= FORMULA_PART_SIZE || keyLength >= FORMULA_PART_SIZE) return nullptr;
    Env *env = diagramOf(object);
    Lookups *l = env ? currentLookups() : nullptr;
    if (!l) return nullptr;
    char id[FORMULA_PART_SIZE];
    std::memcpy(id, key, objectLength);
    id[objectLength] = 0;
    int matches = 0;
    Q9Obj *target = objectById(l, env, envObjectCount(env), id, &matches);
    const int row = matches == 1 ? findNameInRun(dot + 1, keyLength, getQ9ObjAttr(target), g_directFormula) : -1;
    return row >= 0 ? attributeAt(target, row) : nullptr;
}

// The attribute the "$" piece of that length (its key, after the "$", made into k) reaches when
// it holds its value, as evaluatenA finds it, or NULL.
Q9_INLINE const attribute *presentAttribute(DirectObject *d, const char *start, std::size_t length, const NameKey &k) {
    if (length >= DIRECT_REFERENCE_SIZE) return nullptr;
    const attribute *a;
    if (const int row = ownRow(d, start + 1, length - 1, k); row >= 0)
        a = static_cast<attribute *>(d->own->elements[row]);
    else
        a = otherObjectAttribute(d->object, start + 1, length - 1);
    return a && (a->flags & ATTR_PRESENT) ? a : nullptr;
}

// One operand's number; false when the general way must take the formula. k: the key of a "$"
// piece's name.
Q9_INLINE bool directOperand(DirectObject *d, const char *start, std::size_t length, const NameKey &k, int32_t *value) {
    if (start[0] != '$') {
        // A leading control blank would let the number be read past the operand's end.
        if (start[0] >= '\t' && start[0] <= '\r') return false;
        return operandNumber(start, value);
    }
    const attribute *a = presentAttribute(d, start, length, k);
    return a && operandNumber(a->value ? a->value : "", value);
}

// "#sum" of numbers and attributes holding numbers, its value as evaluateHashFunction writes it,
// or false. Only a number written as such, or an attribute whose value reads as a number in full
// or is a zero, is taken; quotes and a rest go the general way.
bool directSum(const char *formula, DirectObject *d, std::size_t size, int32_t *sum) {
    // The general road cuts each argument to the caller's room before reading it: a smaller
    // room goes that way.
    // A quote anywhere, or a text long enough to be cut, goes that way too: seen as it is read.
    if (size < FORMULA_TEXT_SIZE || !sameBytes(formula, "#sum ", 5)) return false;
    uint32_t total = 0;
    int pieces = 1;
    const char *p = formula + 5;
    for (;;) {
        while (*p == ' ') ++p;
        if (!*p) break;
        const char *start = p;
        for (; *p && *p != ' '; ++p)
            if (*p == '"') return false;
        if (++pieces >= FORMULA_HASH_ARGUMENTS) return false;
        const std::size_t length = (std::size_t)(p - start);
        int32_t value = 0;
        if (start[0] == '$') {
            const attribute *a =
                presentAttribute(d, start, length, keyOf(start + 1, length < DIRECT_REFERENCE_SIZE ? length - 1 : 0));
            if (!a) return false;
            const char *text = a->value ? a->value : "";
            if (strnlen(text, FORMULA_TEXT_SIZE) >= FORMULA_TEXT_SIZE - 1) return false;
            value = textNumber(text);
            if (value == 0 && !isSignedZeroNumber(text)) return false; // the texts are joined
        } else {
            const char *digits = start + (start[0] == '+' || start[0] == '-');
            if (digits == p) return false;
            for (const char *q = digits; q < p; ++q)
                if (*q < '0' || *q > '9') return false;
            scanInt32(start, &value);
        }
        total += (uint32_t)value;
    }
    if (pieces <= 1 || (std::size_t)(p - formula) >= FORMULA_TEXT_SIZE) return false;
    *sum = wrapped(total); // a number's text fits the room of a sum
    return true;
}

// A formula's text read in one pass as dispatchFormula and the operator form take it: its
// blank-separated pieces, up to three, and isBinaryFormula's answer. A fourth piece ends the pass
// (no operator form has one) with the answer unknown.
struct FormulaPieces {
    const char *start[3];
    std::size_t length[3];
    int count;              // 4: more than three
    int binary;             // -1: unknown
    std::size_t textLength; // known with the answer
};

// What a character is to the pieces of a formula: the end of one (the text's end, a blank), an
// operator ("+-*/%="), or neither.
enum { PIECE_END = 1, OPERATOR = 2 };
struct CharClasses {
    uint8_t of[256];
    constexpr CharClasses() : of() {
        of[0] = of[(unsigned char)' '] = PIECE_END;
        for (const char *p = "+-*/%="; *p; ++p) of[(unsigned char)*p] = OPERATOR;
    }
};
constexpr CharClasses kCharClasses;

inline uint8_t charClass(char c) { return kCharClasses.of[(unsigned char)c]; }
inline bool operatorCharacter(char c) { return charClass(c) == OPERATOR; }

void readPieces(const char *formula, FormulaPieces *x) {
    const char *p = formula, *op = nullptr; // the first of "+-*/%=", as isBinaryFormula finds it
    x->count = 0;
    for (;;) {
        while (*p == ' ') ++p;
        if (!*p) break;
        if (x->count == 3) {
            x->count = 4;
            x->binary = -1;
            return;
        }
        const char *start = p;
        for (; *p && *p != ' '; ++p)
            if (!op && operatorCharacter(*p)) op = p;
        x->start[x->count] = start;
        x->length[x->count++] = (std::size_t)(p - start);
    }
    x->textLength = (std::size_t)(p - formula);
    x->binary = op && op != formula && op[-1] == ' ' && op[1] == ' ';
}

// The operator applied as calculatenA applies it; false for a division by zero (the box).
Q9_INLINE bool applyOperator(char op, int32_t a, int32_t b, int32_t *value) {
    const uint32_t ua = (uint32_t)a, ub = (uint32_t)b;
    switch (op) {
    case '+': *value = wrapped(ua + ub); return true;
    case '-': *value = wrapped(ua - ub); return true;
    case '*': *value = wrapped(ua * ub); return true;
    case '/':
        if (b == 0) return false;
        *value = wrapped((uint32_t)((int64_t)a / (int64_t)b));
        return true;
    default: *value = wrapped(ua * ub) / 100; return true;
    }
}

bool arithmeticOperator(char op) { return op == '+' || op == '-' || op == '*' || op == '/' || op == '%'; }

// The value of the operator form of those pieces as calculatenA gives it, or false.
bool directOperatorForm(const FormulaPieces &x, DirectObject *d, int32_t *value) {
    if (x.count != 3 || x.textLength >= FORMULA_TEXT_SIZE) return false;
    const char op = x.start[1][0];
    if (!arithmeticOperator(op)) return false;
    int32_t a = 0, b = 0;
    const bool keyed[2] = {x.start[0][0] == '$' && x.length[0] < DIRECT_REFERENCE_SIZE,
                           x.start[2][0] == '$' && x.length[2] < DIRECT_REFERENCE_SIZE};
    return directOperand(d, x.start[0], x.length[0], keyOf(x.start[0] + 1, keyed[0] ? x.length[0] - 1 : 0), &a) &&
           directOperand(d, x.start[2], x.length[2], keyOf(x.start[2] + 1, keyed[1] ? x.length[2] - 1 : 0), &b) &&
           applyOperator(op, a, b, value);
}

// One operand of the common shape read up to its end (a blank or the text's end): its length,
// the key of a "$" piece's name made on the way, and the class of the character it stopped at
// (an operator inside it stops it too).
Q9_INLINE uint8_t scanShapeOperand(const char *start, std::size_t *length, NameKey *k) {
    const char *p = start;
    uint8_t c;
    *k = NameKey{0};
    if (*p == '$')
        for (++p; !(c = charClass(*p)); ++p) addToKey(k, (unsigned char)*p);
    else
        for (; !(c = charClass(*p)); ++p) {
        }
    *length = (std::size_t)(p - start);
    return c;
}

enum { SHAPE_DECLINED = 0, SHAPE_VALUE = 1, SHAPE_OTHER = -1 };

// The common shape, "X op Y" with single blanks, nothing before and blanks at most after, worked
// out in one pass over its text as readPieces and directOperatorForm take it: SHAPE_VALUE with
// the value, SHAPE_DECLINED where directOperatorForm declines, SHAPE_OTHER for another shape.
Q9_INLINE int commonShape(const char *formula, DirectObject *d, int32_t *value) {
    if (charClass(*formula) == PIECE_END) return SHAPE_OTHER;
    std::size_t firstLength;
    NameKey firstKey;
    // The first operator must stand alone, as the second piece.
    if (scanShapeOperand(formula, &firstLength, &firstKey) != PIECE_END) return SHAPE_OTHER;
    const char *p = formula + firstLength;
    if (!*p || !operatorCharacter(p[1]) || p[2] != ' ' || charClass(p[3]) == PIECE_END) return SHAPE_OTHER;
    const char op = p[1], *second = p + 3;
    // An operator inside the second piece is a character like any other there.
    NameKey secondKey{0};
    p = second;
    if (*p == '$')
        for (++p; charClass(*p) != PIECE_END; ++p) addToKey(&secondKey, (unsigned char)*p);
    else
        while (charClass(*p) != PIECE_END) ++p;
    const std::size_t secondLength = (std::size_t)(p - second);
    while (*p == ' ') ++p;
    if (*p) return SHAPE_OTHER;
    if ((std::size_t)(p - formula) >= FORMULA_TEXT_SIZE || !arithmeticOperator(op)) return SHAPE_DECLINED;
    int32_t a = 0, b = 0;
    return directOperand(d, formula, firstLength, firstKey, &a) && directOperand(d, second, secondLength, secondKey, &b) &&
                   applyOperator(op, a, b, value)
               ? SHAPE_VALUE
               : SHAPE_DECLINED;
}

// The number stored as the attribute's value as calculateAttribute stores it, and written to
// result cut to size - 1 characters. Storing the value it holds would copy it onto itself; only an
// "ID" would note a change: the held text is compared while the number is written.
void storeNumber(attribute *a, int32_t value, char *result, std::size_t size) {
    char digits[12];
    const char *start = writeDigitsBefore(digits + sizeof digits, value);
    const std::size_t n = (std::size_t)(digits + sizeof digits - start);
    const char *held = a->value;
    bool same = held != nullptr;
    if (n <= size - 1) {
        for (std::size_t i = 0; i < n; ++i) {
            result[i] = start[i];
            same = same && held[i] == start[i]; // held is read no further than its end
        }
        result[n] = 0;
        same = same && held[n] == 0;
    } else {
        writeNumber(result, size, value);
        same = same && sameText(held, result);
    }
    if (!same || isIdColumn(a->column)) setAttributeText(a, ATTR_TEXT_VALUE, result);
}

// The attribute's formula worked out by one of the two above and stored as calculateAttribute
// stores it (a number needs no comment); false with nothing done.
bool calculateDirectly(attribute *a, Q9Obj *object, char *result, std::size_t size, bool following = false) {
    if (!object || !a->formula || size < 2) return false;
    if (!following) ++g_directFormula;
    DirectObject *d = &g_direct;
    if (!following || d->stretch != g_directFormula || d->object != object)
        *d = DirectObject{g_directFormula, object, nullptr, nullptr, false};
    // As dispatchFormula tells the forms apart.
    const char *formula = a->formula;
    int32_t value = 0;
    if (const int shape = commonShape(formula, d, &value); shape != SHAPE_VALUE) {
        if (shape == SHAPE_DECLINED) return false;
        // A "#" formula is most likely a sum: its form is told without reading its pieces.
        const bool hash = formula[0] == '#', binary = hash && isBinaryFormula(formula);
        if (hash && !binary) {
            if (!directSum(formula, d, size, &value)) return false;
        } else {
            FormulaPieces pieces;
            readPieces(formula, &pieces);
            if (!(binary || (pieces.binary >= 0 ? pieces.binary != 0 : isBinaryFormula(formula) != 0)) ||
                !directOperatorForm(pieces, d, &value))
                return false;
        }
    }
    storeNumber(a, value, result, size);
    a->flags |= ATTR_PRESENT;
    if (debugOn() && !recordSound(a)) Q9_PANIC();
    return true;
}

} // namespace

int calculateFormulaDirectly(Q9Obj *object, attribute *attr, char *result, std::size_t size, int following) {
    return attr && result && calculateDirectly(attr, object, result, size, following != 0) ? 1 : 0;
}

char *calculateAttributeGeneralIn(const refTraceStep *first, char *result, std::size_t size, Q9Obj *object) {
    if (!result || size == 0) return result;
    result[0] = 0;
    attribute *a = first ? first->attr : nullptr;
    if (!a) return result;
    DiagramOfRun diagram(object);
    char formula[FORMULA_TEXT_SIZE];
    copyBounded(formula, sizeof formula, a->formula);
    dispatchFormula(result, size, CALC_DEPTH_DEFAULT, object, a->column ? a->column : "", object, first, formula);
    if (g_abandoned) return result;
    // The result is read first: most are numbers, and then the formula need not be searched.
    if (textNumber(result) == 0 && !isSignedZeroNumber(result) && !std::strstr(formula, "@max")) {
        setAttributeText(a, ATTR_TEXT_COMMENT, translate("Ickenumeriskt värde i formel"));
    }
    setAttributeText(a, ATTR_TEXT_VALUE, result);
    a->flags |= ATTR_PRESENT;
    if (debugOn() && !recordSound(a)) Q9_PANIC();
    return result;
}

char *calculateAttributeIn(const refTraceStep *first, char *result, std::size_t size, Q9Obj *object) {
    if (!result || size == 0) return result;
    result[0] = 0;
    attribute *a = first ? first->attr : nullptr;
    if (a && calculateDirectly(a, object, result, size)) return result;
    return calculateAttributeGeneralIn(first, result, size, object);
}

char *evaluateAttributeIn(char *result, std::size_t size, int depth, Q9Obj *object, const char *attributeName,
                        Q9Obj *firstObject, const refTraceStep *step, attribute *attr) {
    if (!result || size == 0) return result;
    result[0] = 0;
    if (!attr) return result;
    // Called on its own (the calculation tool's tracing), the run watches the object's window.
    DiagramOfRun diagram(object, true);
    if (attr->flags & ATTR_PRESENT) {
        copyBounded(result, size, attr->value);
        return result;
    }
    if (!attr->formula) {
        // A value without its flag is still the value; only a row with neither cannot be had.
        if (attr->value) {
            copyBounded(result, size, attr->value);
            return result;
        }
        lockedBoxF(g_runDiagram.window, nullptr, Q9_MB_OK | Q9_MB_ICONEXCLAMATION, translate("Calculation error"), "%s",
                    translate("An attribute with neither value or formula was found.\nThis calculation cannot be trusted"));
        lookUpAfterBox();
        return result;
    }
    if (const char *known = runValue(attr, object, size)) {
        copyBounded(result, size, known);
        return result;
    }
    dispatchFormula(result, size, depth, object, attributeName, firstObject, step, attr->formula);
    if (g_abandoned) return result;
    rememberRunValue(attr, object, size, result);
    return result;
}

char *calculatenAIn(char *result, const char *formula, std::size_t size, int depth, Q9Obj *object,
                  const char *attributeName, Q9Obj *firstObject, const refTraceStep *step) {
    if (!result || size == 0) return result;
    result[0] = 0;
    if (!formula) return result;
    // Out of depth ends the run here as at a reference: going on with the other operand
    // would double the work at every level of a cycle.
    if (--depth <= 0) {
        showDepthBox(object, step);
        abandonRun();
        return result;
    }

    struct Work {
        char copy[FORMULA_TEXT_SIZE];
        char left[FORMULA_OPERAND_SIZE];
        char right[FORMULA_OPERAND_SIZE];
    };
    Scratch<Work> work;
    copyBounded(work->copy, sizeof work->copy, formula);
    char *pieces[4];
    if (splitAtChar(work->copy, pieces, 4, ' ') != 3) {
        showMalformedFormula(formula, object, attributeName, step);
        if (g_abandoned) return result;
        copyBounded(result, size, formula);
        return result;
    }
    refTraceStep here{step, object, -1, step ? step->attr : nullptr, formula};
    char *operands[2] = {pieces[0], pieces[2]};
    char *values[2] = {work->left, work->right};
    for (int i = 0; i < 2; ++i) {
        if (operands[i][0] == '$') {
            evaluatenAIn(values[i], operands[i], FORMULA_OPERAND_SIZE, depth, object, attributeName, firstObject, &here);
            if (g_abandoned) return result;
        } else {
            copyBounded(values[i], FORMULA_OPERAND_SIZE, operands[i]);
        }
    }
    const int32_t a = textNumber(work->left), b = textNumber(work->right);
    const uint32_t ua = (uint32_t)a, ub = (uint32_t)b;
    switch (pieces[1][0]) {
    case '+': writeNumber(result, size, wrapped(ua + ub)); break;
    case '-': writeNumber(result, size, wrapped(ua - ub)); break;
    case '*': writeNumber(result, size, wrapped(ua * ub)); break;
    case '/':
        if (b == 0) {
            copyBounded(result, size, "0");
            showDivisionByZeroIn(step ? step->object : object, stepAttribute(step));
        } else {
            // INT32_MIN / -1 wraps to INT32_MIN.
            writeNumber(result, size, wrapped((uint32_t)((int64_t)a / (int64_t)b)));
        }
        break;
    case '%': writeNumber(result, size, wrapped(ua * ub) / 100); break;
    case '=': copyBounded(result, size, std::strcmp(work->left, work->right) == 0 ? "1" : "0"); break;
    default: break;
    }
    return result;
}

char *evaluatenAIn(char *result, const char *reference, std::size_t size, int depth, Q9Obj *object,
                 const char *attributeName, Q9Obj *firstObject, const refTraceStep *step) {
    if (!result || size == 0) return result;
    if (--depth <= 0) {
        showDepthBox(object, step);
        copyBounded(result, size, reference);
        abandonRun();
        return result;
    }
    result[0] = 0;
    if (!reference || reference[0] != '$') return result;
    const char *key = reference + 1;

    Q9List *own = object ? getQ9ObjAttr(object) : nullptr;
    int ownRow = findAttributeInRun(key, own);
    if (ownRow >= 0)
        return evaluateAttributeIn(result, size, depth, object, attributeName, firstObject, step,
                                 static_cast<attribute *>(own->elements[ownRow]));

    struct Parts {
        char object[FORMULA_PART_SIZE];
        char key[FORMULA_PART_SIZE];
    };
    Scratch<Parts> parts;
    parts->object[0] = parts->key[0] = 0;
    bool objectTaken = false, keyTaken = false;
    if (const char *dot = std::strchr(key, '.')) {
        std::size_t objectLength = (std::size_t)(dot - key), keyLength = std::strlen(dot + 1);
        if (objectLength < FORMULA_PART_SIZE) {
            std::memcpy(parts->object, key, objectLength);
            parts->object[objectLength] = 0;
            objectTaken = true;
        }
        if (keyLength < FORMULA_PART_SIZE) {
            std::memcpy(parts->key, dot + 1, keyLength + 1);
            keyTaken = true;
        }
    }

    Env *env = objectTaken ? diagramOf(object) : nullptr;
    const int32_t count = env ? envObjectCount(env) : 0;
    if (Lookups *l = env && keyTaken ? currentLookups() : nullptr) {
        int matches = 0;
        Q9Obj *target = objectById(l, env, count, parts->object, &matches);
        const int row = matches == 1 ? findAttributeInRun(parts->key, getQ9ObjAttr(target)) : -1;
        if (row >= 0) {
            refTraceStep next{step, target, row, nullptr, reference};
            return evaluateAttributeIn(result, size, depth, target, parts->key, firstObject, &next,
                                     attributeAt(target, row));
        }
    }

    Q9List *found = createlist(ATTR_LIST_CAPACITY);
    int foundId = pushCleanup(found, freeListOnly);
    if (objectTaken && found && env) findObjectById(found, parts->object, env->objTab, count);
    const uint32_t matches = found ? found->count : 0;
    Q9Obj *target = matches == 1 ? static_cast<Q9Obj *>(found->elements[0]) : nullptr;
    int row = target && keyTaken ? findAttribute(parts->key, getQ9ObjAttr(target)) : -1;

    if (target && row >= 0) {
        popCleanup(foundId);
        refTraceStep next{step, target, row, nullptr, reference};
        return evaluateAttributeIn(result, size, depth, target, parts->key, firstObject, &next, attributeAt(target, row));
    }

    result[0] = 0;
    reportUnresolved(found, foundId, reference, object, firstObject, step);
    return result;
}

char *evaluateHashFunctionIn(char *result, const char *formula, std::size_t size, int depth, Q9Obj *object,
                           const char *attributeName, Q9Obj *firstObject, const refTraceStep *step) {
    if (!result || size == 0) return result;
    result[0] = 0;
    if (!formula) return result;
    Scratch<HashArguments> split;
    splitFormula(split.get(), formula, FORMULA_HASH_ARGUMENTS);
    if (split->count <= 1) return result; // the name alone is not looked up
    const char *name = split->pieces[0];
    const FunctionKind kind = functionKind(name + 1, true);
    Extreme extreme{kind == FUNCTION_MAX};
    ScratchText best(kind == FUNCTION_MAX || kind == FUNCTION_MIN ? size : 1);
    Sum sum;
    for (int i = 1; i < split->count; ++i) {
        const char *value = resolveArgument(split.get(), i, result, size, depth, object, attributeName, step);
        if (g_abandoned) return result;
        if ((kind == FUNCTION_MAX || kind == FUNCTION_MIN) && extreme.see(i, value)) copyBounded(best.text(), best.size(), value);
        if (kind == FUNCTION_SUM) sum.see(value);
    }
    result[0] = 0;
    switch (kind) {
    case FUNCTION_MAX:
    case FUNCTION_MIN: copyBounded(result, size, extreme.chosen < 0 ? "" : best.text()); break;
    case FUNCTION_SUM: sum.write(result, size < (std::size_t)FORMULA_SUM_SIZE ? size : (std::size_t)FORMULA_SUM_SIZE); break;
    case FUNCTION_CNT: writeNumber(result, size, split->count); break;
    default: showUnknownFunction(name); break;
    }
    return result;
}

char *evaluateAtFunctionIn(char *result, const char *formula, std::size_t size, int depth, Q9Obj *object,
                         const char *attributeName, Q9Obj *firstObject, const refTraceStep *step) {
    if (!result || size == 0) return result;
    result[0] = 0;
    if (!formula) return result;
    std::size_t length = std::strlen(formula);
    if (length > FORMULA_TEXT_SIZE - 1) length = FORMULA_TEXT_SIZE - 1;
    // The pieces keep the arguments as written: the result is the chosen one's own text.
    Scratch<AtArguments> split;
    splitFormula(split.get(), formula, length > 0 ? (int)length : 1);
    const char *name = split->count > 0 ? split->pieces[0] : "";
    const FunctionKind kind = split->count > 1 ? functionKind(name + 1, false) : FUNCTION_UNKNOWN;
    Extreme extreme{kind == FUNCTION_MAX};
    for (int i = 1; i < split->count; ++i) {
        const char *value = resolveArgument(split.get(), i, result, size, depth, object, attributeName, step);
        if (g_abandoned) return result;
        if (kind != FUNCTION_UNKNOWN) extreme.see(i, value);
    }
    result[0] = 0;
    if (split->count <= 1) return result;
    if (kind == FUNCTION_UNKNOWN) {
        showUnknownFunction(name);
        return result;
    }
    if (extreme.chosen >= 0) {
        const char *text = split->pieces[extreme.chosen];
        if (const char *dot = std::strchr(text, '.')) {
            if (text[0] == '$') ++text;
            std::size_t n = (std::size_t)(dot - text);
            copyBounded(result, n + 1 < size ? n + 1 : size, text);
        } else {
            copyBounded(result, size, text);
        }
    }
    return result;
}

namespace {
// An evaluator as called from outside the engine.
template <class... Arguments> char *outermost(char *(*evaluator)(Arguments...), Arguments... arguments) {
    Evaluation e;
    return e.end(evaluator(arguments...));
}
} // namespace

char *calculateAttribute(const refTraceStep *first, char *result, std::size_t size, Q9Obj *object) {
    return outermost(calculateAttributeIn, first, result, size, object);
}

char *calculateAttributeGeneral(const refTraceStep *first, char *result, std::size_t size, Q9Obj *object) {
    return outermost(calculateAttributeGeneralIn, first, result, size, object);
}

char *evaluateAttribute(char *result, std::size_t size, int depth, Q9Obj *object, const char *attributeName,
                        Q9Obj *firstObject, const refTraceStep *step, attribute *attr) {
    return outermost(evaluateAttributeIn, result, size, depth, object, attributeName, firstObject, step, attr);
}

char *evaluatenA(char *result, const char *reference, std::size_t size, int depth, Q9Obj *object,
                 const char *attributeName, Q9Obj *firstObject, const refTraceStep *step) {
    return outermost(evaluatenAIn, result, reference, size, depth, object, attributeName, firstObject, step);
}

char *calculatenA(char *result, const char *formula, std::size_t size, int depth, Q9Obj *object,
                  const char *attributeName, Q9Obj *firstObject, const refTraceStep *step) {
    return outermost(calculatenAIn, result, formula, size, depth, object, attributeName, firstObject, step);
}

char *evaluateHashFunction(char *result, const char *formula, std::size_t size, int depth, Q9Obj *object,
                           const char *attributeName, Q9Obj *firstObject, const refTraceStep *step) {
    return outermost(evaluateHashFunctionIn, result, formula, size, depth, object, attributeName, firstObject, step);
}

char *evaluateAtFunction(char *result, const char *formula, std::size_t size, int depth, Q9Obj *object,
                         const char *attributeName, Q9Obj *firstObject, const refTraceStep *step) {
    return outermost(evaluateAtFunctionIn, result, formula, size, depth, object, attributeName, firstObject, step);
}

// ---- formulas that evaluate alike ---------------------------------------------------------------
namespace {
// Read from the texts alone, what an evaluation of every formula of a diagram would meet. A
// formula settles when no box can come of it (a malformed operator form, a division by zero,
// an unknown function, a reference that finds no attribute, a row with neither value nor
// formula), its references form no cycle, the depth it uses stays far from the limit, and no
// text is long enough to be cut in an operand's buffer: then its value is the same at any
// depth, in any buffer, with or without other values already stored.
enum { SETTLED_DEPTH = CALC_DEPTH_DEFAULT / 2, ROW_UNSEEN = -1, ROW_ON_PATH = -2 };
// A list gets its name table made for the check from so many formulas of its own and rows on.
enum { TABLE_FORMULAS = 8, TABLE_ROWS = 17 };

struct SettledCheck {
    Env *env;
    int32_t count;
    Lookups *lookups;
    const Q9List **lists; // per object, its attributes
    int32_t *first; // per object, where its rows begin in depth, then (from count on) its formulas
    int32_t *depth; // per row: ROW_UNSEEN, ROW_ON_PATH, or the depth its evaluation uses
    uint64_t stretch; // names are found through the lists' tables, checked once in the check
    bool unsettled;

    int fail() {
        unsettled = true;
        return SETTLED_DEPTH;
    }
    int row(int32_t object, int32_t index, int used);
    int name(int32_t object, const Q9List *list, const char *key, std::size_t length);
    int reference(int32_t object, const char *key, std::size_t length, int used);
    int formula(int32_t object, const char *formula, int used);
    template <int MAX> int arguments(int32_t object, const SplitArguments<MAX> *split, int used);
};

bool textFitsOperand(const char *text) { return !text || std::strlen(text) < FORMULA_OPERAND_SIZE - 1; }

// The depth a row's evaluation uses below its own level: 0 for a value.
int SettledCheck::row(int32_t object, int32_t index, int used) {
    const Q9List *list = lists[object];
    const attribute *a = list && index >= 0 && (uint32_t)index < list->count
                             ? static_cast<const attribute *>(list->elements[index])
                             : nullptr;
    if (!a || !a->formula) return 0;
    int32_t &known = depth[first[object] + index];
    if (known >= 0) return known;
    if (known == ROW_ON_PATH || used >= SETTLED_DEPTH) return fail(); // a cycle, or too deep
    known = ROW_ON_PATH;
    const int uses = formula(object, a->formula, used);
    if (uses >= SETTLED_DEPTH) return fail();
    known = uses;
    return uses;
}

// findAttribute's answer for the key in the list of that object. A table pays where the object's
// own formulas ask it many times; a list asked a few times (the short lists of a calculus,
// reached along its flows) is scanned, unless its table is at hand.
int SettledCheck::name(int32_t object, const Q9List *list, const char *key, std::size_t length) {
    if (!list) return -1;
    if (NameIndex *x = nameIndexHeld(list, stretch)) return rowInIndex(x, key, length);
    if (first[count + object] >= TABLE_FORMULAS && list->count >= TABLE_ROWS)
        return findNameInRun(key, length, list, stretch);
    return scanForName(key, length, list);
}

// As evaluatenA resolves it: an own attribute by the whole key (the text after '$', of that
// length, read in place), else OBJ.KEY by "ID".
int SettledCheck::reference(int32_t object, const char *key, std::size_t length, int used) {
    const int own = name(object, lists[object], key, length);
    if (own >= 0) return 1 + row(object, own, used + 1);
    const char *dot = static_cast<const char *>(std::memchr(key, '.', length));
    if (!dot) return fail();
    const std::size_t idLength = (std::size_t)(dot - key), keyLength = length - idLength - 1;
    if (idLength >= FORMULA_PART_SIZE || keyLength >= FORMULA_PART_SIZE) return fail();
    char id[FORMULA_PART_SIZE];
    std::memcpy(id, key, idLength);
    id[idLength] = 0;
    int matches = 0;
    int32_t at = -1;
    Q9Obj *target = objectById(lookups, env, count, id, &matches, &at);
    const int index = matches == 1 && at >= 0 ? name(at, getQ9ObjAttr(target), dot + 1, keyLength) : -1;
    if (index < 0 || at < 0) return fail();
    return 1 + row(at, index, used + 1);
}

template <int MAX> int SettledCheck::arguments(int32_t object, const SplitArguments<MAX> *split, int used) {
    int uses = 0;
    for (int i = 1; i < split->count && !unsettled; ++i)
        if (split->pieces[i][0] == '$') {
            const int u = reference(object, split->pieces[i] + 1, std::strlen(split->pieces[i] + 1), used);
            if (u > uses) uses = u;
        }
    return uses;
}

// As dispatchFormula takes it apart.
int SettledCheck::formula(int32_t object, const char *text, int used) {
    if (isBinaryFormula(text)) {
        // Its pieces at blanks as splitAtChar cuts a copy of it (the check has seen that the
        // formula fits an operand's buffer uncut), read where they stand.
        const char *piece[4];
        std::size_t size[4];
        int pieces = 0;
        for (const char *p = text; pieces < 4;) {
            while (*p == ' ') ++p;
            if (!*p) break;
            piece[pieces] = p;
            while (*p && *p != ' ') ++p;
            size[pieces] = (std::size_t)(p - piece[pieces]);
            ++pieces;
        }
        if (pieces != 3 || !std::strchr("+-*/%=", piece[1][0])) return fail();
        // Only blanks follow the divisor: read in place it is the number of its split copy.
        if (piece[1][0] == '/' && (piece[2][0] == '$' || textNumber(piece[2]) == 0)) return fail();
        int uses = 0;
        for (int i = 0; i < 3; i += 2)
            if (piece[i][0] == '$') {
                const int u = reference(object, piece[i] + 1, size[i] - 1, used + 1);
                if (u > uses) uses = u;
            }
        return 1 + uses;
    }
    switch (text[0]) {
    case '$': return reference(object, text + 1, std::strlen(text + 1), used);
    case '#': {
        Scratch<HashArguments> split;
        splitFormula(split.get(), text, FORMULA_HASH_ARGUMENTS);
        if (split->count <= 1) return 0;
        if (functionKind(split->pieces[0] + 1, true) == FUNCTION_UNKNOWN) return fail();
        return arguments(object, split.get(), used);
    }
    case '@': {
        Scratch<AtArguments> split;
        const int length = (int)std::strlen(text);
        splitFormula(split.get(), text, length > 0 ? length : 1);
        if (split->count <= 1) return 0;
        if (functionKind(split->pieces[0] + 1, false) == FUNCTION_UNKNOWN) return fail();
        return arguments(object, split.get(), used);
    }
    default: return 0;
    }
}
} // namespace

int formulasEvaluateAlike(Env *env) {
    if (!env) return 0;
    FormulaLookupScope scope;
    // Nothing changes a list while the check reads the texts.
    SettledCheck c{env, envObjectCount(env), currentLookups(), nullptr, nullptr, nullptr, ++g_directFormula, false};
    if (!c.lookups) return 0;
    int32_t rows = 0;
    for (int32_t i = 0; i < c.count; ++i) {
        const Q9Obj *o = env->objTab[i];
        const Q9List *list = o && objectAttributeSlot(const_cast<Q9Obj *>(o)) ? getQ9ObjAttr(o) : nullptr;
        if (!list) continue;
        if (diagramOf(o) != env) return 0; // its references would look elsewhere
        for (uint32_t k = 0; k < list->count; ++k) {
            const attribute *a = static_cast<const attribute *>(list->elements[k]);
            if (!a) continue;
            // Neither value nor formula is the box of a referenced row; a formula "ID" changes
            // where references lead while the diagram is worked out.
            if ((!a->formula && !a->value) || !textFitsOperand(a->formula) || !textFitsOperand(a->value) ||
                (a->formula && isIdColumn(a->column)))
                return 0;
        }
        rows += (int32_t)list->count;
    }
    const std::size_t objects = (std::size_t)(c.count > 0 ? c.count : 1);
    c.lists = static_cast<const Q9List **>(wmalloc2(sizeof(const Q9List *) * objects));
    c.first = static_cast<int32_t *>(wmalloc2(sizeof(int32_t) * 2 * objects));
    c.depth = static_cast<int32_t *>(wmalloc2(sizeof(int32_t) * (std::size_t)(rows > 0 ? rows : 1)));
    for (int32_t i = 0, at = 0; i < c.count; ++i) {
        c.first[i] = at;
        const Q9List *list = env->objTab[i] && objectAttributeSlot(env->objTab[i]) ? getQ9ObjAttr(env->objTab[i]) : nullptr;
        c.lists[i] = list; // what the references reach: objects with attributes
        at += list ? (int32_t)list->count : 0;
        int32_t &formulas = c.first[c.count + i];
        formulas = 0;
        for (uint32_t k = 0; list && k < list->count; ++k)
            if (const attribute *a = static_cast<const attribute *>(list->elements[k]); a && a->formula) ++formulas;
    }
    for (int32_t r = 0; r < rows; ++r) c.depth[r] = ROW_UNSEEN;
    for (int32_t i = 0; i < c.count && !c.unsettled; ++i)
        for (uint32_t k = 0; c.lists[i] && k < c.lists[i]->count && !c.unsettled; ++k)
            if (const attribute *a = static_cast<const attribute *>(c.lists[i]->elements[k]); a && a->formula)
                c.row(i, (int32_t)k, 0);
    wfree(c.lists);
    wfree(c.first);
    wfree(c.depth);
    return c.unsettled ? 0 : 1;
}

// ---- messages -----------------------------------------------------------------------------------

namespace {
// Appends bounded formatted text; position always at the terminator.
struct TraceWriter {
    char *position;
    std::size_t room;
    void add(const char *format, ...) Q9_PRINTF(2, 3) {
        if (room <= 1) return;
        va_list ap;
        va_start(ap, format);
        int n = std::vsnprintf(position, room, format, ap);
        va_end(ap);
        if (n < 0) {
            *position = 0;
            return;
        }
        std::size_t written = (std::size_t)n < room - 1 ? (std::size_t)n : room - 1;
        position += written;
        room -= written;
    }
};
} // namespace

char *formatRefTrace(char *position, std::size_t room, const refTraceStep *step) {
    if (!position || room == 0) return position;
    *position = 0;
    if (!step) return position;
    TraceWriter w{position, room};
    w.add("%s \"%s\" [%s]", kindNoun(step->object), label(step->object), idValue(step->object));
    const attribute *own = stepAttribute(step);
    const char *text = step->text ? step->text : (own ? own->formula : nullptr);
    if (text) w.add(" %s", text);
    if (const refTraceStep *previous = step->previous) {
        w.add(translate("\n\tref. av %s \"%s\" [%s]"), kindNoun(previous->object), label(previous->object),
              idValue(previous->object));
        const char *formula = nullptr;
        if (previous->row == -1) {
            w.add("%s", translate("\n\ti uttryck : "));
            if (previous->attr) formula = previous->attr->formula;
        } else {
            w.add(translate("\n\ti attributrad [ %d ] : "), previous->row);
            Q9List *list = previous->object ? getQ9ObjAttr(previous->object) : nullptr;
            if (!list || previous->row < 0 || (uint32_t)previous->row >= list->count)
                Q9_PANIC();
            else if (const attribute *a = attributeAt(previous->object, previous->row))
                formula = a->formula;
        }
        if (formula) w.add("\"%s\"", formula);
    }
    w.add("\n\n");
    return w.position;
}

Q9_NOINLINE void showRefTraceIn(const char *title, const char *text, const refTraceStep *step) {
    char heading[FORMULA_TEXT_SIZE];
    formatCut(heading, sizeof heading, "%s :  \"%s\" ,  %s", title ? title : "", text ? text : "",
              translate(kAdditionalInformation));
    ScratchText body(TRACE_BODY_SIZE);
    char *position = body.text();
    std::size_t room = body.size();
    for (const refTraceStep *s = step; s && room > 1; s = s->previous) {
        if (!s->previous && s != step) break; // the first step shows as "ref. av" of the one after it
        char *next = formatRefTrace(position, room, s);
        room -= (std::size_t)(next - position);
        position = next;
    }
    lockedBoxF(g_runDiagram.window, nullptr, Q9_MB_OK, heading, "%s", body.text());
    lookUpAfterBox();
}

Q9_NOINLINE void showDivisionByZeroIn(const Q9Obj *object, const attribute *attr) {
    const char *formula = attr && attr->formula ? attr->formula : "";
    const char *column = attr && attr->column ? attr->column : "";
    char first[MESSAGE_PART_SIZE], third[MESSAGE_PART_SIZE];
    formatCut(first, sizeof first,
              translate("Formeln '%s' i attributet '%s' på rad %d i %s '%s'\t\nresulterade i en division med 0."),
              formula, column, attr ? (int)attr->row : 0, kindNoun(object), label(object));
    formatCut(third, sizeof third,
              translate("Resultatet för formeln är satt till 0. Detta medför att andra\nattribut som refererar till "
                        "'%s' kan ha felaktiga värden."),
              column);
    lockedBoxF(g_runDiagram.window, nullptr, Q9_MB_OK | Q9_MB_ICONEXCLAMATION, translate("Q9 - formelfel, division med 0"),
                "%s\n\n%s\n\n%s\n\n", first, translate("Nämnaren är antingen uträknad eller angiven till 0."), third);
    lookUpAfterBox();
}

void showRefTrace(const char *title, const char *text, const refTraceStep *step) {
    Evaluation e;
    showRefTraceIn(title, text, step);
    e.end(0);
}

void showDivisionByZero(const Q9Obj *object, const attribute *attr) {
    Evaluation e;
    showDivisionByZeroIn(object, attr);
    e.end(0);
}

FormulaRunState beginFormulaRun() {
    const FormulaRunState outer{g_evaluations, g_abandoned};
    g_evaluations = 0;
    g_abandoned = false;
    return outer;
}

void endFormulaRun(const FormulaRunState &outer) {
    g_evaluations = outer.evaluations;
    g_abandoned = outer.abandoned;
}

const char *unknownFunction(const Q9List *arguments) {
    const char *name = arguments && arguments->count && arguments->elements[0]
                           ? static_cast<const char *>(arguments->elements[0])
                           : "";
    Evaluation e;
    showUnknownFunction(name);
    return e.end("");
}

// ---- the cleanup stack --------------------------------------------------------------------------

namespace {
struct CleanupStack {
    cleanupEntry *entries;
    int count;
    int room;
};
// One stack at a time: its record stays put, and its entries are made at the first push, since
// most runs register nothing.
CleanupStack g_stackRecord{nullptr, 0, 0};
CleanupStack *g_stack = nullptr;
uint32_t g_nextId = 0; // never reset

void makeStack() {
    g_stackRecord = CleanupStack{nullptr, 0, 0};
    g_stack = &g_stackRecord;
}
} // namespace

void initCleanupStack() {
    if (g_stack) {
        Q9_PANIC();
        return;
    }
    makeStack();
}

void freeCleanupStack() {
    if (!g_stack) return;
    CleanupStack *stack = g_stack;
    g_stack = nullptr;
    for (int i = 0; i < stack->count; ++i)
        if (stack->entries[i].free) stack->entries[i].free(stack->entries[i].pointer);
    wfree(stack->entries);
    stack->entries = nullptr;
}

int pushCleanup(void *pointer, CleanupFree free) {
    if (!g_stack) makeStack();
    if (g_stack->count == g_stack->room) {
        int room = g_stack->room ? g_stack->room * 2 : CLEANUP_INITIAL_ROOM;
        cleanupEntry *entries = static_cast<cleanupEntry *>(wmalloc2(sizeof(cleanupEntry) * (std::size_t)room));
        if (g_stack->count) std::memcpy(entries, g_stack->entries, sizeof(cleanupEntry) * (std::size_t)g_stack->count);
        wfree(g_stack->entries);
        g_stack->entries = entries;
        g_stack->room = room;
    }
    int id = wrapped(g_nextId++);
    g_stack->entries[g_stack->count++] = cleanupEntry{pointer, free, id};
    return id;
}

int popCleanup(int id) {
    if (!g_stack) return 0;
    for (int i = g_stack->count - 1; i >= 0; --i) {
        if (g_stack->entries[i].id != id) continue;
        cleanupEntry entry = g_stack->entries[i];
        std::memmove(&g_stack->entries[i], &g_stack->entries[i + 1],
                     sizeof(cleanupEntry) * (std::size_t)(g_stack->count - i - 1));
        g_stack->count--;
        if (entry.free) entry.free(entry.pointer);
        return 1;
    }
    return 0;
}

int cleanupCount() { return g_stack ? g_stack->count : -1; }

FormulaLookupScope::FormulaLookupScope() {
    if (g_lookupScopes++ > 0) return;
    g_direct.stretch = 0;
    Lookups *l = static_cast<Lookups *>(wmalloc2(sizeof(Lookups)));
    l->boxes = messageBoxesShown();
    l->keys = attributeKeyChanges();
    l->env = nullptr;
    l->count = 0;
    g_lookups = l;
    g_nameIndexes = static_cast<NameIndex *>(wmalloc2(sizeof(NameIndex) * NAME_INDEXES));
    for (int i = 0; i < NAME_INDEXES; ++i) {
        g_nameIndexes[i].list = nullptr;
        g_nameIndexes[i].checkedFor = 0;
        g_nameIndexes[i].used = 0;
    }
}

FormulaLookupScope::~FormulaLookupScope() {
    if (--g_lookupScopes > 0) return;
    g_direct.stretch = 0;
    wfree(g_nameIndexes);
    g_nameIndexes = nullptr;
    Lookups *l = g_lookups;
    g_lookups = nullptr;
    if (!l) return;
    wfree(l);
}
