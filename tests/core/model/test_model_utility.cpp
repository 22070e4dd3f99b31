// Object utilities: pens and brushes by state, labels, the value box lines, marking, and the
// shortfall of connection segments.
#include "list/los.h"
#include "model/attribute.h"
#include "model/connections.h"
#include "test_model_fixture.h"
#include "model/window_iface.h"

using ModelUtility = ModelTest;

namespace {
// The held mouse button as the tests want it, read through the window services.
int g_button = 0;
int buttonDown() { return g_button; }
int32_t g_arrows[7];
// Counts the stores, so that a test can tell zeros being stored from nothing being stored.
int g_arrowStores = 0;
void storeArrows(const int32_t *w) {
    std::copy(w, w + 7, g_arrows);
    ++g_arrowStores;
}
} // namespace

TEST_F(ModelUtility, AreaPensAndBrushesByState) {
    Q9WindowServices services{};
    services.leftButtonDown = buttonDown;
    // The services are global, so the previous set is kept and put back at the end of the test.
    Q9WindowServices previous = setWindowServices(services);
    Process *p = process("p", 100, 100, 200, 160);
    Q9Gdi pen = nullptr, brush = nullptr;
    // Asks for black each time, so every change in the result comes from the state of the process
    // and not from the request.
    auto pick = [&] { select_pen_and_bgbrush(&pen, &brush, p, env, env->pens[PEN_BLACK]); };
    pick();
    EXPECT_EQ(pen, env->pens[PEN_BLACK]);
    EXPECT_EQ(brush, env->brushes[BRUSH_BACKGROUND]);
    p->props.status[PROCESS_RUNNING] = 1;
    p->props.status[PROCESS_OUT_OF_FUNCTION] = 1;
    pick();
    EXPECT_EQ(brush, env->brushes[BRUSH_OUT_OF_FUNCTION]); // the later flag wins
    p->props.status[PROCESS_RUNNING] = p->props.status[PROCESS_OUT_OF_FUNCTION] = 0;
    p->props.status[PROCESS_PERFORMED] = p->props.status[PROCESS_CRITICAL] = 1;
    pick();
    EXPECT_EQ(brush, env->brushes[BRUSH_CRITICAL]);
    // The performed and critical flags are still set from above. While the button is held they and
    // the pink of an environment object give way to the background brush; only the dotted pen
    // still shows the environment object.
    p->marked = 1;
    g_button = 1; // marked while the button is held: black, no state brush
    p->props.environmentObject = 1;
    pick();
    EXPECT_EQ(pen, env->pens[PEN_DOT_BLACK]);
    EXPECT_EQ(brush, env->brushes[BRUSH_BACKGROUND]);
    // With the button up, marking turns the pen blue, and the pink brush wins over the critical
    // flag that is still set.
    g_button = 0;
    pick();
    EXPECT_EQ(pen, env->pens[PEN_DOT_BLUE]);
    EXPECT_EQ(brush, env->brushes[BRUSH_PINK]);
    p->marked = 0;
    p->inside = 1;
    pick();
    EXPECT_EQ(pen, env->pens[PEN_DOT_RED]);
    // Asking for the background pen means erasing, so it overrides every state: the process is
    // still inside and an environment object, yet both pen and brush are plain background.
    select_pen_and_bgbrush(&pen, &brush, p, env, env->pens[PEN_BACKGROUND]);
    EXPECT_EQ(pen, env->pens[PEN_BACKGROUND]);
    EXPECT_EQ(brush, env->brushes[BRUSH_BACKGROUND]);
    setWindowServices(previous);
}

TEST_F(ModelUtility, LinePensAndThreads) {
    Pipe *f = add(newPipe(window, env, "f", 10, 10, 100, 100, nullptr));
    Signal s{};
    s.id = SIGNAL_Q9;
    Q9Gdi pen = nullptr, thread = nullptr;
    // An unmarked signal that is asked for in black is drawn in grey.
    select_pen_and_pen_thread(&pen, &thread, &s, env, env->pens[PEN_BLACK]);
    EXPECT_EQ(pen, env->pens[PEN_GREY]);
    f->markedSegment = 1;
    // A marked segment does not change the pen that was asked for; it shows in the thread, blue
    // here and wide cyan once alternate is set.
    select_pen_and_pen_thread(&pen, &thread, f, env, env->pens[PEN_RED]);
    EXPECT_EQ(pen, env->pens[PEN_RED]);
    EXPECT_EQ(thread, env->pens[PEN_BLUE]);
    f->alternate = 1;
    // With alternate set, erasing takes the wide background pen instead of the ordinary one.
    select_pen_and_pen_thread(&pen, &thread, f, env, env->pens[PEN_BACKGROUND]);
    EXPECT_EQ(pen, env->pens[PEN_WIDE_BACKGROUND]);
    select_pen_and_pen_thread(&pen, &thread, f, env, env->pens[PEN_BLACK]);
    EXPECT_EQ(thread, env->pens[PEN_WIDE_CYAN]);
    f->alternate = 0;
    f->markedSegment = 0;
    f->inside = 1;
    // Cleared first so that the last check can tell an untouched thread from one that was set. For
    // a line that is only inside, the pen changes and the caller's thread stays.
    thread = nullptr;
    select_pen_and_pen_thread(&pen, &thread, f, env, env->pens[PEN_BLACK]);
    EXPECT_EQ(pen, env->pens[PEN_CYAN]);
    EXPECT_EQ(thread, nullptr); // left as the caller set it
}

