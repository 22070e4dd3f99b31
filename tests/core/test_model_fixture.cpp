// test_model_fixture.cpp: the recording drawing table and the Env fixture of the model tests.
#include "test_model_fixture.h"

#include <cstring>

#include "model/childtable.h"
#include "frame/options.h"

// Gives the model tests a diagram whose drawing is recorded instead of shown. The drawing hooks
// find their recorder through this pointer, so SetUp sets it before installing them and then
// builds an Env holding a margin and a border. That Env starts on the heap and may move into the
// child table, which changes how it must be released. TearDown destroys what is left and then
// checks that regions and memory blocks balance. The rest cross-checks the connection lists of the
// objects against the connections themselves.
DrawRecorder *DrawRecorder::current = nullptr;

namespace {
DrawRecorder &rec() { return *DrawRecorder::current; }
void rPipe(Pipe *o, Env *, Q9Gdi pen, Q9Dc, Q9Dc) { rec().calls.push_back({"pipe", o->name, pen, 0}); }
void rSignal(Signal *o, Env *, Q9Gdi pen, Q9Dc, Q9Dc) { rec().calls.push_back({"signal", o->name, pen, 0}); }
void rLink(Link *o, Env *, Q9Gdi pen, Q9Dc, Q9Dc) { rec().calls.push_back({"link", o->name, pen, 0}); }
void rArea(Q9Obj *o, Env *, Q9Gdi pen) { rec().calls.push_back({"area", o->name, pen, 0}); }
void rBorder(Border *o, Env *, Q9Gdi pen, Q9Dc, Q9Dc) { rec().calls.push_back({"border", o->name, pen, 0}); }
void rMargin(Margin *o, Env *, int strips, Q9Dc, Q9Dc) { rec().calls.push_back({"margin", o->name, nullptr, strips}); }
int rNote(TextNote *o, Env *, Q9Gdi pen, Q9Dc, Q9Dc) {
    rec().calls.push_back({"note", o->name, pen, 0});
    return 1;
}
Q9Gdi rEllipse(const Q9Rect &) {
    // A refused region is not counted, so the balance in TearDown expects no deletion for it.
    if (rec().failRegions) return nullptr;
    ++rec().regionsMade;
    // The counter makes each handle different: the first region gets 0x5001, the second 0x5002.
    return fakeHandle(0x5000 + rec().regionsMade);
}
// Going through the ellipse hook gives polygons the same failure switch, count and numbering.
Q9Gdi rPolygon(const Q9Point *, int) { return rEllipse(Q9Rect{}); }
void rDeleteRegion(Q9Gdi) { ++rec().regionsDeleted; }
void rFreeArea(void *a) {
    ++rec().areasFreed;
    wfree(a);
}
void *rCloneArea(const void *a) {
    ++rec().areasCloned;
    // Only the leading int of the area is read, so an area handed in must begin with one.
    return makeArea(*static_cast<const int *>(a));
}
void rRestore(Env *, Q9List *areas) {
    if (!areas) return;
    for (uint32_t i = 0; i < areas->count; ++i) rFreeArea(areas->elements[i]);
    // The list itself stays with the caller. Zeroing the count keeps a second call from freeing
    // the same areas again.
    areas->count = 0;
}
void rWindowRect(Q9Window, Q9Rect *r) { *r = rec().windowRect; }
} // namespace

void ModelTest::SetUp() {
    // Taken before the diagram is built, so its objects are part of the leak check too.
    allocatedBefore = wallocCount();
    resetPanicCounter();
    gOptions.noindoor.current = 0;
    gOptions.debug.current = 0;
    DrawRecorder::current = &recorder;
    Q9ModelDraw t{};
    t.drawPipe = rPipe;
    t.drawSignal = rSignal;
    t.drawLink = rLink;
    t.drawAreaObject = rArea;
    t.drawBorder = rBorder;
    t.drawMargin = rMargin;
    t.drawTextNote = rNote;
    t.createEllipticRegion = rEllipse;
    t.createPolygonRegion = rPolygon;
    t.deleteRegion = rDeleteRegion;
    t.freeScreenArea = rFreeArea;
    t.cloneScreenArea = rCloneArea;
    t.restoreHoverAreas = rRestore;
    t.windowRect = rWindowRect;
    // Has to come before makeEnv, so that whatever its objects draw or create goes to the
    // recorder.
    previousDraw = setModelDraw(t);
    makeEnv();
}

