// connect.cpp: the connection rules of the model and the creators of signals, links and flows.
#include "model/connect.h"

#include <cctype>
#include <cstdio>

#include "model/areas.h"
#include "model/childtable.h"
#include "frame/sm_stack.h"
#include "frame/statusline.h"
#include "model/connections.h"
#include "model/diagram.h"
#include "model/line.h"
#include "model/model_common.h"
#include "model/model_hooks.h"
#include "model/model_inner.h"
#include "model/object_fields.h"
#include "model/window_iface.h"

// Decides whether a drag between two diagram objects may become a signal, link or flow, and
// creates it if so. The three drag-end functions share dragEnd, which finds both ends again, looks
// up their kinds in a table of allowed pairs, tests the space between them and passes the pair's
// code to a creator. The creator refuses duplicates and full tables, then enters the new object in
// its kind table, in the lists of both ends and in the diagram, and undoes this if an end or the
// diagram refuses. A signal to a process also raises a counter there, which later refusals must
// lower.
static void flowPositionMessage(Env *env, const char *targetText, const char *sourceText);
static void linkPositionMessage(Env *env, const char *targetText, const char *sourceText);
static void logConnection(const Q9Obj *source, int connectionKind, const Q9Obj *target);
static void signalPositionMessage(Env *env, const char *targetText, const char *sourceText);
static void warn_too_dense(Env *env, const char *text);

using namespace model_detail;

