// selfcheck.cpp: the INDOOR checks of a diagram window's record and the table that runs them
// with the box of a failure.
#include "window/selfcheck.h"
#include "window/selfcheck_steps.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "model/childtable.h"
#include "frame/diag.h"
#include "frame/options.h"
#include "frame/terms.h"
#include "hook_table.h"
#include "model/draw_iface.h"
#include "model/env.h"
#include "model/object_utility.h"
#include "model/objects.h"

namespace {
// Checks that a diagram's Env agrees with itself: drawing contexts, drag indexes against the
// interaction state, the mark table against the object table, and then the border and the objects
// kind by kind. A check returns 0 or a failure code and leaves its message in the buffer it was
// given; diagramCheck runs them in turn, adds up the codes and keeps the message of the last
// failure. runDiagramChecks hands that to runDiagramTests as a one-row table when debugging is on.
// The enabled flag and the hook that supplies the interaction state are shared by all diagrams.
const char *const kFile = "selfcheck";

// The default hook: it panics to show that no state source is installed, and its -1 makes
// stateAgainstDrag skip the comparison instead of reporting a false mismatch.
int noState(const Env *) {
    panic(kFile, __LINE__);
    return -1;
}
DiagramCheckHooks g_checkHooks{noState};

// Appends to a bounded, always terminated text.
struct Text {
    // May be null, or size may be 0; add then writes nothing, so checks need not test for it.
    char *buffer;
    std::size_t size;
    // Length of the text so far, kept at size - 1 or less so that the terminator has room.
    std::size_t used;
    Text(char *b, std::size_t n) : buffer(b), size(n), used(0) {
        if (buffer && size) buffer[0] = 0;
    }
    Q9_PRINTF(2, 3) void add(const char *format, ...) {
        // Written as used + 1 >= size so that a size of 0 cannot wrap around; it also stops once
        // only the terminator's byte is left.
        if (!buffer || used + 1 >= size) return;
        va_list args;
        va_start(args, format);
        int n = std::vsnprintf(buffer + used, size - used, format, args);
        va_end(args);
        // vsnprintf returns the length it wanted, not what it stored, so a cut text is counted as
        // filling the buffer. With size 10, used 4 and n 20, used becomes 9 and the next add
        // returns at once. An error (negative n) leaves used as it was.
        if (n > 0) used += (std::size_t)n < size - used ? (std::size_t)n : size - used - 1;
    }
};

void putText(char *buffer, std::size_t size, const char *text) {
    if (buffer && size) std::snprintf(buffer, size, "%s", text ? text : "");
}


// The eight kind drag indexes in the order of the messages, with the drag state of each.
struct Drag {
    // Pointers to Env members let one loop test every kind; name and countName are there for the
    // messages only.
    const char *name;
    // Index of the object being moved, -1 when none of this kind is.
    int32_t Env::*index;
    const char *countName;
    // The exclusive upper bound for the index.
    int32_t Env::*count;
    int kind;
    // The state expected while this kind is dragged, a number that knownStateName can name.
    int dragState;
};
// The state numbers must follow the name table in knownStateName: 14 is EMOVE, 10 PMOVE, 5 RMOVE.
// oneMoving compares with 7 and 8, so adding or removing a row means changing those numbers too.
const Drag kDrags[8] = {
    {"moveEvent", &Env::moveEvent, "nextEvent", &Env::nextEvent, EVENT_Q9, 14},
    {"movePipe", &Env::movePipe, "nextPipe", &Env::nextPipe, PIPE_Q9, 10},
    {"moveRect", &Env::moveRect, "nextRect", &Env::nextRect, PROCESS_Q9, 5},
    {"moveReference", &Env::moveReference, "nextReference", &Env::nextReference, REFERENCE_Q9, 47},
    {"moveResource", &Env::moveResource, "nextResource", &Env::nextResource, RESOURCE_Q9, 38},
    {"moveSignal", &Env::moveSignal, "nextSignal", &Env::nextSignal, SIGNAL_Q9, 21},
    {"moveStore", &Env::moveStore, "nextStore", &Env::nextStore, STORE_Q9, 25},
    {"moveTerminal", &Env::moveTerminal, "nextTerminal", &Env::nextTerminal, TERMINAL_Q9, 32},
};

bool isDragState(int state) {
    for (const Drag &d : kDrags)
        if (d.dragState == state) return true;
    return false;
}

// The label of the object at a drag index of its kind table, "" when there is none.
const char *dragLabel(Env *env, const Drag &d) {
    EnvKindTable t = envKindTable(env, d.kind);
    int32_t i = env->*d.index;
    // Guards the table access itself, so a message can be built whatever the index holds.
    if (!t.table || i < 0 || i >= ENV_TABLE_SIZE || !t.table[i]) return "";
    return get_object_label(t.table[i]);
}

// Each item starts with a comma because the list continues a sentence already in t.
void listSetDrags(Text &t, Env *env) {
    for (const Drag &d : kDrags)
        if (env->*d.index != -1) t.add(", %s \"%s\"", d.name, dragLabel(env, d));
}

// The codes of the move and mark checks, in the order they run.
enum {
    // diagramCheck adds these to the codes of the other checks, so its total does not identify a
    // single check.
    CHECK_DRAG_BOUNDS = 1,
    CHECK_ONE_MOVING = 2,
    CHECK_STATE_AGAINST_DRAG = 3,
    CHECK_MARK_COUNT = 4,
    CHECK_MARKED_LISTED = 5,
    CHECK_LISTED_MARKED = 6, // for each entry of markTab that is not marked
};

// Runs first, since the later checks reason from these indexes. With nextRect == 3, moveRect may
// be -1 to 2; 3 is reported. Only the first index out of bounds is described.
int dragBounds(Text &t, Env *env) {
    if (env->moveObject < -1 || env->moveObject >= env->nextObj) {
        t.add("moveObject == %d is out of bounds, nextObj == %d", env->moveObject, env->nextObj);
        return CHECK_DRAG_BOUNDS;
    }
    for (const Drag &d : kDrags) {
        int32_t i = env->*d.index, n = env->*d.count;
        if (i < -1 || i >= n) {
            t.add("%s == %d is out of bounds, %s == %d", d.name, i, d.countName, n);
            return CHECK_DRAG_BOUNDS;
        }
    }
    return 0;
}

// Accepts two situations: nothing moving, with moveObject and all kind indexes at -1, or exactly
// one kind index set and equal to moveObject.
int oneMoving(Text &t, Env *env) {
    int idle = 0;
    // Ends as the last index that is set, which is the only one in the idle == 7 branch where it
    // is used.
    const Drag *set = nullptr;
    for (const Drag &d : kDrags) {
        if (env->*d.index == -1)
            ++idle;
        else
            set = &d;
    }
    if (env->moveObject == -1) {
        if (idle == 8) return 0;
        t.add("%s", translate("moveObject == -1, men ett eller flera objekt är under förflyttning"));
        listSetDrags(t, env);
        return CHECK_ONE_MOVING;
    }
    if (idle == 7) {
        if (env->*set->index == env->moveObject) return 0;
        t.add("moveObject == %d%s%s == %d", env->moveObject, translate(", men "), set->name, env->*set->index);
        return CHECK_ONE_MOVING;
    }
    if (idle == 8) {
        t.add("moveObject == %d%s", env->moveObject, translate(", men inget specifikt objekt är under förflyttning"));
        return CHECK_ONE_MOVING;
    }
    // Here at least two kind indexes are set, so all of them are listed with their labels.
    t.add("moveObject == %d%s", env->moveObject, translate(", men mer än ett objekt är under förflyttning"));
    listSetDrags(t, env);
    return CHECK_ONE_MOVING;
}

// Compares the drag indexes with the interaction state in both directions: a drag state needs a
// moving object, and a moving object needs the drag state of its own kind.
int stateAgainstDrag(Text &t, Env *env) {
    const int state = g_checkHooks.fsmState(env);
    // The hook's answer for an unknown state; there is nothing to compare.
    if (state == -1) return 0;
    const bool dragging = isDragState(state);
    if (env->moveObject == -1) {
        if (!dragging) return 0;
        t.add("%s%s", translate("inget objekt är under förflyttning men state == "), stateToStr(state));
        return CHECK_STATE_AGAINST_DRAG;
    }
    if (!dragging) {
        t.add("%s%s%s", translate("ett objekt är under förflyttning"), translate(", men state == "), stateToStr(state));
        return CHECK_STATE_AGAINST_DRAG;
    }
    // When called after oneMoving has passed, exactly one index is set here; the null tests below
    // cover a call without that check.
    const Drag *set = nullptr;
    for (const Drag &d : kDrags)
        if (env->*d.index != -1) set = &d;
    // With moveRect set, state 5 (RMOVE) passes, while 10 (PMOVE) is a drag state too but belongs
    // to pipes and is reported.
    if (set && set->dragState == state) return 0;
    t.add("%s, %s == %d%s%s", translate("ett objekt är under förflyttning"), set ? set->name : "moveObject",
          set ? env->*set->index : env->moveObject, translate(" stämmer inte överens med state == "),
          stateToStr(state));
    return CHECK_STATE_AGAINST_DRAG;
}

bool inTable(Q9Obj *const *table, int count, const Q9Obj *o) {
    for (int i = 0; i < count; ++i)
        if (table[i] == o) return true;
    return false;
}

// A range test: it relies on the kind constants from PIPE_Q9 to TEXTNOTE_Q9 being consecutive.
// Null counts as unknown.
bool knownKind(const Q9Obj *o) { return o && o->id >= PIPE_Q9 && o->id <= TEXTNOTE_Q9; }

// ", name \"label\"" for an object, while the list stays within 127 characters.
void listObject(char *list, std::size_t size, const Q9Obj *o) {
    char item[200];
    std::snprintf(item, sizeof item, ", %s \"%s\"", o->name, get_object_label(o));
    // An item goes in whole or not at all. With size 128 and 120 characters used there is room for
    // 7, so a longer item is skipped, though a shorter one after it may still fit.
    const std::size_t used = std::strlen(list), room = size - 1 - used;
    if (std::strlen(item) <= room) std::memcpy(list + used, item, std::strlen(item) + 1);
}

int markCount(Text &t, Env *env) {
    // Accepts -1 and at most two fewer marks than there are objects, in line with markedListed,
    // which starts at index 2. With nextObj == 5, up to 3 marks pass.
    if (env->nextMarked >= -1 && env->nextMarked <= env->nextObj - 2) return 0;
    t.add("nextMarked == %d%s%d", env->nextMarked, translate(" is out of bounds, nextObj == "), env->nextObj);
    // The count has just been found out of bounds, so both are clamped before they steer the loops
    // that look for a cause.
    const int marked = clampTo(env->nextMarked, 0, ENV_TABLE_SIZE), objects = clampTo(env->nextObj, 0, ENV_TABLE_SIZE);
    // Compares each entry with those after it and names the first duplicate only; null entries are
    // skipped.
    for (int i = 0; i < marked; ++i)
        if (env->markTab[i] && inTable(env->markTab + i + 1, marked - i - 1, env->markTab[i])) {
            t.add(". \"%s\"%s", get_object_label(env->markTab[i]), translate(" appears twice in markTab"));
            break;
        }
    // Names the first entry that objTab lacks. The entry may be null, hence the guard around its
    // label.
    for (int i = 0; i < marked; ++i)
        if (!inTable(env->objTab, objects, env->markTab[i])) {
            t.add(". \"%s\"%s", env->markTab[i] ? get_object_label(env->markTab[i]) : "",
                  translate(" does not exist in objTab"));
            break;
        }
    return CHECK_MARK_COUNT;
}

// Looks from the objects to the table: every marked object from index 2 on must be in markTab.
// listedMarked tests the opposite direction.
int markedListed(Text &t, Env *env) {
    const int marked = clampTo(env->nextMarked, 0, ENV_TABLE_SIZE), objects = clampTo(env->nextObj, 0, ENV_TABLE_SIZE);
    char list[128] = "";
    bool missing = false;
    for (int i = 2; i < objects; ++i) {
        Q9Obj *o = env->objTab[i];
        if (!o || !get_marked_object(o) || inTable(env->markTab, marked, o)) continue;
        // Kept apart from list, which can stay empty when an item is too long to fit.
        missing = true;
        listObject(list, sizeof list, o);
    }
    if (!missing) return 0;
    t.add("%s%s", translate("följande objekt är markerade men finns inte i markTab"), list);
    return CHECK_MARKED_LISTED;
}

int listedMarked(Text &t, Env *env) {
    const int marked = clampTo(env->nextMarked, 0, ENV_TABLE_SIZE);
    char list[128] = "";
    int unmarked = 0;
    for (int i = 0; i < marked; ++i) {
        Q9Obj *o = env->markTab[i];
        if (!knownKind(o)) {
            // An entry that is null or of an unknown kind is reported here and left out of the
            // count, so it does not change the returned code.
            panic(kFile, __LINE__);
            continue;
        }
        if (get_marked_object(o)) continue;
        ++unmarked;
        listObject(list, sizeof list, o);
    }
    if (!unmarked) return 0;
    t.add("%s%s", translate("följande objekt finns i markTab men är ej markerade"), list);
    // Grows with the number of offenders: three unmarked entries give 18.
    return CHECK_LISTED_MARKED * unmarked;
}

// Replaces the detail with the heading, the detail going to the log first.
int withHeading(char *buffer, std::size_t size, int code, const char *heading) {
    const char *translated = translate(heading);
    // Has to come before putText, which overwrites the detail; afterwards the detail exists only
    // in the log and the buffer holds the heading for the box.
    blirt("INDOOR", 1, translated, " - %s\n", buffer ? buffer : "");
    putText(buffer, size, translated);
    return code;
}

// Runs one kind's check over its table and stops at the first failure. T must be the type stored
// under kind, because the cast is not verified at run time. A missing Env, table or count passes
// as 0.
template <class T> int checkKind(char *buffer, std::size_t size, Env *env, int kind, int (*indoor)(char *, std::size_t, const T *)) {
    if (!env) return 0;
    EnvKindTable t = envKindTable(env, kind);
    if (!t.table || !t.count) return 0;
    const int n = clampTo(*t.count, 0, ENV_TABLE_SIZE);
    for (int i = 0; i < n; ++i) {
        int code = indoor(buffer, size, static_cast<const T *>(t.table[i]));
        if (code) return code;
    }
    return 0;
}

// One flag for the whole program: switching the check off for one diagram switches it off for the
// others.
int g_checkEnabled = 1;

// Adapts diagramCheck to the untyped context that the rows of the DiagramTest table are called
// with.
int diagramCheckEntry(char *buffer, std::size_t size, void *env) { return diagramCheck(buffer, size, static_cast<Env *>(env)); }

bool validColour(Q9Color c) { return c == Q9_BACKGROUND || c == 0xFFFFFFu; }
bool validText(Q9Color c) { return c == 0 || c == 0xCCCCCCCCu || c == 0xDDDDDDDDu; }
} // namespace

