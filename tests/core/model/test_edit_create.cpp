// test_edit_create.cpp: creating objects at the cursor: the default boxes and where they lie at
// every zoom, the placement rules (same kind, border margin, any object's centre), the limits
// of the kind tables and the object table, text notes, and the state machine's create cells.
#include <gtest/gtest.h>

#include <string>

#include "frame/strlist.h"
#include "model/create.h"
#include "test_edit_fixture.h"

namespace {

// Creates objects at a simulated cursor position and checks the box, name, tables and drawing that
// result, or the message and unchanged counters when creation is refused. A new object is entered
// in both the object table and the table of its kind, so tests that remove one must clear both,
// move the current object away and then free it. Limits are reached either by raising a counter by
// hand, which has to be put back before the audit, or by really filling the object table with raw
// terminals. The same creators are finally run through the state machine, which adds the path text
// and the report of a full object table.
class EditCreate : public EditTest {};

// The line break is part of the expected message, which is compared as a whole.
const char *const kOverlapProcess =
    "Det går inte att göra en ny process så att den\növerlappar ett annat objekt eller den svarta kanten på diagrammet.";

// mRect belongs to the concrete types, so the cast is chosen by id and is valid only while id
// matches the real type. Stores are left out because they are checked by their centre; any kind
// not listed gives a rectangle of zeros.
Q9Rect modelRectOf(const Q9Obj *o) {
    switch (o->id) {
    case PROCESS_Q9: return static_cast<const Process *>(o)->mRect;
    case EVENT_Q9: return static_cast<const Event *>(o)->mRect;
    case TERMINAL_Q9: return static_cast<const Terminal *>(o)->mRect;
    case RESOURCE_Q9: return static_cast<const Resource *>(o)->mRect;
    case REFERENCE_Q9: return static_cast<const Reference *>(o)->mRect;
    default: return Q9Rect{};
    }
}

TEST_F(EditCreate, EachKindGetsItsBoxAroundTheCursorAndBecomesCurrent) {
    struct Case {
        int (*creator)(Q9Window, Env *);
        int kind;
        const char *name;
        Q9Rect box; // model, cursor at (500, 400)
    };
    // Each box is centred on the cursor: a process is 100 x 80, so it runs from 500 - 50 to 500 +
    // 50 and from 400 - 40 to 400 + 40.
    const Case cases[] = {
        {create_event, EVENT_Q9, "event_001", {470, 380, 530, 420}},
        {create_process, PROCESS_Q9, "process_001", {450, 360, 550, 440}},
        {create_reference, REFERENCE_Q9, "reference_001", {480, 380, 520, 420}},
        {create_resource, RESOURCE_Q9, "resource_001", {465, 380, 535, 420}},
        {create_terminal, TERMINAL_Q9, "terminal_001", {490, 390, 510, 410}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        cursor(500, 400);
        // Read anew for each kind, because the object is taken out again at the end of the round
        // while the change count keeps what it has reached.
        const int32_t objects = env->nextObj, changes = env->changeCount;
        ASSERT_EQ(c.creator(window, env), 1);
        Q9Obj *o = env->objTab[env->nextObj - 1];
        EXPECT_EQ(env->nextObj, objects + 1);
        EXPECT_EQ(o->id, c.kind);
        EXPECT_STREQ(o->name, c.name);
        const Q9Rect r = modelRectOf(o);
        EXPECT_EQ(r.left, c.box.left);
        EXPECT_EQ(r.top, c.box.top);
        EXPECT_EQ(r.right, c.box.right);
        EXPECT_EQ(r.bottom, c.box.bottom);
        EXPECT_EQ(env->current_object, o);
        EXPECT_EQ(get_cursor_inside(o), 1);
        EXPECT_GT(env->changeCount, changes);
        // Guards the two back() calls below, which are undefined on an empty list.
        ASSERT_FALSE(recorder.calls.empty());
        EXPECT_EQ(recorder.calls.back().name, c.name);
        EXPECT_EQ(recorder.calls.back().pen, env->pens[PEN_BLACK]);
        EXPECT_TRUE(audit());
        // Take it out again so the next kind finds the area free.
        removeFromObjTab(env, env->nextObj - 1);
        // The kind table holds a second pointer to the object, and t.count points at the env's own
        // counter, so the removal lowers it. Leaving the entry would keep a pointer to freed
        // memory.
        EnvKindTable t = envKindTable(env, c.kind);
        removePtrAt(t.table, t.count, *t.count - 1);
        // The new object is still the current one; this has to change before it is freed.
        env->current_object = border;
        set_current_object(env, border);
        free_object(o, ARTICLES_RELEASED);
    }
    cursor(500, 400);
    ASSERT_EQ(create_store(window, env), 1);
    // A store is described by a centre instead of a rectangle, so it can't share the table above.
    const Store *s = static_cast<const Store *>(env->storeTab[0]);
    EXPECT_EQ(s->cx, 500);
    EXPECT_EQ(s->cy, 400);
    EXPECT_STREQ(s->name, "store_001");
    EXPECT_TRUE(statusTexts().empty());
    EXPECT_TRUE(audit());
}

TEST_F(EditCreate, AtZoom200TheBoxStillCoversItsModelUnitsAroundTheCursor) {
    // height carries the zoom in percent here.
    env->height = 200;
    cursor(512, 384); // the view centre: model (512, 384)
    // The box comes back in model units, so doubling the zoom must not halve it: 60 x 40 around
    // (512, 384) is (482, 364) to (542, 404).
    const Q9Rect p = eventBoxAtCursor(env);
    EXPECT_EQ(p.right - p.left, 60);
    EXPECT_EQ(p.bottom - p.top, 40);
    EXPECT_EQ((p.left + p.right) / 2, 512);
    EXPECT_EQ((p.top + p.bottom) / 2, 384);
    ASSERT_EQ(create_event(window, env), 1);
    EXPECT_TRUE(audit());
}

TEST_F(EditCreate, TheBorderMarginOf15IsKeptFree) {
    struct Case {
        int32_t x, y;
        int made;
    };
    // Border (0, 0, 2000, 1500): the box must lie strictly inside (15, 15, 1986, 1486).
    const Case cases[] = {{65, 400, 0}, {66, 400, 1}, {500, 55, 0}, {500, 56, 1}, {1935, 400, 1}, {1936, 400, 0},
                          {500, 1445, 1}, {500, 1446, 0}};
    // A process reaches 50 to each side of the cursor and 40 up and down. At x = 65 its left edge
    // is 15 and refused, at 66 it is 16 and accepted; at x = 1935 the right edge is 1985 and
    // accepted, at 1936 it is 1986 and refused. The y values do the same with 40.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        cursor(c.x, c.y);
        EXPECT_EQ(create_process(window, env), c.made);
        // Read once, ahead of the branch, since reading empties the record.
        const std::vector<std::string> texts = statusTexts();
        if (c.made) {
            EXPECT_TRUE(texts.empty());
            Q9Obj *o = env->objTab[env->nextObj - 1];
            removeFromObjTab(env, env->nextObj - 1);
            // Processes are kept in rectTab, the kind table that has to be cleared along with the
            // object table.
            removePtrAt(env->rectTab, &env->nextRect, env->nextRect - 1);
            set_current_object(env, border);
            free_object(o, ARTICLES_RELEASED);
        } else {
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_EQ(texts[0], kOverlapProcess);
            ASSERT_EQ(fake.status.size(), 0u);
        }
        EXPECT_TRUE(audit());
    }
}

TEST_F(EditCreate, AnyObjectsCentreOrTheSameKindsBoxRefuses) {
    store("S", 500, 400);
    cursor(500, 400);
    EXPECT_EQ(create_event(window, env), 0) << "the event's box covers the store's centre";
    EXPECT_EQ(statusTexts(), std::vector<std::string>{"Det går inte att göra en ny händelse så att den\növerlappar ett "
                                                      "annat objekt eller den svarta kanten på diagrammet."});
    // The refusal must come before the event is entered in its table.
    EXPECT_EQ(env->nextEvent, 0);
    // A process whose box only touches another process's box is refused by the same-kind test.
    proc("P", 100, 100);
    cursor(250, 140); // box (200, 100)-(300, 180): its left edge lies on P's right edge
    // P's centre is (150, 140), outside the new box, so the centre rule has nothing to object to
    // and the touching edges alone cause the refusal.
    EXPECT_EQ(create_process(window, env), 0);
    EXPECT_EQ(statusTexts(), std::vector<std::string>{kOverlapProcess});
    cursor(252, 140);
    // The left edge is now 252 - 50 = 202, two units clear of P's right edge at 200.
    EXPECT_EQ(create_process(window, env), 1);
    // Slot 1, because P holds slot 0. The number in the name is not the slot number.
    EXPECT_STREQ(env->rectTab[1]->name, "process_001");
    EXPECT_TRUE(audit());
}

TEST_F(EditCreate, WithoutABorderNothingIsMade) {
    // The border sits in slot 1 of the object table. With it gone there is no area to place
    // anything in, and creation is refused with a message instead of going ahead unchecked.
    removeFromObjTab(env, 1);
    cursor(500, 400);
    EXPECT_EQ(create_terminal(window, env), 0);
    EXPECT_EQ(statusTexts().size(), 1u);
    insertObject(border, env); // back for the teardown
}

TEST_F(EditCreate, AFullKindTableRefusesWithTheMemoryBoxAndKeepsItsCount) {
    Resource *r = resource("R", 100, 100);
    // Repeats one valid object in the remaining slots, so code that walks all 256 entries meets no
    // null pointer.
    for (int i = 1; i < ENV_TABLE_SIZE; ++i) env->resourceTab[i] = r;
    env->nextResource = ENV_TABLE_SIZE;
    cursor(800, 800);
    EXPECT_EQ(create_resource(window, env), 0);
    EXPECT_EQ(env->nextResource, ENV_TABLE_SIZE);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].title, "Memory error");
    // rfind with start 0 and result 0 means "begins with"; the rest of the message is left out of
    // the comparison.
    EXPECT_EQ(host.boxes[0].text.rfind("Running out of resources to create a new resource in object at ", 0), 0u);
    EXPECT_FALSE(host.beeps.empty());
    EXPECT_TRUE(statusTexts().empty());
    // Events beep only.
    host.boxes.clear();
    Event *e = event("E", 300, 100);
    for (int i = 1; i < ENV_TABLE_SIZE; ++i) env->eventTab[i] = e;
    env->nextEvent = ENV_TABLE_SIZE;
    EXPECT_EQ(create_event(window, env), 0);
    EXPECT_TRUE(host.boxes.empty());
    // The raw creator skips the placement tests but still has to respect the limit of the kind
    // table.
    EXPECT_EQ(create_event_raw(window, env, 900, 900, 960, 940), 0);
    // Both counters return to the one real object each, so the repeated pointers are out of reach
    // before the audit and the teardown.
    env->nextResource = 1;
    env->nextEvent = 1;
    EXPECT_TRUE(audit());
}