namespace {
const char *const kFile = "connect";


// One allowed combination, with direction: source and target are not interchangeable. The code
// serves to find the text shown when such a connection already exists.
struct Pair {
    int connection, source, target, code;
};
// A combination missing here is refused. Code 0 is a valid entry whose duplicates have no text. No
// entry has an event as target, and a resource is a source for links only.
const Pair kPairs[] = {
    {SIGNAL_Q9, PROCESS_Q9, PROCESS_Q9, 19},   {SIGNAL_Q9, PROCESS_Q9, TERMINAL_Q9, 20},
    {SIGNAL_Q9, PROCESS_Q9, REFERENCE_Q9, 18}, {SIGNAL_Q9, EVENT_Q9, PROCESS_Q9, 22},
    {SIGNAL_Q9, EVENT_Q9, TERMINAL_Q9, 23},    {SIGNAL_Q9, EVENT_Q9, REFERENCE_Q9, 21},
    {SIGNAL_Q9, REFERENCE_Q9, PROCESS_Q9, 24}, {SIGNAL_Q9, REFERENCE_Q9, TERMINAL_Q9, 25},
    {SIGNAL_Q9, TERMINAL_Q9, PROCESS_Q9, 26},  {SIGNAL_Q9, TERMINAL_Q9, TERMINAL_Q9, 27},
    {LINK_Q9, RESOURCE_Q9, PROCESS_Q9, 28},    {LINK_Q9, RESOURCE_Q9, TERMINAL_Q9, 29},
    {PIPE_Q9, PROCESS_Q9, PROCESS_Q9, 1},      {PIPE_Q9, PROCESS_Q9, STORE_Q9, 2},
    {PIPE_Q9, PROCESS_Q9, TERMINAL_Q9, 3},     {PIPE_Q9, PROCESS_Q9, RESOURCE_Q9, 4},
    {PIPE_Q9, PROCESS_Q9, REFERENCE_Q9, 5},    {PIPE_Q9, STORE_Q9, REFERENCE_Q9, 6},
    {PIPE_Q9, STORE_Q9, PROCESS_Q9, 7},        {PIPE_Q9, STORE_Q9, STORE_Q9, 8},
    {PIPE_Q9, STORE_Q9, TERMINAL_Q9, 9},       {PIPE_Q9, STORE_Q9, RESOURCE_Q9, 0},
    {PIPE_Q9, REFERENCE_Q9, PROCESS_Q9, 10},   {PIPE_Q9, REFERENCE_Q9, RESOURCE_Q9, 11},
    {PIPE_Q9, REFERENCE_Q9, STORE_Q9, 12},     {PIPE_Q9, REFERENCE_Q9, TERMINAL_Q9, 13},
    {PIPE_Q9, TERMINAL_Q9, PROCESS_Q9, 14},    {PIPE_Q9, TERMINAL_Q9, STORE_Q9, 15},
    {PIPE_Q9, TERMINAL_Q9, REFERENCE_Q9, 16},  {PIPE_Q9, TERMINAL_Q9, RESOURCE_Q9, 17},
    {PIPE_Q9, TERMINAL_Q9, TERMINAL_Q9, 0},
};

struct Duplicate {
    int code;
    const char *text;
};
// Codes above 1000 are a pair code times 1000 plus 1 for a start, 2 for a general and 3 for a stop
// signal. Signal codes 18, 20, 21, 23, 25 and 27 have no text because create_signal looks for
// duplicates only when the target is a process.
const Duplicate kDuplicates[] = {
    {1, "Mellan två processer kan det ej finnas mer än ett flöde"},
    {2, "Mellan en process och ett lager kan det ej finnas mer än ett flöde"},
    {3, "Mellan en process och en terminal kan det ej finnas mer än ett flöde"},
    {4, "Mellan en process och en resurs kan det ej finnas mer än ett leveransflöde"},
    {5, "Mellan en process och en referens kan det ej finnas mer än ett flöde"},
    {6, "Mellan ett lager och en referens kan det ej finnas mer än ett flöde"},
    {7, "Mellan ett lager och en process kan det ej finnas mer än ett flöde"},
    {8, "Mellan två lager kan det ej finnas mer än ett flöde"},
    {9, "Mellan ett lager och en terminal kan det ej finnas mer än ett flöde"},
    {10, "Mellan en referens och en process kan det ej finnas mer än ett flöde"},
    {11, "Mellan en referens och en resurs kan det ej finnas mer än ett flöde"},
    {12, "Mellan en referens och ett lage kan det ej finnas mer än ett flöde"},
    {13, "Mellan en referens och en terminal kan det ej finnas mer än ett flöde"},
    {14, "Mellan en terminal och en process kan det ej finnas mer än ett flöde"},
    {15, "Mellan en terminal och ett lager kan det ej finnas mer än ett flöde"},
    {16, "Mellan en terminal och en referens kan det ej finnas mer än ett flöde"},
    {17, "Mellan en terminal och en resurs kan det ej finnas mer än ett flöde"},
    {24, "Mellan en referens och en process kan det ej ritas mer än en signal"},
    {26, "Mellan en terminal och en process kan det ej ritas mer än en signal"},
    {28, "Mellan en resurs och en process kan det ej finnas mer än en länk"},
    {29, "Mellan en resurs och en terminal kan det ej finnas mer än en länk"},
    {19001, "Mellan två processer kan det ej ritas mer än en startsignal"},
    {19002, "Mellan två processer kan det ej ritas mer än en allmän signal"},
    {19003, "Mellan två processer kan det ej ritas mer än en stoppsignal"},
    {22001, "Mellan en händelse och en process kan det ej ritas mer än en startsignal"},
    {22002, "Mellan en händelse och en process kan det ej ritas mer än en allmän signal"},
    {22003, "Mellan en händelse och en process kan det ej ritas mer än en stoppsignal"},
};

// Has to agree with the sources in kPairs. It is asked before the target is known, so that a wrong
// start is reported as such and not blamed on the target.
bool canStart(int connection, int kind) {
    switch (connection) {
    case SIGNAL_Q9: return kind == PROCESS_Q9 || kind == EVENT_Q9 || kind == TERMINAL_Q9 || kind == REFERENCE_Q9;
    case LINK_Q9: return kind == RESOURCE_Q9;
    case PIPE_Q9: return kind == PROCESS_Q9 || kind == STORE_Q9 || kind == TERMINAL_Q9 || kind == REFERENCE_Q9;
    default: return false;
    }
}

// The sum is taken in 64 bits, so two large coordinates cannot overflow. An odd sum is cut toward
// zero: 10 and 21 give 15.
int32_t midX(const Q9Rect &r) { return (int32_t)(((int64_t)r.left + r.right) / 2); }

// Forgets the area marked on an object, so that a later connection does not use it again. Kinds
// without such a field are left alone.
void clearArea(Q9Obj *o) {
    if (!o) return;
    switch (o->id) {
    case PROCESS_Q9: static_cast<Process *>(o)->connectionArea = 0; break;
    case EVENT_Q9: static_cast<Event *>(o)->connectionArea = 0; break;
    case TERMINAL_Q9: static_cast<Terminal *>(o)->connectionArea = 0; break;
    case REFERENCE_Q9: static_cast<Reference *>(o)->connectionArea = 0; break;
    default: break;
    }
}

void makeCurrentOfKind(Env *env, Q9Obj *o) {
    // A kind that has no current-object slot gives null here and changes nothing.
    if (Q9Obj **slot = currentObjectSlot(env, o->id)) *slot = o;
}

// "%s kan som mest ha %d %s." in a box titled "Information".
void limitBox(Env *env, const Q9Obj *end, int limit, const char *one, const char *many) {
    messageBoxF(env->hwnd, Q9_MB_ICONINFORMATION, translate("Information"), translate("%s kan som mest ha %d %s."),
                object_kind_name(end, KIND_NOUN_INDEFINITE), limit, translate(limit == 1 ? one : many));
}

// This number is only shown in the box. The refusal itself comes from the functions that add to an
// end's list, so the two must agree.
int endLimit(const Q9Obj *o) { return o && o->id == TERMINAL_Q9 ? 1 : Q9_CONN_MAX; }

int signalCount(Q9Obj *o, int selector) {
    int n = 0;
    object_signals(o, selector, &n);
    return n;
}
int flowCount(Q9Obj *o, int selector) {
    int n = 0;
    // A resource keeps a plain count of its deliveries, which is returned whatever the selector.
    if (o && o->id == RESOURCE_Q9) return static_cast<Resource *>(o)->deliveryCount;
    object_flows(o, selector, &n);
    return n;
}
int linkCount(Q9Obj *o, int selector) {
    int n = 0;
    object_links(o, selector, &n);
    return n;
}

void upperFirst(char *text) {
    // The cast matters for letters such as å and ö, which may be negative as plain char; toupper
    // is undefined for such values.
    if (text[0]) text[0] = (char)std::toupper((unsigned char)text[0]);
}

void positionMessage(Env *env, const char *format, const char *target, const char *source) {
    char text[1024];
    // The formats begin with the target's name, a noun in the middle of other messages, hence the
    // capital added afterwards. A text longer than the buffer is cut, still with its terminating
    // zero.
    std::snprintf(text, sizeof text, translate(format), target, source);
    upperFirst(text);
    warn_too_dense(env, text);
}

// The signal-kind count raised for a process target, lowered again on refusal.
void lowerSignalKindCount(Q9Obj *target, int kind) {
    // For a terminal or reference no counter was raised, so there is nothing to lower; callers can
    // use this on any refusal without testing the target's kind.
    if (!target || target->id != PROCESS_Q9) return;
    Process *p = static_cast<Process *>(target);
    int32_t *count = kind == SIGNAL_START ? &p->startSignals : kind == SIGNAL_STOP ? &p->stopSignals
                     : kind == SIGNAL_GENERAL ? &p->generalSignals : nullptr;
    // Stops at 0, so a counter cannot turn negative and shift the position of the next signal.
    if (count && *count > 0) --*count;
}

// The common drag end: kinds, source and target found again, the pair, the space test.
int dragEnd(Line *line, int connection) {
    if (!line || !line->env) return 0;
    Env *env = line->env;
    Q9Obj *s0 = line->source;
    static const char *const from[3] = {"Det går inte att dra en signal från %s.", "Det går inte att dra en länk från %s.",
                                        "Det går inte att dra ett flöde från %s."};
    static const char *const to[3] = {"Det går inte att dra en signal till %s.", "Det går inte att dra en länk till %s.",
                                      "Det går inte att dra ett flöde till %s."};
    const int k = connection == SIGNAL_Q9 ? 0 : connection == LINK_Q9 ? 1 : 2;
    if (!s0 || !canStart(connection, s0->id)) {
        messageBoxF(env->hwnd, Q9_MB_ICONINFORMATION, translate("Q9 - begränsning"), translate(from[k]),
                    s0 ? object_kind_name(s0, KIND_NOUN_INDEFINITE) : "");
        return 0;
    }
    // Searches the start point for the source's own kind only, so that an object of another kind
    // there is not taken instead. If nothing is found, the source stored in the line is used.
    Q9Obj *source = modelHooks().objectOfKindAtPoint(s0->id, line->x1, line->y1, env);
    if (!source) source = s0;
    Q9Obj *target = modelHooks().objectAtPoint(line->x2, line->y2, env);
    if (!target) return 0; // released over no object: nothing to say
    const int code = connectionPairCode(connection, source->id, target->id);
    // The test is for below 0, because 0 is the code of some allowed pairs.
    if (code < 0) {
        messageBoxF(env->hwnd, Q9_MB_ICONINFORMATION, translate("Q9 - begränsning"), translate(to[k]),
                    object_kind_name(target, KIND_NOUN_INDEFINITE));
        return 0;
    }
    // The position messages speak of "a" target and "the" source, hence the two different noun
    // forms.
    const char *tText = object_kind_name(target, KIND_NOUN_INDEFINITE), *sText = object_kind_name(source, KIND_NOUN_DEFINITE);
    int made = 0;
    // Each kind has its own rule of position: a signal is tested vertically, a flow horizontally
    // and a link by a test of its own. The test comes before the creator, so a refusal here has no
    // counter or list to undo.
    switch (connection) {
    case SIGNAL_Q9:
        if (!verticalSpaceEnough(source, target)) {
            signalPositionMessage(env, tText, sText);
            return 0;
        }
        made = create_signal(env, source, target, code);
        break;
    case LINK_Q9:
        if (!spaceEnoughForFlow(source, target)) {
            linkPositionMessage(env, tText, sText);
            return 0;
        }
        made = create_link(env, source, target, code);
        break;
    default:
        if (!horizontalSpaceEnough(source, target)) {
            flowPositionMessage(env, tText, sText);
            return 0;
        }
        made = create_pipe(env, source, target, code);
        break;
    }
    // Only a connection that was really made is logged.
    if (made) logConnection(source, connection, target);
    return made;
}
} // namespace

