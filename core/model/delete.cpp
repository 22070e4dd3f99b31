// delete.cpp: deleting objects and keeping their connections on new terminals.
#include "model/delete.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "model/childtable.h"
#include "frame/strlist.h"
#include "model/connections.h"
#include "model/create.h"
#include "model/diagram.h"
#include "model/model_common.h"
#include "model/model_inner.h"

using namespace model_detail;

namespace {
// Deletes single objects by table index and whole selections, and lets the user keep connections
// that would lose an end. Flows, signals and links are erased, unhooked at both ends and
// destroyed. An area object first has its connection lists emptied one entry at a time: each
// connection is deleted or moved to a new terminal, and a cancel stops the whole deletion. Message
// boxes let the program run, so after the questions the code checks that the window and the
// objects still exist before touching them. The Env's tables and the list of set-aside objects are
// shared by all steps.
const char *const kFile = "delete";


// The objects deleteMarkedObjects has set aside; entries of destroyed objects are cleared so a
// later object at the same address is not taken for them.
Q9Obj **g_aside = nullptr;
// How many entries of g_aside are in use. Outside deleteMarkedObjects the list is NULL and the
// count 0.
int g_asideCount = 0;

void forget(Env *env, Q9Obj *o) {
    // Every current slot that may hold the object is cleared, so that no slot keeps the address of
    // a freed object. A new current slot in the Env that can hold a deletable object belongs in
    // this list.
    for (Q9Obj **c : {&env->current_object, &env->current_event, &env->current_link, &env->current_pipe,
                      &env->current_resource, &env->current_rect, &env->current_reference, &env->current_signal,
                      &env->current_store, &env->current_terminal})
        if (*c == o) *c = nullptr;
    // Without a current object the border takes over. The border must therefore already be out of
    // env->border when it is itself the object being forgotten.
    if (!env->current_object) env->current_object = env->border;
    int m = findPtrIndex(env->markTab, &env->nextMarked, o);
    if (m >= 0) removePtrAt(env->markTab, &env->nextMarked, m);
    // Entries are cleared in place and not closed up, so the count and the other positions stay
    // valid for the loop in deleteMarkedObjects.
    for (int i = 0; i < g_asideCount; ++i)
        if (g_aside[i] == o) g_aside[i] = nullptr;
}

// Out of the kind table and the object table, then destroyed.
void removeAndDestroy(Env *env, Q9Obj *o) {
    // The id selects the table, so this has to run while the object still exists. All references
    // go first and the memory last.
    EnvKindTable t = envKindTable(env, o->id);
    if (t.table) removePtrAt(t.table, t.count, findPtrIndex(t.table, t.count, o));
    removeFromObjTab(env, findPtrIndex(env->objTab, &env->nextObj, o));
    forget(env, o);
    free_object(o, ARTICLES_RELEASED);
}

// Returns the counter itself so that the caller can lower it; NULL for a kind that is not counted.
int32_t *signalKindCount(Process *p, int kind) {
    switch (kind) {
    case SIGNAL_START: return &p->startSignals;
    case SIGNAL_STOP: return &p->stopSignals;
    case SIGNAL_GENERAL: return &p->generalSignals;
    default: return nullptr;
    }
}

// A process loses an incoming signal: its kind's count and the sideways shift of the others.
void processLosesSignal(Env *env, Process *p, Signal *s) {
    // Looked up before the removal, because afterwards the later signals have moved down one
    // place. It stays -1 when the signal is not in the list.
    int position = -1;
    for (int32_t i = 0; i < clampTo(p->inSignalCount, 0, Q9_CONN_MAX); ++i)
        if (p->inSignals[i] == s) position = i;
    deleteInsignal(s, p);
    if (int32_t *c = signalKindCount(p, s->signalKind))
        if (*c > 0) --*c;
    const Q9Rect wr = windowScreenRect(env->hwnd);
    for (int32_t i = 0; i < clampTo(p->inSignalCount, 0, Q9_CONN_MAX); ++i) {
        Signal *o = static_cast<Signal *>(p->inSignals[i]);
        // Only signals of the removed one's kind close the gap; the other kinds keep their places.
        if (!o || o->signalKind != s->signalKind) continue;
        int32_t dx = 0;
        if (s->signalKind == SIGNAL_START)
            dx = -3;
        else if (s->signalKind == SIGNAL_STOP)
            dx = 3;
        else if (s->signalKind == SIGNAL_GENERAL) {
            // Positions are counted in the list as it was before the removal.
            const int oldPosition = position >= 0 && i >= position ? i + 1 : i;
            // Only signals whose old position has the same parity as the removed one move. In the
            // example above that is the one from position 3.
            if (position < 0 || oldPosition % 2 != position % 2) continue;
            // Both sides move towards the point 50 right of the process's left edge. With the edge
            // at 100, a signal at 160 goes to 157 and one at 140 goes to 143.
            dx = (int64_t)o->last.mx2 > (int64_t)p->mRect.left + 50 ? -3 : 3;
        }
        // The whole last segment moves with the end of the middle one: moving only its start
        // would tilt it off the vertical.
        o->last.mx1 = saturate32((int64_t)o->last.mx1 + dx);
        o->last.mx2 = saturate32((int64_t)o->last.mx2 + dx);
        o->middle.mx2 = saturate32((int64_t)o->middle.mx2 + dx);
        recalcKind(o, wr, env);
    }
}

void deleteFlow(Env *env, Pipe *f) {
    // Painting in the background pen erases the flow, and it has to happen while its coordinates
    // and ends are still intact.
    drawPipe(f, env, env->pens[PEN_BACKGROUND], env->windowDC, env->bufferDC);
    if (f->source) deleteOutflow(f, f->source);
    if (f->target) {
        deleteInflow(f, f->target);
        if (f->target->id == PROCESS_Q9) {
            Process *p = static_cast<Process *>(f->target);
            if (p->deliveryFlow == f) {
                p->deliveryFlow = nullptr;
                p->deliveryCount = 0;
            }
        }
    }
    removeAndDestroy(env, f);
    env->changeCount = 1;
}

void deleteSignal(Env *env, Signal *s) {
    drawSignal(s, env, env->pens[PEN_BACKGROUND], env->windowDC, env->bufferDC);
    if (s->source) deleteOutsignal(s, s->source);
    if (s->target) {
        // A process also counts its signals by kind and shifts those that remain, so it needs more
        // than a plain removal from the list.
        if (s->target->id == PROCESS_Q9)
            processLosesSignal(env, static_cast<Process *>(s->target), s);
        else
            deleteInsignal(s, s->target);
    }
    removeAndDestroy(env, s);
    env->changeCount = 1;
}

void takeOutLinkAtSource(Link *l, Q9Obj *o) {
    if (!o) return;
    if (o->id == TERMINAL_Q9) {
        Terminal *t = static_cast<Terminal *>(o);
        // A terminal has one slot for an outgoing link, and it is emptied only if it holds this
        // very link.
        if (t->outLink == l) {
            t->outLink = nullptr;
            t->outLinkCount = 0;
        }
    } else {
        remove_outlink_by_kind(l, o);
    }
}

void takeOutLinkAtTarget(Link *l, Q9Obj *o) {
    if (!o) return;
    // A reference keeps its incoming links in a list that is handled directly; the other kinds go
    // through the common routine.
    if (o->id == REFERENCE_Q9) {
        Reference *r = static_cast<Reference *>(o);
        removeBounded(r->inLinks, &r->inLinkCount, Q9_CONN_MAX, l);
    } else {
        remove_link_by_kind(l, o);
    }
}

void deleteLinkObject(Env *env, Link *l) {
    drawLink(l, env, env->pens[PEN_BACKGROUND], env->windowDC, env->bufferDC);
    // Both helpers accept a NULL end, so a link that is attached at one end only can be deleted
    // too.
    takeOutLinkAtSource(l, l->source);
    takeOutLinkAtTarget(l, l->target);
    removeAndDestroy(env, l);
    env->changeCount = 1;
}

// The words are returned untranslated and the caller passes them to translate. NULL means a kind
// that cannot be asked about, which the caller treats as an internal error.
const char *removedKindWord(const Q9Obj *o) {
    switch (o->id) {
    case PROCESS_Q9: return "processen";
    case EVENT_Q9: return "händelsen";
    case STORE_Q9: return "lagret";
    case TERMINAL_Q9: return "terminalen";
    case RESOURCE_Q9: return "resursen";
    case REFERENCE_Q9: return "referesen";
    default: return nullptr;
    }
}

const char *connectionKindWord(const Q9Obj *c) {
    switch (c->id) {
    case PIPE_Q9: return "flödet";
    case SIGNAL_Q9: return "signalen";
    case LINK_Q9: return "länken";
    default: return "";
    }
}

// One connection list of an area object: a pointer to its entries and its count.
struct AreaList {
    Q9Obj **items;
    // A pointer into the object, not a copy: the deletion loop has to see the list shrink while
    // connections are taken away.
    int32_t *count;
    int max;
    // Seen from the object being removed: CONN_INTO_REMOVED means that it is the connection's
    // target.
    int direction;
};

// Signals before flows, each inward list before the outward one, then what the kind keeps
// besides (a process's delivery slot, the links).
int areaLists(Q9Obj *o, AreaList out[6]) {
    // Six entries are enough because there are at most four role lists and two more of the kind's
    // own, as for a process or a terminal. A third list for one of those kinds would need a larger
    // array here and in deleteGraphicalAreaobj.
    int n = 0;
    auto add = [&](Q9Obj **items, int32_t *count, int max, int direction) { out[n++] = AreaList{items, count, max, direction}; };
    for (ConnRole role : {CONN_IN_SIGNAL, CONN_OUT_SIGNAL, CONN_IN_FLOW, CONN_OUT_FLOW}) {
        ConnList l = connectionList(o, role);
        const bool in = role == CONN_IN_SIGNAL || role == CONN_IN_FLOW;
        // Roles the kind does not have come back without items and are left out.
        if (l.items) add(l.items, l.count, l.room, in ? CONN_INTO_REMOVED : CONN_OUT_OF_REMOVED);
    }
    switch (o->id) {
    case PROCESS_Q9: {
        Process *p = static_cast<Process *>(o);
        add(&p->deliveryFlow, &p->deliveryCount, 1, CONN_OUT_OF_REMOVED); // an outgoing flow in a slot of its own
        add(p->links, &p->linkCount, Q9_CONN_MAX, CONN_INTO_REMOVED);
        break;
    }
    case TERMINAL_Q9: {
        Terminal *t = static_cast<Terminal *>(o);
        add(&t->inLink, &t->inLinkCount, 1, CONN_INTO_REMOVED);
        add(&t->outLink, &t->outLinkCount, 1, CONN_OUT_OF_REMOVED);
        break;
    }
    case RESOURCE_Q9: {
        Resource *r = static_cast<Resource *>(o);
        add(r->outLinks, &r->outLinkCount, Q9_CONN_MAX, CONN_OUT_OF_REMOVED);
        break;
    }
    case REFERENCE_Q9: {
        Reference *r = static_cast<Reference *>(o);
        add(r->inLinks, &r->inLinkCount, Q9_CONN_MAX, CONN_INTO_REMOVED);
        break;
    }
    default: break;
    }
    return n;
}

// ---- the new terminal -------------------------------------------------------------------------

enum Side { SIDE_NONE, SIDE_LEFT, SIDE_ABOVE, SIDE_RIGHT, SIDE_BELOW };

// The terminal is 20 by 20 and touches the point with the middle of one side. For 300, 200 and
// SIDE_LEFT it is 280, 190, 300, 210. The default case also takes SIDE_NONE; the caller discards
// that rectangle.
Q9Rect terminalAt(Q9Point p, Side side) {
    const int64_t x = p.x, y = p.y;
    switch (side) {
    case SIDE_LEFT: return Q9Rect{saturate32(x - 20), saturate32(y - 10), saturate32(x), saturate32(y + 10)};
    case SIDE_ABOVE: return Q9Rect{saturate32(x - 10), saturate32(y - 20), saturate32(x + 10), saturate32(y)};
    case SIDE_RIGHT: return Q9Rect{saturate32(x), saturate32(y - 10), saturate32(x + 20), saturate32(y + 10)};
    default: return Q9Rect{saturate32(x - 10), saturate32(y), saturate32(x + 10), saturate32(y + 20)};
    }
}

// The point and side of the table of placements; SIDE_NONE for the other combinations.
Side placement(const Q9Obj *removed, Q9Obj *c, int direction, Q9Point *p) {
    // The point is written only when a side is returned, so for SIDE_NONE the caller's value stays
    // as it was.
    const int k = removed->id;
    switch (c->id) {
    case PIPE_Q9: {
        const Pipe *f = static_cast<const Pipe *>(c);
        // When the removed object was the source, the terminal goes to the flow's first point, on
        // its left; when it was the target, to the last point, on its right. The flow itself does
        // not have to move.
        if (direction == CONN_OUT_OF_REMOVED && (k == PROCESS_Q9 || k == STORE_Q9 || k == REFERENCE_Q9)) {
            *p = f->mK[0];
            return SIDE_LEFT;
        }
        if (direction == CONN_INTO_REMOVED && (k == PROCESS_Q9 || k == STORE_Q9 || k == REFERENCE_Q9 || k == RESOURCE_Q9)) {
            *p = f->mK[3];
            return SIDE_RIGHT;
        }
        return SIDE_NONE;
    }
    case SIGNAL_Q9: {
        const Signal *s = static_cast<const Signal *>(c);
        // For a process the point lies one minimum segment length above the signal's start.
        // rtoia_replaceWithTerminal raises the start by the same amount, and the two must agree or
        // the signal will not meet its terminal. For other sources the start is used as it is.
        if (direction == CONN_OUT_OF_REMOVED && (k == PROCESS_Q9 || k == REFERENCE_Q9 || k == EVENT_Q9)) {
            *p = Q9Point{s->first.mx1, k == PROCESS_Q9 ? saturate32((int64_t)s->first.my1 - signalMinSegmentLength(SIGNAL_SEG_FIRST))
                                                       : s->first.my1};
            return SIDE_ABOVE;
        }
        if (direction == CONN_INTO_REMOVED && (k == PROCESS_Q9 || k == REFERENCE_Q9)) {
            *p = Q9Point{s->last.mx2, s->last.my2};
            return SIDE_BELOW;
        }
        return SIDE_NONE;
    }
    case LINK_Q9: {
        const Link *l = static_cast<const Link *>(c);
        // The terminal reaches one unit past the link's end: with my2 = 100 it spans 81 to 101.
        if (direction == CONN_INTO_REMOVED && k == PROCESS_Q9) {
            *p = Q9Point{l->mx2, saturate32((int64_t)l->my2 + 1)};
            return SIDE_ABOVE;
        }
        if (direction == CONN_OUT_OF_REMOVED && k == RESOURCE_Q9) {
            *p = Q9Point{l->mx1, l->my1};
            return SIDE_BELOW;
        }
        return SIDE_NONE;
    }
    default: return SIDE_NONE;
    }
}

// The deleting diagram's window as registered now with this Env: a box lets the program run and
// the user may close the window meanwhile. Empty (never gone) for an Env of no window.
DiagramWatch watchOf(const Env *env) {
    return diagramStillOpen(env->hwnd, env) ? DiagramWatch{env->hwnd, env} : DiagramWatch{nullptr, nullptr};
}

// Compares the address with the table's entries, so it can be asked about an object that may
// already be destroyed.
bool inObjTab(Env *env, const Q9Obj *o) { return findPtrIndex(env->objTab, &env->nextObj, o) >= 0; }

bool insideDiagram(const Env *env, const Q9Rect &r) {
    // With dia_maxX = 1000 a terminal may lie from 16 to 985. The sum is formed in 64 bits so that
    // a small maximum cannot wrap.
    return r.left >= 16 && r.top >= 16 && (int64_t)r.right <= (int64_t)env->dia_maxX - 15 &&
           (int64_t)r.bottom <= (int64_t)env->dia_maxY - 15;
}

// Tells the user that keeping this connection needs one terminal more than the diagram can hold,
// so the deletion cannot be completed.
void tooManyBox(Env *env, Q9Obj *c) {
    const char *noun = object_kind_name(c, KIND_NOUN_DEFINITE);
    char title[128];
    std::snprintf(title, sizeof title, translate("Information - Q9Forge %s"), "Vantage");
    lockedBoxF(env->hwnd, env->hwnd, Q9_MB_ICONINFORMATION, title, "%s%s %s %s %s %s.\n%s %d.\n%s\n\n%s", "", translate("Om"), noun,
                get_object_label(c), translate("ska sparas måste först en terminal skapas och kopplas till"), noun,
                translate("Detta skulle medföra att antalet objekt temporärt skulle bli fler än"), (int)DIAGRAM_OWN_OBJECTS,
                translate("Därför går inte borttaget att slutföra."), translate("Minska antalet objekt och försök igen."));
}

// Moves the connection's end from the removed object to the terminal. 1 when attached.
int attach(Env *env, Q9Obj *removed, Q9Obj *c, int direction, Terminal *t) {
    // In each case the connection leaves the removed object's list first, and its source or target
    // is set only once the terminal has accepted it. An insert result below 1 means refused.
    switch (c->id) {
    case PIPE_Q9: {
        Pipe *f = static_cast<Pipe *>(c);
        if (direction == CONN_INTO_REMOVED) {
            deleteInflow(f, removed);
            if (insertInFlowToTerminal(t, f) < 1) return 0;
            f->target = t;
        } else {
            deleteOutflow(f, removed);
            if (insertOutFlowToTerminal(t, f) < 1) return 0;
            f->source = t;
        }
        return 1;
    }
    case SIGNAL_Q9: {
        Signal *s = static_cast<Signal *>(c);
        if (direction == CONN_INTO_REMOVED) {
            if (removed->id == PROCESS_Q9)
                processLosesSignal(env, static_cast<Process *>(removed), s);
            else
                deleteInsignal(s, removed);
            if (insertInSignalToTerminal(t, s) < 1) return 0;
            s->target = t;
            // Reset only now, because processLosesSignal reads the kind to find the counter and
            // the signals to shift.
            s->signalKind = SIGNAL_NONE;
        } else {
            deleteOutsignal(s, removed);
            if (insertOutSignalToTerminal(t, s) < 1) return 0;
            s->source = t;
            // The kind of the source is stored beside the pointer and has to change with it.
            s->sourceKind = TERMINAL_Q9;
        }
        return 1;
    }
    case LINK_Q9: {
        Link *l = static_cast<Link *>(c);
        if (direction == CONN_INTO_REMOVED) {
            takeOutLinkAtTarget(l, removed);
            if (insertInLinkToTerminal(t, l) < 1) return 0;
            l->target = t;
        } else {
            takeOutLinkAtSource(l, removed);
            if (insertOutLinkToTerminal(t, l) < 1) return 0;
            l->source = t;
        }
        return 1;
    }
    default: return 0;
    }
}
} // namespace

