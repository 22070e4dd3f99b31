// connections.cpp: the connection lists of end objects by kind.
#include "model/connections.h"

#include "model/model_common.h"

using namespace model_detail;

namespace {
const char *const kFile = "object";

int unknownKind(const Q9Obj *o, int line) {
    messageBoxF(nullptr, 0, "System message", "unknow object id = %d\nat %d in %s", o ? o->id : 0, line, kFile);
    return 0;
}

// A single slot as a list of one.
void clearSlot(Q9Obj **slot, int32_t *count, const Q9Obj *connection) {
    if (*slot == connection && connection) {
        *slot = nullptr;
        *count = 0;
    }
}
} // namespace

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
    case PROCESS_Q9: return insertLinkToProcess(static_cast<Process *>(o), static_cast<Link *>(l));
    case TERMINAL_Q9: return insertInLinkToTerminal(static_cast<Terminal *>(o), static_cast<Link *>(l));
    case RESOURCE_Q9: return insertLinkToResource(static_cast<Resource *>(o), static_cast<Link *>(l));
    default: return -1;
    }
}

void deleteOutsignal(Q9Obj *s, Q9Obj *o) {
    if (!o) return;
    switch (o->id) {
    case PROCESS_Q9: {
        Process *p = static_cast<Process *>(o);
        removeBounded(p->outSignals, &p->outSignalCount, Q9_CONN_MAX, s);
        return;
    }
    case EVENT_Q9: {
        Event *e = static_cast<Event *>(o);
        removeBounded(e->outSignals, &e->outSignalCount, Q9_CONN_MAX, s);
        return;
    }
    case TERMINAL_Q9: {
        Terminal *t = static_cast<Terminal *>(o);
        clearSlot(&t->outSignal, &t->outSignalCount, s);
        return;
    }
    case REFERENCE_Q9: {
        Reference *r = static_cast<Reference *>(o);
        removeBounded(r->outSignals, &r->outSignalCount, Q9_CONN_MAX, s);
        return;
    }
    default: panic(kFile, __LINE__); return;
    }
}

void deleteInsignal(Q9Obj *s, Q9Obj *o) {
    if (!o) return;
    switch (o->id) {
    case PROCESS_Q9: {
        Process *p = static_cast<Process *>(o);
        removeBounded(p->inSignals, &p->inSignalCount, Q9_CONN_MAX, s);
        return;
    }
    case TERMINAL_Q9: {
        Terminal *t = static_cast<Terminal *>(o);
        clearSlot(&t->inSignal, &t->inSignalCount, s);
        return;
    }
    case REFERENCE_Q9: {
        Reference *r = static_cast<Reference *>(o);
        removeBounded(r->inSignals, &r->inSignalCount, Q9_CONN_MAX, s);
        return;
    }
    default: panic(kFile, __LINE__); return;
    }
}

void deleteOutflow(Q9Obj *f, Q9Obj *o) {
    if (!o) return;
    switch (o->id) {
    case PROCESS_Q9: {
        Process *p = static_cast<Process *>(o);
        removeBounded(p->outFlows, &p->outFlowCount, Q9_CONN_MAX, f);
        clearSlot(&p->deliveryFlow, &p->deliveryCount, f); // a delivery flow leaves from its slot
        return;
    }
    case STORE_Q9: {
        Store *s = static_cast<Store *>(o);
        removeBounded(s->outFlows, &s->outFlowCount, Q9_CONN_MAX, f);
        return;
    }
    case TERMINAL_Q9: {
        Terminal *t = static_cast<Terminal *>(o);
        clearSlot(&t->outFlow, &t->outFlowCount, f);
        return;
    }
    case REFERENCE_Q9: {
        Reference *r = static_cast<Reference *>(o);
        removeBounded(r->outFlows, &r->outFlowCount, Q9_CONN_MAX, f);
        return;
    }
    case EVENT_Q9:
    case PIPE_Q9:
    case SIGNAL_Q9:
    case LINK_Q9: return;
    default: panic(kFile, __LINE__); return;
    }
}

void deleteInflow(Q9Obj *f, Q9Obj *o) {
    if (!o) return;
    switch (o->id) {
    case PROCESS_Q9: {
        Process *p = static_cast<Process *>(o);
        removeBounded(p->inFlows, &p->inFlowCount, Q9_CONN_MAX, f);
        return;
    }
    case STORE_Q9: {
        Store *s = static_cast<Store *>(o);
        removeBounded(s->inFlows, &s->inFlowCount, Q9_CONN_MAX, f);
        return;
    }
    case TERMINAL_Q9: {
        Terminal *t = static_cast<Terminal *>(o);
        clearSlot(&t->inFlow, &t->inFlowCount, f);
        return;
    }
    case RESOURCE_Q9: {
        Resource *r = static_cast<Resource *>(o);
        clearSlot(&r->deliveryFlow, &r->deliveryCount, f);
        return;
    }
    case REFERENCE_Q9: {
        Reference *r = static_cast<Reference *>(o);
        removeBounded(r->inFlows, &r->inFlowCount, Q9_CONN_MAX, f);
        return;
    }
    case EVENT_Q9:
    case PIPE_Q9:
    case SIGNAL_Q9:
    case LINK_Q9: return;
    default: panic(kFile, __LINE__); return;
    }
}

void remove_outlink_by_kind(Q9Obj *l, Q9Obj *o) {
    if (!o || o->id != RESOURCE_Q9) return;
    Resource *r = static_cast<Resource *>(o);
    removeBounded(r->outLinks, &r->outLinkCount, Q9_CONN_MAX, l);
}

void remove_link_by_kind(Q9Obj *l, Q9Obj *o) {
    if (!o) return;
    if (o->id == PROCESS_Q9) {
        Process *p = static_cast<Process *>(o);
        removeBounded(p->links, &p->linkCount, Q9_CONN_MAX, l);
    } else if (o->id == TERMINAL_Q9) {
        Terminal *t = static_cast<Terminal *>(o);
        clearSlot(&t->inLink, &t->inLinkCount, l);
    }
}