int connectionPairCode(int connection, int source, int target) {
    for (const Pair &p : kPairs)
        if (p.connection == connection && p.source == source && p.target == target) return p.code;
    // Not 0, which would look like the code of an allowed pair.
    return -1;
}

// Gives the Swedish source text, which the caller still has to translate, or null for a code
// without one.
const char *duplicateConnectionText(int code) {
    for (const Duplicate &d : kDuplicates)
        if (d.code == code) return d.text;
    return nullptr;
}

static void checkDuplicateConnection(Env *env, int found, int code) {
    if (!found) return;
    const char *text = duplicateConnectionText(code);
    // A duplicate without a text is treated as an impossible state. A new pair whose duplicates
    // are reported therefore needs an entry in kDuplicates too, or three if its code is refined by
    // signal kind.
    if (!text) {
        panic(kFile, __LINE__);
        return;
    }
    windowServices().childMsgToStatusBar(env, 1, translate(text));
}

static void warn_too_dense(Env *env, const char *text) { windowServices().childMsgToStatusBar(env, 1, text); }

static void signalPositionMessage(Env *env, const char *target, const char *source) {
    positionMessage(env,
                    "%s som tar emot en inkommande signal ska, med lite marginal,\nligga nedanför och till höger om %s "
                    "som signalen utgår från.",
                    target, source);
}
static void linkPositionMessage(Env *env, const char *target, const char *source) {
    positionMessage(env, "%s som tar emot en inkommande länk ska, med lite marginal,\nligga ovanför %s som länken utgår från.",
                    target, source);
}
static void flowPositionMessage(Env *env, const char *target, const char *source) {
    positionMessage(env,
                    "%s som tar emot ett inkommande flöde ska, med lite marginal,\nligga till höger om och nedanför %s "
                    "som flödet utgår från.",
                    target, source);
}