// ---- the move and mark checks ---------------------------------------------------------------

int checkMoveAndMarkConsistency(char *buffer, std::size_t size, Env *env) {
    // Built before the null test so that the caller's buffer is emptied even when there is no Env.
    Text t(buffer, size);
    if (!env) return 0;
    int code = dragBounds(t, env);
    // Each step runs only if the one before passed, since it builds on what that one established:
    // valid indexes, then a single moving object.
    if (!code) code = oneMoving(t, env);
    if (!code) code = stateAgainstDrag(t, env);
    if (code) return withHeading(buffer, size, code, "Inkoncistent flyttningshantering");
    // Only a count of exactly 0 ends here. A count of -1 goes on, is accepted by markCount and is
    // clamped to 0 in the two checks after it.
    if (env->nextMarked == 0) return 0;
    code = markCount(t, env);
    if (!code) code = markedListed(t, env);
    if (!code) code = listedMarked(t, env);
    if (code) return withHeading(buffer, size, code, "Inkoncistent hantering av markerade objekt");
    return 0;
}

int indoorCheck(char *buffer, std::size_t size, Env *env) { return checkMoveAndMarkConsistency(buffer, size, env); }

// Reports through panic alone and returns 0 in every case, so it adds nothing to diagramCheck's
// sum and ignores the message buffer.
int checkDcState(char *, std::size_t, Env *env) {
    if (!env || !env->windowDC || !env->bufferDC) return 0;
    const Q9DcState w = modelDraw().getDcState(env->windowDC), b = modelDraw().getDcState(env->bufferDC);
    // A difference between the two contexts is reported by itself; past this point they are equal,
    // so testing the window's values covers both.
    if (w.background != b.background || w.text != b.text || w.mode != b.mode) {
        panic(kFile, __LINE__);
        return 0;
    }
    if (!validColour(w.background) || !validText(w.text) || w.mode != Q9_BK_OPAQUE) panic(kFile, __LINE__);
    return 0;
}