static void w_deleteX(Q9Obj *object) { free_object(object, ARTICLES_RELEASED); }

namespace {
// A row other than "ID" is something the user registered, whatever kind of connection holds it.
bool onlyIdRows(const Q9List *rows) {
    // A missing list counts as ID rows only, and empty entries are passed over.
    for (uint32_t i = 0; rows && i < rows->count; ++i) {
        const attribute *a = static_cast<const attribute *>(rows->elements[i]);
        if (a && !isIdColumn(a->column)) return false;
    }
    return true;
}
} // namespace

// Decides whether the user is asked before the connection goes along with an object. A connection
// is plain while its designation still equals its name, it has no text lines and no picture, and
// its rows are ID rows; one deviation is enough to return 1. A flow must also not have avancerat
// set.
int connectionHasRegisteredData(const Q9Obj *c) {
    if (!c) return 0;
    switch (c->id) {
    case PIPE_Q9: {
        const Pipe *f = static_cast<const Pipe *>(c);
        const bool plain = !f->avancerat && std::strcmp(f->props.designation, f->name) == 0 &&
                           strlist_count(f->props.freeText) <= 0 && (!f->props.pictures || f->props.pictures->count == 0) &&
                           onlyIdRows(f->attributes);
        return plain ? 0 : 1;
    }
    case SIGNAL_Q9: {
        const Signal *s = static_cast<const Signal *>(c);
        const bool plain = strlist_count(s->props.lines) <= 0 && std::strcmp(s->props.designation, s->name) == 0 &&
                           s->props.picture[0] == 0 && onlyIdRows(s->attributes);
        return plain ? 0 : 1;
    }
    case LINK_Q9: {
        const Link *l = static_cast<const Link *>(c);
        const bool plain = strlist_count(l->props.lines) <= 0 && std::strcmp(l->props.designation, l->name) == 0 &&
                           l->props.picture[0] == 0 && onlyIdRows(l->attributes);
        return plain ? 0 : 1;
    }
    default: return 0;
    }
}

