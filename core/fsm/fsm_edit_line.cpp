// fsm_edit_line.cpp: the connection line of the state machine: starting it in a connection
// area, following the cursor, cancelling it, and the connection rules by source and target
// kind that decide what its release makes.
#include <cstdio>
#include <cstdlib>

#include "frame/diag.h"
#include "frame/sm_stack.h"
#include "frame/statusline.h"
#include "frame/terms.h"
#include "fsm/fsm.h"
#include "fsm/fsm_edit.h"
#include "fsm/fsm_window.h"
#include "model/areas.h"
#include "model/connect.h"
#include "model/diagram.h"
#include "model/env.h"
#include "model/line.h"
#include "model/model_hooks.h"
#include "model/object_utility.h"
#include "model/objects.h"
#include "model/window_iface.h"

using namespace fsm_edit;

namespace {
// Carries one connection drag, held in gLine, from press to release. StartLine stores the hit area
// in the source and StartConnection makes the line; LineTip then moves the tip and, through X2,
// stores the area under it in the target. LineUp hands source and target to the ConnectFrom rule
// of the source's kind, which reads those two areas. A rule answers PIPE_FSM, SIGNAL_FSM or
// LINK_FSM for a connection, ENTER_FSM for a click, 0 for nothing and -1 for a refusal already
// shown to the user. On a connection gLine stays open for makeConnection to finish; otherwise
// LineUp ends it, as LineEscape does.
const char *const kFile = "fsm";

// Objects without a connection area read as 0, the same as having no area hit.
int areaOf(Q9Obj *o) {
    int32_t *a = connectionAreaField(o);
    return a ? *a : 0;
}

// Every rule ends with the source left: not inside, no connection area.
void releaseSource(Q9Obj *s) {
    if (!s) return;
    if (isAreaKind(s->id)) set_cursor_inside(s, 0);
    if (int32_t *a = connectionAreaField(s)) *a = 0;
}

// A release on the source within 3 pixels of the press.
bool isClick(const Q9Obj *s, const Q9Obj *t) {
    const Env *env = gEnv;
    // The limit is inclusive and holds per axis: a press at (100,100) released at (103,97) is a
    // click, one at (104,100) is not. The widening to long long keeps the subtraction from
    // overflowing.
    return s == t && std::llabs((long long)env->releaseX - env->bandStartX) <= 3 &&
           std::llabs((long long)env->releaseY - env->bandStartY) <= 3;
}

int wrongAction(const char *text) {
    // The text goes in through "%s", so a percent sign in a translation is printed and not taken
    // as a format.
    messageBoxF(gEnv->hwnd, 0, translate("Felaktig användaråtgärd"), "%s", translate(text));
    return -1;
}

int notAllowed(const Q9Obj *s, const Q9Obj *t) {
    // Here the translated text is itself the format, so each translation must keep both %s, source
    // first and target second.
    messageBoxF(gEnv->hwnd, 0, translate("Otillåten åtgärd"), translate("Det går inte att dra en förbindelse från %s till %s\n"),
                translate(object_kind_indefinite(s->id)), translate(object_kind_indefinite(t->id)));
    return -1;
}

// Refuses like wrongAction but in the status bar, without a box to dismiss. LineUp clears the
// status text before it runs the rule, so the refusal stays readable.
int statusRefusal(const char *text) {
    windowServices().childMsgToStatusBar(gEnv, 1, translate(text));
    return -1;
}

bool topArea(int a) {
    return a == AREA_PROCESS_START_SIGNAL || a == AREA_PROCESS_GENERAL_SIGNAL || a == AREA_PROCESS_STOP_SIGNAL;
}

// A release on the source's own kind: a click enters it; anything else is refused, or (for
// kinds that say so) passes quietly when it ends on the source itself.
int clickOrRefused(Q9Obj *s, Q9Obj *t) { return isClick(s, t) ? ENTER_FSM : notAllowed(s, t); }
// A release on the source 10 pixels from the press gives 0 here, where clickOrRefused shows a box
// and gives -1.
int clickOrQuiet(Q9Obj *s, Q9Obj *t) { return isClick(s, t) ? ENTER_FSM : s == t ? 0 : notAllowed(s, t); }

// A reference and a terminal draw alike: flows to the receiving areas, signals to a process's
// top areas. What differs is the texts and the release on their own kind.
struct EndRule {
    const char *toProcess, *toStore, *toResource;
    int (*toOwnKind)(Q9Obj *s, Q9Obj *t);
};

// Looks at the target's area only; where on the source the line began plays no part.
int connectFromEnd(Q9Obj *s, Q9Obj *t, const EndRule &rule) {
    const int ta = areaOf(t);
    int r;
    switch (t->id) {
    case PROCESS_Q9: r = topArea(ta) ? SIGNAL_FSM : ta == AREA_PROCESS_FLOW ? PIPE_FSM : wrongAction(rule.toProcess); break;
    case STORE_Q9: r = ta == AREA_STORE ? PIPE_FSM : wrongAction(rule.toStore); break;
    case RESOURCE_Q9: r = ta == AREA_RESOURCE ? PIPE_FSM : wrongAction(rule.toResource); break;
    case TERMINAL_Q9:
    // Between a reference and a terminal a flow is made wherever the line lands, as no area is
    // checked. Two objects of the same kind go to the rule's own function, which never makes a
    // connection.
    case REFERENCE_Q9: r = t->id == s->id ? rule.toOwnKind(s, t) : PIPE_FSM; break;
    default: r = notAllowed(s, t); break;
    }
    releaseSource(s);
    return r;
}

void unknownObject(const Q9Obj *o, int line) {
    messageBoxF(gEnv->hwnd, Q9_MB_ICONEXCLAMATION, "Oidentifierat objekt",
                "Objekt av typen %d med namnet %s kunde inte identifieras i\n%s vid rad %d", o ? o->id : 0,
                o ? o->name : "", kFile, line);
    panic(kFile, line);
}

void popToKindOf(const Q9Obj *s) { pop_object_path_entries(s); }

void enterAndMark(Q9Obj *t) {
    if (IntoObject(0, 0) == ENTER_FSM) MarkCurrentObject(t->id);
}

// Only these six kinds can be a source; another kind is reported and gives 0, so that no
// connection follows.
int ruleOf(Q9Obj *s, Q9Obj *t) {
    switch (s->id) {
    case PROCESS_Q9: return ConnectFromProcess(s, t);
    case EVENT_Q9: return ConnectFromEvent(s, t);
    case REFERENCE_Q9: return ConnectFromReference(s, t);
    case RESOURCE_Q9: return ConnectFromResource(s, t);
    case STORE_Q9: return ConnectFromStore(s, t);
    case TERMINAL_Q9: return ConnectFromTerminal(s, t);
    default: unknownObject(s, __LINE__); return 0;
    }
}

// The -1 can stand for "no such state" because the states are numbered from 0. Connection kinds
// are listed although the rules refuse them as targets, since LineUp moves into the target even
// after a refusal.
int inStateOf(int kind) {
    switch (kind) {
    case PIPE_Q9: return INPIPE;
    case PROCESS_Q9: return INRECT;
    case EVENT_Q9: return INEVENT;
    case SIGNAL_Q9: return INSIGNAL;
    case STORE_Q9: return INSTORE;
    case TERMINAL_Q9: return INTERMINAL;
    case RESOURCE_Q9: return INRESOURCE;
    case LINK_Q9: return INLINK;
    case REFERENCE_Q9: return INREFERENCE;
    default: return -1;
    }
}

// Last step of a drag: the given function turns the line into an object, and the object limit is
// shown only if that fails with the insert flag set. The line is ended on success and failure
// alike, and the 0 hands back no further event.
int makeConnection(int (*end)(Line *)) {
    Env *env = gEnv;
    if (!gLine) return 0;
    if (!end(gLine) && getInsertFailed()) showObjectLimit(env->hwnd);
    gLine = fsmWindow().endLine(gLine);
    return 0;
}
} // namespace