namespace {
// Each kind's own check over its table; the first code that is not 0.
int checkEvents(char *b, std::size_t n, Env *env) { return checkKind<Event>(b, n, env, EVENT_Q9, eventIndoor); }
int checkLinks(char *b, std::size_t n, Env *env) { return checkKind<Link>(b, n, env, LINK_Q9, linkIndoor); }
int checkPipes(char *b, std::size_t n, Env *env) { return checkKind<Pipe>(b, n, env, PIPE_Q9, pipeIndoor); }
int checkProcesses(char *b, std::size_t n, Env *env) { return checkKind<Process>(b, n, env, PROCESS_Q9, processIndoor); }
int checkReferences(char *b, std::size_t n, Env *env) {
    return checkKind<Reference>(b, n, env, REFERENCE_Q9, referenceIndoor);
}
int checkResources(char *b, std::size_t n, Env *env) {
    return checkKind<Resource>(b, n, env, RESOURCE_Q9, resourceIndoor);
}
int checkSignals(char *b, std::size_t n, Env *env) { return checkKind<Signal>(b, n, env, SIGNAL_Q9, signalIndoor); }
int checkStores(char *b, std::size_t n, Env *env) { return checkKind<Store>(b, n, env, STORE_Q9, storeIndoor); }
int checkTerminals(char *b, std::size_t n, Env *env) {
    return checkKind<Terminal>(b, n, env, TERMINAL_Q9, terminalIndoor);
}
} // namespace

