// inherit.cpp: what a new detail diagram takes over from its process.
#include "window/inherit.h"
#include "window/inherit_placement.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "frame/diag.h"
#include "frame/terms.h"
#include "model/connect.h"
#include "model/connections.h"
#include "model/create.h"
#include "model/env.h"
#include "model/line.h"
#include "model/objects.h"
#include "model/object_utility.h"

namespace {

const char kFile[] = "detail";

// Converting a double outside the int32_t range is undefined in C++, so NaN becomes 0 and values
// too large or too small stop at the limits. Other values are cut towards zero: 2.7 gives 2 and
// -2.7 gives -2.
int32_t truncated(double v) {
    if (!(v == v)) return 0;
    if (v > 2147483647.0) return INT32_MAX;
    if (v < -2147483648.0) return INT32_MIN;
    return (int32_t)v;
}

// NULL for a NULL object and for kinds not listed. Stores are among those: they are kept by their
// centre, so sizeOf() and objectMiddle() handle them before asking here.
const Q9Rect *modelRectOf(const Q9Obj *o) {
    switch (o ? o->id : 0) {
    case PROCESS_Q9: return &((const Process *)o)->mRect;
    case BORDER_Q9: return &((const Border *)o)->mRect;
    case EVENT_Q9: return &((const Event *)o)->mRect;
    case TERMINAL_Q9: return &((const Terminal *)o)->mRect;
    case RESOURCE_Q9: return &((const Resource *)o)->mRect;
    case REFERENCE_Q9: return &((const Reference *)o)->mRect;
    default: return nullptr;
    }
}

// Width and height of a neighbour's model rectangle.
void sizeOf(const Q9Obj *o, int32_t *w, int32_t *h) {
    // A kind with neither a store box nor a model rectangle keeps this empty one and comes out as
    // 0 by 0. The differences below are taken in 64 bits, and a rectangle turned inside out also
    // gives 0.
    Q9Rect r{0, 0, 0, 0};
    if (o && o->id == STORE_Q9) r = storeBox(((const Store *)o)->cx, ((const Store *)o)->cy);
    else if (const Q9Rect *m = modelRectOf(o)) r = *m;
    *w = clampTo((int64_t)r.right - r.left, 0, INT32_MAX);
    *h = clampTo((int64_t)r.bottom - r.top, 0, INT32_MAX);
}

// The line is passed in by the caller, so the box shows where the object could not be made and not
// the line of this function.
void remind(Q9Window window, const char *reminder, int line) {
    messageBoxF(window, 0, "KOM IHÅG", "%s %s %d", translate(reminder), kFile, line);
}

// The default box of a copy around its centre, held inside the diagram.
Q9Rect boxAround(const Env *env, int32_t cx, int32_t cy, int32_t w, int32_t h) {
    // The centre is moved until the box stands one unit clear of the diagram's edges. With w 100
    // and cx 10 the lowest centre allowed is 51, so the box runs from 1 to 101. The upper limit
    // uses w - halfW because an odd width has its extra unit on the right.
    int64_t halfW = w / 2, halfH = h / 2;
    int64_t x = clampTo(cx, halfW + 1, (int64_t)env->dia_maxX - (w - halfW) - 1);
    int64_t y = clampTo(cy, halfH + 1, (int64_t)env->dia_maxY - (h - halfH) - 1);
    return Q9Rect{(int32_t)(x - halfW), (int32_t)(y - halfH), (int32_t)(x - halfW + w), (int32_t)(y - halfH + h)};
}

// Callers take this as the object their create call has just made. It must therefore be read
// straight after a successful create, before anything else enters the table of that kind.
Q9Obj *lastOfKind(Env *env, int kind) {
    EnvKindTable t = envKindTable(env, kind);
    return t.table && *t.count > 0 ? t.table[*t.count - 1] : nullptr;
}

// The kinds made in a box of their own default size around the point.
using MakeInBox = int (*)(Q9Window, Env *, int32_t, int32_t, int32_t, int32_t);
// One row for each kind that is created from the four sides of a box. Stores have no row, as
// create_store_raw() takes a point; copyOf() handles them in a branch of their own.
struct BoxKind {
    int kind;
    int32_t w, h;
    MakeInBox make;
    const char *reminder;
};
const BoxKind kBoxKinds[] = {
    {PROCESS_Q9, 100, 80, create_process_raw, "Glöm inte att göra en icke-kontrollerande create_process()..."},
    {TERMINAL_Q9, 20, 20, create_terminal_raw, "Glöm inte att göra en icke-kontrollerande create_terminal()..."},
    {REFERENCE_Q9, 40, 40, create_reference_raw, "Glöm inte att göra en icke-kontrollerande create_reference()..."},
    {RESOURCE_Q9, 70, 40, create_resource_raw, "Glöm inte att göra en icke-kontrollerande create_resource()..."},
    {EVENT_Q9, 60, 40, create_event_raw, "Glöm inte att göra en icke-kontrollerande create_process()..."},
};

const BoxKind *boxKindOf(int kind) {
    for (const BoxKind &k : kBoxKinds)
        if (k.kind == kind) return &k;
    return nullptr;
}

// A new object of the neighbour's kind around the point, or the detail's process of the
// neighbour's name. NULL (after the reminder) when it could not be made.
Q9Obj *copyOf(Q9Obj *n, Env *env, Q9Window window, int32_t cx, int32_t cy) {
    // A process that already stands in the detail under this name is used again, so two
    // connections to one neighbour process end at one copy. The position asked for is then ignored
    // and the properties are not copied again. The other kinds get a new object for each
    // connection.
    if (n->id == PROCESS_Q9) {
        if (Q9Obj *same = find_named_object(PROCESS_Q9, n->name, env)) return same;
    }
    int ok = 0;
    const char *reminder = nullptr;
    if (n->id == STORE_Q9) {
        Q9Rect s = boxAround(env, cx, cy, 100, 50);
        // The store is given by a point at half the width and 30 of the 50 units down. For a
        // centre of (200, 100) the box starts at (150, 75) and the point is (200, 105), 5 below
        // the middle.
        ok = create_store_raw(window, env, s.left + 50, s.top + 30);
        reminder = "Glöm inte att göra en icke-kontrollerande create_store()...";
    } else if (const BoxKind *k = boxKindOf(n->id)) {
        Q9Rect r = boxAround(env, cx, cy, k->w, k->h);
        ok = k->make(window, env, r.left, r.top, r.right, r.bottom);
        reminder = k->reminder;
    } else {
        // inheritSort() asks codeFor() first, and the kinds accepted there are all handled above.
        // A kind added to codeFor() needs a row in kBoxKinds or a branch here, or it ends up in
        // this panic.
        panic(kFile, __LINE__);
        return nullptr;
    }
    // The table is read only after a successful create; otherwise its last entry would be an older
    // object, which would then be overwritten with the neighbour's properties.
    Q9Obj *copy = ok ? lastOfKind(env, n->id) : nullptr;
    if (!copy) {
        remind(window, reminder, __LINE__);
        return nullptr;
    }
    set_cursor_inside(copy, 0);
    switch (n->id) {
    case PROCESS_Q9:
        role_record_copy(&((Process *)copy)->props, &((Process *)n)->props);
        // The name is what the lookup at the top of this function goes by when a later connection
        // leads to the same process.
        setObjectName(copy, n->name);
        break;
    case STORE_Q9: role_record_copy(&((Store *)copy)->props, &((Store *)n)->props); break;
    case RESOURCE_Q9: role_record_copy(&((Resource *)copy)->props, &((Resource *)n)->props); break;
    case EVENT_Q9: text_record_copy(&((Event *)copy)->props, &((Event *)n)->props); break;
    case TERMINAL_Q9: text_record_copy(&((Terminal *)copy)->props, &((Terminal *)n)->props); break;
    case REFERENCE_Q9: text_record_copy(&((Reference *)copy)->props, &((Reference *)n)->props); break;
    default: break;
    }
    return copy;
}

// Each connection gets a terminal of its own, 20 by 20; nothing is looked up or copied from the
// original diagram.
Q9Obj *terminalAt(Env *env, Q9Window window, int32_t x, int32_t y) {
    Q9Rect r = boxAround(env, x, y, 20, 20);
    Q9Obj *t = create_terminal_raw(window, env, r.left, r.top, r.right, r.bottom) ? lastOfKind(env, TERMINAL_Q9) : nullptr;
    if (!t) {
        remind(window, "Glöm inte att göra en icke-kontrollerande create_terminal()...", __LINE__);
        return nullptr;
    }
    set_cursor_inside(t, 0);
    return t;
}

// The sort of connection, seen from the process. It selects the connection list, the sort key, the
// code and the direction. The switches over it have no default, so a new value needs a case in
// each of them.
enum Sort { FLOWS_IN, SIGNALS_IN, SIGNALS_OUT, FLOWS_OUT, LINKS };

// The key is a coordinate of the end at the process: flows and outgoing signals go by rising y,
// incoming signals by rising x. An incoming flow ends at the process with mK[3], an outgoing one
// starts there with mK[0]. Links go by mx1.
int32_t sortKey(const Q9Obj *k, Sort sort) {
    switch (sort) {
    case FLOWS_IN: return ((const Pipe *)k)->mK[3].y;
    case FLOWS_OUT: return ((const Pipe *)k)->mK[0].y;
    case SIGNALS_IN: return ((const Signal *)k)->last.mx2;
    case SIGNALS_OUT: return ((const Signal *)k)->first.my1;
    case LINKS: return ((const Link *)k)->mx1;
    }
    return 0;
}

// Where the connection meets the process.
Q9Point meetingPoint(const Q9Obj *k, Sort sort) {
    switch (sort) {
    case FLOWS_IN: return ((const Pipe *)k)->mK[3];
    case FLOWS_OUT: return ((const Pipe *)k)->mK[0];
    case SIGNALS_IN: return Q9Point{((const Signal *)k)->last.mx2, ((const Signal *)k)->last.my2};
    case SIGNALS_OUT: return Q9Point{((const Signal *)k)->first.mx1, ((const Signal *)k)->first.my1};
    // terminalPlace() works out a link's place from its line and does not ask here, so the zero
    // point is not used as a position.
    case LINKS: break;
    }
    return Q9Point{0, 0};
}

// The connection code of a neighbour kind, -1 when the kind is not expected.
int codeFor(Sort sort, int kind) {
    // The same neighbour kind can have different codes by direction: a flow from a process is 3, a
    // flow to one 14. 0 is a valid code, used for flows to and from terminals, so callers must
    // test for a negative result and not for zero.
    switch (sort) {
    case FLOWS_IN:
        return kind == PROCESS_Q9 ? 3 : kind == STORE_Q9 ? 9 : kind == TERMINAL_Q9 ? 0 : kind == REFERENCE_Q9 ? 13 : -1;
    case SIGNALS_IN:
        return kind == EVENT_Q9 ? 23 : kind == PROCESS_Q9 ? 20 : kind == REFERENCE_Q9 ? 25 : kind == TERMINAL_Q9 ? 27 : -1;
    case SIGNALS_OUT: return kind == REFERENCE_Q9 ? 25 : kind == TERMINAL_Q9 ? 27 : kind == PROCESS_Q9 ? 20 : -1;
    case FLOWS_OUT:
        return kind == PROCESS_Q9 ? 14 : kind == STORE_Q9 ? 15 : kind == TERMINAL_Q9 ? 0 : kind == RESOURCE_Q9 ? 17
               : kind == REFERENCE_Q9 ? 16 : -1;
    case LINKS: return kind == RESOURCE_Q9 ? 29 : -1;
    }
    return -1;
}

// current_object is not touched here. logcnd_indoor_current() accepts nine NULL pointers only when
// current_object is the border, which inheritFromProcess() makes current at the end.
void clearCurrents(Env *env) {
    env->current_event = env->current_link = env->current_pipe = env->current_resource = env->current_rect =
        env->current_reference = env->current_signal = env->current_store = env->current_terminal = nullptr;
}

// A straight line from the middle of the one to the middle of the other, laid and released.
void layLine(Env *env, Q9Obj *from, Q9Obj *to) {
    Q9Point a = objectMiddle(from, nullptr), b = objectMiddle(to, nullptr);
    if (Line *line = create_line(env, a.x, a.y, b.x, b.y, env->pens[PEN_BLACK], env->pens[PEN_BLACK],
                                 env->pens[PEN_BLACK], env->pens[PEN_BACKGROUND]))
        end_line(line);
}

ConnRole roleOf(Sort sort) {
    switch (sort) {
    case FLOWS_IN: return CONN_IN_FLOW;
    case SIGNALS_IN: return CONN_IN_SIGNAL;
    case SIGNALS_OUT: return CONN_OUT_SIGNAL;
    case FLOWS_OUT: return CONN_OUT_FLOW;
    case LINKS: break;
    }
    return CONN_IN_LINK;
}

// The process's connections of the sort that are there, in the order they are inherited.
int sortedConnections(Process *p, Sort sort, Q9Obj *sorted[Q9_CONN_MAX]) {
    const ConnList l = connectionList(p, roleOf(sort));
    Q9Obj *const *list = l.items;
    // The stored count is held to the range 0 to Q9_CONN_MAX, since the caller's array has exactly
    // that many places.
    int count = std::max(0, std::min((int)*l.count, (int)Q9_CONN_MAX));
    int n = 0;
    // Empty places are dropped before sorting because sortKey() reads through the pointer without
    // a test.
    for (int i = 0; i < count; ++i)
        if (list[i]) sorted[n++] = list[i];
    // The stable sort leaves connections with equal keys in list order. The order matters beyond
    // looks: the first connection to a neighbour process decides where its shared copy stands.
    std::stable_sort(sorted, sorted + n, [sort](const Q9Obj *a, const Q9Obj *b) { return sortKey(a, sort) < sortKey(b, sort); });
    return n;
}

// The object at the connection's other end from the process.
Q9Obj *neighbourOf(Q9Obj *k, Sort sort, bool incoming) {
    // The process is the target of its links, so the other end is the source whatever incoming
    // says. The result can be NULL, and inheritSort() then skips the connection.
    if (sort == LINKS) return ((Link *)k)->source;
    if (k->id == PIPE_Q9) return incoming ? ((Pipe *)k)->source : ((Pipe *)k)->target;
    return incoming ? ((Signal *)k)->source : ((Signal *)k)->target;
}

// Where the connection's terminal stands in the detail: a link's at the middle of its line,
// the others' where they meet the process. d is the move from the process to the border's
// middle, w and h the size the placing allows for.
Q9Point terminalPlace(const Env *env, const Q9Obj *k, Sort sort, int64_t dx, int64_t dy, int32_t w, int32_t h,
                      double sx, double sy, double m) {
    int32_t tx, ty;
    if (sort == LINKS) {
        const Link *l = (const Link *)k;
        // The ends go in crosswise, mx2 with my1, but at half height both diagonals of the box
        // have the same x, so the result is the middle of the link. Ends (10, 20) and (30, 60)
        // with no move give slope -2, intercept 80 and the point (20, 40).
        Q9Point mid = pointOnLineAtY(clampTo(l->mx2 + dx, INT32_MIN, INT32_MAX), clampTo(l->my1 + dy, INT32_MIN, INT32_MAX),
                                     clampTo(l->mx1 + dx, INT32_MIN, INT32_MAX), clampTo(l->my2 + dy, INT32_MIN, INT32_MAX),
                                     clampTo(((int64_t)l->my1 + l->my2 + 2 * dy) / 2, INT32_MIN, INT32_MAX));
        tx = placeScaled(mid.x, env->dia_maxX, w, sx);
        ty = placeScaled(mid.y, env->dia_maxY, h, sy);
    } else {
        // The meeting point is first moved along with the process, then its distance from the
        // diagram's middle is multiplied by m. The terminals so spread out but stay on the side
        // where their lines met the process.
        Q9Point e = meetingPoint(k, sort);
        tx = placeMagnified(clampTo(e.x + dx, INT32_MIN, INT32_MAX), env->dia_maxX / 2, m);
        ty = placeMagnified(clampTo(e.y + dy, INT32_MIN, INT32_MAX), env->dia_maxY / 2, m);
    }
    return Q9Point{tx, ty};
}

// A connection of the original's kind from source to target, with the original's properties;
// 0 (after the reminder) when it could not be made.
int relayConnection(Env *env, Q9Window window, Q9Obj *k, Q9Obj *source, Q9Obj *target, int code, bool incoming) {
    int ok = 0;
    Q9Obj *made_connection = nullptr;
    if (k->id == PIPE_Q9) {
        // The properties are copied only after a successful create, as lastOfKind() would
        // otherwise return an older connection of the kind. The same holds for signals and links
        // below.
        ok = create_pipe(env, source, target, code);
        if (ok && (made_connection = lastOfKind(env, PIPE_Q9)))
            role_record_copy(&((Pipe *)made_connection)->props, &((Pipe *)k)->props);
        if (!ok) remind(window, "Glöm inte att göra en icke-kontrollerande create_pipe()...", __LINE__);
    } else if (k->id == SIGNAL_Q9) {
        // An outgoing signal has a terminal as its source here, so for it the test comes down to
        // whether the neighbour's copy is a terminal too. An incoming signal gets the line in
        // every case.
        if (incoming || (source->id == TERMINAL_Q9 && target->id == TERMINAL_Q9)) layLine(env, source, target);
        ok = create_signal(env, source, target, code);
        if (ok && (made_connection = lastOfKind(env, SIGNAL_Q9)))
            text_record_copy(&((Signal *)made_connection)->props, &((Signal *)k)->props);
        if (!ok) remind(window, "Glöm inte att göra en icke-kontrollerande create_signal()...", __LINE__);
    } else {
        ok = create_link(env, source, target, code);
        if (ok && (made_connection = lastOfKind(env, LINK_Q9)))
            text_record_copy(&((Link *)made_connection)->props, &((Link *)k)->props);
        if (!ok) remind(window, "Glöm inte att göra en icke-kontrollerande create_link()...", __LINE__);
    }
    return ok;
}

// Takes the process's connections of one sort in sorted order. For each it places a copy of the
// neighbour, sets a terminal where the process was, and joins the two with a connection of the
// same kind. A connection that fails is skipped and the rest go on; objects already made for it
// stay in the Env. Returns the number of connections made.
int inheritSort(Q9Obj *processObj, Env *env, Q9Window window, double sx, double sy, double m, Sort sort) {
    Process *p = (Process *)processObj;
    if (!p || !env || !env->border || p->id != PROCESS_Q9) return 0;
    Q9Obj *sorted[Q9_CONN_MAX];
    const int n = sortedConnections(p, sort, sorted);

    const Q9Point bm = objectMiddle(env->border, nullptr), pm = objectMiddle(p, nullptr);
    // The move that brings the process's middle onto the border's. With middles (200, 150) and
    // (500, 400) it is (300, 250), and a neighbour at (100, 150) goes to (400, 400) before
    // scaling. It is kept in 64 bits and the sums are clamped where they are used.
    const int64_t dx = (int64_t)bm.x - pm.x, dy = (int64_t)bm.y - pm.y;
    const bool incoming = sort == FLOWS_IN || sort == SIGNALS_IN;
    int made = 0;
    for (int i = 0; i < n; ++i) {
        Q9Obj *k = sorted[i];
        Q9Obj *neighbour = neighbourOf(k, sort, incoming);
        if (!neighbour) continue;
        // Links from terminals are passed over quietly. Without this line codeFor() would return
        // -1 for them and the panic below would run.
        if (sort == LINKS && neighbour->id == TERMINAL_Q9) continue;
        int code = codeFor(sort, neighbour->id);
        if (code < 0) {
            panic(kFile, __LINE__);
            continue;
        }
        int32_t w, h;
        // For links the size of the process, not of the neighbour, goes into the placing, both
        // here and in terminalPlace().
        sizeOf(sort == LINKS ? p : neighbour, &w, &h);
        Q9Point nm = objectMiddle(neighbour, nullptr);
        int32_t cx = placeScaled(clampTo(nm.x + dx, INT32_MIN, INT32_MAX), env->dia_maxX, w, sx);
        int32_t cy = placeScaled(clampTo(nm.y + dy, INT32_MIN, INT32_MAX), env->dia_maxY, h, sy);
        Q9Obj *copy = copyOf(neighbour, env, window, cx, cy);
        if (!copy) {
            clearCurrents(env);
            continue;
        }
        if (copy->id == EVENT_Q9 && sort == SIGNALS_IN) ((Event *)copy)->environment = 1;
        // The value follows the signal's kind: 1 for a start signal, 2 for a general one, 3 for
        // the rest. The copy may be shared by several signals, in which case the last one in
        // sorted order decides.
        if (copy->id == PROCESS_Q9 && sort == SIGNALS_OUT) {
            int type = ((Signal *)k)->signalKind;
            ((Process *)copy)->connectionArea = type == SIGNAL_START ? 1 : type == SIGNAL_GENERAL ? 2 : 3;
        }
        const Q9Point at = terminalPlace(env, k, sort, dx, dy, w, h, sx, sy, m);
        Q9Obj *terminal = terminalAt(env, window, at.x, at.y);
        if (!terminal) {
            clearCurrents(env);
            continue;
        }
        Q9Obj *source = incoming ? copy : terminal;
        Q9Obj *target = incoming ? terminal : copy;
        // incoming is false for links, so the lines above would make the terminal the source. A
        // link runs from the neighbour to the process, so the ends are turned round.
        if (sort == LINKS) {
            source = copy;
            target = terminal;
        }
        if (relayConnection(env, window, k, source, target, code, incoming)) {
            // The deficits are stored only for a connection that was made, once for each of its
            // ends.
            ++made;
            store_segment_deficits(source, env, DEFICIT_SOURCE);
            store_segment_deficits(target, env, DEFICIT_TARGET);
        }
        clearCurrents(env);
    }
    return made;
}

} // namespace

