// connection_lists.cpp: an object's connections as the checks and the readers see them: the
// back-reference test, the lists for reading and the shortfall of connection segments.
#include "model/connection_lists.h"

#include "model/model_common.h"
#include "model/model_inner.h"
#include "model/window_iface.h"

using namespace model_detail;

namespace {
// Reads the connections stored in an object without changing them. objectBackReferenceFails checks
// that the listed connections name the object back at the expected end. object_signals,
// object_flows and object_links pick a list by kind and selector and hand out a pointer into the
// object with a bounded count. store_segment_deficits goes through those readers, measures how far
// segments fall below Q9_MIN_SEGMENT, keeps the largest lack per direction and passes a result
// that is not all 0 to the window services in the shared array g_arrowWords.
const char *const kFile = "connection_lists";

int32_t g_arrowWords[7] = {0, 0, 0, 0, 0, 0, 0};
} // namespace

// ---- back-reference tests -------------------------------------------------------------------
namespace {
// True when the entries all have o as their target (asTarget) or source. Empty entries are
// skipped, and a count of 0 or less passes because the loop never runs.
bool allName(Q9Obj *const *list, int32_t count, const Q9Obj *o, bool asTarget) {
    // A count above the room of the list would read past the array.
    if (count > Q9_CONN_MAX) count = Q9_CONN_MAX;
    for (int32_t i = 0; i < count; ++i) {
        const Q9Obj *c = list[i];
        if (!c) continue;
        const Q9Obj *end = nullptr;
        if (c->id == PIPE_Q9)
            end = asTarget ? static_cast<const Pipe *>(c)->target : static_cast<const Pipe *>(c)->source;
        else if (c->id == SIGNAL_Q9)
            end = asTarget ? static_cast<const Signal *>(c)->target : static_cast<const Signal *>(c)->source;
        else if (c->id == LINK_Q9)
            end = asTarget ? static_cast<const Link *>(c)->target : static_cast<const Link *>(c)->source;
        // An entry that is neither flow, signal nor link leaves end null, so it fails here, as o
        // is never null in the calls below.
        if (end != o) return false;
    }
    return true;
}
// Wraps a single slot as a list of one so that allName can test it. A null slot passes even with a
// positive count.
bool slotNames(Q9Obj *const slot, int32_t count, const Q9Obj *o, bool asTarget) {
    Q9Obj *const list[1] = {slot};
    return allName(list, count > 0 ? 1 : 0, o, asTarget);
}
} // namespace

// Returns 1 for a mismatch and 0 for a sound object, a null one or a kind without a case. Incoming
// lists are tested against the target of each connection, outgoing lists against its source.
int objectBackReferenceFails(const Q9Obj *o) {
    if (!o) return 0;
    switch (o->id) {
    case EVENT_Q9: {
        const Event *e = static_cast<const Event *>(o);
        return allName(e->outSignals, e->outSignalCount, o, false) ? 0 : 1;
    }
    case PROCESS_Q9: {
        const Process *p = static_cast<const Process *>(o);
        // Links count as incoming here: the process must be their target. The delivery flow has
        // its own slot and must start at the process, while the resource case below expects to be
        // its target.
        bool ok = allName(p->links, p->linkCount, o, true) && allName(p->inSignals, p->inSignalCount, o, true) &&
                  allName(p->inFlows, p->inFlowCount, o, true) && allName(p->outSignals, p->outSignalCount, o, false) &&
                  allName(p->outFlows, p->outFlowCount, o, false) &&
                  slotNames(p->deliveryFlow, p->deliveryFlow ? 1 : 0, o, false);
        return ok ? 0 : 1;
    }
    case STORE_Q9: {
        const Store *s = static_cast<const Store *>(o);
        return (allName(s->inFlows, s->inFlowCount, o, true) && allName(s->outFlows, s->outFlowCount, o, false)) ? 0 : 1;
    }
    case TERMINAL_Q9: {
        const Terminal *t = static_cast<const Terminal *>(o);
        bool ok = slotNames(t->inSignal, t->inSignalCount, o, true) && slotNames(t->inFlow, t->inFlowCount, o, true) &&
                  slotNames(t->outSignal, t->outSignalCount, o, false) &&
                  slotNames(t->outFlow, t->outFlowCount, o, false) && slotNames(t->inLink, t->inLinkCount, o, true);
        return ok ? 0 : 1;
    }
    case RESOURCE_Q9: {
        const Resource *r = static_cast<const Resource *>(o);
        bool ok = allName(r->outLinks, r->outLinkCount, o, false) &&
                  slotNames(r->deliveryFlow, r->deliveryFlow ? 1 : 0, o, true);
        return ok ? 0 : 1;
    }
    case REFERENCE_Q9: {
        const Reference *r = static_cast<const Reference *>(o);
        // A reference with a nonzero in-link count fails at once, whatever those links name.
        if (r->inLinkCount != 0) return 1;
        bool ok = allName(r->inSignals, r->inSignalCount, o, true) && allName(r->inFlows, r->inFlowCount, o, true) &&
                  allName(r->outSignals, r->outSignalCount, o, false) &&
                  allName(r->outFlows, r->outFlowCount, o, false);
        return ok ? 0 : 1;
    }
    default: return 0;
    }
}