// 1 when the connection now hangs on a new terminal.
static int rtoia_replaceWithTerminal(Q9Obj *removed, Q9Obj *c, int direction, Env *env) {
    if (!removed || !c || !env) return 0;
    // A terminal is not replaced by another terminal. As with every 0 from here, the caller turns
    // this into a cancelled deletion.
    if (removed->id == TERMINAL_Q9) return 0;
    // The new terminal needs a place in both tables, and this is tested before anything has been
    // changed.
    if (env->nextObj >= ENV_TABLE_SIZE || env->nextTerminal >= ENV_TABLE_SIZE) {
        tooManyBox(env, c);
        return 0;
    }
    Q9Point p{0, 0};
    // Place and limits are settled before the terminal is created, so a refusal leaves the diagram
    // as it was.
    const Side side = placement(removed, c, direction, &p);
    const Q9Rect r = terminalAt(p, side);
    if (side == SIDE_NONE || !insideDiagram(env, r)) {
        lockedBoxF(env->hwnd, env->hwnd, 0, translate("Q9 - geometrisk begränsning"), "%s",
                    translate("kunde inte hitta en tillåten placering för den nya terminalen"));
        return 0;
    }
    // The count must grow by exactly one; only then is the last entry of the terminal table
    // certain to be the new terminal.
    const int32_t before = env->nextTerminal;
    if (!create_terminal_raw(env->hwnd, env, r.left, r.top, r.right, r.bottom) || env->nextTerminal != before + 1) {
        tooManyBox(env, c);
        return 0;
    }
    Terminal *t = static_cast<Terminal *>(env->terminalTab[env->nextTerminal - 1]);
    // A signal leaving a process gets a first segment of its own down from the terminal.
    Signal *lifted = nullptr;
    // The signal's geometry changes before attach is known to succeed, so the old segment and
    // source kind are kept for putting back.
    SignalSegment keptFirst{};
    int32_t keptKind = 0;
    if (c->id == SIGNAL_Q9 && direction == CONN_OUT_OF_REMOVED && removed->id == PROCESS_Q9) {
        lifted = static_cast<Signal *>(c);
        keptFirst = lifted->first;
        keptKind = lifted->sourceKind;
        // The start moves up to the lower edge of the terminal placed above. A start at 300 with a
        // minimum length L moves to 300 - L, the same y that placement returned.
        lifted->first.my1 = saturate32((int64_t)lifted->first.my1 - signalMinSegmentLength(SIGNAL_SEG_FIRST));
        recalcKind(lifted, windowScreenRect(env->hwnd), env);
    }
    if (attach(env, removed, c, direction, t)) {
        // createRaw made the terminal current and marked the cursor as inside it, as for an object
        // placed by hand. That is undone here, since the cursor need not be anywhere near.
        env->current_terminal = nullptr;
        t->inside = 0;
        env->current_object = env->border;
        drawDiagram(env, env->pens[PEN_BLACK], env->windowDC, env->bufferDC);
        return 1;
    }
    // The old geometry is restored first and the terminal destroyed after that; the box comes
    // last, when the tables are in order again, because it lets the program run.
    if (lifted) {
        lifted->first = keptFirst;
        lifted->sourceKind = keptKind;
        recalcKind(lifted, windowScreenRect(env->hwnd), env);
    }
    removeAndDestroy(env, t);
    lockedBoxF(env->hwnd, env->hwnd, 0, translate("Q9 - internt fel"), "%s\n\n%s \"%s\" %s", translate("Kunde inte skapa den nya terminalen korrekt"),
                translate("Borttagning av"), get_object_label(removed), translate("avbryts"));
    return 0;
}

