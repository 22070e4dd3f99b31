// reader.cpp: the diagram file reader: the keyword levels, the records that make the objects,
// the connection lines that join them and the product blocks that give flows their articles.
#include "reader/reader.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <initializer_list>

#include "frame/childtable.h"
#include "frame/diag.h"
#include "frame/sm_stack.h"
#include "frame/terms.h"
#include "frame/utility.h"
#include "host.h"
#include "items/article_tree.h"
#include "items/items.h"
#include "items/product_iface.h"
#include "list/alloc.h"
#include "list/los.h"
#include "list/shadow.h"
#include "model/coords.h"
#include "model/diagram.h"
#include "model/env.h"
#include "model/model_common.h"
#include "model/object_utility.h"
#include "model/objects.h"
#include "reader/integrity.h"
#include "reader/reader_state.h"

ReaderState g_reader;

namespace {
const Q9Color kDefaultColour = 10284011;

struct NamedHandler {
    const char *name;
    KeywordHandler handler;
};
struct Level {
    int count;
    const char *names[16];
    KeywordHandler handlers[16];
};

Level makeLevel(std::initializer_list<NamedHandler> entries) {
    Level l{};
    for (const NamedHandler &e : entries) {
        l.names[l.count] = e.name;
        l.handlers[l.count] = e.handler;
        ++l.count;
    }
    return l;
}

// The dispatch loop every level runs; it ends on a line it does not know, or at the end.
void runLevel(const Level &level) {
    for (;;) {
        KeywordHandler h = findKeywordHandler(level.count, level.names, level.handlers);
        if (!h) return;
        if (h() && readDiagramLine() == 0) return;
    }
}

Env *env() { return g_reader.env; }

int32_t coord(int token, int32_t fallback) {
    if (!tok(token)) return fallback;
    return clampTo(num(token, 0), -MODEL_COORDINATE_LIMIT, MODEL_COORDINATE_LIMIT);
}
void setCoord(int32_t *target, int token) {
    if (tok(token)) *target = coord(token, 0);
}

Q9Obj *findNamed(Q9Obj *const *table, int32_t count, const char *id, int kind) {
    if (!id) return nullptr;
    for (int32_t i = 0; i < count && i < ENV_TABLE_SIZE; ++i) {
        Q9Obj *o = table[i];
        if (o && (kind == 0 || o->id == kind) && sameText(o->name, id)) return o;
    }
    return nullptr;
}

Q9Obj *findInKind(int kind, const char *id) {
    EnvKindTable t = envKindTable(env(), kind);
    return t.table ? findNamed(t.table, *t.count, id, kind) : nullptr;
}

bool kindTableFull(int kind) {
    EnvKindTable t = envKindTable(env(), kind);
    return !t.table || *t.count >= ENV_TABLE_SIZE;
}

bool inObjTab(const Q9Obj *o) { return findInArray(o, env()->objTab, env()->nextObj) >= 0; }

void limitBox(int kind) {
    const char *title = "RESOURCE", *text = nullptr;
    char buffer[128];
    switch (kind) {
    case PROCESS_Q9:
        std::snprintf(buffer, sizeof buffer, "Kan inte skapa fler än %d processer.", (int)ENV_TABLE_SIZE);
        text = buffer;
        break;
    case EVENT_Q9: text = "Can not create more events"; break;
    case RESOURCE_Q9: text = "Can not create more resources"; break;
    case STORE_Q9: text = "Can not create more stores"; break;
    case TERMINAL_Q9: text = "Can not create more terminals"; break;
    case REFERENCE_Q9:
        title = "REFERENCE";
        text = translate("Can not create more references");
        break;
    case BORDER_Q9: text = "Can not create more processes"; break;
    case TEXTNOTE_Q9: text = "Can not create more notes"; break;
    case PIPE_Q9: text = "Can not create more flows"; break;
    case SIGNAL_Q9: text = "Can not create more signals"; break;
    default: text = "Can not create more links"; break;
    }
    plainMessageBox(nullptr, Q9_MB_OK, title, "%s", text);
}

// Objects in a kind table stay the Env's; one that objTab refuses ends the read.
void enterObjTab(Q9Obj *o) {
    if (!insertObject(o, env())) throw ObjectTableFull{};
}

// ---- object blocks --------------------------------------------------------------------------
int hAttribut() { return readFieldBlock(); }
int hChild();
int hAncestor();
int hProduct();
int hInstream();
int hOutstream();
int hInsignal();
int hOutsignal();
int hInlinks();
int hOutlinks();
int hOutDelivery();
int hInDelivery();

const Level &blockOf(int kind) {
    static const Level border = makeLevel({{"attribut", hAttribut}, {"ancestor", hAncestor}});
    static const Level process = makeLevel({{"attribut", hAttribut}, {"instream", hInstream}, {"outstream", hOutstream},
                                            {"insignal", hInsignal}, {"outsignal", hOutsignal}, {"inlinks", hInlinks},
                                            {"outdeliverystream", hOutDelivery}, {"child", hChild}});
    static const Level event = makeLevel({{"attribut", hAttribut}, {"outsignal", hOutsignal}});
    static const Level resource =
        makeLevel({{"attribut", hAttribut}, {"outlinks", hOutlinks}, {"indeliverystream", hInDelivery}});
    static const Level store = makeLevel({{"instream", hInstream}, {"outstream", hOutstream}, {"insignal", hInsignal},
                                          {"outsignal", hOutsignal}, {"attribut", hAttribut}});
    static const Level ends = makeLevel({{"instream", hInstream}, {"outstream", hOutstream}, {"insignal", hInsignal},
                                         {"outsignal", hOutsignal}, {"outlinks", hOutlinks}, {"inlinks", hInlinks},
                                         {"attribut", hAttribut}});
    static const Level flow = makeLevel({{"attribut", hAttribut}, {"product", hProduct}});
    static const Level plain = makeLevel({{"attribut", hAttribut}});
    switch (kind) {
    case BORDER_Q9: return border;
    case PROCESS_Q9: return process;
    case EVENT_Q9: return event;
    case RESOURCE_Q9: return resource;
    case STORE_Q9: return store;
    case TERMINAL_Q9:
    case REFERENCE_Q9: return ends;
    case PIPE_Q9: return flow;
    default: return plain;
    }
}

// The next line and the object block of the kind on it.
void runBlock(int kind) {
    if (readDiagramLine() == 0) return;
    runLevel(blockOf(kind));
}

// "child" and "ancestor": the first token of the next line, decoded, is a file name.
int readFileNameLine(char *target) {
    readDiagramLine();
    if (target && tok(0)) {
        char name[DIAGRAM_LINE_SIZE];
        copyBounded(name, sizeof name, tok(0));
        decodeBlanks(name);
        copyBounded(target, Q9_DETAIL_SIZE, name);
    }
    return 1;
}
int hChild() {
    Q9Obj *p = g_reader.current[PROCESS_Q9];
    return readFileNameLine(p ? static_cast<Process *>(p)->detailFile : nullptr);
}
int hAncestor() {
    Q9Obj *b = g_reader.current[BORDER_Q9];
    return readFileNameLine(b ? static_cast<Border *>(b)->ancestor : nullptr);
}

// ---- area records ---------------------------------------------------------------------------
void useArea(int kind, Q9Obj *o) {
    g_reader.current[kind] = o;
    g_reader.area = o;
}

Q9Obj *makeArea(int kind, const char *id) {
    Env *e = env();
    const int32_t w = e->screenWidth, h = e->screenHeight;
    const Q9Window win = g_reader.window;
    const Q9Gdi pen = g_reader.pen;
    Q9Obj *o = nullptr;
    switch (kind) {
    case PROCESS_Q9: {
        Process *p = newProcess(win, e, id, coord(2, 0), coord(3, 0), coord(4, w), coord(5, h), pen);
        if (p) {
            p->props.environmentObject = num(6, 0);
            p->reserved = num(7, 0);
            p->colour = (Q9Color)num(8, (int)kDefaultColour);
        }
        o = p;
        break;
    }
    case EVENT_Q9: {
        Event *p = newEvent(win, e, id, coord(2, 0), coord(3, 0), coord(4, w), coord(5, h), pen);
        if (p) {
            p->environment = num(6, 0);
            p->colour = (Q9Color)num(7, (int)kDefaultColour);
        }
        o = p;
        break;
    }
    case RESOURCE_Q9: {
        Resource *p = newResource(win, e, id, coord(2, 0), coord(3, 0), coord(4, w), coord(5, h), pen);
        if (p) {
            p->props.environmentObject = num(6, 0);
            p->colour = (Q9Color)num(7, (int)kDefaultColour);
        }
        o = p;
        break;
    }
    case REFERENCE_Q9: {
        Reference *p = newReference(win, e, id, coord(2, 0), coord(3, 0), coord(4, w), coord(5, h), pen);
        if (p) {
            p->environment = num(6, 0);
            p->colour = (Q9Color)num(7, (int)kDefaultColour);
        }
        o = p;
        break;
    }
    case TERMINAL_Q9: {
        Terminal *p = newTerminal(win, e, id, coord(2, 0), coord(3, 0), coord(4, w), coord(5, h), pen);
        if (p) {
            p->environment = num(6, 0);
            p->colour = (Q9Color)num(7, (int)kDefaultColour);
        }
        o = p;
        break;
    }
    case STORE_Q9: {
        Store *p = newStore(win, e, id, coord(2, 0), coord(3, 0), pen);
        if (p) {
            p->props.environmentObject = num(4, 0);
            p->colour = (Q9Color)num(5, (int)kDefaultColour);
        }
        o = p;
        break;
    }
    case TEXTNOTE_Q9: {
        // A note needs its whole rectangle; without it nothing is made.
        if (!tok(5)) return nullptr;
        Q9Rect m{coord(2, 0), coord(3, 0), coord(4, 0), coord(5, 0)};
        Q9Rect wr = rectToWindow(currentViewOf(e), m);
        o = newTextNote(win, e, id, "designation", m.left, m.top, m.right, m.bottom, wr.left, wr.top, wr.right,
                        wr.bottom, "fontName", 0, 0);
        break;
    }
    default: return nullptr;
    }
    if (!o) return nullptr;
    insertKindTable(e, o);
    useArea(kind, o);
    enterObjTab(o);
    return o;
}

Q9Obj *findArea(int kind, const char *id) {
    if (kind == TEXTNOTE_Q9) return findNamed(env()->objTab, env()->nextObj, id, TEXTNOTE_Q9);
    return findInKind(kind, id);
}

void forgetObject(const Q9Obj *o) {
    for (Q9Obj *&c : g_reader.current)
        if (c == o) c = nullptr;
    if (g_reader.area == o) g_reader.area = nullptr;
    if (env()->current_object == o) env()->current_object = nullptr;
}

// The first "border" record replaces the window's diagram object in its own slot of objTab
// (index 1 when the file begins with it). Later ones make nothing: the diagram has one.
Q9Obj *borderRecord(const char *id) {
    Env *e = env();
    Q9Obj *found = nullptr;
    if (g_reader.borderFromFile) {
        found = findNamed(e->objTab, e->nextObj, id, BORDER_Q9);
    } else if (id) {
        const int at = e->border ? findInArray(e->border, e->objTab, e->nextObj) : -1;
        if (at < 0 && e->nextObj >= ENV_TABLE_SIZE) {
            limitBox(BORDER_Q9);
        } else if (Border *b = newBorder(g_reader.window, e, id, coord(2, 0), coord(3, 0), coord(4, e->screenWidth),
                                         coord(5, e->screenHeight), g_reader.pen)) {
            if (at >= 0) {
                Q9Obj *old = e->objTab[at];
                forgetObject(old);
                e->objTab[at] = b;
                destroyObject(old);
            } else {
                enterObjTab(b);
            }
            e->border = b;
            found = b;
            g_reader.borderFromFile = 1;
        }
    }
    if (found) {
        useArea(BORDER_Q9, found);
        e->border = found;
        e->current_object = found;
    }
    return found;
}

int areaRecord(int kind) {
    const char *id = tok(1);
    if (kind == BORDER_Q9) {
        borderRecord(id);
    } else if (Q9Obj *o = findArea(kind, id)) {
        useArea(kind, o);
    } else if (id) {
        if (kindTableFull(kind))
            limitBox(kind);
        else
            makeArea(kind, id);
    }
    runBlock(kind);
    return 0;
}

int hBorder() { return areaRecord(BORDER_Q9); }
int hProcess() { return areaRecord(PROCESS_Q9); }
int hEvent() { return areaRecord(EVENT_Q9); }
int hResource() { return areaRecord(RESOURCE_Q9); }
int hReference() { return areaRecord(REFERENCE_Q9); }
int hTerminal() { return areaRecord(TERMINAL_Q9); }
int hStore() { return areaRecord(STORE_Q9); }
int hNote() { return areaRecord(TEXTNOTE_Q9); }

// ---- connection records ---------------------------------------------------------------------
void countInSignal(Process *p, int kind) {
    switch (kind) {
    case SIGNAL_START: ++p->startSignals; break;
    case SIGNAL_STOP: ++p->stopSignals; break;
    case SIGNAL_GENERAL: ++p->generalSignals; break;
    case SIGNAL_NONE: break; // not yet known: counted where the kind is read
    default: Q9_PANIC(); break;
    }
}

bool inList(Q9Obj *const *list, int32_t count, const Q9Obj *o) {
    for (int32_t i = 0; i < count && i < Q9_CONN_MAX; ++i)
        if (list[i] == o) return true;
    return false;
}

void setNumber(int32_t *target, int token) {
    if (tok(token)) *target = num(token, 0);
}

void readFlowRoute(Pipe *f) {
    for (int k = 0; k < 4; ++k) {
        setCoord(&f->mK[k].x, 2 + 2 * k);
        setCoord(&f->mK[k].y, 3 + 2 * k);
    }
    setNumber(&f->avancerat, 10);
    Q9View v = currentViewOf(env());
    for (int k = 0; k < 4; ++k) f->wK[k] = Q9Point{mToWX(v, f->mK[k].x), mToWY(v, f->mK[k].y)};
}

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

void openFlowLevel(Pipe *f) {
    if (g_reader.depth >= PRODUCT_STACK_SIZE) return;
    g_reader.stack[g_reader.depth++] = ProductLevel{true, f, nullptr, nullptr, false};
}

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
        if (!placed && kind != LINK_Q9) throw ObjectTableFull{};
        if (placed) {
            if (kind == PIPE_Q9) readFlowRoute(static_cast<Pipe *>(o));
            if (kind == SIGNAL_Q9) readSignalRoute(static_cast<Signal *>(o));
            if (kind == LINK_Q9) readLinkRoute(static_cast<Link *>(o));
            g_reader.current[kind] = o;
            if (kind == PIPE_Q9) openFlowLevel(static_cast<Pipe *>(o));
        } else {
            o = nullptr;
        }
    }
    runBlock(kind);
    if (kind == PIPE_Q9 && o) closeFlowLevel(static_cast<Pipe *>(o));
    return 0;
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