// ---- the rules ----------------------------------------------------------------------------------

int ConnectFromProcess(Q9Obj *s, Q9Obj *t) {
    // Both areas are copied before releaseSource sets the source's field to 0. When source and
    // target are the same object, they are one and the same field.
    const int sa = areaOf(s), ta = areaOf(t);
    int r;
    switch (t->id) {
    case PROCESS_Q9:
        // Tested before the areas, so that a press and release on one spot enters the process even
        // if that spot is a connection area.
        if (isClick(s, t))
            r = ENTER_FSM;
        else if (sa == AREA_MODE_PROCESS_SIGNAL && topArea(ta))
            r = SIGNAL_FSM;
        else if (sa == AREA_MODE_PROCESS_FLOW && ta == AREA_PROCESS_FLOW)
            r = PIPE_FSM;
        else
            r = statusRefusal("En förbindelse ska dras till någon av mottagningsområdena i en process.");
        break;
    case STORE_Q9:
        // The signal case comes first to get its own text; otherwise it would fall through to the
        // general one about the receiving area.
        if (sa == AREA_MODE_PROCESS_SIGNAL)
            r = statusRefusal("Det går ej att dra en signal (från en process) till ett lager.");
        else if (sa == AREA_MODE_PROCESS_FLOW && ta == AREA_STORE)
            r = PIPE_FSM;
        else
            r = statusRefusal("En förbindelse ska dras till det blåa mottagningsområdet i ett lager.");
        break;
    // A terminal needs no receiving area: the source area alone chooses signal or flow. If it is
    // neither, the result is 0 and the user is told nothing.
    case TERMINAL_Q9: r = sa == AREA_MODE_PROCESS_SIGNAL ? SIGNAL_FSM : sa == AREA_MODE_PROCESS_FLOW ? PIPE_FSM : 0; break;
    // A signal drawn to a resource, or a flow that misses its receiving area, is dropped without a
    // message.
    case RESOURCE_Q9: r = sa == AREA_MODE_PROCESS_FLOW && ta == AREA_RESOURCE ? PIPE_FSM : 0; break;
    case REFERENCE_Q9: r = sa == AREA_MODE_PROCESS_FLOW ? PIPE_FSM : sa == AREA_MODE_PROCESS_SIGNAL ? SIGNAL_FSM : 0; break;
    default: r = notAllowed(s, t); break;
    }
    releaseSource(s);
    return r;
}