// Fills the object table up to its 256 entries with terminals made without placement tests.
void fillObjectTable(Env *env, Q9Window window) {
    // Terminals of 20 x 20 go in rows of 40, spaced 40 apart: number 39 is at x = 1580, number 40
    // starts the next row at x = 20, y = 1040. All lie at y = 1000 or below, so the upper part of
    // the diagram stays free for the tests.
    for (int i = 0; env->nextObj < ENV_TABLE_SIZE; ++i) {
        const int32_t x = 20 + (i % 40) * 40, y = 1000 + (i / 40) * 40;
        // If a creation failed, nextObj would stop growing and the loop would never end; the
        // ASSERT returns from this helper. It doesn't stop the calling test.
        ASSERT_EQ(create_terminal_raw(window, env, x, y, x + 20, y + 20), 1);
    }
}

TEST_F(EditCreate, AFullObjectTableUndoesTheRawCreation) {
    fillObjectTable(env, window);
    ASSERT_EQ(env->nextObj, ENV_TABLE_SIZE);
    // Fewer terminals than table slots, because objects already in the table, the border among
    // them, count towards the 256.
    EXPECT_EQ(env->nextTerminal, DIAGRAM_OWN_OBJECTS);
    const int32_t terminals = env->nextTerminal;
    // The terminal table still has room, so the failure comes from the object table, and the
    // terminal must be gone from its own table as well.
    EXPECT_EQ(create_terminal_raw(window, env, 300, 300, 320, 320), 0);
    EXPECT_EQ(env->nextTerminal, terminals);
    EXPECT_EQ(env->current_terminal, nullptr);
    EXPECT_EQ(getInsertFailed(), 1);
    EXPECT_EQ(create_process_raw(window, env, 300, 300, 400, 380), 0);
    EXPECT_EQ(env->nextRect, 0);
    EXPECT_TRUE(audit());
    // The raw creator leaves the flag set. It is not part of env, so it is cleared here before
    // another test reads it.
    setInsertFailed(0);
}