// ---- connection lines -----------------------------------------------------------------------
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

bool canOwn(LineKind line, int owner) {
    switch (line) {
    case L_INSTREAM:
    case L_OUTSTREAM:
        return owner == PROCESS_Q9 || owner == STORE_Q9 || owner == TERMINAL_Q9 || owner == REFERENCE_Q9;
    case L_INSIGNAL: return owner == PROCESS_Q9 || owner == TERMINAL_Q9 || owner == REFERENCE_Q9;
    case L_OUTSIGNAL:
        return owner == PROCESS_Q9 || owner == EVENT_Q9 || owner == TERMINAL_Q9 || owner == REFERENCE_Q9;
    case L_INLINKS: return owner == PROCESS_Q9 || owner == TERMINAL_Q9 || owner == REFERENCE_Q9;
    case L_OUTLINKS: return owner == TERMINAL_Q9 || owner == RESOURCE_Q9;
    case L_OUTDELIVERY: return owner == PROCESS_Q9;
    case L_INDELIVERY: return owner == RESOURCE_Q9;
    }
    return false;
}

// Where a placeholder can stand: a flow at any object with attach points, a signal at an
// object with signal lists, a link anywhere.
bool canStand(int kind, int owner) {
    if (kind == PIPE_Q9)
        return owner == PROCESS_Q9 || owner == STORE_Q9 || owner == TERMINAL_Q9 || owner == REFERENCE_Q9 ||
               owner == RESOURCE_Q9;
    if (kind == SIGNAL_Q9)
        return owner == PROCESS_Q9 || owner == EVENT_Q9 || owner == TERMINAL_Q9 || owner == REFERENCE_Q9;
    return true;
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

void connect(LineKind line, Q9Obj *owner, Q9Obj *c) {
    using model_detail::appendBounded;
    Pipe *f = c->id == PIPE_Q9 ? static_cast<Pipe *>(c) : nullptr;
    Signal *s = c->id == SIGNAL_Q9 ? static_cast<Signal *>(c) : nullptr;
    Link *l = c->id == LINK_Q9 ? static_cast<Link *>(c) : nullptr;
    bool ok = false;
    switch (line) {
    case L_INSTREAM:
        switch (owner->id) {
        case PROCESS_Q9: {
            Process *p = static_cast<Process *>(owner);
            ok = appended(&p->inFlowCount, [&] { insertInFlowToProcess(p, f); });
            break;
        }
        case STORE_Q9: {
            Store *p = static_cast<Store *>(owner);
            ok = appended(&p->inFlowCount, [&] { insertInFlowToStore(p, f); });
            break;
        }
        case TERMINAL_Q9: {
            Terminal *p = static_cast<Terminal *>(owner);
            ok = appended(&p->inFlowCount, [&] { insertInFlowToTerminal(p, f); });
            break;
        }
        default: {
            Reference *p = static_cast<Reference *>(owner);
            ok = appended(&p->inFlowCount, [&] { insertInFlowToReference(p, f); });
            break;
        }
        }
        if (ok) f->target = owner;
        break;
    case L_OUTSTREAM:
        switch (owner->id) {
        case PROCESS_Q9: {
            Process *p = static_cast<Process *>(owner);
            ok = appended(&p->outFlowCount, [&] { insertOutFlowToProcess(p, f); });
            break;
        }
        case STORE_Q9: {
            Store *p = static_cast<Store *>(owner);
            ok = appended(&p->outFlowCount, [&] { insertOutFlowToStore(p, f); });
            break;
        }
        case TERMINAL_Q9: {
            Terminal *p = static_cast<Terminal *>(owner);
            ok = appended(&p->outFlowCount, [&] { insertOutFlowToTerminal(p, f); });
            break;
        }
        default: {
            Reference *p = static_cast<Reference *>(owner);
            ok = appended(&p->outFlowCount, [&] { insertOutFlowToReference(p, f); });
            break;
        }
        }
        if (ok) f->source = owner;
        break;
    case L_INSIGNAL:
        switch (owner->id) {
        case PROCESS_Q9: {
            Process *p = static_cast<Process *>(owner);
            ok = appended(&p->inSignalCount, [&] { insertInSignalToProcess(p, s); });
            if (ok) countInSignal(p, s->signalKind);
            break;
        }
        case TERMINAL_Q9: {
            Terminal *p = static_cast<Terminal *>(owner);
            ok = appended(&p->inSignalCount, [&] { insertInSignalToTerminal(p, s); });
            break;
        }
        default: {
            Reference *p = static_cast<Reference *>(owner);
            ok = appended(&p->inSignalCount, [&] { insertInSignalToReference(p, s); });
            break;
        }
        }
        if (ok) s->target = owner;
        break;
    case L_OUTSIGNAL:
        switch (owner->id) {
        case PROCESS_Q9: {
            Process *p = static_cast<Process *>(owner);
            ok = appended(&p->outSignalCount, [&] { insertOutSignalToProcess(p, s); });
            break;
        }
        case EVENT_Q9: {
            Event *p = static_cast<Event *>(owner);
            ok = appended(&p->outSignalCount, [&] { addEventOutSignal(p, s); });
            break;
        }
        case TERMINAL_Q9: {
            Terminal *p = static_cast<Terminal *>(owner);
            ok = appended(&p->outSignalCount, [&] { insertOutSignalToTerminal(p, s); });
            break;
        }
        default: {
            Reference *p = static_cast<Reference *>(owner);
            ok = appended(&p->outSignalCount, [&] { insertOutSignalToReference(p, s); });
            break;
        }
        }
        if (ok) {
            s->source = owner;
            s->sourceKind = owner->id;
        }
        break;
    case L_INLINKS:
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
        break;
    case L_OUTLINKS:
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
        break;
    case L_OUTDELIVERY: {
        Process *p = static_cast<Process *>(owner);
        if (!p->deliveryFlow && p->deliveryCount == 0) {
            p->deliveryFlow = f;
            p->deliveryCount = 1;
            f->source = owner;
        }
        break;
    }
    case L_INDELIVERY: {
        Resource *p = static_cast<Resource *>(owner);
        ok = appended(&p->deliveryCount, [&] { insertInDeliveryPipeinResource(p, f); });
        if (ok) f->target = owner;
        break;
    }
    }
}

void missingCode(const Q9Obj *owner) {
    messageBoxF(g_reader.window, 0, "Missing code", "Unknown id (%d)\nat %d in %s\n", owner->id, __LINE__, "reader");
}

int connectionLine(LineKind line) {
    Q9Obj *owner = g_reader.area;
    const int kind = connectionKindOf(line);
    const bool delivery = line == L_OUTDELIVERY || line == L_INDELIVERY;
    const bool signalAtStore = owner && owner->id == STORE_Q9 && kind == SIGNAL_Q9;
    // A line with nothing it could belong to is a line the file should not hold.
    if (!owner || (!canOwn(line, owner->id) && !(delivery && canStand(kind, owner->id)) && !signalAtStore)) {
        formatError();
        return 1;
    }
    const bool connects = canOwn(line, owner->id);
    bool full = false;
    for (int i = 1; i < g_reader.lexer.count; ++i) {
        const char *id = tok(i);
        Q9Obj *c = findInKind(kind, id);
        if (signalAtStore) missingCode(owner);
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

int hInstream() { return connectionLine(L_INSTREAM); }
int hOutstream() { return connectionLine(L_OUTSTREAM); }
int hInsignal() { return connectionLine(L_INSIGNAL); }
int hOutsignal() { return connectionLine(L_OUTSIGNAL); }
int hInlinks() { return connectionLine(L_INLINKS); }
int hOutlinks() { return connectionLine(L_OUTLINKS); }
int hOutDelivery() { return connectionLine(L_OUTDELIVERY); }
int hInDelivery() { return connectionLine(L_INDELIVERY); }

// ---- product blocks -------------------------------------------------------------------------
// Flows that point at a product about to be freed, in every open diagram and in this one.
struct Noted {
    Q9List *flows = createlist(8);
    ~Noted() { listfree(flows); }
};

void noteFlows(Env *e, product_record *p, Q9List *flows) {
    if (!e) return;
    for (int32_t i = 0; i < e->nextPipe && i < ENV_TABLE_SIZE; ++i) {
        Pipe *f = static_cast<Pipe *>(e->pipeTab[i]);
        if (f && f->articles == p) appendlist(flows, f);
    }
}

// An item line and the attribute lines its handler reads after it. The entry goes to the item
// list of the product (or of its last sub-product); without a product the item is let go again,
// so a refused block leaves the item table as it was.
void readItemLine(product_record *top) {
    if (tok(1) && tok(2)) {
        ItemHandlerInterface handler{};
        copyStandardItemInterface(&handler, tok(1));
        char name[DIAGRAM_LINE_SIZE];
        copyBounded(name, sizeof name, tok(2));
        decodeBlanks(name);
        if (handler.slot[ITEM_READ]) handler.slot[ITEM_READ](name, nullptr);
        if (!top) {
            if (handler.slot[ITEM_READ] && handler.slot[ITEM_RELEASE_BY_NAME]) handler.slot[ITEM_RELEASE_BY_NAME](name, nullptr);
            readDiagramLine();
            return;
        }
        product_record *into = top;
        if (top->subProducts && top->subProducts->count) {
            product_record *last = findProduct(static_cast<const char *>(top->subProducts->elements[top->subProducts->count - 1]));
            if (last) into = last;
        }
        // Built here, not with make_namedstring: a handler name from a file may be long.
        const std::size_t n = std::strlen(tok(1)) + std::strlen(name) + 2;
        char *entry = static_cast<char *>(wmalloc2(n));
        std::snprintf(entry, n, "%s=%s", tok(1), name);
        if (!into->articles) into->articles = los_create(2);
        if (!los_append(into->articles, entry)) wfree(entry);
    }
    readDiagramLine();
}

int64_t countToken(int token) { return tok(token) && num(token, 0) > 0 ? num(token, 0) : 0; }

// A refused block still owns the lines its counts claim: its item lines and its nested blocks,
// whose first lines are product lines whatever their keywords. They are read past without
// building anything, however deep: a block's nested blocks follow its own lines, so the number
// of blocks still to come is all there is to keep.
void skipRefusedBlock() {
    int64_t lines = countToken(2), blocks = countToken(3);
    readDiagramLine();
    while (g_reader.lexer.count > 0 && (lines > 0 || blocks > 0)) {
        if (lines > 0) {
            --lines;
            readItemLine(nullptr);
            continue;
        }
        --blocks;
        lines = countToken(2);
        blocks += countToken(3); // stays far below the range: each count is at most 2^31
        readDiagramLine();
    }
}

// A product record freed while the file is read leaves no pointer to it behind: not in the
// flows of this diagram, not on the product stack.
void forgetFreedProduct(product_record *gone) {
    Env *e = env();
    for (int32_t i = 0; e && i < e->nextPipe && i < ENV_TABLE_SIZE; ++i) {
        Pipe *f = static_cast<Pipe *>(e->pipeTab[i]);
        if (f && f->articles == gone) f->articles = nullptr;
    }
    for (int d = 0; d < g_reader.depth; ++d) {
        ProductLevel &l = g_reader.stack[d];
        if (l.product == gone) l.product = nullptr;
        if (l.letGo == gone) l.letGo = nullptr;
    }
}

void readProductBlock() {
    char name[PRODUCT_NAME_SIZE];
    copyBounded(name, sizeof name, tok(1) ? tok(1) : "");
    decodeBlanks(name);
    const bool bothCounts = tok(2) && tok(3);
    const int items = tok(2) && num(2, 0) > 0 ? num(2, 0) : 0;
    const int subs = tok(3) && num(3, 0) > 0 ? num(3, 0) : 0;
    if (g_reader.depth >= PRODUCT_STACK_SIZE || items > PRODUCT_COUNT_MAX || subs > PRODUCT_COUNT_MAX) {
        formatError();
        skipRefusedBlock();
        return;
    }
    // Read again, a product is made anew: every flow of every open diagram (this one too) and
    // every open level that held the old record moves to the new one, with its references.
    Noted noted;
    bool heldBy[PRODUCT_STACK_SIZE] = {};
    int32_t again = 0;
    if (product_record *old = bothCounts ? findProduct(name) : nullptr) {
        for (int c = 0; c < getNumberOfChildren(); ++c) {
            Env *other = GetChildEnv(childByIndex(c));
            if (other != env()) noteFlows(other, old, noted.flows);
        }
        noteFlows(env(), old, noted.flows);
        for (int d = 0; d < g_reader.depth; ++d) heldBy[d] = g_reader.stack[d].product == old;
        again = old->refCount;
        for (int32_t i = 0; i < again && productIsLive(old); ++i) releaseProduct(old);
    }
    product_record *p = getOrCreateProduct(name, subs, items);
    Pipe *const *flows = reinterpret_cast<Pipe *const *>(noted.flows->elements);
    for (uint32_t i = 0; i < noted.flows->count; ++i) flows[i]->articles = p;
    for (int d = 0; d < g_reader.depth; ++d)
        if (heldBy[d]) g_reader.stack[d].product = p;
    if (!p) {
        readDiagramLine();
        return;
    }

    ProductLevel level{false, nullptr, p, nullptr, false};
    ProductLevel *top = g_reader.depth ? &g_reader.stack[g_reader.depth - 1] : nullptr;
    if (!top || (top->flowLevel && !top->flow->articles)) {
        Pipe *flow = top ? top->flow : static_cast<Pipe *>(g_reader.current[PIPE_Q9]);
        if (top) --g_reader.depth;
        if (!flow) {
            level.orphan = true;
        } else if (flow->articles == p) {
            articleTreeRelease(p); // the flow holds this record already
        } else {
            // A flow carries one tree: the one it had is let go once this block is read.
            level.letGo = flow->articles;
            flow->articles = p;
        }
    } else {
        product_record *parent = top->flowLevel ? top->flow->articles : top->product;
        if (parent) {
            if (!parent->subProducts) parent->subProducts = los_create(2);
            los_appendCopy(parent->subProducts, name);
        }
    }
    const int at = g_reader.depth;
    g_reader.stack[g_reader.depth++] = level;
    // The level settles what it owes however its block ends: "Avbryt" in the box of a nested
    // block ends the read through here.
    auto close = [&] {
        level = g_reader.stack[at]; // what is still alive of it
        g_reader.depth = at;
        for (int32_t i = 0; i < again && level.product; ++i) articleTreeAddRef(level.product);
        if (level.orphan && level.product) releaseProduct(level.product);
        if (level.letGo && productIsLive(level.letGo)) releaseProduct(level.letGo);
    };
    try {
        readDiagramLine();
        for (int i = 0; i < items && g_reader.lexer.count > 0 && g_reader.stack[at].product; ++i)
            readItemLine(g_reader.stack[at].product);
        for (int j = 0; j < subs && g_reader.lexer.count > 0; ++j) readProductBlock();
    } catch (...) {
        close();
        throw;
    }
    close();
}

int hProduct() {
    readProductBlock();
    return 0;
}

// ---- the top level --------------------------------------------------------------------------
int hRecordLevel();
int hChecksum() {
    checkStreamChecksum(g_reader.file, tok(1));
    readDiagramLine();
    return 0;
}

const Level &topLevel() {
    static const Level l = makeLevel({{"diagram", hRecordLevel}, {"checksum", hChecksum}});
    return l;
}

const Level &recordLevel() {
    static const Level l = makeLevel({{"border", hBorder}, {"process", hProcess}, {"event", hEvent},
                                      {"resource", hResource}, {"reference", hReference}, {"terminal", hTerminal},
                                      {"store", hStore}, {"note", hNote}, {"flow", hFlow}, {"signal", hSignal},
                                      {"link", hLink}, {"filter", hFilter}, {"switch", hSwitch}});
    return l;
}

int hRecordLevel() {
    if (readDiagramLine() == 0) return 0;
    runLevel(recordLevel());
    return 0;
}

void resetState() {
    g_reader.area = nullptr;
    for (Q9Obj *&c : g_reader.current) c = nullptr;
    g_reader.depth = 0;
    g_reader.showFormatErrors = 1;
    g_reader.borderFromFile = 0;
    g_reader.lexer.count = 0;
    g_reader.lexer.raw[0] = 0;
    for (char *&t : g_reader.lexer.tokens) t = nullptr;
}

void openFailed(Env *e, const char *path) {
    copyBounded(e->Filename, ENV_FILENAME_SIZE, path);
    sm_pop();
    sm_pop();
    messageBoxF(g_reader.window, 0, translate("Q9"), translate("Kan inte öppna filen \"%s\". Ett nytt tomt diagram skapas."), path);
    sm_push("-!-");
    sm_push("för att matcha pop i ChildRead()");
    if (e->border) {
        char base[ENV_FILENAME_SIZE];
        copyBounded(base, sizeof base, fileNamePart(path));
        if (char *dot = std::strrchr(base, '.')) *dot = 0;
        Border *b = static_cast<Border *>(e->border);
        copyBounded(b->props.shortDesignation, 40, base);
    }
}

void readTopLevel() {
    Env *e = env();
    int n = readDiagramLine();
    while (n > 0) {
        runLevel(topLevel());
        if (g_reader.lexer.raw[0] && g_reader.showFormatErrors) {
            formatError();
        } else if (!auditDiagramAll(e)) {
            messageBoxF(g_reader.window, 0, translate("Inläsningsproblem"), "%s '%s'.\n%s",
                        translate("Det inträffade ett problem vid inläsning av diagrammet: "), e->Filename,
                        translate("Kontrollera aspekt(er) genom att titta i loggfilen."));
        }
        n = readDiagramLine();
    }
}
} // namespace

void formatError() {
    if (!g_reader.showFormatErrors) return;
    int answer = messageBoxF(
        nullptr, Q9_MB_YESNOCANCEL | Q9_MB_ICONEXCLAMATION, translate("Formatfel i diagramfil"),
        translate("Diagramfilen %s innehåller ett formatfel vid raden:\n%s\n\nSka detta felmeddelande visas igen?\n\nTryck\n\tJa  "
        "\tför att fortsätta inläsningen och visa detta felmeddelande igen\n\tNej \tför att fortsätta inläsningen och "
        "inte visa detta felmeddelande igen\n\tAvbryt \tför att avbryta inläsningen efter denna rad.\n\nI samtliga "
        "fall kommer diagrammet att vara ofullständigt."),
        g_reader.path ? g_reader.path : "", g_reader.lexer.raw);
    switch (answer) {
    case Q9_IDYES: return;
    case Q9_IDNO: g_reader.showFormatErrors = 0; return;
    case Q9_IDCANCEL: throw ReadCancelled{};
    default: Q9_PANIC(); return;
    }
}

int readDiagramLine() { return lexNextLine(&g_reader.lexer); }

KeywordHandler findKeywordHandler(int count, const char *const *names, const KeywordHandler *handlers) {
    const char *word = tok(0);
    if (!word || count <= 0 || !names || !handlers) return nullptr;
    for (int i = 0; i < count; ++i) // the first letter tells most names apart
        if (names[i] && names[i][0] == word[0] && std::strcmp(names[i], word) == 0) return handlers[i];
    return nullptr;
}

int readDiagramFile(Q9Window window, Env *e, const char *path) {
    if (!e || !path) return READ_DONE;
    struct FreedHook {
        ProductFreedHook previous = setProductFreedHook(forgetFreedProduct);
        ~FreedHook() { setProductFreedHook(previous); }
    } hook;
    // The pre-check's copy of the file serves this read alone, on every road out of it.
    struct CopyDropped {
        ~CopyDropped() { dropCheckedCopy(); }
    } dropped;
    g_reader.env = e;
    g_reader.window = window;
    g_reader.pen = e->pens[PEN_BLACK];
    g_reader.path = path;
    resetState();
    FILE *f = host().openFile(path, "rb");
    if (!f) {
        openFailed(e, path);
        g_reader.env = nullptr;
        return READ_DONE;
    }
    copyBounded(e->Filename, ENV_FILENAME_SIZE, path);
    g_reader.file = f;
    g_reader.lexer.stream = f;
    // The file as the pre-check read it, when it still holds those bytes: its lines are taken
    // from that copy instead of being read again.
    std::size_t size = 0;
    if (const char *bytes = checkedCopyOf(f, &size)) shadowStream(f, bytes, size);
    setItemFile(f);
    setInstance(e->instance);
    setItemFile(f);
    int result = READ_DONE;
    try {
        readTopLevel();
    } catch (const ReadCancelled &) {
    } catch (const ObjectTableFull &) {
        result = READ_TABLE_FULL;
    }
    // The stream is closed here on every road, and nobody keeps it.
    shadowStream(nullptr, nullptr, 0);
    std::fclose(f);
    setItemFile(nullptr);
    g_reader.file = nullptr;
    g_reader.lexer.stream = nullptr;
    g_reader.env = nullptr;
    g_reader.path = nullptr;
    resetState();
    return result;
}

void destroyDiagramObjects(Env *e) {
    if (!e) return;
    // objTab stays as it is while the kind tables are gone over (what goes here is not in it):
    // its objects are sorted once and each entry of a kind table is looked up by halving.
    Q9Obj *listed[ENV_TABLE_SIZE];
    const int32_t listedCount = clampTo(e->nextObj, 0, ENV_TABLE_SIZE);
    std::copy(e->objTab, e->objTab + listedCount, listed);
    std::sort(listed, listed + listedCount, std::less<Q9Obj *>());
    const int kinds[] = {PIPE_Q9, PROCESS_Q9, EVENT_Q9, SIGNAL_Q9, STORE_Q9, TERMINAL_Q9,
                         RESOURCE_Q9, LINK_Q9, REFERENCE_Q9, TEXTNOTE_Q9};
    for (int kind : kinds) {
        EnvKindTable t = envKindTable(e, kind);
        if (!t.table) continue;
        for (int32_t i = 0; i < *t.count && i < ENV_TABLE_SIZE;) {
            Q9Obj *o = t.table[i];
            if (o && !std::binary_search(listed, listed + listedCount, o, std::less<Q9Obj *>())) {
                removePtrAt(t.table, t.count, i);
                destroyObject(o);
                continue;
            }
            ++i;
        }
    }
    destroyAllObjects(e);
}