// Returns the sum of the codes: 2 from the drag checks and 6 from the event table give 8. The
// buffer keeps the message of the last check that failed, so the order below decides which one is
// shown.
int diagramCheck(char *buffer, std::size_t size, Env *env) {
    if (buffer && size) buffer[0] = 0;
    if (!env) return 0;
    // Every check runs; each writes into its own buffer so that a passing one cannot wipe the
    // message of an earlier failure.
    static char scratch[DIAGRAM_TEST_BUFFER];
    int sum = 0;
    // A passing check leaves both the sum and the caller's buffer alone.
    auto run = [&](int code) {
        if (!code) return;
        sum += code;
        putText(buffer, size, scratch);
    };
    // Called as an argument of the check, so scratch is emptied before the check writes and read
    // by run after it returns. The buffer is static, so two runs must not overlap.
    auto fresh = [&]() {
        scratch[0] = 0;
        return scratch;
    };
    run(checkDcState(fresh(), sizeof scratch, env));
    run(checkMoveAndMarkConsistency(fresh(), sizeof scratch, env));
    // The id is tested before the cast; a diagram without a border skips this check.
    if (env->border && env->border->id == BORDER_Q9)
        run(borderIndoor(fresh(), sizeof scratch, static_cast<const Border *>(env->border)));
    run(checkEvents(fresh(), sizeof scratch, env));
    run(checkLinks(fresh(), sizeof scratch, env));
    run(checkPipes(fresh(), sizeof scratch, env));
    run(checkProcesses(fresh(), sizeof scratch, env));
    run(checkSignals(fresh(), sizeof scratch, env));
    run(checkStores(fresh(), sizeof scratch, env));
    run(checkReferences(fresh(), sizeof scratch, env));
    run(checkResources(fresh(), sizeof scratch, env));
    run(checkTerminals(fresh(), sizeof scratch, env));
    return sum;
}