static void logConnection(const Q9Obj *source, int connection, const Q9Obj *) {
    if (!source) return;
    sm_push("-!-");
    sm_pushf_simple(translate("erhöll %s från %s %s"), translate(object_kind_noun(connection)),
                    translate(object_kind_noun(source->id)), get_object_label(source));
    trace_sm_and_send();
    // Two pops for the two pushes above, so the stack is left as it was found.
    sm_pop();
    sm_pop();
}

int endSignalDrag(Line *line) { return dragEnd(line, SIGNAL_Q9); }
int endLinkDrag(Line *line) { return dragEnd(line, LINK_Q9); }
int endFlowDrag(Line *line) { return dragEnd(line, PIPE_Q9); }

// Claims the next slot on the process's top edge. It raises the counter of the signal kind at
// once, so a caller that then gives up must lower it again with lowerSignalKindCount. The offsets
// for an automatic process are half those for another.
int processSignalEnd(Process *p, int area, Q9Point *end) {
    const bool automatic = isProcessAutomatic(p) != 0;
    const int64_t left = p->mRect.left;
    int kind;
    int64_t x;
    switch (area) {
    case AREA_PROCESS_START_SIGNAL: {
        kind = SIGNAL_START;
        const int64_t n = ++p->startSignals;
        // Start signals spread to the right from the left side, 3 apart. With left at 100 an
        // automatic process gets its first at 107 and its second at 110.
        x = left + (automatic ? 4 : 8) + 3 * n;
        break;
    }
    case AREA_PROCESS_GENERAL_SIGNAL: {
        kind = SIGNAL_GENERAL;
        // General signals spread to both sides of a middle point. The old count c picks the side:
        // for c = 0, 1, 2, 3, 4 the offsets are 0, -3, +3, -6 and +6.
        const int64_t c = p->generalSignals++;
        const int64_t step = 3 * ((c + 1) / 2);
        x = left + (automatic ? 25 : 50) + (c % 2 == 0 ? step : -step);
        break;
    }
    case AREA_PROCESS_STOP_SIGNAL: {
        kind = SIGNAL_STOP;
        const int64_t n = ++p->stopSignals;
        // Stop signals spread leftward from the right side. With left at 100 a process that is not
        // automatic gets 189, then 186.
        x = left + (automatic ? 46 : 92) - 3 * n;
        break;
    }
    // No signal area: neither a counter nor *end has been touched, so there is nothing to undo.
    default: return SIGNAL_NONE;
    }
    *end = Q9Point{saturate32(x), p->mRect.top};
    return kind;
}