TEST_F(EditCreate, CreateCellsEnterTheNewObjectOrReportTheObjectLimit) {
    struct Case {
        int event;
        int state;
        const char *path;
    };
    const Case cases[] = {
        {PROCESS_FSM, INRECT, "Ritbordet-!-process process_001"},
        {EVENT_FSM, INEVENT, "Ritbordet-!-händelse event_001"},
        {STORE_FSM, INSTORE, "Ritbordet-!-lager store_001"},
        {TERMINAL_FSM, INTERMINAL, "Ritbordet-!-terminal terminal_001"},
        {RESOURCE_FSM, INRESOURCE, "Ritbordet-!-resurs resource_001"},
        {REFERENCE_FSM, INREFERENCE, "Ritbordet-!-referens reference_001"},
    };
    int32_t x = 200;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        // A create cell leaves the machine inside the new object and extends the path, so both are
        // reset for each kind.
        env->state = IDLE;
        sm_clear();
        sm_push("Ritbordet");
        cursor(x, 400);
        // The objects stay in the diagram, and 200 units between centres keeps even the 100 wide
        // process clear of the next one.
        x += 200;
        fsm(c.event, env);
        EXPECT_EQ(env->state, c.state);
        EXPECT_STREQ(sm_text(), c.path);
        EXPECT_EQ(get_cursor_inside(env->current_object), 1);
        EXPECT_TRUE(audit());
    }
    // Refused for overlap: only the creator's message, the machine stays in IDLE.
    env->state = IDLE;
    // The first process of the loop still stands here.
    cursor(200, 400);
    fsm(PROCESS_FSM, env);
    EXPECT_EQ(env->state, IDLE);
    EXPECT_EQ(statusTexts(), std::vector<std::string>{kOverlapProcess});
    EXPECT_TRUE(host.boxes.empty());
}