// Direction 1: the connection runs into the removed object; 0: out of it. 1 when cancelled.
static int rtoia_removeThreadObj(Q9Obj *removed, Q9Obj *c, int direction, Env *env) {
    // Ids outside this range mean a damaged object or table. Returning 1 stops the deletion
    // instead of going on with it.
    if (!removed || !c || !env || removed->id < PIPE_Q9 || removed->id > TEXTNOTE_Q9 || c->id < PIPE_Q9 ||
        c->id > TEXTNOTE_Q9) {
        panic(kFile, __LINE__);
        return 1;
    }
    // No is the default, so a connection goes without a question when it holds nothing registered
    // or is itself marked for deletion.
    int answer = Q9_IDNO;
    const bool markedToo = findPtrIndex(env->markTab, &env->nextMarked, c) >= 0;
    if (!markedToo && connectionHasRegisteredData(c)) {
        const char *rw = removedKindWord(removed);
        if (!rw) {
            panic(kFile, __LINE__);
            return 1;
        }
        const char *cw = translate(connectionKindWord(c));
        // Taken before the box opens; afterwards the Env may no longer be there to ask.
        const DiagramWatch watch = watchOf(env);
        answer = lockedBoxF(env->hwnd, env->hwnd, Q9_MB_YESNOCANCEL | Q9_MB_ICONEXCLAMATION, translate("Q9 - borttag av objekt"),
                             "%s %s [ %s ],\n%s %s [ %s ] %s %s %s\n%s.\n\n%s %s?\n\n      %s,\t%s %s %s\t\n      %s,\t%s %s\t\n"
                             "      %s,\t%s\t\n\n",
                             translate("Du har valt att ta bort"), translate(rw), removed->name, translate("till den hör"), cw,
                             c->name, translate("och"), cw, translate("innehåller"), translate("registrerade uppgifter"),
                             translate("Vill du behålla"), cw, translate("Tryck Ja"), translate("om du vill låta"), cw,
                             translate("ligga kvar"), translate("Tryck Nej"), translate("om du vill ta bort"), cw,
                             translate("Tryck Avbryt"), translate("om du vill avbryta operationen"));
        // With the window gone nothing more is touched; with either object gone the rest of
        // the deletion is not what was asked.
        if (diagramGone(watch) || !inObjTab(env, removed) || !inObjTab(env, c)) return 1;
    }
    (void)direction;
    if (answer == Q9_IDCANCEL) return 1;
    // If the terminal cannot be made the deletion is cancelled, so that a connection the user
    // chose to keep is not lost.
    if (answer == Q9_IDYES) return rtoia_replaceWithTerminal(removed, c, direction, env) ? 0 : 1;
    int m = findPtrIndex(env->markTab, &env->nextMarked, c);
    if (m >= 0) removePtrAt(env->markTab, &env->nextMarked, m);
    // Looked up at this point and not earlier, because the table may have changed while the box
    // was open.
    const int index = findPtrIndex(env->objTab, &env->nextObj, c);
    if (index < 0) {
        panic(kFile, __LINE__);
        return 1;
    }
    // The connection kinds take the direct branches of delete_q9obj, which unhook it from the list
    // the caller is working through.
    delete_q9obj(env, index);
    return 0;
}