namespace {
// Where the signal ends at the target: a process's next slot of the area it was dropped on (the
// area gives the kind), or the top middle of a terminal or reference. 0 (panic) for another
// target.
int signalEndAtTarget(Q9Obj *target, int *kind, Q9Point *end) {
    if (target->id == PROCESS_Q9) {
        Process *p = static_cast<Process *>(target);
        *kind = processSignalEnd(p, p->connectionArea, end);
        if (*kind == SIGNAL_NONE) {
            panic(kFile, __LINE__);
            return 0;
        }
        // The drop area is used up; left in place, it would decide the kind of a later signal as
        // well.
        p->connectionArea = 0;
        return 1;
    }
    // *kind is not set here and stays SIGNAL_NONE, as create_signal gave it, since only the areas
    // of a process decide a kind.
    if (target->id == TERMINAL_Q9 || target->id == REFERENCE_Q9) {
        const Q9Rect &r = *modelRect(target);
        end->x = midX(r);
        end->y = r.top;
        clearArea(target);
        return 1;
    }
    panic(kFile, __LINE__);
    return 0;
}

// Where the signal leaves the source: a process's right edge, one step lower for each signal
// it sends already; another kind's bottom middle. 0 when the source has no rectangle.
int signalStartAtSource(const Env *env, Q9Obj *source, Q9Point *start) {
    if (source->id == PROCESS_Q9) {
        const Process *p = static_cast<const Process *>(source);
        // The step is 5 at a height of 100 and grows with it; a height of 0 or less counts as 100.
        // With top 50, height 200 and two signals already sent, the start is 50 + 3 * 5 * 200 /
        // 100 = 80.
        const int64_t h = env->height > 0 ? env->height : 100;
        start->x = p->mRect.right;
        start->y = saturate32(p->mRect.top + ((int64_t)clampTo(p->outSignalCount, 0, ENV_TABLE_SIZE) + 1) * 5 * h / 100);
        return 1;
    }
    if (const Q9Rect *r = modelRect(source)) {
        start->x = midX(*r);
        start->y = saturate32((int64_t)r->bottom - 1);
        return 1;
    }
    return 0;
}

// 1 when the source already sends the target a signal of the kind.
bool signalOfKindSent(Q9Obj *source, const Q9Obj *target, int kind) {
    int n = 0;
    Q9Obj **outs = object_signals(source, CONN_LIST_OUT, &n);
    bool found = false;
    for (int i = 0; i < n && !found; ++i) {
        const Signal *s = static_cast<const Signal *>(outs[i]);
        // Both target and kind must match, so a start and a stop signal may run between the same
        // two objects. Empty list places are skipped.
        found = s && s->target == target && s->signalKind == kind;
    }
    return found;
}

// Enters the new signal in the lists of both ends and the diagram: 0 after the box of an end
// that has all the signals it may have, or when the diagram does not take it.
bool connectSignalEnds(Env *env, Signal *s, Q9Obj *source, Q9Obj *target) {
    // The add functions return a count, and one that has not grown means the end refused. The old
    // count must therefore be read before the call.
    const int outBefore = signalCount(source, CONN_LIST_OUT);
    if (addOutsignal(source, s) <= outBefore) {
        limitBox(env, source, endLimit(source), "utsignal", "utsignaler");
        return false;
    }
    const int inBefore = signalCount(target, CONN_LIST_IN);
    // If the target refuses, the signal is still in the source's list. Nothing is undone here;
    // create_signal does that for all failures together.
    if (addInsignal(target, s) <= inBefore) {
        limitBox(env, target, endLimit(target), "insignal", "insignaler");
        return false;
    }
    return insert(s, env) != 0;
}
} // namespace