// ---- connection lists for reading -----------------------------------------------------------
namespace {
// Limits the count to 0..max, so for a slot with max 1 a stored 3 is reported as 1 and -2 as 0.
// The returned pointer is the object's own storage, so it is valid only as long as the object, and
// writing through it changes the object.
Q9Obj **listOf(Q9Obj **list, int32_t n, int max, int *count) {
    *count = n < 0 ? 0 : (n > max ? max : n);
    return list;
}
} // namespace

// A selector other than CONN_LIST_IN means the outgoing list. Events ignore the selector and give
// their outgoing signals either way. Stores and resources quietly give null with count 0, whereas
// an unlisted kind panics.
Q9Obj **object_signals(Q9Obj *o, int selector, int *count) {
    *count = 0;
    if (!o) return nullptr;
    const bool in = selector == CONN_LIST_IN;
    switch (o->id) {
    case PROCESS_Q9: {
        Process *p = static_cast<Process *>(o);
        return in ? listOf(p->inSignals, p->inSignalCount, Q9_CONN_MAX, count)
                  : listOf(p->outSignals, p->outSignalCount, Q9_CONN_MAX, count);
    }
    case EVENT_Q9: {
        Event *e = static_cast<Event *>(o);
        return listOf(e->outSignals, e->outSignalCount, Q9_CONN_MAX, count);
    }
    case TERMINAL_Q9: {
        Terminal *t = static_cast<Terminal *>(o);
        return in ? listOf(&t->inSignal, t->inSignalCount, 1, count) : listOf(&t->outSignal, t->outSignalCount, 1, count);
    }
    case REFERENCE_Q9: {
        Reference *r = static_cast<Reference *>(o);
        return in ? listOf(r->inSignals, r->inSignalCount, Q9_CONN_MAX, count)
                  : listOf(r->outSignals, r->outSignalCount, Q9_CONN_MAX, count);
    }
    case STORE_Q9:
    case RESOURCE_Q9: return nullptr;
    default: panic(kFile, __LINE__); return nullptr;
    }
}

// Stricter than object_signals: processes, stores, terminals and references panic on a selector
// they have no list for, by breaking out of the switch. Events give null quietly, and a resource
// gives its delivery flow for any selector.
Q9Obj **object_flows(Q9Obj *o, int selector, int *count) {
    *count = 0;
    if (!o) return nullptr;
    switch (o->id) {
    case PROCESS_Q9: {
        Process *p = static_cast<Process *>(o);
        if (selector == CONN_LIST_IN) return listOf(p->inFlows, p->inFlowCount, Q9_CONN_MAX, count);
        if (selector == CONN_LIST_OUT) return listOf(p->outFlows, p->outFlowCount, Q9_CONN_MAX, count);
        if (selector == CONN_LIST_DELIVERY) return listOf(&p->deliveryFlow, p->deliveryFlow ? 1 : 0, 1, count);
        break;
    }
    case EVENT_Q9: return nullptr;
    case STORE_Q9: {
        Store *s = static_cast<Store *>(o);
        if (selector == CONN_LIST_IN) return listOf(s->inFlows, s->inFlowCount, Q9_CONN_MAX, count);
        if (selector == CONN_LIST_OUT) return listOf(s->outFlows, s->outFlowCount, Q9_CONN_MAX, count);
        break;
    }
    case TERMINAL_Q9: {
        Terminal *t = static_cast<Terminal *>(o);
        if (selector == CONN_LIST_IN) return listOf(&t->inFlow, t->inFlowCount, 1, count);
        if (selector == CONN_LIST_OUT) return listOf(&t->outFlow, t->outFlowCount, 1, count);
        break;
    }
    case RESOURCE_Q9: {
        Resource *r = static_cast<Resource *>(o);
        // The slot is tested first, so an empty slot is reported as count 0 whatever deliveryCount
        // holds.
        return listOf(&r->deliveryFlow, r->deliveryFlow ? r->deliveryCount : 0, 1, count);
    }
    case REFERENCE_Q9: {
        Reference *r = static_cast<Reference *>(o);
        if (selector == CONN_LIST_IN) return listOf(r->inFlows, r->inFlowCount, Q9_CONN_MAX, count);
        if (selector == CONN_LIST_OUT) return listOf(r->outFlows, r->outFlowCount, Q9_CONN_MAX, count);
        break;
    }
    default: break;
    }
    panic(kFile, __LINE__);
    return nullptr;
}

