// printorder.cpp: the report's objects and their order.
#include "output/printorder.h"

#include <cstdio>
#include <cstring>

#include "frame/diag.h"
#include "model/diagram.h"
#include "model/object_utility.h"
#include "model/objects.h"

namespace {
const char *const kFile = "printorder";

// Counts are held to 0..Q9_CONN_MAX before a loop uses them: a negative count walks nothing, a
// larger one stops at Q9_CONN_MAX.
int bounded(int32_t count) { return count < 0 ? 0 : count > Q9_CONN_MAX ? Q9_CONN_MAX : count; }

// A flow, signal or link that starts or ends at the object.
bool endsAt(const Q9Obj *connection, const Q9Obj *object) {
    // The null test on the object matters as much as the cast's: an unattached end is NULL and
    // would otherwise compare equal to a NULL object.
    if (!connection || !object) return false;
    switch (connection->id) {
    case PIPE_Q9: {
        const Pipe *f = static_cast<const Pipe *>(connection);
        return f->source == object || f->target == object;
    }
    case SIGNAL_Q9: {
        const Signal *s = static_cast<const Signal *>(connection);
        return s->source == object || s->target == object;
    }
    case LINK_Q9: {
        const Link *l = static_cast<const Link *>(connection);
        return l->source == object || l->target == object;
    }
    default: return false;
    }
}

bool anyEndsAt(Q9Obj *const *list, int32_t count, const Q9Obj *object) {
    for (int i = 0, n = bounded(count); i < n; ++i)
        if (endsAt(list[i], object)) return true;
    return false;
}

// The caller sets signalsToo only for a process, so on a store just the two flows count.
bool terminalOn(const Terminal *t, const Q9Obj *box, bool signalsToo) {
    if (signalsToo && (endsAt(t->outSignal, box) || endsAt(t->inSignal, box))) return true;
    return endsAt(t->outFlow, box) || endsAt(t->inFlow, box);
}

bool referenceOn(const Reference *r, const Q9Obj *box, bool signalsToo) {
    if (signalsToo && (anyEndsAt(r->outSignals, r->outSignalCount, box) || anyEndsAt(r->inSignals, r->inSignalCount, box)))
        return true;
    return anyEndsAt(r->outFlows, r->outFlowCount, box) || anyEndsAt(r->inFlows, r->inFlowCount, box);
}

// BOX and LOOSE are sorted by key, REST keeps its incoming order at the end of the list, DROPPED
// leaves it. Only a LOOSE object can be taken out for hanging on a BOX.
enum Group { BOX, LOOSE, REST, DROPPED };

Group groupOf(const Q9Obj *o) {
    switch (o->id) {
    case PROCESS_Q9:
    case BORDER_Q9:
    case STORE_Q9: return BOX;
    case PIPE_Q9:
    case EVENT_Q9:
    case SIGNAL_Q9:
    case TERMINAL_Q9:
    case RESOURCE_Q9:
    case REFERENCE_Q9: return LOOSE;
    case MARGIN_Q9:
    case SECOND_STORE_Q9:
    case LINK_Q9: return REST;
    case TEXTNOTE_Q9: return DROPPED;
    default:
        // A kind added to the model must be given a group here; until then it is reported and left
        // out of the list.
        panic(kFile, __LINE__);
        return DROPPED;
    }
}

struct Keyed {
    Q9Obj *object;
    uint64_t key;
};

// For each place from the first, every later place in turn: two equal keys are never exchanged
// with each other, yet the sort is not stable (an exchange with a third entry can pass one over
// the other).
void exchangeSort(Keyed *entries, int count) {
    // After turn i the smallest remaining key stands at place i. With a and b both keyed 5 and c
    // keyed 3, the list a, b, c becomes c, b, a: a is exchanged with c and so lands behind b.
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count; ++j)
            if (entries[i].key > entries[j].key) {
                Keyed t = entries[i];
                entries[i] = entries[j];
                entries[j] = t;
            }
}

// The target must have room for REPORT_TITLE_MAX + 1 characters; a longer text is cut there and
// NULL gives an empty title.
void cut(char *to, const char *text) { std::snprintf(to, REPORT_TITLE_MAX + 1, "%s", text ? text : ""); }

} // namespace

