// connection_lines.cpp: joining an area object and the connections its lines name.
#include "reader/connection_lines.h"

#include "frame/diag.h"
#include "model/connect.h"
#include "model/connections.h"
#include "model/env.h"
#include "model/model_common.h"
#include "model/object_utility.h"
#include "model/objects.h"
#include "reader/connection_records.h"
#include "reader/reader_state.h"
#include "reader/records.h"

using namespace reader_detail;

namespace {
enum LineKind { L_INSTREAM, L_OUTSTREAM, L_INSIGNAL, L_OUTSIGNAL, L_INLINKS, L_OUTLINKS, L_OUTDELIVERY, L_INDELIVERY };

int connectionKindOf(LineKind line) {
    switch (line) {
    case L_INSIGNAL:
    case L_OUTSIGNAL: return SIGNAL_Q9;
    case L_INLINKS:
    case L_OUTLINKS: return LINK_Q9;
    default: return PIPE_Q9;
    }
}

ConnRole roleOf(LineKind line) {
    switch (line) {
    case L_INSTREAM:
    case L_INDELIVERY: return CONN_IN_FLOW;
    case L_OUTSTREAM:
    case L_OUTDELIVERY: return CONN_OUT_FLOW;
    case L_INSIGNAL: return CONN_IN_SIGNAL;
    case L_OUTSIGNAL: return CONN_OUT_SIGNAL;
    case L_INLINKS: return CONN_IN_LINK;
    case L_OUTLINKS: return CONN_OUT_LINK;
    }
    return CONN_IN_FLOW;
}

bool keepsList(Q9Obj *owner, ConnRole role) { return connectionList(owner, role).items != nullptr; }

// A line connects where its owner keeps the list of its role, but for the delivery lines.
bool canOwn(LineKind line, Q9Obj *owner) {
    switch (line) {
    // A process's delivery slot is no list of the table; a resource's in-flow list is its
    // delivery flow, which only its own line fills.
    case L_OUTDELIVERY: return owner->id == PROCESS_Q9;
    case L_INDELIVERY: return owner->id == RESOURCE_Q9;
    case L_INSTREAM: return owner->id != RESOURCE_Q9 && keepsList(owner, CONN_IN_FLOW);
    default: return keepsList(owner, roleOf(line));
    }
}

bool isDelivery(LineKind line) { return line == L_OUTDELIVERY || line == L_INDELIVERY; }

// A store has no signal lists: its signal lines make placeholders and say so.
bool signalAtStore(LineKind line, const Q9Obj *owner) {
    return owner->id == STORE_Q9 && connectionKindOf(line) == SIGNAL_Q9;
}

// Whether the line may stand under the owner: it connects there, or its placeholders may stand
// there (a delivery flow at any object that keeps flows, a signal at a store).
bool belongsUnder(LineKind line, Q9Obj *owner) {
    if (!owner) return false;
    return canOwn(line, owner) || (isDelivery(line) && keepsList(owner, CONN_IN_FLOW)) || signalAtStore(line, owner);
}

Q9Obj *makePlaceholder(int kind, const char *id, Q9Obj *owner, bool delivery) {
    Q9Obj *o = nullptr;
    switch (kind) {
    case PIPE_Q9: {
        Pipe *f = newPipeBetween(g_reader.window, env(), id, owner, owner, g_reader.pen);
        if (f && delivery) f->delivery = 1;
        o = f;
        break;
    }
    case SIGNAL_Q9: o = newSignal(g_reader.window, env(), id, owner, owner, 0, 0, 0, 0, SIGNAL_NONE); break;
    default: o = newLinkBetween(g_reader.window, env(), id, owner, owner, 0, 0, 0, 0); break;
    }
    if (o) insertKindTable(env(), o);
    return o;
}

// Appends to a list of the owner; the end is set only when the list took it (a full list
// ignores the excess).
template <class F> bool appended(int32_t *count, F append) {
    const int32_t before = *count;
    append();
    return *count > before;
}

// The model names its entries for flows from the flow's side: addOutflow takes the object where
// the flow ends into its in-flows, addInflow the object where it starts into its out-flows.
int (*const enterInFlow)(Q9Obj *, Q9Obj *) = addOutflow;
int (*const enterOutFlow)(Q9Obj *, Q9Obj *) = addInflow;

// Appends the connection to the owner's list of the role through the model's entry for its kind;
// true when the list took it.
bool appendedByRole(Q9Obj *owner, ConnRole role, int (*add)(Q9Obj *, Q9Obj *), Q9Obj *c) {
    return appended(connectionList(owner, role).count, [&] { add(owner, c); });
}

// The flow ends at the owner (a resource's delivery flow is its in-flow).
void connectInstream(Q9Obj *owner, Pipe *f) {
    if (appendedByRole(owner, CONN_IN_FLOW, enterInFlow, f)) f->target = owner;
}

// The flow starts at the owner.
void connectOutstream(Q9Obj *owner, Pipe *f) {
    if (appendedByRole(owner, CONN_OUT_FLOW, enterOutFlow, f)) f->source = owner;
}

// The signal ends at the owner; a process counts it by its kind.
void connectInsignal(Q9Obj *owner, Signal *s) {
    if (!appendedByRole(owner, CONN_IN_SIGNAL, addInsignal, s)) return;
    if (owner->id == PROCESS_Q9) countInSignal(static_cast<Process *>(owner), s->signalKind);
    s->target = owner;
}

// The signal starts at the owner.
void connectOutsignal(Q9Obj *owner, Signal *s) {
    if (!appendedByRole(owner, CONN_OUT_SIGNAL, addOutsignal, s)) return;
    s->source = owner;
    s->sourceKind = owner->id;
}

// The link ends at the owner.
void connectInlinks(Q9Obj *owner, Link *l) {
    using model_detail::appendBounded;
    bool ok = false;
    switch (owner->id) {
    case PROCESS_Q9: {
        Process *p = static_cast<Process *>(owner);
        ok = appended(&p->linkCount, [&] { insertLinkToProcess(p, l); });
        break;
    }
    case TERMINAL_Q9: {
        Terminal *p = static_cast<Terminal *>(owner);
        ok = appended(&p->inLinkCount, [&] { insertInLinkToTerminal(p, l); });
        break;
    }
    default: {
        Reference *p = static_cast<Reference *>(owner);
        ok = appended(&p->inLinkCount, [&] { appendBounded(p->inLinks, &p->inLinkCount, l); });
        break;
    }
    }
    if (ok) l->target = owner;
}

// The link starts at the owner and takes its layers.
void connectOutlinks(Q9Obj *owner, Link *l) {
    bool ok = false;
    if (owner->id == TERMINAL_Q9) {
        Terminal *p = static_cast<Terminal *>(owner);
        ok = appended(&p->outLinkCount, [&] { insertOutLinkToTerminal(p, l); });
    } else {
        Resource *p = static_cast<Resource *>(owner);
        ok = appended(&p->outLinkCount, [&] { insertLinkToResource(p, l); });
    }
    if (ok) {
        l->source = owner;
        l->props.layers = get_object_layers(owner);
    }
}

// A process has one delivery flow: the first one named.
void connectOutDelivery(Q9Obj *owner, Pipe *f) {
    Process *p = static_cast<Process *>(owner);
    if (!p->deliveryFlow && p->deliveryCount == 0) {
        p->deliveryFlow = f;
        p->deliveryCount = 1;
        f->source = owner;
    }
}

void connect(LineKind line, Q9Obj *owner, Q9Obj *c) {
    Pipe *f = c->id == PIPE_Q9 ? static_cast<Pipe *>(c) : nullptr;
    Signal *s = c->id == SIGNAL_Q9 ? static_cast<Signal *>(c) : nullptr;
    Link *l = c->id == LINK_Q9 ? static_cast<Link *>(c) : nullptr;
    switch (line) {
    case L_INSTREAM:
    case L_INDELIVERY: connectInstream(owner, f); break;
    case L_OUTSTREAM: connectOutstream(owner, f); break;
    case L_INSIGNAL: connectInsignal(owner, s); break;
    case L_OUTSIGNAL: connectOutsignal(owner, s); break;
    case L_INLINKS: connectInlinks(owner, l); break;
    case L_OUTLINKS: connectOutlinks(owner, l); break;
    case L_OUTDELIVERY: connectOutDelivery(owner, f); break;
    }
}

void missingCode(const Q9Obj *owner) {
    messageBoxF(g_reader.window, 0, "Missing code", "Unknown id (%d)\nat %d in %s\n", owner->id, __LINE__, "connection_lines");
}

int connectionLine(LineKind line) {
    Q9Obj *owner = g_reader.area;
    const int kind = connectionKindOf(line);
    const bool delivery = isDelivery(line);
    // A line with nothing it could belong to is a line the file should not hold.
    if (!belongsUnder(line, owner)) {
        formatError();
        return 1;
    }
    const bool unlisted = signalAtStore(line, owner);
    const bool connects = canOwn(line, owner);
    bool full = false;
    for (int i = 1; i < g_reader.lexer.count; ++i) {
        const char *id = tok(i);
        Q9Obj *c = findInKind(kind, id);
        if (unlisted) missingCode(owner);
        if (!c) {
            if (full) continue;
            if (kindTableFull(kind)) {
                limitBox(kind);
                full = true;
                continue;
            }
            c = makePlaceholder(kind, id, owner, delivery);
            if (!c) continue;
        }
        g_reader.current[kind] = c;
        if (connects && !full) connect(line, owner, c);
    }
    return 1;
}
} // namespace

namespace reader_detail {
int hInstream() { return connectionLine(L_INSTREAM); }
int hOutstream() { return connectionLine(L_OUTSTREAM); }
int hInsignal() { return connectionLine(L_INSIGNAL); }
int hOutsignal() { return connectionLine(L_OUTSIGNAL); }
int hInlinks() { return connectionLine(L_INLINKS); }
int hOutlinks() { return connectionLine(L_OUTLINKS); }
int hOutDelivery() { return connectionLine(L_OUTDELIVERY); }
int hInDelivery() { return connectionLine(L_INDELIVERY); }
} // namespace reader_detail