// The factor by which placeScaled() shrinks distances to the edge, from 0 to 1. Extent 2900 and
// size 100 give (2900 - 1500) / 2800 = 0.5. It falls to 0 once the size reaches a fifteenth of the
// extent, and is 1 for size 0. An extent no larger than the size gives 0, which also avoids
// dividing by zero.
double detailScaleFactor(int32_t extent, int32_t size) {
    double denominator = (double)extent - (double)size;
    if (denominator <= 0.0) return 0.0;
    double f = ((double)extent - 15.0 * (double)size) / denominator;
    return f < 0.0 ? 0.0 : f > 1.0 ? 1.0 : f;
}

// Scales the distance to the nearer edge, so objects move outwards and leave the middle free. With
// extent 2900, size 100 and factor 0.5, d 600 becomes 300, while d 2500 is 400 from the far edge
// and becomes 2700.
int32_t placeScaled(int32_t d, int32_t extent, int32_t size, double factor) {
    // Written as a negated test so that NaN is caught along with negative factors.
    if (!(factor >= 0.0)) factor = 0.0;
    int64_t v;
    // True while a box of this size centred on d does not reach past the middle of the extent. The
    // doubling is done in 64 bits so that a large d cannot overflow.
    if (2 * (int64_t)d <= (int64_t)extent - size) v = truncated((double)d * factor);
    else v = (int64_t)extent - truncated(((double)extent - (double)d) * factor);
    return clampTo(v, 0, std::max<int64_t>(extent, 0));
}

