// test_edit_fixture.cpp: the window side of the editing tests.
#include "test_edit_fixture.h"

#include "frame/options.h"
#include "model/line.h"

namespace {
// Replaces the window side of the program with functions that read and record in the EditFake of
// the running test. The hooks are plain function pointers without a context argument, so they
// reach that object through this global. SetUp points it at the fixture's fake before installing
// the tables and keeps the tables it replaces; TearDown puts those back before clearing the
// pointer. Between the two, tests place the cursor, let hit tests find objects by rectangle, and
// read back what was recorded.
EditFake *g_fake = nullptr;

// Left and top edges belong to the rectangle, right and bottom do not: with left 0 and right 20, x
// = 19 is inside and x = 20 is outside.
bool inRect(const Q9Rect &r, int32_t x, int32_t y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

Q9Obj *ofKindAt(int kind, int32_t x, int32_t y, Env *env) {
    // Connections have no rectangle to test, so the point is ignored and only the kind of the
    // connection named by the test is compared.
    if (isConnectionKind(kind)) {
        Q9Obj *c = g_fake->connectionAt;
        return c && c->id == kind ? c : nullptr;
    }
    EnvKindTable t = envKindTable(env, kind);
    if (!t.table) return nullptr;
    // The loop does not stop at the first match, so where objects of one kind overlap, the one
    // latest in the table wins.
    Q9Obj *hit = nullptr;
    for (int32_t i = 0; i < *t.count; ++i)
        if (t.table[i] && inRect(windowRectOf(t.table[i]), x, y)) hit = t.table[i];
    return hit;
}

Q9Obj *objectAt(int32_t x, int32_t y, Env *env) {
    // Between kinds this order decides, not the table position: a point inside both an event and a
    // process gives the event.
    for (int kind : {EVENT_Q9, PROCESS_Q9, REFERENCE_Q9, RESOURCE_Q9, STORE_Q9, TERMINAL_Q9})
        if (Q9Obj *o = ofKindAt(kind, x, y, env)) return o;
    // Comes last, so an area object at the point hides the connection. Null when the test has
    // named none.
    return g_fake->connectionAt;
}

void fKeys(int32_t words[ARROW_KEY_WORDS]) {
    for (int i = 0; i < ARROW_KEY_WORDS; ++i) words[i] = g_fake->keys[i];
}
int fCursor(Q9Point *p) {
    *p = g_fake->screenCursor;
    return 1;
}
void fMove(int32_t x, int32_t y) { g_fake->screenCursor = {x, y}; }
void fCross() { ++g_fake->crossCursors; }
void fSound(const char *file) { g_fake->sounds.push_back(file); }
void fStatusBar(Env *, int beeps, const char *text) { g_fake->status.push_back({beeps, text}); }
int fLeft() { return g_fake->leftButton; }
void fNoStatus(int, const char *) {}
} // namespace

Q9Rect windowRectOf(const Q9Obj *o) {
    switch (o->id) {
    case PROCESS_Q9: return static_cast<const Process *>(o)->wRect;
    case EVENT_Q9: return static_cast<const Event *>(o)->wRect;
    case TERMINAL_Q9: return static_cast<const Terminal *>(o)->wRect;
    case RESOURCE_Q9: return static_cast<const Resource *>(o)->wRect;
    case REFERENCE_Q9: return static_cast<const Reference *>(o)->wRect;
    case STORE_Q9: {
        const Store *s = static_cast<const Store *>(o);
        // The bounding box starts at the first corner rather than at zero; otherwise a store away
        // from the origin would get a box stretched to (0, 0).
        Q9Rect r{s->wPentagon[0].x, s->wPentagon[0].y, s->wPentagon[0].x, s->wPentagon[0].y};
        for (const Q9Point &p : s->wPentagon) {
            if (p.x < r.left) r.left = p.x;
            if (p.y < r.top) r.top = p.y;
            if (p.x > r.right) r.right = p.x;
            if (p.y > r.bottom) r.bottom = p.y;
        }
        return r;
    }
    default: return Q9Rect{0, 0, 0, 0};
    }
}

void EditTest::SetUp() {
    ModelTest::SetUp();
    gOptions.fsm_debug.current = 0;
    gOptions.autotest.current = 0;
    fsm_init();
    g_fake = &fake;
    ModelHooks hits{};
    hits.objectAtPoint = objectAt;
    hits.objectOfKindAtPoint = ofKindAt;
    previousHits = setModelHooks(hits);
    Q9FsmWindow w{};
    w.getArrowKeyState = fKeys;
    w.getCursorScreenPos = fCursor;
    w.setCursorScreenPos = fMove;
    w.setCrossCursor = fCross;
    w.playSound = fSound;
    previousWindow = setFsmWindow(w);
    // Starts from the services in force, so just the two entries below change.
    Q9WindowServices s = windowServices();
    s.childMsgToStatusBar = fStatusBar;
    s.leftButtonDown = fLeft;
    previousServices = setWindowServices(s);
    StatusLineHooks h{};
    h.setPartText = fNoStatus;
    previousStatus = setStatusLineHooks(h);
    sm_clear();
    sm_push("Ritbordet");
    // The diagram's window is the current diagram window (the line belongs to it).
    childEnv = addChild(window);
    // This entry is separate from the fixture's env: the window marks are set on it, while the
    // state and saved line below are set on env.
    childEnv->active = 0;
    childEnv->lastActive = 1;
    childEnv->closed = 0;
    env->state = IDLE;
    gLine = nullptr;
    env->savedLine = nullptr;
}

void EditTest::TearDown() {
    if (env->savedLine) end_line(env->savedLine);
    // Both pointers may name the same line, which must be ended just once.
    if (gLine && gLine != env->savedLine) end_line(gLine);
    gLine = nullptr;
    // Takes away the entry SetUp added; env itself was allocated apart from it and is left for the
    // base TearDown to free.
    removeChild(window);
    setFsmWindow(previousWindow);
    setModelHooks(previousHits);
    setWindowServices(previousServices);
    setStatusLineHooks(previousStatus);
    sm_clear();
    // The hooks use this pointer unchecked, so it is cleared after the tables that held them have
    // been replaced.
    g_fake = nullptr;
    ModelTest::TearDown();
}

void EditTest::cursorOn(const Q9Obj *o) {
    const Q9Rect r = windowRectOf(o);
    // A process made at (100, 50) spans 100 to 200 and 50 to 130, which puts the cursor at (150,
    // 90).
    cursor((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

std::vector<std::string> EditTest::statusTexts() {
    std::vector<std::string> out;
    // Just the text is kept; the beep counts are lost when the record is cleared.
    for (auto &s : fake.status) out.push_back(s.second);
    fake.status.clear();
    return out;
}

std::vector<std::string> EditTest::boxTexts() {
    std::vector<std::string> out;
    for (auto &b : host.boxes) out.push_back(b.text);
    host.boxes.clear();
    return out;
}

bool EditTest::audit() {
    // Boxes shown by the audit count as a failure in themselves, and the resize below removes them
    // so that a test's own box record stays as it was.
    const size_t before = host.boxes.size();
    const int ok = auditDiagramAll(env);
    const bool quiet = host.boxes.size() == before;
    host.boxes.resize(before);
    // Every current pointer and mark must still name an object of the table.
    bool pointers = true;
    // A null pointer here means nothing is current and is accepted; one that is set must be found
    // in the table.
    for (Q9Obj *c : {env->current_object, env->current_event, env->current_link, env->current_pipe,
                     env->current_resource, env->current_rect, env->current_reference, env->current_signal,
                     env->current_store, env->current_terminal})
        if (c && findPtrIndex(env->objTab, &env->nextObj, c) < 0) pointers = false;
    for (int32_t i = 0; i < env->nextMarked; ++i)
        if (findPtrIndex(env->objTab, &env->nextObj, env->markTab[i]) < 0) pointers = false;
    const std::string faults = connectionFaults(env);
    // Prints the faults in the test's output, which the returned bool alone could not show.
    EXPECT_EQ(faults, "") << "connection lists";
    return ok == 1 && quiet && pointers && faults.empty();
}