TEST_F(EditCreate, CreateCellReportsAFullObjectTable) {
    fillObjectTable(env, window);
    env->state = IDLE;
    cursor(500, 400);
    // The place is free, as the filling terminals lie further down, so the object limit is the
    // only thing that can refuse.
    fsm(PROCESS_FSM, env);
    EXPECT_EQ(env->state, IDLE);
    EXPECT_EQ(statusTexts(), std::vector<std::string>{"Kan ej skapa fler än 254 objekt i ett Q9-diagram."});
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].title, "Information");
    // Unlike the raw creator above, the create cell clears the flag once it has reported the
    // failure.
    EXPECT_EQ(getInsertFailed(), 0);
    EXPECT_TRUE(audit());
}

TEST_F(EditCreate, NotesAreTestedAgainstNotesAndTheBorderOnly) {
    strlist *lines = nullptr;
    strlist_create(&lines, 4);
    strlist_append(lines, "rad 1");
    proc("P", 100, 100);
    // The note covers the centre of P at (150, 140), which would refuse any of the objects made at
    // the cursor.
    EXPECT_EQ(create_note(window, env, "Not", 120, 120, 220, 160, "Arial", 10, lines), 1) << "over a process is fine";
    TextNote *n = static_cast<TextNote *>(env->noteTab[0]);
    EXPECT_STREQ(n->name, "note_001");
    EXPECT_EQ(strlist_count(n->lines), 1);
    // The note keeps a list of its own, which is why the test still has to free the one it passed
    // in.
    EXPECT_NE(n->lines, lines);
    // Shares the area (200, 150) to (220, 160) with the first note.
    EXPECT_EQ(create_note(window, env, "Två", 200, 150, 300, 200, "Arial", 10, lines), 0);
    EXPECT_EQ(statusTexts(), std::vector<std::string>{"Det går inte att göra en ny textnot så att den\növerlappar ett "
                                                      "annat objekt eller den svarta kanten på diagrammet."});
    // The left edge at 10 lies within the margin of 15.
    EXPECT_EQ(create_note(window, env, "Kant", 10, 300, 100, 340, "Arial", 10, nullptr), 0);
    EXPECT_EQ(statusTexts().size(), 1u);
    env->nextNote = ENV_TABLE_SIZE;
    EXPECT_EQ(create_note(window, env, "Full", 600, 600, 700, 640, "Arial", 10, nullptr), 0);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text, "Ett diagram kan endast innehålla 256 textnoter.");
    // One note was really made; the count must say so again before the audit.
    env->nextNote = 1;
    strlist_free(lines);
    EXPECT_TRUE(audit());
}

TEST(EditPlacement, CollisionTestsCentresEdgeMiddlesAndCorners) {
    const Q9Rect b{0, 0, 2000, 1500};
    // The largest box that fits. The sides are not symmetrical: left and top must be 16 in from
    // the border, while right and bottom may come within 15, as 2000 - 1985 shows.
    EXPECT_EQ(isInsideBorder(Q9Rect{16, 16, 1985, 1485}, b), 1);
    EXPECT_EQ(isInsideBorder(Q9Rect{15, 16, 100, 100}, b), 0);
    EXPECT_EQ(isInsideBorder(Q9Rect{16, 16, 1986, 100}, b), 0);
    // An extreme border must not wrap around.
    EXPECT_EQ(isInsideBorder(Q9Rect{0, 0, 10, 10}, Q9Rect{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}), 1);
}

} // namespace