// Multiplies the distance from the middle. With half 500 and factor 3, d 450 becomes 500 - 50 * 3
// = 350, while d 300 would become -100 and is held at 0. The upper limit is twice half.
int32_t placeMagnified(int32_t d, int32_t half, double factor) {
    // The factor is cut to a whole number first, so 2.5 works as 2 and anything between 0 and 1
    // puts every point on the middle.
    int64_t f = truncated(factor);
    double v = (double)half - ((double)half - (double)d) * (double)f;
    return clampTo(truncated(v), 0, std::max<int64_t>(2 * (int64_t)half, 0));
}

// The line is not limited to its two ends: a y outside them gives a point on its extension.
Q9Point pointOnLineAtY(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t y) {
    // A vertical line has no slope to divide by, and a level one meets its y at every x, so the
    // middle is taken there.
    if (x1 == x0) return Q9Point{x1, y};
    if (y1 == y0) return Q9Point{clampTo(((int64_t)x0 + x1) / 2, INT32_MIN, INT32_MAX), y};
    double slope = ((double)y1 - y0) / ((double)x1 - x0);
    double intercept = (double)y0 - (double)x0 * slope;
    int32_t x = truncated(((double)y - intercept) / slope);
    // y is worked out again from the cut x, so it can differ from the y asked for. On the line
    // from (0, 0) to (10, 30), y 10 gives x 3 and the point (3, 9).
    return Q9Point{x, truncated((double)x * slope + intercept)};
}