TEST_F(ModelUtility, LabelsFallBackToTheName) {
    Process *p = process("p", 100, 100, 200, 160);
    EXPECT_STREQ(get_object_label(p), "p");
    copyBounded(p->props.shortDesignation, sizeof p->props.shortDesignation, "Kort");
    EXPECT_STREQ(get_object_label(p), "Kort");
    // An empty short designation counts as none, so the label goes back to the name.
    p->props.shortDesignation[0] = 0;
    EXPECT_STREQ(get_object_label(p), "p");
    EXPECT_STREQ(get_object_label(margin), margin->name);
}

TEST_F(ModelUtility, ValueBoxShowsTheFirstFourNamedAttributes) {
    Process *p = process("p", 100, 100, 200, 160);
    for (const char *c : {"A", "B", "C", "D", "E"}) addObjAttr(p, c, c, ATTR_VALUE_ROW, nullptr);
    // The process has no such list itself. The text is split at commas, spaces are trimmed and the
    // empty entry is skipped without using up a line, so A, B, C and D fill the four lines and E
    // is left out.
    addObjAttr(border, "VISA_ATTRIBUT", "A, B,,C,  D,E", ATTR_VALUE_ROW, nullptr);
    Q9List *lines = los_create(4);
    EXPECT_EQ(object_value_lines(p, env, lines), 4); // the diagram's list stands in for the object's
    ASSERT_EQ(lines->count, 4u);
    EXPECT_STREQ(static_cast<char *>(lines->elements[0]), "A: A");
    EXPECT_STREQ(static_cast<char *>(lines->elements[3]), "D: D");
    los_freeDeep(lines);
    // The box is anchored at the left edge, 100, one below the bottom edge, 160 + 1 = 161.
    Q9Point anchor;
    ASSERT_EQ(object_value_anchor(p, &anchor), 1);
    EXPECT_EQ(anchor.x, 100);
    EXPECT_EQ(anchor.y, 161);
}

TEST_F(ModelUtility, MarkingDrawsWithTheKindsPen) {
    Process *p = process("p", 100, 100, 200, 160);
    Pipe *f = add(newPipe(window, env, "f", 10, 10, 100, 100, nullptr));
    // Marking a line marks the segment that was last hit, so hitSegment has to be set before
    // mark_object and ends up in markedSegment.
    f->hitSegment = 3;
    p->props.environmentObject = 1;
    // Drops what was recorded while the objects were made, so that the three calls below come from
    // marking alone: one for the flow and two for the process.
    recorder.calls.clear();
    mark_object(f, env);
    mark_object(p, env);
    EXPECT_EQ(f->markedSegment, 3);
    EXPECT_EQ(get_marked_object(p), 1);
    ASSERT_EQ(recorder.calls.size(), 3u);
    EXPECT_EQ(recorder.calls[0].pen, env->pens[PEN_BLACK]);
    EXPECT_EQ(recorder.calls[1].pen, env->pens[PEN_BACKGROUND]); // an environment object is erased first
    EXPECT_EQ(recorder.calls[2].pen, env->pens[PEN_BLUE]);
}

TEST_F(ModelUtility, SegmentShortfallGoesToTheArrowKeys) {
    Q9WindowServices services{};
    services.setArrowKeyState = storeArrows;
    Q9WindowServices previous = setWindowServices(services);
    g_arrowStores = 0;
    Process *a = process("a", 100, 100, 200, 160);
    Process *b = process("b", 300, 100, 400, 160);
    // The flow steps down from y 130 to 140 halfway, and a middle segment of 10 is 5 too short.
    // The upper process a must go up by 5 or the lower one b down by 5, so one shortfall is
    // reported in opposite directions.
    Pipe *f = add(newPipe(window, env, "f", 200, 130, 300, 140, nullptr)); // middle segment 10
    f->source = a;
    f->target = b;
    addInflow(a, f);
    addOutflow(b, f);
    SegmentDeficits d = store_segment_deficits(a, env, 1);
    EXPECT_EQ(d.up, 5);
    EXPECT_EQ(d.left, 0);
    // Word 2 of the stored state carries the shortfall upwards and word 3 the one downwards.
    EXPECT_EQ(g_arrows[2], 5);
    EXPECT_EQ(g_arrows[4], 0);
    d = store_segment_deficits(b, env, 2);
    EXPECT_EQ(d.down, 5);
    EXPECT_EQ(g_arrows[3], 5);
    EXPECT_EQ(g_arrowStores, 2);
    // Moving the lower points to y 200 makes the middle segment 70 long. The store count stays at
    // 2, so without a shortfall the arrow keys keep their earlier state and are not overwritten
    // with zeros.
    f->mK[2].y = f->mK[3].y = 200; // every segment long enough: nothing stored
    store_segment_deficits(a, env, 1);
    EXPECT_EQ(g_arrowStores, 2);
    setWindowServices(previous);
}
