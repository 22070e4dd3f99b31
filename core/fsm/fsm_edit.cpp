// fsm_edit.cpp: the actions that create and delete objects, press the button in the diagram,
// and start, cancel and end the move of marked objects.
#include "fsm/fsm_edit.h"

#include <cstdio>

#include "model/childtable.h"
#include "frame/diag.h"
#include "frame/options.h"
#include "frame/sm_stack.h"
#include "frame/statusline.h"
#include "frame/terms.h"
#include "frame/utility.h"
#include "fsm/fsm.h"
#include "fsm/fsm_window.h"
#include "model/create.h"
#include "model/delete.h"
#include "model/diagram.h"
#include "model/draw_iface.h"
#include "model/env.h"
#include "model/line.h"
#include "model/model_hooks.h"
#include "model/object_utility.h"
#include "model/objects.h"
#include "frame/board.h"
#include "model/window_iface.h"

namespace fsm_edit {
// Gives the address of the field that holds the table index of the object being moved, so that
// callers can both read and set it; the drop and leave actions store -1 in it. Kinds without such
// a field, links among them, get null, and callers must test for that.
int32_t *moveIndexOfKind(Env *env, int kind) {
    switch (kind) {
    case EVENT_Q9: return &env->moveEvent;
    case PROCESS_Q9: return &env->moveRect;
    case REFERENCE_Q9: return &env->moveReference;
    case RESOURCE_Q9: return &env->moveResource;
    case PIPE_Q9: return &env->movePipe;
    case SIGNAL_Q9: return &env->moveSignal;
    case STORE_Q9: return &env->moveStore;
    case TERMINAL_Q9: return &env->moveTerminal;
    default: return nullptr;
    }
}

int32_t *connectionAreaField(Q9Obj *o) {
    if (!o) return nullptr;
    switch (o->id) {
    case PROCESS_Q9: return &static_cast<Process *>(o)->connectionArea;
    case EVENT_Q9: return &static_cast<Event *>(o)->connectionArea;
    case TERMINAL_Q9: return &static_cast<Terminal *>(o)->connectionArea;
    case REFERENCE_Q9: return &static_cast<Reference *>(o)->connectionArea;
    // Stores and resources keep theirs in a word their records carry unused.
    case STORE_Q9: return &static_cast<Store *>(o)->reserved;
    case RESOURCE_Q9: return &static_cast<Resource *>(o)->reserved[0];
    default: return nullptr;
    }
}

void redrawAllObjects(Env *env) {
    const int32_t n = envObjectCount(env);
    for (int32_t i = 0; i < n; ++i) {
        Q9Obj *o = env->objTab[i];
        if (!o || o->id == BORDER_Q9 || o->id == MARGIN_Q9) continue;
        drawObject(o, env, env->pens[PEN_BLACK], env->windowDC, env->bufferDC);
    }
}

// Either source alone is enough. The condition operator binds last here, so the line reads as
// (record or window flag) ? 1 : 0.
int buttonHeld() {
    int32_t keys[ARROW_KEY_WORDS];
    fsmWindow().getArrowKeyState(keys);
    return keys[ARROW_BUTTON] || windowServices().leftButtonDown() ? 1 : 0;
}

// Two cases give -1: no object of the kind lies at the cursor, or the kind has no table, in which
// case the object that was hit is not searched for.
int indexOfKindUnderCursor(Env *env, int kind) {
    Q9Obj *o = modelHooks().objectOfKindAtPoint(kind, env->cursorX, env->cursorY, env);
    if (!o) return -1;
    EnvKindTable t = envKindTable(env, kind);
    return t.table ? findPtrIndex(t.table, t.count, o) : -1;
}

const char *kindNounOf(int kind) {
    return object_path_noun(kind);
}
} // namespace fsm_edit

using namespace fsm_edit;

namespace {
const char *const kFile = "fsm";

void refuse(const char *text) { windowServices().childMsgToStatusBar(gEnv, 3, translate(text)); }

// Returns an event code, or 0 for none. A creator that returns 0 has made nothing, and the box
// about the object limit shows only when getInsertFailed confirms that reason; otherwise the
// action ends silently.
int createKind(int kind, int (*creator)(Q9Window, Env *)) {
    Env *env = gEnv;
    if (creator(env->hwnd, env)) return fsmInEventOfKind(kind);
    if (getInsertFailed()) showObjectLimit(env->hwnd);
    return 0;
}

// Clears only the pointers kept per kind. current_object is not among them, so DownIdle sets it to
// the border itself.
void clearNineCurrents(Env *env) {
    env->current_event = env->current_link = env->current_pipe = env->current_resource = env->current_rect =
        env->current_reference = env->current_signal = env->current_store = env->current_terminal = nullptr;
}

// Follows the cursor with the line and redraws the objects it crossed.
void lineToCursor(Env *env) {
    set_line_tip(gLine, 1, env->cursorX, env->cursorY);
    move_line(gLine);
    redrawAllObjects(env);
}

// The index is written before the result is judged, so a miss leaves -1 in the field rather than
// the index of an earlier move. With the cursor on the third object of the table the field gets 2
// and the result is 0; with none there it gets -1 and the result is the leave event of the kind.
int grab(int kind) {
    Env *env = gEnv;
    int32_t *index = moveIndexOfKind(env, kind);
    const int i = indexOfKindUnderCursor(env, kind);
    if (index) *index = i;
    return i >= 0 ? 0 : leaveEventOfKind(kind);
}

// The trace is sent after both entries are off the path, so it shows the path as it is once the
// move has ended.
void endDropPath() {
    clearStatusText();
    sm_pop();
    sm_pop();
    trace_sm_and_send();
}
} // namespace