int ConnectFromEvent(Q9Obj *s, Q9Obj *t) {
    int r;
    switch (t->id) {
    case PROCESS_Q9:
        // Any non-zero area of the process will do here, unlike the rule from a process, which
        // asks for a top area.
        r = areaOf(t) ? SIGNAL_FSM : wrongAction("En förbindelse ska dras till någon av mottagningsområdena i en process");
        break;
    case EVENT_Q9: r = clickOrQuiet(s, t); break;
    case TERMINAL_Q9:
    case REFERENCE_Q9: r = SIGNAL_FSM; break;
    default: r = notAllowed(s, t); break;
    }
    releaseSource(s);
    return r;
}

int ConnectFromReference(Q9Obj *s, Q9Obj *t) {
    return connectFromEnd(s, t,
                          EndRule{"En förbindelse från en referens ska dras till mottagningsområdet i en process.",
                                  "En förbindelse från en referens ska dras till mottagningsområdet i ett lager.",
                                  "En förbindelse från en referens ska dras till mottagningsområdet i en resurs.",
                                  clickOrRefused});
}

int ConnectFromResource(Q9Obj *s, Q9Obj *t) {
    int r;
    switch (t->id) {
    case PROCESS_Q9:
        // The one rule that makes a link. Both ends must match: a line begun in another area of
        // the resource is refused even if it ends in the link area of the process.
        r = areaOf(s) == AREA_MODE_RESOURCE_LINK && areaOf(t) == AREA_PROCESS_LINK
                ? LINK_FSM
                : wrongAction("En förbindelse från en resurs ska dras till mottagningsområdet i en process.");
        break;
    case RESOURCE_Q9: r = clickOrRefused(s, t); break;
    default: r = notAllowed(s, t); break;
    }
    releaseSource(s);
    return r;
}

