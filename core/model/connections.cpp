// connections.cpp: the connection lists of end objects by kind.
#include "model/connections.h"

#include "model/model_common.h"

using namespace model_detail;

namespace {
// Enters lines into the lists of end objects and takes them out again, choosing the list by the
// object's kind. Entering goes through the add and insert functions, which cast to the kind and
// call its own insert function. Taking out goes through removeFromEnd, which asks connectionList
// for the entries, count and room of a role and then edits the object in place. endKeepsLine uses
// the same lookup to test membership, so a new kind or role has to be added to connectionList for
// both.
const char *const kFile = "object";

// Shows the id and the calling line in a box and returns 0, which the add functions pass on as
// their result. A null object is shown as id 0.
int unknownKind(const Q9Obj *o, int line) {
    messageBoxF(nullptr, 0, "System message", "unknow object id = %d\nat %d in %s", o ? o->id : 0, line, kFile);
    return 0;
}

// A single slot as a list of one.
void clearSlot(Q9Obj **slot, int32_t *count, const Q9Obj *connection) {
    // The second test keeps a null connection from matching an empty slot and resetting its count.
    if (*slot == connection && connection) {
        *slot = nullptr;
        *count = 0;
    }
}
} // namespace

// The id decides the cast, so it must match the real type of the object. Stores and resources take
// no signals and end in the message box.
int addOutsignal(Q9Obj *o, Q9Obj *s) {
    if (!o) return unknownKind(o, __LINE__);
    switch (o->id) {
    case PROCESS_Q9: return insertOutSignalToProcess(static_cast<Process *>(o), static_cast<Signal *>(s));
    case EVENT_Q9: return addEventOutSignal(static_cast<Event *>(o), static_cast<Signal *>(s));
    case TERMINAL_Q9: return insertOutSignalToTerminal(static_cast<Terminal *>(o), static_cast<Signal *>(s));
    case REFERENCE_Q9: return insertOutSignalToReference(static_cast<Reference *>(o), static_cast<Signal *>(s));
    default: return unknownKind(o, __LINE__);
    }
}

int addInsignal(Q9Obj *o, Q9Obj *s) {
    if (!o) return unknownKind(o, __LINE__);
    switch (o->id) {
    case PROCESS_Q9: return insertInSignalToProcess(static_cast<Process *>(o), static_cast<Signal *>(s));
    case TERMINAL_Q9: return insertInSignalToTerminal(static_cast<Terminal *>(o), static_cast<Signal *>(s));
    case REFERENCE_Q9: return insertInSignalToReference(static_cast<Reference *>(o), static_cast<Signal *>(s));
    default: return unknownKind(o, __LINE__);
    }
}

// The flow ends at this object, so it goes into the object's incoming list, hence the insertInFlow
// calls. A resource takes it as its delivery flow; an event gets the message box.
int addOutflow(Q9Obj *o, Q9Obj *f) {
    if (!o) return unknownKind(o, __LINE__);
    Pipe *p = static_cast<Pipe *>(f);
    switch (o->id) {
    case PROCESS_Q9: return insertInFlowToProcess(static_cast<Process *>(o), p);
    case STORE_Q9: return insertInFlowToStore(static_cast<Store *>(o), p);
    case TERMINAL_Q9: return insertInFlowToTerminal(static_cast<Terminal *>(o), p);
    case RESOURCE_Q9: return insertInDeliveryPipeinResource(static_cast<Resource *>(o), p);
    case REFERENCE_Q9: return insertInFlowToReference(static_cast<Reference *>(o), p);
    default: return unknownKind(o, __LINE__);
    }
}

// The mirror of addOutflow: the flow starts here and enters the outgoing list. A resource has no
// case, since the only flow it keeps is an incoming one.
int addInflow(Q9Obj *o, Q9Obj *f) {
    if (!o) return unknownKind(o, __LINE__);
    Pipe *p = static_cast<Pipe *>(f);
    switch (o->id) {
    case PROCESS_Q9: return insertOutFlowToProcess(static_cast<Process *>(o), p);
    case STORE_Q9: return insertOutFlowToStore(static_cast<Store *>(o), p);
    case TERMINAL_Q9: return insertOutFlowToTerminal(static_cast<Terminal *>(o), p);
    case REFERENCE_Q9: return insertOutFlowToReference(static_cast<Reference *>(o), p);
    default: return unknownKind(o, __LINE__);
    }
}