static void deleteGraphicalAreaobj(Env *env, int, Q9Obj *o, int *cancelled) {
    // Lets the code below write the flag even when the caller passes NULL.
    int dummy = 0;
    if (!cancelled) cancelled = &dummy;
    *cancelled = 0;
    if (!env || !o) return;
    AreaList lists[6];
    const int n = areaLists(o, lists);
    for (int l = 0; l < n && !*cancelled; ++l) {
        const AreaList &list = lists[l];
        // Reads the count afresh at each call and holds it to 0 to max; an empty list gives -1,
        // which ends the loop.
        auto last = [&]() { return (*list.count < 0 ? 0 : (*list.count > list.max ? list.max : *list.count)) - 1; };
        // Works from the end, since each handled connection leaves the list. With three entries,
        // index 2 is followed by 1. If two entries went at once, the count is 1 and the next index
        // is 0, not 1.
        int i = last();
        while (i >= 0 && !*cancelled) {
            Q9Obj *c = list.items[i];
            if (c) {
                *cancelled = rtoia_removeThreadObj(o, c, list.direction, env);
                if (*cancelled) return; // the lists may have gone with the window
            } else {
                removeBounded(list.items, list.count, list.max, nullptr); // a hole is dropped
            }
            // The handled connection has left the list; never step back up.
            i = i - 1 < last() ? i - 1 : last();
        }
    }
    // The object stays, but connections handled before the cancel remain deleted or moved to their
    // new terminals.
    if (*cancelled) return;
    EnvKindTable t = envKindTable(env, o->id);
    if (t.table) removePtrAt(t.table, t.count, findPtrIndex(t.table, t.count, o));
    removeFromObjTab(env, findPtrIndex(env->objTab, &env->nextObj, o));
    // Already out of the tables but not yet freed: erasing it still needs its coordinates.
    drawAreaObject(o, env, env->pens[PEN_BACKGROUND]);
    forget(env, o);
    w_deleteX(o);
    env->changeCount = 1;
}