int create_signal(Env *env, Q9Obj *source, Q9Obj *target, int code) {
    if (!env || !source || !target) return 0;
    // The target becomes the current object of its kind even if the signal is refused further
    // down.
    makeCurrentOfKind(env, target);
    int kind = SIGNAL_NONE;
    Q9Point end{0, 0};
    // From here on a process target has its counter raised, so every return of 0 below must call
    // lowerSignalKindCount first.
    if (!signalEndAtTarget(target, &kind, &end)) return 0;
    env->current_object = target;

    Q9Point start{0, 0};
    if (!signalStartAtSource(env, source, &start)) {
        lowerSignalKindCount(target, kind);
        panic(kFile, __LINE__);
        return 0;
    }
    clearArea(source);

    if (target->id == PROCESS_Q9 && signalOfKindSent(source, target, kind)) {
        int refined = code;
        // Two signals of different kinds are allowed, so the message has to name the kind: pair 19
        // with a general signal gives 19002. For a terminal or reference as source the plain code,
        // 26 or 24, already has its text.
        if (source->id == PROCESS_Q9 || source->id == EVENT_Q9) refined = code * 1000 + (kind == SIGNAL_START ? 1 : kind == SIGNAL_GENERAL ? 2 : 3);
        lowerSignalKindCount(target, kind);
        checkDuplicateConnection(env, 1, refined);
        return 0;
    }
    // Tested before the signal is made, so that insertKindTable finds room for it.
    if (env->nextSignal >= ENV_TABLE_SIZE) {
        lowerSignalKindCount(target, kind);
        messageBoxF(env->hwnd, Q9_MB_ICONINFORMATION, translate("Information"), translate("Ett diagram kan endast innehålla %d signaler."),
                    (int)ENV_TABLE_SIZE);
        return 0;
    }
    char name[16];
    if (!find_unique_object_name(SIGNAL_Q9, env, name, sizeof name)) {
        lowerSignalKindCount(target, kind);
        return 0;
    }
    Signal *s = newSignal(env->hwnd, env, name, source, target, start.x, start.y, end.x, end.y, kind);
    if (!s) {
        lowerSignalKindCount(target, kind);
        return 0;
    }
    insertKindTable(env, s);
    if (connectSignalEnds(env, s, source, target)) {
        drawSignal(s, env, env->pens[PEN_BLACK], env->windowDC, env->bufferDC);
        setChildModified(env, 1);
        return 1;
    }
    // Undoes the steps in full whichever of them failed, so the signal is taken from both ends
    // even if one did not accept it. It is freed after the last removal, because those look for
    // its pointer, and current_signal is cleared so that it cannot point to freed memory.
    deleteOutsignal(s, source);
    deleteInsignal(s, target);
    removePtrAt(env->signalTab, &env->nextSignal, findPtrIndex(env->signalTab, &env->nextSignal, s));
    freeKind(s);
    env->current_signal = nullptr;
    lowerSignalKindCount(target, kind);
    return 0;
}