// Unlike the add functions, a null object or a kind without a case returns -1 with no message, so
// the caller has to check the result.
int insert_outlink_by_kind(Q9Obj *o, Q9Obj *l) {
    if (!o) return -1;
    switch (o->id) {
    case PROCESS_Q9: return insertLinkToProcess(static_cast<Process *>(o), static_cast<Link *>(l));
    case TERMINAL_Q9: return insertOutLinkToTerminal(static_cast<Terminal *>(o), static_cast<Link *>(l));
    case RESOURCE_Q9: return insertLinkToResource(static_cast<Resource *>(o), static_cast<Link *>(l));
    default: return -1;
    }
}

int insert_inlink_by_kind(Q9Obj *o, Q9Obj *l) {
    if (!o) return -1;
    switch (o->id) {
    // A process has one list for links, so this is the same call as in insert_outlink_by_kind; a
    // resource is handled alike in both.
    case PROCESS_Q9: return insertLinkToProcess(static_cast<Process *>(o), static_cast<Link *>(l));
    case TERMINAL_Q9: return insertInLinkToTerminal(static_cast<Terminal *>(o), static_cast<Link *>(l));
    case RESOURCE_Q9: return insertLinkToResource(static_cast<Resource *>(o), static_cast<Link *>(l));
    default: return -1;
    }
}

namespace {
// Processes and references keep the four of flows and signals as lists under the same names.
template <typename T> ConnList fourLists(T *x, ConnRole role) {
    switch (role) {
    case CONN_IN_FLOW: return {x->inFlows, &x->inFlowCount, Q9_CONN_MAX};
    case CONN_OUT_FLOW: return {x->outFlows, &x->outFlowCount, Q9_CONN_MAX};
    case CONN_IN_SIGNAL: return {x->inSignals, &x->inSignalCount, Q9_CONN_MAX};
    case CONN_OUT_SIGNAL: return {x->outSignals, &x->outSignalCount, Q9_CONN_MAX};
    case CONN_IN_LINK:
    case CONN_OUT_LINK: break;
    }
    // Link roles end here with null items. connectionList therefore answers CONN_IN_LINK itself
    // before calling this, and CONN_OUT_LINK stays without a list for processes and references.
    return {};
}

// A terminal keeps one of each.
ConnList terminalSlots(Terminal *t, ConnRole role) {
    // Each slot is handed out by address as a list with room 1, the value that makes removeFromEnd
    // and endKeepsLine treat it as a slot.
    switch (role) {
    case CONN_IN_FLOW: return {&t->inFlow, &t->inFlowCount, 1};
    case CONN_OUT_FLOW: return {&t->outFlow, &t->outFlowCount, 1};
    case CONN_IN_SIGNAL: return {&t->inSignal, &t->inSignalCount, 1};
    case CONN_OUT_SIGNAL: return {&t->outSignal, &t->outSignalCount, 1};
    case CONN_IN_LINK: return {&t->inLink, &t->inLinkCount, 1};
    case CONN_OUT_LINK: return {&t->outLink, &t->outLinkCount, 1};
    }
    return {};
}

bool listed(Q9Obj *const *list, int32_t count, const Q9Obj *line) {
    if (count > Q9_CONN_MAX) count = Q9_CONN_MAX;
    for (int32_t i = 0; i < count; ++i)
        if (list[i] == line) return true;
    return false;
}

// Kinds that hold no flows at all: taking a flow out of them is quietly nothing.
bool holdsNoFlows(int kind) { return kind == EVENT_Q9 || kind == PIPE_Q9 || kind == SIGNAL_Q9 || kind == LINK_Q9; }

// A null end is ignored. The parameter at is the line of the calling wrapper, so a panic points to
// the operation that failed and not to this helper.
void removeFromEnd(Q9Obj *end, ConnRole role, Q9Obj *line, int at) {
    if (!end) return;
    ConnList l = connectionList(end, role);
    if (!l.items) {
        // A missing list is a panic, except when a flow is taken from a kind that holds none.
        // Taking a signal from a store, for example, does panic.
        if (!((role == CONN_IN_FLOW || role == CONN_OUT_FLOW) && holdsNoFlows(end->id))) panic(kFile, at);
        return;
    }
    if (l.room == 1)
        clearSlot(l.items, l.count, line);
    else
        removeBounded(l.items, l.count, l.room, line);
}
} // namespace