// ---- state names ----------------------------------------------------------------------------

const char *knownStateName(int state) {
    // Position is the state number, so the nullptr at 12 must stay to keep EDOWN at 13 and the
    // names after it in place.
    static const char *const names[STATE_NAME_COUNT] = {
        "IDLE",        "INRECT",     "INPIPE",  "RMARK",       "PMARK",        "RMOVE",   "ERR",
        "DOWN",        "RDOWN",      "PDOWN",   "PMOVE",       "INEVENT",      nullptr,   "EDOWN",
        "EMOVE",       "EMARK",      "YDOWN",   "YMOVE",       "INSIGNAL",     "OUTSIGNAL", "SDOWN",
        "SMOVE",       "SMARK",      "INSTORE", "STMARK",      "STMOVE",       "STDOWN",  "LINE",
        "INTERMINAL",  "OUTTERMINAL", "TDOWN",  "TMARK",       "TMOVE",        "LINEUP",  "INRESOURCE",
        "OUTRESOURCE", "ReDOWN",     "ReMARK",  "ReMOVE",      "INLINK",       "OUTLINK", "LDOWN",
        "LMARK",       "INREFERENCE", "OUTREFERENCE", "RefDOWN", "RefMARK",    "RefMOVE", "UNDEFINED",
    };
    return state >= 0 && state < STATE_NAME_COUNT ? names[state] : nullptr;
}