// ---- creating and deleting ----------------------------------------------------------------------

int CreateR(int, int) { return createKind(PROCESS_Q9, create_process); }
int CreateE(int, int) { return createKind(EVENT_Q9, create_event); }
int CreateSt(int, int) { return createKind(STORE_Q9, create_store); }
int CreateT(int, int) { return createKind(TERMINAL_Q9, create_terminal); }
int CreateRe(int, int) { return createKind(RESOURCE_Q9, create_resource); }
int CreateRef(int, int) { return createKind(REFERENCE_Q9, create_reference); }

int DeleteMarked(int, int) {
    if (gEnv->nextMarked == 0)
        refuse("Inga objekt är markerade för borttagning.");
    else
        deleteMarkedObjects(gEnv);
    return 0;
}

int DeleteMarkedFromMark(int, int) {
    Env *env = gEnv;
    // The kind is read now because the deletion below may free the current object. Afterwards only
    // this number is used to find the pointer that has to be cleared.
    const int kind = env->current_object ? env->current_object->id : 0;
    const DiagramWatch diagram = watchDiagram(env->hwnd);
    const int deleted = deleteMarkedObjects(env);
    if (diagramGone(diagram)) return 0; // closed under one of the deletion's boxes
    // Both pointers are cleared even when nothing was deleted, so neither can go on pointing to a
    // freed object. A kind without a slot of its own gives null and is skipped.
    if (Q9Obj **slot = currentObjectSlot(env, kind)) *slot = nullptr;
    env->current_object = nullptr;
    if (deleted) {
        const char *diagram = translate("diagram");
        // The path is cut back only if the word is on it; then an entry with the word and the file
        // name is pushed in either case.
        if (sm_contains(diagram)) sm_pop_until(kFile, __LINE__, diagram);
        sm_pushf_simple("%s %s", diagram, fileNamePart(env->Filename));
        clearStatusText();
        trace_sm_and_send();
    }
    // With the old object gone, another may lie under the cursor. It is entered through the event
    // of its kind; on bare ground the border becomes the current object.
    Q9Obj *under = fsmObjectUnderCursor();
    if (under) return fsmInEventOfKind(under->id);
    env->current_object = env->border;
    return 0;
}

int RefuseDeleteDown(int state, int) {
    // The two texts differ only in the blank at the end, which still makes them different strings
    // for translate.
    refuse(state == EDOWN ? "Det går ej att ta bort ett objekt som inte är markerat. "
                          : "Det går ej att ta bort ett objekt som inte är markerat.");
    return 0;
}
int RefuseDeleteMoving(int, int) {
    refuse("Det går ej att ta bort ett objekt som är under förflyttning.");
    return 0;
}
int RefuseDeleteLine(int, int) {
    refuse("Det går ej att ta bort objekt medans du håller ner vänster musknapp,\neller shift-tangenten.");
    return 0;
}

// ---- the button down outside objects ------------------------------------------------------------

int DownIdle(int, int) {
    gEnv->current_object = gEnv->border;
    clearNineCurrents(gEnv);
    return 0;
}

int StepKeyDown(int, int) {
    StepCursor(10);
    // The position is read after StepCursor, so the tip of the line follows the step. It is made
    // relative to the window: x 500 with left 100 gives 500 - 100 - 4 = 396, and y 300 with top 50
    // gives 300 - 50 - 23 = 227. The subtraction runs in 64 bits so that it cannot overflow before
    // the cast.
    if (gLine) {
        Q9Point p;
        if (fsmWindow().getCursorScreenPos(&p)) {
            const Q9Rect r = windowScreenRect(gEnv->hwnd);
            set_line_tip(gLine, 1, (int32_t)((int64_t)p.x - r.left - 4), (int32_t)((int64_t)p.y - r.top - 23));
        }
    }
    return 0;
}

int TransferDown(int, int) {
    Q9Obj *under = fsmObjectUnderCursor();
    const int r = under ? fsmInEventOfKind(under->id) : 0;
    if (gLine) lineToCursor(gEnv);
    return r;
}

int UpDown(int, int) {
    // The line is hidden before the objects are redrawn, so they are painted over a picture
    // without it. The return value of endLine replaces gLine, which the other actions test to see
    // whether a line is being drawn.
    if (gLine) {
        fsmWindow().hideLine(gLine);
        redrawAllObjects(gEnv);
        gLine = fsmWindow().endLine(gLine);
    }
    fsmWindow().setArrowCursor();
    return 0;
}