// Processes and resources have one list each and ignore the selector; only a terminal tells in
// from out, and it panics on anything else.
Q9Obj **object_links(Q9Obj *o, int selector, int *count) {
    *count = 0;
    if (!o) return nullptr;
    switch (o->id) {
    case PROCESS_Q9: {
        Process *p = static_cast<Process *>(o);
        return listOf(p->links, p->linkCount, Q9_CONN_MAX, count);
    }
    case TERMINAL_Q9: {
        Terminal *t = static_cast<Terminal *>(o);
        if (selector == CONN_LIST_IN) return listOf(&t->inLink, t->inLinkCount, 1, count);
        if (selector == CONN_LIST_OUT) return listOf(&t->outLink, t->outLinkCount, 1, count);
        panic(kFile, __LINE__);
        return nullptr;
    }
    case RESOURCE_Q9: {
        Resource *r = static_cast<Resource *>(o);
        return listOf(r->outLinks, r->outLinkCount, Q9_CONN_MAX, count);
    }
    case EVENT_Q9:
    case STORE_Q9:
    case REFERENCE_Q9: return nullptr;
    default: panic(kFile, __LINE__); return nullptr;
    }
}

// ---- shortfall of connection segments -------------------------------------------------------
namespace {
int32_t shortfall(int32_t length) {
    // The subtraction is done in 64 bits because a very negative length would overflow 32. With a
    // minimum of 10, length 4 lacks 6, length 15 lacks 0, and INT32_MIN is cut to INT32_MAX.
    const int64_t s = (int64_t)Q9_MIN_SEGMENT - length;
    return s > 0 ? (int32_t)(s > INT32_MAX ? INT32_MAX : s) : 0;
}
int32_t maxOf(int32_t a, int32_t b) { return a > b ? a : b; }
// Takes the maximum per direction, not the sum: lacks of 3 and 7 to the left give 7, which covers
// both connections.
void merge(SegmentDeficits &d, const SegmentDeficits &e) {
    d.left = maxOf(d.left, e.left);
    d.up = maxOf(d.up, e.up);
    d.right = maxOf(d.right, e.right);
    d.down = maxOf(d.down, e.down);
}

// The end being looked at decides the directions. At the source, the first segment counts as left
// and the middle one as up; at the target, the last counts as right and the middle one as down.
// Anything but a flow gives zeros.
SegmentDeficits flowDeficit(const Q9Obj *c, bool leaving) {
    SegmentDeficits d{0, 0, 0, 0};
    if (!c || c->id != PIPE_Q9) return d;
    const Pipe *p = static_cast<const Pipe *>(c);
    if (leaving) {
        d.left = shortfall(pipeSegmentLength(PIPE_SEG_FIRST, p));
        d.up = shortfall(pipeSegmentLength(PIPE_SEG_MIDDLE, p));
    } else {
        d.right = shortfall(pipeSegmentLength(PIPE_SEG_LAST, p));
        d.down = shortfall(pipeSegmentLength(PIPE_SEG_MIDDLE, p));
    }
    return d;
}

SegmentDeficits signalDeficit(const Q9Obj *c, bool leaving) {
    SegmentDeficits d{0, 0, 0, 0};
    if (!c || c->id != SIGNAL_Q9) return d;
    const Signal *s = static_cast<const Signal *>(c);
    if (leaving) {
        d.left = shortfall(signalSegmentLength(SIGNAL_SEG_MIDDLE, s));
        // Only a signal that starts at a process can lack room upwards; from other sources up
        // stays 0.
        if (s->source && s->source->id == PROCESS_Q9) {
            d.up = shortfall(signalSegmentLength(SIGNAL_SEG_LAST, s));
            // The first segment counts only when the last one lacks nothing: lacks of 0 and 4 give
            // 4, but 2 and 4 give 2.
            if (d.up == 0) d.up = shortfall(signalSegmentLength(SIGNAL_SEG_FIRST, s));
        }
    } else {
        d.right = shortfall(signalSegmentLength(SIGNAL_SEG_MIDDLE, s));
        d.down = shortfall(signalSegmentLength(SIGNAL_SEG_LAST, s));
    }
    return d;
}

void overList(SegmentDeficits &d, Q9Obj **list, int count, bool flows, bool leaving) {
    for (int i = 0; list && i < count; ++i) merge(d, flows ? flowDeficit(list[i], leaving) : signalDeficit(list[i], leaving));
}
} // namespace