// The pointers in the result lead into the object itself, so changes through items and count
// change the object, and the result must not outlive it.
ConnList connectionList(Q9Obj *o, ConnRole role) {
    if (!o) return {};
    switch (o->id) {
    case PROCESS_Q9: {
        Process *p = static_cast<Process *>(o);
        if (role == CONN_IN_LINK) return {p->links, &p->linkCount, Q9_CONN_MAX};
        return fourLists(p, role);
    }
    case REFERENCE_Q9: {
        Reference *r = static_cast<Reference *>(o);
        if (role == CONN_IN_LINK) return {r->inLinks, &r->inLinkCount, Q9_CONN_MAX};
        return fourLists(r, role);
    }
    case TERMINAL_Q9: return terminalSlots(static_cast<Terminal *>(o), role);
    case EVENT_Q9: {
        Event *e = static_cast<Event *>(o);
        if (role == CONN_OUT_SIGNAL) return {e->outSignals, &e->outSignalCount, Q9_CONN_MAX};
        return {};
    }
    case STORE_Q9: {
        Store *s = static_cast<Store *>(o);
        if (role == CONN_IN_FLOW) return {s->inFlows, &s->inFlowCount, Q9_CONN_MAX};
        if (role == CONN_OUT_FLOW) return {s->outFlows, &s->outFlowCount, Q9_CONN_MAX};
        return {};
    }
    case RESOURCE_Q9: {
        Resource *r = static_cast<Resource *>(o);
        // The delivery slot is paired with deliveryCount, so clearing the slot resets both
        // together.
        if (role == CONN_IN_FLOW) return {&r->deliveryFlow, &r->deliveryCount, 1};
        if (role == CONN_OUT_LINK) return {r->outLinks, &r->outLinkCount, Q9_CONN_MAX};
        return {};
    }
    default: return {};
    }
}

bool endKeepsLine(const Q9Obj *end, ConnRole role, const Q9Obj *line) {
    ConnList l = connectionList(const_cast<Q9Obj *>(end), role);
    // This also covers a null end, for which connectionList gives no items, so end can be read
    // below.
    if (!l.items) return false;
    if (l.room == 1 ? *l.items == line : listed(l.items, *l.count, line)) return true;
    // A delivery flow leaves its process from the delivery slot.
    return role == CONN_OUT_FLOW && end->id == PROCESS_Q9 && line && line->id == PIPE_Q9 &&
           static_cast<const Pipe *>(line)->delivery && static_cast<const Process *>(end)->deliveryFlow == line;
}

void deleteOutsignal(Q9Obj *s, Q9Obj *o) { removeFromEnd(o, CONN_OUT_SIGNAL, s, __LINE__); }
void deleteInsignal(Q9Obj *s, Q9Obj *o) { removeFromEnd(o, CONN_IN_SIGNAL, s, __LINE__); }
void deleteInflow(Q9Obj *f, Q9Obj *o) { removeFromEnd(o, CONN_IN_FLOW, f, __LINE__); }

// For a process both places are tried: the out-flow list first, then the delivery slot. The place
// that does not hold the flow is left as it was, so the caller need not know which one it is in.
void deleteOutflow(Q9Obj *f, Q9Obj *o) {
    removeFromEnd(o, CONN_OUT_FLOW, f, __LINE__);
    if (o && o->id == PROCESS_Q9) { // a delivery flow leaves from its slot
        Process *p = static_cast<Process *>(o);
        clearSlot(&p->deliveryFlow, &p->deliveryCount, f);
    }
}

void remove_outlink_by_kind(Q9Obj *l, Q9Obj *o) {
    // Other kinds are skipped here because removeFromEnd would panic on those without an out-link
    // list.
    if (o && o->id == RESOURCE_Q9) removeFromEnd(o, CONN_OUT_LINK, l, __LINE__);
}

// A reference's in-links and a terminal's out-link are taken out by the deleter itself.
void remove_link_by_kind(Q9Obj *l, Q9Obj *o) {
    if (o && (o->id == PROCESS_Q9 || o->id == TERMINAL_Q9)) removeFromEnd(o, CONN_IN_LINK, l, __LINE__);
}