int TransferDownEvent(int, int) {
    if (gLine) lineToCursor(gEnv);
    // The test asks for an object of the event kind at the cursor, not for the current one in
    // particular, so going straight from one event to another does not give the leave event.
    return indexOfKindUnderCursor(gEnv, EVENT_Q9) < 0 ? OUTEVENT_FSM : 0;
}
// Unlike the variant for events, this one and the one for signals do not move a line along.
int TransferDownLink(int, int) { return indexOfKindUnderCursor(gEnv, LINK_Q9) < 0 ? OUTLINK_FSM : 0; }
int TransferDownSignal(int, int) { return indexOfKindUnderCursor(gEnv, SIGNAL_Q9) < 0 ? OUTSIGNAL_FSM : 0; }

// ---- moving marked objects ----------------------------------------------------------------------

int GrabMarked(int state, int) { return grab(fsmKindOfState(state)); }

// Links have no move index in moveIndexOfKind, so there is nothing to store and only the position
// is tested.
int GrabLink(int, int) { return indexOfKindUnderCursor(gEnv, LINK_Q9) < 0 ? OUTLINK_FSM : 0; }

int UnmarkMoving(int state, int) {
    Env *env = gEnv;
    // Both the index of the kind and moveObject must go back to -1; otherwise an object would
    // still count as being moved.
    if (int32_t *index = moveIndexOfKind(env, fsmKindOfState(state))) *index = -1;
    fsmWindow().setArrowCursor();
    sm_pop_top();
    sm_pop();
    clearStatusText();
    trace_sm_and_send();
    env->moveObject = -1;
    return 0;
}

int LeaveMoving(int state, int event) {
    Env *env = gEnv;
    // The move is closed before LeaveObject runs, and the state path is left to that call, whereas
    // UnmarkMoving takes its two entries off itself.
    if (int32_t *index = moveIndexOfKind(env, fsmKindOfState(state))) *index = -1;
    fsmWindow().setArrowCursor();
    env->moveObject = -1;
    return LeaveObject(state, event);
}

int MoveSwitchSignal(int state, int event) {
    if (gEnv->current_signal) set_cursor_inside(gEnv->current_signal, 0);
    fsmWindow().setArrowCursor();
    // The event that IntoObject returns is dropped on purpose of the flow here: the action itself
    // always answers 0.
    IntoObject(state, event);
    return 0;
}

int CheckEventStep(int, int) {
    // The moved-kind word is never set to the event kind, so the box always shows.
    messageBoxF(nullptr, 0, kFile, "Invalide object type");
    return 0;
}

int DropMarked(int state, int) {
    Env *env = gEnv;
    const int kind = fsmKindOfState(state);
    int r = 0;
    // The arrow cursor comes back only when the button is up. While it is still held the result is
    // DOWN_FSM instead, and the cursor stays as it is.
    if (buttonHeld())
        r = DOWN_FSM;
    else
        fsmWindow().setArrowCursor();
    const int i = indexOfKindUnderCursor(env, kind);
    if (i < 0) {
        if (gOptions.debug.current) messageBoxF(nullptr, 0, "System Error", "No covering object found in %s at line %d", kFile, __LINE__);
        return r;
    }
    Q9Obj *o = envKindTable(env, kind).table[i];
    env->moveObject = -1;
    if (int32_t *index = moveIndexOfKind(env, kind)) *index = -1;
    set_marked_object(o, 1);
    insertMarked(o, env);
    // Objects whose environment flag is set are drawn with the dotted blue pen, the others with
    // the plain blue one.
    drawAreaObject(o, env, env->pens[get_object_environment(o) ? PEN_DOT_BLUE : PEN_BLUE]);
    clearStatusText();
    sm_pop();
    sm_pop();
    trace_sm_and_send();
    return r;
}

int DropFlow(int, int) {
    Env *env = gEnv;
    const int i = indexOfKindUnderCursor(env, PIPE_Q9);
    if (i < 0) {
        messageBoxF(nullptr, 0, "System Error", "No covering object found in %s at line %d", kFile, __LINE__);
    } else {
        Pipe *f = static_cast<Pipe *>(env->pipeTab[i]);
        env->movePipe = -1;
        env->moveObject = -1;
        insertMarked(f, env);
        DrawHotPipe(f);
        drawPipe(f, env, env->pens[PEN_BLUE], env->windowDC, env->bufferDC);
    }
    // The path is unwound whether or not a flow was found under the cursor.
    endDropPath();
    if (buttonHeld()) return DOWN_FSM;
    fsmWindow().setArrowCursor();
    return 0;
}

int DropSignal(int, int) {
    Env *env = gEnv;
    fsmWindow().setArrowCursor();
    // The move is closed before the lookup, so it ends even if no signal lies under the cursor.
    env->moveSignal = -1;
    env->moveObject = -1;
    const int i = indexOfKindUnderCursor(env, SIGNAL_Q9);
    if (i >= 0) {
        Q9Obj *s = env->signalTab[i];
        insertMarked(s, env);
        DrawHotSignal(s);
    }
    endDropPath();
    if (buttonHeld()) return DOWN_FSM;
    fsmWindow().setArrowCursor();
    return 0;
}