// With an Env the object serves only as a kind and a name, and the middle is that of the object
// found there. With NULL, as in the calls in this file, it is the object's own. (0, 0) stands for
// a missing object or a kind without a middle, so callers cannot tell it from a real point.
Q9Point objectMiddle(const Q9Obj *object, const Env *env) {
    if (!object) return Q9Point{0, 0};
    if (env) {
        object = find_named_object(object->id, object->name, env);
        if (!object) return Q9Point{0, 0};
    }
    if (object->id == STORE_Q9) return Q9Point{((const Store *)object)->cx, ((const Store *)object)->cy};
    const Q9Rect *r = modelRectOf(object);
    if (!r) {
        panic(kFile, __LINE__);
        return Q9Point{0, 0};
    }
    return Q9Point{clampTo(((int64_t)r->left + r->right) / 2, INT32_MIN, INT32_MAX),
                   clampTo(((int64_t)r->top + r->bottom) / 2, INT32_MIN, INT32_MAX)};
}

namespace {
// The neighbours of one sort, placed and joined to their terminals.
int inheritFlows(Q9Obj *p, Env *e, Q9Window w, double sx, double sy, double m) { return inheritSort(p, e, w, sx, sy, m, FLOWS_IN); }
int inheritSignals(Q9Obj *p, Env *e, Q9Window w, double sx, double sy, double m) { return inheritSort(p, e, w, sx, sy, m, SIGNALS_IN); }
int inheritOutSignals(Q9Obj *p, Env *e, Q9Window w, double sx, double sy, double m) {
    return inheritSort(p, e, w, sx, sy, m, SIGNALS_OUT);
}
int inheritOutFlows(Q9Obj *p, Env *e, Q9Window w, double sx, double sy, double m) { return inheritSort(p, e, w, sx, sy, m, FLOWS_OUT); }
int inheritLinks(Q9Obj *p, Env *e, Q9Window w, double sx, double sy, double m) { return inheritSort(p, e, w, sx, sy, m, LINKS); }
} // namespace

