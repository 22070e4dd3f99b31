// formula_messages.cpp: the boxes of a run, and the chain of references written into them.
#include "formula/formula_messages.h"

#include <cstdarg>
#include <cstdio>

#include "model/childtable.h"
#include "frame/diag.h"
#include "frame/terms.h"
#include "formula/formula_cleanup.h"
#include "formula/formula_numbers.h"
#include "formula/formula_objects.h"
#include "formula/formula_run.h"
#include "formula/formula_scratch.h"

namespace formula_detail {
namespace {
// Builds and shows the boxes of a formula run, and writes the chain of references into them. A box
// with three answers leads to followAnswer, which ends the run, shows the chain or lets the
// evaluation go on. The chain is read from the innermost refTraceStep outwards along previous,
// with formatRefTrace writing one block per step. Steps made by the evaluators live in their
// frames, so a chain must be shown before they return.
const char *const kInvalidExpression = "Ogiltigt uttryck";
const char *const kAdditionalInformation = "tilläggsinformation";
const char *const kPressYesFor = "Tryck Ja för";

enum { TRACE_BODY_SIZE = 10240, MESSAGE_PART_SIZE = 2048 };

void formatCut(char *buffer, std::size_t size, const char *format, ...) Q9_PRINTF(3, 4);
void formatCut(char *buffer, std::size_t size, const char *format, ...) {
    if (!buffer || size == 0) return;
    va_list ap;
    va_start(ap, format);
    int n = std::vsnprintf(buffer, size, format, ap);
    va_end(ap);
    // A negative answer is an encoding error and leaves the content unspecified, so the text is
    // emptied; a text that is merely too long stays cut and terminated.
    if (n < 0) buffer[0] = 0;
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
    // An object without attributes or with no value shows as "", since a null pointer for "%s" is
    // undefined.
    return a && a->value ? a->value : "";
}

const char *kindNoun(const Q9Obj *object) { return object ? object_kind_name(object, KIND_NOUN_DEFINITE) : ""; }
const char *label(const Q9Obj *object) { return object ? get_object_label(object) : ""; }

// Ja shows the chain, Nej goes on, Avbryt abandons the run.
void followAnswer(int answer, const char *traceTitle, const char *traceText, const refTraceStep *step) {
    lookUpAfterBox();
    // The run may already be over when the box has closed, whatever was answered; no chain is
    // shown then.
    if (runAbandoned()) return;
    if (answer == Q9_IDCANCEL) {
        abandonRun();
        return;
    }
    if (answer == Q9_IDYES) showRefTraceIn(traceTitle, traceText, step);
}

// Appends bounded formatted text; position always at the terminator.
struct TraceWriter {
    char *position;
    // Bytes left, the terminator's included; 1 means full.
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
        // vsnprintf returns the length the whole text needed: with room 10 and a text of 25 it
        // says 25, but 9 are written; room becomes 1 and later adds do nothing.
        std::size_t written = (std::size_t)n < room - 1 ? (std::size_t)n : room - 1;
        position += written;
        room -= written;
    }
};
} // namespace

