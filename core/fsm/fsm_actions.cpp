// fsm_actions.cpp: the actions that make a diagram window follow the mouse (entering, leaving,
// marking, the hot look, arrow-key steps) and those that answer help, centring, double clicks
// and the create events refused where an object cannot be made.
#include <cstdio>
#include <cstring>

#include "frame/board.h"
#include "frame/diag.h"
#include "frame/options.h"
#include "frame/sm_stack.h"
#include "frame/statusline.h"
#include "frame/terms.h"
#include "fsm/fsm.h"
#include "fsm/fsm_window.h"
#include "model/diagram.h"
#include "model/dialog_iface.h"
#include "model/draw_iface.h"
#include "model/env.h"
#include "model/model_hooks.h"
#include "model/object_utility.h"
#include "model/objects.h"
#include "model/window_iface.h"

namespace {
const char *const kFile = "fsm_actions";

// The nine kinds the machine enters; not the border, the margin or notes.
bool isEnteredKind(int kind) { return fsmInEventOfKind(kind) != 0; }

// Reads the pen from gEnv, so this and the drawing helpers built on it work only while a dispatch
// has set gEnv.
Q9Gdi pen(int slot) { return gEnv->pens[slot]; }

// The left and top edges belong to the rectangle, the right and bottom edges do not. With left 10
// and right 20, x = 10 is inside and x = 20 is outside, so two rectangles that share an edge never
// both claim a point.
bool inRect(const Q9Rect &r, int32_t x, int32_t y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// The result travels back through the hot drawer and IntoObject as the action's return value.
// ENTER_FSM therefore runs as the next event of the same dispatch when the object entered is
// already marked; 0 ends the dispatch.
int enterIfMarked(const Q9Obj *o) { return get_marked_object(o) ? ENTER_FSM : 0; }

// Draws the object with its kind's hot drawer and returns the drawer's result.
int drawHot(Q9Obj *o) {
    // The id chosen here is what makes the casts in the drawers valid. A kind without a case draws
    // nothing and returns 0, so no event follows.
    switch (o->id) {
    case PIPE_Q9: return DrawHotPipe(o);
    case LINK_Q9: return FlashLink(o);
    case EVENT_Q9: return DrawHotEvent(o);
    case SIGNAL_Q9: return DrawHotSignal(o);
    case PROCESS_Q9: return DrawHotRect(o);
    case RESOURCE_Q9: return DrawHotResource(o);
    case REFERENCE_Q9: return DrawHotReference(o);
    case STORE_Q9: return DrawHotStore(o);
    case TERMINAL_Q9: return DrawHotTerminal(o);
    default: return 0;
    }
}

// The alternate pen of events, resources, references and terminals is the one of the
// environment objects.
int drawHotArea(Q9Obj *o, bool alternateAllowed) {
    if (!o) return 0;
    // The && binds tighter than the ?:, so the dotted pen needs both conditions: the caller allows
    // it and the object is an environment object. Everything else gets PEN_RED.
    int slot = alternateAllowed && get_object_environment(o) ? PEN_DOT_RED : PEN_RED;
    drawAreaObject(o, gEnv, pen(slot));
    return enterIfMarked(o);
}

// Redraws an object left by a switch in the normal pen.
void drawNormal(Q9Obj *o) {
    Env *env = gEnv;
    // Flows, signals and links each have a drawer of their own; the remaining kinds share
    // drawAreaObject. A new line-like kind needs a case here, or it is drawn as an area.
    switch (o->id) {
    case PIPE_Q9: drawPipe(static_cast<Pipe *>(o), env, pen(PEN_BLACK), env->windowDC, env->bufferDC); break;
    case SIGNAL_Q9: drawSignal(static_cast<Signal *>(o), env, pen(PEN_BLACK), env->windowDC, env->bufferDC); break;
    case LINK_Q9: drawLink(static_cast<Link *>(o), env, pen(PEN_BLACK), env->windowDC, env->bufferDC); break;
    default: drawAreaObject(o, env, pen(PEN_BLACK)); break;
    }
}

// Moves directly from one object to another within a single action. The old object is released
// completely before IntoObject runs: the new one may be of the same kind and use the same slot,
// and its hot drawing has to come after the normal redraw of the old one.
int switchFrom(int kind, int state, int event) {
    fsmWindow().setArrowCursor();
    Q9Obj **slot = currentObjectSlot(gEnv, kind);
    if (slot && *slot) {
        // The flag is cleared before the redraw, the same order LeaveObject uses.
        set_cursor_inside(*slot, 0);
        drawNormal(*slot);
        // With nothing under the cursor to enter, the object left must not stay current.
        if (gEnv->current_object == *slot) gEnv->current_object = gEnv->border;
        *slot = nullptr;
    }
    // If nothing lies under the cursor, IntoObject returns 0 without touching gEnv, and the state
    // left by the block above stands: an empty slot, and the border in place of the object left.
    return IntoObject(state, event);
}

void showPathAndLayers(Env *env, const Q9Obj *o) {
    trace_sm_and_send();
    showLayerStatus(env, o);
}

// ---- refusals -------------------------------------------------------------------------------

struct KindNoun {
    // The noun carries its Swedish article because it is placed unchanged in the middle of
    // refuseOver's sentence.
    int kind;
    const char *noun;
};
const KindNoun fsmKindNouns[9] = {
    {EVENT_Q9, "en händelse"}, {LINK_Q9, "en länk"},         {PIPE_Q9, "ett flöde"},
    {PROCESS_Q9, "en process"}, {REFERENCE_Q9, "en referens"}, {RESOURCE_Q9, "en resurs"},
    {SIGNAL_Q9, "en signal"},   {STORE_Q9, "ett lager"},       {TERMINAL_Q9, "en terminal"},
};

const char *kindNoun(int kind) {
    for (const KindNoun &k : fsmKindNouns)
        if (k.kind == kind) return translate(k.noun);
    // Kind 0, which fsmKindOfState gives for states without a kind, ends here. The empty string
    // keeps the %s arguments of refuseOver valid.
    return "";
}

void refuse(const char *text) { windowServices().childMsgToStatusBar(gEnv, 3, text); }

// Builds the message from the kind to be created and the kind the state belongs to. RefuseR in
// INEVENT gives "Det går ej att göra en process över en händelse."
int refuseOver(int kind, int state) {
    char text[512];
    // The translated sentence is itself the format string, so each translation must keep exactly
    // two %s, first the new object and then the one beneath. A result longer than 511 characters
    // is cut.
    std::snprintf(text, sizeof text, translate("Det går ej att göra %s över %s."), kindNoun(kind),
                  kindNoun(fsmKindOfState(state)));
    refuse(text);
    return 0;
}

// One complete sentence for one pair of state and event.
struct FixedRefusal {
    int state;
    int event;
    const char *text;
};
// Whole sentences are needed where refuseOver cannot build one: DOWN and LINE have no object kind
// to name, and the wording differs between groups. A cell that uses one of the table-driven
// refusals needs a row here, otherwise the user gets no message.
const FixedRefusal kFixedRefusals[] = {
    {INEVENT, PROCESS_FSM, "Det går ej att göra en process ovanpå en händelse."},
    {INEVENT, RESOURCE_FSM, "Det går ej att göra en resurs ovanpå en händelse."},
    {INEVENT, EVENT_FSM, "Det går ej att göra en händelse ovanpå en händelse."},
    {INEVENT, STORE_FSM, "Det går ej att göra ett lager ovanpå en händelse."},
    {INEVENT, TERMINAL_FSM, "Det går ej att göra en terminal ovanpå en händelse."},
    {INSIGNAL, PROCESS_FSM, "Det går ej att göra en process ovanpå en signal."},
    {INSIGNAL, RESOURCE_FSM, "Det går ej att göra en resurs ovanpå en signal."},
    {INSIGNAL, EVENT_FSM, "Det går ej att göra en händelse ovanpå en signal."},
    {INSIGNAL, STORE_FSM, "Det går ej att göra ett lager ovanpå en signal."},
    {INSIGNAL, TERMINAL_FSM, "Det går ej att göra en terminal ovanpå en signal."},
    {INRESOURCE, EVENT_FSM, "Det går ej att göra en händelse ovanpå en resurs."},
    {INRESOURCE, STORE_FSM, "Det går ej att göra ett lager ovanpå en resurs."},
    {INRESOURCE, TERMINAL_FSM, "Det går ej att göra en terminal ovanpå en resurs."},
    {INLINK, PROCESS_FSM, "Det går ej att skapa en process över en länk."},
    {INLINK, EVENT_FSM, "Det går ej att skapa en händelse över en länk."},
    {INLINK, RESOURCE_FSM, "Det går ej att skapa en resurs över en länk."},
    {INLINK, STORE_FSM, "Det går ej att skapa ett lager över en länk."},
    {INLINK, TERMINAL_FSM, "Det går ej att skapa en terminal över en länk."},
    {INSTORE, SIGNAL_FSM, "Det går ej att dra en signal till ett lager."},
    {DOWN, PROCESS_FSM, "Det går ej att göra en process när vänster musknapp eller shift-tangenten är nedtryckt."},
    {DOWN, REFERENCE_FSM, "Det går ej att göra en referens när vänster musknapp eller shift-tangenten är nedtryckt."},
    {DOWN, PIPE_FSM, "Det går ej att göra ett flöde när vänster musknapp eller shift-tangenten är nedtryckt."},
    {DOWN, EVENT_FSM, "Det går ej att göra en händelse när vänster musknapp eller shift-tangenten är nedtryckt."},
    {DOWN, SIGNAL_FSM, "Det går ej att göra en signal när vänster musknapp eller shift-tangenten är nedtryckt."},
    {DOWN, STORE_FSM, "Det går ej att göra ett lager när vänster musknapp eller shift-tangenten är nedtryckt."},
    {DOWN, TERMINAL_FSM, "Det går ej att göra en terminal när vänster musknapp eller shift-tangenten är nedtryckt."},
    {DOWN, RESOURCE_FSM, "Det går ej att göra en resurs när vänster musknapp eller shift-tangenten är nedtryckt."},
    {DOWN, LINK_FSM, "Det går ej att göra en länk när vänster musknapp eller shift-tangenten är nedtryckt."},
    {LINE, PROCESS_FSM, "Det går ej att göra en process när du drar en linje mellan två objekt"},
    {LINE, EVENT_FSM, "Det går ej att göra en händelse när du drar en linje mellan två objekt"},
    {LINE, STORE_FSM, "Det går ej att göra ett lager när du drar en linje mellan två objekt"},
    {LINE, TERMINAL_FSM, "Det går ej att göra en terminal när du drar en linje mellan två objekt"},
    {LINE, RESOURCE_FSM, "Det går ej att göra en resurs när du drar en linje mellan två objekt"},
    {LINE, REFERENCE_FSM, "Det går ej att göra en referens när du drar en linje mellan två objekt"},
};

// Finds the row where both state and event match and shows its text. An unknown pair falls through
// silently. The result is 0 either way, so a refusal starts no further event.
int refuseFixed(int state, int event) {
    for (const FixedRefusal &r : kFixedRefusals)
        if (r.state == state && r.event == event) {
            refuse(translate(r.text));
            break;
        }
    return 0;
}

// ---- help -----------------------------------------------------------------------------------

struct HelpTopic {
    int state;
    const char *topic;
};
// Kept apart from the table because HelpLine shows this topic without looking up a state.
const char kLineTopic[] = "Line";
// IDLE has no row, since its topic depends on the cursor position. The order matters to
// fsmHelpTopicAt, which uses the position in this table as its index.
const HelpTopic kHelpTopics[] = {
    {INRECT, "InProcess"},   {RDOWN, "RDown"},     {RMARK, "RMark"},       {RMOVE, "RMove"},
    {INPIPE, "InPipe"},      {PDOWN, "PDown"},     {PMARK, "PMark"},       {PMOVE, "PMove"},
    {DOWN, "Down"},          {INTERMINAL, "InTerminal"}, {TDOWN, "TDown"}, {TMARK, "TMark"},
    {INEVENT, "InEvent"},    {EDOWN, "EDown"},     {EMARK, "EMark"},       {EMOVE, "EMove"},
    {INSIGNAL, "InSignal"},  {SDOWN, "SDown"},     {SMARK, "SMark"},       {SMOVE, "SMove"},
    {INSTORE, "InStore"},    {STDOWN, "StDown"},   {STMARK, "StMark"},     {STMOVE, "StMove"},
    {TMOVE, "TMove"},        {INRESOURCE, "InResource"}, {ReDOWN, "ReDown"}, {ReMARK, "ReMark"},
    {ReMOVE, "ReMove"},      {INLINK, "InLink"},   {LDOWN, "LDown"},       {LMARK, "LMark"},
    {INREFERENCE, "InReference"}, {RefDOWN, "RefDown"}, {RefMARK, "RefMark"}, {RefMOVE, "RefMove"},
    {LINE, kLineTopic},
};

const char *const kIdleTopic = "idle", *const kMarginTopic = "margin";

// IDLE's topic depends on whether the cursor is inside the diagram's border.
const char *helpIdleTopic() {
    Env *env = gEnv;
    const Q9Obj *o = env->border;
    // Without a usable border there is no inside, so the margin topic is chosen. The id is checked
    // before the cast to Border below.
    if (!o || o->id != BORDER_Q9) return kMarginTopic;
    return inRect(static_cast<const Border *>(o)->wRect, env->cursorX, env->cursorY) ? kIdleTopic : kMarginTopic;
}

// ---- dialogs --------------------------------------------------------------------------------

void tabbed(Q9Obj *o) {
    // OpenDialog passes the current slots straight in, and a slot can be empty; then no dialog
    // opens.
    if (o) dialogServices().openTabbed(o, gEnv->hwnd, gEnv->instance);
}
void simple(Q9Obj *o) {
    if (o) dialogServices().openSimple(o, gEnv->hwnd, gEnv->instance);
}
// A flow's dialog follows its "Avancerat" flag; flag names the flow whose flag decides.
void flowDialog(Q9Obj *o, const Q9Obj *flag) {
    // The flow shown and the flow whose flag is read may be different pointers: in PMARK the first
    // can be current_object while the second is current_pipe. A null flag, or one that is not a
    // flow, leads to the simple dialog.
    if (!o) return;
    if (flag && flag->id == PIPE_Q9 && static_cast<const Pipe *>(flag)->avancerat)
        tabbed(o);
    else
        simple(o);
}
bool kindUnderCursor(int kind) {
    // Asks for any object of the kind at the last cursor point, which need not be the marked one.
    return modelHooks().objectOfKindAtPoint(kind, gEnv->cursorX, gEnv->cursorY, gEnv) != nullptr;
}
} // namespace

// ---- entering and leaving ---------------------------------------------------------------------

Q9Obj *fsmObjectUnderCursor() { return modelHooks().objectAtPoint(gEnv->cursorX, gEnv->cursorY, gEnv); }

// Makes the object under the cursor the current one: sets current_object and the slot of its kind,
// raises its inside flag, draws it hot and adds it to the path in the status line. Returns the
// drawer's result, so a marked object leads on to ENTER_FSM. With nothing under the cursor,
// nothing changes.
int IntoObject(int, int) {
    Env *env = gEnv;
    Q9Obj *o = fsmObjectUnderCursor();
    if (!o) return 0;
    env->current_object = o;
    Q9Obj **slot = currentObjectSlot(env, o->id);
    const char *noun = "", *label = "";
    int r = 0;
    if (slot) {
        *slot = o;
        // Raising the flag also moves the count TransferIdle compares, so the next idle pass
        // clears the objects again.
        set_cursor_inside(o, 1);
        r = drawHot(o);
        noun = object_path_noun(o->id);
        // Links show their name directly; the other kinds go through get_object_label.
        label = o->id == LINK_Q9 ? o->name : get_object_label(o);
    } else {
        // A kind without a slot is reported but stays as current_object, and the path still gets
        // an entry with an empty noun and label.
        messageBoxF(nullptr, 0, "IntoObject()", "Unknown id %d in %s at line %d\n", o->id, kFile, __LINE__);
    }
    // Two entries are pushed for each object entered, this marker and then the noun with its
    // label. InX removes them through pop_object_path_entries when the object is left.
    sm_push("-!-");
    sm_pushf_simple("%s %s", noun, label);
    showPathAndLayers(env, o);
    return r;
}

// Undoes IntoObject for the kind the state belongs to, then lets InX find what comes next. Leaving
// a process straight onto a flow clears current_rect and returns the flow's IN event, so both
// steps happen in one dispatch.
int LeaveObject(int state, int) {
    Env *env = gEnv;
    // Saved first because current_object is set to null below, while InX still needs the object to
    // remove its path entries.
    Q9Obj *left = env->current_object;
    Q9Obj **slot = currentObjectSlot(env, fsmKindOfState(state));
    if (slot && *slot) {
        // The slot of the state's kind and current_object must name the same object; a difference
        // means the state and the window's variables no longer agree.
        if (*slot != left) panic(kFile, __LINE__);
        set_cursor_inside(*slot, 0);
        drawObject(*slot, env, pen(PEN_BLACK), env->windowDC, env->bufferDC);
        *slot = nullptr;
        env->current_object = nullptr;
    } else {
        // The state says an object is entered, but its slot is empty or does not exist.
        awBeep(440, 40, kFile, __LINE__);
        panic(kFile, __LINE__);
    }
    return InX(left);
}

// Second half of leaving: works out the IN event of whatever is under the cursor, or 0 for
// nothing, puts the border in as current object and takes the left object off the path. A null
// left skips the path step.
int InX(Q9Obj *left) {
    Env *env = gEnv;
    if (left && left == env->border) {
        awBeep(3600, 40, kFile, __LINE__);
        return 0;
    }
    Q9Obj *o = fsmObjectUnderCursor();
    int r = 0;
    if (o) r = fsmInEventOfKind(o->id);
    // The border stands in also while the next object's IN event is still to come: the checks
    // of the debug option run between the two steps and want a current object then.
    env->current_object = env->border;
    // Only kinds with an IN event are entered by the machine, so only they can have path entries
    // to remove.
    if (left && isEnteredKind(left->id)) pop_object_path_entries(left);
    clearStatusText();
    showPathAndLayers(env, env->current_object ? env->current_object : env->border);
    return r;
}

namespace {
int inObjectRegion(const Q9Obj *o, Q9Gdi region, int32_t x, int32_t y) {
    // The point test on the region runs only if regionMayHoldPoint agrees. The ?: turns the
    // outcome into a plain 1 or 0.
    return regionMayHoldPoint(o, x, y) && modelDraw().pointInRegion(region, x, y) ? 1 : 0;
}
} // namespace

// Decides whether the cursor is still on the entered object; TransferObject turns a 0 into a leave
// event. The test follows the kind: flows, signals and links by their layer hit tests, processes
// and resources by rectangle, the others by region.
int IsCursorInCurrentObject() {
    Env *env = gEnv;
    if (gOptions.debug.current) fsmWindow().currentObjectCheck(env);
    // A cursor outside the window counts as outside the object, even if the last stored point
    // still lies on it.
    if (!fsmWindow().cursorOverWindow(env)) return 0;
    Q9Obj *c = env->current_object;
    if (!c) return 0;
    int32_t x = env->cursorX, y = env->cursorY;
    switch (c->id) {
    case BORDER_Q9: return 1;
    // Entering goes through fsmObjectUnderCursor, which does not return margins or notes, so one
    // of them as current object is a broken state.
    case MARGIN_Q9:
    case TEXTNOTE_Q9:
        if (gOptions.debug.current)
            messageBoxF(nullptr, 0, "Oväntat objekt", "I %s IsCursorInCurrentObject() på rad %d: \nid = %d, name = %s",
                        kFile, __LINE__, c->id, c->name);
        panic(kFile, __LINE__);
        return 0;
    default: break;
    }
    Q9Obj **slot = currentObjectSlot(env, c->id);
    if (!slot) {
        panic(kFile, __LINE__);
        return 0;
    }
    // The object tested is the one in the kind's slot; current_object only chose the slot. An
    // empty slot counts as outside.
    Q9Obj *o = *slot;
    if (!o) return 0;
    switch (o->id) {
    case PIPE_Q9: return hitFlowInLayers(x, y, static_cast<Pipe *>(o), env) ? 1 : 0;
    case SIGNAL_Q9: return hitSignalInLayers(x, y, static_cast<Signal *>(o), env) ? 1 : 0;
    case LINK_Q9: return hitLinkInLayers(x, y, static_cast<Link *>(o), env) ? 1 : 0;
    case PROCESS_Q9: return inRect(static_cast<Process *>(o)->wRect, x, y);
    case RESOURCE_Q9: return inRect(static_cast<Resource *>(o)->wRect, x, y);
    case EVENT_Q9: return inObjectRegion(o, static_cast<Event *>(o)->region, x, y);
    case STORE_Q9: return inObjectRegion(o, static_cast<Store *>(o)->region, x, y);
    case TERMINAL_Q9: return inObjectRegion(o, static_cast<Terminal *>(o)->region, x, y);
    case REFERENCE_Q9: return inObjectRegion(o, static_cast<Reference *>(o)->region, x, y);
    default: return 0;
    }
}

int TransferObject(int state, int) {
    if (IsCursorInCurrentObject()) return 0;
    // The leave event comes from the state's kind, not from current_object. A state without a kind
    // yields 0, and the dispatch ends.
    int kind = fsmKindOfState(state);
    return kind ? leaveEventOfKind(kind) : 0;
}

namespace {
// The window whose objects the last idle pass cleared, and the raise count it saw: until an
// object is told again that the cursor is inside it, another pass there would change nothing.
const Env *gClearedEnv = nullptr;
// Only compared for equality with the running count, so its size has no meaning.
uint32_t gClearedAt = 0;
} // namespace

// Returns the IN event of the object under the cursor, or 0, and on the side clears the inside
// flag of every enterable object in the window. While the mouse moves over empty ground, the first
// call walks the table and the following ones stop at the early return, until IntoObject raises a
// flag again or another window takes over.
int TransferIdle(int, int) {
    Env *env = gEnv;
    Q9Obj *under = fsmObjectUnderCursor();
    int r = under ? fsmInEventOfKind(under->id) : 0;
    // The event is worked out before this test, so skipping the walk does not delay entering an
    // object.
    if (env == gClearedEnv && cursorInsideRaises() == gClearedAt) return r;
    gClearedEnv = env;
    gClearedAt = cursorInsideRaises();
    int count = envObjectCount(env);
    for (int i = 0; i < count; ++i) {
        Q9Obj *o = env->objTab[i];
        // Empty table slots, and the three kinds that are never entered, are passed over quietly.
        // Without this line the border, margin and notes would reach the error box below.
        if (!o || o->id == BORDER_Q9 || o->id == MARGIN_Q9 || o->id == TEXTNOTE_Q9) continue;
        if (isEnteredKind(o->id))
            set_cursor_inside(o, 0);
        else
            messageBoxF(nullptr, 0, "Error Message", "Object ID %d not recognized, object name %s in file %s row %d",
                        o->id, o->name, kFile, __LINE__);
    }
    return r;
}

// ---- hot drawers ------------------------------------------------------------------------------

int DrawHotPipe(Q9Obj *o) {
    // Checked here as well as in drawHot's switch because the function is declared in fsm.h and
    // can be called directly; the cast below needs a real flow.
    if (!o || o->id != PIPE_Q9) {
        panic(kFile, __LINE__);
        return 0;
    }
    drawPipe(static_cast<Pipe *>(o), gEnv, pen(PEN_CYAN), gEnv->windowDC, gEnv->bufferDC);
    return enterIfMarked(o);
}

// An unmarked link just turns cyan and returns 0. A marked one shows cyan for half a second, turns
// blue and goes on to ENTER_FSM. Unlike the flow and signal drawers, a wrong kind is ignored
// without panic.
int FlashLink(Q9Obj *o) {
    if (!o || o->id != LINK_Q9) return 0;
    Link *l = static_cast<Link *>(o);
    drawLink(l, gEnv, pen(PEN_CYAN), gEnv->windowDC, gEnv->bufferDC);
    if (!get_marked_object(o)) return 0;
    // The wait happens inside the dispatch, so nothing else in this action proceeds for those 500
    // ms.
    fsmWindow().sleepMs(500);
    drawLink(l, gEnv, pen(PEN_BLUE), gEnv->windowDC, gEnv->bufferDC);
    return ENTER_FSM;
}

int DrawHotEvent(Q9Obj *o) { return drawHotArea(o, true); }
int DrawHotResource(Q9Obj *o) { return drawHotArea(o, true); }
int DrawHotReference(Q9Obj *o) { return drawHotArea(o, true); }
int DrawHotTerminal(Q9Obj *o) { return drawHotArea(o, true); }
// Stores keep PEN_RED even when they are environment objects.
int DrawHotStore(Q9Obj *o) { return drawHotArea(o, false); }

int DrawHotRect(Q9Obj *o) {
    if (!o) return 0;
    // This is the same pen drawNormal uses, so for a process the pen itself does not separate the
    // hot look from the normal one.
    drawAreaObject(o, gEnv, pen(PEN_BLACK));
    return enterIfMarked(o);
}

int DrawHotSignal(Q9Obj *o) {
    if (!o || o->id != SIGNAL_Q9) {
        panic(kFile, __LINE__);
        return 0;
    }
    drawSignal(static_cast<Signal *>(o), gEnv, pen(PEN_CYAN), gEnv->windowDC, gEnv->bufferDC);
    return enterIfMarked(o);
}

// ---- marking, the button, Esc, arrow keys --------------------------------------------------------

int MarkCurrentObject(int kind) {
    Env *env = gEnv;
    Q9Obj *o = env->current_object;
    if (o && o == env->border) o = fsmObjectUnderCursor();
    if (!o || o->id != kind) return 0;
    // mark_object runs only when insertMarked accepts the object; otherwise it is redrawn in the
    // normal pen. The path entries below are pushed in both cases.
    if (insertMarked(o, env))
        mark_object(o, env);
    else
        drawObject(o, env, pen(PEN_BLACK), env->windowDC, env->bufferDC);
    sm_push("-!-");
    const char *indefinite = object_kind_indefinite(kind);
    // The participle must agree with the noun's gender: "en process" gives "markerad", "ett flöde"
    // gives "markerat". The test reads the Swedish article, so it needs the noun before
    // translation. A null noun gives "markerat".
    sm_push(translate(indefinite && std::strncmp(indefinite, "en ", 3) == 0 ? "markerad" : "markerat"));
    trace_sm_and_send();
    return 0;
}

int MarkObject(int state, int) { return MarkCurrentObject(fsmKindOfState(state)); }

int HotUp(int state, int) {
    Q9Obj *o = modelHooks().objectOfKindAtPoint(fsmKindOfState(state), gEnv->cursorX, gEnv->cursorY, gEnv);
    // The drawer's ENTER_FSM for a marked object is dropped on purpose of the 0 below: this
    // restores the look and starts no event. A marked link still goes through FlashLink's
    // half-second wait.
    if (o) drawHot(o);
    return 0;
}

int UpSignalMark(int, int) {
    Env *env = gEnv;
    // Uses the signal in the slot, not a search at the cursor, so it is redrawn even if the cursor
    // has moved off it.
    if (env->current_signal && env->current_signal->id == SIGNAL_Q9)
        drawSignal(static_cast<Signal *>(env->current_signal), env, pen(PEN_CYAN), env->windowDC, env->bufferDC);
    return 0;
}

int UpIdle(int, int) {
    fsmWindow().setArrowCursor();
    return 0;
}

int UnmarkAll(int, int) {
    Env *env = gEnv;
    // The whole diagram is redrawn only when unmarkmarked reports a change, which spares a full
    // redraw when nothing was marked.
    if (unmarkmarked(env)) drawDiagram(env, pen(PEN_BLACK), env->windowDC, env->bufferDC);
    return 0;
}

int UnmarkAllFromMark(int state, int event) {
    // These two calls answer the two entries MarkCurrentObject pushes, the "-!-" marker and the
    // mark word. If one side changes its number of entries, the other must follow.
    sm_pop_top();
    sm_pop();
    clearStatusText();
    trace_sm_and_send();
    return UnmarkAll(state, event);
}

// Moves the mouse pointer by n pixels per arrow key held, or by 1 with the fine key. Keys add up:
// with n = 10, left and down move (200, 100) to (190, 110), and left with right cancels out. The
// stored cursorX and cursorY are not changed here.
int StepCursor(int n) {
    int32_t keys[ARROW_KEY_WORDS];
    fsmWindow().getArrowKeyState(keys);
    int step = keys[ARROW_FINE] ? 1 : n;
    Q9Point p;
    // Without a known start position there is nothing to step from, so the pointer stays where it
    // is.
    if (!fsmWindow().getCursorScreenPos(&p)) return 0;
    if (keys[ARROW_LEFT]) p.x -= step;
    if (keys[ARROW_RIGHT]) p.x += step;
    if (keys[ARROW_UP]) p.y -= step;
    if (keys[ARROW_DOWN]) p.y += step;
    fsmWindow().setCursorScreenPos(p.x, p.y);
    return 0;
}

int StepCursorDefault() { return StepCursor(10); }

int StepKey(int, int) { return StepCursorDefault(); }
int StepKey3(int, int) { return StepCursor(3); }

// In this group each action fixes the kind being left itself instead of deriving it from the
// state, so a cell must use the one that matches the object its state has entered.
int SwitchFromR(int state, int event) { return switchFrom(PROCESS_Q9, state, event); }
int SwitchFromP(int state, int event) { return switchFrom(PIPE_Q9, state, event); }
int SwitchFromE(int state, int event) { return switchFrom(EVENT_Q9, state, event); }
int SwitchFromS(int state, int event) { return switchFrom(SIGNAL_Q9, state, event); }
int SwitchFromSt(int state, int event) { return switchFrom(STORE_Q9, state, event); }
int SwitchFromT(int state, int event) { return switchFrom(TERMINAL_Q9, state, event); }
int SwitchFromRe(int state, int event) { return switchFrom(RESOURCE_Q9, state, event); }
int SwitchFromL(int state, int event) { return switchFrom(LINK_Q9, state, event); }
int SwitchFromRef(int state, int event) { return switchFrom(REFERENCE_Q9, state, event); }

// ---- help and centring ------------------------------------------------------------------------

const char *fsmHelpTopicAt(int index) {
    // Numbers all topics for a caller that walks them: 0 to 36 are the rows of kHelpTopics, 37 is
    // the idle topic, 38 the margin topic, and anything else gives null. The limits follow the
    // table when rows are added.
    const int states = (int)(sizeof kHelpTopics / sizeof kHelpTopics[0]);
    if (index >= 0 && index < states) return kHelpTopics[index].topic;
    if (index == states) return kIdleTopic;
    if (index == states + 1) return kMarginTopic;
    return nullptr;
}

// The topic is handed over as the name of the help text, so the strings in kHelpTopics must match
// the help files exactly.
int ShowStateHelp(const char *topic) {
    return fsmWindow().openHelpFile(gEnv->hwnd, gEnv->instance, "help", topic, "txt", 1);
}

int HelpState(int state, int) {
    for (const HelpTopic &h : kHelpTopics)
        if (h.state == state) {
            ShowStateHelp(h.topic);
            break;
        }
    // IDLE is not in the table, so the loop finds nothing and its topic is chosen here. Other
    // states without a row show no help.
    if (state == IDLE) ShowStateHelp(helpIdleTopic());
    return 0;
}

// Passes IDLE instead of its own state, so a cell in another state can show the idle or margin
// help.
int HelpIdle(int, int event) { return HelpState(IDLE, event); }

int HelpMove(int state, int event) {
    // The button release is sent before the help opens, so that the drag is not left hanging
    // behind the help window. The topic still comes from the state passed in, for example "RMove"
    // in RMOVE.
    fsmWindow().sendLeftButtonUp(gEnv, gEnv->cursorX, gEnv->cursorY);
    return HelpState(state, event);
}

int HelpLine(int, int) {
    if (gLine) {
        fsmWindow().hideLine(gLine);
        // The line is hidden before it is ended, and gLine takes endLine's result so that it no
        // longer refers to the ended line.
        gLine = fsmWindow().endLine(gLine);
    }
    ShowStateHelp(kLineTopic);
    return 0;
}

int CenterCurrent(int, int) {
    if (gEnv->current_object) center_on_object(gEnv, gEnv->current_object);
    return 0;
}

// ---- dialogs ----------------------------------------------------------------------------------

int OpenDialog(int state, int event) {
    // In the IN states the slot of the kind is opened whatever the event. In the mark states a
    // double click opens the slot's object, while the other events open current_object.
    Env *env = gEnv;
    bool dbl = event == DOUBLECLICK_FSM;
    switch (state) {
    case INRECT: tabbed(env->current_rect); break;
    case INPIPE: flowDialog(env->current_pipe, env->current_pipe); break;
    case INEVENT: simple(env->current_event); break;
    case INSIGNAL: simple(env->current_signal); break;
    case INSTORE: tabbed(env->current_store); break;
    case INTERMINAL: simple(env->current_terminal); break;
    case INRESOURCE: tabbed(env->current_resource); break;
    case INLINK: simple(env->current_link); break;
    case INREFERENCE: simple(env->current_reference); break;
    case RMARK: tabbed(dbl ? env->current_rect : env->current_object); break;
    case PMARK:
        // A mark state can hold while the cursor is elsewhere, so flows, events, signals,
        // terminals and references open only with one of their kind under the cursor. Processes,
        // stores, resources and links are opened without that test.
        if (kindUnderCursor(PIPE_Q9)) flowDialog(dbl ? env->current_pipe : env->current_object, env->current_pipe);
        break;
    case EMARK:
        // A double click does nothing for a marked event here, nor for a marked link in LMARK.
        if (!dbl && kindUnderCursor(EVENT_Q9)) simple(env->current_object);
        break;
    case SMARK:
        if (kindUnderCursor(SIGNAL_Q9)) simple(dbl ? env->current_signal : env->current_object);
        break;
    case STMARK: tabbed(dbl ? env->current_store : env->current_object); break;
    case TMARK:
        if (kindUnderCursor(TERMINAL_Q9)) simple(dbl ? env->current_terminal : env->current_object);
        break;
    case ReMARK: tabbed(dbl ? env->current_resource : env->current_object); break;
    case LMARK:
        if (!dbl) simple(env->current_object);
        break;
    case RefMARK:
        if (kindUnderCursor(REFERENCE_Q9)) simple(dbl ? env->current_reference : env->current_object);
        break;
    default: break;
    }
    return 0;
}

int OpenEventDialogWindow(int, int) {
    Env *env = gEnv;
    // Both are needed: the cursor must be on an event, and the slot must hold the one to show.
    if (!kindUnderCursor(EVENT_Q9) || !env->current_event) return 0;
    // The window class must exist before the window below is created.
    fsmWindow().registerObjectDialogClass(env->hwnd, env->instance);
    fsmWindow().openSimpleObjectDialogWindow(env->current_event, 0);
    return 0;
}

// ---- refusals ---------------------------------------------------------------------------------

int RefuseR(int state, int) { return refuseOver(PROCESS_Q9, state); }
int RefuseE(int state, int) { return refuseOver(EVENT_Q9, state); }
int RefuseSt(int state, int) { return refuseOver(STORE_Q9, state); }
int RefuseT(int state, int) { return refuseOver(TERMINAL_Q9, state); }
int RefuseRe(int state, int) { return refuseOver(RESOURCE_Q9, state); }
int RefuseRef(int state, int) { return refuseOver(REFERENCE_Q9, state); }
// This and the four actions below do the same lookup; what the user reads depends only on the
// state and event of the cell, not on which of the five it names.
int RefuseOverlap(int state, int event) { return refuseFixed(state, event); }
int RefuseOverLink(int state, int event) { return refuseFixed(state, event); }
int RefuseSignalToStore(int state, int event) { return refuseFixed(state, event); }
int RefuseButtonDown(int state, int event) { return refuseFixed(state, event); }
int RefuseDrawing(int state, int event) { return refuseFixed(state, event); }