int create_link(Env *env, Q9Obj *source, Q9Obj *target, int code) {
    if (!env || !source || !target) return 0;
    if (target->id != PROCESS_Q9 && target->id != TERMINAL_Q9) {
        panic(kFile, __LINE__);
        return 0;
    }
    makeCurrentOfKind(env, target);
    env->current_object = target;
    const Q9Rect &t = *modelRect(target);
    // A link runs upward, from the middle of the resource's top edge to the middle of the target's
    // bottom edge, which is why dragEnd's message asks for the target to lie above.
    const int32_t x2 = midX(t), y2 = saturate32((int64_t)t.bottom - 1);
    if (source->id != RESOURCE_Q9) {
        panic(kFile, __LINE__);
        return 0;
    }
    Resource *r = static_cast<Resource *>(source);
    const int32_t x1 = midX(r->mRect), y1 = saturate32((int64_t)r->mRect.top - 1);
    // The count is held between 0 and Q9_CONN_MAX, so a wrong value in the record cannot lead the
    // loop beyond the permitted number of links.
    for (int32_t i = 0; i < (r->outLinkCount < 0 ? 0 : r->outLinkCount > Q9_CONN_MAX ? Q9_CONN_MAX : r->outLinkCount); ++i)
        if (r->outLinks[i] && static_cast<Link *>(r->outLinks[i])->target == target) {
            checkDuplicateConnection(env, 1, code);
            return 0;
        }
    if (env->nextLink >= ENV_TABLE_SIZE) {
        messageBoxF(env->hwnd, Q9_MB_ICONINFORMATION, translate("Information"), translate("Ett diagram kan endast innehålla %d länkar."),
                    (int)ENV_TABLE_SIZE);
        return 0;
    }
    char name[16];
    if (!find_unique_object_name(LINK_Q9, env, name, sizeof name)) return 0;
    Link *l = newLinkBetween(env->hwnd, env, name, source, target, x1, y1, x2, y2);
    if (!l) return 0;
    insertKindTable(env, l);
    bool ok = false;
    const int outBefore = linkCount(source, CONN_LIST_OUT);
    // Same test by count as for signals. The target is tried only after the source has accepted,
    // so at most one limit box appears.
    if (insert_outlink_by_kind(source, l) <= outBefore) {
        limitBox(env, source, Q9_CONN_MAX, "utlänk", "utlänkar");
    } else {
        const int inBefore = linkCount(target, CONN_LIST_IN);
        if (insert_inlink_by_kind(target, l) <= inBefore)
            limitBox(env, target, endLimit(target), "inlänk", "inlänkar");
        else
            ok = insert(l, env) != 0;
    }
    if (ok) {
        drawLink(l, env, env->pens[PEN_BLACK], env->windowDC, env->bufferDC);
        setChildModified(env, 1);
        return 1;
    }
    // Same undo as in create_signal, but with no counter to lower, since a link claims no slot on
    // a process.
    remove_outlink_by_kind(l, source);
    remove_link_by_kind(l, target);
    removePtrAt(env->linkTab, &env->nextLink, findPtrIndex(env->linkTab, &env->nextLink, l));
    freeKind(l);
    env->current_link = nullptr;
    return 0;
}