void ModelTest::makeEnv() {
    env = new Env();
    initEnvDefaults(env, window, nullptr, 1, 0);
    // Each pen gets its own value, so a recorded call shows which one was used: index 2 gives
    // 0x102, while brush 2 gives 0x202.
    for (int i = 0; i < ENV_PENS; ++i) env->pens[i] = fakeHandle(0x100 + i);
    for (int i = 0; i < ENV_BRUSHES; ++i) env->brushes[i] = fakeHandle(0x200 + i);
    env->windowDC = reinterpret_cast<Q9Dc>(0x300);
    env->bufferDC = reinterpret_cast<Q9Dc>(0x301);
    // Zoom 100, centre at the half extents, window at the origin: model = window.
    env->length = 1024;
    env->width = 768;
    env->height = 100;
    // Half of the extents above: 1024 / 2 = 512 and 768 / 2 = 384.
    env->Px = 512;
    env->Py = 384;
    env->dia_maxX = 4096;
    env->dia_maxY = 3072;
    margin = newMargin(window, env, nullptr, 0, 0, 0, 0, env->pens[PEN_BLACK]);
    border = newBorder(window, env, nullptr, 0, 0, 2000, 1500, env->pens[PEN_RED]);
    insertObject(margin, env);
    insertObject(border, env);
    env->border = border;
    env->current_object = border;
    env->closed = 0;
}

// Moves the diagram into the child table, where closeWindow and the program can reach it by its
// window. The address of env changes, so a pointer to it taken before this call must not be used
// after.
void ModelTest::registerWindow() {
    Env *child = addChild(window);
    ASSERT_NE(child, nullptr);
    // A shallow copy: the entry takes over the same object pointers, and the old Env is then
    // deleted without destroying the objects.
    std::memcpy(static_cast<void *>(child), static_cast<void *>(env), sizeof(Env));
    delete env;
    env = child;
}

// For a registered window only, since env is not deleted here but goes with its table entry. The
// objects are destroyed while that entry still exists, and the null tells TearDown that nothing is
// left to free.
void ModelTest::closeWindow() {
    destroyAllObjects(env);
    removeChild(window);
    env = nullptr;
}

void ModelTest::closeWhileBoxUp(std::size_t number) {
    host.whileBoxUp(number, [this] {
        // The test may have closed the window before the box came up.
        if (env) closeWindow();
    });
}

void ModelTest::TearDown() {
    // Cleared first, so that a box shown during the teardown cannot start an action on a diagram
    // that is being destroyed.
    host.whileUp = nullptr;
    // Being registered is not enough: the window can have an entry while env is still the heap
    // copy. Only when the entry is env itself does closeWindow release it; otherwise it must be
    // deleted.
    if (env && isChildWindow(window) && GetChildEnv(window) == env) {
        closeWindow();
    } else if (env) {
        destroyAllObjects(env);
        delete env;
    }
    setModelDraw(previousDraw);
    DrawRecorder::current = nullptr;
    // Both balances are compared after the diagram is gone, since its remaining objects would
    // otherwise count as leaks.
    EXPECT_EQ(recorder.regionsMade, recorder.regionsDeleted) << "regions leaked";
    EXPECT_EQ(wallocCount(), allocatedBefore) << "blocks leaked";
}