int delete_q9obj(Env *env, int index) {
    if (!env) return 0;
    // Also catches the -1 of a failed table search, so callers may pass a search result straight
    // on.
    if (index < 0 || index >= env->nextObj || index >= ENV_TABLE_SIZE || !env->objTab[index]) {
        messageBoxF(env->hwnd, 0, translate("Systemfel"), "%s",
                    translate("Fel i Q9.\nObjektet som skulle tas bort kunde inte hittas.\nFör musmarkören ut och in över objektet "
                              "och försök igen"));
        return 0;
    }
    Q9Obj *o = env->objTab[index];
    int answer = 1;
    switch (o->id) {
    case PIPE_Q9: deleteFlow(env, static_cast<Pipe *>(o)); break;
    case SIGNAL_Q9: deleteSignal(env, static_cast<Signal *>(o)); break;
    case LINK_Q9: deleteLinkObject(env, static_cast<Link *>(o)); break;
    case PROCESS_Q9:
    case EVENT_Q9:
    case STORE_Q9:
    case TERMINAL_Q9:
    case RESOURCE_Q9:
    case REFERENCE_Q9: {
        const int32_t terminalsBefore = env->nextTerminal;
        // The label and the noun are fetched before the deletion. The message below may come after
        // a cancel caused by the object's disappearing, when it can no longer be asked.
        char label[Q9_NAME_SIZE * 4];
        copyBounded(label, sizeof label, get_object_label(o));
        const char *noun = object_kind_name(o, KIND_NOUN_DEFINITE);
        int cancelled = 0;
        const DiagramWatch watch = watchOf(env);
        deleteGraphicalAreaobj(env, index, o, &cancelled);
        // Once the window is gone the Env must not be read, so this test comes before any other
        // use of it.
        if (diagramGone(watch)) return 0;
        if (cancelled) {
            answer = 0;
            // A cancel may come after some connections were already moved. Their terminals can lie
            // behind the object that stayed, so the user is told where to look.
            if (env->nextTerminal > terminalsBefore)
                lockedBoxF(env->hwnd, env->hwnd, Q9_MB_ICONINFORMATION, translate("Q9 - information"),
                            "%s.\n\n%s %s \"%s\".\n%s %s \"%s\" %s.\n", translate("En eller flera nya terminaler har skapats"),
                            translate("Dessa kan ligga dolda bakom"), noun, label, translate("Flytta på"), noun, label,
                            translate("så syns terminalerna"));
            if (diagramGone(watch)) return 0;
        }
        break;
    }
    case BORDER_Q9:
        removeFromObjTab(env, index);
        // Cleared before forget, which would otherwise make this same border the current object
        // again just before it is freed.
        if (env->border == o) env->border = nullptr;
        forget(env, o);
        if (env->current_object == o) env->current_object = nullptr;
        free_object(o, ARTICLES_RELEASED);
        answer = 0;
        break;
    case MARGIN_Q9:
        // Taken out of the table too: a destroyed margin left in it would be drawn and freed again.
        removeFromObjTab(env, index);
        free_object(o, ARTICLES_RELEASED);
        break;
    default:
        messageBoxF(env->hwnd, 0, "delete_q9obj", "Undefined id %d", o->id);
        panic(kFile, __LINE__);
        return 0;
    }
    // Erasing in the background pen also paints over whatever lay under the object, so the whole
    // diagram is drawn again.
    drawDiagram(env, env->pens[PEN_BLACK], env->windowDC, env->bufferDC);
    showLayerStatus(env, env->current_object ? env->current_object : env->border);
    return answer;
}