// Neither looks up again after the box nor asks for an answer: the evaluators that call it abandon
// the run straight after.
Q9_NOINLINE void showDepthBox(const Q9Obj *object, const refTraceStep *step) {
    const Q9Obj *stepObject = step ? step->object : nullptr;
    // Rows are shown counted from 1, so row 0 becomes 1 and an expression step's -1 becomes 0; the
    // unsigned addition keeps the largest row from overflowing.
    int row = step ? wrapped((uint32_t)step->row + 1u) : 0;
    lockedBoxF(
        runWindow(), object ? get_object_window(object) : nullptr, Q9_MB_OK | Q9_MB_ICONHAND, translate("Q9 - För djup rekursion"),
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
    // The names of the object and attribute belong in the box only when the innermost step
    // concerns this very object; otherwise a general text is shown, with no formula for the chain.
    if (step && step->object == object) {
        title = translate("Fel i uttryck");
        traceText = formula;
        ScratchText detail(MESSAGE_PART_SIZE);
        formatCut(detail.text(), detail.size(),
                  translate("I %s \"%s\" har attributet \"%s\" %s. %s.\n\n %s\n\n\n%s %s\n\n"), kindNoun(object),
                  label(object), attributeName ? attributeName : "", translate("ej rätt utseende på formeln"),
                  translate("Måste vara på formen 'ref op ref'"), translate("T.ex: $DIAGRAM.STAM + $PROC.STAM"),
                  translate(kPressYesFor), translate(kAdditionalInformation));
        answer = lockedBoxF(runWindow(), get_object_window(object), Q9_MB_YESNOCANCEL, title, "%s:\t\"%s\"\n\n%s",
                             translate("Felaktig formel"), formula, detail.text());
    } else {
        title = translate("Unexpected event");
        traceText = "";
        answer = lockedBoxF(runWindow(), nullptr, Q9_MB_YESNOCANCEL, title, "%s",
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
    // The found object is not on the chain yet, as its key could not be reached; this extra step
    // puts it innermost for the chain box. It lives in this frame, which is enough since the box
    // closes before the return.
    refTraceStep missing{step, target, -1, nullptr, reference};
    const refTraceStep *shown = step;
    int answer;
    // No match also covers a reference without a dot or with an object part too long, and an
    // object with no diagram.
    if (matches == 0) {
        if (firstObject)
            answer = lockedBoxF(runWindow(), nullptr, flags, title,
                                 translate("\nReferensen \"%s\" i %s \"%s\" kan inte lösas upp\n\n\n%s %s\n\n"),
                                 reference, kindNoun(firstObject), label(firstObject), press, more);
        else
            answer =
                lockedBoxF(runWindow(), nullptr, flags, title, translate("\nReferensen \"%s\" kan inte lösas upp\n\n\n%s %s\n\n"),
                            reference, press, more);
    } else if (matches > 1) {
        // Two objects are enough to show the ambiguity, even if more share the ID.
        const Q9Obj *one = static_cast<Q9Obj *>(found->elements[0]);
        const Q9Obj *two = static_cast<Q9Obj *>(found->elements[1]);
        answer = lockedBoxF(runWindow(), nullptr, flags, title,
                             translate("\nReferensen \"%s\" i %s \"%s\" kan inte lösas upp p.g.a. mångtydighet, se "
                                       "objekten\n\n\t\"%s\" med ID='%s'\n\n\t\"%s\" med ID='%s'\n\n\n\n%s %s\n\n"),
                             reference, kindNoun(object), label(object), label(one), idValue(one), label(two),
                             idValue(two), press, more);
    } else {
        answer = lockedBoxF(runWindow(), nullptr, flags, title,
                             translate("Referensen \"%s\" kan inte lösas upp i %s \"%s\"\n\n\n%s %s\n\n"), reference,
                             kindNoun(target), label(target), press, more);
        shown = &missing;
    }
    // Cancel is taken here and not left to followAnswer, because the cleanup must then stay
    // registered.
    if (answer == Q9_IDCANCEL) {
        abandonRun(); // the list stays registered: the end of the run frees it
        return;
    }
    // Popped before followAnswer, whose chain box needs no list: the steps point at the objects
    // themselves.
    popCleanup(foundId);
    followAnswer(answer, title, reference, shown);
}

Q9_NOINLINE void showUnknownFunction(const char *name) {
    lockedBoxF(runWindow(), nullptr, Q9_MB_OK | Q9_MB_ICONEXCLAMATION, translate("Q9: okänd funktion"),
                translate("Okänd funktion \"%s\""), name ? name : "");
    lookUpAfterBox();
}

Q9_NOINLINE void showRefTraceIn(const char *title, const char *text, const refTraceStep *step) {
    char heading[FORMULA_TEXT_SIZE];
    formatCut(heading, sizeof heading, "%s :  \"%s\" ,  %s", title ? title : "", text ? text : "",
              translate(kAdditionalInformation));
    ScratchText body(TRACE_BODY_SIZE);
    char *position = body.text();
    std::size_t room = body.size();
    for (const refTraceStep *s = step; s && room > 1; s = s->previous) {
        // With an inner, a middle and an outer step, the inner block names the middle one and the
        // middle block names the outer one, which needs no block of its own. A single step has no
        // other to name it and is shown.
        if (!s->previous && s != step) break; // the first step shows as "ref. av" of the one after it
        // The returned position is the terminator's, so the next block overwrites it and the
        // difference is what was written.
        char *next = formatRefTrace(position, room, s);
        room -= (std::size_t)(next - position);
        position = next;
    }
    // The chain goes in through "%s", since a formula may hold '%' itself.
    lockedBoxF(runWindow(), nullptr, Q9_MB_OK, heading, "%s", body.text());
    lookUpAfterBox();
}

// calculatenAIn has already set the result to "0", as the text says, and its evaluation goes on
// after the box.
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
    lockedBoxF(runWindow(), nullptr, Q9_MB_OK | Q9_MB_ICONEXCLAMATION, translate("Q9 - formelfel, division med 0"),
                "%s\n\n%s\n\n%s\n\n", first, translate("Nämnaren är antingen uträknad eller angiven till 0."), third);
    lookUpAfterBox();
}

} // namespace formula_detail

using namespace formula_detail;

// Writes one block: the step's object and reference, then who refers to it and in which formula.
// Returns the place of the terminator, where the next block can begin; with no step the buffer is
// just emptied.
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
        // Row -1 is an expression step as calculatenAIn makes it, which has no place in an
        // attribute list; its formula comes from the attribute it carries, if there is one.
        if (previous->row == -1) {
            w.add("%s", translate("\n\ti uttryck : "));
            if (previous->attr) formula = previous->attr->formula;
        } else {
            w.add(translate("\n\ti attributrad [ %d ] : "), previous->row);
            Q9List *list = previous->object ? getQ9ObjAttr(previous->object) : nullptr;
            // Other rows must lie within the object's attribute list as it stands now; the check
            // comes before the row is used as an index.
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