namespace {
// Compares addresses without reading through o, so it can be asked about a pointer whose object
// may already be freed.
bool inObjTab(const Env *env, const Q9Obj *o) {
    for (int32_t i = 0; i < env->nextObj && i < ENV_TABLE_SIZE; ++i)
        if (env->objTab[i] == o) return true;
    return false;
}

Q9Obj *connectionEnd(const Q9Obj *c, bool source) {
    switch (c->id) {
    case PIPE_Q9: return source ? static_cast<const Pipe *>(c)->source : static_cast<const Pipe *>(c)->target;
    case SIGNAL_Q9: return source ? static_cast<const Signal *>(c)->source : static_cast<const Signal *>(c)->target;
    case LINK_Q9: return source ? static_cast<const Link *>(c)->source : static_cast<const Link *>(c)->target;
    default: return nullptr;
    }
}

// One view for both real arrays and single pointer fields, which appear as an array of capacity 1.
// It points into the object and copies the count, so it is good only while the object stays
// unchanged.
struct Slots {
    const char *name;
    Q9Obj *const *items;
    int32_t count;
    int capacity;
    int kind;    // of the connections it holds
    bool source; // the object is their source (an outgoing list)
};

// Describes the connection lists of each kind of object; a list missing here would go unchecked.
// The source flag is seen from the object: a process is the target of its links, so theirs is
// false.
std::vector<Slots> slotsOf(const Q9Obj *o) {
    switch (o->id) {
    case PROCESS_Q9: {
        auto p = static_cast<const Process *>(o);
        return {{"inFlows", p->inFlows, p->inFlowCount, Q9_CONN_MAX, PIPE_Q9, false},
                {"outFlows", p->outFlows, p->outFlowCount, Q9_CONN_MAX, PIPE_Q9, true},
                {"inSignals", p->inSignals, p->inSignalCount, Q9_CONN_MAX, SIGNAL_Q9, false},
                {"outSignals", p->outSignals, p->outSignalCount, Q9_CONN_MAX, SIGNAL_Q9, true},
                {"links", p->links, p->linkCount, Q9_CONN_MAX, LINK_Q9, false},
                {"deliveryFlow", &p->deliveryFlow, p->deliveryCount, 1, PIPE_Q9, true}};
    }
    case EVENT_Q9: {
        auto e = static_cast<const Event *>(o);
        return {{"outSignals", e->outSignals, e->outSignalCount, Q9_CONN_MAX, SIGNAL_Q9, true}};
    }
    case STORE_Q9: {
        auto s = static_cast<const Store *>(o);
        return {{"inFlows", s->inFlows, s->inFlowCount, Q9_CONN_MAX, PIPE_Q9, false},
                {"outFlows", s->outFlows, s->outFlowCount, Q9_CONN_MAX, PIPE_Q9, true}};
    }
    case TERMINAL_Q9: {
        auto t = static_cast<const Terminal *>(o);
        // A terminal has one slot for each kind and direction, so a count of 2 is already a fault.
        return {{"inFlow", &t->inFlow, t->inFlowCount, 1, PIPE_Q9, false},
                {"outFlow", &t->outFlow, t->outFlowCount, 1, PIPE_Q9, true},
                {"inSignal", &t->inSignal, t->inSignalCount, 1, SIGNAL_Q9, false},
                {"outSignal", &t->outSignal, t->outSignalCount, 1, SIGNAL_Q9, true},
                {"inLink", &t->inLink, t->inLinkCount, 1, LINK_Q9, false},
                {"outLink", &t->outLink, t->outLinkCount, 1, LINK_Q9, true}};
    }
    case RESOURCE_Q9: {
        auto r = static_cast<const Resource *>(o);
        // The counterpart of the process's deliveryFlow: the process is the source of that pipe
        // and the resource its target.
        return {{"deliveryFlow", &r->deliveryFlow, r->deliveryCount, 1, PIPE_Q9, false},
                {"outLinks", r->outLinks, r->outLinkCount, Q9_CONN_MAX, LINK_Q9, true}};
    }
    case REFERENCE_Q9: {
        auto r = static_cast<const Reference *>(o);
        return {{"inFlows", r->inFlows, r->inFlowCount, Q9_CONN_MAX, PIPE_Q9, false},
                {"outFlows", r->outFlows, r->outFlowCount, Q9_CONN_MAX, PIPE_Q9, true},
                {"inSignals", r->inSignals, r->inSignalCount, Q9_CONN_MAX, SIGNAL_Q9, false},
                {"outSignals", r->outSignals, r->outSignalCount, Q9_CONN_MAX, SIGNAL_Q9, true},
                {"inLinks", r->inLinks, r->inLinkCount, Q9_CONN_MAX, LINK_Q9, false}};
    }
    default: return {};
    }
}
} // namespace

// Returns one line of the form "name: fault" for each fault, or an empty string when there is
// none. Connections are checked for ends outside the table; other objects for lists whose entries
// do not point back at them. A pipe in a process's inFlows, for instance, must have that process
// as its target.
std::string connectionFaults(const Env *env) {
    std::string faults;
    auto fault = [&](const Q9Obj *o, const std::string &what) { faults += std::string(o->name) + ": " + what + "\n"; };
    for (int32_t i = 0; i < env->nextObj && i < ENV_TABLE_SIZE; ++i) {
        const Q9Obj *o = env->objTab[i];
        if (!o) continue;
        if (o->id == PIPE_Q9 || o->id == SIGNAL_Q9 || o->id == LINK_Q9) {
            for (bool source : {true, false})
                if (const Q9Obj *end = connectionEnd(o, source))
                    if (!inObjTab(env, end)) fault(o, source ? "source not in objTab" : "target not in objTab");
            continue;
        }
        for (const Slots &s : slotsOf(o)) {
            // The list is skipped after a bad count, because walking it would read past its array:
            // a count of 2 on a single slot would reach the field behind it.
            if (s.count < 0 || s.count > s.capacity) {
                fault(o, std::string(s.name) + " count " + std::to_string(s.count));
                continue;
            }
            for (int32_t k = 0; k < s.count; ++k) {
                const Q9Obj *c = s.items[k];
                const std::string at = std::string(s.name) + "[" + std::to_string(k) + "]";
                // The order matters: the entry's kind and ends are read only after it was found in
                // objTab, since one that is not there may point to freed memory.
                if (!c) {
                    fault(o, at + " empty");
                } else if (!inObjTab(env, c)) {
                    fault(o, at + " not in objTab");
                } else if (c->id != s.kind) {
                    fault(o, at + " of kind " + std::to_string(c->id));
                } else if (connectionEnd(c, s.source) != o) {
                    fault(o, at + (s.source ? " has another source" : " has another target"));
                }
            }
        }
    }
    return faults;
}