static int confirmDelete(Q9Window window, const char *kindNoun, const char *label) {
    // The sentence alone is the term: a term file's line cannot hold the line breaks round it.
    char question[2048];
    // The translated sentence is the format string: a translation must keep both %s, the kind
    // first and the label second. Missing texts are left empty, and a question that is too long is
    // cut off.
    std::snprintf(question, sizeof question, translate("Vill du ta bort %s %s?"), kindNoun ? kindNoun : "",
                  label ? label : "");
    return lockedBoxF(window, window, Q9_MB_YESNO | Q9_MB_ICONEXCLAMATION, translate("Bekräfta borttag"), "\n%s\n\n\n",
                      question);
}

static int deleteMarked(Q9Obj *o, Env *env) {
    if (!o || !env) return 0;
    // These kinds are not deleted through a selection, and neither is an object that has lost its
    // mark. The 0 makes the caller set them aside.
    if (o->id == MARGIN_Q9 || o->id == BORDER_Q9 || o->id == TEXTNOTE_Q9) return 0;
    if (!get_marked_object(o)) return 0;
    const int index = findPtrIndex(env->objTab, &env->nextObj, o);
    return delete_q9obj(env, index);
}

int deleteMarkedObjects(Env *env) {
    if (!env) return 0;
    Q9Obj *aside[ENV_TABLE_SIZE];
    // The list is a local array reached through a global pointer. The outer values are kept
    // because a box could let a second run start, and every way out has to put them back before
    // the array goes out of scope.
    Q9Obj **outerAside = g_aside;
    const int outerCount = g_asideCount;
    g_aside = aside;
    g_asideCount = 0;
    int deleted = 0;
    const DiagramWatch watch = watchOf(env);
    bool gone = false;
    // Takes the last marked object each time until the table is empty, so every round must shorten
    // it. If the last of three is refused and the other two are confirmed, the table empties and
    // the refused one is marked again at the end.
    while (env->nextMarked > 0) {
        const int32_t before = env->nextMarked;
        Q9Obj *o = env->markTab[before - 1];
        bool setAside = false;
        if (!o) {
            removePtrAt(env->markTab, &env->nextMarked, before - 1);
            continue;
        }
        // Kinds that deleteMarked refuses anyway are not asked about. Without a question the
        // answer counts as yes.
        const bool ask = env->askBeforeDelete && o->id != MARGIN_Q9 && o->id != BORDER_Q9 && o->id != TEXTNOTE_Q9;
        const int answer = ask ? confirmDelete(env->hwnd, object_kind_name(o, KIND_NOUN_DEFINITE), get_object_label(o)) : Q9_IDYES;
        if (ask && (diagramGone(watch) || !inObjTab(env, o))) {
            // The window went with the box, or the object did: only its pointer is compared now.
            if ((gone = diagramGone(watch))) break;
            const int m = findPtrIndex(env->markTab, &env->nextMarked, o);
            if (m >= 0) removePtrAt(env->markTab, &env->nextMarked, m);
            // If the count has still not fallen below where the round began, the last entry is
            // dropped so that the loop is sure to end.
            if (env->nextMarked >= before) removePtrAt(env->markTab, &env->nextMarked, env->nextMarked - 1);
            continue;
        }
        if (answer != Q9_IDYES) {
            // A refused object loses its mark for now, so the table can be emptied, and gets it
            // back after the loop.
            set_marked_object(o, 0);
            setAside = true;
        } else {
            // Noted before the deletion; afterwards the pointer may be compared but not followed.
            const bool wasCurrent = env->current_object == o;
            const int r = deleteMarked(o, env);
            if ((gone = diagramGone(watch))) break;
            if (r) {
                ++deleted;
            } else if (findPtrIndex(env->objTab, &env->nextObj, o) >= 0) {
                // Not deleted but still in the diagram, for example after a cancelled question
                // about a connection: it is treated like a refused one.
                if (o->id != BORDER_Q9 && o->id != MARGIN_Q9 && o->id != TEXTNOTE_Q9) set_marked_object(o, 0);
                setAside = true;
            }
            if (wasCurrent) env->current_object = env->border;
        }
        if (setAside && g_asideCount < ENV_TABLE_SIZE) aside[g_asideCount++] = o;
        const int m = findPtrIndex(env->markTab, &env->nextMarked, o);
        if (m >= 0) removePtrAt(env->markTab, &env->nextMarked, m);
        if (env->nextMarked >= before) removePtrAt(env->markTab, &env->nextMarked, env->nextMarked - 1);
    }
    // The Env went with the window, so only the globals are restored; neither the marks nor the
    // modified flag can be touched.
    if (gone) {
        g_aside = outerAside;
        g_asideCount = outerCount;
        return deleted;
    }
    if (deleted) setChildModified(env, 1);
    for (int i = 0; i < g_asideCount; ++i) {
        Q9Obj *o = aside[i];
        // A set-aside object may have gone later together with another one. forget has then
        // cleared its entry, and the table search covers the rest.
        if (!o || findPtrIndex(env->objTab, &env->nextObj, o) < 0) continue;
        if (o->id == BORDER_Q9 || o->id == MARGIN_Q9 || o->id == TEXTNOTE_Q9) continue;
        // The mark, the entry in the table of marked objects and the drawing are restored
        // together, so the selection ends up holding what was not deleted.
        set_marked_object(o, 1);
        insertMarked(o, env);
        drawObject(o, env, env->pens[PEN_BLACK], env->windowDC, env->bufferDC);
    }
    g_aside = outerAside;
    g_asideCount = outerCount;
    return deleted;
}
