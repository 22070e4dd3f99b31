// connection_records.cpp: the records that make flows, signals and links and read their
// routes; a flow's record opens the level its product blocks attach to.
#include "reader/connection_records.h"

#include "frame/diag.h"
#include "model/coords.h"
#include "model/diagram.h"
#include "model/env.h"
#include "model/objects.h"
#include "reader/reader_state.h"
#include "reader/records.h"

using namespace reader_detail;

namespace {
// Compares pointers, not names. The scan ends at Q9_CONN_MAX entries even when count says more.
bool inList(Q9Obj *const *list, int32_t count, const Q9Obj *o) {
    for (int32_t i = 0; i < count && i < Q9_CONN_MAX; ++i)
        if (list[i] == o) return true;
    return false;
}

// A token the line lacks leaves the target as it was, so a short record keeps the earlier value.
void setNumber(int32_t *target, int token) {
    if (tok(token)) *target = num(token, 0);
}

// Tokens 2 to 9 are four x, y pairs: for k = 2 the x is token 6 and the y token 7. wK is then
// computed from mK for all four points, whichever tokens the line had.
void readFlowRoute(Pipe *f) {
    for (int k = 0; k < 4; ++k) {
        setCoord(&f->mK[k].x, 2 + 2 * k);
        setCoord(&f->mK[k].y, 3 + 2 * k);
    }
    setNumber(&f->avancerat, 10);
    Q9View v = currentViewOf(env());
    for (int k = 0; k < 4; ++k) f->wK[k] = Q9Point{mToWX(v, f->mK[k].x), mToWY(v, f->mK[k].y)};
}

// Each segment takes four tokens, so the middle one (k = 1) reads 6 to 9 and the last one 10 to
// 13; the signal's kind follows as token 14.
void readSignalRoute(Signal *s) {
    SignalSegment *segs[3] = {&s->first, &s->middle, &s->last};
    Q9View v = currentViewOf(env());
    for (int k = 0; k < 3; ++k) {
        SignalSegment &g = *segs[k];
        setCoord(&g.mx1, 2 + 4 * k);
        setCoord(&g.my1, 3 + 4 * k);
        setCoord(&g.mx2, 4 + 4 * k);
        setCoord(&g.my2, 5 + 4 * k);
        g.wx1 = mToWX(v, g.mx1);
        g.wy1 = mToWY(v, g.my1);
        g.wx2 = mToWX(v, g.mx2);
        g.wy2 = mToWY(v, g.my2);
    }
    setNumber(&s->signalKind, 14);
    // An insignal line that came before this record connected the signal while its kind was still
    // SIGNAL_NONE, which counts nothing, so the count is made up here. The list is asked because a
    // target alone does not show that the process took the signal; if it is not listed yet,
    // connectInsignal counts it when it appends it.
    if (s->target && s->target->id == PROCESS_Q9) {
        Process *p = static_cast<Process *>(s->target);
        if (inList(p->inSignals, p->inSignalCount, s)) countInSignal(p, s->signalKind);
    }
}

void readLinkRoute(Link *l) {
    setCoord(&l->mx1, 2);
    setCoord(&l->my1, 3);
    setCoord(&l->mx2, 4);
    setCoord(&l->my2, 5);
    Q9View v = currentViewOf(env());
    l->wx1 = mToWX(v, l->mx1);
    l->wy1 = mToWY(v, l->my1);
    l->wx2 = mToWX(v, l->mx2);
    l->wy2 = mToWY(v, l->my2);
}

// Enters the object in its kind's table only, where findInKind finds it for later lines; the
// object table is left to connectionRecord. A signal is given the area object as both ends, so the
// caller lets none through without an area.
Q9Obj *makeConnection(int kind, const char *id) {
    Q9Obj *o = nullptr;
    Q9Obj *a = g_reader.area;
    switch (kind) {
    case PIPE_Q9: o = newPipe(g_reader.window, env(), id, 0, 0, 100, 200, g_reader.pen); break;
    case SIGNAL_Q9: o = newSignal(g_reader.window, env(), id, a, a, 0, 0, 100, 200, SIGNAL_NONE); break;
    default: o = newLink(g_reader.window, env(), id, 0, 0, 100, 200); break;
    }
    if (o) insertKindTable(env(), o);
    return o;
}

// With the stack full no level is opened, yet the flow is still read; closeFlowLevel allows for
// that.
void openFlowLevel(Pipe *f) {
    if (g_reader.depth >= PRODUCT_STACK_SIZE) return;
    g_reader.stack[g_reader.depth++] = ProductLevel{true, f, nullptr, nullptr, false};
}

// Pops only a level that belongs to this very flow, so a flow that found the stack full does not
// take away the level of another.
void closeFlowLevel(Pipe *f) {
    if (g_reader.depth > 0) {
        ProductLevel &top = g_reader.stack[g_reader.depth - 1];
        if (top.flowLevel && top.flow == f) --g_reader.depth;
    }
}

int connectionRecord(int kind) {
    const char *id = tok(1);
    Q9Obj *o = nullptr;
    if (id) {
        // This may find the placeholder that a connection line made; the record then fills in that
        // object and its ends stay joined.
        o = findInKind(kind, id);
        if (!o) {
            if (kindTableFull(kind))
                limitBox(kind);
            else if (kind != SIGNAL_Q9 || g_reader.area)
                o = makeConnection(kind, id);
            else
                formatError(); // a signal needs an object to stand at
        }
    }
    if (o) {
        // A second record of the same connection must not enter objTab twice.
        bool placed = inObjTab(o) || insertObject(o, env());
        // A flow or signal that finds the object table full ends the read by exception, while a
        // link is only passed over.
        if (!placed && kind != LINK_Q9) throw ObjectTableFull{};
        if (placed) {
            if (kind == PIPE_Q9) readFlowRoute(static_cast<Pipe *>(o));
            if (kind == SIGNAL_Q9) readSignalRoute(static_cast<Signal *>(o));
            if (kind == LINK_Q9) readLinkRoute(static_cast<Link *>(o));
            // Must be set before runBlock: the field lines of the block find their object through
            // current.
            g_reader.current[kind] = o;
            if (kind == PIPE_Q9) openFlowLevel(static_cast<Pipe *>(o));
        } else {
            o = nullptr;
        }
    }
    // Runs without an object too. A flow's level has to be open by now and is closed only after
    // its block.
    runBlock(kind);
    if (kind == PIPE_Q9 && o) closeFlowLevel(static_cast<Pipe *>(o));
    return 0;
}
} // namespace

namespace reader_detail {
// Called from both sides, the insignal line and the signal's record, because either may come first
// in the file.
void countInSignal(Process *p, int kind) {
    switch (kind) {
    case SIGNAL_START: ++p->startSignals; break;
    case SIGNAL_STOP: ++p->stopSignals; break;
    case SIGNAL_GENERAL: ++p->generalSignals; break;
    case SIGNAL_NONE: break; // not yet known: counted where the kind is read
    default: Q9_PANIC(); break;
    }
}

int hFlow() { return connectionRecord(PIPE_Q9); }
int hSignal() { return connectionRecord(SIGNAL_Q9); }
int hLink() { return connectionRecord(LINK_Q9); }

int hFilter() {
    plainMessageBox(nullptr, Q9_MB_OK, "Utv.meddelande", "%s",
                    "Hanteraren av eFilter är ej implementerad och \nkom ihåg att objektet ska in i objektabellen");
    return 1;
}
int hSwitch() {
    plainMessageBox(nullptr, Q9_MB_OK, "Utv.meddelande", "%s",
                    "Hanteraren av eSwitch är ej implementerad och \nkom ihåg att objektet ska in i objektabellen");
    return 1;
}
} // namespace reader_detail