// Returns 0 only when the Env, its border or the process is missing or of the wrong kind.
// Neighbours that could not be made have shown their own reminders and do not change the result.
int inheritFromProcess(Env *env, Q9Window window, Q9Obj *processObj) {
    if (!env || !env->border || !processObj || processObj->id != PROCESS_Q9) {
        messageBoxF(nullptr, 0, translate("Systemfel"), "%s", translate("Fel vid arv av information."));
        return 0;
    }
    Process *p = (Process *)processObj;
    role_record_copy(&((Border *)env->border)->props, &p->props);
    int32_t pw = clampTo((int64_t)p->mRect.right - p->mRect.left, 0, INT32_MAX);
    int32_t ph = clampTo((int64_t)p->mRect.bottom - p->mRect.top, 0, INT32_MAX);
    // The factors come from the size of the process and are shared by all five sorts, so
    // neighbours are placed on the same scale whatever connects them.
    double sx = detailScaleFactor(env->dia_maxX, pw), sy = detailScaleFactor(env->dia_maxY, ph);
    double m = DETAIL_MAGNIFICATION;
    // The order of the sorts counts: a neighbour process reached by both a flow and a signal is
    // placed by the sort that comes first, and the later ones join the copy that stands there.
    if (p->inFlowCount > 0) inheritFlows(p, env, window, sx, sy, m);
    if (p->inSignalCount > 0) inheritSignals(p, env, window, sx, sy, m);
    if (p->outSignalCount > 0) inheritOutSignals(p, env, window, sx, sy, m);
    if (p->outFlowCount > 0) inheritOutFlows(p, env, window, sx, sy, m);
    if (p->linkCount > 0) inheritLinks(p, env, window, sx, sy, m);
    set_current_object(env, env->border);
    // Reset after the objects are made, so the detail starts with no changes counted although it
    // is marked as modified.
    env->changeCount = 0;
    env->modified = 1;
    return 1;
}