// Gathers the largest lack per direction over the connections on one side of the object: those
// leaving it for DEFICIT_SOURCE, those arriving for DEFICIT_TARGET. An event as target, a resource
// as source and a null object give zeros.
static SegmentDeficits segment_deficits(const Q9Obj *object, int mode) {
    SegmentDeficits d{0, 0, 0, 0};
    if (!object) return d;
    if (mode != DEFICIT_SOURCE && mode != DEFICIT_TARGET) {
        panic(kFile, __LINE__);
        mode = DEFICIT_SOURCE;
    }
    // The list readers take a non-const object; nothing is written through the pointer here.
    Q9Obj *o = const_cast<Q9Obj *>(object);
    int n = 0;
    Q9Obj **l = nullptr;
    const bool source = mode == DEFICIT_SOURCE;
    switch (o->id) {
    case PROCESS_Q9:
        if (source) {
            // The delivery flow sits in its own slot, outside the out-flow list read below, so it
            // needs a pass of its own.
            l = object_flows(o, CONN_LIST_DELIVERY, &n);
            overList(d, l, n, true, true);
        }
        l = object_signals(o, source ? CONN_LIST_OUT : CONN_LIST_IN, &n);
        overList(d, l, n, false, source);
        l = object_flows(o, source ? CONN_LIST_OUT : CONN_LIST_IN, &n);
        overList(d, l, n, true, source);
        break;
    case EVENT_Q9:
        if (source) {
            l = object_signals(o, CONN_LIST_OUT, &n);
            overList(d, l, n, false, true);
        }
        break;
    case TERMINAL_Q9:
    case REFERENCE_Q9:
        l = object_signals(o, source ? CONN_LIST_OUT : CONN_LIST_IN, &n);
        overList(d, l, n, false, source);
        l = object_flows(o, source ? CONN_LIST_OUT : CONN_LIST_IN, &n);
        overList(d, l, n, true, source);
        break;
    case STORE_Q9:
        l = object_flows(o, source ? CONN_LIST_OUT : CONN_LIST_IN, &n);
        overList(d, l, n, true, source);
        break;
    case RESOURCE_Q9:
        if (!source) {
            l = object_flows(o, CONN_LIST_DELIVERY, &n);
            overList(d, l, n, true, false);
        }
        break;
    default: break;
    }
    return d;
}

SegmentDeficits store_segment_deficits(const Q9Obj *object, Env *env, int mode) {
    SegmentDeficits d = segment_deficits(object, mode);
    if (d.left || d.up || d.right || d.down) {
        // The order differs from the struct: right comes before up. Left 5 and up 3 are stored as
        // 5, 0, 3, 0. When all four are 0 the array keeps its earlier values and the window
        // services are not called.
        g_arrowWords[0] = d.left;
        g_arrowWords[1] = d.right;
        g_arrowWords[2] = d.up;
        g_arrowWords[3] = d.down;
        windowServices().setArrowKeyState(g_arrowWords);
    }
    return d;
}