uint64_t print_sort_key(int32_t x, int32_t y) {
    // Each square fits a signed 64-bit value, at most 2^62, but two of them can add up to 2^63, so
    // the sum is made unsigned. Signs drop out: (-3, 4) and (3, 4) both give 25.
    return (uint64_t)((int64_t)x * x) + (uint64_t)((int64_t)y * y);
}

// The object's sort key by its kind's position (the border 0).
static uint64_t print_object_key(const Q9Obj *o) {
    if (!o) return 0;
    switch (o->id) {
    case PROCESS_Q9: {
        const Q9Rect &r = static_cast<const Process *>(o)->mRect;
        return print_sort_key(r.left, r.top);
    }
    case STORE_Q9: {
        const Store *s = static_cast<const Store *>(o);
        return print_sort_key(s->cx, s->cy);
    }
    case EVENT_Q9: return print_sort_key(static_cast<const Event *>(o)->mRect.left, static_cast<const Event *>(o)->mRect.top);
    case TERMINAL_Q9:
        return print_sort_key(static_cast<const Terminal *>(o)->mRect.left, static_cast<const Terminal *>(o)->mRect.top);
    case RESOURCE_Q9:
        return print_sort_key(static_cast<const Resource *>(o)->mRect.left, static_cast<const Resource *>(o)->mRect.top);
    case REFERENCE_Q9:
        return print_sort_key(static_cast<const Reference *>(o)->mRect.left,
                              static_cast<const Reference *>(o)->mRect.top);
    // A flow has no single rectangle to go by, so the first point of mK places it.
    case PIPE_Q9: return print_sort_key(static_cast<const Pipe *>(o)->mK[0].x, static_cast<const Pipe *>(o)->mK[0].y);
    case SIGNAL_Q9:
        return print_sort_key(static_cast<const Signal *>(o)->first.mx1, static_cast<const Signal *>(o)->first.my1);
    // The kinds left over have no position here. order_print_objects asks only for kinds handled
    // above, so this 0 does not pull one of them to the front.
    default: return 0;
    }
}

int print_objects_connected(const Q9Obj *o, const Q9Obj *box) {
    if (!o || !box) return 0;
    const bool process = box->id == PROCESS_Q9, store = box->id == STORE_Q9;
    // Of the three kinds of box, the border can hold only flows; the cases below ask for a
    // process, or for a process or a store.
    if (!process && !store && box->id != BORDER_Q9) return 0;
    switch (o->id) {
    case PIPE_Q9: return endsAt(o, box);
    case EVENT_Q9: {
        const Event *e = static_cast<const Event *>(o);
        return process && anyEndsAt(e->outSignals, e->outSignalCount, box);
    }
    case SIGNAL_Q9: return process && endsAt(o, box);
    case TERMINAL_Q9: return (process || store) && terminalOn(static_cast<const Terminal *>(o), box, process);
    case RESOURCE_Q9: {
        if (!process) return 0;
        const Resource *r = static_cast<const Resource *>(o);
        // A resource hangs on a process by a link that leads to it or by its delivery flow. Each
        // entry's kind is checked before the cast to Link.
        for (int i = 0, n = bounded(r->outLinkCount); i < n; ++i)
            if (r->outLinks[i] && r->outLinks[i]->id == LINK_Q9 && static_cast<const Link *>(r->outLinks[i])->target == box)
                return 1;
        return endsAt(r->deliveryFlow, box);
    }
    case REFERENCE_Q9: {
        if (!process && !store) return 0;
        if (referenceOn(static_cast<const Reference *>(o), box, process)) return 1;
        // The tie is also looked for from the process's side: its own delivery flow may end at the
        // reference without being found in the reference's lists.
        return process && endsAt(static_cast<const Process *>(box)->deliveryFlow, o);
    }
    default: return 0;
    }
}