// For text output: it never returns null. A number without a name, 12 included, panics and gives
// "unknown".
const char *stateToStr(int state) {
    if (const char *name = knownStateName(state)) return name;
    panic(kFile, __LINE__);
    return "unknowned";
}

// ---- the table and its runs -------------------------------------------------------------------

void runDiagramChecks(Q9Window window, Env *env) {
    // The border is required here although diagramCheck can do without it: a diagram that has none
    // yet is not tested at all.
    if (!gOptions.debug.current || !env || !env->border) return;
    // Built afresh for each run from the remembered flag, since the row is local.
    DiagramTest table[1] = {{diagramCheckEntry, "Diagramkontroll", "Diagramkontroll", g_checkEnabled}};
    if (!table[0].enabled) return;
    runDiagramTests(window, table, 1, env->Filename, env);
    // Takes back the row's flag, so a change made to it during the run holds for later runs.
    g_checkEnabled = table[0].enabled;
}

// Passes on child windows only; a null window or one that is not a child is left unchecked.
void runChildDiagramChecks(Q9Window window, Env *env) {
    if (window && isChildWindow(window)) runDiagramChecks(window, env);
}

int diagramChecksEnabled() { return g_checkEnabled; }
// Reduces any value other than 0 to 1.
void setDiagramChecksEnabled(int enabled) { g_checkEnabled = enabled ? 1 : 0; }

// Gives a fresh table with the default hook, leaving the installed one untouched; passing it to
// setDiagramCheckHooks is the way to ask for the default again.
DiagramCheckHooks defaultDiagramCheckHooks() { return DiagramCheckHooks{noState}; }
const DiagramCheckHooks &diagramCheckHooks() { return g_checkHooks; }

DiagramCheckHooks setDiagramCheckHooks(const DiagramCheckHooks &table) {
    return takeHookEntries(g_checkHooks, table, g_checkHooks);
}