int ConnectFromStore(Q9Obj *s, Q9Obj *t) {
    const int sa = areaOf(s), ta = areaOf(t);
    int r;
    switch (t->id) {
    case PROCESS_Q9:
        r = sa == AREA_MODE_STORE_FLOW && ta == AREA_PROCESS_FLOW
                ? PIPE_FSM
                : wrongAction("En förbindelse från ett lager ska dras till mottagningsområdet i en process.");
        break;
    case STORE_Q9:
        // The click is tested first, so a short drag inside one store enters it instead of making
        // a flow from the store to itself.
        r = isClick(s, t)                                ? ENTER_FSM
            : sa == AREA_MODE_STORE_FLOW && ta == AREA_STORE ? PIPE_FSM
                                                             : wrongAction("En förbindelse från ett lager ska dras till mottagningsområdet i ett lager.");
        break;
    case TERMINAL_Q9: r = sa == AREA_MODE_STORE_FLOW ? PIPE_FSM : 0; break;
    // A reference accepts the flow whatever the source area is, while the terminal above requires
    // AREA_MODE_STORE_FLOW.
    case REFERENCE_Q9: r = PIPE_FSM; break;
    default: r = notAllowed(s, t); break;
    }
    releaseSource(s);
    return r;
}

int ConnectFromTerminal(Q9Obj *s, Q9Obj *t) {
    return connectFromEnd(
        s, t,
        EndRule{"En förbindelse från en terminal ska dras till någon av mottagningsområdena i en process",
                "En förbindelse från en terminal ska dras till mottagningsområdet i ett lager",
                "En förbindelse från en terminal ska dras till mottagningsområdet i en resurs.", clickOrQuiet});
}

// Finds which area of t lies under (x2, y2) and stores it in t, where the rules read it at the
// release. The source's own area serves as the mode of the hit test, so the source must keep it
// during the whole drag.
int X2(Q9Obj *s, int32_t, int32_t, Q9Obj *t, int32_t x2, int32_t y2) {
    int32_t *a = connectionAreaField(s);
    if (!a) {
        messageBoxF(nullptr, 0, "X2()", "Unknown id %d in %s at line %d\n", s ? s->id : 0, kFile, __LINE__);
        return 0;
    }
    // Empty ground and connections have no receiving area; no field is changed for them.
    if (!t || isConnectionKind(t->id)) return 0;
    int32_t *ta = connectionAreaField(t);
    if (!ta) {
        messageBoxF(nullptr, 0, "X2()", "Unknown id %d in %s at line %d\n", t->id, kFile, __LINE__);
        return 0;
    }
    *ta = hit_connection_area(gEnv, x2, y2, t, *a);
    return *ta;
}

// ---- the actions --------------------------------------------------------------------------------

int StartConnection() {
    Env *env = gEnv;
    fsmWindow().setCrossCursor();
    Line *l = create_line(env, env->cursorX, env->cursorY, env->cursorX, env->cursorY, env->pens[PEN_DOT_BLACK],
                          env->pens[PEN_DOT_BLACK], env->pens[PEN_BLACK], env->pens[PEN_BACKGROUND]);
    // Leaving before the pushes keeps the stack balanced when no line could be made.
    if (!l) return 0;
    // The two entries are there only while the trace is sent; the pops put the stack back as it
    // was.
    sm_push("-!-");
    sm_push(translate("Skapar förbindelse"));
    trace_sm_and_send();
    sm_pop();
    sm_pop();
    gLine = l;
    return LINE_FSM;
}

int StartLine(int state, int) {
    Env *env = gEnv;
    Q9Obj **slot = currentObjectSlot(env, fsmKindOfState(state));
    Q9Obj *o = slot ? *slot : nullptr;
    // The slot of the state's kind and current_object must name the same object. LineUp and
    // LineEscape therefore clear the slot when they make the border current.
    if (!o || o != env->current_object) {
        panic(kFile, __LINE__);
        return 0;
    }
    int32_t *a = connectionAreaField(o);
    if (!a) return 0;
    *a = hit_connection_area(env, env->cursorX, env->cursorY, o, AREA_MODE_START);
    // Area 0 means the cursor is outside the connection areas, and no line is begun. Otherwise the
    // area stays in the source for X2 and the rules.
    return *a ? StartConnection() : 0;
}