int filter_marked_print_objects(Q9Obj **list, int *count) {
    // The first entry is never examined, so a list of one has nothing to filter.
    if (!list || !count || *count < 2) return 0;
    Q9Obj *taken[PRINT_OBJECTS_MAX];
    int n = 0;
    for (int i = 1; i < *count && n < PRINT_OBJECTS_MAX; ++i) {
        Q9Obj *o = list[i];
        if (!o) continue;
        switch (o->id) {
        // These kinds are passed over even when marked, so marking only a text note leaves the
        // whole diagram in the report.
        case MARGIN_Q9:
        case SECOND_STORE_Q9:
        case BORDER_Q9:
        case TEXTNOTE_Q9: continue;
        default: break;
        }
        if (o->id < PIPE_Q9 || o->id > TEXTNOTE_Q9 || !get_marked_object(o)) continue;
        Q9Obj *entry = o->id == LINK_Q9 ? static_cast<Link *>(o)->source : o;
        if (entry) taken[n++] = entry;
    }
    if (n == 0) return 0;
    // The list is overwritten only after the whole scan, so the early return above leaves it as it
    // was. At most *count - 1 entries were taken, so they fit.
    std::memcpy(list, taken, sizeof(Q9Obj *) * (size_t)n);
    *count = n;
    return 1;
}

int order_print_objects(Q9Obj **list, int *count) {
    if (!list || !count) return 0;
    Keyed boxes[PRINT_OBJECTS_MAX], loose[PRINT_OBJECTS_MAX];
    Q9Obj *rest[PRINT_OBJECTS_MAX];
    int nb = 0, nl = 0, nr = 0;
    // The three local tables have PRINT_OBJECTS_MAX places and an object goes into one at most, so
    // this limit keeps all of them within bounds.
    const int n = *count < 0 ? 0 : *count > PRINT_OBJECTS_MAX ? PRINT_OBJECTS_MAX : *count;
    for (int i = 0; i < n; ++i) {
        Q9Obj *o = list[i];
        if (!o) continue;
        switch (groupOf(o)) {
        // Key 0 is the smallest there is, which brings the border to the front of the boxes.
        case BOX: boxes[nb++] = Keyed{o, o->id == BORDER_Q9 ? 0 : print_object_key(o)}; break;
        case LOOSE: loose[nl++] = Keyed{o, print_object_key(o)}; break;
        case REST: rest[nr++] = o; break;
        case DROPPED: break;
        }
    }
    // What hangs on a box leaves the list here. With A, B, C and A hanging, C moves to place 0,
    // the count falls to 2 and i stays, so C is tested too. This upsets the order, so the sort has
    // to come after it.
    for (int i = 0; i < nl;) {
        bool hangs = false;
        for (int b = 0; b < nb && !hangs; ++b) hangs = print_objects_connected(loose[i].object, boxes[b].object) != 0;
        if (hangs) loose[i] = loose[--nl]; // the last one moves in and is looked at next
        else ++i;
    }
    exchangeSort(boxes, nb);
    exchangeSort(loose, nl);
    int k = 0;
    // The list can be refilled in place because its entries are already copied to the tables, and
    // no more come back than went in.
    for (int i = 0; i < nb; ++i) list[k++] = boxes[i].object;
    for (int i = 0; i < nl; ++i) list[k++] = loose[i].object;
    for (int i = 0; i < nr; ++i) list[k++] = rest[i];
    *count = k;
    return 1;
}

int collect_print_objects(Q9Window window, Q9Obj **list, const char *documentName, char title[REPORT_TITLE_MAX + 1]) {
    if (!list) return 0;
    Q9Iterator *it = nullptr;
    if (!init_iterate(window, 0, &it)) return 0;
    int count = 0, seen = 0;
    while (Q9Obj *o = iterate_next(it)) {
        if (seen++ == 0) continue; // the margin
        // Objects beyond the table are walked but not kept.
        if (count < PRINT_OBJECTS_MAX) list[count++] = o;
    }
    // The title must be settled before filtering and ordering, since both can move or remove the
    // border that stands first here.
    if (title) {
        const Q9Obj *border = count > 0 && list[0]->id == BORDER_Q9 ? list[0] : nullptr;
        const char *label = border ? get_object_label(border) : nullptr;
        // A label equal to the border's name counts as no designation, and the document name is
        // used instead.
        if (label && std::strcmp(label, border->name) != 0) cut(title, label);
        else cut(title, documentName);
    }
    filter_marked_print_objects(list, &count);
    if (!order_print_objects(list, &count)) return 0;
    return count;
}