int create_pipe(Env *env, Q9Obj *source, Q9Obj *target, int code) {
    if (!env || !source || !target) return 0;
    makeCurrentOfKind(env, target);
    env->current_object = target;
    int n = 0;
    // The flows the source already sends are searched before anything is made, so a duplicate
    // leaves only the current objects changed.
    Q9Obj **outs = object_flows(source, CONN_LIST_OUT, &n);
    for (int i = 0; i < n; ++i)
        if (outs[i] && static_cast<Pipe *>(outs[i])->target == target) {
            // Codes 0 (store to resource, terminal to terminal) are refused without a message.
            if (code != 0) checkDuplicateConnection(env, 1, code);
            return 0;
        }
    if (env->nextPipe >= ENV_TABLE_SIZE) {
        messageBoxF(env->hwnd, Q9_MB_ICONINFORMATION, translate("Information"), translate("Ett diagram kan endast innehålla %d flöden."),
                    (int)ENV_TABLE_SIZE);
        return 0;
    }
    char name[16];
    if (!find_unique_object_name(PIPE_Q9, env, name, sizeof name)) return 0;
    Pipe *f = newPipeBetween(env->hwnd, env, name, source, target, env->pens[PEN_BLACK]);
    if (!f) return 0;
    // A flow into a resource is a delivery. The resource counts these in deliveryCount, which
    // flowCount reads for the test below.
    if (target->id == RESOURCE_Q9) f->delivery = 1;
    insertKindTable(env, f);
    bool ok = false;
    const int outBefore = flowCount(source, CONN_LIST_OUT);
    // Mind the names: addInflow enters the flow at the source and is checked against its outgoing
    // count, while addOutflow does so at the target against the incoming count. Swapping them
    // would break both tests.
    if (addInflow(source, f) <= outBefore) {
        limitBox(env, source, endLimit(source), "utflöde", "utflöden");
    } else {
        const int inBefore = flowCount(target, CONN_LIST_IN);
        // A resource takes one delivery. endLimit does not know this, so the number for the box is
        // chosen here.
        const int limit = target->id == RESOURCE_Q9 ? 1 : endLimit(target);
        if (addOutflow(target, f) <= inBefore)
            limitBox(env, target, limit, "inflöde", "inflöden");
        else
            ok = insert(f, env) != 0;
    }
    if (ok) {
        drawPipe(f, env, env->pens[PEN_BLACK], env->windowDC, env->bufferDC);
        setChildModified(env, 1);
        return 1;
    }
    // The removals go by the opposite names: deleteOutflow for the source, deleteInflow for the
    // target. The flow must be out of both ends and pipeTab before destroyPipe, and current_pipe
    // is cleared so that it does not keep the old pointer.
    deleteOutflow(f, source);
    deleteInflow(f, target);
    removePtrAt(env->pipeTab, &env->nextPipe, findPtrIndex(env->pipeTab, &env->nextPipe, f));
    destroyPipe(f);
    env->current_pipe = nullptr;
    return 0;
}