int LineTip(int, int event) {
    Env *env = gEnv;
    // Without a line, a MOVE_FSM event just steps the cursor.
    if (event == MOVE_FSM && !gLine) return StepCursor(10);
    if (!gLine) return 0;
    set_line_tip(gLine, 1, env->cursorX, env->cursorY);
    move_line(gLine);
    Q9Obj *s = gLine->source;
    Q9Obj *t = modelHooks().objectAtPoint(gLine->x2, gLine->y2, env);
    // X2 must not run with the source as target: both areas would be the same field, and the hit
    // test would overwrite the start area that the rule needs.
    if (t != s) {
        redraw_all_objects(env);
        if (s) X2(s, gLine->x1, gLine->y1, t, gLine->x2, gLine->y2);
    } else if (s) {
        drawObject(s, env, env->pens[PEN_BLACK], env->windowDC, env->bufferDC);
    }
    // Shown after the redrawing, which could otherwise paint over the line.
    show_line(gLine);
    if (event == MOVE_FSM) awBeep(1200, 1000, kFile, __LINE__);
    return 0;
}

int LineEscape(int, int) {
    Env *env = gEnv;
    if (gLine) {
        fsmWindow().hideLine(gLine);
        gLine = fsmWindow().endLine(gLine);
    }
    Q9Obj *c = env->current_object;
    if (c && isAreaKind(c->id)) {
        set_cursor_inside(c, 0);
        if (Q9Obj **slot = currentObjectSlot(env, c->id)) *slot = nullptr;
    }
    env->current_object = env->border;
    redraw_all_objects(env);
    // Popped before the trace is sent, so that it shows the shortened stack.
    sm_pop();
    sm_pop();
    clearStatusText();
    trace_sm_and_send();
    fsmWindow().setArrowCursor();
    return 0;
}

// Settles the drag in a fixed order: leave the source, enter the target, then ask the rule. It
// does not hit-test areas itself but relies on those stored by StartLine and LineTip.
int LineUp(int, int) {
    Env *env = gEnv;
    fsmWindow().setArrowCursor();
    if (!gLine) return 0;
    fsmWindow().hideLine(gLine);
    Q9Obj *s = gLine->source;
    Q9Obj *t = modelHooks().objectAtPoint(gLine->x2, gLine->y2, env);
    int r = 0;
    // Released on empty ground: the source is left, the border becomes current and r stays 0, so
    // the line is ended below.
    if (s && !t) {
        if (isAreaKind(s->id)) {
            releaseSource(s);
            if (Q9Obj **slot = currentObjectSlot(env, s->id)) *slot = nullptr;
        } else {
            unknownObject(s, __LINE__);
        }
        env->current_object = env->border;
        popToKindOf(s);
        clearStatusText();
        trace_sm_and_send();
    } else if (s) {
        if (t == s) {
            // Back on the source, it is entered again only if its kind is no longer on the stack,
            // which avoids a second entry.
            if (!sm_contains(kindNounOf(s->id))) enterAndMark(t);
        } else {
            popToKindOf(s);
            enterAndMark(t);
        }
        clearStatusText();
        trace_sm_and_send();
        r = ruleOf(s, t);
        const int next = inStateOf(t->id);
        if (next < 0) {
            unknownObject(t, __LINE__);
        } else {
            // Done whatever the rule answered: after a refused drop on an event, the event is
            // still current and the state is INEVENT.
            set_current_object(env, t);
            fsm_set_next_state(next);
        }
    }
    redrawAllObjects(env);
    // gLine is left open here, because makeConnection needs it to build the object.
    if (r == PIPE_FSM || r == SIGNAL_FSM || r == LINK_FSM) return r;
    gLine = fsmWindow().endLine(gLine);
    // A refusal of -1 becomes 0, so the caller gets no negative event; ENTER_FSM passes through.
    return r < 0 ? 0 : r;
}

// These three differ only in the end function, and do nothing unless LineUp has left a line in
// gLine.
int MakeFlow(int, int) { return makeConnection(endFlowDrag); }
int MakeSignal(int, int) { return makeConnection(endSignalDrag); }
int MakeLink(int, int) { return makeConnection(endLinkDrag); }
